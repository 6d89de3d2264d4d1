/*
 * Checks reading and writing of INI profiles against real files in a temporary folder. Before each
 * test, init() points TELLWAVE_WINDIR at a fresh path, so a bare name such as pager.ini lands
 * there, while a name with a directory is used as given. The tests write through the profile
 * functions and compare the raw bytes of the file, or place raw bytes and read them through the
 * functions. The last test lets two child processes, which inherit the same variable, write to one
 * file together with this process.
 */
#include "platform/profile/PrivateProfile.h"

#include "platform/profile/ProfileLocation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <climits>

using namespace twprofile;

namespace
{

// Returns a marker for a file that cannot be opened, so that a missing file does not compare equal
// to an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A failed QVERIFY in here records the failure but returns only from this helper; the calling test
// runs on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

class TestPrivateProfile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void windowsDirectoryFromEnvironment_data();
    void windowsDirectoryFromEnvironment();
    void missingFileOrKeyGivesDefault();
    void firstWriteCreatesDirectoryFileAndSection();
    void pathWithDirectoryIsUsedAsGiven();
    void readIsBoundedTo255Characters();
    void integerRule_data();
    void integerRule();
    void integerFromFile();
    void failedWriteReportsAndKeepsFile_data();
    void failedWriteReportsAndKeepsFile();
    void concurrentWritersInTwoProcessesKeepEveryKey();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString winDir_;
};

// Qt Test calls this before each test and each table row. Replacing dir_ deletes the previous
// folder with its files. The path winDir_ is only named, not created, so tests can see whether a
// read or a write makes the directory.
void TestPrivateProfile::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    winDir_ = dir_->filePath(QStringLiteral("windows"));
    qputenv("TELLWAVE_WINDIR", QFile::encodeName(winDir_));
}

// The first variable that is not empty wins; an empty one counts as not set. TELLWAVE_WINDIR is
// taken as it stands, while the other two get a tellwave folder appended, below .config in the
// case of the home folder.
void TestPrivateProfile::windowsDirectoryFromEnvironment_data()
{
    QTest::addColumn<QString>("windir");
    QTest::addColumn<QString>("xdg");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("expected");
    QTest::newRow("TELLWAVE_WINDIR first") << "/w"
                                           << "/x"
                                           << "/h"
                                           << "/w";
    QTest::newRow("then XDG_CONFIG_HOME") << ""
                                          << "/x"
                                          << "/h"
                                          << "/x/tellwave";
    QTest::newRow("then the home folder") << ""
                                          << ""
                                          << "/h"
                                          << "/h/.config/tellwave";
}

void TestPrivateProfile::windowsDirectoryFromEnvironment()
{
    QFETCH(QString, windir);
    QFETCH(QString, xdg);
    QFETCH(QString, home);
    QFETCH(QString, expected);
    const QByteArray oldHome = qgetenv("HOME"), oldXdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("TELLWAVE_WINDIR", windir.toUtf8());
    qputenv("XDG_CONFIG_HOME", xdg.toUtf8());
    qputenv("HOME", home.toUtf8());
    const QString dir = windowsDirectory();
    const QString pager = profilePath(QStringLiteral("pager.ini"));
    // HOME and XDG_CONFIG_HOME are put back before the comparisons, as a failed QCOMPARE would
    // leave the function without doing so. TELLWAVE_WINDIR needs no such care because init() sets
    // it anew.
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldXdg);
    QCOMPARE(dir, expected);
    QCOMPARE(pager, expected + QStringLiteral("/pager.ini"));
}

void TestPrivateProfile::missingFileOrKeyGivesDefault()
{
    QCOMPARE(readProfileString(u"pager.ini"_qs, u"System", u"DeliveryRetries", u"3"_qs), u"3"_qs);
    QCOMPARE(readProfileInt(u"pager.ini"_qs, u"System", u"DeliveryRetries", 3), 3);
    QVERIFY(!QDir(winDir_).exists()); // reading creates nothing

    QVERIFY(writeProfileString(u"pager.ini"_qs, u"System", u"ComPort", u"COM2"));
    QCOMPARE(readProfileString(u"pager.ini"_qs, u"System", u"DirectMesgDelay", u"10"_qs), u"10"_qs);
    // ComPort does exist, but under System; a key is looked up only in the section asked for.
    QCOMPARE(readProfileString(u"pager.ini"_qs, u"UserInfo", u"ComPort", QString()), QString());
}

void TestPrivateProfile::firstWriteCreatesDirectoryFileAndSection()
{
    const auto first = writeProfileString(u"pager.ini"_qs, u"System", u"ComPort", u"COM1");
    QVERIFY2(first.ok, qPrintable(first.detail));
    QVERIFY(writeProfileString(u"pager.ini"_qs, u"UserInfo", u"YourName", u"Ann Lee"));
    // Section and key match without regard to case, so this replaces the value written first. The
    // spelling and the place of the existing lines stay as they were, which the bytes below
    // confirm.
    QVERIFY(writeProfileString(u"pager.ini"_qs, u"system", u"COMPORT", u"COM3"));
    QCOMPARE(readAll(winDir_ + u"/pager.ini"),
             QByteArray("[System]\nComPort=COM3\n\n[UserInfo]\nYourName=Ann Lee\n"));
    // The file name is lowered by the test itself; only the section and the key rely on the lookup
    // ignoring case.
    QCOMPARE(readProfileString(u"PAGER.INI"_qs.toLower(), u"SYSTEM", u"comport", QString()),
             u"COM3"_qs);
}

void TestPrivateProfile::pathWithDirectoryIsUsedAsGiven()
{
    const QString path = dir_->filePath(QStringLiteral("local.ini"));
    QVERIFY(writeProfileString(path, u"S", u"K", u"v"));
    QCOMPARE(readAll(path), QByteArray("[S]\nK=v\n"));
    QCOMPARE(readProfileString(path, u"S", u"K", QString()), u"v"_qs);
    // A path with a directory leaves the Windows directory alone; it is not even created.
    QVERIFY(!QDir(winDir_).exists());
}

void TestPrivateProfile::readIsBoundedTo255Characters()
{
    // The value has 260 characters, so a read returns the 250 letters a and "bcdef".
    const QString longValue = QString(250, u'a') + QStringLiteral("bcdefghijk");
    QVERIFY(writeProfileString(u"pager.ini"_qs, u"UserInfo", u"Address1", longValue));
    QVERIFY(readAll(winDir_ + u"/pager.ini").contains(longValue.toUtf8())); // stored whole
    QCOMPARE(readProfileString(u"pager.ini"_qs, u"UserInfo", u"Address1", QString()),
             longValue.left(255));
    // Address2 has not been written yet, so this reads the default, which is cut to the same 255
    // characters as a stored value.
    QCOMPARE(readProfileString(u"pager.ini"_qs, u"UserInfo", u"Address2", longValue),
             longValue.left(255));

    // A character outside the basic plane is not split at the bound.
    const QString astral = QString(254, u'a') + QString::fromUtf8("\xF0\x9F\x93\x9F");
    // The last character takes two UTF-16 units, 256 in all. A cut at 255 would keep half of it,
    // so the read stops at 254.
    QVERIFY(writeProfileString(u"pager.ini"_qs, u"UserInfo", u"Address2", astral));
    QCOMPARE(readProfileString(u"pager.ini"_qs, u"UserInfo", u"Address2", QString()),
             QString(254, u'a'));
}

// The default of 42 is returned only for an empty text. A text without leading digits gives 0,
// reading stops at the first character that is no digit, and values out of range are held at the
// limits of int.
void TestPrivateProfile::integerRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("digits") << "12" << 12;
    QTest::newRow("leading blanks") << "  7" << 7;
    QTest::newRow("minus") << "-5" << -5;
    QTest::newRow("plus") << "+3" << 3;
    QTest::newRow("leading digits only") << "12abc" << 12;
    QTest::newRow("no digits") << "abc" << 0;
    QTest::newRow("sign only") << "-" << 0;
    // The digit 0 is read and the x ends the number.
    QTest::newRow("hex is not read") << "0x10" << 0;
    QTest::newRow("empty gives default") << "" << 42;
    QTest::newRow("too large") << "99999999999999999999" << INT_MAX;
    QTest::newRow("too small") << "-99999999999999999999" << INT_MIN;
}

void TestPrivateProfile::integerRule()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(profileIntFromText(text, 42), expected);
}

void TestPrivateProfile::integerFromFile()
{
    QVERIFY(QDir().mkpath(winDir_));
    writeBytes(winDir_ + u"/pager.ini", "[System]\r\nDeliveryRetries = 5 tries\r\nEmpty=\r\n");
    // The blanks around the equals sign are dropped and the text after the digit is ignored, so "
    // 5 tries" reads as 5.
    QCOMPARE(readProfileInt(u"pager.ini"_qs, u"system", u"deliveryretries", 3), 5);
    // A key without a value behaves like a missing one and gives the default, not 0.
    QCOMPARE(readProfileInt(u"pager.ini"_qs, u"System", u"Empty", 3), 3);
    QCOMPARE(readProfileInt(u"pager.ini"_qs, u"System", u"Missing", 3), 3);
    QVERIFY(writeProfileInt(u"pager.ini"_qs, u"System", u"DirectMesgDelay", -4));
    QCOMPARE(readProfileInt(u"pager.ini"_qs, u"System", u"DirectMesgDelay", 10), -4);
    // The new key joins the end of its section with the CR LF the file already uses, and the other
    // lines keep their own spacing.
    QCOMPARE(
        readAll(winDir_ + u"/pager.ini"),
        QByteArray("[System]\r\nDeliveryRetries = 5 tries\r\nEmpty=\r\nDirectMesgDelay=-4\r\n"));
}

// The column `setup` names the obstacle that the test puts in place before it writes.
void TestPrivateProfile::failedWriteReportsAndKeepsFile_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("value");
    QTest::newRow("Windows directory cannot be made") << "windir-is-file"
                                                      << "pager.ini"
                                                      << "v";
    QTest::newRow("profile is a directory") << "profile-is-dir"
                                            << "pager.ini"
                                            << "v";
    // Only the Windows directory is created on demand; a missing directory in a given path makes
    // the write fail.
    QTest::newRow("directory of a path is missing") << ""
                                                    << "/nonexistent/dir/pager.ini"
                                                    << "v";
    // Written as it is, this value would run on into a second line and open a new section, so it
    // has to be refused.
    QTest::newRow("value with a line break") << "existing"
                                             << "pager.ini"
                                             << "COM1\n[Evil]";
}

void TestPrivateProfile::failedWriteReportsAndKeepsFile()
{
    QFETCH(QString, setup);
    QFETCH(QString, fileName);
    QFETCH(QString, value);
    // The leading comment line is part of the comparison, so a refused write may not even reformat
    // the file.
    const QByteArray original("; keep me\r\n[System]\r\nComPort=COM4\r\n");
    if (setup == u"windir-is-file") {
        writeBytes(winDir_, "not a directory");
    } else if (setup == u"profile-is-dir") {
        QVERIFY(QDir().mkpath(winDir_ + u"/pager.ini"));
    } else if (setup == u"existing") {
        QVERIFY(QDir().mkpath(winDir_));
        writeBytes(winDir_ + u"/pager.ini", original);
    }

    const ProfileWriteResult result = writeProfileString(fileName, u"System", u"ComPort", value);
    QVERIFY(!result.ok);
    QCOMPARE(result.message, u"Unable to write to "_qs + fileName);
    QVERIFY(!result.detail.isEmpty());
    if (setup == u"existing")
        QCOMPARE(readAll(winDir_ + u"/pager.ini"), original);
}

// Three writers add 150 keys each to one file at the same time. If one of them saved a state read
// before another's change, that key would be gone, so all 450 are read back at the end.
void TestPrivateProfile::concurrentWritersInTwoProcessesKeepEveryKey()
{
    QVERIFY(QDir().mkpath(winDir_));
    const QString path = winDir_ + u"/pager.ini";
    writeBytes(path, "; shared by every writer\r\n[System]\r\nSendMessages=0\r\n");

    constexpr int perWriter = 150;
    const QStringList prefixes{QStringLiteral("A"), QStringLiteral("B")};
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const QString &prefix : prefixes) {
        auto p = std::make_unique<QProcess>();
        // Error output of the children appears in the output of this test, which helps when one of
        // them exits with a code other than 0.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(PROFILE_WRITER),
                 {u"pager.ini"_qs, u"System"_qs, prefix, QString::number(perWriter)});
        // Both children are known to have started before this process begins to write, so that the
        // writers overlap.
        QVERIFY(p->waitForStarted());
        writers.push_back(std::move(p));
    }
    // This process writes a third set meanwhile.
    for (int i = 0; i < perWriter; ++i) {
        const QString n = QString::number(i);
        QVERIFY(
            writeProfileString(u"pager.ini"_qs, u"UserInfo", QString(u"C" + n), QString(u"v" + n)));
    }
    for (auto &p : writers) {
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
    }

    for (int i = 0; i < perWriter; ++i) {
        const QString n = QString::number(i);
        QCOMPARE(readProfileString(u"pager.ini"_qs, u"System", QString(u"A" + n), QString()),
                 u"v" + n);
        QCOMPARE(readProfileString(u"pager.ini"_qs, u"System", QString(u"B" + n), QString()),
                 u"v" + n);
        QCOMPARE(readProfileString(u"pager.ini"_qs, u"UserInfo", QString(u"C" + n), QString()),
                 u"v" + n);
    }
    const QByteArray after = readAll(path);
    QVERIFY(after.startsWith("; shared by every writer\r\n[System]\r\nSendMessages=0\r\n"));
    // A blank line with CR LF does not contain two LFs in a row, so a match would mean that a line
    // was ended with LF alone.
    QVERIFY(!after.contains("\n\n")); // every line written with the file's CR LF
}

// Unlike the session tests, this one gets a QCoreApplication, though no GUI, as it runs child
// processes through QProcess.
QTEST_GUILESS_MAIN(TestPrivateProfile)
#include "PrivateProfileTest.moc"
