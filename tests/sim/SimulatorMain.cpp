// tellwave-sim: a modem and paging terminal on a pseudo-terminal, for trying the program by hand.
//
//   tellwave-sim [--direct] [--dial connect|busy|nodialtone|noanswer|nocarrier|silence]
//                [--nak N] [--reject PAGERID]...
//
// Prints the slave device to put in TELLWAVE_COM1..4, serves calls until interrupted, then lists
// the blocks it received. A pseudo-terminal shows no DTR, so the modem hangs up only when the
// terminal ends the call: after a call that broke off, start the simulator again.

#include "LineSimulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unistd.h>

using namespace twsim;

namespace
{

volatile std::sig_atomic_t interrupted = 0;

void Interrupt(int)
{
    interrupted = 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: tellwave-sim [--direct] [--dial connect|busy|nodialtone|noanswer|"
                         "nocarrier|silence] [--nak N] [--reject PAGERID]...\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    const std::map<std::string, DialAnswer> dialAnswers = {
        {"connect", DialAnswer::Connect},       {"busy", DialAnswer::Busy},
        {"nodialtone", DialAnswer::NoDialTone}, {"noanswer", DialAnswer::NoAnswer},
        {"nocarrier", DialAnswer::NoCarrier},   {"silence", DialAnswer::Silence},
    };
    Scenario scenario;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--direct") {
            scenario.directLine = true;
            scenario.idPrompt = IdPrompt::OnCarriageReturn;
        } else if (option == "--dial" && hasValue && dialAnswers.count(argv[i + 1])) {
            scenario.dial = dialAnswers.at(argv[++i]);
        } else if (option == "--nak" && hasValue) {
            const int count = std::atoi(argv[++i]);
            if (count < 0 || count > 1000)
                return Usage();
            scenario.blockAnswers.assign(static_cast<std::size_t>(count), BlockAnswer::Nak);
        } else if (option == "--reject" && hasValue) {
            scenario.rejectedPagerIds.insert(argv[++i]);
        } else {
            return Usage();
        }
    }

    std::signal(SIGINT, Interrupt);
    std::signal(SIGTERM, Interrupt);
    LineSimulator sim(scenario);
    std::printf("%s\n", sim.slavePath().c_str());
    std::fflush(stdout);
    while (!interrupted)
        pause();
    sim.Stop();

    const SimRecord record = sim.record();
    std::fprintf(stderr, "%d call(s), %zu block(s)\n", record.calls, record.blocks.size());
    for (const ReceivedBlock &block : record.blocks)
        std::fprintf(stderr, "%s %s: %s\n", block.checksumOk ? "ok " : "bad", block.pagerId.c_str(),
                     block.text.c_str());
    return 0;
}
