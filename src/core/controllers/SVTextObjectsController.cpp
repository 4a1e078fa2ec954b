/*
 * Supplies the text-layer variant of the visual selection controller: the constructor passes the
 * base class the undo manager, a fixed name and the key path list, and adds no state.
 */
#include "SVTextObjectsController.h"

SVTextObjectsController::SVTextObjectsController(std::shared_ptr<platform::UndoManager> undoManager)
    : SVVisualObjectsController(std::move(undoManager), QStringLiteral("textObjectsController"), observedKeyPaths())
{
}

// Static because the constructor calls it before the base is built.
const QStringList &SVTextObjectsController::observedKeyPaths()
{
    static const QStringList keyPaths{QStringLiteral("locked"),
                                      QStringLiteral("opacityEnvelopes"),
                                      QStringLiteral("animationEnvelopes"),
                                      QStringLiteral("uniqueOpacityEnvelope"),
                                      QStringLiteral("uniqueAnimationEnvelope"),
                                      QStringLiteral("text"),
                                      QStringLiteral("width")};
    return keyPaths;
}
