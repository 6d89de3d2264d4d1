// The child the crash test kills: one kind of change over and over on a message-log table,
// announcing each before it starts ("begin KIND RECORD VALUE") and once it returned ("ack ...").
//
//   xbase_crash_worker TABLE KIND shared|exclusive durable|deferred SEED
//   KIND: append, rename (a key field), delete, memo, reindex, pack

#include "CrashShapes.h"
#include "platform/xbase/Table.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

using namespace xbase;

namespace
{

// Writes the four words parse() expects; kind and value must hold no spaces.
void say(const char *what, const std::string &kind, std::uint64_t record, const std::string &value)
{
    std::printf("%s %s %llu %s\n", what, kind.c_str(), static_cast<unsigned long long>(record),
                value.c_str());
    // Standard output is a pipe under the test, so it is block-buffered: without the flush a
    // SIGKILL would take unsent lines with it, and a finished change would look as if it had never
    // begun.
    std::fflush(stdout);
}

// Returns false just so that a caller can write "return fail(s), 1;", where the comma makes the
// exit status 1.
bool fail(const Status &s)
{
    std::fprintf(stderr, "%s\n", s.message().c_str());
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s TABLE KIND shared|exclusive durable|deferred SEED\n",
                     argv[0]);
        return 2;
    }
    const std::string kind = argv[2];
    // Any other word means shared, and likewise anything but "deferred" below means durable.
    const bool exclusive = std::strcmp(argv[3], "exclusive") == 0;
    auto opened = Table::open(argv[1], exclusive ? ShareMode::Exclusive : ShareMode::Shared);
    if (!opened)
        return fail(opened.status()), 1;
    Table &table = **opened;
    table.setDeferredSync(std::strcmp(argv[4], "deferred") == 0);
    std::mt19937 random(static_cast<unsigned>(std::stoul(argv[5])));
    // Sent only after the open has succeeded; the parent starts its kill delay on this line.
    std::puts("ready");
    std::fflush(stdout);

    for (std::uint64_t op = 0; op < 100000; ++op) {
        const std::uint32_t count = table.recordCount();
        // Records are numbered from 1: with a count of 300, a remainder of 299 gives record 300.
        // An empty table gives 0 and avoids a division by zero.
        const std::uint32_t record = count ? 1 + random() % count : 0;
        const std::string value = crash::valueFor(kind, random());
        if (kind == "append") {
            // The 0 stands for a number append() has yet to assign; the ack carries the real one.
            say("begin", kind, 0, value);
            Record r = table.blankRecord();
            if (!crash::fillRecord(r, value))
                return 1;
            auto added = table.append(r);
            if (!added)
                return fail(added.status()), 1;
            say("ack", kind, *added, value);
        } else if (kind == "rename" || kind == "delete" || kind == "memo") {
            auto r = table.read(record);
            if (!r)
                return fail(r.status()), 1;
            Status set = kind == "rename" ? r->setText(2, value)
                         : kind == "memo" ? r->setMemo(3, crash::memoText(value))
                                          : Status::ok();
            if (kind == "delete")
                r->setDeletedFlag(value == "1");
            if (!set)
                return fail(set), 1;
            // Said after the record is read and prepared, so the span between begin and ack is
            // that of update() alone.
            say("begin", kind, record, value);
            if (Status s = table.update(*r); !s)
                return fail(s), 1;
            say("ack", kind, record, value);
        } else if (kind == "reindex") {
            say("begin", kind, count, "-");
            if (Status s = table.reindex(); !s)
                return fail(s), 1;
            say("ack", kind, count, "-");
        } else if (kind == "pack") {
            // Delete a few, pack, and grow again so that there is always something to remove.
            for (int i = 0; i < 3 && count; ++i)
                if (Status s = table.setDeleted(1 + random() % count, true); !s)
                    return fail(s), 1;
            // Counted, not computed as count - 3, because the draws can repeat or hit a record
            // already deleted. Three fresh hits on 300 give "begin pack 300 297".
            std::uint32_t live = 0;
            for (std::uint32_t n = 1; n <= count; ++n)
                live += table.isDeleted(n).value() ? 0 : 1;
            say("begin", kind, count, std::to_string(live));
            if (Status s = table.pack(); !s)
                return fail(s), 1;
            say("ack", kind, live, std::to_string(live));
            // Growth by four outweighs the up to three deletions above: 300 to 297 to 301.
            for (int i = 0; i < 4; ++i) {
                Record r = table.blankRecord();
                if (!crash::fillRecord(r, crash::valueFor("append", random())) || !table.append(r))
                    return 1;
            }
            say("ack", "grow", table.recordCount(), "-");
        } else {
            std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
            return 2;
        }
    }
    return 0;
}
