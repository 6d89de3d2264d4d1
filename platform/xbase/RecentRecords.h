#pragma once
// Copies of the records a table object read last, one per slot (record number modulo the slot
// count), so that a record read again soon (a seek that lands on a record it found before) costs
// no system call.
//
// A copy holds only while the table object's change stamp is the one it was read under, so it
// suits exclusive use alone: another program's writes would not show in the stamp. The memory
// (a fixed budget) is taken on first use and kept while the table is open.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xbase
{

class RecentRecords
{
public:
    static constexpr std::size_t kBudget = 512u << 10;

    // Sets the copy `record`'s image into `image` when a slot holds it under `stamp`.
    bool find(std::uint32_t record, std::uint64_t stamp, std::string &image) const;
    // Keeps a copy of `image` for `record`, read under `stamp`, in place of whatever its slot
    // held. Records too long for the budget to hold a useful number of are not kept.
    void keep(std::uint32_t record, std::uint64_t stamp, std::string_view image);

private:
    std::size_t length_ = 0;             // bytes per image; 0 until first use
    std::vector<std::uint32_t> records_; // 0: an empty slot
    std::vector<std::uint64_t> stamps_;
    std::vector<char> images_;
};

} // namespace xbase
