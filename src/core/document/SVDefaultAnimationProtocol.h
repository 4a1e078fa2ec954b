#pragma once

#include <memory>
#include <vector>

class SVVisualObject;

// What a document built in code asks of the controller registered under "SVSlideshowAnimationController":
// new layers get the default zoom and pan animation for their picture's shape. With overrideSlideAnimated
// false, whether a layer moves follows its slide's animated flag, which stays as it is.
class SVDefaultAnimationProtocol {
public:
    virtual ~SVDefaultAnimationProtocol() = default;
    virtual void applyDefaultAnimation(const std::vector<std::shared_ptr<SVVisualObject>> &layers,
                                       bool overrideSlideAnimated) = 0;
};
