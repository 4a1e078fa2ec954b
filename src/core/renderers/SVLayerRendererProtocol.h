#pragma once

#include "SVLayerSelectionStyle.h"
#include "SVLayerVisualValues.h"
#include "engine/SVTime.h"
#include "model/SVTransform.h"

#include <QSizeF>
#include <optional>

namespace platform {
class DispatchGroup;
}

// What the engine asks of every layer renderer: load and release its media, prepare per-frame effects and
// draw the layer into the open pass with the frame's values (the visual values are none for the stage's
// background and foreground). Everything handed over is a plain value: a
// renderer may run on a thread of its own and never reaches a model object.
class SVLayerRendererProtocol {
public:
    virtual ~SVLayerRendererProtocol() = default;

    // Without a group the work is done before the call returns; with one, the group is entered meanwhile.
    virtual void load(platform::DispatchGroup *group = nullptr) = 0;
    virtual void unload(platform::DispatchGroup *group = nullptr) = 0;
    virtual void preApplyEffects(double currentLayerLifetimeFraction,
                                 const std::optional<SVTime> &currentSystemTime) = 0;
    virtual void draw(const SVLayerVisualValues *currentVisualValues, double currentLayerLifetimeFraction,
                      double currentLayerOpacity, const SVTransform::Values &currentLayerTransform,
                      const SVTransform::Values &currentMaskTransform, const std::optional<SVTime> &currentSystemTime,
                      SVLayerSelectionStyle selectionStyle) = 0;
    virtual void resize(const QSizeF &size) = 0;
};
