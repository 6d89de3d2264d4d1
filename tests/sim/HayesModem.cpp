/*
 * Gathers incoming bytes into command lines and answers them as the scenario says, through the
 * outbox. Feed collects and Command decides; a successful dial sets the online flag, which tells
 * the caller to send later bytes elsewhere until DropCarrier clears it.
 */
#include "HayesModem.h"

#include <cctype>

namespace twsim
{

HayesModem::HayesModem(const Scenario &scenario, Outbox &outbox, SimRecord &record)
    : scenario_(scenario), outbox_(outbox), record_(record)
{
}

bool HayesModem::Feed(char byte)
{
    if (scenario_.modemEcho)
        outbox_.Send(std::string(1, byte), 0);
    // A line feed is echoed but never stored, so a command may end in CR or CR LF.
    if (byte == '\n')
        return false;
    if (byte != '\r') {
        // Longer lines are cut, not refused: of 300 characters the first 256 are run when the CR
        // comes.
        if (line_.size() < 256)
            line_ += byte;
        return false;
    }
    const std::string line = line_;
    line_.clear();
    Command(line);
    return online_;
}

void HayesModem::Command(const std::string &line)
{
    if (line.size() < 2 || std::toupper(static_cast<unsigned char>(line[0])) != 'A' ||
        std::toupper(static_cast<unsigned char>(line[1])) != 'T')
        return;
    record_.modemCommands.push_back(line);
    // Any line starting with ATD is a dial, whatever its case, and gets the dial result instead of
    // OK.
    const bool dial = line.size() > 2 && std::toupper(static_cast<unsigned char>(line[2])) == 'D';
    if (!dial) {
        if (!scenario_.commandNoise.empty())
            outbox_.Send(scenario_.commandNoise, 0);
        if (scenario_.floodAfterCommand)
            outbox_.StartFlood();
        if (scenario_.modemAnswersOk)
            outbox_.Send("\r\n" + scenario_.okWord + "\r\n", scenario_.okDelayMs);
        return;
    }
    switch (scenario_.dial) {
    case DialAnswer::Connect:
        outbox_.Send("\r\nCONNECT 2400\r\n", scenario_.dialDelayMs);
        // Online starts at once, while the CONNECT text still waits out its delay in the outbox.
        online_ = true;
        ++record_.calls;
        break;
    case DialAnswer::Busy:
        outbox_.Send("\r\nBUSY\r\n", scenario_.dialDelayMs);
        break;
    case DialAnswer::NoDialTone:
        outbox_.Send("\r\nNO DIALTONE\r\n", scenario_.dialDelayMs);
        break;
    case DialAnswer::NoAnswer:
        outbox_.Send("\r\nNO ANSWER\r\n", scenario_.dialDelayMs);
        break;
    case DialAnswer::NoCarrier:
        outbox_.Send("\r\nNO CARRIER\r\n", scenario_.dialDelayMs);
        break;
    case DialAnswer::Silence:
        break;
    }
}

void HayesModem::DropCarrier(int delayMs)
{
    outbox_.Send("\r\nNO CARRIER\r\n", delayMs);
    online_ = false;
    line_.clear();
}

} // namespace twsim
