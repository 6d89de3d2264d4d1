// The groups window over real tables, opened from the main window's menu: its member files as
// the operator changes them, Delete Group, renaming, and the files it must not write.

#include "MainFormFixture.h"
#include "app/data/GroupMembers.h"
#include "app/forms/GroupsF.h"
#include "platform/db/TwwDBGrid.h"
#include "ui_GroupsF.h"
#include "ui_MainForm.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>
#include <sys/stat.h>

using tellwave::data::test::WriteProtectedWorkingDirectory;

namespace
{

QByteArray fileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Changes when the file is replaced, as every write does.
ino_t inodeOf(const QString &name)
{
    struct stat st {
    };
    return ::stat(QFile::encodeName(name).constData(), &st) == 0 ? st.st_ino : 0;
}

QStringList listed(const TGroupsF &groups)
{
    QStringList names;
    for (int i = 0; i < groups.ui()->MemberList->count(); ++i)
        names << groups.ui()->MemberList->item(i)->text();
    return names;
}

// A window of the program's own counts as active for a widget while its parent is, so wait for
// the activation itself to arrive.
void activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    QTRY_VERIFY(QGuiApplication::focusWindow() == window->windowHandle());
}

// The main window with users, groups and the groups window opened through its menu.
struct GroupsWindow {
    explicit GroupsWindow(const QStringList &users, const QStringList &groups)
    {
        form = &f.open();
        for (const QString &user : users)
            f.addUser(user, QStringLiteral("Metro"), QStringLiteral("1"));
        for (const QString &group : groups)
            f.addGroup(group);
        activate(form);
        form->ui()->Groups1->trigger();
        window = qobject_cast<TGroupsF *>(form->createdWindow(QStringLiteral("TGroupsF")));
        QVERIFY(window != nullptr);
        activate(window);
    }

    // Makes the user of that name the current row of the available users.
    void pickUser(const QString &name)
    {
        QVERIFY(window->UsersT.first());
        while (window->UsersT.findField(QStringLiteral("USERNAME"))->asString() != name)
            QVERIFY2(window->UsersT.next() && !window->UsersT.eof(), qPrintable(name));
    }
    void pickGroup(const QString &name)
    {
        QVERIFY(window->GroupsAddT.first());
        while (window->GroupsAddT.findField(QStringLiteral("GROUP"))->asString() != name)
            QVERIFY2(window->GroupsAddT.next() && !window->GroupsAddT.eof(), qPrintable(name));
    }
    void addMember(const QString &name)
    {
        pickUser(name);
        window->ui()->SpeedButton1->click();
    }
    void selectMember(const QString &name)
    {
        const auto found = window->ui()->MemberList->findItems(name, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(name));
        window->ui()->MemberList->setCurrentItem(found.first());
    }
    // Types into the current cell of the group-name grid and commits it.
    void typeGroupName(const QString &name)
    {
        db::TwwDBGrid *grid = window->GroupName;
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor != nullptr && editor != grid);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->clear();
        QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
        // The cell hands its text over once the key has been handled.
        QCoreApplication::processEvents();
    }

    MainFormFixture f;
    TMainForm *form = nullptr;
    TGroupsF *window = nullptr;
};

} // namespace

class GroupsWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void membersWrittenWholeInListOrder();
    void deletingMembers();
    void deleteGroupAsksAndRemovesTheFile();
    void renameAndCtrlDeleteKeepFiles();
    void unwritableFolderReportedAndChangeKept();
    void unsafeGroupNamesRefused();
    void closingRefreshesTheMainGroupBox();
    void menuKeys();
};

void GroupsWindowTest::membersWrittenWholeInListOrder()
{
    GroupsWindow g({"Adams, Bob", "ADAMS, BOB", "Brown, Ann"}, {"Sales Team North", "Empty"});
    TGroupsF *w = g.window;
    QCOMPARE(w->windowTitle(), "Groups");
    g.pickGroup("Sales Team North");
    QVERIFY(listed(*w).isEmpty());
    QVERIFY(!QFile::exists("SalesTeamNorth.GRP"));

    g.addMember("Brown, Ann");
    // The double click adds as the button does.
    g.pickUser("Adams, Bob");
    emit w->wwDBGrid2->dblClick();
    QCOMPARE(fileBytes("SalesTeamNorth.GRP"), QByteArray("Adams, Bob\r\nBrown, Ann\r\n"));
    QCOMPARE(listed(*w), QStringList({"Adams, Bob", "Brown, Ann"}));

    // A name listed already, also in other capitals, changes nothing and writes nothing.
    const ino_t before = inodeOf("SalesTeamNorth.GRP");
    g.addMember("Adams, Bob");
    g.addMember("ADAMS, BOB");
    QCOMPARE(inodeOf("SalesTeamNorth.GRP"), before);
    QCOMPARE(listed(*w).size(), 2);

    // Another group shows its own (missing) list; coming back reloads the file.
    g.pickGroup("Empty");
    QVERIFY(listed(*w).isEmpty());
    g.pickGroup("Sales Team North");
    QCOMPARE(listed(*w), QStringList({"Adams, Bob", "Brown, Ann"}));

    // A new group whose name is not typed yet takes no member.
    w->ui()->BitBtn4->click();
    g.addMember("Brown, Ann");
    QCOMPARE(w->GroupsAddT.state(), db::DataSetState::Insert);
    QVERIFY(listed(*w).isEmpty());
    QVERIFY(!QFile::exists(".GRP"));
    QVERIFY(g.f.boxes.shown().isEmpty());
}

void GroupsWindowTest::deletingMembers()
{
    GroupsWindow g({"Adams, Bob", "Brown, Ann"}, {"Team"});
    TGroupsF *w = g.window;
    g.addMember("Adams, Bob");
    g.addMember("Brown, Ann");

    w->ui()->SpeedButton2->click();
    QCOMPARE(g.f.boxes.lastText(), "First you must select the member to delete from this group.");
    QCOMPARE(g.f.boxes.shown().size(), 1);
    QCOMPARE(fileBytes("Team.GRP"), QByteArray("Adams, Bob\r\nBrown, Ann\r\n"));

    g.selectMember("Adams, Bob");
    w->ui()->SpeedButton2->click();
    QCOMPARE(fileBytes("Team.GRP"), QByteArray("Brown, Ann\r\n"));
    // The last member, by double click: the file stays, with no bytes.
    g.selectMember("Brown, Ann");
    emit w->ui()->MemberList->itemDoubleClicked(w->ui()->MemberList->currentItem());
    QCOMPARE(fileBytes("Team.GRP"), QByteArray());
    QVERIFY(listed(*w).isEmpty());
    QCOMPARE(g.f.boxes.shown().size(), 1);
}

void GroupsWindowTest::deleteGroupAsksAndRemovesTheFile()
{
    GroupsWindow g({"Adams, Bob"}, {"North Team", "South Team"});
    TGroupsF *w = g.window;
    g.pickGroup("North Team");
    g.addMember("Adams, Bob");
    QVERIFY(QFile::exists("NorthTeam.GRP"));

    g.f.boxes.queueAnswer(db::BoxButton::Cancel);
    w->ui()->BitBtn3->click();
    QCOMPARE(g.f.boxes.shown().last().text, "Delete Record?");
    QCOMPARE(g.f.boxes.shown().last().caption, "Confirm");
    QVERIFY(QFile::exists("NorthTeam.GRP"));
    QCOMPARE(w->GroupsAddT.findField("GROUP")->asString(), "North Team");

    // A new group of the same name, abandoned before it was stored, leaves the file alone.
    w->ui()->BitBtn4->click();
    g.typeGroupName("North Team");
    g.f.boxes.queueAnswer(db::BoxButton::Yes);
    w->ui()->BitBtn3->click();
    QCOMPARE(w->GroupsAddT.state(), db::DataSetState::Browse);
    QVERIFY(QFile::exists("NorthTeam.GRP"));

    g.pickGroup("North Team");
    g.f.boxes.queueAnswer(db::BoxButton::Yes);
    w->ui()->BitBtn3->click();
    QVERIFY(!QFile::exists("NorthTeam.GRP"));
    QCOMPARE(w->GroupsAddT.findField("GROUP")->asString(), "South Team");

    // On an empty table the data set refuses, and no file goes: not even that of no name.
    g.f.boxes.queueAnswer(db::BoxButton::Yes);
    w->ui()->BitBtn3->click();
    QVERIFY(w->GroupsAddT.isEmpty());
    QVERIFY(QFile(".GRP").open(QIODevice::WriteOnly));
    g.f.boxes.queueAnswer(db::BoxButton::Yes);
    w->ui()->BitBtn3->click();
    QCOMPARE(g.f.boxes.lastText(), "Cannot perform this operation on an empty dataset");
    QVERIFY(QFile::exists(".GRP"));
}

void GroupsWindowTest::renameAndCtrlDeleteKeepFiles()
{
    GroupsWindow g({"Adams, Bob", "Brown, Ann"}, {"Alpha", "Bravo", "Delta"});
    TGroupsF *w = g.window;
    QVERIFY(w->GroupName->isReadOnly());
    g.pickGroup("Alpha");
    g.addMember("Adams, Bob");
    g.pickGroup("Delta");
    g.addMember("Brown, Ann");

    // Deleting leaves the grid editable until the next post: a name typed then renames.
    g.pickGroup("Bravo");
    g.f.boxes.queueAnswer(db::BoxButton::Yes);
    w->ui()->BitBtn3->click();
    QVERIFY(!w->GroupName->isReadOnly());
    g.pickGroup("Alpha");
    g.typeGroupName("omega team");
    QVERIFY(listed(*w).isEmpty());
    w->ui()->BitBtn1->click();
    QVERIFY(w->GroupName->isReadOnly());
    QCOMPARE(w->GroupsAddT.findField("GROUP")->asString(), "Omega Team");
    QCOMPARE(fileBytes("Alpha.GRP"), QByteArray("Adams, Bob\r\n"));
    QVERIFY(!QFile::exists("OmegaTeam.GRP"));
    g.addMember("Brown, Ann");
    QCOMPARE(fileBytes("OmegaTeam.GRP"), QByteArray("Brown, Ann\r\n"));

    // Ctrl+Delete in the read-only grid does nothing; once editable, it deletes after the
    // grid's own question and keeps the file.
    g.pickGroup("Delta");
    QTest::keyClick(w->GroupName, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(w->GroupsAddT.findField("GROUP")->asString(), "Delta");
    QVERIFY(w->GroupsAddT.edit());
    QVERIFY(!w->GroupName->isReadOnly());
    g.f.boxes.queueAnswer(db::BoxButton::Ok);
    QTest::keyClick(w->GroupName, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(g.f.boxes.shown().last().text, "Delete record?");
    QCOMPARE(fileBytes("Delta.GRP"), QByteArray("Brown, Ann\r\n"));
    // A group made again under that name finds its members.
    w->ui()->BitBtn4->click();
    g.typeGroupName("Delta");
    w->ui()->BitBtn1->click();
    g.pickGroup("Delta");
    QCOMPARE(listed(*w), QStringList{"Brown, Ann"});
}

void GroupsWindowTest::unwritableFolderReportedAndChangeKept()
{
    GroupsWindow g({"Adams, Bob", "Brown, Ann"}, {"Team"});
    TGroupsF *w = g.window;
    g.addMember("Adams, Bob");
    {
        WriteProtectedWorkingDirectory locked;
        QVERIFY(locked.isProtected());
        g.addMember("Brown, Ann");
    }
    QCOMPARE(g.f.boxes.shown().size(), 1);
    QVERIFY2(g.f.boxes.lastText().contains("Team.GRP"), qPrintable(g.f.boxes.lastText()));
    QCOMPARE(g.f.boxes.shown().last().kind, db::BoxKind::Error);
    QCOMPARE(fileBytes("Team.GRP"), QByteArray("Adams, Bob\r\n"));
    QCOMPARE(listed(*w), QStringList({"Adams, Bob", "Brown, Ann"}));

    // The next write that succeeds carries the kept change too.
    g.selectMember("Adams, Bob");
    w->ui()->SpeedButton2->click();
    QCOMPARE(fileBytes("Team.GRP"), QByteArray("Brown, Ann\r\n"));
}

void GroupsWindowTest::unsafeGroupNamesRefused()
{
    GroupsWindow g({"Adams, Bob"}, {});
    TGroupsF *w = g.window;
    w->ui()->BitBtn4->click();
    g.typeGroupName("../North/South");
    w->ui()->BitBtn1->click();
    QCOMPARE(g.f.boxes.shown().size(), 1);
    QVERIFY2(g.f.boxes.lastText().contains("\"/\""), qPrintable(g.f.boxes.lastText()));
    // Nothing is stored; the name stays there to be put right.
    QCOMPARE(w->GroupsAddT.state(), db::DataSetState::Insert);
    QVERIFY(!w->GroupName->isReadOnly());
    g.typeGroupName("north south");
    w->ui()->BitBtn1->click();
    QCOMPARE(g.f.boxes.shown().size(), 1);
    QCOMPARE(w->GroupsAddT.findField("GROUP")->asString(), "North South");
    g.addMember("Adams, Bob");
    QCOMPARE(fileBytes("NorthSouth.GRP"), QByteArray("Adams, Bob\r\n"));
}

void GroupsWindowTest::closingRefreshesTheMainGroupBox()
{
    GroupsWindow g({}, {"Alpha"});
    TGroupsF *w = g.window;
    w->ui()->BitBtn4->click();
    g.typeGroupName("Zulu");
    w->ui()->BitBtn1->click();
    w->ui()->BitBtn2->click();
    QVERIFY(!w->isVisible());
    QVERIFY(!w->GroupsAddT.isActive() && !w->UsersT.isActive());
    QVERIFY(g.form->GroupsT.last());
    QCOMPARE(g.form->GroupsT.findField("GROUP")->asString(), "Zulu");
}

void GroupsWindowTest::menuKeys()
{
    GroupsWindow g({"Adams, Bob"}, {"Team"});
    TGroupsF *w = g.window;
    const auto press = [w](Qt::Key key) { QTest::keyClick(w, key, Qt::AltModifier); };
    press(Qt::Key_M);
    QCOMPARE(fileBytes("Team.GRP"), QByteArray("Adams, Bob\r\n"));
    press(Qt::Key_E);
    QCOMPARE(g.f.boxes.lastText(), "First you must select the member to delete from this group.");
    g.selectMember("Adams, Bob");
    press(Qt::Key_E);
    QCOMPARE(fileBytes("Team.GRP"), QByteArray());
    press(Qt::Key_A);
    QCOMPARE(w->GroupsAddT.state(), db::DataSetState::Insert);
    QCOMPARE(QApplication::focusWidget(), w->GroupName);
    QVERIFY(w->GroupsAddT.fieldByName("GROUP")->setAsString("night shift"));
    press(Qt::Key_S);
    QCOMPARE(w->GroupsAddT.state(), db::DataSetState::Browse);
    QCOMPARE(w->GroupsAddT.findField("GROUP")->asString(), "Night Shift");
    press(Qt::Key_D);
    QCOMPARE(g.f.boxes.lastText(), "Delete Record?");
    press(Qt::Key_X);
    QVERIFY(!w->isVisible());
}

QTEST_MAIN(GroupsWindowTest)
#include "GroupsFormTest.moc"
