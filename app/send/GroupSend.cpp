#include "GroupSend.h"

bool SendGroupMessage(PageRequest &, int, const SendState &, SendSteps &steps)
{
    // Not built yet: the member file, the batches per service and their status lines come here.
    steps.showStatus(
        QStringLiteral("Group messages cannot be sent yet: not available in this version."));
    return true;
}
