/*
 * Holds one undo group open between begin() and either commit() or cancel(), with m_level
 * recording the depth of that group so that both can find it again. Both clear m_active before
 * they touch the manager, so the destructor's cancel() does nothing after either.
 */
#include "UndoBeforeAfterStep.h"

#include "HVLogger.h"
#include "UndoManager.h"

#include <exception>

namespace platform {

UndoBeforeAfterStep::~UndoBeforeAfterStep()
{
    try {
        cancel();
    } catch (const std::exception &error) {
        HVLogger::log().error(QStringLiteral("Cancelling an undo step failed: ") + QString::fromUtf8(error.what()));
    }
}

void UndoBeforeAfterStep::begin()
{
    if (m_active)
        return;
    m_active = true;
    if (!m_manager)
        return;
    m_manager->beginLongLivedUndoGrouping();
    m_level = m_manager->groupingLevel();
}

void UndoBeforeAfterStep::closeInnerGroups()
{
    while (m_manager->groupingLevel() > m_level)
        m_manager->endUndoGrouping();
}

void UndoBeforeAfterStep::commit(const QString &name)
{
    if (!m_active)
        return;
    m_active = false;
    // A depth below m_level means the group was closed elsewhere; ending now would hit a group
    // that is not the movement's.
    if (!m_manager || m_manager->groupingLevel() < m_level)
        return;
    closeInnerGroups();
    m_manager->setActionName(name);
    m_manager->endLongLivedUndoGrouping();
}

void UndoBeforeAfterStep::cancel()
{
    if (!m_active)
        return;
    m_active = false;
    if (!m_manager || m_manager->groupingLevel() < m_level)
        return;
    closeInnerGroups();
    m_manager->revertUndoGrouping();
}

} // namespace platform
