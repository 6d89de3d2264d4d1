#include "app/data/ReIndex.h"

#include "platform/xbase/Sx.h"

namespace tellwave::data
{

QString ReIndexStepFailureText(const QString &upperName, const QString &reason)
{
    return QStringLiteral("Could not RE-INDEX ") + upperName + QStringLiteral(": ") + reason;
}

QString ReIndexFailureText(const QString &upperName)
{
    return QStringLiteral("Could not open ") + upperName +
           QStringLiteral(" file in EXCLUSIVE mode to RE-INDEX. ") +
           QStringLiteral("Try again when only you are using the program.");
}

bool ReIndexTable(TableId table, DatabaseHost &host)
{
    const TableLayout &layout = layoutOf(table);
    host.closeTable(table);

    bool processed = false;
    if (xbase::SX_USE(layout.tableFile, "AL1", xbase::SX_EXCLUSIVE, xbase::SX_ENGINE_FOX) > 0) {
        // A re-index or pack that fails says why, and the command stops at this table.
        processed = xbase::SX_REINDEX() != 0 && xbase::SX_PACK() != 0;
        if (!processed)
            host.showNotice(ReIndexStepFailureText(QString::fromLatin1(layout.baseName).toUpper(),
                                                   QString::fromStdString(xbase::SX_LASTERROR())));
        xbase::SX_CLOSE();
    } else {
        host.showNotice(ReIndexFailureText(QString::fromLatin1(layout.baseName).toUpper()));
    }

    // A data set that would not open again would leave the main window without the table.
    if (const xbase::Status reopened = host.openTable(table); !reopened) {
        host.showNotice(QString::fromStdString(reopened.message()));
        return false;
    }
    return processed;
}

void ReIndexAll(DatabaseHost &host)
{
    // The quick messages table has no index and is never packed.
    constexpr TableId order[] = {TableId::Users,  TableId::MsgLog,   TableId::SchedMsg,
                                 TableId::Groups, TableId::Services, TableId::Modems};
    for (TableId table : order)
        if (!ReIndexTable(table, host))
            return;
}

} // namespace tellwave::data
