#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

class SVStoryboardInsertCommands;
struct SVPaneContext;

// What the storyboard adds to the window's menu table: inserting pictures, videos, texts, routes, audio, blank
// slides and new texts ("slideshow.insert.…"), in menu order, over the window's insert commands (held weakly).
// Each item is disabled once the document or the commands are gone.
HVMenuItemHandlers storyboardInsertMenuItemHandlers(const SVPaneContext &context,
                                                    const std::shared_ptr<SVStoryboardInsertCommands> &commands);
