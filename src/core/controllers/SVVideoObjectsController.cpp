/*
 * Supplies the video-layer variant of the visual selection controller, differing from the base
 * only in the name and key paths its constructor passes on.
 */
#include "SVVideoObjectsController.h"

SVVideoObjectsController::SVVideoObjectsController(std::shared_ptr<platform::UndoManager> undoManager)
    : SVVisualObjectsController(std::move(undoManager), QStringLiteral("videoObjectsController"), observedKeyPaths())
{
}

const QStringList &SVVideoObjectsController::observedKeyPaths()
{
    // Built once, at the first call, and kept until the program ends, so the returned reference
    // stays valid. Volume, ducking and the in and out points are listed beside the lock and
    // envelope keys that text layers use too.
    static const QStringList keyPaths{QStringLiteral("locked"),
                                      QStringLiteral("volume"),
                                      QStringLiteral("duckingEnabled"),
                                      QStringLiteral("duckingFactor"),
                                      QStringLiteral("inPoint"),
                                      QStringLiteral("outPoint"),
                                      QStringLiteral("opacityEnvelopes"),
                                      QStringLiteral("animationEnvelopes"),
                                      QStringLiteral("uniqueOpacityEnvelope"),
                                      QStringLiteral("uniqueAnimationEnvelope")};
    return keyPaths;
}
