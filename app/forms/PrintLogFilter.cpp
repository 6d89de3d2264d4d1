#include "app/forms/PrintLogFilter.h"

#include "app/data/TableLayouts.h"
#include "app/forms/FormChrome.h"
#include "app/forms/LookupKeyRule.h"
#include "app/forms/ProgramDataSets.h"
#include "platform/report/ReportPreview.h"
#include "ui_PrintLogFilter.h"

#include <QPushButton>
#include <algorithm>

using namespace tellwave::data;

TPrintLogFilter::TPrintLogFilter(WindowContext &context, QWidget *parent)
    : QDialog(parent), wwTable1(*context.env), ui_(new Ui::TPrintLogFilter), context_(context),
      previewer_(report::ShowReportPreview)
{
    ui_->setupUi(this);
    ApplyFormChrome(*this, {QSize(353, 154), QColor(0xc0, 0xc0, 0xc0), true});

    SetUpDataSet(wwTable1, &wwDataSource1, TableId::Users, TagName::UsersByName);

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
        TPrintLog printLog(*context_.env, *this, context_.clock);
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
