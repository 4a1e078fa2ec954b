/*
 * Keeps one undo group open from begin() until commit() or cancel(). Both go through end(), which
 * clears m_active, checks that the group is still open and closes the groups inside it, so
 * commit() is left to name and close the group and cancel() to revert it.
 */
#include "UndoGesture.h"

#include "HVLogger.h"
#include "UndoManager.h"

#include <exception>
#include <utility>

namespace platform {

UndoGesture::UndoGesture(const std::shared_ptr<UndoManager> &manager) : m_sharedManager(manager)
{
}

// Taking m_active over with exchange leaves one object to close the group; otherwise the source's
// destructor would cancel the gesture.
UndoGesture::UndoGesture(UndoGesture &&other) noexcept
    : m_manager(other.m_manager), m_sharedManager(std::move(other.m_sharedManager)),
      m_active(std::exchange(other.m_active, false)), m_level(other.m_level)
{
}

UndoGesture::~UndoGesture()
{
    try {
        cancel();
    } catch (const std::exception &error) {
        HVLogger::log().error(QStringLiteral("Cancelling an undo gesture failed: ") + QString::fromUtf8(error.what()));
    }
}

UndoManager *UndoGesture::manager() const
{
    if (m_sharedManager)
        return m_sharedManager->lock().get();
    return m_manager;
}

void UndoGesture::begin()
{
    if (m_active)
        return;
    m_active = true;
    UndoManager *undo = manager();
    if (!undo)
        return;
    undo->beginLongLivedUndoGrouping();
    m_level = undo->groupingLevel();
}

UndoManager *UndoGesture::end()
{
    if (!m_active)
        return nullptr;
    m_active = false;
    UndoManager *undo = manager();
    if (!undo || undo->groupingLevel() < m_level)
        return nullptr;
    closeInnerGroups(*undo);
    return undo;
}

void UndoGesture::closeInnerGroups(UndoManager &manager) const
{
    while (manager.groupingLevel() > m_level)
        manager.endUndoGrouping();
}

void UndoGesture::commit(const QString &name)
{
    UndoManager *undo = end();
    if (!undo)
        return;
    if (!name.isEmpty())
        undo->setActionName(name);
    undo->endLongLivedUndoGrouping();
}

void UndoGesture::cancel()
{
    // end() has already folded the inner groups into the gesture's own, which matters because
    // revertUndoGrouping() takes back just the innermost group.
    if (UndoManager *undo = end())
        undo->revertUndoGrouping();
}

} // namespace platform
