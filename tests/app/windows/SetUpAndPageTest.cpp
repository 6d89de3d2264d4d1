// From nothing to a page through the program's own windows: a paging service and a user are set
// up in the services and users windows, then the main window pages that user through the real
// paging library against the simulated modem and paging terminal on a pseudo-terminal.

#include "LineSimulator.h"
#include "OperatorSteps.h"
#include "app/config/ProfileKeys.h"
#include "app/forms/PagerCompForm.h"
#include "app/forms/UsersForm.h"
#include "platform/db/TwwDBGrid.h"
#include "ui_MainForm.h"
#include "ui_PagerCompForm.h"
#include "ui_UsersForm.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QtTest>

using namespace windowtest;
using namespace twsim;
namespace Key = tellwave::config::Key;

class SetUpAndPageTest : public QObject
{
    Q_OBJECT
private slots:
    void serviceAndUserSetUpInTheWindowsArePaged();
};

void SetUpAndPageTest::serviceAndUserSetUpInTheWindowsArePaged()
{
    LineSimulator sim{Scenario{}};
    WindowFixture f; // keeps every port off this machine's devices; COM1 is the simulator
    qputenv("TELLWAVE_COM1", QByteArray::fromStdString(sim.slavePath()));
    QVERIFY(WindowFixture::setProfile(Key::ComPort, QStringLiteral("COM1")));
    TMainForm &main = f.startProgram();
    QVERIFY(!main.startupFailed());
    QVERIFY(activate(main));

    // The service: name, number, a speed below the floor and the password, typed in lower case.
    auto *services = openByMenuKey<TPagerCompForm>(f, main, Qt::Key_C, "TPagerCompForm");
    QVERIFY(services);
    QTest::keyClick(services, Qt::Key_A, Qt::AltModifier);
    typeText(QStringLiteral("metro paging"));
    retype(services->ui()->DBEditr2, QStringLiteral("5551234"));
    pressKey(Qt::Key_Return);
    typeText(QStringLiteral("1200"));
    pressKey(Qt::Key_Return);
    typeText(QStringLiteral("60"));
    pressKey(Qt::Key_Return); // raised to 80 and posted
    retype(services->ui()->host_passw, QStringLiteral("pw7"));
    QTest::mouseClick(services->ui()->BitBtn1, Qt::LeftButton);
    QVERIFY(services->isHidden());

    // The user, on that service, chosen in the service box.
    auto *users = openByMenuKey<TUsersForm>(f, main, Qt::Key_U, "TUsersForm");
    QVERIFY(users);
    QTest::keyClick(users, Qt::Key_A, Qt::AltModifier);
    typeText(QStringLiteral("ann lee"));
    users->ui()->DBEditr3->setFocus();
    typeText(QStringLiteral("a-100"));
    db::TwwDBLookupCombo *serviceBox = users->ui()->wwDBLookupCombo1;
    serviceBox->setFocus();
    typeInto(serviceBox->lineEdit(), QStringLiteral("metro paging"));
    QTest::keyClick(serviceBox->completer()->popup(), Qt::Key_Escape);
    QTest::mouseClick(users->ui()->BitBtn1, Qt::LeftButton);
    QVERIFY2(f.boxes.shown().isEmpty(), qPrintable(f.boxes.lastText()));
    QVERIFY(users->isHidden());

    // Paged from the main window.
    QVERIFY(activate(main));
    db::TwwDBLookupCombo *userBox = main.ui()->wwDBLookupCombo1;
    userBox->setFocus();
    typeInto(userBox->lineEdit(), QStringLiteral("a"));
    QCOMPARE(userBox->text(), QStringLiteral("Ann Lee"));
    QTest::keyClick(userBox->completer()->popup(), Qt::Key_Escape);
    QCOMPARE(main.ui()->pager_id2->text(), QStringLiteral("A-100"));
    QCOMPARE(main.ui()->pagercompL->text(), QStringLiteral("Metro Paging"));
    main.ui()->message1->setPlainText(QStringLiteral("Lunch is in the hall today"));
    main.SpeedButton1Click();
    sim.Stop();
    const SimRecord record = sim.record();

    QCOMPARE(record.calls, 1);
    QVERIFY(std::find(record.modemCommands.begin(), record.modemCommands.end(), "ATDT5551234") !=
            record.modemCommands.end());
    QCOMPARE(record.logons, std::vector<std::string>{"\x1bPG1PW7\r"});
    QCOMPARE(record.blocks.size(), std::size_t(1));
    QCOMPARE(record.blocks.front().pagerId, std::string("A100"));
    QCOMPARE(record.blocks.front().text, std::string("Lunch is in the hall today"));
    const QString status = main.ui()->StatusMemo->toPlainText();
    QVERIFY2(status.contains(QLatin1String("Sent to Ann Lee: Lunch is in the hall today")),
             qPrintable(status));
}

QTEST_MAIN(SetUpAndPageTest)
#include "SetUpAndPageTest.moc"
