/*
 * Plays the terminal's end of a call one byte at a time. Feed gathers bytes into a block or an
 * escape sequence, hands a finished one to Block or Logon, and treats bytes outside both as idle
 * input. Two states run side by side: phase_ says how far the call has come, frame_ what is being
 * gathered. Replies go out through the outbox with the scenario's delays, and what arrived is
 * noted in the record. Until Start is called the phase is Ended and input is dropped.
 */
#include "TapTerminal.h"

#include "TapFrame.h"

namespace twsim
{
namespace
{

// A frame that runs on past this is garbage, not a block.
constexpr std::size_t LongestFrame = 4096;

// Braces make a two-character string; with parentheses, (ACK, CR) would be a count and a
// character, giving six carriage returns.
const std::string AckAnswer{ACK, CR};
const std::string NakAnswer{NAK, CR};
const std::string RsAnswer{RS, CR};
const std::string GoAhead{ESC, '[', 'p', CR};
const std::string LogoffAnswer{ESC, EOT, CR};

} // namespace

TapTerminal::TapTerminal(const Scenario &scenario, Outbox &outbox, SimRecord &record,
                         std::function<void(int delayMs)> hangUp)
    : scenario_(scenario), outbox_(outbox), record_(record), hangUp_(std::move(hangUp))
{
}

// Leaves the record as it is, so block numbers run on from an earlier call unless the record's
// owner clears it.
void TapTerminal::Start()
{
    phase_ = Phase::AwaitingLogon;
    frame_ = Frame::None;
    frameBytes_.clear();
    sawEot_ = false;
    switch (scenario_.idPrompt) {
    case IdPrompt::AfterConnect:
        outbox_.Send(scenario_.noiseBeforeIdPrompt + "ID=", scenario_.idPromptDelayMs);
        break;
    case IdPrompt::NoCarrier:
        phase_ = Phase::Ended;
        hangUp_(scenario_.idPromptDelayMs);
        break;
    case IdPrompt::OnCarriageReturn:
    case IdPrompt::Never:
        break;
    }
}

void TapTerminal::Feed(char byte)
{
    if (phase_ == Phase::Ended)
        return;
    if (frame_ != Frame::None) {
        frameBytes_ += byte;
        // The 4097th byte drops the frame; what follows is read as idle input until the next STX
        // or ESC.
        if (frameBytes_.size() > LongestFrame) {
            frame_ = Frame::None;
            frameBytes_.clear();
            return;
        }
        if (frame_ == Frame::Escape) {
            if (byte == CR) {
                frame_ = Frame::None;
                Logon(frameBytes_);
            }
            return;
        }
        // ETX sets the count to 0, three checksum characters and the closing byte bring it to 4.
        // That the closing byte is a CR is left to ParseTapBlock.
        if (bytesAfterEtx_ < 0) {
            if (byte == ETX)
                bytesAfterEtx_ = 0;
        } else if (++bytesAfterEtx_ == 4) {
            frame_ = Frame::None;
            Block(frameBytes_);
        }
        return;
    }
    switch (byte) {
    case STX:
        frame_ = Frame::Block;
        frameBytes_.assign(1, byte);
        bytesAfterEtx_ = -1;
        sawEot_ = false;
        break;
    case ESC:
        frame_ = Frame::Escape;
        frameBytes_.assign(1, byte);
        sawEot_ = false;
        break;
    case EOT:
        sawEot_ = true;
        break;
    case CR:
        // A byte other than EOT between the EOT and this CR has already cleared sawEot_, so the
        // pair must be adjacent.
        if (sawEot_)
            EndTransaction();
        else
            CarriageReturnWhileIdle();
        break;
    default:
        sawEot_ = false;
        break;
    }
}

void TapTerminal::CarriageReturnWhileIdle()
{
    if (phase_ != Phase::AwaitingLogon)
        return;
    // Counted before the prompt is decided, so the record shows the attempts even when the
    // scenario never prompts.
    ++record_.carriageReturnsWhileAwaitingLogon;
    if (scenario_.idPrompt == IdPrompt::AfterConnect ||
        scenario_.idPrompt == IdPrompt::OnCarriageReturn)
        outbox_.Send("ID=", scenario_.answerDelayMs);
}

void TapTerminal::Logon(const std::string &text)
{
    if (text.compare(0, 3, std::string{ESC, 'P', 'G'}) != 0 || phase_ != Phase::AwaitingLogon)
        return;
    record_.logons.push_back(text);
    switch (scenario_.logon) {
    case LogonAnswer::GoAhead:
        phase_ = Phase::LoggedOn;
        outbox_.Send(AckAnswer + GoAhead, scenario_.answerDelayMs);
        break;
    case LogonAnswer::Silence:
        break;
    case LogonAnswer::Flood:
        outbox_.StartFlood();
        break;
    case LogonAnswer::NoCarrier:
        LoseCarrier();
        break;
    }
}

void TapTerminal::Block(const std::string &bytes)
{
    if (phase_ != Phase::LoggedOn)
        return;
    const auto fields = ParseTapBlock(bytes);
    ReceivedBlock block;
    block.arrived = std::chrono::steady_clock::now();
    if (fields) {
        block.pagerId = fields->pagerId;
        block.text = fields->text;
        block.checksumOk = fields->checksumOk;
    }
    // The index counts refused blocks too. With blockAnswers {Rs, Ack}, a first block with a bad
    // checksum gets NAK and uses up the Rs; the next good block has index 1 and gets ACK.
    const std::size_t index = record_.blocks.size();
    record_.blocks.push_back(block);

    BlockAnswer answer = BlockAnswer::Ack;
    if (!block.checksumOk)
        answer = BlockAnswer::Nak;
    else if (index < scenario_.blockAnswers.size())
        answer = scenario_.blockAnswers[index];
    else if (scenario_.rejectedPagerIds.count(block.pagerId))
        answer = BlockAnswer::Rs;
    Answer(answer);
}

void TapTerminal::Answer(BlockAnswer answer)
{
    const std::string &noise = scenario_.noiseBeforeBlockAnswer;
    switch (answer) {
    case BlockAnswer::Ack:
        outbox_.Send(noise + AckAnswer, scenario_.answerDelayMs);
        break;
    case BlockAnswer::Nak:
        outbox_.Send(noise + NakAnswer, scenario_.answerDelayMs);
        break;
    case BlockAnswer::Rs:
        outbox_.Send(noise + RsAnswer, scenario_.answerDelayMs);
        break;
    case BlockAnswer::Silence:
        break;
    case BlockAnswer::NoCarrier:
        LoseCarrier();
        break;
    }
}

void TapTerminal::EndTransaction()
{
    sawEot_ = false;
    ++record_.endOfTransactions;
    // Without an answer the phase stays as it was, so the sender may repeat the end or send more
    // blocks.
    if (!scenario_.answerLogoff)
        return;
    outbox_.Send(LogoffAnswer, scenario_.answerDelayMs);
    phase_ = Phase::Ended;
    outbox_.StopFlood();
    hangUp_(scenario_.noCarrierDelayMs);
}

void TapTerminal::LoseCarrier()
{
    phase_ = Phase::Ended;
    hangUp_(scenario_.answerDelayMs);
}

} // namespace twsim
