#pragma once
// Shared pieces of the table tests: a scratch directory, the program's table layouts, raw file
// access for fixtures and damage, and checks that print the engine's message on failure.

#include "ProgramTables.h"
#include "ScratchDirectory.h"
#include "platform/xbase/Field.h"
#include "platform/xbase/Status.h"
#include "platform/xbase/Table.h"

#include <QtTest>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define XB_VERIFY_OK(expr)                                                                         \
    do {                                                                                           \
        const auto &xbResult_ = (expr);                                                            \
        QVERIFY2(xbResult_.isOk(), xbResult_.isOk() ? "" : xbResult_.message().c_str());           \
    } while (0)

namespace tabletest
{

// The shared scratch directory (the working directory meanwhile), named with engine paths.
class Scratch
{
public:
    std::string path(const std::string &name) const
    {
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }

private:
    tellwave::test::ScratchDirectory dir_;
};

inline std::vector<xbase::FieldSpec> usersFields()
{
    return tellwave::test::FieldSpecsOf(tellwave::data::TableId::Users);
}

inline std::vector<xbase::FieldSpec> msgLogFields()
{
    return tellwave::test::FieldSpecsOf(tellwave::data::TableId::MsgLog);
}

inline std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void patchFile(const std::string &path, std::size_t offset, const std::string &bytes)
{
    std::fstream io(path, std::ios::binary | std::ios::in | std::ios::out);
    io.seekp(static_cast<std::streamoff>(offset));
    io.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Appends one record whose fields are given as texts, in field order.
inline xbase::Result<std::uint32_t> appendTexts(xbase::Table &table,
                                                const std::vector<std::string> &values)
{
    xbase::Record record = table.blankRecord();
    for (std::size_t i = 0; i < values.size(); ++i)
        if (xbase::Status s = record.setText(i, values[i]); !s)
            return s;
    return table.append(record);
}

} // namespace tabletest
