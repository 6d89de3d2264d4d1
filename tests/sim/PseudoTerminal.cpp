/*
 * Opens a pseudo-terminal pair and keeps both ends, so a program under test can open the slave by
 * its path while the test works the master.
 */
#include "PseudoTerminal.h"

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace twsim
{

PseudoTerminal::PseudoTerminal()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0)
        throw std::runtime_error("no pseudo-terminal name");
    slavePath_ = name;
    // Holding the slave open keeps the raw settings and spares the master a hangup when the
    // program closes its own end.
    heldSlave_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (heldSlave_ < 0)
        throw std::runtime_error("pseudo-terminal slave cannot be opened");
    // Without raw mode the line discipline would echo and translate what the simulator writes.
    termios settings;
    tcgetattr(heldSlave_, &settings);
    cfmakeraw(&settings);
    tcsetattr(heldSlave_, TCSANOW, &settings);
}

std::string PseudoTerminal::ReadWritten(std::size_t count) const
{
    std::string bytes;
    // Gives up after 200 waits of at most 5 ms, about a second, and may return fewer bytes than
    // asked, or more.
    for (int turn = 0; turn < 200 && bytes.size() < count; ++turn) {
        pollfd line{master_, POLLIN, 0};
        poll(&line, 1, 5);
        char buffer[4096];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

bool PseudoTerminal::Put(const std::string &bytes) const
{
    // False can also mean that only part of the bytes went out.
    return write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

PseudoTerminal::~PseudoTerminal()
{
    if (heldSlave_ >= 0)
        close(heldSlave_);
    if (master_ >= 0)
        close(master_);
}

} // namespace twsim
