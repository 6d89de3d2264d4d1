/*
 * Fills the tables of an open main window and picks users in it. The add methods share one append
 * helper, which writes through the window's own data sets and not through separate tables. Every
 * method gets its data set or box from mainForm(), so the window has to be open first, and a user
 * has to be added before chooseUser() can find the name.
 */
#include "MainFormFixture.h"

#include "ui_MainForm.h"

#include <QCoreApplication>
#include <QtTest>

namespace
{

void appendThroughDataSet(db::TwwTable &table,
                          std::initializer_list<std::pair<const char *, QString>> values)
{
    // A failed check returns from this helper alone: the record is left unposted and the calling
    // method runs on.
    QVERIFY(table.append());
    for (const auto &[name, value] : values)
        QVERIFY(table.fieldByName(QLatin1String(name))->setAsString(value));
    QVERIFY(table.post());
}

} // namespace

void MainFormFixture::addUser(const QString &name, const QString &service, const QString &pagerId)
{
    appendThroughDataSet(mainForm()->BusersT,
                         {{"USERNAME", name}, {"PAGERCOMP", service}, {"PAGER_ID", pagerId}});
}

void MainFormFixture::addService(const QString &name, const QString &tel, const QString &speed,
                                 int chars, const QString &password)
{
    appendThroughDataSet(mainForm()->PagerCompT, {{"PAGERCOMP", name},
                                                  {"HOST_TEL", tel},
                                                  {"HOST_SPEED", speed},
                                                  {"HOST_CHARS", QString::number(chars)},
                                                  {"HOST_PASSW", password}});
}

void MainFormFixture::addGroup(const QString &name)
{
    appendThroughDataSet(mainForm()->GroupsT, {{"GROUP", name}});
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
    db::TwwDBLookupCombo *box = mainForm()->ui()->wwDBLookupCombo1;
    // The list is reloaded before the search, so that a user added since the last load can be
    // found.
    box->refreshList();
    const int index = box->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    box->setCurrentIndex(index);
    // Setting the index from code does not send activated(), which stands for an operator's
    // choice, so it is sent by hand.
    emit box->activated(index);
    QCoreApplication::processEvents();
}
