/*
 * Edits the quick-message table through a grid for the titles, a memo for the bodies and two
 * navigator bars, all tied to one data source so that they act on the same current record.
 * Activation opens or refreshes the table and goes to the first record, and closeEvent() closes
 * it. The insert and post rules hang on the data set's own signals, so they hold for the bar, the
 * shortcuts and BitBtn1Click() alike. Using a message copies the memo's text into the main window
 * and then closes the editor.
 */
#include "app/forms/QuickMsgF.h"

#include "app/data/TableLayouts.h"
#include "app/forms/FormActivation.h"
#include "app/forms/FormChrome.h"
#include "app/forms/HiddenShortcut.h"
#include "app/forms/MainForm.h"
#include "app/forms/PlaceholderControl.h"
#include "app/forms/ProgramDataSets.h"
#include "app/forms/QuickMessageUse.h"
#include "app/forms/TextRoutines.h"
#include "app/forms/WindowContext.h"
#include "app/help/HelpTopics.h"
#include "platform/db/TDBNavigator.h"
#include "platform/db/TField.h"
#include "platform/db/TwwDBGrid.h"
#include "platform/help/HelpViewer.h"
#include "platform/help/HelpWindow.h"
#include "ui_MainForm.h"
#include "ui_QuickMsgF.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QToolButton>

using namespace tellwave;

namespace
{

constexpr int ClientWidth = 505;
constexpr int ClientHeight = 306;
constexpr int TitleColumnWidth = 22;
constexpr int BodyLimit = 500;

} // namespace

TQuickMsgF::TQuickMsgF(WindowContext &context, QWidget *parent)
    : QMainWindow(parent), QuickMsgT(*context.env), context_(context), ui_(new Ui::TQuickMsgF)
{
    ui_->setupUi(this);
    ApplyFormChrome(*this, {QSize(ClientWidth, ClientHeight)});
    new FormActivation(*this, [this] { FormActivate(); });

    SetUpDataSet(QuickMsgT, &QuickMsgS, data::TableId::QuickMsg, nullptr);
    db::TField *title = QuickMsgT.fieldByName(QStringLiteral("MSGTITLE"));
    title->setDisplayLabel(QStringLiteral("MSGTITLE"));
    title->setDisplayWidth(TitleColumnWidth);
    title->setEditMask(QStringLiteral("cccccccccccccccc;0;_"));

    wwDBGrid1 = ReplacePlaceholder<db::TwwDBGrid>(ui_->wwDBGrid1Area, *context_.boxes);

    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setDataSource(&QuickMsgS);
    wwDBGrid1->setColumns(
        {{QStringLiteral("MSGTITLE"), QStringLiteral("MSGTITLE"), TitleColumnWidth}});
    wwDBGrid1->setReadOnly(false);
    ui_->DBMemo1->setDataSource(&QuickMsgS);
    ui_->DBMemo1->setDataField(QLatin1String(data::FieldName::MSG));
    ui_->DBMemo1->setMaxLength(BodyLimit);

    DBNavigator2_ =
        ReplacePlaceholder<db::TDBNavigator>(ui_->DBNavigator2Area, *context_.boxes,
                                             db::TDBNavigator::First | db::TDBNavigator::Prior |
                                                 db::TDBNavigator::Next | db::TDBNavigator::Last);

    DBNavigator2_->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator3_ =
        ReplacePlaceholder<db::TDBNavigator>(ui_->DBNavigator3Area, *context_.boxes,
                                             db::TDBNavigator::Insert | db::TDBNavigator::Delete |
                                                 db::TDBNavigator::Post | db::TDBNavigator::Cancel);
    DBNavigator3_->setObjectName(QStringLiteral("DBNavigator3"));
    // The buttons share their bar's width, each under its caption.
    for (db::TDBNavigator *bar : {DBNavigator2_, DBNavigator3_})
        for (QToolButton *button : bar->findChildren<QToolButton *>())
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    DBNavigator2_->setDataSource(&QuickMsgS);
    DBNavigator3_->setDataSource(&QuickMsgS);

    connect(&QuickMsgT, &db::TwwTable::beforeInsert, this, &TQuickMsgF::QuickMsgTBeforeInsert);
    connect(&QuickMsgT, &db::TwwTable::beforePost, this, &TQuickMsgF::QuickMsgTBeforePost);

    ui_->BitBtn3->setDefault(true);
    // A push button outside a dialog is not auto-default by itself, and Enter presses a focused
    // button only if it is default or auto-default. Without this, Enter on BitBtn1 would go on to
    // keyPressEvent() and use the message instead.
    for (QPushButton *button : {ui_->BitBtn3, ui_->BitBtn1, ui_->BitBtn2})
        button->setAutoDefault(true);
    connect(ui_->BitBtn3, &QPushButton::clicked, this, &TQuickMsgF::BitBtn3Click);
    connect(wwDBGrid1, &db::TwwDBGrid::dblClick, this, &TQuickMsgF::BitBtn3Click);
    connect(ui_->DBMemo1, &db::TDBMemo::dblClick, this, &TQuickMsgF::BitBtn3Click);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TQuickMsgF::BitBtn1Click);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    connect(ui_->Exit1, &QAction::triggered, this, &QWidget::close);
    connect(ui_->Help1, &QAction::triggered, this, &TQuickMsgF::Help1Click);
    // Alt+X belongs to the menu item, which does what the button does.
    ui_->BitBtn2->setShortcut(QKeySequence());
    // The captions above the second navigator bar underline these letters; Alt+S stays with
    // the Save button.
    AddHiddenShortcut(*this, QKeySequence(Qt::ALT | Qt::Key_A),
                      [this] { DBNavigator3_->click(db::TDBNavigator::Insert); });
    AddHiddenShortcut(*this, QKeySequence(Qt::ALT | Qt::Key_D),
                      [this] { DBNavigator3_->click(db::TDBNavigator::Delete); });
    AddHiddenShortcut(*this, QKeySequence(Qt::ALT | Qt::Key_C),
                      [this] { DBNavigator3_->click(db::TDBNavigator::Cancel); });
}

TQuickMsgF::~TQuickMsgF()
{
    delete ui_;
}

void TQuickMsgF::FormActivate()
{
    if (!QuickMsgT.isActive() && !QuickMsgT.open())
        return;
    if (QuickMsgT.refresh())
        QuickMsgT.first();
}

void TQuickMsgF::FormClose()
{
    QuickMsgT.close();
}

void TQuickMsgF::BitBtn3Click()
{
    // The memo is read before close(), because closing the window closes the table behind it. The
    // text comes from the memo and not from the field, so an edit not yet posted is used too,
    // although close() does not post it.
    if (context_.mainForm != nullptr)
        UseQuickMessage(*ui_->DBMemo1, *context_.mainForm->ui()->message1);
    close();
}

void TQuickMsgF::BitBtn1Click()
{
    // post() needs a record in edit or insert state, so an untouched one is put into edit first
    // and is then saved like a changed one. If the edit is refused nothing more happens, and if
    // the post fails the window stays open.
    if (!QuickMsgT.isEditing() && !QuickMsgT.edit())
        return;
    if (QuickMsgT.post())
        close();
}

void TQuickMsgF::Help1Click()
{
    context_.help->showTopic(QString(helptopic::QuickMsg));
}

void TQuickMsgF::QuickMsgTBeforeInsert()
{
    // The title is typed in the grid, so the focus goes there before the new record appears, also
    // when the insert came from Alt+A or the bar.
    wwDBGrid1->setFocus();
}

void TQuickMsgF::QuickMsgTBeforePost()
{
    // Runs before the record is written, so the corrected title is what gets stored. Without a
    // MSGTITLE field the title rule is skipped.
    db::TField *title = QuickMsgT.findField(QStringLiteral("MSGTITLE"));
    if (title == nullptr)
        return;
    const QString proper = ProperCase(title->asString());
    // A title already in proper form is not written again.
    if (proper != title->asString())
        title->setAsString(proper);
}

void TQuickMsgF::keyPressEvent(QKeyEvent *event)
{
    // Enter that no control took uses the current quick message, as the default button does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        // click() and not a direct call to BitBtn3Click(), so a disabled button stays without
        // effect.
        ui_->BitBtn3->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TQuickMsgF::closeEvent(QCloseEvent *event)
{
    // The table is closed first and the event is then accepted in every case, so the window does
    // not refuse to close.
    FormClose();
    event->accept();
}
