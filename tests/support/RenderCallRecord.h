#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <mutex>
#include <vector>

// What a recording renderer was asked to do, in order. Every entry carries a process-wide sequence
// number, so that the calls made to different renderers can be put in one order. Thread-safe.
class RenderCallRecord {
public:
    struct Call {
        uint64_t sequence = 0;
        QString name;
    };

    void add(const QString &name);
    std::vector<Call> calls() const;
    QStringList names() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
};
