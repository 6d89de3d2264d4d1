// Our engine on tables the reference xBase engine made, and the reference engine's verdict on
// what ours did to them: Visual FoxPro tables with never-set memos, and pack's memo file.

#include "ReferenceEngine.h"

#include "platform/xbase/Cursor.h"
#include "platform/xbase/Table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <map>

using namespace xbase;
using namespace referencetest;

namespace
{

std::map<std::string, std::string> memosByName(Table &table)
{
    std::map<std::string, std::string> out;
    Cursor cursor(table);
    cursor.setHideDeleted(true);
    if (!cursor.goTop())
        return {};
    while (!cursor.eof()) {
        out[cursor.text("NAME").value()] = cursor.text("NOTE").value();
        if (!cursor.skip())
            return {};
    }
    return out;
}

} // namespace

class ReferenceEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(referenceAvailable(), qPrintable(referenceMissingText())); }

    void visualFoxProRecordWithoutMemo_data()
    {
        QTest::addColumn<QString>("memoMode");
        QTest::newRow("standard memo file") << "std";
        QTest::newRow("FlexFile memo file") << "flex";
    }

    // A blank record's 4-byte memo reference is four blanks, which mean no memo, not block
    // 0x20202020; what we store for it must read as no memo to the other engine too.
    void visualFoxProRecordWithoutMemo()
    {
        QFETCH(QString, memoMode);
        QTemporaryDir dir;
        QVERIFY(makeTables(dir.path(), QStringLiteral(R"({"tables":[{"name":"vlog",
            "tabletype":"vfp","memoversion":"%1","records":5,"deletedPercent":0,
            "fields":[["NAME","C",10],["NOTE","M"]],"tags":[["NAME","NAME"]]}]})")
                                           .arg(memoMode)));
        const std::string path = QDir(dir.path()).filePath("vlog.dbf").toStdString();
        {
            auto table = Table::open(path, ShareMode::Shared);
            QVERIFY2(table, table.message().c_str());
            Record blank = (*table)->blankRecord();
            QVERIFY(blank.setText(0, "NOMEMO").isOk());
            auto added = (*table)->append(blank);
            QVERIFY2(added, added.message().c_str());
            QCOMPARE((*table)->memo(*(*table)->read(*added), 1).value(), std::string());

            Record withMemo = (*table)->blankRecord();
            QVERIFY(withMemo.setText(0, "MEMO").isOk());
            QVERIFY(withMemo.setMemo(1, "kept").isOk());
            QVERIFY((*table)->append(withMemo).isOk());
            QVERIFY((*table)->checkIntegrity().isOk());
        }
        // Four blanks written by some other program read as no memo and survive an update.
        QFile dbf(QString::fromStdString(path));
        QVERIFY(dbf.open(QIODevice::ReadWrite));
        const QByteArray bytes = dbf.readAll();
        const int headerLength = quint8(bytes[8]) | quint8(bytes[9]) << 8;
        QVERIFY(dbf.seek(headerLength + 1 + 10)); // record 1's memo reference
        QCOMPARE(dbf.write("    ", 4), 4);
        dbf.close();
        {
            auto table = Table::open(path, ShareMode::Exclusive);
            QVERIFY2(table, table.message().c_str());
            auto first = (*table)->read(1);
            QVERIFY(first);
            QCOMPARE((*table)->memo(*first, 1).value(), std::string());
            QVERIFY(first->setText(0, "RENAMED").isOk());
            QVERIFY((*table)->update(*first).isOk());
        }
        const Verdict verdict = verifyTables(dir.path(), {"vlog"});
        QVERIFY2(verdict.ok, qPrintable(verdict.report));
    }

    // Pack keeps only the memos of the records it keeps, so a log cleaned and packed again and
    // again stops growing; every kept record still reads its own memo.
    void packCompactsTheMemoFile()
    {
        QTemporaryDir dir;
        QVERIFY(makeTables(dir.path(), QStringLiteral(R"({"tables":[{"name":"plog",
            "memoversion":"std","records":120,"deletedPercent":40,"updates":20,
            "fields":[["NAME","C",12],["NOTE","M"]],"tags":[["NAME","NAME"]]}]})")));
        const std::string path = QDir(dir.path()).filePath("plog.dbf").toStdString();
        const QString memoFile = QDir(dir.path()).filePath("plog.fpt");
        const qint64 before = QFileInfo(memoFile).size();
        {
            auto table = Table::open(path, ShareMode::Exclusive);
            QVERIFY2(table, table.message().c_str());
            const auto expected = memosByName(**table);
            QVERIFY(!expected.empty());
            const Status packed = (*table)->pack();
            QVERIFY2(packed, packed.message().c_str());
            QVERIFY((*table)->checkIntegrity().isOk());
            QVERIFY(memosByName(**table) == expected);
            // The table stays usable on the new files.
            Record extra = (*table)->blankRecord();
            QVERIFY(extra.setText(0, "AFTER PACK").isOk());
            QVERIFY(extra.setMemo(1, std::string(100, 'a')).isOk());
            QVERIFY((*table)->append(extra).isOk());
            QVERIFY((*table)->checkIntegrity().isOk());
        }
        QVERIFY2(QFileInfo(memoFile).size() < before * 3 / 4,
                 qPrintable(
                     QStringLiteral("%1 -> %2 bytes").arg(before).arg(QFileInfo(memoFile).size())));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).join(','),
                 QStringLiteral("plog.cdx,plog.dbf,plog.fpt"));
        const Verdict verdict = verifyTables(dir.path(), {"plog"});
        QVERIFY2(verdict.ok, qPrintable(verdict.report));
    }
};

QTEST_GUILESS_MAIN(ReferenceEngineTest)
#include "ReferenceEngineTest.moc"
