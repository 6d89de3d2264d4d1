/*
 * Wires scripted boxes, database environment, help and window registry together so that the
 * program's windows can run under a test. The constructor only prepares; startProgram or
 * makeTablesReady then sets up the tables, and open brings up single windows. closeProgram undoes
 * start-up and also runs from the destructor. Helpers that return a value report trouble with
 * qFail, since QVERIFY cannot return one, so the caller must still look at the result.
 */
#include "WindowFixture.h"

#include "app/config/ProfileAccess.h"
#include "app/data/CreateDatabase.h"
#include "app/forms/WindowList.h"
#include "app/help/HelpFile.h"
#include "platform/db/ApplicationErrorBox.h"

#include <QGuiApplication>
#include <QtTest>

WindowFixture::WindowFixture() : windows(env, boxes, help, data)
{
    QVERIFY2(workingDir.isValid() && windowsDir.isValid(), "no scratch directory");
    // Without a configured port the main window looks for a modem: never on this machine's
    // ports. A test that wants a modem maps a port to a simulator after this.
    for (int port = 1; port <= 4; ++port) {
        // Port 1 becomes no-COM1 in the scratch Windows directory, a path that nothing here
        // creates.
        const QByteArray variable = "TELLWAVE_COM" + QByteArray::number(port);
        qputenv(variable.constData(),
                (windowsDir.path() + QStringLiteral("/no-COM%1").arg(port)).toLocal8Bit());
    }
    env.setErrorHandler(db::ApplicationErrorBox(boxes));
    help.setHelpFile(tellwave::helpFilePath());
    // Reads clockTime at each call, so a test moves the clock by assigning to that member.
    windows.context().clock = [this] { return clockTime; };
    RegisterWindows(windows);
}

WindowFixture::~WindowFixture()
{
    closeProgram();
    help.quit();
}

bool WindowFixture::makeTablesReady()
{
    env.setDeleted(true);
    const tellwave::data::StepOutcome outcome = tellwave::data::CreateDatabase(data);
    if (!outcome.ready())
        QTest::qFail(qPrintable(outcome.message), __FILE__, __LINE__);
    return outcome.ready();
}

TMainForm &WindowFixture::startProgram()
{
    mainForm_ = std::make_unique<TMainForm>(windows.context());
    if (!mainForm_->startupFailed())
        windows.create(QStringLiteral("TSystemForm"));
    return *mainForm_;
}

// The windows go first, then the data sets they work on. A test may call this itself; the
// destructor's second run then finds mainForm_ already empty.
void WindowFixture::closeProgram()
{
    delete windows.window(QStringLiteral("TSystemForm"));
    mainForm_.reset();
    for (const tellwave::data::TableLayout &layout : tellwave::data::allTables())
        data.closeTable(layout.id);
}

QWidget *WindowFixture::open(const QString &className)
{
    QWidget *window = windows.open(className);
    if (window == nullptr) {
        QTest::qFail(qPrintable(QStringLiteral("no window registered as ") + className), __FILE__,
                     __LINE__);
        return nullptr;
    }
    // A window whose parent is active counts as active for QWidget at once; wait for its own
    // activation, which runs its FormActivate.
    if (!QTest::qWaitFor(
            [window] { return QGuiApplication::focusWindow() == window->windowHandle(); })) {
        // The window stays open in this case, although the caller gets null.
        QTest::qFail(qPrintable(className + QStringLiteral(" did not become active")), __FILE__,
                     __LINE__);
        return nullptr;
    }
    return window;
}

void WindowFixture::failWrongClass(const char *className)
{
    QTest::qFail(
        qPrintable(
            QStringLiteral("%1 is registered as another class").arg(QLatin1String(className))),
        __FILE__, __LINE__);
}

bool WindowFixture::setProfile(const tellwave::config::ProfileKey &key, const QString &value)
{
    const auto written = tellwave::config::writeProfileKey(key, value);
    if (!written.ok)
        QTest::qFail(qPrintable(written.message), __FILE__, __LINE__);
    return written.ok;
}
