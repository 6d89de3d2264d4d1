#pragma once
// Builds a session from request texts the way the entry point does, on the fake line and clock,
// and plays the paging terminal's usual answers to move it from state to state.

#include "EntryFlow.h"
#include "FakeLine.h"
#include "PagingSession.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct RequestTexts {
    std::string port = "COM1";
    std::string speed = "2400";
    std::string init = "AT~";
    std::string dial = "ATDT";
    std::string number = "5551234";
    std::string ids = "123";
    std::string limit = "20";
    std::string messages = "HI";
    std::string log;
    std::string reserved[3];
    std::string minimize;
    std::string suffix;
    std::string extra;
    std::string result = std::string(300, '\x7f');
    int top = 10;
    int left = 20;

    tellwav::PageArguments arguments();
};

class SessionRig
{
public:
    FakeLine line;
    FakeClock clock;
    QTemporaryDir dir;
    RequestTexts request;

    SessionRig();
    ~SessionRig();

    // PrepareSession and InitPort as the entry point runs them; the log goes to logFile().
    int prepare();
    int step();
    // What the modem or terminal usually answers in the current state.
    std::string_view usualAnswer() const;
    // Plays the usual answer to the state the session stands in, then steps.
    int playStep();
    tellwav::SessionState state() const { return tellwav::Session().state; }
    // Plays the usual answers until the session stands in `target`.
    void reach(tellwav::SessionState target);
    // Plays on until SessionStep reports the end; the number of steps taken.
    int finish();

    QString logFile() const;
    QByteArray logText() const;
    // The TAP blocks written so far: pager id and text (with "CONT:" when sent).
    std::vector<std::pair<std::string, std::string>> blocks() const;
};
