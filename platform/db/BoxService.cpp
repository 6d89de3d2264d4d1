/*
 * Picks Ok for a box whose sole button is Ok, and Cancel for the other button sets.
 */
#include "BoxService.h"

namespace db
{

BoxButton escapeAnswer(BoxButtons buttons)
{
    return buttons == BoxButtons::Ok ? BoxButton::Ok : BoxButton::Cancel;
}

} // namespace db
