#pragma once

#include "controllers/SVSlideshowController.h"
#include "document/SVDocument.h"

#include <memory>

// One of the command groups of the document's authoring slideshow controller (SVSlideshowEditingCommands,
// SVSlideshowAudioCommands, ...) for code that holds the document rather than a pane context. None without
// the document or when its slideshow controller is not the authoring one.
template <class Group> std::shared_ptr<Group> slideshowCommands(const SVDocument *document)
{
    return document ? std::dynamic_pointer_cast<Group>(document->slideshowController()) : nullptr;
}
