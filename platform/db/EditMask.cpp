/*
 * Expands a mask into a list with one case rule per position, which both public functions read.
 * The length is the size of that list, and the case change applies it to the text index by index.
 * Nothing here checks whether a character suits its mask position.
 */
#include "EditMask.h"

#include <QList>

namespace db
{

namespace
{

enum class CaseRule { AsTyped, Upper, Lower };

// One case rule for each position of the mask.
QList<CaseRule> positions(const QString &mask)
{
    // For example, ">c<>cc;1" gives Upper, AsTyped, AsTyped, hence a length of 3.
    QList<CaseRule> out;
    CaseRule rule = CaseRule::AsTyped;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u';')
            break;
        // Must be tested before the single '<', or "<>" would be read as lower case followed by
        // upper case.
        if (c == u'<' && i + 1 < mask.size() && mask[i + 1] == u'>') {
            rule = CaseRule::AsTyped;
            ++i;
        } else if (c == u'>') {
            rule = CaseRule::Upper;
        } else if (c == u'<') {
            rule = CaseRule::Lower;
        } else if (c == u'\\') {
            // Skipping the escaped character also keeps an escaped ';', '<' or '>' from acting as
            // a control character.
            ++i; // an escaped literal takes a position
            out.append(CaseRule::AsTyped);
        } else {
            out.append(rule);
        }
    }
    return out;
}

} // namespace

int EditMaskLength(const QString &mask)
{
    return static_cast<int>(positions(mask).size());
}

QString ApplyEditMaskCase(const QString &mask, const QString &text)
{
    const QList<CaseRule> rules = positions(mask);
    QString out = text;
    // Text longer than the mask keeps its tail unchanged; it is not cut.
    for (qsizetype i = 0; i < out.size() && i < rules.size(); ++i) {
        if (rules[i] == CaseRule::Upper)
            out[i] = out[i].toUpper();
        else if (rules[i] == CaseRule::Lower)
            out[i] = out[i].toLower();
    }
    return out;
}

} // namespace db
