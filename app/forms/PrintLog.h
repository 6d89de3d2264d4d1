#pragma once
// The message log report object, made for one Print and freed right after: a data set on the
// message log in BY_NAME order, open from creation, and the report laid out from the records the
// chosen user logged in the chosen number of days up to today.

#include "app/send/Clock.h"
#include "platform/db/TwwDataSource.h"
#include "platform/db/TwwTable.h"
#include "platform/report/BandedReport.h"

#include <QString>

namespace db
{
class TApolloEnv;
}

// What the report asks of its parameters window.
class LogReportParameters
{
public:
    // The user box's whole text, as typed or chosen.
    virtual QString GetUserName() const = 0;
    // The number of days, 1 to 730.
    virtual qint16 GetDays() const = 0;

protected:
    ~LogReportParameters() = default;
};

class TPrintLog
{
public:
    TPrintLog(db::TApolloEnv &env, const LogReportParameters &parameters, Clock clock = {});

    // Sets the range from the parameters and lays the report out from the records it selects:
    // the title band, then a detail line a record. False when the log could not be read (the
    // data set has raised the engine's message).
    bool PrintLogRepBeforePrint();

    const report::BandedReport &PrintLogRep() const { return PrintLogRep_; }
    // The first date the report lists, "yy/mm/dd", once the range is set.
    const QString &startDate() const { return startDate_; }

    db::TwwTable wwTable1;
    db::TwwDataSource wwDataSource1;

private:
    void designBands();

    const LogReportParameters &parameters_;
    Clock clock_;
    report::BandedReport PrintLogRep_;
    QString startDate_;
};
