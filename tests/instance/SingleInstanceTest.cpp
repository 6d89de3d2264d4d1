#include "platform/instance/SingleInstance.h"

#include "platform/instance/InstanceName.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using twinstance::SingleInstance;

namespace
{

// A name of its own for each test, so that no test meets another's copies.
QString programName()
{
    return QStringLiteral("tw-") + QString::fromLatin1(QTest::currentTestFunction());
}

QByteArray readLineFrom(QProcess &p, int timeoutMs = 10000)
{
    while (!p.canReadLine())
        if (!p.waitForReadyRead(timeoutMs))
            return {};
    return p.readLine().trimmed();
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void onlyTheFirstCopyIsFirst();
    void secondCopyBringsFirstWindowToUser_data();
    void secondCopyBringsFirstWindowToUser();
    void crashedCopyDoesNotBlockNewFirstCopy();
    void copyRunningBesideTheFirstTakesOverWhenItEnds();
    void garbageFromTheSocketIsDropped();

private:
    QTemporaryDir runtimeDir_;
};

void TestSingleInstance::initTestCase()
{
    QVERIFY(runtimeDir_.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir_.path()));
    QVERIFY(twinstance::instanceSocketPath(QStringLiteral("tellwave"))
                .startsWith(runtimeDir_.path() + QStringLiteral("/tellwave-")));
}

void TestSingleInstance::onlyTheFirstCopyIsFirst()
{
    const QString socket = twinstance::instanceSocketPath(programName());
    {
        SingleInstance first(programName());
        QVERIFY(!first.isPreviousInstanceRunning());
        QVERIFY(QFile::exists(socket));
        SingleInstance second(programName());
        QVERIFY(second.isPreviousInstanceRunning());
    }
    QVERIFY(!QFile::exists(socket)); // a first copy that ends cleans up
    SingleInstance next(programName());
    QVERIFY(!next.isPreviousInstanceRunning());
}

void TestSingleInstance::secondCopyBringsFirstWindowToUser_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("minimised window is restored") << "minimized" << QByteArray("minimized=1");
    QTest::newRow("window behind another is raised") << "behind" << QByteArray("active=0");
}

void TestSingleInstance::secondCopyBringsFirstWindowToUser()
{
    QFETCH(QString, how);
    QFETCH(QByteArray, before);

    QProcess first;
    first.start(QStringLiteral(INSTANCE_COPY), {programName(), u"serve"_qs, how});
    const QByteArray ready = readLineFrom(first);
    QVERIFY2(ready.startsWith("ready") && ready.contains(before), ready.constData());

    SingleInstance second(programName());
    QVERIFY(second.isPreviousInstanceRunning());
    QVERIFY(second.activatePreviousInstance());
    QCOMPARE(readLineFrom(first), QByteArray("activated minimized=0 active=1"));

    first.kill();
    first.waitForFinished();
}

void TestSingleInstance::crashedCopyDoesNotBlockNewFirstCopy()
{
    QProcess crashed;
    crashed.start(QStringLiteral(INSTANCE_COPY), {programName(), u"serve"_qs});
    QVERIFY(readLineFrom(crashed).startsWith("ready"));
    crashed.kill(); // no clean-up: its socket file stays behind
    QVERIFY(crashed.waitForFinished());
    QVERIFY(QFile::exists(twinstance::instanceSocketPath(programName())));

    SingleInstance instance(programName());
    QVERIFY(!instance.isPreviousInstanceRunning());
    QSignalSpy requests(&instance, &SingleInstance::activationRequested);

    // A request that arrives before the main window exists is served once it does.
    QProcess later;
    later.start(QStringLiteral(INSTANCE_COPY), {programName(), u"activate"_qs});
    QTRY_COMPARE_WITH_TIMEOUT(requests.size(), 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(later.state(), QProcess::NotRunning, 10000);
    QCOMPARE(later.readAllStandardOutput().trimmed(), QByteArray("previous=1 answered=1"));

    QWidget window;
    window.showMinimized();
    QVERIFY(window.isMinimized());
    instance.setMainWindow(&window);
    QVERIFY(!window.isMinimized());
}

void TestSingleInstance::copyRunningBesideTheFirstTakesOverWhenItEnds()
{
    QProcess first;
    first.start(QStringLiteral(INSTANCE_COPY), {programName(), u"serve"_qs});
    QVERIFY(readLineFrom(first).startsWith("ready"));

    // A copy that runs all the same, as the debug marker allows.
    SingleInstance beside(programName());
    QVERIFY(beside.isPreviousInstanceRunning());
    QWidget window;
    window.showMinimized();
    beside.setMainWindow(&window);
    QSignalSpy requests(&beside, &SingleInstance::activationRequested);

    first.terminate();
    QVERIFY(first.waitForFinished());
    QTRY_VERIFY_WITH_TIMEOUT(!beside.isPreviousInstanceRunning(), 5000);

    // A copy started now finds the one still running and brings its window to the user.
    QProcess later;
    later.start(QStringLiteral(INSTANCE_COPY), {programName(), u"activate"_qs});
    QTRY_COMPARE_WITH_TIMEOUT(later.state(), QProcess::NotRunning, 10000);
    QCOMPARE(later.readAllStandardOutput().trimmed(), QByteArray("previous=1 answered=1"));
    QCOMPARE(requests.size(), 1);
    QTRY_VERIFY(!window.isMinimized());
}

void TestSingleInstance::garbageFromTheSocketIsDropped()
{
    SingleInstance instance(programName());
    QVERIFY(!instance.isPreviousInstanceRunning());
    QSignalSpy requests(&instance, &SingleInstance::activationRequested);

    for (const QByteArray &garbage : {QByteArray(200, 'x'), QByteArray("raise me\n")}) {
        QLocalSocket socket;
        socket.connectToServer(twinstance::instanceSocketPath(programName()));
        QVERIFY(socket.waitForConnected(2000));
        socket.write(garbage);
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, 5000);
        QCOMPARE(socket.bytesAvailable(), 0);
    }
    QCOMPARE(requests.size(), 0);
}

QTEST_MAIN(TestSingleInstance)
#include "SingleInstanceTest.moc"
