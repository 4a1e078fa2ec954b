#pragma once

#include "SVVisualObjectsController.h"

// The selection controller of image layers.
class SVImageObjectsController : public SVVisualObjectsController {
public:
    explicit SVImageObjectsController(std::shared_ptr<platform::UndoManager> undoManager);

    static const QStringList &observedKeyPaths();
};
