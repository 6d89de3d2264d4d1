#include "app/forms/MsgLogF.h"

#include "app/data/TableLayouts.h"
#include "app/forms/FormChrome.h"
#include "app/forms/HiddenShortcut.h"
#include "app/forms/MainForm.h"
#include "app/forms/MessageBoxes.h"
#include "app/forms/NavigateByKey.h"
#include "app/forms/ProgramDataSets.h"
#include "app/forms/TextRoutines.h"
#include "app/forms/WindowRegistry.h"
#include "app/help/HelpTopics.h"
#include "platform/db/MemoCellDelegate.h"
#include "platform/db/TDBNavigator.h"
#include "platform/db/TField.h"
#include "platform/db/TwwDBGrid.h"
#include "platform/help/HelpViewer.h"
#include "platform/help/HelpWindow.h"
#include "ui_MainForm.h"
#include "ui_MsgLogF.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>

using namespace tellwave;
namespace FieldName = data::FieldName;

namespace
{

constexpr int ClientWidth = 547;
constexpr int ClientHeight = 354;
// Rows of the grid are two lines high, so the word-wrapped message shows its beginning.
constexpr int GridRowLines = 2;

// Puts `control` into the place the window's layout keeps for it.
void fillPlace(QWidget *place, QWidget *control)
{
    auto *layout = new QHBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control);
}

QString currentText(const db::TwwTable &table, const char *field)
{
    const db::TField *f = table.findField(QLatin1String(field));
    return f != nullptr ? f->asString() : QString();
}

// Seeks the whole name, not a name it begins: a logged message goes only to the recipient it
// was logged for.
bool seekExactly(db::TApollo &apollo, const db::TwwTable &table, const char *field,
                 const QString &name)
{
    const db::TField *f = table.findField(QLatin1String(field));
    const int width = f != nullptr ? f->size() : 0;
    if (name.size() > width)
        return false;
    return apollo.seek(name.leftJustified(width, u' ')) != 0;
}

} // namespace

TMsgLogF::TMsgLogF(WindowContext &context, QWidget *parent)
    : QMainWindow(parent), MsgLogT(*context.env), ui_(new Ui::TMsgLogF), context_(context)
{
    ui_->setupUi(this);
    ApplyFormChrome(*this, {QSize(ClientWidth, ClientHeight)});

    SetUpDataSet(MsgLogT, &MsgLogS, data::TableId::MsgLog, data::TagName::MsgLogByDate);
    // The grid's columns get two characters more than the fields' display widths for the date
    // and the time: their digits are wider than an average character, and the texts would be cut.
    const struct {
        const char *field;
        const char *label;
        int width;
        int columnWidth;
    } shown[] = {{FieldName::DDATE, "Date", 8, 10},
                 {FieldName::DTIME, "Time", 11, 13},
                 {FieldName::USERNAME, "User Name", 25, 25},
                 {FieldName::MSG, "Message", 10, 10}};
    QList<db::GridColumn> columns;
    for (const auto &s : shown) {
        db::TField *field = MsgLogT.fieldByName(QLatin1String(s.field));
        field->setDisplayLabel(QLatin1String(s.label));
        field->setDisplayWidth(s.width);
        columns.append({QLatin1String(s.field), QLatin1String(s.label), s.columnWidth});
    }
    MsgLogS.setAutoEdit(false);
    MsgLogApollo.setDataSource(&MsgLogS);

    wwDBGrid1_ = new db::TwwDBGrid(*context_.boxes);
    fillPlace(ui_->wwDBGrid1Place, wwDBGrid1_);
    wwDBGrid1_->setDataSource(&MsgLogS);
    wwDBGrid1_->setColumns(columns);
    wwDBGrid1_->setReadOnly(true);
    wwDBGrid1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    wwDBGrid1_->setTabKeyNavigation(true);
    wwDBGrid1_->setShowGrid(true);
    // Only the message wraps; the other texts keep to one line.
    wwDBGrid1_->setWordWrap(false);
    wwDBGrid1_->horizontalHeader()->setStretchLastSection(true);
    wwDBGrid1_->setItemDelegateForColumn(int(columns.size()) - 1,
                                         new db::MemoCellDelegate(wwDBGrid1_));
    wwDBGrid1_->verticalHeader()->setDefaultSectionSize(
        wwDBGrid1_->fontMetrics().lineSpacing() * GridRowLines + 6);

    ui_->DBMemo1->setDataSource(&MsgLogS);
    ui_->DBMemo1->setDataField(QLatin1String(FieldName::MSG));
    ui_->DBMemo1->setReadOnly(true);
    ui_->DBMemo1->setWordWrap(true);
    ui_->DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    DBNavigator1_ =
        new db::TDBNavigator(*context_.boxes, db::TDBNavigator::First | db::TDBNavigator::Prior |
                                                  db::TDBNavigator::Next | db::TDBNavigator::Last);
    fillPlace(ui_->DBNavigator1Place, DBNavigator1_);
    DBNavigator1_->setDataSource(&MsgLogS);
    DBNavigator2_ =
        new db::TDBNavigator(*context_.boxes, db::TDBNavigator::Delete | db::TDBNavigator::Cancel);
    fillPlace(ui_->DBNavigator2Place, DBNavigator2_);
    DBNavigator2_->setDataSource(&MsgLogS);

    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TMsgLogF::BitBtn1Click);
    connect(ui_->BitBtn3, &QPushButton::clicked, this, &TMsgLogF::BitBtn3Click);
    // Alt+X belongs to the menu's Exit; the button shows the letter and closes alike.
    ui_->BitBtn2->setShortcut(QKeySequence());
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    connect(ui_->Exit1, &QAction::triggered, this, &QWidget::close);
    connect(ui_->Print2, &QAction::triggered, this, &TMsgLogF::Print2Click);
    connect(ui_->Help1, &QAction::triggered, this, &TMsgLogF::Help1Click);
    // The items Delete and Cancel are not in the bar; the labels over the second navigator bar
    // underline their letters.
    AddHiddenShortcut(*this, QKeySequence(Qt::ALT | Qt::Key_D), [this] { Delete1Click(); });
    AddHiddenShortcut(*this, QKeySequence(Qt::ALT | Qt::Key_C), [this] { Cancel1Click(); });

    // The window sees every key before its controls do.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

TMsgLogF::~TMsgLogF()
{
    delete ui_;
}

bool TMsgLogF::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    else if (event->type() == QEvent::Close)
        FormClose();
    return QMainWindow::event(event);
}

bool TMsgLogF::eventFilter(QObject *watched, QEvent *event)
{
    // A key a control leaves unhandled passes on to its parents: act on it once, where it was
    // sent first.
    if (event->type() == QEvent::KeyRelease && watched == QApplication::focusWidget()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // One release a press, as the system reports it; the grid moves itself on Up and Down,
        // so those keys move one record there, not two.
        const bool gridMoved =
            watched == wwDBGrid1_ && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down);
        if (!key->isAutoRepeat() && !gridMoved)
            FormKeyUp(key->key());
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMsgLogF::keyReleaseEvent(QKeyEvent *event)
{
    // With no control focused the keys come to the window itself.
    if (QApplication::focusWidget() == nullptr && !event->isAutoRepeat())
        FormKeyUp(event->key());
    QMainWindow::keyReleaseEvent(event);
}

void TMsgLogF::FormActivate()
{
    if (!MsgLogT.isActive())
        (void)MsgLogT.open();
    (void)MsgLogT.refresh();
    (void)MsgLogT.last();
}

void TMsgLogF::FormClose()
{
    MsgLogT.close();
}

void TMsgLogF::FormKeyUp(int key)
{
    NavigateByKey(MsgLogT, key);
}

void TMsgLogF::putMessageInMainWindow()
{
    if (context_.mainForm == nullptr)
        return;
    MessageEdit *box = context_.mainForm->ui()->message1;
    const int limit = box->maxLength();
    box->setMaxLength(limit + 200);
    QString message = currentText(MsgLogT, FieldName::MSG);
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box->setPlainText(message);
    box->setMaxLength(limit);
}

void TMsgLogF::setMainWindowMode(bool groupMode)
{
    // The main window's mode switch runs when this changes the box.
    context_.mainForm->ui()->SendGroup->setChecked(groupMode);
}

void TMsgLogF::BitBtn1Click()
{
    putMessageInMainWindow();
    close();
}

void TMsgLogF::BitBtn3Click()
{
    if (context_.mainForm == nullptr)
        return;
    TMainForm &main = *context_.mainForm;
    Ui::TMainForm *mainUi = main.ui();
    const bool wasGroupMode = mainUi->SendGroup->isChecked();

    const QString userName = RightTrim(currentText(MsgLogT, FieldName::USERNAME));
    const bool group = userName.startsWith(QLatin1String("G:"));
    const QString recipient = group ? userName.mid(2) : userName;
    setMainWindowMode(group);
    putMessageInMainWindow();

    bool found;
    if (group) {
        mainUi->GroupLook->setText(recipient);
        found = seekExactly(main.GroupsApollo, main.GroupsT, FieldName::GROUP, recipient);
    } else {
        mainUi->wwDBLookupCombo1->setText(recipient);
        found = seekExactly(main.BusersApollo, main.BusersT, FieldName::USERNAME, recipient);
    }
    if (!found) {
        setMainWindowMode(wasGroupMode);
        return;
    }
    if (!group) {
        mainUi->pager_id2->setText(currentText(main.BusersT, FieldName::PAGER_ID));
        main.PagerCompApollo.seek(currentText(main.BusersT, FieldName::PAGERCOMP));
        mainUi->pagercompL->setText(currentText(main.PagerCompT, FieldName::PAGERCOMP));
        (void)main.BusersT.refresh();
    }

    const bool wasLogging = mainUi->messagelog->isChecked();
    mainUi->messagelog->setChecked(false);
    main.SpeedButton1Click();
    mainUi->messagelog->setChecked(wasLogging);
    setMainWindowMode(wasGroupMode);
    close();
}

void TMsgLogF::Delete1Click()
{
    ConfirmAndDelete(*context_.boxes, MsgLogT);
}

void TMsgLogF::Cancel1Click()
{
    MsgLogT.cancel();
}

void TMsgLogF::Print2Click()
{
    // The parameters window was made at start-up; it is shown modally.
    if (auto *parameters =
            qobject_cast<QDialog *>(context_.windows->create(QStringLiteral("TPrintLogFilter"))))
        parameters->exec();
}

void TMsgLogF::Help1Click()
{
    context_.help->showTopic(QString(helptopic::MsgLog));
}
