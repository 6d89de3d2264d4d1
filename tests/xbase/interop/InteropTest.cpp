// Our tables against another xBase program: Debian's python3-dbf reads what we write and writes
// what we read, memo files included (it uses 128-byte memo blocks, we use 64).

#include "platform/xbase/Cursor.h"
#include "platform/xbase/Table.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{

const QString peerScript = QStringLiteral(TELLWAVE_DBF_PEER);
// The system interpreter by full path, so that another python3 earlier in PATH, without the
// package, is not picked up.
const QString python = QStringLiteral("/usr/bin/python3");

// Runs the peer and returns its standard output; fails the test when it does not succeed.
QByteArray runPeer(const QString &command, const QString &path)
{
    QProcess peer;
    peer.start(python, {peerScript, command, path});
    if (!peer.waitForFinished(30000) || peer.exitStatus() != QProcess::NormalExit ||
        peer.exitCode() != 0) {
        qWarning("peer %s failed: %s", qPrintable(command),
                 peer.readAllStandardError().constData());
        // Not an empty result, so that callers notice: "make" is compared with no output, and a
        // dump becomes one row without fields, since the text is not JSON.
        return QByteArray("<failed>");
    }
    return peer.readAllStandardOutput();
}

QList<QJsonObject> peerRows(const QString &path)
{
    QList<QJsonObject> rows;
    // One JSON object per line, with the field names and _deleted as keys; the empty piece after
    // the last newline is skipped.
    for (const QByteArray &line : runPeer(QStringLiteral("dump"), path).split('\n'))
        if (!line.isEmpty())
            rows << QJsonDocument::fromJson(line).object();
    return rows;
}

// An error comes back as text, so a failing comparison prints the reason.
std::string text(xbase::Cursor &cursor, const char *field)
{
    auto value = cursor.text(field);
    return value ? value.value() : std::string("<error: ") + value.message() + ">";
}

} // namespace

class InteropTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the tests, which Qt skips if this fails, so a missing package is reported once
    // and by name.
    void initTestCase()
    {
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import dbf")});
        QVERIFY2(probe.waitForFinished(30000) && probe.exitCode() == 0,
                 "python3-dbf is missing: run scripts/setup.sh");
        QVERIFY(dir.isValid());
    }

    void peerReadsOurTable()
    {
        const std::string path = dir.filePath(QStringLiteral("ours.dbf")).toStdString();
        const std::vector<xbase::FieldSpec> fields{
            {"NAME", 'C', 20, 0}, {"QTY", 'N', 5, 0}, {"NOTE", 'M', 10, 0}};
        QVERIFY(xbase::Table::create(path, fields).isOk());
        {
            auto table = xbase::Table::open(path, xbase::ShareMode::Shared);
            QVERIFY2(table.isOk(), table.message().c_str());
            // 305 bytes, far more than a 64-byte block holds, with a line break that must come
            // back unchanged.
            const std::string longMemo = std::string(300, 'm') + "\r\nend";
            // The quantity 12345 fills its five-character field exactly, and the last row covers
            // an empty memo.
            const struct {
                const char *name, *qty;
                std::string note;
            } rows[] = {
                {"Anne Clark", "3", "first"}, {"Bob", "12345", longMemo}, {"Gone", "0", ""}};
            for (const auto &row : rows) {
                xbase::Record record = (*table)->blankRecord();
                QVERIFY(record.setText(0, row.name).isOk());
                QVERIFY(record.setText(1, row.qty).isOk());
                QVERIFY(record.setMemo(2, row.note).isOk());
                QVERIFY((*table)->append(record).isOk());
            }
            // Appends number the records from 1, so 3 is "Gone".
            QVERIFY((*table)->setDeleted(3, true).isOk());
        }

        const QList<QJsonObject> got = peerRows(QString::fromStdString(path));
        // Checked first: a failed QCOMPARE leaves the function, so the indexing below stays in
        // range. The deleted record counts too, as the peer dumps it with a flag.
        QCOMPARE(got.size(), 3);
        QCOMPARE(got[0].value("NAME").toString(), QStringLiteral("Anne Clark"));
        QCOMPARE(got[0].value("QTY").toInt(), 3);
        QCOMPARE(got[0].value("NOTE").toString(), QStringLiteral("first"));
        QCOMPARE(got[1].value("QTY").toInt(), 12345);
        QCOMPARE(got[1].value("NOTE").toString(), QString(300, 'm') + QStringLiteral("\r\nend"));
        QCOMPARE(got[1].value("_deleted").toBool(), false);
        QCOMPARE(got[2].value("NAME").toString(), QStringLiteral("Gone"));
        QCOMPARE(got[2].value("_deleted").toBool(), true);
    }

    // The two programs take turns on one table: the peer makes three records, we add the fourth,
    // the peer the fifth, and both sides then read the result.
    void weReadAndExtendPeerTable()
    {
        const QString path = dir.filePath(QStringLiteral("peer.dbf"));
        QCOMPARE(runPeer(QStringLiteral("make"), path), QByteArray());
        {
            auto table = xbase::Table::open(path.toStdString(), xbase::ShareMode::Shared);
            QVERIFY2(table.isOk(), table.message().c_str());
            QCOMPARE((*table)->recordCount(), 3u);
            xbase::Cursor cursor(**table);
            QVERIFY(cursor.goTop().isOk());
            // Field names are found whatever their case: the peer lists this field as NAME.
            QCOMPARE(text(cursor, "name"), std::string("Anne Clark"));
            QCOMPARE(text(cursor, "NOTE"), std::string("short memo"));
            QVERIFY(cursor.skip(1).isOk());
            QCOMPARE(text(cursor, "QTY"), std::string("12345"));
            QCOMPARE(text(cursor, "NOTE"), std::string(700, 'x') + "\r\nline2");
            QVERIFY(cursor.skip(1).isOk());
            QVERIFY(cursor.isDeleted());

            // A record of ours in the peer's table, with a memo in its memo file.
            xbase::Record record = (*table)->blankRecord();
            QVERIFY(record.setText(0, "Ours").isOk());
            QVERIFY(record.setText(1, "42").isOk());
            // 200 bytes need two 128-byte blocks. If the free-block mark moved on by only one, the
            // memo the peer adds next would overwrite the end of ours.
            QVERIFY(record.setMemo(2, std::string(200, 'o')).isOk());
            QVERIFY((*table)->append(record).isOk());
        }
        // The result is not looked at here; a failed run shows below as four rows instead of five.
        runPeer(QStringLiteral("add"), path);

        const QList<QJsonObject> got = peerRows(path);
        QCOMPARE(got.size(), 5);
        QCOMPARE(got[1].value("NOTE").toString(), QString(700, 'x') + QStringLiteral("\r\nline2"));
        QCOMPARE(got[3].value("NAME").toString(), QStringLiteral("Ours"));
        QCOMPARE(got[3].value("NOTE").toString(), QString(200, 'o'));
        QCOMPARE(got[4].value("NAME").toString(), QStringLiteral("Peer Added"));

        auto table = xbase::Table::open(path.toStdString(), xbase::ShareMode::Shared);
        QVERIFY2(table.isOk(), table.message().c_str());
        QCOMPARE((*table)->recordCount(), 5u);
        xbase::Cursor cursor(**table);
        QVERIFY(cursor.goTo(5).isOk());
        QCOMPARE(text(cursor, "NOTE"), std::string("from the peer"));
        // Our own memo is read again after the peer has written to the same memo file, to show
        // that it survived.
        QVERIFY(cursor.goTo(4).isOk());
        QCOMPARE(text(cursor, "NOTE"), std::string(200, 'o'));
    }

private:
    // Shared by both tests, which use different file names and so do not depend on each other's
    // order.
    QTemporaryDir dir;
};

QTEST_GUILESS_MAIN(InteropTest)
#include "InteropTest.moc"
