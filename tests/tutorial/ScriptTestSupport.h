#pragma once

#include "HVScriptCommands.h"
#include "HVScriptEngine.h"
#include "HVScriptEnvironment.h"

#include "platform/foundation/NotificationCenter.h"
#include "support/TestSupport.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace scripttest {

// What a script did, in order.
// What a test's handlers noted. Engines of a test that ended while they still waited stay in the registry
// until something cancels them (a later test's cancelAll): their handlers then note nothing.
struct Trace {
    std::shared_ptr<QStringList> noted = std::make_shared<QStringList>();
    QStringList &events = *noted;
    std::function<void()> note(const QString &event)
    {
        return [kept = std::weak_ptr<QStringList>(noted), event] {
            if (const auto list = kept.lock())
                *list << event;
        };
    }
    qsizetype count(const QString &event) const { return events.count(event); }
};

inline std::shared_ptr<platform::DispatchQueue> mainQueue()
{
    return platform::DispatchQueue::main().shared_from_this();
}

// An engine on the shared environment whose handlers note "completion" and "cleanup".
inline std::shared_ptr<HVScriptEngine> engineFor(HVScriptCommandList commands, Trace &trace)
{
    return HVScriptEngine::make(std::move(commands), HVScriptEnvironment::shared(),
                                trace.note(QStringLiteral("completion")), trace.note(QStringLiteral("cleanup")));
}

// Counts the postings of a notification (from the given object, or any).
class PostCounter {
public:
    explicit PostCounter(const QString &name, const void *object = nullptr)
        : m_token(platform::NotificationCenter::defaultCenter().addObserver(
              name, object, [this](const platform::Notification &) { ++m_count; }))
    {
    }
    int count() const { return m_count; }

private:
    int m_count = 0;
    platform::NotificationCenter::Token m_token;
};

// Runs the engine on the main queue and waits for its end notification.
inline bool runsToEnd(const std::shared_ptr<HVScriptEngine> &engine)
{
    PostCounter ended(HVScriptEngine::didEndNotification, engine.get());
    engine->run(mainQueue());
    return testsupport::spinUntil([&] { return ended.count() > 0; });
}

// Lets the main queue run for a while (a real timer of that length), for checks that something does not
// happen: ends when the timer has fired, never by sleeping.
inline void letRun(std::chrono::milliseconds duration)
{
    bool fired = false;
    platform::DispatchQueue::main().asyncAfter(duration, [&fired] { fired = true; });
    testsupport::spinUntil([&] { return fired; });
}

} // namespace scripttest
