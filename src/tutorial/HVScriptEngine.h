#pragma once

#include "HVScriptCommand.h"

#include "platform/foundation/Subject.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

class HVScriptEnvironment;

// Runs one script: starts each command and goes on only when the command calls back, every step in a turn
// of its queue of its own. Main thread only (commands may complete from any thread). The registry of running
// scripts owns a running engine; commands and the callbacks the engine hands out hold it weakly.
class HVScriptEngine : public std::enable_shared_from_this<HVScriptEngine> {
public:
    // Posted with the engine as object before each command runs, while commandIndex still holds its index.
    static const QString willExecuteCommandNotification; // "HVScriptEngine.willExecuteCommand"
    // Posted with no object after every assignment to isPaused of any engine.
    static const QString didPauseNotification; // "HVScriptEngine.didPause"
    // Posted with the engine as object when a script has ended: after both handlers at its end, or when a
    // cancelled script takes its next step.
    static const QString didEndNotification; // "HVScriptEngine.didEnd"

    // Does not register or start the engine.
    static std::shared_ptr<HVScriptEngine> make(HVScriptCommandList scriptCommands,
                                                std::shared_ptr<HVScriptEnvironment> environment,
                                                std::function<void()> completionHandler,
                                                std::function<void()> cleanupHandler);
    virtual ~HVScriptEngine();

    // Registers the engine, keeps `queue` for every later step and performs the first step at once, on the
    // calling thread. Answers the engine's id.
    QString run(const std::shared_ptr<platform::DispatchQueue> &queue);
    // Makes an engine and runs it; the registry keeps it alive.
    static QString run(const std::shared_ptr<platform::DispatchQueue> &queue,
                       std::shared_ptr<HVScriptEnvironment> environment, HVScriptCommandList scriptCommands,
                       std::function<void()> completionHandler = {}, std::function<void()> cleanupHandler = {});

    // One step: runs the command at commandIndex, or ends the script when it lies outside. To start again at
    // a chosen index from outside, restart() is the safe form.
    void executeNextCommand();
    // Tells the cancellable commands, marks the engine cancelled and calls the cleanup handler at once.
    // The end notification follows only if the running command still completes.
    void cancel();
    // Calls cancel() on every cancellable command of the script; changes nothing else.
    void cancelAllCommands();
    // Starts the script again at `index`: cancels the cancellable commands, and the command that runs now
    // (which may not heed cancelling) no longer moves the engine on when it completes, so that the script
    // goes on from `index` once, not twice.
    void restart(qsizetype index);
    // Cancel the registered engines that are not cancelled yet. A cancelled engine whose command never
    // completes stays registered; its cleanup handler is not run again from here.
    static void cancel(const QString &scriptID);
    static void cancelAll();
    // Whether an engine with this id is registered.
    static bool isRunning(const QString &scriptID);

    const HVScriptCommandList &scriptCommands() const { return m_scriptCommands; }
    const std::shared_ptr<HVScriptEnvironment> &environment() const { return m_environment; }
    const std::shared_ptr<platform::DispatchQueue> &queue() const { return m_queue; }
    const QString &id() const { return m_id; }

    const std::function<void()> &completionHandler() const { return m_completionHandler; }
    void setCompletionHandler(std::function<void()> handler) { m_completionHandler = std::move(handler); }
    const std::function<void()> &cleanupHandler() const { return m_cleanupHandler; }
    void setCleanupHandler(std::function<void()> handler) { m_cleanupHandler = std::move(handler); }

    // The index of the next command to run; commands write it to jump.
    qsizetype commandIndex() const { return m_commandIndex; }
    void setCommandIndex(qsizetype index);
    platform::Publisher<qsizetype> &commandIndexPublisher() { return m_commandIndexChanges; }

    bool isCancelled() const { return m_isCancelled; }

    // While paused the engine starts no command; a running command goes on and may complete.
    bool isPaused() const { return m_isPaused; }
    void setIsPaused(bool paused);
    platform::Publisher<bool> &isPausedPublisher() { return m_isPausedChanges; }

    HVScriptEngine(const HVScriptEngine &) = delete;
    HVScriptEngine &operator=(const HVScriptEngine &) = delete;

protected:
    HVScriptEngine(HVScriptCommandList scriptCommands, std::shared_ptr<HVScriptEnvironment> environment,
                   std::function<void()> completionHandler, std::function<void()> cleanupHandler);

private:
    void endScript();
    std::function<void()> continuation();
    static std::map<QString, std::shared_ptr<HVScriptEngine>> &runningScripts();

    const HVScriptCommandList m_scriptCommands;
    const std::shared_ptr<HVScriptEnvironment> m_environment;
    std::shared_ptr<platform::DispatchQueue> m_queue;
    std::function<void()> m_completionHandler;
    std::function<void()> m_cleanupHandler;
    qsizetype m_commandIndex = 0;
    platform::Subject<qsizetype> m_commandIndexChanges;
    bool m_isCancelled = false;
    bool m_isPaused = false;
    platform::Subject<bool> m_isPausedChanges;
    // A step asked for while paused; it runs once the engine is continued.
    bool m_stepWaitsForContinue = false;
    // Continuations handed out before the latest restart() carry an older number and do nothing.
    quint64 m_generation = 0;
    const QString m_id;
};

template <class T>
std::optional<qsizetype> HVScriptCommandLabeled::index(const HVScriptCommand &command, const QString &label)
{
    const std::shared_ptr<HVScriptEngine> engine = command.scriptEngine.lock();
    if (!engine)
        return std::nullopt;
    return index<T>(engine->scriptCommands(), label);
}
