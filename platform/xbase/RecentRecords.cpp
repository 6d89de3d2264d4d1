/*
 * Keeps record images in one flat buffer, addressed by slot number times image length. The first
 * keep() sets that length and sizes the arrays; until then find() misses, and a miss leaves the
 * caller's image as it was.
 */
#include "platform/xbase/RecentRecords.h"

#include <algorithm>

namespace xbase
{

namespace
{
// Fewer slots than this would rarely hold a record long enough to be read again.
constexpr std::size_t kFewestSlots = 8;
} // namespace

bool RecentRecords::find(std::uint32_t record, std::uint64_t stamp, std::string &image) const
{
    if (records_.empty())
        return false;
    const std::size_t slot = record % records_.size();
    if (records_[slot] != record || stamps_[slot] != stamp)
        return false;
    image.assign(images_.data() + slot * length_, length_);
    return true;
}

void RecentRecords::keep(std::uint32_t record, std::uint64_t stamp, std::string_view image)
{
    if (records_.empty()) {
        if (length_ != 0)
            return; // found too long before
        // At least 1, so that a nonzero length marks the first use even after an empty image.
        length_ = std::max<std::size_t>(image.size(), 1);
        // Images of 100 bytes take 112 each, which gives 524288 / 112 = 4681 slots.
        const std::size_t slots =
            kBudget / (length_ + sizeof(std::uint32_t) + sizeof(std::uint64_t));
        if (slots < kFewestSlots)
            return;
        records_.assign(slots, 0);
        stamps_.assign(slots, 0);
        images_.resize(slots * length_);
    }
    if (image.size() != length_)
        return;
    const std::size_t slot = record % records_.size();
    records_[slot] = record;
    stamps_[slot] = stamp;
    std::copy(image.begin(), image.end(), images_.begin() + slot * length_);
}

} // namespace xbase
