#pragma once
// How the simulated modem and paging terminal behave for one test.

#include <set>
#include <string>
#include <vector>

namespace twsim
{

enum class DialAnswer { Connect, Busy, NoDialTone, NoAnswer, NoCarrier, Silence };

enum class IdPrompt {
    AfterConnect,     // "ID=" a moment after the connection, and again for every CR
    OnCarriageReturn, // "ID=" only in answer to a CR
    Never,
    NoCarrier, // the line drops instead of the prompt
};

enum class LogonAnswer { GoAhead, Silence, Flood, NoCarrier };

enum class BlockAnswer { Ack, Nak, Rs, Silence, NoCarrier };

struct Scenario {
    // A terminal wired to the line: no modem commands, on line from the start.
    bool directLine = false;
    // Data bits the line carries. A pseudo-terminal carries eight whatever the port asks, so with
    // 7 the simulator keeps only the low seven bits of each byte, as a 7E1 line delivers them.
    int dataBits = 8;

    bool modemAnswersOk = true;     // "OK" to every AT command but a dial; false: silent
    std::string okWord = "OK";      // the word of that answer, between CR LF and CR LF
    int okDelayMs = 0;              // how long after the command the answer comes
    std::string commandNoise;       // sent before the answer (or alone when silent)
    bool floodAfterCommand = false; // garbage without end after a command but a dial
    bool modemEcho = false;
    DialAnswer dial = DialAnswer::Connect;
    int dialDelayMs = 100;

    IdPrompt idPrompt = IdPrompt::AfterConnect;
    int idPromptDelayMs = 800; // long enough for the port to start its wait after CONNECT
    std::string noiseBeforeIdPrompt;

    LogonAnswer logon = LogonAnswer::GoAhead;

    // The answer to the n-th block received (from 0); blocks past the list are acknowledged.
    std::vector<BlockAnswer> blockAnswers;
    std::set<std::string> rejectedPagerIds; // RS for any block to these ids
    std::string noiseBeforeBlockAnswer;
    int answerDelayMs = 20;

    bool answerLogoff = true;    // ESC EOT CR after EOT CR
    int noCarrierDelayMs = 1000; // then the modem reports NO CARRIER (not on a direct line)
};

} // namespace twsim
