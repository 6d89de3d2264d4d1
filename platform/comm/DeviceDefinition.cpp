// BuildCommDCB: reads a device-definition text "COMn:speed,parity,data,stop".

#include "Comm.h"
#include "PortNames.h"
#include "PortTable.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace twcomm
{
namespace
{

std::string Trimmed(const std::string &text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

bool ReadSpeed(const std::string &field, std::uint32_t *speed)
{
    if (field.empty() || field.size() > 10)
        return false;
    std::uint64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > UINT32_MAX)
        return false;
    *speed = static_cast<std::uint32_t>(value);
    return true;
}

bool ReadParity(const std::string &field, std::uint8_t *parity)
{
    if (field.size() != 1)
        return false;
    switch (std::toupper(static_cast<unsigned char>(field[0]))) {
    case 'N':
        *parity = NOPARITY;
        return true;
    case 'O':
        *parity = ODDPARITY;
        return true;
    case 'E':
        *parity = EVENPARITY;
        return true;
    case 'M':
        *parity = MARKPARITY;
        return true;
    case 'S':
        *parity = SPACEPARITY;
        return true;
    default:
        return false;
    }
}

bool ReadDataBits(const std::string &field, std::uint8_t *byteSize)
{
    if (field.size() != 1 || field[0] < '5' || field[0] > '8')
        return false;
    *byteSize = static_cast<std::uint8_t>(field[0] - '0');
    return true;
}

bool ReadStopBits(const std::string &field, std::uint8_t *stopBits)
{
    if (field == "1")
        *stopBits = ONESTOPBIT;
    else if (field == "1.5")
        *stopBits = ONE5STOPBITS;
    else if (field == "2")
        *stopBits = TWOSTOPBITS;
    else
        return false;
    return true;
}

} // namespace

int BuildCommDCB(const char *definition, Dcb *dcb)
{
    if (!definition || !dcb)
        return -1;
    const std::string text = definition;
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return -1;
    const std::string portName = Trimmed(text.substr(0, colon));
    const int portNumber = PortNumber(portName.c_str());
    if (portNumber == 0)
        return -1;

    std::vector<std::string> fields;
    std::size_t start = colon + 1;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        fields.push_back(Trimmed(text.substr(start, comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (fields.size() != 4)
        return -1;

    Dcb parsed;
    if (!ReadSpeed(fields[0], &parsed.baudRate) || !ReadParity(fields[1], &parsed.parity) ||
        !ReadDataBits(fields[2], &parsed.byteSize) || !ReadStopBits(fields[3], &parsed.stopBits))
        return -1;
    parsed.id = PortTable::Instance().IdOfPort(portNumber);
    *dcb = parsed;
    return 0;
}

} // namespace twcomm
