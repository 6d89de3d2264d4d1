/*
 * Reads the built-in help page; a resource that cannot be opened gives an empty array.
 */
#include "app/help/HelpFile.h"

#include <QFile>

namespace tellwave
{

QString helpFilePath()
{
    return QStringLiteral(":/help/PAGER.html");
}

QByteArray helpFileContents()
{
    QFile file(helpFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace tellwave
