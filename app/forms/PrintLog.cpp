#include "PrintLog.h"

#include "app/data/MessageLogReport.h"
#include "app/data/TableLayouts.h"
#include "app/forms/TextRoutines.h"
#include "app/send/DateStamps.h"
#include "platform/db/TApolloEnv.h"

#include <QFont>
#include <QRectF>

using namespace tellwave::data;

namespace
{

QFont boldArial(int characterHeight)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(characterHeight);
    return font;
}

} // namespace

TPrintLog::TPrintLog(db::TApolloEnv &env, const LogReportParameters &parameters, Clock clock)
    : wwTable1(env), parameters_(parameters), clock_(clock ? std::move(clock) : SystemClockNow)
{
    designBands();
    wwDataSource1.setDataSet(&wwTable1);
    wwTable1.setTableName(QLatin1String(layoutOf(TableId::MsgLog).tableFile));
    wwTable1.setIndexName(QLatin1String(TagName::MsgLogByName));
    (void)wwTable1.open();
}

void TPrintLog::designBands()
{
    PrintLogRep_.title = QStringLiteral("Message Log Listing");
    // Laid out from the left edge with no margin of its own; the page keeps only the quarter
    // inch at the sides that printers cannot print on (a PDF page too, so both look alike) and
    // half an inch at the head and foot.
    PrintLogRep_.pageLayout =
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                    QMarginsF(6.35, 12.7, 6.35, 12.7), QPageLayout::Millimeter);
    const int pageWidth =
        int(PrintLogRep_.pageLayout.paintRect(QPageLayout::Inch).width() * report::UnitsPerInch);

    report::BandText title;
    title.width = pageWidth;
    title.font = boldArial(24);
    title.alignment = Qt::AlignCenter;
    title.label = QStringLiteral("Message Log");
    PrintLogRep_.titleBand = {43, {title}};

    PrintLogRep_.detailBand.height = 25;
    const int widths[] = {59, 83, 228, 340};
    int left = 0;
    for (int column = 0; column < 4; ++column) {
        report::BandText text;
        text.left = left;
        text.width = widths[column];
        text.font = boldArial(13);
        text.column = column;
        // The message wraps inside its column so that a long one is printed whole.
        text.wordWrap = column == 3;
        PrintLogRep_.detailBand.texts.append(text);
        left += widths[column];
    }
}

bool TPrintLog::PrintLogRepBeforePrint()
{
    PrintLogRep_.rows.clear();
    startDate_ =
        LogReportStartDate(clock_().date(), parameters_.GetDays(), SystemDateTimeSeparators());
    if (!wwTable1.isActive())
        return false;
    auto rows = SelectLogReportRows(*wwTable1.cursor(), parameters_.GetUserName(), startDate_);
    wwTable1.resyncFromCursor();
    if (!rows) {
        wwTable1.raiseError(QString::fromLatin1(rows.message().c_str()));
        return false;
    }
    for (const LogReportRow &row : *rows) {
        QString message = row.msg;
        message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        PrintLogRep_.rows.append(
            {RightTrim(row.ddate), RightTrim(row.dtime), RightTrim(row.username), message});
    }
    return true;
}
