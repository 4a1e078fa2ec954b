/*
 * Builds on the shared model selection controller, passing it the undo manager, a fixed name and
 * `locked` as its single listed key.
 */
#pragma once

#include "model/SVModelObjectsController.h"

// The selection controller of slides.
class SVSlideObjectsController : public SVModelObjectsController {
public:
    explicit SVSlideObjectsController(std::shared_ptr<platform::UndoManager> undoManager)
        : SVModelObjectsController(std::move(undoManager), QStringLiteral("slideObjectsController"),
                                   {QStringLiteral("locked")})
    {
    }
};
