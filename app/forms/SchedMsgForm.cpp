/*
 * Lists the scheduled messages through a data set of its own, apart from the program's shared one,
 * with the grid, the memo and both navigator bars on the same data source. Activation opens or
 * refreshes the table and goes to the end of its order; closing the window closes the table.
 * Records can be deleted but not edited here. BitBtn1Click() copies the memo into the main
 * window's message box, then closes this window and the scheduling window.
 */
#include "app/forms/SchedMsgForm.h"

#include "app/data/TableLayouts.h"
#include "app/forms/FormChrome.h"
#include "app/forms/MainForm.h"
#include "app/forms/ProgramDataSets.h"
#include "app/forms/WindowRegistry.h"
#include "app/help/HelpTopics.h"
#include "platform/db/TDBNavigator.h"
#include "platform/db/TwwDBGrid.h"
#include "platform/help/HelpViewer.h"
#include "platform/help/HelpWindow.h"
#include "ui_MainForm.h"
#include "ui_SchedMsgForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>

using tellwave::data::TableId;
namespace FieldName = tellwave::data::FieldName;
namespace TagName = tellwave::data::TagName;

namespace
{

// 513 by 348 outside, less the frame and the caption.
constexpr int ClientWidth = 505;
constexpr int ClientHeight = 300;
constexpr int MemoLimit = 520;
// Use Msg lets a stored message of up to 720 characters arrive whole.
constexpr int UseMsgAllowance = 200;

} // namespace

TSchedMsgF::TSchedMsgF(WindowContext &context, QWidget *parent)
    : QMainWindow(parent), SchedMsg2T(*context.env), context_(context), ui_(new Ui::TSchedMsgF),
      activation_(*this, [this] { FormActivate(); })
{
    ui_->setupUi(this);
    ApplyFormChrome(*this, {QSize(ClientWidth, ClientHeight)});
    SetUpDataSet(SchedMsg2T, &SchedMsg2S, TableId::SchedMsg, TagName::SchedBySentStatus);

    // The client widget comes from setupUi(), so this has to follow it. As parent it also deletes
    // the bars and the grid, which is why the destructor frees only ui_.
    QWidget *client = centralWidget();
    DBNavigator1 = new db::TDBNavigator(*context.boxes,
                                        db::TDBNavigator::First | db::TDBNavigator::Prior |
                                            db::TDBNavigator::Next | db::TDBNavigator::Last,
                                        client);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setGeometry(8, 20, 164, 26);
    DBNavigator1->setDataSource(&SchedMsg2S);
    DBNavigator2 = new db::TDBNavigator(
        *context.boxes, db::TDBNavigator::Delete | db::TDBNavigator::Cancel, client);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setGeometry(186, 20, 82, 26);
    DBNavigator2->setDataSource(&SchedMsg2S);

    wwDBGrid1 = new db::TwwDBGrid(*context.boxes, client);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    // A client width of 505, less 8 on the left and 489 for the grid, leaves 8 on the right; a
    // change of ClientWidth has to be carried into these numbers.
    wwDBGrid1->setGeometry(8, 52, 489, 154);
    wwDBGrid1->setDataSource(&SchedMsg2S);
    wwDBGrid1->setColumns({{QLatin1String(FieldName::DDATE), QStringLiteral("Date"), 8},
                           {QLatin1String(FieldName::DTIME), QStringLiteral("Time"), 8},
                           {QLatin1String(FieldName::USERNAME), QStringLiteral("User Name"), 28},
                           {QLatin1String(FieldName::MSG), QStringLiteral("Message"), 10}});
    wwDBGrid1->setReadOnly(true);
    wwDBGrid1->setRowSelect(true);
    wwDBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    wwDBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);

    // The grid's Message column is only 10 wide; the memo is where the current message can be read
    // in full.
    ui_->DBMemo1->setDataSource(&SchedMsg2S);
    ui_->DBMemo1->setDataField(QLatin1String(FieldName::MSG));
    ui_->DBMemo1->setReadOnly(true);
    ui_->DBMemo1->setMaxLength(MemoLimit);
    ui_->DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // The Exit button shows its letter, but Alt+X belongs to the menu item.
    ui_->BitBtn2->setShortcut(QKeySequence());
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TSchedMsgF::BitBtn1Click);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    connect(ui_->Exit1, &QAction::triggered, this, &QWidget::close);
    connect(ui_->Help1, &QAction::triggered, this, &TSchedMsgF::Help1Click);
}

TSchedMsgF::~TSchedMsgF()
{
    delete ui_;
}

void TSchedMsgF::closeEvent(QCloseEvent *event)
{
    // FormClose.
    SchedMsg2T.close();
    QMainWindow::closeEvent(event);
}

void TSchedMsgF::FormActivate()
{
    if (!SchedMsg2T.isActive() && !SchedMsg2T.open())
        return;
    SchedMsg2T.refresh();
    // Every activation ends on the last record, so one chosen before switching away need not stay
    // current.
    SchedMsg2T.last();
}

void TSchedMsgF::BitBtn1Click()
{
    if (TMainForm *main = context_.mainForm) {
        MessageEdit *box = main->ui()->message1;
        // The limit is raised only for the copy and put back right after, so typing keeps its
        // usual limit. A box limit of 520, for example, is 720 while the text goes in.
        const int limit = box->maxLength();
        box->setMaxLength(limit + UseMsgAllowance);
        // Replaces what the box held, and comes before close(), which closes the table the memo
        // reads.
        box->setPlainText(ui_->DBMemo1->toPlainText());
        box->setMaxLength(limit);
    }
    close();
    // The scheduling window is closed only if the registry returns one.
    if (QWidget *sendLater = context_.windows->window(QStringLiteral("TSchedule")))
        sendLater->close();
}

void TSchedMsgF::Help1Click()
{
    context_.help->showTopic(tellwave::helptopic::SchedMsgLog);
}
