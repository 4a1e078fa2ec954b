/*
 * Opens a group in the constructor and closes it in the destructor, using the grouping depth from
 * before the group, kept in m_level, to close whatever is still open inside it first.
 */
#include "UndoGroupGuard.h"

#include "HVLogger.h"
#include "UndoManager.h"

#include <exception>

namespace platform {

UndoGroupGuard::UndoGroupGuard(UndoManager *manager, QString actionName, Placement placement)
    : m_manager(manager), m_actionName(std::move(actionName))
{
    if (!m_manager)
        return;
    if (placement == Placement::ownStep)
        m_manager->beginLongLivedUndoGrouping();
    else
        m_manager->beginUndoGrouping();
    // Read after opening, because ownStep may first close a pending group: from depth 1, ownStep
    // ends at depth 1 and stores 0, while local ends at 2 and stores 1.
    m_level = m_manager->groupingLevel() - 1;
}

UndoGroupGuard::~UndoGroupGuard()
{
    if (!m_manager)
        return;
    try {
        while (m_manager->groupingLevel() > m_level + 1)
            m_manager->endUndoGrouping();
        if (m_manager->groupingLevel() == m_level + 1) {
            if (!m_actionName.isEmpty())
                m_manager->setActionName(m_actionName);
            m_manager->endUndoGrouping();
        }
    } catch (const std::exception &error) {
        // A destructor must not throw, least of all while an exception unwinds the scope.
        HVLogger::log().error(QStringLiteral("Closing an undo group failed: ") + QString::fromUtf8(error.what()));
    }
}

} // namespace platform
