/*
 * Keeps the open ports in a fixed array whose index is the id, a negative fd marking a free slot;
 * the methods take the mutex for their whole run.
 */
#include "PortTable.h"

namespace twcomm
{

PortTable &PortTable::Instance()
{
    static PortTable table;
    return table;
}

int PortTable::Add(const OpenPort &port)
{
    std::lock_guard lock(mutex_);
    // The lowest free slot wins, so an id is handed out again after its port was removed.
    for (int id = 0; id < Capacity; ++id) {
        if (ports_[id].fd < 0) {
            ports_[id] = port;
            return id;
        }
    }
    return -1;
}

OpenPort PortTable::Remove(int id)
{
    std::lock_guard lock(mutex_);
    if (id < 0 || id >= Capacity)
        return {};
    // The descriptor is not closed here; it goes to the caller inside the returned copy.
    OpenPort port = ports_[id];
    ports_[id] = {};
    return port;
}

int PortTable::IdOfPort(int portNumber)
{
    std::lock_guard lock(mutex_);
    for (int id = 0; id < Capacity; ++id)
        if (ports_[id].fd >= 0 && ports_[id].portNumber == portNumber)
            return id;
    return -1;
}

} // namespace twcomm
