#pragma once

#include "SVMacSampleSlideshowsController.h"

// The demo slideshows of the chooser's demo pane.
class SVMacDemoSlideshowsController : public SVMacSampleSlideshowsController {
public:
    static SVMacDemoSlideshowsController &shared()
    {
        static SVMacDemoSlideshowsController controller;
        return controller;
    }
    QStringList typeFilters() const override
    {
        return {QStringLiteral("demo"), QStringLiteral("user"), QStringLiteral("showcase")};
    }
    QString className() const override { return QStringLiteral("SVMacDemoSlideshowsController"); }
};
