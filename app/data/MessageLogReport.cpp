#include "MessageLogReport.h"

#include "TableLayouts.h"
#include "platform/db/TableText.h"
#include "platform/xbase/Cursor.h"
#include "platform/xbase/Expression.h"
#include "platform/xbase/Table.h"

namespace tellwave::data
{

std::optional<QString> XbaseStringLiteral(const QString &text)
{
    const std::pair<QChar, QChar> quotes[] = {{u'"', u'"'}, {u'\'', u'\''}, {u'[', u']'}};
    for (const auto &[open, close] : quotes)
        if (!text.contains(close))
            return open + text + close;
    return std::nullopt;
}

QString LogReportFilter(const QString &userName, const QString &startDate)
{
    const std::optional<QString> name = XbaseStringLiteral(userName);
    const std::optional<QString> start = XbaseStringLiteral(startDate);
    if (!name || !start)
        return QStringLiteral(".F.");
    return QLatin1String(FieldName::USERNAME) + QStringLiteral(" = ") + *name +
           QStringLiteral(" .AND. ") + QLatin1String(FieldName::DDATE) + QStringLiteral(" >= ") +
           *start;
}

namespace
{

std::vector<xbase::ExprField> schemaOf(const xbase::Table &table)
{
    std::vector<xbase::ExprField> schema;
    for (const xbase::FieldInfo &f : table.fields())
        schema.push_back({f.name, static_cast<char>(f.type), f.width, f.decimals});
    return schema;
}

int widthOf(const xbase::Table &table, const char *field)
{
    auto i = table.fieldIndex(field);
    return i ? table.fields()[*i].width : 0;
}

xbase::Result<QString> textOf(const xbase::Cursor &cursor, const char *field)
{
    auto text = cursor.text(field);
    if (!text)
        return text.status();
    return db::fromTableBytes(*text);
}

} // namespace

xbase::Result<std::vector<LogReportRow>>
SelectLogReportRows(xbase::Cursor &byName, const QString &userName, const QString &startDate)
{
    const xbase::Table &table = byName.table();
    const std::vector<xbase::ExprField> schema = schemaOf(table);
    auto filter = xbase::Expression::compileFilter(
        db::toTableBytes(LogReportFilter(userName, startDate)), schema);
    if (!filter)
        return filter.status();
    std::vector<LogReportRow> rows;
    if (!XbaseStringLiteral(userName) || !XbaseStringLiteral(startDate))
        return rows;

    // The key is USERNAME followed by DDATE. Every record the filter can select has a key that
    // starts with the name (cut to the field: the engine compares a longer name over the field
    // padded with blanks); the filter itself still decides each one.
    const std::size_t nameWidth = std::size_t(widthOf(table, FieldName::USERNAME));
    const std::size_t dateWidth = std::size_t(widthOf(table, FieldName::DDATE));
    std::string prefix = db::toTableBytes(userName);
    if (prefix.size() > nameWidth)
        prefix.resize(nameWidth);
    const std::string start = db::toTableBytes(startDate);
    // Jumping ahead to name + start is only sound when the start fits the date part of the key.
    const bool canJump = start.size() <= dateWidth;

    xbase::ExprRawRecord record(schema);
    auto at = byName.seekNear(prefix);
    if (!at)
        return at.status();
    while (!byName.eof()) {
        const std::string key = byName.bookmark().key;
        if (key.compare(0, prefix.size(), prefix) != 0)
            break;
        if (canJump && key.size() >= nameWidth) {
            std::string date = key.substr(nameWidth, start.size());
            date.resize(start.size(), ' ');
            if (date < start) {
                // Before the start: on to this user's first record of the range (a greater key,
                // so the walk always moves on).
                auto near = byName.seekNear(key.substr(0, nameWidth) + start);
                if (!near)
                    return near.status();
                continue;
            }
        }
        record.set(byName.record().image(), byName.recordNumber());
        if (filter->isTrue(record)) {
            LogReportRow row;
            for (auto [text, field] :
                 {std::pair{&row.ddate, FieldName::DDATE}, std::pair{&row.dtime, FieldName::DTIME},
                  std::pair{&row.username, FieldName::USERNAME},
                  std::pair{&row.msg, FieldName::MSG}}) {
                auto value = textOf(byName, field);
                if (!value)
                    return value.status();
                *text = *value;
            }
            rows.push_back(std::move(row));
        }
        auto moved = byName.skip(1);
        if (!moved)
            return moved.status();
    }
    return rows;
}

} // namespace tellwave::data
