#pragma once

#include <memory>
#include <vector>

class SVTransform;

// A model object that owns a list of keyframe transforms, start first and finish last: layers and masks.
// The transforms find their siblings through it.
class SVTransformsProtocol {
public:
    virtual ~SVTransformsProtocol() = default;

    virtual const std::vector<std::shared_ptr<SVTransform>> &transforms() const = 0;

protected:
    SVTransformsProtocol() = default;
    SVTransformsProtocol(const SVTransformsProtocol &) = default;
    SVTransformsProtocol &operator=(const SVTransformsProtocol &) = default;
};
