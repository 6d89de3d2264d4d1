#pragma once

namespace db
{
class TwwTable;
}

// Home, End, Up and Down (Qt key codes) move the table to its first, last, previous and next
// record; any other key does nothing.
void NavigateByKey(db::TwwTable &table, int key);
