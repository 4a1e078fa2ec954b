#include "HVScriptCommands.h"

#include "HVScriptEngine.h"
#include "HVScriptEnvironment.h"
#include "HVScriptWindowController.h"

#include "platform/foundation/NotificationCenter.h"

#include <chrono>
#include <cmath>
#include <limits>

// The copy of a command that the engine runs is gone once execute() returns: queued work takes a copy of
// the command (or of what it needs) with it.

namespace {

// Zero for a delay that is negative or not a number; the longest a timer can hold (some 24 days) for one
// beyond, so that a huge delay never wraps round to an early end.
std::chrono::milliseconds millisecondsOf(double seconds)
{
    if (!(seconds > 0))
        return std::chrono::milliseconds(0);
    constexpr double longest = double(std::numeric_limits<int>::max());
    return std::chrono::milliseconds(qint64(std::min(std::round(seconds * 1000.0), longest)));
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Writes the jump target while the engine is still there.
void jump(const HVScriptCommand &command, std::optional<qsizetype> index)
{
    if (!index)
        return;
    if (const auto engine = command.scriptEngine.lock())
        engine->setCommandIndex(*index);
}

} // namespace

// Action.

HVScriptCommand_action::HVScriptCommand_action(std::function<void()> action) : action(std::move(action))
{
}

void HVScriptCommand_action::execute()
{
    queue->async([self = *this] {
        if (self.action)
            self.action();
        self.complete();
    });
}

// Conditional blocks.

HVScriptCommand_if::HVScriptCommand_if(std::function<bool()> condition, QString label)
    : HVScriptLabeledCommand(std::move(label)), condition(std::move(condition))
{
}

void HVScriptCommand_if::execute()
{
    queue->async([self = *this] {
        if (self.condition && self.condition()) {
            jump(self, index<HVScriptCommand_then>(self, self.label()));
        } else if (const auto elseIndex = index<HVScriptCommand_else>(self, self.label())) {
            jump(self, *elseIndex + 1);
        } else {
            jump(self, index<HVScriptCommand_endif>(self, self.label()));
        }
        self.complete();
    });
}

void HVScriptCommand_then::execute()
{
    queue->async([self = *this] { self.complete(); });
}

void HVScriptCommand_else::execute()
{
    queue->async([self = *this] {
        jump(self, index<HVScriptCommand_endif>(self, self.label()));
        self.complete();
    });
}

void HVScriptCommand_endif::execute()
{
    queue->async([self = *this] { self.complete(); });
}

// Waits. Each execution has a number of its own; work queued by an execution that was cancelled, or that a
// later execution replaced, finds another number and does nothing.

struct HVScriptCommand_wait::Helper {
    quint64 run = 0;
};

HVScriptCommand_wait::HVScriptCommand_wait(double delay) : delay(delay), m_helper(std::make_shared<Helper>())
{
}

void HVScriptCommand_wait::execute()
{
    const quint64 run = ++m_helper->run;
    queue->asyncAfter(millisecondsOf(delay), [helper = m_helper, run, completion = completionHandler] {
        if (helper->run != run)
            return;
        if (completion)
            completion();
    });
}

void HVScriptCommand_wait::cancel()
{
    ++m_helper->run;
}

struct HVScriptCommand_waitUntil::Helper {
    bool isCancelled = false;
    quint64 run = 0;
    std::chrono::steady_clock::time_point startTime;
};

HVScriptCommand_waitUntil::HVScriptCommand_waitUntil(std::function<bool()> condition,
                                                     std::optional<double> timeoutDuration,
                                                     std::function<void()> timeoutHandler)
    : condition(std::move(condition)), timeoutDuration(timeoutDuration), timeoutHandler(std::move(timeoutHandler)),
      m_helper(std::make_shared<Helper>())
{
}

void HVScriptCommand_waitUntil::execute()
{
    if (m_helper->isCancelled)
        return;
    // The time-out counts from the start of this execution, not from when the script was built.
    m_helper->startTime = std::chrono::steady_clock::now();
    const quint64 run = ++m_helper->run;
    queue->async([self = *this, run] { self.poll(run); });
}

void HVScriptCommand_waitUntil::poll(quint64 run) const
{
    if (m_helper->isCancelled || m_helper->run != run)
        return;
    if (condition && condition()) {
        complete();
        return;
    }
    if (timeoutDuration && secondsSince(m_helper->startTime) >= *timeoutDuration) {
        if (timeoutHandler)
            timeoutHandler();
        complete();
        return;
    }
    queue->async([self = *this, run] { self.poll(run); });
}

void HVScriptCommand_waitUntil::reset()
{
    m_helper->isCancelled = false;
}

void HVScriptCommand_waitUntil::cancel()
{
    m_helper->isCancelled = true;
    ++m_helper->run;
}

struct HVScriptCommand_waitForPublisher::Helper {
    qint64 count = 0;
    quint64 run = 0;
    std::vector<platform::Cancellable> subscribers;

    // Ends the execution: no later event or time-out of it is heard.
    void finish()
    {
        ++run;
        subscribers.clear();
    }
};

HVScriptCommand_waitForPublisher::HVScriptCommand_waitForPublisher(Subscribe publisher, qint64 minimumCount,
                                                                   std::optional<double> timeoutDuration,
                                                                   std::function<void()> timeoutHandler)
    : publisher(std::move(publisher)), minimumCount(minimumCount), timeoutDuration(timeoutDuration),
      timeoutHandler(std::move(timeoutHandler)), m_helper(std::make_shared<Helper>())
{
}

void HVScriptCommand_waitForPublisher::execute()
{
    m_helper->finish();
    // Counts the events after this start only, also when a repeated step runs the command again.
    m_helper->count = 0;
    const quint64 run = m_helper->run;
    const std::weak_ptr<Helper> weakHelper = m_helper;
    if (publisher) {
        auto onEvent = [weakHelper, run, queue = queue, minimumCount = minimumCount, completion = completionHandler] {
            queue->async([weakHelper, run, minimumCount, completion] {
                const auto helper = weakHelper.lock();
                if (!helper || helper->run != run)
                    return;
                if (++helper->count < minimumCount)
                    return;
                helper->finish();
                if (completion)
                    completion();
            });
        };
        m_helper->subscribers.push_back(publisher(std::move(onEvent)));
    }
    if (timeoutDuration) {
        queue->asyncAfter(millisecondsOf(*timeoutDuration),
                          [weakHelper, run, handler = timeoutHandler, completion = completionHandler] {
                              const auto helper = weakHelper.lock();
                              if (!helper || helper->run != run)
                                  return;
                              helper->finish();
                              if (handler)
                                  handler();
                              if (completion)
                                  completion();
                          });
    }
}

void HVScriptCommand_waitForPublisher::cancel()
{
    m_helper->finish();
}

// Steps.

HVScriptCommand_step::HVScriptCommand_step(QString label) : label(std::move(label)), helper(std::make_shared<Helper>())
{
}

void HVScriptCommand_step::execute()
{
    queue->async([self = *this] {
        if (const auto controller = HVScriptWindowController::shared())
            controller->setCurrentStep(self);
        self.complete();
    });
}

// Sub-scripts.

struct HVScriptCommand_run::Helper {
    std::shared_ptr<HVScriptEngine> subEngine;
};

HVScriptCommand_run::HVScriptCommand_run(HVScriptCommandList scriptCommands)
    : scriptCommands(std::move(scriptCommands)), m_helper(std::make_shared<Helper>())
{
}

void HVScriptCommand_run::execute()
{
    const std::shared_ptr<HVScriptEngine> engine = scriptEngine.lock();
    if (!engine)
        return;
    // The finish function holds the enclosing engine weakly and no part of this command but its
    // continuation, so the sub-engine it belongs to holds nothing that holds the sub-engine.
    auto finish = [weakEngine = scriptEngine, completion = completionHandler] {
        if (const auto controller = HVScriptWindowController::shared())
            controller->setCurrentEngine(weakEngine.lock());
        if (completion)
            completion();
    };
    const auto subEngine = HVScriptEngine::make(scriptCommands, engine->environment(), std::move(finish), {});
    if (const auto controller = HVScriptWindowController::shared())
        controller->setCurrentEngine(subEngine);
    m_helper->subEngine = subEngine;
    subEngine->run(queue);
}

void HVScriptCommand_run::cancel()
{
    if (const std::shared_ptr<HVScriptEngine> subEngine = m_helper->subEngine)
        subEngine->cancel();
}

std::shared_ptr<HVScriptEngine> HVScriptCommand_run::subEngine() const
{
    return m_helper->subEngine;
}

// Factories.

namespace HVScriptCommands {

HVAnyScriptCommand action(std::function<void()> action)
{
    return HVScriptCommand_action(std::move(action));
}

HVAnyScriptCommand action(const QString &name)
{
    return HVScriptCommand_action(HVScriptValue::named<std::function<void()>>(name).value_or([] {}));
}

HVAnyScriptCommand action(const char *name)
{
    return action(QString::fromUtf8(name));
}

HVAnyScriptCommand if_(std::function<bool()> condition, const HVScriptLabelText &label)
{
    return HVScriptCommand_if(std::move(condition), label.text);
}

HVAnyScriptCommand if_(const QString &conditionName, const HVScriptLabelText &label)
{
    return HVScriptCommand_if(HVScriptValue::named<std::function<bool()>>(conditionName).value_or([] { return false; }),
                              label.text);
}

HVAnyScriptCommand then(const HVScriptLabelText &label)
{
    return HVScriptCommand_then(label.text);
}

HVAnyScriptCommand else_(const HVScriptLabelText &label)
{
    return HVScriptCommand_else(label.text);
}

HVAnyScriptCommand endif(const HVScriptLabelText &label)
{
    return HVScriptCommand_endif(label.text);
}

HVAnyScriptCommand wait(double seconds)
{
    return HVScriptCommand_wait(seconds);
}

HVAnyScriptCommand wait(std::chrono::milliseconds milliseconds)
{
    return HVScriptCommand_wait(double(milliseconds.count()) / 1000.0);
}

HVAnyScriptCommand waitUntil(std::function<bool()> condition, std::optional<double> timeoutDuration,
                             std::function<void()> timeoutHandler)
{
    return HVScriptCommand_waitUntil(std::move(condition), timeoutDuration, std::move(timeoutHandler));
}

HVAnyScriptCommand waitForNotification(const QString &name, qint64 minimumCount, std::optional<double> timeoutDuration,
                                       std::function<void()> timeoutHandler)
{
    auto subscribe = [name](std::function<void()> onEvent) {
        return platform::Cancellable::holding(platform::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [onEvent = std::move(onEvent)](const platform::Notification &) { onEvent(); }));
    };
    return HVScriptCommand_waitForPublisher(std::move(subscribe), minimumCount, timeoutDuration,
                                            std::move(timeoutHandler));
}

HVAnyScriptCommand step(const HVScriptLabelText &label)
{
    return HVScriptCommand_step(label.text);
}

HVAnyScriptCommand run(HVScriptCommandList scriptCommands)
{
    return HVScriptCommand_run(std::move(scriptCommands));
}

} // namespace HVScriptCommands
