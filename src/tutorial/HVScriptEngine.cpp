/*
 * Steps through a script's command list one command at a time. run() puts the engine in a static
 * registry and calls executeNextCommand(), which hands the command a continuation and executes it;
 * calling that continuation queues the next executeNextCommand(), until the index leaves the list
 * and endScript() queues the end. Pausing, cancelling and restarting only change state that the
 * next step or a late continuation checks.
 */
#include "HVScriptEngine.h"

#include "HVScriptEnvironment.h"

#include "platform/foundation/NotificationCenter.h"

#include <QUuid>

const QString HVScriptEngine::willExecuteCommandNotification = QStringLiteral("HVScriptEngine.willExecuteCommand");
const QString HVScriptEngine::didPauseNotification = QStringLiteral("HVScriptEngine.didPause");
const QString HVScriptEngine::didEndNotification = QStringLiteral("HVScriptEngine.didEnd");

// The main queue is a default that run() replaces. The id is the engine's key in the registry.
HVScriptEngine::HVScriptEngine(HVScriptCommandList scriptCommands, std::shared_ptr<HVScriptEnvironment> environment,
                               std::function<void()> completionHandler, std::function<void()> cleanupHandler)
    : m_scriptCommands(std::move(scriptCommands)), m_environment(std::move(environment)),
      m_queue(platform::DispatchQueue::main().shared_from_this()), m_completionHandler(std::move(completionHandler)),
      m_cleanupHandler(std::move(cleanupHandler)), m_id(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
{
}

HVScriptEngine::~HVScriptEngine() = default;

std::shared_ptr<HVScriptEngine> HVScriptEngine::make(HVScriptCommandList scriptCommands,
                                                     std::shared_ptr<HVScriptEnvironment> environment,
                                                     std::function<void()> completionHandler,
                                                     std::function<void()> cleanupHandler)
{
    // The constructor is protected, so std::make_shared cannot reach it.
    return std::shared_ptr<HVScriptEngine>(new HVScriptEngine(std::move(scriptCommands), std::move(environment),
                                                              std::move(completionHandler), std::move(cleanupHandler)));
}

std::map<QString, std::shared_ptr<HVScriptEngine>> &HVScriptEngine::runningScripts()
{
    static std::map<QString, std::shared_ptr<HVScriptEngine>> scripts;
    return scripts;
}

QString HVScriptEngine::run(const std::shared_ptr<platform::DispatchQueue> &queue)
{
    // Registered before the first step, so that a command or observer running inside it already
    // finds the engine by id.
    runningScripts()[m_id] = shared_from_this();
    m_queue = queue;
    // Copied first, because the step may remove the engine from the registry and with it the last
    // reference.
    const QString id = m_id;
    executeNextCommand();
    return id;
}

QString HVScriptEngine::run(const std::shared_ptr<platform::DispatchQueue> &queue,
                            std::shared_ptr<HVScriptEnvironment> environment, HVScriptCommandList scriptCommands,
                            std::function<void()> completionHandler, std::function<void()> cleanupHandler)
{
    return make(std::move(scriptCommands), std::move(environment), std::move(completionHandler),
                std::move(cleanupHandler))
        ->run(queue);
}

void HVScriptEngine::setCommandIndex(qsizetype index)
{
    // Stored before it is sent, so subscribers read the new index. Writing the same index again is
    // published too.
    m_commandIndex = index;
    m_commandIndexChanges.send(index);
}

void HVScriptEngine::setIsPaused(bool paused)
{
    m_isPaused = paused;
    m_isPausedChanges.send(paused);
    // Observers run before the flag is read again below, so one that pauses the engine anew keeps
    // the step waiting.
    platform::NotificationCenter::defaultCenter().post(didPauseNotification);
    // The step asked for while paused goes on in a turn of its own, not inside the assignment.
    if (!m_isPaused && m_stepWaitsForContinue) {
        // Cleared before queueing, so pausing and continuing again before that turn comes does not
        // queue a second step. If the engine is paused when the turn comes, executeNextCommand()
        // sets the flag again.
        m_stepWaitsForContinue = false;
        m_queue->async([weak = weak_from_this()] {
            if (const auto engine = weak.lock())
                engine->executeNextCommand();
        });
    }
}

std::function<void()> HVScriptEngine::continuation()
{
    // Never steps inside the completion call, and always on the engine's queue, whatever thread completes.
    return [weak = weak_from_this(), queue = m_queue, generation = m_generation] {
        if (weak.expired())
            return;
        // The generation is compared in the queued turn, not at completion, so a restart() between
        // the two still drops the old step.
        queue->async([weak, generation] {
            const auto engine = weak.lock();
            if (engine && engine->m_generation == generation)
                engine->executeNextCommand();
        });
    };
}

void HVScriptEngine::executeNextCommand()
{
    if (m_isPaused) {
        // A flag, not a count: however many steps are asked for while paused, one follows.
        m_stepWaitsForContinue = true;
        return;
    }
    if (m_isCancelled) {
        // Erasing the registry entry may drop the last other reference, so this one keeps the
        // engine alive until the return. The handlers are not called here; cancel() has already
        // run the cleanup.
        const auto self = shared_from_this();
        platform::NotificationCenter::defaultCenter().post(didEndNotification, this);
        runningScripts().erase(m_id);
        return;
    }
    const qsizetype index = m_commandIndex;
    // With three commands, index 3 ends the script, and so does a negative index written by a
    // jump.
    if (index < 0 || index >= qsizetype(m_scriptCommands.size())) {
        endScript();
        return;
    }
    platform::NotificationCenter::defaultCenter().post(willExecuteCommandNotification, this);
    HVAnyScriptCommand command = m_scriptCommands[size_t(index)];
    // Advanced before the command executes, so that a jump overrides it. The command at 4 runs
    // with the index at 5; if it writes 2, the next step runs command 2.
    setCommandIndex(index + 1);
    command->scriptEngine = weak_from_this();
    command->queue = m_queue;
    command->completionHandler = continuation();
    // restart() calls cancel() on all cancellable commands, including those about to run again, so
    // each is reset before it executes.
    if (auto *cancellable = command.as<HVScriptCommandCancellable>())
        cancellable->reset();
    command->execute();
}

void HVScriptEngine::endScript()
{
    // The strong capture keeps the engine alive through both handlers and the notification,
    // although the registry lets go of it in between. Observers of the end therefore find
    // isRunning() false.
    m_queue->async([self = shared_from_this()] {
        if (self->m_completionHandler)
            self->m_completionHandler();
        if (self->m_cleanupHandler)
            self->m_cleanupHandler();
        runningScripts().erase(self->m_id);
        platform::NotificationCenter::defaultCenter().post(didEndNotification, self.get());
    });
}

void HVScriptEngine::cancelAllCommands()
{
    for (const HVAnyScriptCommand &command : m_scriptCommands) {
        if (auto *cancellable = command.as<HVScriptCommandCancellable>())
            cancellable->cancel();
    }
}

void HVScriptEngine::restart(qsizetype index)
{
    // Cancelling may run code that drops the other references, so the engine holds itself until
    // the step is done.
    const auto self = shared_from_this();
    cancelAllCommands();
    // Must come before executeNextCommand(), whose continuation captures the new number. After a
    // first restart the number is 1, and a continuation carrying 0 does nothing.
    ++m_generation;
    setCommandIndex(index);
    executeNextCommand();
}

void HVScriptEngine::cancel()
{
    const auto self = shared_from_this();
    cancelAllCommands();
    // Set before the cleanup handler, which thus sees isCancelled() true. The engine stays
    // registered until its next step finds this flag.
    m_isCancelled = true;
    if (m_cleanupHandler)
        m_cleanupHandler();
}

void HVScriptEngine::cancel(const QString &scriptID)
{
    const auto found = runningScripts().find(scriptID);
    if (found == runningScripts().end())
        return;
    // Holds the engine itself rather than the iterator, since the cleanup handler may change the
    // registry.
    const std::shared_ptr<HVScriptEngine> engine = found->second;
    if (!engine->m_isCancelled)
        engine->cancel();
}

void HVScriptEngine::cancelAll()
{
    // Collected first, because cancel() runs handlers that may add or remove entries, which must
    // not happen while the map is being walked.
    std::vector<std::shared_ptr<HVScriptEngine>> engines;
    for (const auto &[id, engine] : runningScripts()) {
        if (!engine->m_isCancelled)
            engines.push_back(engine);
    }
    for (const auto &engine : engines)
        engine->cancel();
}

bool HVScriptEngine::isRunning(const QString &scriptID)
{
    return runningScripts().contains(scriptID);
}
