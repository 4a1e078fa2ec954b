#pragma once

#include "SVVisualObjectsController.h"

// The selection controller of text layers.
class SVTextObjectsController : public SVVisualObjectsController {
public:
    explicit SVTextObjectsController(std::shared_ptr<platform::UndoManager> undoManager);

    static const QStringList &observedKeyPaths();
};
