#pragma once

#include "SVMacBottomBarViewController.h"

#include <memory>

// The bottom bar's side of the document's routers: the bar's four remote values read and write the
// storyboard's (which the closures hold, as the routers do), and the storyboard's zoom handler ends text
// editing and has the bar re-read its scales. A template over the storyboard controller, whose view-mode
// enumeration has the bar's cases in the same order.
template <class Storyboard>
void connectBottomBarToStoryboard(const std::shared_ptr<SVMacBottomBarViewController> &bar,
                                  const std::shared_ptr<Storyboard> &storyboard)
{
    if (!bar || !storyboard)
        return;
    using BarMode = SVMacBottomBarViewController::ViewMode;
    using StoryboardMode = typename Storyboard::ViewMode;
    bar->viewModeValue().get = [storyboard] { return static_cast<BarMode>(static_cast<int>(storyboard->viewMode())); };
    bar->viewModeValue().set = [storyboard](const BarMode &mode) {
        storyboard->setViewMode(static_cast<StoryboardMode>(static_cast<int>(mode)));
    };
    bar->storyboardScaleValue().get = [storyboard] { return storyboard->storyboardScale(); };
    bar->storyboardScaleValue().set = [storyboard](const double &scale) { storyboard->setStoryboardScale(scale); };
    bar->timelineScaleValue().get = [storyboard] { return storyboard->timelineScale(); };
    bar->timelineScaleValue().set = [storyboard](const double &scale) { storyboard->setTimelineScale(scale); };
    bar->tracksExpandedValue().get = [storyboard] { return storyboard->tracksExpanded(); };
    bar->tracksExpandedValue().set = [storyboard](const bool &expanded) { storyboard->setTracksExpanded(expanded); };

    std::weak_ptr<SVMacBottomBarViewController> weakBar = bar;
    storyboard->didZoomHandler = [weakBar] {
        if (auto bar = weakBar.lock()) {
            bar->resignFirstResponder();
            bar->publishObjectWillChange();
        }
    };
}
