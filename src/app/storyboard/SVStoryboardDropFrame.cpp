/*
 * Holds what the drop handlers share: build() starts a handler and lets the caller's steps fill it
 * in before handing it over, and insertAsOneStep() groups the resulting changes for undo.
 */
#include "SVStoryboardDropFrame.h"

#include "platform/foundation/UndoManager.h"

namespace svstoryboarddrops {

SVMacDropHandler build(SVMacStoryboardRootView &root, const QString &name, const std::function<void(Start &)> &steps,
                       const SVMacStoryboardRootView::FileRecognizer &recognizeFiles,
                       const SVMacStoryboardRootView::Locate &locate)
{
    auto start = root.startDropHandler(name, recognizeFiles, locate);
    if (!start)
        return SVMacDropHandler();
    steps(*start);
    return std::move(start->handler);
}

void insertAsOneStep(platform::UndoManager *undo, const std::function<void()> &changes, const QString &name)
{
    if (!undo) {
        changes();
        return;
    }
    undo->withLocalUndoGroup(changes);
    // An empty name leaves the manager's action name as it is.
    if (!name.isEmpty())
        undo->setActionName(name);
}

} // namespace svstoryboarddrops
