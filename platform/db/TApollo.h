#pragma once
// The seek component: seeks, filters and orders the table of the data set it is linked to,
// through the engine's work area of that data set, leaving the work area that was current before
// current again.

#include "platform/xbase/Status.h"

#include <QString>

namespace db
{

class TwwDataSource;
class TwwTable;

class TApollo
{
public:
    TApollo() = default;
    explicit TApollo(TwwDataSource *source) : source_(source) {}

    void setDataSource(TwwDataSource *source) { source_ = source; }

    // Seeks `key` on the data set's current tag. Found: non-zero, the data set on that record.
    // Not found (or no open data set): 0, the data set at its end (its last record, eof set).
    int seek(const QString &key);
    // Whether the last seek found its key.
    bool found() const { return found_; }
    // Why the last seek or query failed (ok when it did not); a key not found is no failure.
    const xbase::Status &lastError() const { return lastError_; }
    // Shows only the records for which the xBase expression is true ("" shows all); moves to the
    // first of them. Returns false (and raises the engine's message) for a bad expression.
    bool query(const QString &expression);
    // 0: record order; n: the n-th tag if the table has that many. Returns the order before.
    int indexOrd(int order);
    // Deletes the data set's current record without a question; the data set raises its own
    // error on an empty or closed table. False when nothing was deleted.
    bool deleteRecord();

private:
    TwwTable *table() const;
    bool found_ = false;
    xbase::Status lastError_;
    TwwDataSource *source_ = nullptr;
};

} // namespace db
