#pragma once

#include "SVGuideColor.h"
#include "SVGuideSnapType.h"

#include <optional>

// One snap target: a position in stage units (x for X types, y for Y types) or an angle in degrees.
struct SVGuide {
    double value = 0.0;
    SVGuideSnapType type = SVGuideSnapType::minX;
    SVGuideColor color = SVGuideColor::clear;
    // The keyframe the guide belongs to; none: whatever keyframe is edited.
    std::optional<int> keyframe;

    SVGuide() = default;
    SVGuide(double value, SVGuideSnapType type, SVGuideColor color, std::optional<int> keyframe = std::nullopt)
        : value(value), type(type), color(color), keyframe(keyframe)
    {
    }
    bool operator==(const SVGuide &) const = default;
};

Q_DECLARE_METATYPE(SVGuideSnapType)
