/*
 * Shows the quick messages in a read-only grid with the current one's body in a memo, and copies
 * that body to the main window. Grid and memo share one data source on the window's own data set,
 * so moving in the grid changes the memo. The table is opened or refreshed on activation and
 * closed in done().
 */
#include "app/forms/QuickMsgDialog.h"

#include "app/data/TableLayouts.h"
#include "app/forms/FormActivation.h"
#include "app/forms/FormChrome.h"
#include "app/forms/MainForm.h"
#include "app/forms/PlaceholderControl.h"
#include "app/forms/ProgramDataSets.h"
#include "app/forms/QuickMessageUse.h"
#include "app/forms/WindowContext.h"
#include "platform/db/TField.h"
#include "platform/db/TwwDBGrid.h"
#include "ui_MainForm.h"
#include "ui_QuickMsgDialog.h"

using namespace tellwave;

namespace
{

constexpr int ClientWidth = 517;
constexpr int ClientHeight = 269;
constexpr int TitleColumnWidth = 22;

} // namespace

TQuickMsgDialog::TQuickMsgDialog(WindowContext &context, QWidget *parent)
    : QDialog(parent), QuickMsgT(*context.env), context_(context), ui_(new Ui::TQuickMsgDialog)
{
    ui_->setupUi(this);
    // A dialog frame that keeps the system menu and the minimise box.
    ApplyFormChrome(*this, {QSize(ClientWidth, ClientHeight)});
    setWindowFlag(Qt::Dialog);
    setModal(false);
    new FormActivation(*this, [this] { FormActivate(); });

    SetUpDataSet(QuickMsgT, &QuickMsgS, data::TableId::QuickMsg, nullptr);
    // The memo is not set read-only itself; turning off automatic editing is what keeps typing
    // from starting an edit.
    QuickMsgS.setAutoEdit(false);
    db::TField *title = QuickMsgT.fieldByName(QStringLiteral("MSGTITLE"));
    title->setDisplayLabel(QStringLiteral("MSGTITLE"));
    title->setDisplayWidth(TitleColumnWidth);

    wwDBGrid1 = ReplacePlaceholder<db::TwwDBGrid>(ui_->wwDBGrid1Area, *context_.boxes);

    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setDataSource(&QuickMsgS);
    wwDBGrid1->setColumns(
        {{QStringLiteral("MSGTITLE"), QStringLiteral("MSGTITLE"), TitleColumnWidth}});
    wwDBGrid1->setReadOnly(true);
    ui_->DBMemo1->setDataSource(&QuickMsgS);
    ui_->DBMemo1->setDataField(QLatin1String(data::FieldName::MSG));

    ui_->BitBtn3->setDefault(true);
    connect(ui_->BitBtn3, &QPushButton::clicked, this, &TQuickMsgDialog::BitBtn3Click);
    connect(wwDBGrid1, &db::TwwDBGrid::dblClick, this, &TQuickMsgDialog::BitBtn3Click);
    connect(ui_->DBMemo1, &db::TDBMemo::dblClick, this, &TQuickMsgDialog::BitBtn3Click);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &QWidget::close);
}

TQuickMsgDialog::~TQuickMsgDialog()
{
    delete ui_;
}

void TQuickMsgDialog::FormActivate()
{
    // A failed open ends the activation here. After a good refresh the first message becomes
    // current again, whatever was chosen before.
    if (!QuickMsgT.isActive() && !QuickMsgT.open())
        return;
    if (QuickMsgT.refresh())
        QuickMsgT.first();
}

void TQuickMsgDialog::FormClose()
{
    QuickMsgT.close();
}

void TQuickMsgDialog::BitBtn3Click()
{
    // The copy comes before close(), which leads to done() and closes the table the memo shows.
    if (context_.mainForm != nullptr)
        UseQuickMessage(*ui_->DBMemo1, *context_.mainForm->ui()->message1);
    close();
}

void TQuickMsgDialog::done(int result)
{
    FormClose();
    QDialog::done(result);
}
