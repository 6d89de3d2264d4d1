#pragma once
// The library's one session record and the values it keeps beside it. There is one session per
// process: the record is cleared at the start of every accepted call.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace tellwav
{

// What holds in each state (the step that reaches the state has already started its wait).
enum class SessionState : std::int16_t {
    InitModem = 0,           // the init script is being sent (with its pauses); direct line:
                             // nothing sent yet, the next step starts the "ID=" wait
    AwaitModemOk = 1,        // script sent, waiting for "OK" CR LF
    AwaitConnect = 2,        // dial text sent, waiting for "CONNECT"
    AwaitIdPrompt = 3,       // connected, waiting for "ID="; retryCount CRs sent so far
    AwaitGoAhead = 4,        // log-on text sent, waiting for ESC "[p" CR
    SendFirstBlock = 5,      // go-ahead received; no wait pending, the first block goes next
    AwaitBlockAnswer = 6,    // a block is out, waiting for ACK/NAK/RS; retryCount repeats so far
    AwaitTerminalHangup = 7, // EOT sent (or aborted), waiting for ESC EOT CR
    AwaitNoCarrier = 8,      // DTR and RTS dropped, waiting for "NO CARRIER"
};

// WaitResult values.
inline constexpr std::int16_t WaitExpected = 0;
inline constexpr std::int16_t WaitAck = 1;
inline constexpr std::int16_t WaitNak = 2;
inline constexpr std::int16_t WaitRs = 3;
inline constexpr std::int16_t WaitTimedOut = -1;
inline constexpr std::int16_t WaitNoCarrier = -2;

// Time-outs in seconds.
inline constexpr int OkTimeout = 60;
inline constexpr int IdPromptTimeout = 3;
inline constexpr int GoAheadTimeout = 8;
inline constexpr int BlockAnswerTimeout = 20;
inline constexpr int LogoffTimeout = 4;
inline constexpr int NoCarrierTimeout = 3;
inline constexpr int SuffixConnectTimeout = 8;

inline constexpr int InputCapacity = 100;
inline constexpr int BlockTextCapacity = 1003;
inline constexpr int ResultTextCapacity = 200; // fits the caller's 201-byte buffer
inline constexpr int BadListCapacity = 400;
inline constexpr int StatusFieldWidth = 70;
inline constexpr int ScratchCapacity = 999;

// Marks "log on without a password" in PagingSession::password.
inline constexpr char NoPasswordMarker = '\x80';

struct PagingSession {
    SessionState state = SessionState::InitModem;
    char inputText[InputCapacity + 2] = {};
    std::int16_t inputLength = 0;
    std::int64_t deadline = 0; // calendar second; 0 = no wait pending
    char expectedText[102] = {};
    std::int16_t waitResult = 0;
    std::int16_t retryCount = 0;
    char number[51] = {};
    char dialSuffix[46] = {};
    std::int8_t extraConnectSeconds = 0;
    // Heap copies of the lists with every "^" turned into a terminator. Offsets and counts are
    // wider than 16 bits so that long lists cannot wrap them.
    std::unique_ptr<char[]> pagerIds;
    std::size_t pagerIdsLength = 0;
    std::size_t currentIdOffset = 0;
    std::unique_ptr<char[]> messages;
    std::size_t messagesLength = 0;
    std::int32_t entryCount = 0;
    std::size_t currentMessageOffset = 0;
    char blockText[BlockTextCapacity + 1] = {};
    std::int32_t blockNumber = 0;
    std::int16_t blockLimit = 0;
    char initScript[80] = {};
    std::int16_t initScriptPosition = 0;
    std::int64_t pauseSecond = 0;
    char dialCommand[20] = {};
    std::int32_t baudRate = 0;
    std::int16_t dataBits = 0;
    char parity = 0;
    int portId = -1;
    char portName[6] = {};
    char logPath[81] = {};
    char resultText[ResultTextCapacity + 1] = {};
    std::int16_t resultCode = 0;
    bool minimized = false;
    std::int32_t messageIndex = 0;
    char password[11] = {};
    char badList[BadListCapacity + 1] = {};
    std::int32_t badCount = 0;
    bool broadcast = false;
    bool directLine = false;
};

PagingSession &Session();

// Clears the record (freeing its heap copies).
void ResetSession();

// The shared working line: log lines and status texts are composed in it.
char *ScratchLine();

// The one-session guard. AcquireBusyFlag gives false when a session is already running.
bool AcquireBusyFlag();
void ReleaseBusyFlag();

// Copies `text` into `field` of `capacity` characters plus terminator, cutting what is longer.
void CopyBounded(char *field, std::size_t capacity, const char *text);
template <std::size_t N> void CopyBounded(char (&field)[N], const char *text)
{
    CopyBounded(field, N - 1, text);
}

} // namespace tellwav
