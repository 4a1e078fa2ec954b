/*
 * Supplies the weak self pointer that the document's callbacks capture, and closes an open undo
 * group.
 */
#include "SVMacAuthoringDocument.h"

#include "SVUndoManager.h"

#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManagerError.h"

std::weak_ptr<SVMacAuthoringDocument> SVMacAuthoringDocument::weakSelf() const
{
    // shared_from_this yields a const pointer in a const method, so const is cast away before the
    // downcast.
    return std::static_pointer_cast<SVMacAuthoringDocument>(
        std::const_pointer_cast<platform::Object>(shared_from_this()));
}

void SVMacAuthoringDocument::endUndoGrouping()
{
    auto *undo = undoManager();
    if (!undo || undo->groupingLevel() == 0)
        return;
    try {
        undo->endUndoGrouping();
    } catch (const platform::UndoManagerError &error) {
        platform::logGeneral().error(QStringLiteral("No undo group to end: %1").arg(QString::fromUtf8(error.what())));
    }
}
