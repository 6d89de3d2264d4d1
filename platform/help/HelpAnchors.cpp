/*
 * Collects the anchor names from every text fragment of a document and looks a jump id up among
 * them.
 */
#include "platform/help/HelpAnchors.h"

#include <QTextBlock>
#include <QTextDocument>

namespace twhelp
{

QStringList anchorNames(const QTextDocument &document)
{
    QStringList names;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            names += it.fragment().charFormat().anchorNames();
    return names;
}

QString findTopicAnchor(const QTextDocument &document, const QString &jumpId)
{
    if (jumpId.isEmpty())
        return {};
    // The document's own spelling is returned, not the caller's: "INTRO" finds and gives "Intro".
    for (const QString &name : anchorNames(document))
        if (name.compare(jumpId, Qt::CaseInsensitive) == 0)
            return name;
    return {};
}

} // namespace twhelp
