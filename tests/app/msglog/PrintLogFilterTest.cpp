// The report parameters window over real tables: what every showing resets, the days box, the
// key rule of the user box, Print through to the report and Qt's preview, and Cancel.

#include "app/forms/PrintLogFilter.h"

#include "DataTestSupport.h"
#include "WindowFixture.h"
#include "platform/report/BandedReport.h"
#include "platform/report/ReportPreview.h"
#include "ui_PrintLogFilter.h"

#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QtTest>

using namespace tellwave::data::test;

// Each test function and each data row starts from a new fixture and a newly made window, because
// Qt Test runs init() before it and cleanup() after it. Nothing typed or shown in one test can
// reach the next.
class PrintLogFilterTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture_;
    // Comes from the fixture's windows in init() and is not deleted here, so it must not be used
    // once cleanup() has reset the fixture.
    TPrintLogFilter *filter_ = nullptr;
    // The rows of the last report handed to the recording previewer; previews_ counts the calls,
    // so a test can tell an empty report from no report.
    QList<QStringList> previewed_;
    int previews_ = 0;

    // Reaches the line edit inside the spin box, so that days() can enter text setValue() cannot
    // express, such as an empty box.
    QLineEdit *daysText() const { return filter_->ui()->SpinEdit1->findChild<QLineEdit *>(); }

private slots:
    // The window as start-up makes it, over a log of one user's messages today and last year.
    void init()
    {
        fixture_ = std::make_unique<WindowFixture>();
        QVERIFY(fixture_->makeTablesReady());
        for (const char *name : {"ANN LEE", "BOB KING"})
            QVERIFY(appendRecord("busers.dbf", {{"USERNAME", name}, {"PAGER_ID", "1001"}}));
        QVERIFY(appendRecord("msglog1.dbf", {{"DDATE", "26/12/31"},
                                             {"DTIME", "10:15:00 AM"},
                                             {"USERNAME", "ANN LEE"},
                                             {"MSG", "Today"}}));
        QVERIFY(appendRecord("msglog1.dbf", {{"DDATE", "25/06/30"},
                                             {"DTIME", "10:15:00 AM"},
                                             {"USERNAME", "ANN LEE"},
                                             {"MSG", "Last year"}}));
        filter_ = qobject_cast<TPrintLogFilter *>(
            fixture_->windows.create(QStringLiteral("TPrintLogFilter")));
        QVERIFY(filter_);
        previewed_.clear();
        previews_ = 0;
        // Records the report instead of opening a modal preview, which would hold up the click on
        // BitBtn1 until somebody closed it.
        filter_->setPreviewer([this](const report::BandedReport &report, QWidget *) {
            ++previews_;
            previewed_ = report.rows;
        });
    }
    void cleanup() { fixture_.reset(); }

    void everyShowingStartsEmptyWithOneDay()
    {
        // The first round leaves by BitBtn1 and the second by BitBtn2. The checks at the top of
        // round two therefore meet a window last left with BOB KING and 30 days, and both must be
        // gone.
        for (int round = 0; round < 2; ++round) {
            filter_->show();
            QVERIFY(filter_->wwTable1.isActive());
            QCOMPARE(filter_->GetUserName(), QString());
            QCOMPARE(filter_->GetDays(), qint16(1));
            // Still 2 in the second round: the names are not added again to those of the first
            // showing.
            QCOMPARE(filter_->ui()->wwDBLookupCombo1->count(), 2);
            filter_->ui()->wwDBLookupCombo1->setText(QStringLiteral("BOB KING"));
            filter_->ui()->SpinEdit1->setValue(30);
            if (round == 0)
                filter_->ui()->BitBtn1->click();
            else
                filter_->ui()->BitBtn2->click();
            QVERIFY(!filter_->isVisible());
            // The table is open only while the window shows, whichever button closed it.
            QVERIFY(!filter_->wwTable1.isActive());
        }
        QCOMPARE(previews_, 1); // Cancel shows nothing
    }

    void days_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("days");
        QTest::newRow("a number") << "7" << 7;
        QTest::newRow("the most") << "730" << 730;
        // An empty box counts as one day, the least the box allows.
        QTest::newRow("not a number") << "" << 1;
    }
    void days()
    {
        QFETCH(QString, typed);
        QFETCH(int, days);
        filter_->show();
        daysText()->setText(typed);
        QCOMPARE(int(filter_->GetDays()), days);
        // Set from outside the bounds, the box keeps to them.
        filter_->ui()->SpinEdit1->setValue(0);
        QCOMPARE(filter_->GetDays(), qint16(1));
        // One above the top of the range: 731 is held at 730, as 0 is raised to 1 just before.
        filter_->ui()->SpinEdit1->setValue(731);
        QCOMPARE(filter_->GetDays(), qint16(730));
    }

    void typedLetterBecomesCapital()
    {
        filter_->show();
        db::TwwDBLookupCombo *box = filter_->ui()->wwDBLookupCombo1;
        box->setFocus();
        // Sent without Shift, so the key arrives as a small z and the capital must come from the
        // box itself.
        QTest::keyClick(box->lineEdit(), Qt::Key_Z);
        QCOMPARE(box->text(), QStringLiteral("Z"));
        QTest::keyClick(box->lineEdit(), Qt::Key_O);
        QCOMPARE(box->text(), QStringLiteral("Zo")); // after unselected text: unchanged
    }

    void printShowsTheChosenReport()
    {
        filter_->show();
        filter_->ui()->wwDBLookupCombo1->setText(QStringLiteral("ANN LEE"));
        filter_->ui()->SpinEdit1->setValue(730);
        filter_->ui()->BitBtn1->click();
        QCOMPARE(previews_, 1);
        QCOMPARE(previewed_.size(), 2);
        // The older message comes first although init() appended it last, so the rows run by date.
        // Column 3 holds the message.
        QCOMPARE(previewed_.at(0).at(3), QStringLiteral("Last year"));
        QCOMPARE(previewed_.at(1).at(3), QStringLiteral("Today"));
        QCOMPARE(filter_->result(), int(QDialog::Accepted));
        QVERIFY(fixture_->boxes.shown().isEmpty());
    }

    // The report package's own preview: Qt's print preview with the report's one page, closed
    // by the operator.
    void printPreviewsWithQt()
    {
        filter_->setPreviewer(report::ShowReportPreview);
        filter_->show();
        filter_->ui()->wwDBLookupCombo1->setText(QStringLiteral("ANN LEE"));
        // Stays -1 if no preview ever came up; -2 means that the dialog was there without its page
        // view. Either value fails the comparison with 1 and tells the two cases apart.
        int pages = -1;
        QString title;
        QTimer poll;
        // The click on BitBtn1 does not return while the modal preview is open, so the dialog has
        // to be read and closed from a timer that fires in its event loop.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            // Another modal window, or none yet: try again at the next timeout.
            if (preview == nullptr)
                return;
            auto *pagesView = preview->findChild<QPrintPreviewWidget *>();
            pages = pagesView != nullptr ? pagesView->pageCount() : -2;
            title = preview->printer()->docName();
            // Ends the preview's event loop and lets the click return. The page count and title
            // are read before this, while the dialog is still open.
            preview->close();
        });
        poll.start(50);
        filter_->ui()->BitBtn1->click();
        QCOMPARE(pages, 1);
        QCOMPARE(title, QStringLiteral("Message Log Listing"));
        QVERIFY(!filter_->isVisible());
    }
};

QTEST_MAIN(PrintLogFilterTest)
#include "PrintLogFilterTest.moc"
