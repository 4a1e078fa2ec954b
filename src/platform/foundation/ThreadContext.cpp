#include "ThreadContext.h"

#include "ThreadHandOver.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <exception>
#include <future>

namespace platform {

namespace {

// A job on its way to a context's thread, handed over as this event.
class JobEvent : public QEvent {
public:
    static QEvent::Type kind()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    explicit JobEvent(ThreadContext::Job job) : QEvent(kind()), m_job(std::move(job)) {}
    // A job still waiting when its context's thread ends is destroyed there undelivered (by the event loop's
    // cleanup at exit): that side receives the hand-over too.
    ~JobEvent() override { handOverReceived(this); }

    void run() const { m_job(); }

private:
    ThreadContext::Job m_job;
};

#if defined(SLIDOVIA_THREAD_SANITIZER)
// Application-wide event filters see a job's event before its context does, and read it: the hand-over is
// received as the event enters Qt's delivery, ahead of every filter. Qt calls this for each event it
// delivers; it handles none. Registered while the program starts, before any thread but the first runs.
bool receiveHandOver(void **data)
{
    handOverReceived(data[1]);
    return false;
}

[[maybe_unused]] const bool receivingAtDelivery =
    QInternal::registerCallback(QInternal::EventNotifyCallback, receiveHandOver);
#endif

} // namespace

ThreadContext::ThreadContext(QObject *parent) : QObject(parent)
{
}

void ThreadContext::post(Job job)
{
    auto *event = new JobEvent(std::move(job));
    handOverSent(event);
    QCoreApplication::postEvent(this, event);
}

void ThreadContext::runAndWait(const Job &job)
{
    if (QThread::currentThread() == thread()) {
        job();
        return;
    }
    std::exception_ptr error;
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    post([&] {
        try {
            job();
        } catch (...) {
            error = std::current_exception();
        }
        done.set_value();
    });
    finished.wait();
    if (error)
        std::rethrow_exception(error);
}

bool ThreadContext::event(QEvent *event)
{
    // Received before the event is read at all: its type is part of what was handed over.
    handOverReceived(event);
    if (event->type() != JobEvent::kind())
        return QObject::event(event);
    static_cast<const JobEvent *>(event)->run();
    return true;
}

} // namespace platform
