// The program's start-up as a process: the real tellwave binary in a working directory of its
// own, with a runtime directory of its own so that every test has its own first copy.

#include "MainFormFixture.h"
#include "platform/instance/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace
{

void touch(const QString &name)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Starts the program in the current working directory, with the environment of this test.
void startProgram(QProcess &process)
{
    process.setProgram(QStringLiteral(TELLWAVE_PROGRAM));
    process.setWorkingDirectory(QDir::currentPath());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
}

void stopProgram(QProcess &process)
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
}

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void firstCopyMakesTheTablesAndRuns();
    void secondCopyRaisesTheFirstAndEnds();
    void debugMarkerLetsASecondCopyRun();

private:
    QTemporaryDir runtimeDir_;
};

void StartupTest::init()
{
    // A runtime directory per test: the single-instance rule is per user, and each test needs a
    // first copy of its own.
    QVERIFY(runtimeDir_.isValid());
    const QString dir =
        runtimeDir_.path() + u'/' + QString::fromLatin1(QTest::currentTestFunction());
    QVERIFY(QDir().mkpath(dir));
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

void StartupTest::firstCopyMakesTheTablesAndRuns()
{
    MainFormFixture f; // only for its fresh working and Windows directories
    QProcess program;
    startProgram(program);
    QTRY_COMPARE_WITH_TIMEOUT(QDir().entryList({QStringLiteral("*.dbf")}, QDir::Files).size(), 7,
                              10000);
    QTRY_COMPARE_WITH_TIMEOUT(QDir().entryList({QStringLiteral("*.cdx")}, QDir::Files).size(), 6,
                              10000);
    QCOMPARE(QDir().entryList({QStringLiteral("*.fpt")}, QDir::Files).size(), 3);
    QTest::qWait(500);
    QCOMPARE(program.state(), QProcess::Running);
    stopProgram(program);
}

void StartupTest::secondCopyRaisesTheFirstAndEnds()
{
    MainFormFixture f;
    twinstance::SingleInstance first;
    QVERIFY(!first.isPreviousInstanceRunning());
    TMainForm &form = f.open();
    first.setMainWindow(&form);
    form.showMinimized();
    QTRY_VERIFY(form.isMinimized());

    QProcess second;
    startProgram(second);
    // The first copy answers from this event loop while the second waits for it.
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 15000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(!form.isMinimized());
    QVERIFY(form.isVisible());
}

void StartupTest::debugMarkerLetsASecondCopyRun()
{
    MainFormFixture f;
    twinstance::SingleInstance first;
    QVERIFY(!first.isPreviousInstanceRunning());
    TMainForm &form = f.open();
    first.setMainWindow(&form);
    touch(QStringLiteral("debug"));

    QProcess second;
    startProgram(second);
    QTest::qWait(3000);
    // Without the marker it would have ended at once; with it, it runs on (showing its notice).
    QCOMPARE(second.state(), QProcess::Running);
    stopProgram(second);
}

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
