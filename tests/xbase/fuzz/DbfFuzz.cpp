// The .dbf reader on hostile bytes: the input is the table file; a valid empty memo file stands
// beside it so that memo references are followed too.

#include "TableFuzzFiles.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool memoReady = [] {
        std::array<std::uint8_t, 512> header{};
        header[3] = 8;  // next free block
        header[7] = 64; // block size
        tablefuzz::put("t.fpt", header.data(), header.size());
        return true;
    }();
    (void)memoReady;
    tablefuzz::put("t.dbf", data, size);
    tablefuzz::walk("t.dbf");
    return 0;
}
