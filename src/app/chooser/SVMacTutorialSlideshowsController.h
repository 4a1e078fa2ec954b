#pragma once

#include "SVMacSampleSlideshowsController.h"

// The tutorial slideshows of the start window: packages whose type begins with "tutorial".
class SVMacTutorialSlideshowsController : public SVMacSampleSlideshowsController {
public:
    static SVMacTutorialSlideshowsController &shared()
    {
        static auto *controller = new SVMacTutorialSlideshowsController; // lives as long as the process
        return *controller;
    }

private:
    SVMacTutorialSlideshowsController()
        : SVMacSampleSlideshowsController(QStringLiteral("SVMacTutorialSlideshowsController"),
                                          {QStringLiteral("tutorial")}, HVRemoteResourcesController::shared(),
                                          HVRemoteResourcesController::configuredIndexURL())
    {
    }
};
