#include "NumericPage.h"

void SendNumericPage(PageRequest &, const SendState &, SendSteps &steps)
{
    // Not built yet: the pager's own number, the pauses, the digits and "#" come here.
    steps.showStatus(
        QStringLiteral("Numeric-only pages cannot be sent yet: not available in this version."));
}
