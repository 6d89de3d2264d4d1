// The .fpt reader on hostile bytes: the input is the memo file; the table beside it holds records
// that refer to blocks 0 (none), 1 (inside the header) and 8 to 40, so most of the file is read.

#include "TableFuzzFiles.h"

#include <string>

namespace
{

std::string table()
{
    std::string h(32, '\0');
    h[0] = char(0xF5);
    const std::uint32_t records = 35;
    for (int i = 0; i < 4; ++i)
        h[4 + i] = char(records >> (8 * i));
    h[8] = 32 + 32 + 2; // header length
    h[10] = 11;         // record length: flag + memo
    std::string d(32, '\0');
    d.replace(0, 4, "NOTE");
    d[11] = 'M';
    d[16] = 10;
    h += d;
    h += std::string("\x0D\x00", 2);
    for (std::uint32_t r = 0; r < records; ++r) {
        const std::uint32_t block = r == 0 ? 0 : r == 1 ? 1 : r + 6;
        std::string ref = block ? std::to_string(block) : "";
        h += ' ' + std::string(10 - ref.size(), ' ') + ref;
    }
    return h;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool tableReady = [] {
        const std::string bytes = table();
        tablefuzz::put("m.dbf", reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
        return true;
    }();
    (void)tableReady;
    tablefuzz::put("m.fpt", data, size);
    tablefuzz::walk("m.dbf");
    return 0;
}
