#pragma once

#include "platform/foundation/DispatchQueue.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class HVScriptEngine;

// One command of a tutorial script. Commands are values: the engine copies a command out of its script
// each time it runs it and fills in the three fields below on that copy only, and lets that copy go once
// execute() returns, so work that execute() queues takes a copy of what it needs (`[self = *this]`), never
// `this`. Whatever must be shared
// between the copy that runs and the copy that is later told to cancel lives in a small helper object that
// all copies hold.
//
// The contract every command keeps: execute() does its work on `queue` (usually by queueing a block there);
// when it has finished it calls complete() once, from any thread, and never after it was cancelled. A
// command that changes which command runs next writes the engine's commandIndex before it completes.
class HVScriptCommand {
public:
    HVScriptCommand();
    virtual ~HVScriptCommand() = default;

    // The engine that runs the command; empty until the engine starts it.
    std::weak_ptr<HVScriptEngine> scriptEngine;
    // The queue on which the command works and finishes; the main queue when made.
    std::shared_ptr<platform::DispatchQueue> queue;
    // The engine's continuation; empty when made.
    std::function<void()> completionHandler;

    virtual void execute() = 0;
    // A copy of the same dynamic type; copies share the command's helper object.
    virtual std::unique_ptr<HVScriptCommand> clone() const = 0;

    // Calls the completion handler if one is set.
    void complete() const;
    // Makes the engine run the command at `index` next, while the engine is still there; without an index
    // the script goes on in order.
    void jump(std::optional<qsizetype> index) const;

protected:
    HVScriptCommand(const HVScriptCommand &) = default;
    HVScriptCommand &operator=(const HVScriptCommand &) = default;
};

// Commands that must be told when their script is abandoned or a step is started again.
class HVScriptCommandCancellable : public HVScriptCommand {
public:
    // Called on the copy about to run, just before execute().
    virtual void reset() {}
    // Called on the copies stored in the script (no engine, no completion handler) when the script is
    // cancelled or a step is repeated, also on commands that have not run yet or have finished: it reaches
    // the running copy only through shared state, and must then change nothing that matters.
    virtual void cancel() = 0;

protected:
    HVScriptCommandCancellable() = default;
    HVScriptCommandCancellable(const HVScriptCommandCancellable &) = default;
    HVScriptCommandCancellable &operator=(const HVScriptCommandCancellable &) = default;
};

// Gives a command type its clone(): derive `struct MyCommand : HVScriptCommandImpl<MyCommand>` (or
// `HVScriptCommandImpl<MyCommand, HVScriptCommandCancellable>`).
template <class Derived, class Base = HVScriptCommand> class HVScriptCommandImpl : public Base {
public:
    std::unique_ptr<HVScriptCommand> clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived &>(*this));
    }

protected:
    HVScriptCommandImpl() = default;
    HVScriptCommandImpl(const HVScriptCommandImpl &) = default;
    HVScriptCommandImpl &operator=(const HVScriptCommandImpl &) = default;
};

// A command of any type held as a value: copying it copies the command. Scripts are lists of these; any
// command value converts to one, so a script is written as a braced list of factory calls.
class HVAnyScriptCommand {
public:
    template <class Command>
    requires std::is_base_of_v<HVScriptCommand, std::decay_t<Command>>
    HVAnyScriptCommand(Command &&command) // NOLINT(google-explicit-constructor): scripts are literal lists
        : m_command(std::make_unique<std::decay_t<Command>>(std::forward<Command>(command)))
    {
    }
    explicit HVAnyScriptCommand(std::unique_ptr<HVScriptCommand> command) : m_command(std::move(command)) {}

    HVAnyScriptCommand(const HVAnyScriptCommand &other) : m_command(other.m_command->clone()) {}
    HVAnyScriptCommand &operator=(const HVAnyScriptCommand &other)
    {
        if (this != &other)
            m_command = other.m_command->clone();
        return *this;
    }
    HVAnyScriptCommand(HVAnyScriptCommand &&) noexcept = default;
    HVAnyScriptCommand &operator=(HVAnyScriptCommand &&) noexcept = default;

    HVScriptCommand &operator*() const { return *m_command; }
    HVScriptCommand *operator->() const { return m_command.get(); }
    HVScriptCommand *get() const { return m_command.get(); }

    // The command as the given type (a command type or HVScriptCommandCancellable), or null.
    template <class T> T *as() const { return dynamic_cast<T *>(m_command.get()); }

private:
    std::unique_ptr<HVScriptCommand> m_command;
};

using HVScriptCommandList = std::vector<HVAnyScriptCommand>;

// Commands that carry a label, with the lookup by which they find their partner in the running script.
class HVScriptCommandLabeled {
public:
    virtual ~HVScriptCommandLabeled() = default;
    virtual QString label() const = 0;

    // The index in `commands` of the first command of type T with this label, or none.
    template <class T> static std::optional<qsizetype> index(const HVScriptCommandList &commands, const QString &label)
    {
        for (qsizetype i = 0; i < qsizetype(commands.size()); ++i) {
            const T *candidate = commands[size_t(i)].as<T>();
            if (candidate && candidate->label() == label)
                return i;
        }
        return std::nullopt;
    }

    // The same lookup in the script of the engine that runs `command`; none when it has no engine.
    template <class T> static std::optional<qsizetype> index(const HVScriptCommand &command, const QString &label);
};
