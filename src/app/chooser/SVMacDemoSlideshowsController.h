#pragma once

#include "SVMacSampleSlideshowsController.h"

// The demo slideshows of the start window: packages of the types "demo", "user" and "showcase".
class SVMacDemoSlideshowsController : public SVMacSampleSlideshowsController {
public:
    static SVMacDemoSlideshowsController &shared()
    {
        static auto *controller = new SVMacDemoSlideshowsController; // lives as long as the process
        return *controller;
    }

private:
    SVMacDemoSlideshowsController()
        : SVMacSampleSlideshowsController(QStringLiteral("SVMacDemoSlideshowsController"),
                                          {QStringLiteral("demo"), QStringLiteral("user"), QStringLiteral("showcase")},
                                          HVRemoteResourcesController::shared(),
                                          HVRemoteResourcesController::configuredIndexURL())
    {
    }
};
