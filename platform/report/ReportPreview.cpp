/*
 * Shows a report in a modal Qt print preview, drawing it through BandedReport::paint() each time
 * the dialog asks for its pages.
 */
#include "ReportPreview.h"

#include "BandedReport.h"

#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>

namespace report
{

void ShowReportPreview(const BandedReport &report, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title);
    printer.setPageLayout(report.pageLayout);
    QPrintPreviewDialog preview(&printer, parent);
    // Capturing the report by reference is enough, because exec() below does not return until the
    // dialog has closed.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&report](QPrinter *target) { (void)report.paint(*target); });
    // A page of the preview at a readable size: most of the screen's height.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        preview.resize(std::min(area.width(), area.height() * 3 / 4), area.height() * 9 / 10);
    }
    preview.exec();
}

} // namespace report
