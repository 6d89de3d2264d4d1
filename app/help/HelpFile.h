#pragma once
// The program's help file, built in as a resource.

#include <QByteArray>
#include <QString>

namespace tellwave
{

// The resource path of the help file (":/help/PAGER.html"), for the help viewer.
QString helpFilePath();

// The help file's HTML.
QByteArray helpFileContents();

} // namespace tellwave
