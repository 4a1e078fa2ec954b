#pragma once

#include "SVMacSampleSlideshowsController.h"

// The tutorial slideshows of the chooser's tutorial pane.
class SVMacTutorialSlideshowsController : public SVMacSampleSlideshowsController {
public:
    static SVMacTutorialSlideshowsController &shared()
    {
        static SVMacTutorialSlideshowsController controller;
        return controller;
    }
    QStringList typeFilters() const override { return {QStringLiteral("tutorial")}; }
    QString className() const override { return QStringLiteral("SVMacTutorialSlideshowsController"); }
};
