/*
 * Hands the base class a fixed name and key path list for image layers; the selection handling is
 * inherited.
 */
#include "SVImageObjectsController.h"

SVImageObjectsController::SVImageObjectsController(std::shared_ptr<platform::UndoManager> undoManager)
    : SVVisualObjectsController(std::move(undoManager), QStringLiteral("imageObjectsController"), observedKeyPaths())
{
}

const QStringList &SVImageObjectsController::observedKeyPaths()
{
    // Created once, on first use, and shared by all instances.
    static const QStringList keyPaths{QStringLiteral("locked"), QStringLiteral("opacityEnvelopes"),
                                      QStringLiteral("animationEnvelopes"), QStringLiteral("uniqueOpacityEnvelope"),
                                      QStringLiteral("uniqueAnimationEnvelope")};
    return keyPaths;
}
