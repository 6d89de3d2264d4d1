#pragma once
// TAP blocks as the paging terminal sees them.

#include <optional>
#include <string>

namespace twsim
{

inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
inline constexpr char EOT = 0x04;
inline constexpr char ACK = 0x06;
inline constexpr char CR = 0x0D;
inline constexpr char NAK = 0x15;
inline constexpr char ESC = 0x1B;
inline constexpr char RS = 0x1E;

// The three checksum characters of a block whose bytes from STX through ETX are `framed`.
std::string TapChecksum(const std::string &framed);

// STX id CR text CR ETX checksum CR; `text` includes "CONT:" when the block continues a message.
std::string TapBlock(const std::string &pagerId, const std::string &text);

struct TapBlockFields {
    std::string pagerId;
    std::string text; // as sent, "CONT:" included
    bool checksumOk = false;
};

// Reads a complete block as produced by TapBlock; nullopt when it is not framed as one.
std::optional<TapBlockFields> ParseTapBlock(const std::string &block);

} // namespace twsim
