/*
 * Appends named calls, numbered from one shared atomic counter, to a list that each record guards
 * with its own mutex; readers receive copies.
 */
#include "support/RenderCallRecord.h"

#include <atomic>

namespace {

std::atomic<uint64_t> &sequenceCounter()
{
    // Starts at 1, so no recorded call carries the 0 of a default Call until the counter wraps.
    static std::atomic<uint64_t> counter{1};
    return counter;
}

} // namespace

void RenderCallRecord::add(const QString &name)
{
    std::lock_guard lock(m_mutex);
    // Under the lock, so that one record's calls are in sequence order.
    m_calls.push_back({sequenceCounter().fetch_add(1), name});
}

std::vector<RenderCallRecord::Call> RenderCallRecord::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

QStringList RenderCallRecord::names() const
{
    std::lock_guard lock(m_mutex);
    QStringList names;
    for (const Call &call : m_calls)
        names.append(call.name);
    return names;
}

void RenderCallRecord::clear()
{
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}
