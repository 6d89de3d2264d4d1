// A second process that keeps one table open shared, as another copy of the program would.
// Prints "open" once the table is open and holds it until its standard input is closed.

#include "platform/xbase/Table.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TABLE.dbf\n", argv[0]);
        return 2;
    }
    auto table = xbase::Table::open(argv[1], xbase::ShareMode::Shared);
    if (!table) {
        std::fprintf(stderr, "%s\n", table.message().c_str());
        return 1;
    }
    std::puts("open");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
