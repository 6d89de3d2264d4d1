#pragma once
// The topics of an HTML help file: every <a name="..."> anchor is the topic of that jump id.

#include <QString>
#include <QStringList>

class QTextDocument;

namespace twhelp
{

QStringList anchorNames(const QTextDocument &document);

// The anchor that `jumpId` names, matched regardless of case as help jump ids are; empty when the
// document has none.
QString findTopicAnchor(const QTextDocument &document, const QString &jumpId);

} // namespace twhelp
