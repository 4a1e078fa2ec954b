/*
 * Sets up a selection controller named "chapterObjectsController" that hands the single key
 * "locked" to its base class, which supplies all other behaviour.
 */
#pragma once

#include "model/SVModelObjectsController.h"

// The selection controller of chapter marks.
class SVChapterObjectsController : public SVModelObjectsController {
public:
    explicit SVChapterObjectsController(std::shared_ptr<platform::UndoManager> undoManager)
        : SVModelObjectsController(std::move(undoManager), QStringLiteral("chapterObjectsController"),
                                   {QStringLiteral("locked")})
    {
    }
};
