#pragma once

#include "gpustage/SVMetalUniforms.h"

// The drop shadow under each slide of the kinds that move whole slides about (thumb-through, shuffle):
// whether it is drawn and the half sizes the shadow pipeline shapes it from.
class SVTransitionDropShadow {
public:
    // The shadow's size as a part of the smaller stage side.
    static constexpr double shadowSize = 0.05;

    bool shouldDrawShadow = false;
    SVFloat2 layerSize;
    SVFloat2 shadowInnerSize;
    SVFloat2 shadowOuterSize;

    // Drawn for an option other than 0; without it the inner and outer sizes are the layer's.
    static SVTransitionDropShadow forStage(double width, double height, long long option);
    // The layer size always, the shadow's colour and sizes when it is drawn.
    void apply(SVMetalUniformsTransition &record) const;
};
