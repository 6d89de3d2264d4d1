// Group member files: their names, their bytes, reading them back as the group send does, and
// the entries and folders they must not be written to.

#include "app/data/GroupMembers.h"

#include "DataTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace tellwave::data;
using namespace tellwave::data::test;

namespace
{

// Gives the marker text instead of an empty array when the file cannot be opened, so a comparison
// with QByteArray() passes for a zero-byte file and fails for a missing one.
QByteArray fileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces any earlier content, since WriteOnly truncates. The file is closed when the function
// returns, so the code under test then finds the bytes on disk.
bool writeBytes(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestGroupMembers : public QObject
{
    Q_OBJECT

private slots:
    void noSpace_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("blanks") << "Sales Team North"
                                << "SalesTeamNorth.GRP";
        // Slash, backslash and colon are dropped but dots stay: "../a\b:c/d" becomes "..abcd",
        // which can no longer lead into another folder.
        QTest::newRow("path characters") << "../a\\b:c/d"
                                         << "..abcd.GRP";
        QTest::newRow("other characters stay") << "R&D\t-é"
                                               << "R&D\t-é.GRP";
        // Nothing is left of the name, so the file name is the bare extension.
        QTest::newRow("blanks only") << "   "
                                     << ".GRP";
    }
    // Checks the file name twice, once from GroupMemberFileName and once built from NoSpace, so
    // the two cannot drift apart unnoticed.
    void noSpace()
    {
        QFETCH(QString, group);
        QFETCH(QString, fileName);
        QCOMPARE(GroupMemberFileName(group), fileName);
        QCOMPARE(QString(NoSpace(group) + ".GRP"), fileName);
    }

    // The refusal is a text for the operator, and an empty one means the name is accepted. A slash
    // is refused here although NoSpace would strip it, while colon, backslash and the empty name
    // pass.
    void groupNamesThatAreRefused()
    {
        QVERIFY(!GroupNameRefusal("North/South").isEmpty());
        QVERIFY(!GroupNameRefusal("../etc").isEmpty());
        // The zero character is added as a QChar because a literal such as "Abc\0x" would end at
        // the zero when converted, and the test would see plain "Abc".
        QVERIFY(!GroupNameRefusal(QString("Abc") + QChar(u'\0') + "x").isEmpty());
        QVERIFY(GroupNameRefusal("Sales Team North").isEmpty());
        QVERIFY(GroupNameRefusal("A:B\\C").isEmpty());
        QVERIFY(GroupNameRefusal("").isEmpty());
    }

    // add() returns the position the name was put at, or -1 for a repeat. "Adams, Bob" goes in at
    // 0 and pushes "Brown, Ann" to 1, so "carter, Cy" lands at 2.
    void sortedListWithoutCaseBlindRepeats()
    {
        GroupMemberList list;
        QCOMPARE(list.add("Brown, Ann"), 0);
        QCOMPARE(list.add("Adams, Bob"), 0);
        QCOMPARE(list.add("ADAMS, BOB"), -1);
        QCOMPARE(list.add("adams, bob"), -1);
        QCOMPARE(list.add("carter, Cy"), 2);
        QCOMPARE(list.names(), QStringList({"Adams, Bob", "Brown, Ann", "carter, Cy"}));
        // Only A to Z are folded.
        QVERIFY(!SameMemberName("élan", "Élan"));
        QCOMPARE(list.add("Élan"), 3);
        // Accepted beside "Élan" because accented letters are not folded. The test leaves open
        // which of the two comes first.
        QVERIFY(list.add("élan") >= 0);
        list.removeAt(0);
        QCOMPARE(list.names().first(), "Brown, Ann");

        // Unlike add(), assign() keeps repeats and empty names but still sorts. "amy" before "Zed"
        // shows the order ignores case: by character code, capital Z would come first.
        list.assign({"Zed", "", "amy", "Zed"});
        QCOMPARE(list.names(), QStringList({"", "amy", "Zed", "Zed"}));
    }

    // Takes one group through the life of its file: missing, written, rewritten, emptied and
    // removed. Write and remove return an empty string on success and an error text otherwise,
    // hence the comparisons with QString().
    void writtenWholeAndReadBack()
    {
        ScratchDirectory dir;
        QVERIFY(dir.isValid());
        const QString group = "Sales Team North";
        QCOMPARE(ReadGroupMembers(group).outcome, GroupMemberFile::Outcome::Missing);

        GroupMemberList list;
        list.add("Brown, Ann");
        list.add("Adams, Bob");
        QCOMPARE(WriteGroupMembers(group, list.names()), QString());
        // Names were added as Brown, Adams but are written in list order, each ended by CR LF, the
        // last one included.
        QCOMPARE(fileBytes("SalesTeamNorth.GRP"), QByteArray("Adams, Bob\r\nBrown, Ann\r\n"));

        const GroupMemberFile read = ReadGroupMembers(group);
        QCOMPARE(read.outcome, GroupMemberFile::Outcome::Loaded);
        QCOMPARE(read.fileName, "SalesTeamNorth.GRP");
        QCOMPARE(read.names, list.names());

        // One byte a character, as in the tables.
        QCOMPARE(WriteGroupMembers(group, {"Müller, Jö"}), QString());
        // In Latin-1, ü is the single byte FC and ö is F6; in UTF-8 each would take two. The
        // escape \xfc ends before "l" because that is no hex digit.
        QCOMPARE(fileBytes("SalesTeamNorth.GRP"), QByteArray("M\xfcller, J\xf6\r\n"));
        QCOMPARE(ReadGroupMembers(group).names, QStringList{"Müller, Jö"});

        // No members: a zero-byte file, which is not a missing one.
        QCOMPARE(WriteGroupMembers(group, {}), QString());
        QCOMPARE(fileBytes("SalesTeamNorth.GRP"), QByteArray());
        QCOMPARE(ReadGroupMembers(group).outcome, GroupMemberFile::Outcome::Loaded);
        QVERIFY(ReadGroupMembers(group).names.isEmpty());

        // Names differing only in blanks share the file; no temporary file is left behind.
        QCOMPARE(ReadGroupMembers("SalesTeam North").fileName, "SalesTeamNorth.GRP");
        QCOMPARE(filesInWorkingDirectory(), QStringList{"SalesTeamNorth.GRP"});

        QCOMPARE(RemoveGroupMembers(group), QString());
        QCOMPARE(ReadGroupMembers(group).outcome, GroupMemberFile::Outcome::Missing);
        // Removing a file that is already gone counts as success, so callers need not check for it
        // first.
        QCOMPARE(RemoveGroupMembers(group), QString());
    }

    // CR LF counts as one break, yet CR or LF alone also ends a line. Taking CR LF as two breaks
    // would put an empty name between A and B in the first row.
    void linesAsAStringListLoadsThem_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("CR LF") << QByteArray("A\r\nB\r\n") << QStringList{"A", "B"};
        QTest::newRow("no break after the last") << QByteArray("A\r\nB") << QStringList{"A", "B"};
        QTest::newRow("LF and CR") << QByteArray("A\nB\rC\n") << QStringList{"A", "B", "C"};
        QTest::newRow("blank line kept")
            << QByteArray("A\r\n\r\nB\r\n") << QStringList{"A", "", "B"};
        QTest::newRow("blank first line") << QByteArray("\r\nA\r\n") << QStringList{"", "A"};
        // No bytes give no names, not one empty name; a lone line break would be needed for that.
        QTest::newRow("empty") << QByteArray() << QStringList{};
    }
    void linesAsAStringListLoadsThem()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, names);
        ScratchDirectory dir;
        QVERIFY(writeBytes("Team.GRP", bytes));
        QCOMPARE(ReadGroupMembers("Team").names, names);
    }

    // The read finds the file under its lower-case spelling and the write must reuse that
    // spelling. On a case-sensitive file system, writing to "SalesTeamNorth.GRP" would leave two
    // files for one group.
    void fileFoundRegardlessOfCase()
    {
        ScratchDirectory dir;
        QVERIFY(writeBytes("salesteamnorth.grp", "Cole\r\n"));
        const GroupMemberFile read = ReadGroupMembers("Sales Team North");
        QCOMPARE(read.fileName, "salesteamnorth.grp");
        QCOMPARE(read.names, QStringList{"Cole"});
        QCOMPARE(WriteGroupMembers("Sales Team North", {"Cole", "Dunn"}), QString());
        QCOMPARE(filesInWorkingDirectory(), QStringList{"salesteamnorth.grp"});
        QCOMPARE(fileBytes("salesteamnorth.grp"), QByteArray("Cole\r\nDunn\r\n"));
    }

    void entriesThatAreNotPlainFiles()
    {
        ScratchDirectory dir;
        QTemporaryDir outside;
        const QString target = outside.filePath("target");
        QVERIFY(writeBytes(target, "secret\n"));
        // The link leads to a readable file, so following it would yield "secret" as a member
        // instead of a failure.
        QVERIFY(QFile::link(target, "Linked.GRP"));
        QVERIFY(QDir().mkdir("Folder.GRP"));
        // Opening a pipe for reading normally waits until some process opens it for writing, so
        // code that opens before checking the kind of entry would hang here.
        QCOMPARE(::mkfifo("Pipe.GRP", 0644), 0);

        for (const QString group : {"Linked", "Folder", "Pipe"}) {
            const GroupMemberFile read = ReadGroupMembers(group);
            QCOMPARE(read.outcome, GroupMemberFile::Outcome::Failed);
            QVERIFY2(read.error.contains(group + ".GRP"), qPrintable(read.error));
            QVERIFY(read.names.isEmpty());
            const QString written = WriteGroupMembers(group, {"Able"});
            QVERIFY2(written.contains(group + ".GRP"), qPrintable(written));
            QVERIFY(!RemoveGroupMembers(group).isEmpty());
        }
        // The entries themselves must survive too: the target keeps its bytes, and neither the
        // write nor the removal has replaced the folder or the link.
        QCOMPARE(fileBytes(target), QByteArray("secret\n"));
        QVERIFY(QFileInfo("Folder.GRP").isDir());
        QVERIFY(QFileInfo("Linked.GRP").isSymLink());
    }

    // Runs a write over an existing file, a write of a new file and a removal in a protected
    // folder. All three must report an error and leave the folder as it was.
    void failedWriteKeepsTheOldContent()
    {
        ScratchDirectory dir;
        QCOMPARE(WriteGroupMembers("Team", {"Able"}), QString());
        {
            WriteProtectedWorkingDirectory locked;
            QVERIFY(locked.isProtected());
            const QString error = WriteGroupMembers("Team", {"Able", "Baker"});
            QVERIFY2(error.startsWith("Cannot write the member file Team.GRP"), qPrintable(error));
            QVERIFY(!WriteGroupMembers("Other", {"Able"}).isEmpty());
            QVERIFY(!RemoveGroupMembers("Team").isEmpty());
        }
        QCOMPARE(fileBytes("Team.GRP"), QByteArray("Able\r\n"));
        // Shows that neither "Other.GRP" nor a temporary file remains from the failed writes.
        QCOMPARE(filesInWorkingDirectory(), QStringList{"Team.GRP"});
        QCOMPARE(WriteGroupMembers("Team", {"Able", "Baker"}), QString());
        QCOMPARE(fileBytes("Team.GRP"), QByteArray("Able\r\nBaker\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestGroupMembers)
#include "GroupMembersTest.moc"
