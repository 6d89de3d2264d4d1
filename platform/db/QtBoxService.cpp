#include "QtBoxService.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace db
{

namespace
{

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
    return QMessageBox::NoIcon;
}

} // namespace

BoxButton QtBoxService::show(const BoxRequest &request)
{
    // No parent: the box is application-modal and centred on the screen, not on a window.
    QMessageBox box(iconFor(request.kind), request.caption, request.text);
    QPushButton *ok = nullptr;
    QPushButton *yes = nullptr;
    switch (request.buttons) {
    case BoxButtons::Ok:
        ok = box.addButton(QMessageBox::Ok);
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
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        box.adjustSize();
        box.move(screen->availableGeometry().center() - box.rect().center());
    }
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    if (clicked != nullptr && clicked == ok)
        return BoxButton::Ok;
    if (clicked != nullptr && clicked == yes)
        return BoxButton::Yes;
    return escapeAnswer(request.buttons);
}

} // namespace db
