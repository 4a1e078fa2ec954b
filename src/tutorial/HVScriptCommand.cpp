/*
 * Binds a new command to the main queue and gives it its two ways back to the engine: complete()
 * and jump().
 */
#include "HVScriptCommand.h"

#include "HVScriptEngine.h"

HVScriptCommand::HVScriptCommand() : queue(platform::DispatchQueue::main().shared_from_this())
{
}

void HVScriptCommand::complete() const
{
    if (completionHandler)
        completionHandler();
}

void HVScriptCommand::jump(std::optional<qsizetype> index) const
{
    if (!index)
        return;
    if (const auto engine = scriptEngine.lock())
        engine->setCommandIndex(*index);
}
