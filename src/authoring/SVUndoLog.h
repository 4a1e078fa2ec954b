#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// The step log of the document's undo manager: every registration in order, gathered into the undo
// groups the manager made of them, with markers, warnings, errors and the call stack of each registration;
// and the log's file form (".undolog", versioned JSON).

enum class SVUndoLogKind { step, group, marker, warning, error, hidden };

// A call stack as it was when a step was logged. Captured as return addresses, which cost little; the
// text lines are made when first read. Copies share one stack.
class SVUndoCallStack {
public:
    SVUndoCallStack() = default;
    // The lines of a stack read back from a file.
    explicit SVUndoCallStack(QStringList lines);
    // The calling thread's stack without its `skip` innermost frames (this function's own among them).
    static SVUndoCallStack capture(int skip);

    bool isEmpty() const;
    // One line a frame, innermost first: frame number, image, address, symbol (as the linker names it),
    // "+", offset into the symbol. A frame without a symbol names its address inside the image instead.
    const QStringList &lines() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

struct SVUndoLogGroup;

struct SVUndoLogStep {
    int id = 0;
    QString message;
    SVUndoLogKind kind = SVUndoLogKind::step;
    // Present for the entry of an undo group; shared, so that a copy sees the steps still coming in.
    std::shared_ptr<SVUndoLogGroup> group;
    SVUndoCallStack stack;

    bool hasStackTrace() const { return !stack.isEmpty(); }
    const QStringList &stackTrace() const { return stack.lines(); }
};

struct SVUndoLogGroup {
    std::optional<QString> name;
    SVUndoLogKind kind = SVUndoLogKind::group;
    std::vector<SVUndoLogStep> steps;
};

using SVUndoLogSteps = std::deque<SVUndoLogStep>;

// A file that is not an undo log this program can read; the message says what is wrong with it.
class SVUndoLogFormatError : public std::runtime_error {
public:
    explicit SVUndoLogFormatError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

namespace undologfile {

// The version written; a file of another version is refused.
constexpr int version = 1;
// Bounds on what a file may hold: its size, the length of one text, the lines of one stack and all steps.
constexpr qint64 maxFileSize = 32 * 1024 * 1024;
constexpr int maxTextLength = 16 * 1024;
constexpr int maxStackLines = 512;
constexpr int maxSteps = 200000;

QString kindName(SVUndoLogKind kind);
QByteArray write(const SVUndoLogSteps &steps);
// Throws SVUndoLogFormatError.
SVUndoLogSteps read(const QByteArray &bytes);

} // namespace undologfile
