/*
 * Hands the base class the name and key path list for map layers. The selection handling is
 * inherited, so the list is what sets this controller apart from the one for image layers.
 */
#include "SVMapObjectsController.h"

SVMapObjectsController::SVMapObjectsController(std::shared_ptr<platform::UndoManager> undoManager)
    : SVVisualObjectsController(std::move(undoManager), QStringLiteral("mapObjectsController"), observedKeyPaths())
{
}

const QStringList &SVMapObjectsController::observedKeyPaths()
{
    // The first five entries equal the image controller's list; the rest are added for maps. The
    // paths are plain strings, so the compiler does not notice a misspelt or renamed one.
    static const QStringList keyPaths{QStringLiteral("locked"),
                                      QStringLiteral("opacityEnvelopes"),
                                      QStringLiteral("animationEnvelopes"),
                                      QStringLiteral("uniqueOpacityEnvelope"),
                                      QStringLiteral("uniqueAnimationEnvelope"),
                                      QStringLiteral("inPoint"),
                                      QStringLiteral("outPoint"),
                                      QStringLiteral("renderBeforeInPoint"),
                                      QStringLiteral("opacityBeforeInPoint"),
                                      QStringLiteral("animationSpeed"),
                                      QStringLiteral("lineColor"),
                                      QStringLiteral("lineStyle"),
                                      QStringLiteral("lineWidth"),
                                      QStringLiteral("waypointWidth")};
    return keyPaths;
}
