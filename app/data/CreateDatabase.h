#pragma once
// Making the tables ready at start-up: every missing table is created, every missing index file
// gets its tags, and the main window's data set on each table is opened, in a fixed order.
//
// A step that cannot go on (the tags cannot be built because the table is in use elsewhere, or a
// file that is there is not a table the program can use) stops the whole run: the caller shows
// the outcome's message (the table's own notice when the tags are blocked, else the data set's
// or the engine's error, in the application's error box) and ends the program with exit code 0.
// Nothing that was there is overwritten; the tables after the failing one are not touched.

#include "app/data/DatabaseHost.h"
#include "app/data/TableLayouts.h"

#include <QString>

namespace tellwave::data
{

struct StepOutcome {
    enum class Kind {
        Ready,         // the table is there, indexed, and its data set open
        IndexBlocked,  // no exclusive use for building the tags: message is the table's own
        TableUnusable, // a file is damaged, lacks a field or has one of another type, or the
                       // data set would not open: message is that error, naming the file
    };
    Kind kind = Kind::Ready;
    QString message;

    bool ready() const { return kind == Kind::Ready; }
};

// Closes the main window's users and paging services data sets, then runs the seven steps below
// in order, stopping at the first one that is not ready and returning its outcome.
StepOutcome CreateDatabase(DatabaseHost &host);

// One step a table: creates the table when its .dbf is missing (else checks the one there),
// builds its tags when its .cdx is missing, and opens the main window's data set on it.
StepOutcome Create_Busers(DatabaseHost &host);
StepOutcome Create_PageComp(DatabaseHost &host);
StepOutcome Create_Modems(DatabaseHost &host);
StepOutcome Create_MsgLog(DatabaseHost &host);
StepOutcome Create_Sched(DatabaseHost &host);
StepOutcome Create_Groups(DatabaseHost &host);
StepOutcome Create_QuickMsg(DatabaseHost &host);

// Builds every tag of the table into its compound index, which the first tag creates: opens the
// table exclusively under its exclusive alias, adds the tags in layout order, closes the work
// area. When a tag cannot be built, the index file made here is removed again so that the next
// start builds it afresh.
StepOutcome BuildIndexTags(const TableLayout &layout);
StepOutcome Index_Busers();
StepOutcome Index_Groups();

} // namespace tellwave::data
