// A process killed (SIGKILL) at a random moment of a change leaves a table that the next open
// finds whole: it opens, the integrity check passes (every counted record once in every tag, with
// the key its bytes give), every acknowledged change is there, at most the one in flight is
// missing, nothing lies past the last counted record, no file of an unfinished change is left,
// and the reference engine agrees.

#include "../interop/ReferenceEngine.h"
#include "CrashShapes.h"
#include "platform/xbase/Cursor.h"
#include "platform/xbase/Table.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <map>

using namespace xbase;

namespace
{

// One announced change, as the worker's line gives it. For a pack, record is the count before and
// value the count expected after; an append begins with record 0, since its number is not known
// yet.
struct Change {
    std::uint64_t record = 0;
    std::string value;
};

// What the worker said before it died: the last value acknowledged per record, and the change
// it had begun without acknowledging.
struct Transcript {
    std::map<std::uint64_t, std::string> acked;
    // Set by a begin line and cleared by the next ack, so it holds a value only when the kill fell
    // between the two.
    std::optional<Change> inFlight;
    std::uint64_t lastAckedRecord = 0; // appends: the highest record acknowledged; pack: the count
    std::optional<std::uint64_t> packFrom;
};

// Replays the worker's lines in order, later ones overriding earlier ones. After "begin rename 17
// A", "ack rename 17 A", "begin rename 17 B" it returns acked[17] = A with B in flight.
Transcript parse(const QByteArray &output)
{
    Transcript t;
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        // Skips the empty piece after the last newline. A value with a space in it would make five
        // words and be dropped too, so the worker must announce values without spaces.
        if (words.size() != 4)
            continue;
        const Change change{words[2].toULongLong(), words[3].toStdString()};
        if (words[0] == "begin") {
            t.inFlight = change;
            if (words[1] == "pack")
                t.packFrom = change.record;
        } else if (words[0] == "ack") {
            t.inFlight.reset();
            t.packFrom.reset();
            t.acked[change.record] = change.value;
            t.lastAckedRecord = change.record;
        }
    }
    return t;
}

// Reads a record back in the form the worker announces. A failed read becomes text in angle
// brackets, so the comparison fails and prints the reason. Fields 2 and 3 must stay the ones the
// worker writes.
std::string valueOf(Table &table, const std::string &kind, std::uint32_t record)
{
    auto r = table.read(record);
    if (!r)
        return "<" + r.message() + ">";
    if (kind == "delete")
        return r->isDeleted() ? "1" : "0";
    if (kind == "memo") {
        auto text = table.memo(*r, 3);
        return text ? *text : "<" + text.message() + ">";
    }
    return r->text(2);
}

// The worker announces the short value but stores the memo text built from it, so the same
// expansion is needed before comparing.
std::string expectedValue(const std::string &kind, const std::string &value)
{
    return kind == "memo" ? crash::memoText(value) : value;
}

QString worker()
{
    return QStringLiteral(TELLWAVE_CRASH_WORKER);
}

} // namespace

// The first test kills a real worker and takes whatever state that leaves; the second builds three
// chosen states by hand, so the narrow moments around a rename are covered in each run.
class CrashTest : public QObject
{
    Q_OBJECT

private slots:
    void killedAtRandomMoments_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("share");
        QTest::addColumn<QString>("sync");
        for (const char *kind : {"append", "rename", "delete", "memo"}) {
            QTest::addRow("%s, shared, durable", kind) << kind << "shared"
                                                       << "durable";
            QTest::addRow("%s, exclusive, deferred", kind) << kind << "exclusive"
                                                           << "deferred";
        }
        QTest::addRow("reindex") << "reindex"
                                 << "exclusive"
                                 << "durable";
        QTest::addRow("pack") << "pack"
                              << "exclusive"
                              << "durable";
    }

    // Runs eight rounds of start, kill, open and compare on the same files, so a worker starts
    // from what the previous kill and mending left.
    void killedAtRandomMoments()
    {
        QFETCH(QString, kind);
        QFETCH(QString, share);
        QFETCH(QString, sync);
        const std::string k = kind.toStdString();
        QTemporaryDir dir;
        const std::string path = QDir(dir.path()).filePath("msglog1.dbf").toStdString();
        {
            QVERIFY(Table::create(path, crash::logFields()).isOk());
            auto table = Table::open(path, ShareMode::Exclusive);
            QVERIFY(table);
            QVERIFY((*table)->addTag("By_Date", "DDATE").isOk());
            QVERIFY((*table)->addTag("By_Name", "USERNAME+DDATE").isOk());
            (*table)->setDeferredSync(true);
            // 7919 shares no factor with 1000, so the 300 names differ and arrive out of order
            // (S0, S919, S838, ...), which spreads the inserts over the By_Name tag.
            for (int i = 0; i < 300; ++i) {
                Record r = (*table)->blankRecord();
                QVERIFY(crash::fillRecord(r, "S" + std::to_string(i * 7919 % 1000)));
                QVERIFY((*table)->append(r).isOk());
            }
        }

        std::map<std::uint64_t, std::string> known; // acknowledged values across the kills
        std::uint32_t count = 300;                  // records found after the last kill
        // Seeded from the row, so a row draws the same worker seeds and delays again; where in a
        // change the kill lands still depends on timing.
        QRandomGenerator random(static_cast<quint32>(qHash(kind + share)));
        constexpr int kKills = 8;
        for (int round = 0; round < kKills; ++round) {
            // In shared use, every other kill happens under a table this process keeps open: its
            // next lock of the index mends what the dead writer left.
            const bool heldAcross = share == "shared" && round % 2;
            std::unique_ptr<Table> held;
            if (heldAcross) {
                auto opened = Table::open(path, ShareMode::Shared);
                QVERIFY2(opened, opened.message().c_str());
                held = std::move(*opened);
            }
            QProcess child;
            child.start(worker(), {QString::fromStdString(path), kind, share, sync,
                                   QString::number(random.generate())});
            // Waiting for the ready line keeps start-up and the worker's own open out of the
            // delay. Only that line is taken here; the rest stays buffered for parse().
            QVERIFY2(child.waitForReadyRead(30000), qPrintable(child.readAllStandardError()));
            QVERIFY(child.readLine().startsWith("ready"));
            QTest::qSleep(random.bounded(2, 60));
            child.kill();
            QVERIFY(child.waitForFinished(30000));
            const QByteArray err = child.readAllStandardError();
            // A worker that stopped by itself, with an error or after its last operation, exits
            // normally; the round then fails with its error text.
            QVERIFY2(child.exitStatus() == QProcess::CrashExit, err.constData());
            const Transcript said = parse(child.readAllStandardOutput());

            // Otherwise every other open comes shared: both kinds of open mend what was left.
            std::unique_ptr<Table> reopened;
            if (!heldAcross) {
                // Rounds 0, 1, 4 and 5 open exclusively, 2, 3, 6 and 7 shared. The shared rows
                // come here in even rounds only, which still gives both modes.
                const ShareMode mode = round % 4 < 2 ? ShareMode::Exclusive : ShareMode::Shared;
                auto opened = Table::open(path, mode);
                QVERIFY2(opened, opened.message().c_str());
                reopened = std::move(*opened);
            }
            Table &t = heldAcross ? *held : *reopened;
            const Status whole = t.checkIntegrity();
            QVERIFY2(whole, qPrintable(QStringLiteral("round %1: %2")
                                           .arg(round)
                                           .arg(QString::fromStdString(whole.message()))));
            const QStringList left = QDir(dir.path()).entryList(QDir::Files);
            QCOMPARE(left.join(','), QStringLiteral("msglog1.cdx,msglog1.dbf,msglog1.fpt"));
            // QFile::fileName() returns the path it was given, directory included, so QFileInfo
            // finds the table.
            const std::string dbf = QFile(QString::fromStdString(path)).fileName().toStdString();
            const qint64 size = QFileInfo(QString::fromStdString(dbf)).size();
            // The header takes 194 bytes: 32 fixed, 32 for each of five fields and 2 to close the
            // list, so a change to the field list must change this sum. One byte more is accepted
            // for the end-of-file mark.
            const qint64 end = 32 * 5 + 34 + qint64(t.recordCount()) * t.recordLength();
            QVERIFY2(size == end || size == end + 1,
                     qPrintable(QStringLiteral("%1 bytes, records end at %2").arg(size).arg(end)));

            if (k == "append") {
                // Every acknowledged record, and at most the one in flight besides.
                const std::uint64_t acked = std::max<std::uint64_t>(said.lastAckedRecord, count);
                // With no append acknowledged this round, the previous count is the floor. If the
                // last ack was 341, then 341 and 342 pass; 340 means a lost record and 343 one
                // that was never begun.
                QVERIFY(t.recordCount() >= acked);
                QVERIFY(t.recordCount() <= acked + 1);
                for (const auto &[record, value] : said.acked)
                    known[record] = value;
            } else if (k == "pack" || k == "reindex") {
                // A kill inside a pack must leave the old table or the packed one: after "begin
                // pack 300 297" the count may be 300 or 297, but no number between.
                if (said.packFrom)
                    QVERIFY(t.recordCount() == *said.packFrom ||
                            t.recordCount() == std::stoul(said.inFlight->value));
                // A pack renumbers the records, so values kept by number mean nothing afterwards.
                known.clear();
            } else {
                for (const auto &[record, value] : said.acked)
                    known[record] = value;
            }
            for (const auto &[record, value] : known) {
                if (k == "pack" || k == "reindex")
                    break;
                const std::string actual = valueOf(t, k, static_cast<std::uint32_t>(record));
                // The record being changed may hold the acknowledged value or the begun one, but
                // nothing else. An append in flight has record 0, which matches no real record.
                const bool inFlight = said.inFlight && said.inFlight->record == record &&
                                      actual == expectedValue(k, said.inFlight->value);
                QVERIFY2(actual == expectedValue(k, value) || inFlight,
                         qPrintable(QStringLiteral("round %1, record %2: %3, acknowledged %4")
                                        .arg(round)
                                        .arg(record)
                                        .arg(QString::fromStdString(actual),
                                             QString::fromStdString(value))));
                // Once seen in the table, the begun value becomes the known one. If record 17 went
                // from A to B unacknowledged, the next round would otherwise compare it with A.
                if (inFlight)
                    known[record] = said.inFlight->value;
            }
            count = t.recordCount();
            // Every tag, walked in order, holds each counted record once.
            for (int tag = 1; tag <= t.tagCount(); ++tag) {
                Cursor walk(t);
                walk.setOrder(tag);
                QVERIFY(walk.goTop().isOk());
                std::uint32_t seen = 0;
                // Deleted records are not hidden here, so the number seen must equal
                // recordCount(), which includes them.
                while (!walk.eof()) {
                    ++seen;
                    QVERIFY(walk.skip().isOk());
                }
                QCOMPARE(seen, t.recordCount());
            }
        }
        if (referencetest::referenceAvailable()) {
            const referencetest::Verdict verdict =
                referencetest::verifyTables(dir.path(), {"msglog1"});
            QVERIFY2(verdict.ok, qPrintable(verdict.report));
        }
    }

    void interruptedRewriteFinishedOrUndone_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("pack before its table was renamed") << "uncommitted";
        QTest::newRow("pack after its table was renamed") << "committed";
        QTest::newRow("re-index before its index was renamed") << "reindex";
    }

    // What a pack or re-index killed between its writes and renames leaves: the next open
    // removes a rewrite that had not committed and finishes one that had.
    void interruptedRewriteFinishedOrUndone()
    {
        QFETCH(QString, state);
        // A real pack runs on a copy in packedDir; its results are then placed beside the original
        // files to imitate the moment of the kill.
        QTemporaryDir dir, packedDir;
        const QString base = QDir(dir.path()).filePath("log");
        const QString packed = QDir(packedDir.path()).filePath("log");
        std::map<std::string, std::string> live; // user name -> memo of the records kept
        {
            QVERIFY(Table::create(base.toStdString(), crash::logFields()).isOk());
            auto table = Table::open(base.toStdString(), ShareMode::Exclusive);
            QVERIFY(table);
            QVERIFY((*table)->addTag("By_Name", "USERNAME+DDATE").isOk());
            for (int i = 0; i < 40; ++i) {
                Record r = (*table)->blankRecord();
                const std::string name = "N" + std::to_string(i);
                QVERIFY(crash::fillRecord(r, name));
                // Every third record is deleted: 14 of the 40 (0, 3, ... 39), leaving 26, so the
                // count alone tells the old table from the packed one.
                r.setDeletedFlag(i % 3 == 0);
                QVERIFY((*table)->append(r).isOk());
                if (i % 3)
                    live[name] = crash::memoText(name);
            }
        }
        for (const char *ext : {".dbf", ".fpt", ".cdx"})
            QVERIFY(QFile::copy(base + ext, packed + ext));
        {
            auto table = Table::open(packed.toStdString(), ShareMode::Exclusive);
            QVERIFY(table && (*table)->pack().isOk());
        }
        if (state == "uncommitted") {
            for (const char *ext : {".dbf", ".fpt", ".cdx"})
                QVERIFY(QFile::copy(packed + ext, base + ext + ".pack"));
        } else if (state == "committed") {
            // The table's rename is the commit point. The new 26-record table now stands beside
            // the old memo and index, which do not fit it until the .pack files take their places.
            // QFile::copy() does not overwrite, hence the remove first.
            QVERIFY(QFile::remove(base + ".dbf") && QFile::copy(packed + ".dbf", base + ".dbf"));
            for (const char *ext : {".fpt", ".cdx"})
                QVERIFY(QFile::copy(packed + ext, base + ext + ".pack"));
        } else {
            // This index belongs to the 26-record table, so taking it over by mistake would fail
            // the integrity check against 40 records.
            QVERIFY(QFile::copy(packed + ".cdx", base + ".cdx.new"));
        }

        auto table = Table::open(base.toStdString(), ShareMode::Shared);
        QVERIFY2(table, table.message().c_str());
        QVERIFY2((*table)->checkIntegrity(), (*table)->checkIntegrity().message().c_str());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).join(','),
                 QStringLiteral("log.cdx,log.dbf,log.fpt"));
        QCOMPARE((*table)->recordCount(), state == "committed" ? std::uint32_t(live.size()) : 40u);
        Cursor walk(**table);
        // With deleted records hidden, the walk gives the same 26 names in the three states;
        // comparing the memos as well shows that the table is paired with the right memo file.
        walk.setHideDeleted(true);
        walk.setOrder(1);
        std::map<std::string, std::string> seen;
        QVERIFY(walk.goTop().isOk());
        while (!walk.eof()) {
            seen[walk.text("USERNAME").value()] = walk.text("MSG").value();
            QVERIFY(walk.skip().isOk());
        }
        QVERIFY(seen == live);
    }
};

QTEST_GUILESS_MAIN(CrashTest)
#include "CrashTest.moc"
