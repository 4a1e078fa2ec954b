#pragma once

#include "SVVisualObjectsController.h"

// The selection controller of map layers.
class SVMapObjectsController : public SVVisualObjectsController {
public:
    explicit SVMapObjectsController(std::shared_ptr<platform::UndoManager> undoManager);

    static const QStringList &observedKeyPaths();
};
