#include "SVStoryboardMenuItemHandlers.h"

#include "SVMacStoryboardViewController.h"
#include "pane/SVPaneHandlers.h"

HVMenuItemHandlers storyboardMenuItemHandlers(const SVPaneContext &context,
                                              const std::shared_ptr<SVMacStoryboardViewController> &storyboard)
{
    const std::weak_ptr<SVMacStoryboardViewController> weak = storyboard;
    return {panehandlers::handler(
        context, QStringLiteral("debug.rebuild-storyboard"),
        [weak](const SVPaneContext &, QAction &) {
            if (const auto pane = weak.lock())
                pane->didChangeSlideshow();
        },
        [weak](const SVPaneContext &, QAction &) { return !weak.expired(); })};
}
