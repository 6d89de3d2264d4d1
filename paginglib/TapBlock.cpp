/*
 * Cuts the session's messages into blocks, frames each with its checksum and writes it to the
 * port. NextBlock moves the message and pager id offsets and fills blockText; SendBlock then logs,
 * shows and sends what it is given. The offsets move when a block is cut, not when it is
 * acknowledged, so a repeat must send blockText again without another NextBlock.
 */
#include "TapBlock.h"

#include "LibraryLog.h"
#include "LineSeams.h"
#include "PagingSession.h"
#include "StatusField.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tellwav
{

namespace
{
constexpr char STX = 2;
constexpr char ETX = 3;
constexpr char CR = 13;
} // namespace

std::string TapChecksum(std::string_view framed)
{
    // The terminal adds up the 7-bit values: a 7-bit line delivers no more, and an 8-bit line's
    // terminal drops the eighth bit before it sums.
    std::uint16_t sum = 0;
    for (char c : framed)
        sum = static_cast<std::uint16_t>(sum + (static_cast<unsigned char>(c) & 0x7F));
    // A sum of 0x91 gives "091". Digits from 10 to 15 come out as ":" to "?", not as letters.
    return {static_cast<char>('0' + ((sum >> 8) & 0xF)),
            static_cast<char>('0' + ((sum >> 4) & 0xF)), static_cast<char>('0' + (sum & 0xF))};
}

std::string BuildTapBlock(std::string_view pagerId, std::string_view text, std::int32_t blockNumber)
{
    std::string block;
    block.reserve(pagerId.size() + text.size() + 16);
    block += STX;
    block += pagerId;
    block += CR;
    if (blockNumber > 1)
        block += "CONT:";
    block += text;
    block += CR;
    block += ETX;
    // The sum is taken before its characters are appended, so it covers STX through ETX. Id "1"
    // with text "A" adds up to 2+49+13+65+13+3 = 145, or "091".
    block += TapChecksum(block);
    block += CR;
    return block;
}

const char *CurrentPagerId()
{
    const PagingSession &s = Session();
    // An offset equal to the length is allowed: it points at the final terminator and reads as an
    // empty id.
    if (!s.pagerIds || s.currentIdOffset > s.pagerIdsLength)
        return "";
    return s.pagerIds.get() + s.currentIdOffset;
}

int NextBlock(bool first)
{
    PagingSession &s = Session();
    if (!s.messages)
        return 1;
    for (;;) {
        const char *rest = s.messages.get() + s.currentMessageOffset;
        const std::size_t restLength = std::strlen(rest);
        if (restLength == 0) {
            ++s.messageIndex;
            if (s.messageIndex >= s.entryCount)
                return 1;
            // A broadcast starts the same message again for the next id; otherwise the step of 1
            // passes the terminator between two messages.
            s.currentMessageOffset = s.broadcast ? 0 : s.currentMessageOffset + 1;
            if (s.currentMessageOffset > s.messagesLength)
                return 1; // the lists were checked; this only guards the copy's end
            s.currentIdOffset += std::strlen(CurrentPagerId()) + 1;
            if (s.currentIdOffset > s.pagerIdsLength)
                s.currentIdOffset = s.pagerIdsLength;
            s.blockNumber = 0;
            // Only the session's first block gets the larger window, even when the first message
            // is empty.
            first = false;
            continue;
        }
        // The entry point admits only limits that always make progress and fit blockText;
        // holding the window to [1, capacity] keeps any other limit from hanging or overflowing.
        const int window = std::clamp(s.blockLimit - (first ? 1 : 6), 0, BlockTextCapacity - 1);
        const auto limit = static_cast<std::size_t>(window);
        std::size_t take = restLength;
        std::size_t advance = restLength;
        if (restLength > limit + 1) {
            take = advance = limit + 1;
            // Looks back for a blank to cut at. With window 9, "hello big world" gives "hello
            // big", and the blank is skipped, so "world" comes next. Without a blank the block is
            // cut at full length. Index 0 is not tried, as it would give an empty block.
            for (std::size_t k = limit; k >= 1; --k) {
                if (rest[k] == ' ') {
                    take = k;
                    advance = k + 1;
                    break;
                }
            }
        }
        std::memcpy(s.blockText, rest, take);
        s.blockText[take] = '\0';
        s.currentMessageOffset += advance;
        ++s.blockNumber;
        return 0;
    }
}

void SendBlock(const char *pagerId, const char *text, std::int32_t blockNumber)
{
    PagingSession &s = Session();
    WriteLogFormat("Sending Block %d to Pager %s, Msg: %s . . .", blockNumber, pagerId, text);
    char status[64];
    std::snprintf(status, sizeof status, "Sending Msg %d Block %d", s.messageIndex + 1,
                  blockNumber);
    SetStatusText(status);
    const std::string block = BuildTapBlock(pagerId, text, blockNumber);
    for (char byte : block)
        WriteToPort(&byte, 1);
}

} // namespace tellwav
