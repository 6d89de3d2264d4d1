#include "app/forms/QuickMsgDialog.h"

#include "app/data/TableLayouts.h"
#include "app/forms/ControlArea.h"
#include "app/forms/QuickMessageUse.h"
#include "platform/db/TField.h"
#include "platform/db/TwwDBGrid.h"
#include "ui_QuickMsgDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

using namespace tellwave;

namespace
{

constexpr int ClientWidth = 517;
constexpr int ClientHeight = 269;
constexpr int TitleColumnWidth = 22;

} // namespace

TQuickMsgDialog::TQuickMsgDialog(const Services &services, QWidget *parent)
    : QDialog(parent), QuickMsgT(services.env), ui_(new Ui::TQuickMsgDialog),
      message1_(&services.message1)
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setFixedSize(ClientWidth, ClientHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    QuickMsgT.setTableName(QLatin1String(data::layoutOf(data::TableId::QuickMsg).tableFile));
    QuickMsgS.setDataSet(&QuickMsgT);
    QuickMsgS.setAutoEdit(false);
    db::TField *title = QuickMsgT.fieldByName(QStringLiteral("MSGTITLE"));
    title->setDisplayLabel(QStringLiteral("MSGTITLE"));
    title->setDisplayWidth(TitleColumnWidth);

    wwDBGrid1 = FillArea(ui_->wwDBGrid1Area, new db::TwwDBGrid(services.boxes));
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
    UseQuickMessage(*ui_->DBMemo1, *message1_);
    close();
}

bool TQuickMsgDialog::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (!returnsFromOutside_)
            FormActivate();
        returnsFromOutside_ = false;
        break;
    case QEvent::WindowDeactivate: {
        const QWidget *next = QApplication::activeWindow();
        returnsFromOutside_ = isVisible() && (next == nullptr || next->isModal());
        break;
    }
    case QEvent::Hide:
        returnsFromOutside_ = false;
        break;
    default:
        break;
    }
    return QDialog::event(event);
}

void TQuickMsgDialog::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}
