#include "Synchronized.h"

#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

struct ObjectLock {
    std::recursive_mutex mutex;
    int users = 0;
};

struct ObjectLocks {
    std::mutex mutex;
    // Nodes of an unordered_map stay where they are, so an entry may be locked outside the table's lock.
    std::unordered_map<const void *, ObjectLock> locks;
};

ObjectLocks &objectLocks()
{
    static ObjectLocks table;
    return table;
}

} // namespace

SynchronizedScope::SynchronizedScope(const void *object) : m_object(object)
{
    ObjectLocks &table = objectLocks();
    ObjectLock *entry;
    {
        std::lock_guard lock(table.mutex);
        entry = &table.locks[object];
        ++entry->users;
    }
    entry->mutex.lock();
    m_entry = entry;
}

SynchronizedScope::~SynchronizedScope()
{
    auto *entry = static_cast<ObjectLock *>(m_entry);
    entry->mutex.unlock();
    ObjectLocks &table = objectLocks();
    std::lock_guard lock(table.mutex);
    if (--entry->users == 0)
        table.locks.erase(m_object);
}

} // namespace platform
