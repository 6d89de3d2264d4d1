#pragma once
// One KESTRELPAGE call against a simulator, with the arguments the main program would pass.

#include "LineSimulator.h"
#include "Scenario.h"
#include "SimRecord.h"

#include <cstdint>
#include <functional>
#include <string>

namespace twsim
{

struct PageCall {
    std::string port = "COM1";
    std::string speed = "2400";
    std::string initScript = "AT~";
    std::string dialCommand = "ATDT";
    std::string numberText = "5551234^";
    std::string pagerIds = "1001";
    std::string blockLimit = "80";
    std::string messages = "HELLO";
    std::string logPath;
    std::string reserved1 = " ";
    std::string reserved2 = "OPERATOR";
    std::string reserved3 = "COMPANY";
    std::string minimize = "N";
    std::string dialSuffix;
    std::string extraSeconds = "0";
    std::int16_t windowTop = 100;
    std::int16_t windowLeft = 100;

    // Calls KESTRELPAGE on copies of the texts; gives the code and fills resultText.
    std::int16_t Run();
    std::string resultText;
};

struct SessionOutcome {
    int code = -1;
    std::string resultText;
    SimRecord line;
    std::string log; // the whole log file, CR LF and raw input included
    double seconds = 0;
    bool portReleased = false; // COM1 could be opened again right after the call
};

// Plays `scenario` on a fresh simulator behind COM1 and runs `call` through it, logging into a
// temporary file unless the call names one. `duringCall`, when given, runs every 50 ms of the
// call from the caller's event loop, as a timer of the main program would.
SessionOutcome RunSession(const Scenario &scenario, PageCall call,
                          const std::function<void(const LineSimulator &)> &duringCall = {});

// The log as the library writes it: every line followed by CR LF.
std::string LogLines(std::initializer_list<std::string> lines);

} // namespace twsim
