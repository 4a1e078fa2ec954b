// An ".undolog" file as the undo history viewer loads it: versioned JSON of steps, groups and call stacks.
// What is read must write again and read back as the same log.
#include "FuzzSupport.h"

#include "SVUndoLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    SVUndoLogSteps steps;
    try {
        steps = undologfile::read(fuzzsupport::bytes(data, size));
    } catch (const SVUndoLogFormatError &) {
        return 0;
    }
    const QByteArray written = undologfile::write(steps);
    try {
        if (undologfile::write(undologfile::read(written)) != written)
            __builtin_trap();
    } catch (const SVUndoLogFormatError &) {
        __builtin_trap();
    }
    return 0;
}
