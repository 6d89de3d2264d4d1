#pragma once
// Puts fuzz input into real files (the table readers read files) in a private scratch folder,
// then opens and walks the table the way a window would: every record, every field, every memo.

#include "platform/xbase/Cursor.h"
#include "platform/xbase/Table.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace tablefuzz
{

// One folder per process, removed when the process exits normally.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder()
    {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        path = base / ("tellwave-table-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

inline const std::filesystem::path &scratch()
{
    static const ScratchFolder folder;
    return folder.path;
}

inline void put(const std::string &name, const std::uint8_t *data, std::size_t size)
{
    std::ofstream out(scratch() / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

inline void walk(const std::string &tableName)
{
    auto table = xbase::Table::open((scratch() / tableName).string(), xbase::ShareMode::Shared);
    if (!table)
        return;
    xbase::Cursor cursor(**table);
    for (int guard = 0; !cursor.eof() && guard < 4096; ++guard) {
        for (const xbase::FieldInfo &field : (*table)->fields()) {
            (void)cursor.text(field.name);
            (void)cursor.number(field.name);
        }
        if (!cursor.skip())
            break;
    }
    (void)cursor.goBottom();
    (void)cursor.skip(-3);
}

} // namespace tablefuzz
