#pragma once
// A pseudo-terminal pair: the master side for the simulator, the slave path for the port under
// test. The slave is held open here so the master never reads EIO between the port's opens.

#include <string>

namespace twsim
{

class PseudoTerminal
{
public:
    PseudoTerminal(); // throws std::runtime_error when no pseudo-terminal can be had
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    int masterFd() const { return master_; }
    const std::string &slavePath() const { return slavePath_; }

    // For tests that play the far end themselves: what the port wrote, up to `count` bytes,
    // waiting about a second at most; and bytes put on the line for the port, false when they
    // did not all fit.
    std::string ReadWritten(std::size_t count) const;
    bool Put(const std::string &bytes) const;

private:
    int master_ = -1;
    int heldSlave_ = -1;
    std::string slavePath_;
};

} // namespace twsim
