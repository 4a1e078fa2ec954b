#pragma once

#include "model/SVColor.h"
#include "slideshow/SVTransitionObject.h"

#include <optional>

// A transition's values as the engine and the transition renderers keep them: plain values, made from the
// transition's values on the thread that owns the model, with the colours read out of their objects.
struct SVStageTransitionValues {
    SVStageTransitionValues() = default;
    SVStageTransitionValues(const SVTransitionObject::Values &values);

    SVTransitionType type = SVTransitionType::dissolve;
    double duration = 1.0;
    double angle = 0.0;
    double softness = 0.0;
    double amount = 0.0;
    qint64 direction = 0;
    qint64 option = 0;
    // None where the transition has no colour object.
    std::optional<SVColor::Values> color;
    double pageCurlAngle = 0.0;
    double pageCurlShadow = 0.0;
    std::optional<SVColor::Values> pageCurlBacksideColor;
};
