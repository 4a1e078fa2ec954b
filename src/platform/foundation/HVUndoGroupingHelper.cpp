/*
 * Holds at most one open gesture: beginning creates and starts it, ending commits and clears it,
 * and repeating either does nothing.
 */
#include "HVUndoGroupingHelper.h"

#include "UndoManager.h"

namespace platform {

void HVUndoGroupingHelper::beginUndoGrouping()
{
    if (m_gesture)
        return;
    m_gesture.emplace(m_undoManager.lock());
    m_gesture->begin();
}

void HVUndoGroupingHelper::endUndoGrouping(const QString &actionName)
{
    if (!m_gesture)
        return;
    m_gesture->commit(actionName);
    m_gesture.reset();
}

} // namespace platform
