#pragma once
// The program's own message boxes, shown through the box service the window was given.

#include <QString>

namespace db
{
class BoxService;
class TwwTable;
} // namespace db

// The information box (caption "Information", OK) through which failures and notices are shown;
// it shows the first 255 characters of the text.
void ShowNotice(db::BoxService &boxes, const QString &text);

// Asks "Delete Record?" (caption "Confirm", Yes and Cancel); Yes deletes the table's current
// record with the data set's own delete, which raises its own error on an empty or closed table.
// True when a record was deleted.
bool ConfirmAndDelete(db::BoxService &boxes, db::TwwTable &table);

// The warning box (caption "Warning", OK and Cancel); true when the operator chose OK.
bool ConfirmWarning(db::BoxService &boxes, const QString &text);
