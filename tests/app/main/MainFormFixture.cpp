#include "MainFormFixture.h"

#include "app/config/ProfileAccess.h"
#include "app/help/HelpFile.h"
#include "platform/db/ApplicationErrorBox.h"
#include "ui_MainForm.h"

#include <QCoreApplication>
#include <QtTest>

MainFormFixture::MainFormFixture()
{
    qputenv("TELLWAVE_WINDIR", windowsDir_.path().toLocal8Bit());
    // Without a configured port the window looks for a modem: never on this machine's ports.
    for (int port = 1; port <= 4; ++port) {
        const QByteArray variable = "TELLWAVE_COM" + QByteArray::number(port);
        qputenv(variable.constData(),
                (windowsDir_.path() + QStringLiteral("/no-COM%1").arg(port)).toLocal8Bit());
    }
    env.setErrorHandler(db::ApplicationErrorBox(boxes));
    help.setHelpFile(tellwave::helpFilePath());
}

MainFormFixture::~MainFormFixture()
{
    close();
}

TMainForm &MainFormFixture::open()
{
    form_ = std::make_unique<TMainForm>(
        TMainForm::Services{env, boxes, help, [this] { return clockTime; }});
    if (!form_->startupFailed()) {
        systemForm_ = std::make_unique<TSystemForm>(TSystemForm::Services{env, boxes, help});
        form_->setSystemForm(systemForm_.get());
    }
    return *form_;
}

void MainFormFixture::close()
{
    systemForm_.reset();
    form_.reset();
}

void MainFormFixture::setProfile(const tellwave::config::ProfileKey &key, const QString &value)
{
    QVERIFY(tellwave::config::writeProfileKey(key, value).ok);
}

namespace
{

void appendThroughDataSet(db::TwwTable &table,
                          std::initializer_list<std::pair<const char *, QString>> values)
{
    QVERIFY(table.append());
    for (const auto &[name, value] : values)
        QVERIFY(table.fieldByName(QLatin1String(name))->setAsString(value));
    QVERIFY(table.post());
}

} // namespace

void MainFormFixture::addUser(const QString &name, const QString &service, const QString &pagerId)
{
    appendThroughDataSet(form_->BusersT,
                         {{"USERNAME", name}, {"PAGERCOMP", service}, {"PAGER_ID", pagerId}});
}

void MainFormFixture::addService(const QString &name, const QString &tel, const QString &speed,
                                 int chars, const QString &password)
{
    appendThroughDataSet(form_->PagerCompT, {{"PAGERCOMP", name},
                                             {"HOST_TEL", tel},
                                             {"HOST_SPEED", speed},
                                             {"HOST_CHARS", QString::number(chars)},
                                             {"HOST_PASSW", password}});
}

void MainFormFixture::addGroup(const QString &name)
{
    appendThroughDataSet(form_->GroupsT, {{"GROUP", name}});
}

void MainFormFixture::addDirectory()
{
    addService(QStringLiteral("Metro"), QStringLiteral("555"), QStringLiteral("2400"), 80,
               QString());
    addService(QStringLiteral("Zeta"), QStringLiteral("777"), QStringLiteral("2400"), 80,
               QString());
    addUser(QStringLiteral("Ann Lee"), QStringLiteral("Metro"), QStringLiteral("1001"));
    addGroup(QStringLiteral("SALES"));
}

void MainFormFixture::chooseUser(const QString &name)
{
    db::TwwDBLookupCombo *box = form_->ui()->wwDBLookupCombo1;
    box->refreshList();
    const int index = box->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    box->setCurrentIndex(index);
    emit box->activated(index);
    QCoreApplication::processEvents();
}
