#pragma once
// Table bytes and Qt text: the tables hold one byte a character (the Windows Latin-1 family).

#include <QString>
#include <string>
#include <string_view>

namespace db
{

inline QString fromTableBytes(std::string_view bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string toTableBytes(const QString &text)
{
    return text.toLatin1().toStdString();
}

} // namespace db
