#pragma once

#include "UndoGesture.h"

#include <QString>
#include <memory>
#include <optional>

namespace platform {

class UndoManager;

// Opens and closes the undo group of one gesture that a control follows over many events (a drag): the
// changes between beginUndoGrouping() and endUndoGrouping() become one undo step with the given name. The
// undo manager is set before each gesture and held weakly, so that a document closed mid-gesture leaves
// nothing to close; without one the changes still happen.
class HVUndoGroupingHelper {
public:
    std::shared_ptr<UndoManager> undoManager() const { return m_undoManager.lock(); }
    void setUndoManager(const std::shared_ptr<UndoManager> &undoManager) { m_undoManager = undoManager; }

    bool isGrouping() const { return m_gesture.has_value(); }
    // A group already open goes on unchanged.
    void beginUndoGrouping();
    // Closes the group as one step named `actionName` (none keeps the name its changes gave it); nothing
    // while no group is open.
    void endUndoGrouping(const QString &actionName = QString());

private:
    std::weak_ptr<UndoManager> m_undoManager;
    std::optional<UndoGesture> m_gesture;
};

} // namespace platform
