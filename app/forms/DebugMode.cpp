#include "DebugMode.h"

#include <QFileInfo>

bool IsDebugMode()
{
    // Only a file is the marker; a directory named "debug" (a build directory, say) is not.
    const QFileInfo marker(QStringLiteral("debug"));
    return marker.exists() && !marker.isDir();
}
