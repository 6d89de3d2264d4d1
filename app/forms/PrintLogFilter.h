#pragma once
// The report parameters window: the number of days and the user whose logged messages the
// message log report lists. Created once at start-up and shown modally from the message log
// window; every showing starts again from an empty user box and 1 day. Print makes a report
// object, shows its preview and frees it.

#include "app/forms/PrintLog.h"
#include "app/forms/WindowContext.h"
#include "platform/db/TwwDataSource.h"
#include "platform/db/TwwTable.h"

#include <QDialog>
#include <functional>

namespace Ui
{
class TPrintLogFilter;
}

namespace report
{
class BandedReport;
}

class TPrintLogFilter : public QDialog, public LogReportParameters
{
    Q_OBJECT
public:
    // Shows a produced report and returns when the operator is done with it: by default the
    // report package's preview window, modally.
    using Previewer = std::function<void(const report::BandedReport &report, QWidget *parent)>;

    explicit TPrintLogFilter(WindowContext &context, QWidget *parent = nullptr);
    ~TPrintLogFilter() override;

    void setPreviewer(Previewer previewer) { previewer_ = std::move(previewer); }

    QString GetUserName() const override;
    qint16 GetDays() const override;

    Ui::TPrintLogFilter *ui() const { return ui_; }

    db::TwwTable wwTable1;
    db::TwwDataSource wwDataSource1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void BitBtn1Click();
    void BitBtn2Click();

    Ui::TPrintLogFilter *ui_;
    WindowContext &context_;
    Previewer previewer_;
};
