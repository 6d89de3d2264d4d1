#include "app/forms/PrintLogFilter.h"

#include "app/data/TableLayouts.h"
#include "app/forms/LookupKeyRule.h"
#include "platform/report/ReportPreview.h"
#include "ui_PrintLogFilter.h"

#include <QPushButton>
#include <algorithm>

using namespace tellwave::data;

TPrintLogFilter::TPrintLogFilter(const Services &services, QWidget *parent)
    : QDialog(parent), wwTable1(services.env), ui_(new Ui::TPrintLogFilter), env_(&services.env),
      clock_(services.clock), previewer_(report::ShowReportPreview)
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());

    wwTable1.setTableName(QLatin1String(layoutOf(TableId::Users).tableFile));
    wwTable1.setIndexName(QLatin1String(TagName::UsersByName));
    wwDataSource1.setDataSet(&wwTable1);

    db::TwwDBLookupCombo *userBox = ui_->wwDBLookupCombo1;
    userBox->setLookupTable(&wwTable1);
    userBox->setLookupField(QLatin1String(FieldName::USERNAME));
    userBox->setListOnly(false);
    InstallLookupKeyRule(*userBox);

    // Enter presses Print, Esc presses Cancel.
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TPrintLogFilter::BitBtn1Click);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &TPrintLogFilter::BitBtn2Click);
    connect(this, &QDialog::rejected, this, [this] { wwTable1.close(); });
}

TPrintLogFilter::~TPrintLogFilter()
{
    delete ui_;
}

void TPrintLogFilter::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shown modally, the window becomes active only by being shown.
    FormActivate();
}

void TPrintLogFilter::FormActivate()
{
    if (!wwTable1.isActive())
        (void)wwTable1.open();
    (void)wwTable1.refresh();
    ui_->wwDBLookupCombo1->refreshList();
    ui_->wwDBLookupCombo1->setText(QString());
    ui_->SpinEdit1->setValue(1);
    ui_->SpinEdit1->setFocus();
}

QString TPrintLogFilter::GetUserName() const
{
    return ui_->wwDBLookupCombo1->text();
}

qint16 TPrintLogFilter::GetDays() const
{
    // The number in the box's text as it stands, also while it is being typed; a text that is
    // not a number counts as 1. The box itself keeps its value within 1 to 730.
    bool number = false;
    const int days = ui_->SpinEdit1->cleanText().toInt(&number);
    if (!number)
        return 1;
    return qint16(std::clamp(days, ui_->SpinEdit1->minimum(), ui_->SpinEdit1->maximum()));
}

void TPrintLogFilter::BitBtn1Click()
{
    {
        TPrintLog printLog(*env_, *this, clock_);
        if (printLog.PrintLogRepBeforePrint())
            previewer_(printLog.PrintLogRep(), this);
    }
    wwTable1.close();
    accept();
}

void TPrintLogFilter::BitBtn2Click()
{
    reject();
}
