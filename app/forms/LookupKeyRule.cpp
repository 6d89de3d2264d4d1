#include "LookupKeyRule.h"

#include "platform/db/TwwDBLookupCombo.h"

QChar LookupKeyRule(bool boxEmpty, bool textSelected, QChar typed)
{
    if (!boxEmpty && !textSelected)
        return typed;
    if (typed >= u'a' && typed <= u'z')
        return QChar(typed.unicode() - u'a' + u'A');
    return typed;
}

void InstallLookupKeyRule(db::TwwDBLookupCombo &box)
{
    box.setKeyPressHandler([&box](QChar &typed) {
        typed = LookupKeyRule(box.text().isEmpty(), box.hasSelectedText(), typed);
    });
}
