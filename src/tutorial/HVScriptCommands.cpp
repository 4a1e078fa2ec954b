/*
 * Implements the commands a tutorial script is written with, and the factories that build them.
 * The engine calls execute() on a short-lived copy; the work goes to the command's queue or to the
 * script clock and ends by calling the completion handler, after a jump where the order changes.
 * Waits and sub-scripts keep their running state in a helper shared by all copies, which is how
 * cancel() on the stored copy reaches the running one. In the waits a run number in that helper
 * tells live callbacks from stale ones.
 */
#include "HVScriptCommands.h"

#include "HVScriptClock.h"
#include "HVScriptEngine.h"
#include "HVScriptEnvironment.h"
#include "HVScriptWindowController.h"

#include "platform/foundation/NotificationCenter.h"

#include <QTimer>
#include <chrono>

// The copy of a command that the engine runs is gone once execute() returns: queued work takes a copy of
// the command (or of what it needs) with it.

// Action.

HVScriptCommand_action::HVScriptCommand_action(std::function<void()> action) : action(std::move(action))
{
}

void HVScriptCommand_action::execute()
{
    queue->async([self = *this] {
        // A script stopped while the action waited in the queue does not act any more; the completion still
        // lets the stopped engine end.
        const auto engine = self.scriptEngine.lock();
        // A command without an engine still acts; only an engine that is there and cancelled holds
        // the action back.
        if (self.action && !(engine && engine->isCancelled()))
            self.action();
        self.complete();
    });
}

// Conditional blocks.

HVScriptCommand_if::HVScriptCommand_if(std::function<bool()> condition, QString label)
    : HVScriptLabeledCommand(std::move(label)), condition(std::move(condition))
{
}

// Picks the branch by looking up partners with the same label. With if at 0, then at 1, else at 3
// and endif at 5, a true condition goes to 1 and a false one to 4; without the else, false goes to
// 5. The lookup takes the first match in the whole script, so each block needs a label of its own.
// An unset condition counts as false.
void HVScriptCommand_if::execute()
{
    queue->async([self = *this] {
        if (self.condition && self.condition()) {
            self.jump(index<HVScriptCommand_then>(self, self.label()));
        } else if (const auto elseIndex = index<HVScriptCommand_else>(self, self.label())) {
            // One past the else, because running the else itself would jump to the endif and skip
            // the branch.
            self.jump(*elseIndex + 1);
        } else {
            self.jump(index<HVScriptCommand_endif>(self, self.label()));
        }
        self.complete();
    });
}

void HVScriptCommand_then::execute()
{
    queue->async([self = *this] { self.complete(); });
}

// Reached in script order only at the end of the then branch, so it leaps over the else branch to
// the endif.
void HVScriptCommand_else::execute()
{
    queue->async([self = *this] {
        self.jump(index<HVScriptCommand_endif>(self, self.label()));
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
    // The number is taken now and compared when the delay is over. If the first execution gets 1
    // and cancel() raises the helper to 2, the work queued with 1 does nothing; a repeat gets 3
    // and is not disturbed by it.
    const quint64 run = ++m_helper->run;
    // Holds the helper strongly, so the comparison stays valid even if the script is gone by then.
    HVScriptClock::current().after(delay, queue, [helper = m_helper, run, completion = completionHandler] {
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

// State of a polled wait, shared by all copies of the command. execute() copies its settings in
// here because polls outlive the copy that started them.
struct HVScriptCommand_waitUntil::Helper {
    bool isCancelled = false;
    quint64 run = 0;
    double startTime = 0;
    // What the running execution polls with and reports to.
    std::function<bool()> condition;
    std::optional<double> timeoutDuration;
    std::function<void()> timeoutHandler;
    std::function<void()> completion;
    std::shared_ptr<platform::DispatchQueue> queue;
    // Polls the condition while the command's queue is the main queue; stopped when the wait ends.
    std::unique_ptr<QTimer> timer;

    // Keeps the timer object, for it may be called from that timer's own timeout, where destroying
    // the sender is not allowed; pollEvery() also reuses it. The disconnect matters for the reuse:
    // with the old connection left, each tick would poll twice.
    void stopPolling()
    {
        if (!timer)
            return;
        timer->stop();
        timer->disconnect();
    }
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
    // A cancelled wait neither polls nor completes until reset() has cleared the flag.
    if (m_helper->isCancelled)
        return;
    Helper &helper = *m_helper;
    // The time-out counts from the start of this execution, not from when the script was built.
    helper.startTime = HVScriptClock::current().now();
    helper.condition = condition;
    helper.timeoutDuration = timeoutDuration;
    helper.timeoutHandler = timeoutHandler;
    helper.completion = completionHandler;
    helper.queue = queue ? queue : platform::DispatchQueue::main().shared_from_this();
    // Makes polls still queued by an earlier execution stale before this one begins.
    const quint64 run = ++helper.run;
    helper.stopPolling();
    // The queued polls and the timer hold the helper weakly: the command values in the script keep it.
    helper.queue->async([weak = std::weak_ptr<Helper>(m_helper), run] {
        if (poll(weak, run))
            pollEvery(weak, run);
    });
}

// Tests the wait once and returns true only while it must go on. False means that it has finished
// here, was cancelled or was replaced, and the caller must not schedule another poll.
bool HVScriptCommand_waitUntil::poll(const std::weak_ptr<Helper> &weak, quint64 run)
{
    // This strong reference keeps the helper alive through the callbacks below, even if they drop
    // the script.
    const std::shared_ptr<Helper> helper = weak.lock();
    if (!helper || helper->isCancelled || helper->run != run)
        return false;
    // Ends the execution before calling out, since a callback may cancel the script or start the
    // command again. The completion is moved to a local for the same reason: a new execution
    // stores its own in the helper.
    const auto finish = [&helper](const std::function<void()> &before) {
        helper->stopPolling();
        ++helper->run;
        const std::function<void()> completion = std::move(helper->completion);
        if (before)
            before();
        if (completion)
            completion();
    };
    // Tested before the time-out, so a condition that comes true by the last poll wins and the
    // time-out handler is not called.
    if (helper->condition && helper->condition()) {
        finish({});
        return false;
    }
    // The time-out is noticed only at a poll, so it can come late by about one interval. With a
    // start at 10 and a duration of 5, the first poll at 15 or later ends the wait; a duration of
    // 0 still gives the condition one test.
    if (helper->timeoutDuration && HVScriptClock::current().now() - helper->startTime >= *helper->timeoutDuration) {
        finish(helper->timeoutHandler);
        return false;
    }
    return true;
}

// Repeats poll() in one of two ways: by a timer on the main queue, or by a block that posts itself
// again on another queue. The interval runs in real time in both, while the time-out is measured
// on the script clock.
void HVScriptCommand_waitUntil::pollEvery(const std::weak_ptr<Helper> &weak, quint64 run)
{
    const std::shared_ptr<Helper> helper = weak.lock();
    if (!helper)
        return;
    if (helper->queue.get() == &platform::DispatchQueue::main() && platform::DispatchQueue::isMainThread()) {
        // One timer for the whole wait, not a new one (or a re-post) for every poll.
        if (!helper->timer) {
            helper->timer = std::make_unique<QTimer>();
            helper->timer->setInterval(pollInterval);
        }
        helper->stopPolling();
        // The result of poll() can be ignored here: whatever ends the wait also stops this timer.
        QObject::connect(helper->timer.get(), &QTimer::timeout, [weak, run] { poll(weak, run); });
        helper->timer->start();
        return;
    }
    helper->queue->asyncAfter(pollInterval, [weak, run] {
        if (poll(weak, run))
            pollEvery(weak, run);
    });
}

// Clears the flag for all copies, as they share the helper. A repeated step relies on the order
// cancel(), reset(), execute().
void HVScriptCommand_waitUntil::reset()
{
    m_helper->isCancelled = false;
}

void HVScriptCommand_waitUntil::cancel()
{
    // The flag blocks an execute() still to come, the new number the polls already queued; both
    // are needed.
    m_helper->isCancelled = true;
    ++m_helper->run;
    m_helper->stopPolling();
}

// State of a counted wait, shared by all copies. Events and time-outs refer to it weakly, so they
// do nothing once the last copy of the command is gone.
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
    // Also ends an earlier execution that is still waiting, and supplies the new run number read
    // below.
    m_helper->finish();
    // Counts the events after this start only, also when a repeated step runs the command again.
    m_helper->count = 0;
    const quint64 run = m_helper->run;
    const std::weak_ptr<Helper> weakHelper = m_helper;
    if (publisher) {
        auto onEvent = [weakHelper, run, queue = queue, minimumCount = minimumCount, completion = completionHandler] {
            // Counting takes place on the command's queue, on whatever thread the event arrives.
            queue->async([weakHelper, run, minimumCount, completion] {
                const auto helper = weakHelper.lock();
                if (!helper || helper->run != run)
                    return;
                // With a minimum of 3, events 1 and 2 return here and the third ends the wait. The
                // test is made only when an event arrives, so a minimum of 0 still needs one.
                if (++helper->count < minimumCount)
                    return;
                // Must come before the completion: events still queued and the time-out then find
                // another number, and the script goes on only once.
                helper->finish();
                if (completion)
                    completion();
            });
        };
        m_helper->subscribers.push_back(publisher(std::move(onEvent)));
    }
    if (timeoutDuration) {
        // Whichever comes first, the last event needed or the time-out, changes the run number and
        // so silences the other. After a time-out the script goes on as well, once the handler has
        // run.
        HVScriptClock::current().after(*timeoutDuration, queue,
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

// Records the step with the window controller before completing, so the commands after it run with
// this step as the current one. Without a controller the step only completes.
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

// Runs the nested list in an engine of its own, in the environment of the enclosing one. The
// enclosing script goes on when the sub-engine calls its finish function.
void HVScriptCommand_run::execute()
{
    const std::shared_ptr<HVScriptEngine> engine = scriptEngine.lock();
    if (!engine)
        return;
    // The finish function holds the enclosing engine weakly and no part of this command but its
    // continuation, so the sub-engine it belongs to holds nothing that holds the sub-engine.
    auto finish = [weakEngine = scriptEngine, completion = completionHandler] {
        // Hands the controller back to the enclosing engine before that engine goes on; null if it
        // no longer exists.
        if (const auto controller = HVScriptWindowController::shared())
            controller->setCurrentEngine(weakEngine.lock());
        if (completion)
            completion();
    };
    const auto subEngine = HVScriptEngine::make(scriptCommands, engine->environment(), std::move(finish), {});
    // This and the storing below come before run(): a finish function called early would otherwise
    // have its change of the current engine overwritten by the sub-engine.
    if (const auto controller = HVScriptWindowController::shared())
        controller->setCurrentEngine(subEngine);
    m_helper->subEngine = subEngine;
    subEngine->run(queue);
}

void HVScriptCommand_run::cancel()
{
    // Null before the first execution. The local copy keeps the sub-engine alive during the call,
    // even if the helper lets go of it.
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
    return HVScriptCommand_action(HVScriptValue::namedAction(name));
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
    return HVScriptCommand_if(HVScriptValue::namedCondition(conditionName), label.text);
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
    // Divided as a double to keep fractions: 250 ms become 0.25 s, where integer division would
    // give 0.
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
    // Runs at each execute(), not when the script is built, so notifications posted before the
    // command starts are not counted. The returned object holds the observer and is dropped when
    // the wait finishes or is cancelled.
    auto subscribe = [name](std::function<void()> onEvent) {
        return platform::Cancellable::holding(platform::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [onEvent = std::move(onEvent)](const platform::Notification &) { onEvent(); }));
    };
    return waitForPublisher(std::move(subscribe), minimumCount, timeoutDuration, std::move(timeoutHandler));
}

HVAnyScriptCommand waitForPublisher(HVScriptCommand_waitForPublisher::Subscribe publisher, qint64 minimumCount,
                                    std::optional<double> timeoutDuration, std::function<void()> timeoutHandler)
{
    return HVScriptCommand_waitForPublisher(std::move(publisher), minimumCount, timeoutDuration,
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
