#pragma once

#include "HVScriptCommand.h"

#include "platform/foundation/Cancellable.h"

#include <QString>
#include <chrono>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>

// A label or step name: a string, or a value with a string raw value (an enumeration with a toString()
// found beside it), read when the command is made.
struct HVScriptLabelText {
    HVScriptLabelText(const QString &text) : text(text) {}                 // NOLINT(google-explicit-constructor)
    HVScriptLabelText(const char *text) : text(QString::fromUtf8(text)) {} // NOLINT(google-explicit-constructor)
    template <class RawValue>
    requires requires(const RawValue &value)
    {
        {
            toString(value)
            } -> std::convertible_to<QString>;
    }
    HVScriptLabelText(const RawValue &value) : text(toString(value)) // NOLINT(google-explicit-constructor)
    {
    }
    QString text;
};

// Runs a function on the script's queue and finishes.
struct HVScriptCommand_action : HVScriptCommandImpl<HVScriptCommand_action> {
    explicit HVScriptCommand_action(std::function<void()> action);
    void execute() override;

    std::function<void()> action;
};

// A command with a label of its own, fixed when it is made.
template <class Derived>
class HVScriptLabeledCommand : public HVScriptCommandImpl<Derived>, public HVScriptCommandLabeled {
public:
    QString label() const override { return m_label; }

protected:
    explicit HVScriptLabeledCommand(QString label) : m_label(std::move(label)) {}

private:
    QString m_label;
};

// The head of a labelled conditional block: `if` L, `then` L, then-branch, `else` L, else-branch, `endif` L.
// The condition is evaluated each time the head runs.
struct HVScriptCommand_if : HVScriptLabeledCommand<HVScriptCommand_if> {
    HVScriptCommand_if(std::function<bool()> condition, QString label);
    void execute() override;

    std::function<bool()> condition;
};

// Marks where the then-branch starts; only completes.
struct HVScriptCommand_then : HVScriptLabeledCommand<HVScriptCommand_then> {
    explicit HVScriptCommand_then(QString label) : HVScriptLabeledCommand(std::move(label)) {}
    void execute() override;
};

// Ends the then-branch (jumps to the block's end) and starts the else-branch.
struct HVScriptCommand_else : HVScriptLabeledCommand<HVScriptCommand_else> {
    explicit HVScriptCommand_else(QString label) : HVScriptLabeledCommand(std::move(label)) {}
    void execute() override;
};

// Marks the end of the block; only completes.
struct HVScriptCommand_endif : HVScriptLabeledCommand<HVScriptCommand_endif> {
    explicit HVScriptCommand_endif(QString label) : HVScriptLabeledCommand(std::move(label)) {}
    void execute() override;
};

// Finishes a fixed time after it starts, measured on the script clock. A delay still pending from an
// execution that was cancelled or replaced does nothing.
struct HVScriptCommand_wait : HVScriptCommandImpl<HVScriptCommand_wait, HVScriptCommandCancellable> {
    explicit HVScriptCommand_wait(double delay);
    void execute() override;
    void cancel() override;

    double delay;

private:
    struct Helper;
    std::shared_ptr<Helper> m_helper;
};

// Finishes once the condition holds, polled at once and then every 16 ms; with a time-out also once that
// many seconds have passed on the script clock since the command started (the handler runs first). Each
// execution has a number of its own: a poll of an execution that was cancelled or replaced does nothing.
struct HVScriptCommand_waitUntil : HVScriptCommandImpl<HVScriptCommand_waitUntil, HVScriptCommandCancellable> {
    HVScriptCommand_waitUntil(std::function<bool()> condition, std::optional<double> timeoutDuration = std::nullopt,
                              std::function<void()> timeoutHandler = {});
    void execute() override;
    void reset() override;
    void cancel() override;

    std::function<bool()> condition;
    std::optional<double> timeoutDuration;
    std::function<void()> timeoutHandler;

    // After the first poll, at once, the condition is polled this often.
    static constexpr std::chrono::milliseconds pollInterval{16};

private:
    struct Helper;
    // Answer whether the wait goes on; a wait whose command is gone stops.
    static bool poll(const std::weak_ptr<Helper> &helper, quint64 run);
    static void pollEvery(const std::weak_ptr<Helper> &helper, quint64 run);
    std::shared_ptr<Helper> m_helper;
};

// Finishes once a source of events has delivered `minimumCount` events after the command started; with a
// time-out also once that many seconds have passed on the script clock (the handler runs first). Events are
// counted on the command's queue, whatever thread sends them.
struct HVScriptCommand_waitForPublisher
    : HVScriptCommandImpl<HVScriptCommand_waitForPublisher, HVScriptCommandCancellable> {
    // Subscribes the given callback to the source; the subscription lasts as long as the token. The
    // callback may be called from any thread.
    using Subscribe = std::function<platform::Cancellable(std::function<void()> onEvent)>;

    HVScriptCommand_waitForPublisher(Subscribe publisher, qint64 minimumCount,
                                     std::optional<double> timeoutDuration = std::nullopt,
                                     std::function<void()> timeoutHandler = {});
    void execute() override;
    void cancel() override;

    Subscribe publisher;
    qint64 minimumCount;
    std::optional<double> timeoutDuration;
    std::function<void()> timeoutHandler;

private:
    struct Helper;
    std::shared_ptr<Helper> m_helper;
};

// Marks the start of a named step; tells the script window which step runs.
struct HVScriptCommand_step : HVScriptCommandImpl<HVScriptCommand_step> {
    // The step's numbering, written by the script window when it numbers the script; shared by all copies.
    struct Helper {
        qint64 globalStepIndex = 0;
        qint64 localCommandIndex = 0;
    };

    explicit HVScriptCommand_step(QString label);
    void execute() override;

    QString label;
    std::shared_ptr<Helper> helper;
};

// Runs a list of commands as one command, in an engine of its own; finishes when that script has ended.
struct HVScriptCommand_run : HVScriptCommandImpl<HVScriptCommand_run, HVScriptCommandCancellable> {
    explicit HVScriptCommand_run(HVScriptCommandList scriptCommands);
    void execute() override;
    void cancel() override;
    // The engine of the latest execution, or null.
    std::shared_ptr<HVScriptEngine> subEngine() const;

    HVScriptCommandList scriptCommands;

private:
    struct Helper;
    std::shared_ptr<Helper> m_helper;
};

// The factories scripts are written with: each returns a new command with the main queue, no engine and no
// completion handler. `using namespace HVScriptCommands;` lets a script read as a plain list of calls.
namespace HVScriptCommands {

HVAnyScriptCommand action(std::function<void()> action);
// The function stored under the name in the shared environment now; a function that does nothing if none.
HVAnyScriptCommand action(const QString &name);
HVAnyScriptCommand action(const char *name);

// `if` is a keyword here, hence the trailing underscore of if_ and else_.
HVAnyScriptCommand if_(std::function<bool()> condition, const HVScriptLabelText &label);
// The condition stored under the name in the shared environment now; false if none.
HVAnyScriptCommand if_(const QString &conditionName, const HVScriptLabelText &label);
HVAnyScriptCommand then(const HVScriptLabelText &label);
HVAnyScriptCommand else_(const HVScriptLabelText &label);
HVAnyScriptCommand endif(const HVScriptLabelText &label);

HVAnyScriptCommand wait(double seconds);
HVAnyScriptCommand wait(std::chrono::milliseconds milliseconds);
HVAnyScriptCommand waitUntil(std::function<bool()> condition, std::optional<double> timeoutDuration = std::nullopt,
                             std::function<void()> timeoutHandler = {});
// Waits for postings of the named notification on the default notification centre, from any sender.
HVAnyScriptCommand waitForNotification(const QString &name, qint64 minimumCount = 1,
                                       std::optional<double> timeoutDuration = std::nullopt,
                                       std::function<void()> timeoutHandler = {});
// Waits for events of any source: `publisher` subscribes a callback to it for as long as the token lives.
HVAnyScriptCommand waitForPublisher(HVScriptCommand_waitForPublisher::Subscribe publisher, qint64 minimumCount = 1,
                                    std::optional<double> timeoutDuration = std::nullopt,
                                    std::function<void()> timeoutHandler = {});

HVAnyScriptCommand step(const HVScriptLabelText &label);
HVAnyScriptCommand run(HVScriptCommandList scriptCommands);

} // namespace HVScriptCommands
