#pragma once

#include <stdexcept>

namespace platform {

// Misuse of the undo manager: thrown before any stack or group is touched.
class UndoManagerError : public std::logic_error {
public:
    enum class Code {
        endWithoutBegin,      // endUndoGrouping() with no group open
        enableWithoutDisable, // enableUndoRegistration() with registration already on
        undoWithOpenGroup,    // undo() or redo() while an explicit group is open
        reentrantUndo,        // undo() or redo() from inside an undo or redo handler
    };

    UndoManagerError(Code code, const char *what) : std::logic_error(what), m_code(code) {}
    Code code() const { return m_code; }

private:
    Code m_code;
};

} // namespace platform
