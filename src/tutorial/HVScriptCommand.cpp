#include "HVScriptCommand.h"

HVScriptCommand::HVScriptCommand() : queue(platform::DispatchQueue::main().shared_from_this())
{
}

void HVScriptCommand::complete() const
{
    if (completionHandler)
        completionHandler();
}
