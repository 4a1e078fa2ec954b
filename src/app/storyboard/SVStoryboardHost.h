#pragma once

#include "SVMacStoryboardLayout.h"

#include <QString>
#include <memory>

class SVAuthoringSlideshowController;
class SVDocument;
class SVMacStoryboardRootView;
class SVMacStoryboardScrollView;
class SVMacStoryboardViewController;

// The storyboard's view mode, its two scales and whether the audio tracks are expanded: what the pane
// keeps and the document stores, and what every layout reads.
struct SVStoryboardViewState {
    SVMacStoryboardViewMode mode = SVMacStoryboardViewMode::storyboard;
    double storyboardScale = 1.0;
    double timelineScale = 1.0;
    bool tracksExpanded = true;
    // The scale of the mode.
    double scale() const { return mode == SVMacStoryboardViewMode::storyboard ? storyboardScale : timelineScale; }
    bool isStoryboard() const { return mode == SVMacStoryboardViewMode::storyboard; }
};

// What the storyboard pane's parts (its scene, playhead, drops and selection) ask of the pane that holds
// them: its document and authoring controller, its scroll view (none before its view is loaded), the view
// state, a redraw on the next turn and the loading wheel. Items are handed `itemOwner()` as their controller.
class SVStoryboardHost {
public:
    virtual ~SVStoryboardHost() = default;

    virtual std::shared_ptr<SVDocument> storyboardDocument() const = 0;
    virtual std::shared_ptr<SVAuthoringSlideshowController> slideshowController() const = 0;
    virtual SVMacStoryboardScrollView *storyboardScrollView() const = 0;
    virtual SVStoryboardViewState viewState() const = 0;
    // Draws the storyboard again on a later main-loop turn; many calls in one turn draw it once.
    virtual void scheduleRefresh() = 0;
    virtual void setLoadingWheelVisible(bool visible) = 0;
    virtual std::shared_ptr<SVMacStoryboardViewController> itemOwner() const = 0;
    // The pane's name in log lines and in the keys of its queued work.
    virtual QString logName() const = 0;

    // The scroll view's root item, none before the view is loaded.
    SVMacStoryboardRootView *storyboardRootView() const;
};
