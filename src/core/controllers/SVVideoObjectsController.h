#pragma once

#include "SVVisualObjectsController.h"

// The selection controller of video layers.
class SVVideoObjectsController : public SVVisualObjectsController {
public:
    explicit SVVideoObjectsController(std::shared_ptr<platform::UndoManager> undoManager);

    static const QStringList &observedKeyPaths();
};
