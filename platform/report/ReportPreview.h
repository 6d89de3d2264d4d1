#pragma once
// The report package's preview window: Qt's print preview, shown modally. From it the operator
// pages through the report and prints it on one of the system's printers (CUPS); with no printer
// installed the print dialog still offers to print to a PDF file.

class QWidget;

namespace report
{

class BandedReport;

// Returns when the operator closes the preview.
void ShowReportPreview(const BandedReport &report, QWidget *parent);

} // namespace report
