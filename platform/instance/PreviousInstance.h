#pragma once
// The later copy's side: asking the first copy to bring its main window to the user.

#include <QString>

namespace twinstance
{

// Connects to the first copy's socket, asks and waits for its answer, up to `timeoutMs` in all
// (the first copy may still be starting its server). Returns whether the first copy answered.
bool requestActivation(const QString &socketPath, int timeoutMs);

} // namespace twinstance
