/*
 * Appends calls to a list guarded by each record's own mutex, while the switch and the sequence
 * counter are atomics shared by all records.
 */
#include "SVRenderCallRecord.h"

#include <atomic>

namespace {

std::atomic<uint64_t> &sequenceCounter()
{
    // Starts at 1, so the 0 of a default Call never belongs to a recorded one.
    static std::atomic<uint64_t> counter{1};
    return counter;
}

std::atomic<bool> recording{false};

} // namespace

bool SVRenderCallRecord::isRecording()
{
    return recording.load();
}

void SVRenderCallRecord::setRecording(bool on)
{
    recording = on;
}

void SVRenderCallRecord::add(const QString &name)
{
    if (!recording.load())
        return;
    // Taken after the check, so ignored calls use up no numbers.
    const uint64_t sequence = sequenceCounter().fetch_add(1);
    std::lock_guard lock(m_mutex);
    m_calls.push_back({sequence, name});
}

std::vector<SVRenderCallRecord::Call> SVRenderCallRecord::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

QStringList SVRenderCallRecord::names() const
{
    std::lock_guard lock(m_mutex);
    QStringList names;
    for (const Call &call : m_calls)
        names.append(call.name);
    return names;
}

void SVRenderCallRecord::clear()
{
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

uint64_t SVRenderCallRecord::nextSequence()
{
    return sequenceCounter().load();
}
