#include "TApollo.h"

#include "TApolloEnv.h"
#include "TableText.h"
#include "TwwDataSource.h"
#include "TwwTable.h"
#include "platform/xbase/Cursor.h"
#include "platform/xbase/WorkAreas.h"

namespace db
{

namespace
{

// Makes the data set's work area current for the length of one call.
class SelectedArea
{
public:
    SelectedArea(xbase::WorkAreas &areas, int area) : areas_(areas), previous_(areas.current())
    {
        (void)areas_.select(area);
    }
    ~SelectedArea() { areas_.reselect(previous_); }
    SelectedArea(const SelectedArea &) = delete;
    SelectedArea &operator=(const SelectedArea &) = delete;

private:
    xbase::WorkAreas &areas_;
    int previous_;
};

} // namespace

TwwTable *TApollo::table() const
{
    TwwTable *t = source_ != nullptr ? source_->dataSet() : nullptr;
    // A data set whose table was closed under it reports that once, then counts as closed.
    return t != nullptr && t->checkArea() && t->isActive() ? t : nullptr;
}

int TApollo::seek(const QString &key)
{
    found_ = false;
    lastError_ = xbase::Status::ok();
    TwwTable *t = table();
    if (t == nullptr || !t->checkBrowseMode())
        return 0;
    {
        SelectedArea selected(t->environment().workAreas(), t->workArea());
        // A data set in record order (its index lacks the tag it names) has nothing to seek in:
        // not found, without an error that would come back at every seek.
        const bool recordOrder = t->cursor()->order() == 0;
        auto result =
            recordOrder ? xbase::Result<bool>(false) : t->cursor()->seek(toTableBytes(key));
        if (!result) {
            lastError_ = result.status();
            t->raiseError(fromTableBytes(result.message()));
        }
        if (!result || recordOrder) {
            (void)t->cursor()->goBottom();
            (void)t->cursor()->skip(1);
        } else {
            found_ = result.value();
        }
    }
    t->resyncFromCursor();
    return found_ ? 1 : 0;
}

bool TApollo::query(const QString &expression)
{
    lastError_ = xbase::Status::ok();
    TwwTable *t = table();
    if (t == nullptr || !t->checkBrowseMode())
        return false;
    xbase::Status status;
    {
        SelectedArea selected(t->environment().workAreas(), t->workArea());
        status = t->cursor()->setFilter(toTableBytes(expression));
    }
    if (!status) {
        lastError_ = status;
        t->raiseError(fromTableBytes(status.message()));
        return false;
    }
    emit t->recordsChanged();
    t->resyncFromCursor();
    return true;
}

int TApollo::indexOrd(int order)
{
    TwwTable *t = table();
    if (t == nullptr || !t->checkBrowseMode())
        return 0;
    int before;
    {
        SelectedArea selected(t->environment().workAreas(), t->workArea());
        before = t->cursor()->setOrder(order);
    }
    emit t->recordsChanged();
    t->resyncFromCursor();
    return before;
}

bool TApollo::deleteRecord()
{
    TwwTable *t = source_ != nullptr ? source_->dataSet() : nullptr;
    return t != nullptr && t->deleteRecord();
}

} // namespace db
