/*
 * Checks the help file and the viewer that shows it against one list of jump ids, the names under
 * which topics are opened. Some tests load the help text into a bare QTextDocument and compare its
 * anchors and links with that list. The others drive a HelpViewer, which has to be given its help
 * file before a topic is shown, and judge the result by the scroll position, the window's
 * visibility and the error text. The last one runs a real event loop to see that an open help
 * window does not hold up the end of the program.
 */
#include "app/help/HelpFile.h"
#include "app/help/HelpTopics.h"
#include "platform/help/HelpAnchors.h"
#include "platform/help/HelpViewer.h"
#include "platform/help/HelpWindow.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

using twhelp::HelpViewer;

namespace
{

// The jump ids the program's windows open the help file at.
const QStringList programJumpIds{QStringLiteral("Contents"),    QStringLiteral("Users"),
                                 QStringLiteral("Groups"),      QStringLiteral("PagerCompany"),
                                 QStringLiteral("ModemInit"),   QStringLiteral("QuickMsg"),
                                 QStringLiteral("SystemSetup"), QStringLiteral("MsgLog"),
                                 QStringLiteral("Scheduling"),  QStringLiteral("SchedMsgLog")};

// Gives a data-driven test one row for each id, named after the id, so that a failure shows which
// topic is wrong.
void addJumpIdRows()
{
    QTest::addColumn<QString>("jumpId");
    for (const QString &id : programJumpIds)
        QTest::newRow(qPrintable(id)) << id;
}

// Document position of the anchor `name`, or -1.
int anchorPosition(const QTextDocument &doc, const QString &name)
{
    // Qt keeps an anchor name in the character format of the text it covers, so the search goes
    // through the fragments of every block and returns the start of the first one that carries the
    // name.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(name))
                return it.fragment().position();
    return -1;
}

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT
private slots:
    void everyJumpIdHasATopic_data() { addJumpIdRows(); }
    void everyJumpIdHasATopic();
    void topicListMatchesTheWindows();
    void linksOfTheHelpFileLeadToTopics();
    void windowOpensAtTheTopic_data() { addJumpIdRows(); }
    void windowOpensAtTheTopic();
    void contentsOpenAtTheTop();
    void jumpIdsIgnoreCase();
    void unknownTopicShowsContents();
    void missingHelpFileShowsNothing();
    void helpWindowClosesWithTheProgram();
};

void TestHelp::everyJumpIdHasATopic()
{
    QFETCH(QString, jumpId);
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(tellwave::helpFileContents()));
    QVERIFY(!doc.isEmpty());
    // The anchor must come back in exactly the spelling of the list, although lookup ignores case.
    // The count of 1 below rules out a second anchor of the same name, which would make the target
    // ambiguous.
    QCOMPARE(twhelp::findTopicAnchor(doc, jumpId), jumpId);
    QCOMPARE(twhelp::anchorNames(doc).count(jumpId), 1);
}

void TestHelp::topicListMatchesTheWindows()
{
    QStringList listed;
    for (QLatin1String id : tellwave::helptopic::All)
        listed += id;
    QStringList expected = programJumpIds;
    // Both lists are sorted because their order does not matter. A missing, extra or repeated id
    // still makes them differ.
    listed.sort();
    expected.sort();
    QCOMPARE(listed, expected);
}

void TestHelp::linksOfTheHelpFileLeadToTopics()
{
    const QString html = QString::fromUtf8(tellwave::helpFileContents());
    QTextDocument doc;
    doc.setHtml(html);
    const QStringList anchors = twhelp::anchorNames(doc);
    // Captures what stands between the double quotes of each href. "#Users" passes if Users is an
    // anchor; a link to another file or page fails because it does not begin with '#'.
    const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
    int links = 0;
    for (auto m = link.globalMatch(html); m.hasNext(); ++links) {
        const QString target = m.next().captured(1);
        QVERIFY2(target.startsWith(u'#') && anchors.contains(target.mid(1)), qPrintable(target));
    }
    // Also guards against a pattern that matches nothing, since the loop would then pass without a
    // check. With ten ids, at least nine links are expected.
    QVERIFY(links >= programJumpIds.size() - 1); // the contents reach every other topic
}

void TestHelp::windowOpensAtTheTopic()
{
    QFETCH(QString, jumpId);
    HelpViewer viewer;
    viewer.setHelpFile(tellwave::helpFilePath());
    QVERIFY2(viewer.showTopic(jumpId), qPrintable(viewer.errorString()));
    QVERIFY(viewer.window());
    // The viewport has its real size only once the window is on screen, and the position check
    // below depends on that size.
    QVERIFY(QTest::qWaitForWindowExposed(viewer.window()));
    QCOMPARE(viewer.window()->windowTitle(), QStringLiteral("Tellwave Help"));

    QTextBrowser *browser = viewer.window()->browser();
    const int pos = anchorPosition(*browser->document(), jumpId);
    QVERIFY(pos >= 0);
    QTextCursor cursor(browser->document());
    cursor.setPosition(pos);
    // cursorRect() is given in viewport coordinates, so the anchor is visible exactly when the
    // centre of this rectangle lies inside the viewport's own rectangle.
    const QRect at = browser->cursorRect(cursor);
    QVERIFY2(
        browser->viewport()->rect().contains(at.center()),
        qPrintable(
            QStringLiteral("anchor at y=%1 of %2").arg(at.y()).arg(browser->viewport()->height())));
    // Contents is at the top and needs no scrolling. For the other topics a scrolled view shows
    // that the viewer really moved.
    if (jumpId != u"Contents")
        QVERIFY(browser->verticalScrollBar()->value() > 0); // the file is longer than the window
}

void TestHelp::contentsOpenAtTheTop()
{
    HelpViewer viewer;
    viewer.setHelpFile(tellwave::helpFilePath());
    // Scrolls away from the top first; otherwise a scroll position of 0 would prove nothing about
    // showContents().
    QVERIFY(viewer.showTopic(QStringLiteral("SchedMsgLog")));
    QVERIFY(viewer.showContents());
    QCOMPARE(viewer.window()->browser()->verticalScrollBar()->value(), 0);
    QVERIFY(viewer.window()->isVisible());
}

void TestHelp::jumpIdsIgnoreCase()
{
    HelpViewer viewer;
    viewer.setHelpFile(tellwave::helpFilePath());
    QVERIFY(viewer.showTopic(QStringLiteral("systemsetup")));
    // An id that was not recognised would leave the window at the contents, where the scroll
    // position is 0.
    QVERIFY(viewer.window()->browser()->verticalScrollBar()->value() > 0);
}

void TestHelp::unknownTopicShowsContents()
{
    HelpViewer viewer;
    viewer.setHelpFile(tellwave::helpFilePath());
    // The call reports failure and names the id in the error text, but the user still gets a
    // window, opened at the contents.
    QVERIFY(!viewer.showTopic(QStringLiteral("NoSuchTopic")));
    QVERIFY(viewer.errorString().contains(QStringLiteral("NoSuchTopic")));
    QVERIFY(viewer.window()->isVisible());
    QCOMPARE(viewer.window()->browser()->verticalScrollBar()->value(), 0);
}

void TestHelp::missingHelpFileShowsNothing()
{
    HelpViewer viewer;
    viewer.setHelpFile(QStringLiteral("/nonexistent/PAGER.html"));
    QVERIFY(!viewer.showContents());
    QVERIFY(!viewer.showTopic(QStringLiteral("Users")));
    QVERIFY(viewer.errorString().contains(QStringLiteral("/nonexistent/PAGER.html")));
    // With no file to show, no window is created at all, so window() may be null after a failed
    // call and has to be checked before use.
    QVERIFY(!viewer.window());
}

void TestHelp::helpWindowClosesWithTheProgram()
{
    HelpViewer viewer;
    viewer.setHelpFile(tellwave::helpFilePath());
    QWidget mainWindow;
    mainWindow.show();
    QVERIFY(viewer.showTopic(tellwave::helptopic::Users));

    // An open help window does not keep the program running once its main window closes. The
    // application counts its windows only inside its event loop, so run one.
    QTimer::singleShot(0, &mainWindow, &QWidget::close);
    QTimer giveUp; // ends a loop that the help window would keep running
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, qApp, &QCoreApplication::quit);
    // Started before exec(), so that the loop ends after five seconds at the latest.
    giveUp.start(5000);
    QApplication::exec();
    // A single-shot timer is inactive once it has fired. If it is still active, the loop ended
    // because the main window closed and not because the time ran out.
    QVERIFY2(giveUp.isActive(), "the event loop ran on after the main window closed");

    // quit() hides the window but keeps it, so window() is still valid on the next line and a
    // later showTopic() can show it again.
    viewer.quit();
    QVERIFY(!viewer.window()->isVisible());
    QVERIFY(viewer.showTopic(QStringLiteral("Groups"))); // and opens again later
    QVERIFY(viewer.window()->isVisible());
}

QTEST_MAIN(TestHelp)
#include "HelpTest.moc"
