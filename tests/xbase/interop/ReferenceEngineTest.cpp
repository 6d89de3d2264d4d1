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
};

QTEST_GUILESS_MAIN(ReferenceEngineTest)
#include "ReferenceEngineTest.moc"
