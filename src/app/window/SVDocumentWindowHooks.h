#pragma once

#include "SVAuthoringDocumentHooks.h"

#include <memory>

class SVMacAuthoringDocument;

// The window's answers to the document's questions: the alerts over its window, the save's progress sheet of
// its window controller, its window's playback, and usage events in the log. The document is held weakly; its
// window is looked up at each question (none before the window is made: the alerts show on their own). The
// document controller installs them in every document it keeps; a document made without it asks nothing.
SVAuthoringDocumentHooks documentWindowHooks(const std::weak_ptr<SVMacAuthoringDocument> &document);
