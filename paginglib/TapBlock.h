#pragma once
// TAP blocks: cutting the messages into blocks and framing each with its checksum.

#include <cstdint>
#include <string>
#include <string_view>

namespace tellwav
{

// The three checksum characters of the bytes from STX through ETX: the sum of their 7-bit
// values, low 12 bits, four bits a character from "0".
std::string TapChecksum(std::string_view framed);

// STX, pager id, CR, "CONT:" for blocks after the first of a message, text, CR, ETX, checksum,
// CR.
std::string BuildTapBlock(std::string_view pagerId, std::string_view text,
                          std::int32_t blockNumber);

// Puts the next block into the session's blockText, moving to the next message and pager id
// when the current message is done. 0 when a block is ready, 1 when nothing is left. The
// session's first block may hold blockLimit characters, every other one blockLimit - 5.
int NextBlock(bool first);

// Logs and shows the block, then sends it one byte per write.
void SendBlock(const char *pagerId, const char *text, std::int32_t blockNumber);

// The current pager id of the session.
const char *CurrentPagerId();

} // namespace tellwav
