#pragma once
// Mending what a process killed in the middle of a change left (see TableJournal.h): the index
// pages of its commit, the keys of the records it was writing, the bytes of a record it never
// counted.

#include "platform/xbase/Status.h"

namespace xbase
{

class File;
class TableJournal;

// Writes the last whole page entry of the journal into the index again, or cuts the index back
// to its length before the change when there is none. Before the index is read.
Status replayIndexPages(const TableJournal &journal, File &indexFile);

} // namespace xbase
