#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

class SVMacAuthoringStageContainerViewController;
class SVMacStoryboardViewController;
struct SVPaneContext;

// What the storyboard adds to the window's menu table: the rebuild of the storyboard pane from the
// slideshow (Debug menu). The pane is held weakly: once it is gone, its items are disabled.
HVMenuItemHandlers storyboardMenuItemHandlers(const SVPaneContext &context,
                                              const std::shared_ptr<SVMacStoryboardViewController> &storyboard);
// The chapter items ("slideshow.chapter.add" … "slideshow.chapter.collapse-all"), in menu order, over the
// storyboard pane. Each works on the slide the stage container shows at the moment it is validated or chosen;
// both panes are held weakly, and without either (or without an authoring controller) an item is disabled.
HVMenuItemHandlers
storyboardChapterMenuItemHandlers(const SVPaneContext &context,
                                  const std::shared_ptr<SVMacStoryboardViewController> &storyboard,
                                  const std::shared_ptr<SVMacAuthoringStageContainerViewController> &container);
