#pragma once

#include "SVMacSharingCoordinator.h"

#include <memory>
#include <span>

class SVAuthoringSlideshowController;
class SVMacSharingAssistantPage;

// One step of the sharing assistant: all that the coordinator and the sheet ask of it. The rows stand in
// the order of the steps' raw values, one a step; a new step is a case of SVMacSharingCoordinator::Step and
// a row here, and the destinations that take it list it in their steps().
struct SVMacSharingStep {
    using Step = SVMacSharingCoordinator::Step;
    // What Continue asks of the coordinator before it leaves the step.
    enum class Leave { always, withoutError, withDestination, never };

    Step step;
    // The sidebar's title: its key in the assistant's table and the English text.
    const char *titleKey;
    const char *title;
    // Whether the show needs the step; one it does not need is left out of every list. None: the step is
    // there wherever a destination lists it.
    bool (*needed)(const SVAuthoringSlideshowController &controller);
    Leave leave;
    // Back stays off while it shows: its job runs, or the run is over.
    bool busy;
    // What starts once its page is on screen; none for a step that only shows.
    void (SVMacSharingCoordinator::*job)();
    // The page of the step for the coordinator's destination.
    SVMacSharingAssistantPage *(*page)(const std::shared_ptr<SVMacSharingCoordinator> &coordinator);

    // Every step, by raw value.
    static std::span<const SVMacSharingStep> all();
    // The row of a step.
    static const SVMacSharingStep &of(Step step);
};
