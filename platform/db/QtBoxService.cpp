/*
 * Shows a request as a QMessageBox and translates the button clicked back into a BoxButton. The
 * box is built first with its icon, buttons and colour, then widened for its caption, sized,
 * placed and finally run. That order matters, because the placing needs the final size. exec()
 * blocks until the box is closed, so the answer is read after it returns.
 */
#include "QtBoxService.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace db
{

namespace
{

// Room a window manager's title bar takes besides the caption: icon, buttons and margins.
constexpr int TitleBarExtras = 120;

QMessageBox::Icon iconFor(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Information:
        return QMessageBox::Information;
    case BoxKind::Confirmation:
        return QMessageBox::Question;
    case BoxKind::Warning:
        return QMessageBox::Warning;
    case BoxKind::Error:
        return QMessageBox::Critical;
    }
    // Reached only by a value outside the enumeration, as the switch covers each enumerator.
    return QMessageBox::NoIcon;
}

} // namespace

BoxButton QtBoxService::show(const BoxRequest &request)
{
    // No parent: the box is application-modal and centred on the screen, not on a window.
    QMessageBox box(iconFor(request.kind), request.caption, request.text);
    // These stay null when the button set lacks the button, which the tests after exec() rely on.
    QPushButton *ok = nullptr;
    QPushButton *yes = nullptr;
    switch (request.buttons) {
    case BoxButtons::Ok:
        ok = box.addButton(QMessageBox::Ok);
        // The escape button is what Esc or closing the window triggers, in line with
        // escapeAnswer().
        box.setEscapeButton(ok);
        break;
    case BoxButtons::OkCancel:
        ok = box.addButton(QMessageBox::Ok);
        box.setEscapeButton(box.addButton(QMessageBox::Cancel));
        break;
    case BoxButtons::YesCancel:
        yes = box.addButton(QMessageBox::Yes);
        box.setEscapeButton(box.addButton(QMessageBox::Cancel));
        break;
    }
    box.setWindowModality(Qt::ApplicationModal);
    if (colour_.isValid()) {
        QPalette colours = box.palette();
        colours.setColor(QPalette::Window, colour_);
        box.setPalette(colours);
    }
    // The title bar cuts a caption wider than the box; the box sizes itself to its text alone.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        QFont title = box.font();
        title.setBold(true);
        // A caption 200 pixels wide asks for a box at least 320 wide. Measuring in bold allows for
        // title bars that draw it so.
        const int width = QFontMetrics(title).horizontalAdvance(request.caption) + TitleBarExtras;
        // An item of no height in a new last row across all columns widens the box without moving
        // its contents. The layout takes ownership of it.
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    // Needed before the move, since centring reads the box's own rectangle.
    box.adjustSize();
    // The QPointer turns null when the program window is destroyed, which leads to the active
    // window instead.
    QWidget *over = programWindow_ ? programWindow_.data() : QApplication::activeWindow();
    if (over != nullptr && over->isVisible() && !over->isMinimized()) {
        box.move(over->frameGeometry().center() - box.rect().center());
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        box.move(screen->availableGeometry().center() - box.rect().center());
    }
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    // Without the null check, no clicked button would equal an absent Ok button and be answered as
    // Ok.
    if (clicked != nullptr && clicked == ok)
        return BoxButton::Ok;
    if (clicked != nullptr && clicked == yes)
        return BoxButton::Yes;
    // A click on Cancel also ends here, as it matches neither pointer.
    return escapeAnswer(request.buttons);
}

} // namespace db
