#pragma once

#include <QString>
#include <QStringList>
#include <concepts>
#include <cstdint>
#include <mutex>
#include <vector>

// What a renderer was asked to do, in order, until the GPU stage draws for real. Every entry carries a
// process-wide sequence number, so that the calls made to different renderers can be put in one order.
// Nothing is kept unless recording is switched on (tests do), so that a long run does not grow it.
class SVRenderCallRecord {
public:
    struct Call {
        uint64_t sequence = 0;
        QString name;
    };

    void add(const QString &name);
    // The name `makeName` gives, made only while recording (for names built from parts).
    template <std::invocable MakeName> void add(MakeName &&makeName)
    {
        if (isRecording())
            add(QString(makeName()));
    }
    std::vector<Call> calls() const;
    QStringList names() const;
    void clear();
    // The sequence number the next call anywhere will get.
    static uint64_t nextSequence();
    // Process-wide; off at start.
    static bool isRecording();
    static void setRecording(bool recording);

private:
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
};
