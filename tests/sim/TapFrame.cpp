#include "TapFrame.h"

namespace twsim
{

std::string TapChecksum(const std::string &framed)
{
    // TAP sums the 7-bit value of each character, whatever the line carried in the eighth bit.
    unsigned sum = 0;
    for (unsigned char c : framed)
        sum += c % 128u;
    sum %= 4096u;
    std::string digits(3, '0');
    digits[0] = static_cast<char>('0' + sum / 256u);
    digits[1] = static_cast<char>('0' + sum / 16u % 16u);
    digits[2] = static_cast<char>('0' + sum % 16u);
    return digits;
}

std::string TapBlock(const std::string &pagerId, const std::string &text)
{
    const std::string framed = std::string(1, STX) + pagerId + CR + text + CR + ETX;
    return framed + TapChecksum(framed) + CR;
}

std::optional<TapBlockFields> ParseTapBlock(const std::string &block)
{
    // Shortest block: STX CR CR ETX ccc CR.
    if (block.size() < 8 || block.front() != STX || block.back() != CR)
        return std::nullopt;
    const std::size_t etx = block.size() - 5;
    if (block[etx] != ETX || block[etx - 1] != CR)
        return std::nullopt;
    const std::size_t idEnd = block.find(CR, 1);
    if (idEnd >= etx - 1)
        return std::nullopt;
    TapBlockFields fields;
    fields.pagerId = block.substr(1, idEnd - 1);
    fields.text = block.substr(idEnd + 1, etx - 1 - (idEnd + 1));
    fields.checksumOk = TapChecksum(block.substr(0, etx + 1)) == block.substr(etx + 1, 3);
    return fields;
}

} // namespace twsim
