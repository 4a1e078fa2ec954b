#pragma once

// Model fixtures and a headless stage view of the window-system kind for the editing stage's tests.

#include "support/GpuStageView.h"

#include "editingrenderers/SVRedisplayableView.h"

#include "document/SVDocument.h"
#include "layers/SVImageObject.h"
#include "model/SVColor.h"
#include "model/SVCustomGuide.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include <memory>
#include <vector>

namespace authoringtest {

// A GPU stage view that counts how often it was marked for display.
class RedisplayCountingView : public GpuStageView, public SVRedisplayableView {
public:
    using GpuStageView::GpuStageView;
    void setNeedsDisplay() override { ++displayRequests; }
    int displayRequests = 0;
};

// A document with settings of the given stage size, and one slide.
struct StageFixture {
    std::shared_ptr<SVDocument> document = std::make_shared<SVDocument>();
    std::shared_ptr<SVSettings> settings;
    std::shared_ptr<SVSlideObject> slide;

    explicit StageFixture(qint64 width = 1920, qint64 height = 1080)
    {
        settings = SVModelObject::make<SVSettings>(document);
        SVSettings::Values values = settings->values();
        values.width = width;
        values.height = height;
        values.backgroundColor = SVModelObject::make<SVColor>(0.0, 0.0, 0.0, 1.0);
        settings->setValues(values);
        document->setSettings(settings);
        slide = SVModelObject::make<SVSlideObject>(document);
        document->setSlideObjects({slide});
    }

    // An image layer of `w` by `h` stage units on the slide, with its two keyframes.
    std::shared_ptr<SVImageObject> addLayer(double w, double h, SVTransform::Values start,
                                            std::optional<SVTransform::Values> end = std::nullopt)
    {
        auto layer = SVModelObject::make<SVImageObject>(document, slide);
        layer->setImageValues(SVImageObject::ImageValues{QSizeF(w, h), 0});
        layer->setStoredTransforms(
            {SVModelObject::make<SVTransform>(start), SVModelObject::make<SVTransform>(end.value_or(start))});
        std::vector<std::shared_ptr<SVVisualObject>> layers = slide->visualObjects();
        layers.push_back(layer);
        slide->setVisualObjects(layers);
        return layer;
    }

    void setCustomGuides(const std::vector<double> &horizontal, const std::vector<double> &vertical)
    {
        SVSettings::Values values = settings->values();
        values.customHorizontalGuides.clear();
        values.customVerticalGuides.clear();
        for (const double v : horizontal)
            values.customHorizontalGuides.push_back(SVModelObject::make<SVCustomGuide>(v));
        for (const double v : vertical)
            values.customVerticalGuides.push_back(SVModelObject::make<SVCustomGuide>(v));
        settings->setValues(values);
    }
};

inline SVTransform::Values at(double x, double y, double zoom = 1.0, double rotation = 0.0)
{
    SVTransform::Values values;
    values.x = x;
    values.y = y;
    values.zoom = zoom;
    values.rotation = rotation;
    return values;
}

} // namespace authoringtest
