#pragma once

#include "model/SVColor.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"

#include <QUrl>
#include <optional>
#include <vector>

// What the renderers read of the slideshow settings, as plain values: made from the settings' values on the
// thread that owns the model (the renderers are made there), so that a renderer loading or drawing on a
// thread of its own never reaches the settings' colour, files, transforms or guides.
struct SVStageSettingsValues {
    // The background or the foreground picture.
    struct Picture {
        std::optional<QUrl> file;
        SVTransform::Values transform;
        double opacity = 1.0;
        bool hidden = false;
    };

    SVStageSettingsValues() = default;
    // Reads the objects the values point to; a missing colour is black, a missing transform the neutral one.
    SVStageSettingsValues(const SVSettings::Values &values);

    qint64 width = 3840;
    qint64 height = 2160;
    SVSettings::ResizeBehavior resizeBehavior = SVSettings::ResizeBehavior::crop;
    SVColor::Values backgroundColor;
    Picture background;
    Picture foreground;
    // The guides' positions, in their order; guides that are gone are left out.
    static std::vector<double> positionsOf(const std::vector<std::shared_ptr<SVCustomGuide>> &guides);
    std::vector<double> customHorizontalGuides;
    std::vector<double> customVerticalGuides;
};
