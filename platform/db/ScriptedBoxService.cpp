/*
 * Records every request, then answers from a first-in, first-out queue without opening a window.
 */
#include "ScriptedBoxService.h"

namespace db
{

BoxButton ScriptedBoxService::show(const BoxRequest &request)
{
    shown_.append(request);
    if (answers_.isEmpty())
        return escapeAnswer(request.buttons);
    // The queued answer is returned as it is, even if the request offers no such button.
    return answers_.takeFirst();
}

QString ScriptedBoxService::lastText() const
{
    return shown_.isEmpty() ? QString() : shown_.last().text;
}

void ScriptedBoxService::clear()
{
    answers_.clear();
    shown_.clear();
}

} // namespace db
