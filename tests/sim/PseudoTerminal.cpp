#include "PseudoTerminal.h"

#include <cstdlib>
#include <fcntl.h>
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
    heldSlave_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (heldSlave_ < 0)
        throw std::runtime_error("pseudo-terminal slave cannot be opened");
    // Without raw mode the line discipline would echo and translate what the simulator writes.
    termios settings;
    tcgetattr(heldSlave_, &settings);
    cfmakeraw(&settings);
    tcsetattr(heldSlave_, TCSANOW, &settings);
}

PseudoTerminal::~PseudoTerminal()
{
    if (heldSlave_ >= 0)
        close(heldSlave_);
    if (master_ >= 0)
        close(master_);
}

} // namespace twsim
