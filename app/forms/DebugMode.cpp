#include "DebugMode.h"

#include <QFileInfo>

bool IsDebugMode()
{
    return QFileInfo::exists(QStringLiteral("debug"));
}
