#pragma once
// The real serial line: every call goes to platform/comm.

#include "LineSeams.h"

namespace tellwav
{

LinePort &CommLinePort();

} // namespace tellwav
