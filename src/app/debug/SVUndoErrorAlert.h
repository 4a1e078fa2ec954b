#pragma once

#include <QString>
#include <functional>

struct SVPaneContext;

namespace debugviews {

// The undo manager found its steps inconsistent: the user is told over the context's window (unless they
// chose not to be, SVAppPreferences' suppressInconsistentStateAlert), and may have the undo state written to
// the log; then the undo history is cleared and the completion runs, on the next main-queue turn. Nothing
// without the document's undo manager.
void showUndoError(const SVPaneContext &context, const QString &error, const QString &stacktrace,
                   std::function<void()> completionHandler);

} // namespace debugviews
