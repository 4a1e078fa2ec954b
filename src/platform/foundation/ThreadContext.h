#pragma once

#include <QObject>
#include <functional>

namespace platform {

// An object through which other threads hand jobs to the thread it lives on; that thread's Qt event loop
// runs them in the order they were posted. Unlike a queued call through Qt, the hand-over is one the
// thread sanitizer can follow.
class ThreadContext : public QObject {
public:
    using Job = std::function<void()>;

    explicit ThreadContext(QObject *parent = nullptr);

    // Queues the job for the context's thread and returns.
    void post(Job job);
    // Runs the job on the context's thread and waits for it (at once when called there); an exception
    // the job throws reaches the caller.
    void runAndWait(const Job &job);

    bool event(QEvent *event) override;
};

} // namespace platform
