#include "ApplicationErrorBox.h"

#include <QGuiApplication>

namespace db
{

void ApplicationErrorBox::operator()(const QString &message) const
{
    // The class library titles its exception box with the application's title.
    boxes_->show(
        {BoxKind::Error, QGuiApplication::applicationDisplayName(), message, BoxButtons::Ok});
}

} // namespace db
