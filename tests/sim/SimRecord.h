#pragma once
// What the simulator saw on the line, for the tests to check.

#include <chrono>
#include <string>
#include <vector>

namespace twsim
{

struct ReceivedBlock {
    std::string pagerId;
    std::string text; // "CONT:" included
    bool checksumOk = false;
    std::chrono::steady_clock::time_point arrived;
};

struct SimRecord {
    std::string received;                   // every byte, in order
    std::vector<std::string> modemCommands; // command lines without their CR
    std::vector<std::string> logons;        // ESC "PG1" ... CR, whole
    std::vector<ReceivedBlock> blocks;      // every block, repeats included
    int carriageReturnsWhileAwaitingLogon = 0;
    int endOfTransactions = 0;
    int calls = 0; // connections made
};

} // namespace twsim
