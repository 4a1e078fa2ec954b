/*
 * Sets up the transition selection controller by handing the base class the undo manager, its name
 * and its key paths; the accessors are inline in the header.
 */
#include "SVTransitionObjectsController.h"

#include "model/SVColor.h"

SVTransitionObjectsController::SVTransitionObjectsController(std::shared_ptr<platform::UndoManager> undoManager)
    : SVModelObjectsController(std::move(undoManager), QStringLiteral("transitionObjectsController"),
                               observedKeyPaths())
{
}

const QStringList &SVTransitionObjectsController::observedKeyPaths()
{
    // Except for "locked", each key here is also spelled out in a getter and setter pair of the
    // header.
    static const QStringList keyPaths{
        QStringLiteral("locked"),        QStringLiteral("type"),           QStringLiteral("duration"),
        QStringLiteral("angle"),         QStringLiteral("softness"),       QStringLiteral("amount"),
        QStringLiteral("direction"),     QStringLiteral("option"),         QStringLiteral("color"),
        QStringLiteral("pageCurlAngle"), QStringLiteral("pageCurlShadow"), QStringLiteral("pageCurlBacksideColor")};
    return keyPaths;
}
