// Script text as the tutorial compiler reads it: lines of comments and commands, compiled with the log
// command's builders into commands, or refused at the first line that is none.
#include "FuzzSupport.h"

#include "HVScriptCompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    static HVScriptCompiler compiler = [] {
        HVScriptCompiler made;
        made.add<HVScriptCommand_log>();
        return made;
    }();
    try {
        for (const HVAnyScriptCommand &command :
             compiler.compileText(QString::fromUtf8(fuzzsupport::bytes(data, size)))) {
            const auto *log = command.as<HVScriptCommand_log>();
            if (!log)
                __builtin_trap();
            (void)log->message.size();
        }
    } catch (const HVScriptCompiler::Error &error) {
        if (error.lineNumber < 1)
            __builtin_trap();
    }
    return 0;
}
