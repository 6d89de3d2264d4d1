#pragma once
// A banded report: a title band printed once at the top of the first page, then a detail band
// per data row, page after page. Positions and sizes are in report units of 1/96 inch (the
// pixels of the screen the report was laid out on), so a page looks the same on every device.
//
// paint() is the one routine that lays out and draws the pages: the print preview, the printer
// and a PDF file all go through it, so what a test reads from a PDF is what the operator sees.

#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPainter;

namespace report
{

constexpr double UnitsPerInch = 96.0;

// One text of a band: a fixed label, or a data text showing one column of the row.
struct BandText {
    int left = 0;
    int width = 0;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QString label;   // used when column < 0
    int column = -1; // the row's column this data text shows
    // Words wrap inside the width and the band grows to hold them, so no text is cut off.
    bool wordWrap = false;
};

struct Band {
    int height = 0; // as designed; a band with a wrapping text grows to fit it
    QList<BandText> texts;
};

class BandedReport
{
public:
    // Portrait A4, no margins: callers set the paper and margins they need.
    BandedReport();

    QString title; // the document name the printer and the PDF file carry
    QPageLayout pageLayout;
    Band titleBand;
    Band detailBand;
    QList<QStringList> rows;

    // Paints every page on `device`, which must not be painted on yet, in the device's own page
    // layout (the preview's printer keeps what the operator chose there). Returns the number of
    // pages, 0 when painting could not start.
    int paint(QPagedPaintDevice &device) const;

    // The report as a PDF file; false when the file cannot be written.
    bool writePdf(const QString &path) const;

private:
    int bandHeight(QPainter &painter, const Band &band, const QStringList &row) const;
    void drawBand(QPainter &painter, const Band &band, const QStringList &row, double top,
                  int height) const;
};

} // namespace report
