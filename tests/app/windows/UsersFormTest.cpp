// The users window offscreen over real tables in a scratch working directory, opened from the
// main window's menu as the operator does.

#include "app/forms/UsersForm.h"

#include "OperatorSteps.h"
#include "app/data/TableLayouts.h"
#include "platform/db/TDBNavigator.h"
#include "platform/db/TField.h"
#include "platform/db/TwwDBGrid.h"
#include "platform/xbase/DbfTable.h"
#include "ui_MainForm.h"
#include "ui_UsersForm.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QMenuBar>
#include <QtTest>
#include <fcntl.h>
#include <unistd.h>

using namespace windowtest;
using tellwave::data::TableId;

namespace
{

struct UsersWindow {
    UsersWindow()
    {
        f.startProgram();
        addService("Metro");
        addService("Midland");
    }

    void addService(const char *name)
    {
        appendRecord(f.data.table(TableId::Services), {{"PAGERCOMP", name}});
    }
    // The default pager number is what the delete tests look for as the sign that a user is still
    // stored.
    void addUser(const QString &name, const QString &pagerId = QStringLiteral("1001"))
    {
        appendRecord(f.data.table(TableId::Users), {{"USERNAME", name}, {"PAGER_ID", pagerId}});
    }

    // Opens the window through the main window's menu key.
    TUsersForm *open()
    {
        return openByMenuKey<TUsersForm>(f, *f.mainForm(), Qt::Key_U, "TUsersForm");
    }

    // The stored record of the user of exactly that name (seek is case-sensitive), or none.
    QString storedPagerId(const QString &name)
    {
        db::TwwTable &users = f.data.table(TableId::Users);
        users.refresh();
        // The found record's name is compared as well, so a user that merely sorts or starts alike
        // is not mistaken for the one asked for.
        if (f.data.seek(TableId::Users).seek(name) == 0)
            return QStringLiteral("<none>");
        if (users.fieldByName(QStringLiteral("USERNAME"))->asString() != name)
            return QStringLiteral("<none>");
        return users.fieldByName(QStringLiteral("PAGER_ID"))->asString();
    }

    WindowFixture f;
};

// Another copy of the program holding a record lock on a user, as it does while it writes one.
class HeldRecordLock
{
public:
    HeldRecordLock(const char *tableFile, std::uint32_t record) : fd_(::open(tableFile, O_RDWR))
    {
        // Starts with every member zero, because an open file description lock requires l_pid to
        // be 0.
        struct flock lock {
        };
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        // One byte at the position the table library uses for this record, so the lock collides
        // with the program's own lock on it.
        lock.l_start = static_cast<off_t>(xbase::dbf::recordLockOffset(record));
        lock.l_len = 1;
        // The lock belongs to the open file description and not to the process. An ordinary fcntl
        // lock would not conflict with the program's own, since both run in this one process.
        // F_OFD_SETLK does not wait: if the byte is already locked it fails and held_ stays false.
        held_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &lock) == 0;
    }
    ~HeldRecordLock() { release(); }
    // Reports how the constructor fared; release() does not change it.
    bool held() const { return held_; }
    // Closing the descriptor gives up the lock. Setting fd_ to -1 lets the destructor call this
    // again after a test has released it early.
    void release()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    bool held_ = false;
};

// Reads the record the window's own table stands on, unlike storedPagerId(), which moves the
// program's data set.
QString currentName(TUsersForm &users)
{
    return users.UsersT.fieldByName(QStringLiteral("USERNAME"))->asString();
}

} // namespace

class UsersFormTest : public QObject
{
    Q_OBJECT
private slots:
    void opensOnceFromTheMenuWithItsLook();
    void namesArePostedCapitalisedByEveryPostingAction_data();
    void namesArePostedCapitalisedByEveryPostingAction();
    void saveOnAnEmptyTableKeepsTheWindowOpenWithTheRequiredFieldMessage();
    void saveWithNothingChangedRewritesTheUserAndCloses();
    void deleteAsksItsOwnOrTheClassLibrarysQuestion_data();
    void deleteAsksItsOwnOrTheClassLibrarysQuestion();
    void serviceBoxRaisesTheLetterThatStartsAnEntry();
    void returningToTheWindowPostsTheHalfTypedUserAndShowsTheFirst();
    void valuesLongerThanTheirFieldsCannotBeTyped();
    void userLockedByAnotherCopyIsReportedAndKeptInEditing();
};

void UsersFormTest::opensOnceFromTheMenuWithItsLook()
{
    UsersWindow w;
    TUsersForm *users = w.open();
    QVERIFY(users);
    QCOMPARE(users->windowTitle(), QStringLiteral("Pager Users"));
    QCOMPARE(users->centralWidget()->size(), QSize(512, 250));
    QVERIFY(!(users->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(users->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(users->grid()->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("User Name"));
    QVERIFY(users->UsersT.isActive() && users->wwTable2.isActive());
    // The tab order: the grid, the pager id, the service box, Save, Exit.
    QCOMPARE(QApplication::focusWidget(), users->grid());
    for (QWidget *next : {static_cast<QWidget *>(users->ui()->DBEditr3),
                          static_cast<QWidget *>(users->ui()->wwDBLookupCombo1),
                          static_cast<QWidget *>(users->ui()->BitBtn1)}) {
        // The key goes to the control reached in the step before, so the loop walks the chain
        // without setting the focus itself.
        pressKey(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }

    // Closing closes both tables; the menu key brings back the same window.
    QTest::keyClick(users, Qt::Key_X, Qt::AltModifier);
    QVERIFY(users->isHidden());
    QVERIFY(!users->UsersT.isActive() && !users->wwTable2.isActive());
    QCOMPARE(w.open(), users);
    QVERIFY(users->UsersT.isActive());
}

void UsersFormTest::namesArePostedCapitalisedByEveryPostingAction_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("Save button") << "save button";
    QTest::newRow("Alt+S") << "alt+s";
    QTest::newRow("navigator Post") << "navigator post";
    QTest::newRow("leaving the row") << "leave row";
    QTest::newRow("return to the window") << "reactivate";
}

void UsersFormTest::namesArePostedCapitalisedByEveryPostingAction()
{
    QFETCH(QString, action);
    UsersWindow w;
    // Gives the "leave row" action a second row to click, and sorts after John Smith, so the
    // return to the window has a first record to choose.
    w.addUser(QStringLiteral("Zed Zulu"));
    TUsersForm *users = w.open();
    QVERIFY(users);

    QTest::keyClick(users, Qt::Key_A, Qt::AltModifier);
    QCOMPARE(users->UsersT.state(), db::DataSetState::Insert);
    QCOMPARE(QApplication::focusWidget(), users->grid());
    // The pager number is typed first and the name last, so the name is still being typed in the
    // grid when the action comes. Each action has to take it from there.
    users->ui()->DBEditr3->setFocus();
    typeText(QStringLiteral("ab12"));
    QCOMPARE(users->ui()->DBEditr3->text(), QStringLiteral("AB12"));
    users->grid()->setFocus();
    typeText(QStringLiteral("john smith"));

    if (action == QLatin1String("save button")) {
        QTest::mouseClick(users->ui()->BitBtn1, Qt::LeftButton);
        QVERIFY(users->isHidden());
    } else if (action == QLatin1String("alt+s")) {
        // Sent to the focused control inside the grid and not to the window, so the shortcut must
        // work while a cell is being edited.
        pressKey(Qt::Key_S, Qt::AltModifier);
        QVERIFY(users->isHidden());
    } else if (action == QLatin1String("navigator post")) {
        users->editBar()->click(db::TDBNavigator::Post);
        QCOMPARE(users->UsersT.state(), db::DataSetState::Browse);
    } else if (action == QLatin1String("leave row")) {
        QAbstractItemView *grid = users->grid();
        // Row 1 holds Zed Zulu while the new user is being entered. The click must post the new
        // user and then stand on the clicked one.
        const QRect other = grid->visualRect(grid->model()->index(1, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, other.center());
        QCOMPARE(currentName(*users), QStringLiteral("Zed Zulu"));
        QCOMPARE(users->UsersT.state(), db::DataSetState::Browse);
    } else {
        // Goes to the main window and back by its menu key. The return posts the user and moves to
        // the first record.
        QVERIFY(activate(*w.f.mainForm()));
        QVERIFY(w.open());
        QCOMPARE(currentName(*users), QStringLiteral("John Smith")); // the first by name
    }
    QVERIFY2(w.f.boxes.shown().isEmpty(), qPrintable(w.f.boxes.lastText()));
    QCOMPARE(w.storedPagerId(QStringLiteral("John Smith")), QStringLiteral("AB12"));
    // No record may remain under the name as it was typed.
    QCOMPARE(w.storedPagerId(QStringLiteral("john smith")), QStringLiteral("<none>"));
}

void UsersFormTest::saveOnAnEmptyTableKeepsTheWindowOpenWithTheRequiredFieldMessage()
{
    UsersWindow w;
    TUsersForm *users = w.open();
    QVERIFY(users);
    QVERIFY(users->UsersT.isEmpty());
    // With no user to save, Save begins a record, and the post is refused for want of a name. The
    // table is therefore left in Insert and not in Browse.
    QTest::mouseClick(users->ui()->BitBtn1, Qt::LeftButton);
    QCOMPARE(w.f.boxes.lastText(), QStringLiteral("Field 'User Name' must have a value"));
    QVERIFY(users->isVisible());
    QCOMPARE(users->UsersT.state(), db::DataSetState::Insert);

    // The record stays in editing with what was typed; a name lets the next Save through.
    users->ui()->DBEditr3->setFocus();
    typeText(QStringLiteral("77"));
    QTest::mouseClick(users->ui()->BitBtn1, Qt::LeftButton);
    // A second box, not the first one read again: the name is still missing, but the pager number
    // typed meanwhile is kept.
    QCOMPARE(w.f.boxes.shown().size(), 2);
    QCOMPARE(users->ui()->DBEditr3->text(), QStringLiteral("77"));
    users->grid()->setFocus();
    typeText(QStringLiteral("amy"));
    QTest::mouseClick(users->ui()->BitBtn1, Qt::LeftButton);
    QVERIFY(users->isHidden());
    QCOMPARE(w.storedPagerId(QStringLiteral("Amy")), QStringLiteral("77"));
}

void UsersFormTest::saveWithNothingChangedRewritesTheUserAndCloses()
{
    UsersWindow w;
    // Appended past the window, in lower case. The later lookup as "Ann Lee" therefore shows that
    // Save wrote the record although nothing was typed.
    w.addUser(QStringLiteral("ann lee"), QStringLiteral("555"));
    TUsersForm *users = w.open();
    QVERIFY(users);
    QTest::mouseClick(users->ui()->BitBtn1, Qt::LeftButton);
    QVERIFY(users->isHidden());
    QCOMPARE(w.storedPagerId(QStringLiteral("Ann Lee")), QStringLiteral("555"));
    // Reads the record on which the storedPagerId() call just above left this data set, so the two
    // checks must stay in this order.
    QCOMPARE(w.f.data.table(TableId::Users).fieldByName(QStringLiteral("GROUP"))->asString(),
             QString());
}

void UsersFormTest::deleteAsksItsOwnOrTheClassLibrarysQuestion_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("deleted");
    // Carried as int, a type that test data columns take without registration, and turned back
    // into a BoxButton when queued.
    const auto yes = int(db::BoxButton::Yes);
    const auto ok = int(db::BoxButton::Ok);
    const auto cancel = int(db::BoxButton::Cancel);
    // The window's own question is confirmed by Yes, the class library's by OK, and their texts
    // differ only in the capital R.
    QTest::newRow("Alt+D, Cancel") << "alt+d" << cancel << "Delete Record?" << false;
    QTest::newRow("Alt+D, Yes") << "alt+d" << yes << "Delete Record?" << true;
    QTest::newRow("navigator, Cancel") << "navigator" << cancel << "Delete record?" << false;
    QTest::newRow("navigator, OK") << "navigator" << ok << "Delete record?" << true;
    QTest::newRow("Ctrl+Delete, OK") << "ctrl+delete" << ok << "Delete record?" << true;
}

void UsersFormTest::deleteAsksItsOwnOrTheClassLibrarysQuestion()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(bool, deleted);
    UsersWindow w;
    w.addUser(QStringLiteral("Ann Lee"));
    w.addUser(QStringLiteral("Bob Stone"));
    TUsersForm *users = w.open();
    QVERIFY(users);
    // Stands on Bob Stone, so deleting the current user can be told from deleting the first.
    users->UsersT.last();

    w.f.boxes.queueAnswer(db::BoxButton(answer));
    if (how == QLatin1String("alt+d")) {
        QTest::keyClick(users, Qt::Key_D, Qt::AltModifier);
    } else if (how == QLatin1String("navigator")) {
        users->editBar()->click(db::TDBNavigator::Delete);
    } else {
        users->grid()->setFocus();
        pressKey(Qt::Key_Delete, Qt::ControlModifier);
    }
    // Exactly one question: the window's own and the class library's must not both appear.
    QCOMPARE(w.f.boxes.shown().size(), 1);
    QCOMPARE(w.f.boxes.lastText(), question);
    QCOMPARE(w.storedPagerId(QStringLiteral("Bob Stone")),
             deleted ? QStringLiteral("<none>") : QStringLiteral("1001"));
    QCOMPARE(w.storedPagerId(QStringLiteral("Ann Lee")), QStringLiteral("1001"));
    // Checked only after Cancel, since after a deletion Bob Stone is no longer there to stand on.
    if (!deleted)
        QCOMPARE(currentName(*users), QStringLiteral("Bob Stone"));
}

void UsersFormTest::serviceBoxRaisesTheLetterThatStartsAnEntry()
{
    UsersWindow w;
    w.addUser(QStringLiteral("Ann Lee"));
    TUsersForm *users = w.open();
    QVERIFY(users);
    db::TwwDBLookupCombo *box = users->ui()->wwDBLookupCombo1;
    QVERIFY(box->text().isEmpty());
    QCOMPARE(box->count(), 2);
    box->setFocus();
    QLineEdit *edit = box->lineEdit();
    typeInto(edit, QStringLiteral("m"));
    QCOMPARE(box->text(), QStringLiteral("M"));
    QVERIFY(box->isListShown());
    // The second letter stays small, and "Me" is not completed to "Metro".
    typeInto(edit, QStringLiteral("e"));
    QCOMPARE(box->text(), QStringLiteral("Me"));
    edit->selectAll();
    typeInto(edit, QStringLiteral("s"));
    QCOMPARE(box->text(), QStringLiteral("S"));
    edit->selectAll();
    // Here the entry starts with a digit, and the "x" stays small: only the first character of an
    // entry is raised, not the start of each word.
    typeInto(edit, QStringLiteral("1 x"));
    QCOMPARE(box->text(), QStringLiteral("1 x"));

    // What the box holds is the user's service once posted.
    edit->selectAll();
    typeInto(edit, QStringLiteral("metro"));
    // Closes the open list first; the entry stays in the box and is posted by the navigator.
    QTest::keyClick(box->completer()->popup(), Qt::Key_Escape);
    users->editBar()->click(db::TDBNavigator::Post);
    // Taken from the field and not from the box, so it shows that the entry reached the record.
    QCOMPARE(users->UsersT.fieldByName(QStringLiteral("PAGERCOMP"))->asString(),
             QStringLiteral("Metro"));
}

void UsersFormTest::returningToTheWindowPostsTheHalfTypedUserAndShowsTheFirst()
{
    UsersWindow w;
    w.addUser(QStringLiteral("Bob Stone"));
    w.addUser(QStringLiteral("Cy Young"));
    TUsersForm *users = w.open();
    QVERIFY(users);
    QTest::keyClick(users, Qt::Key_A, Qt::AltModifier);
    typeText(QStringLiteral("al bundy"));
    TMainForm &main = *w.f.mainForm();
    QVERIFY(activate(main));
    // The main window's user box lists the new user at once.
    db::TwwDBLookupCombo *userBox = main.ui()->wwDBLookupCombo1;
    // Going to another window does not post: the half-typed user is not listed yet.
    QVERIFY(userBox->findText(QStringLiteral("Al Bundy")) < 0);
    QVERIFY(w.open());
    QCOMPARE(users->UsersT.state(), db::DataSetState::Browse);
    // The return has posted "al bundy" with capitals, and that name sorts before Bob Stone and Cy
    // Young.
    QCOMPARE(currentName(*users), QStringLiteral("Al Bundy"));
    QVERIFY(activate(main));
    // The box is looked at only after the main window is active again, and the new user is its
    // first entry.
    QCOMPARE(userBox->findText(QStringLiteral("Al Bundy")), 0);
}

void UsersFormTest::valuesLongerThanTheirFieldsCannotBeTyped()
{
    UsersWindow w;
    TUsersForm *users = w.open();
    QVERIFY(users);
    QTest::keyClick(users, Qt::Key_A, Qt::AltModifier);
    // The name holds 30 characters, so of the 35 typed five are dropped. The post raises the
    // first, leaving "N" and 29 small ones.
    typeText(QString(35, QLatin1Char('n')));
    users->ui()->DBEditr3->setFocus();
    // Fourteen digits are typed and twelve kept; the last two are dropped.
    typeText(QStringLiteral("12345678901234"));
    QCOMPARE(users->ui()->DBEditr3->text(), QStringLiteral("123456789012"));
    users->editBar()->click(db::TDBNavigator::Post);
    QCOMPARE(currentName(*users), QStringLiteral("N") + QString(29, QLatin1Char('n')));
    QCOMPARE(w.storedPagerId(currentName(*users)), QStringLiteral("123456789012"));
}

void UsersFormTest::userLockedByAnotherCopyIsReportedAndKeptInEditing()
{
    UsersWindow w;
    w.addUser(QStringLiteral("Ann Lee"), QStringLiteral("555"));
    TUsersForm *users = w.open();
    QVERIFY(users);
    // The edit is begun before the lock is taken, so it is the save that meets the lock.
    retype(users->ui()->DBEditr3, QStringLiteral("777"));
    // The file name is relative and is found because the fixture works in its scratch directory.
    // The number is that of the record being edited; a lock on another one would not hinder the
    // save.
    HeldRecordLock other("busers.dbf", users->UsersT.recNo());
    // Without the lock the save would go through, so the test stops here if it was not obtained.
    QVERIFY(other.held());
    QTest::mouseClick(users->ui()->BitBtn1, Qt::LeftButton);
    QVERIFY2(w.f.boxes.lastText().contains(QLatin1String("locked by another user")),
             qPrintable(w.f.boxes.lastText()));
    QVERIFY(users->isVisible());
    // The refused post leaves the record in Edit with 777 in the control, while 555 is still
    // stored.
    QCOMPARE(users->UsersT.state(), db::DataSetState::Edit);
    QCOMPARE(users->ui()->DBEditr3->text(), QStringLiteral("777"));
    QCOMPARE(w.storedPagerId(QStringLiteral("Ann Lee")), QStringLiteral("555"));

    // Once the lock is gone the same click succeeds, with nothing typed again.
    other.release();
    QTest::mouseClick(users->ui()->BitBtn1, Qt::LeftButton);
    QVERIFY(users->isHidden());
    QCOMPARE(w.storedPagerId(QStringLiteral("Ann Lee")), QStringLiteral("777"));
}

QTEST_MAIN(UsersFormTest)
#include "UsersFormTest.moc"
