#include "BandedReport.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

namespace report
{

namespace
{

// Tall enough for any wrapped text a band can hold; measuring only, nothing is drawn there.
constexpr double MeasureHeight = 1.0e6;

QString textOf(const BandText &text, const QStringList &row)
{
    if (text.column < 0)
        return text.label;
    return row.value(text.column);
}

int flagsOf(const BandText &text)
{
    return int(text.alignment) | (text.wordWrap ? int(Qt::TextWordWrap) : 0);
}

} // namespace

BandedReport::BandedReport()
    : pageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                 QPageLayout::Millimeter)
{
}

int BandedReport::bandHeight(QPainter &painter, const Band &band, const QStringList &row) const
{
    int height = band.height;
    for (const BandText &text : band.texts) {
        if (!text.wordWrap)
            continue;
        painter.setFont(text.font);
        // The band grows by what the wrapped text needs beyond one line, so the space under
        // the text stays as designed.
        const QRectF frame(0, 0, text.width, MeasureHeight);
        const QRectF needed = painter.boundingRect(frame, flagsOf(text), textOf(text, row));
        const QRectF oneLine = painter.boundingRect(frame, flagsOf(text), QStringLiteral("X"));
        height = std::max(height, band.height + int(std::ceil(needed.height() - oneLine.height())));
    }
    return height;
}

void BandedReport::drawBand(QPainter &painter, const Band &band, const QStringList &row, double top,
                            int height) const
{
    for (const BandText &text : band.texts) {
        const QRectF frame(text.left, top, text.width, height);
        painter.save();
        // A text longer than its frame is cut at the frame, as a fixed-size label would be.
        painter.setClipRect(frame);
        painter.setFont(text.font);
        painter.drawText(frame, flagsOf(text), textOf(text, row));
        painter.restore();
    }
}

int BandedReport::paint(QPagedPaintDevice &device) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    // Paint in report units; the painter's origin is already the top left of the printable area
    // inside the margins.
    const int dpi = device.logicalDpiY();
    const double scale = dpi / UnitsPerInch;
    painter.scale(scale, scale);
    painter.setPen(Qt::black);
    const double pageHeight = device.pageLayout().paintRectPixels(dpi).height() / scale;

    int pages = 1;
    double y = 0;
    const int titleHeight = bandHeight(painter, titleBand, {});
    drawBand(painter, titleBand, {}, y, titleHeight);
    y += titleHeight;
    for (const QStringList &row : rows) {
        const int height = bandHeight(painter, detailBand, row);
        // A band taller than a whole page is drawn cut at the page's foot rather than lost.
        if (y > 0 && y + height > pageHeight) {
            if (!device.newPage())
                break;
            ++pages;
            y = 0;
        }
        drawBand(painter, detailBand, row, y, height);
        y += height;
    }
    painter.end();
    return pages;
}

bool BandedReport::writePdf(const QString &path) const
{
    QPdfWriter writer(path);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Tellwave"));
    if (!writer.setPageLayout(pageLayout))
        return false;
    return paint(writer) > 0;
}

} // namespace report
