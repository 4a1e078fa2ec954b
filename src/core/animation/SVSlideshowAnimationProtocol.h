#pragma once

#include "slideshow/SVSettings.h"

#include <memory>
#include <vector>

class SVDocument;
class SVSlideObject;
class SVTransform;
class SVVisualObject;

// The animation operations that a document-level controller offers to the rest of the program: default
// animation of new layers, fill and fit, reversal and the refits after a stage size, file or duration change.
class SVSlideshowAnimationProtocol {
public:
    using Layers = std::vector<std::shared_ptr<SVVisualObject>>;
    struct SpeedEntry {
        std::shared_ptr<SVSlideObject> slide;
        double oldDuration = 0.0;
        double newDuration = 0.0;
    };

    virtual ~SVSlideshowAnimationProtocol() = default;

    virtual void applyDefaultAnimation(const Layers &layers, bool overrideSlideAnimated) = 0;
    virtual void zoomToFillStage(const SVVisualObject &visualObject, SVTransform &transform) = 0;
    virtual void zoomToFitStage(const SVVisualObject &visualObject, SVTransform &transform) = 0;
    virtual void reverseAnimation(const Layers &layers) = 0;
    virtual void adjustTransforms(SVDocument &document, const SVSettings::Values &from, const SVSettings::Values &to,
                                  SVSettings::ResizeBehavior resizeBehavior, bool includingBackgroundAndForeground) = 0;
    virtual void adjustTransformsWithFileReplaceBehavior(SVVisualObject &layer) = 0;
    virtual void adjustAnimationSpeed(const std::vector<SpeedEntry> &entries) = 0;

protected:
    SVSlideshowAnimationProtocol() = default;
};
