#pragma once
// What table creation and re-indexing need from the main window: its data sets on the seven
// tables and its information box. The window implements this; the flow, the order and the texts
// stay on this side.

#include "app/data/TableLayouts.h"
#include "platform/xbase/Status.h"

#include <QString>

namespace tellwave::data
{

class DatabaseHost
{
public:
    virtual ~DatabaseHost() = default;

    // Closes the main window's data set on `table`; nothing happens when it is closed already.
    virtual void closeTable(TableId table) = 0;
    // Opens that data set shared (not exclusive). A failure says why, ready to be shown.
    virtual xbase::Status openTable(TableId table) = 0;
    // Shows `text` in a modal information box and returns once the operator has closed it.
    virtual void showNotice(const QString &text) = 0;
};

} // namespace tellwave::data
