#pragma once

#include "SVMacStageGesture.h"

#include "editingrenderers/SVAuthoringBackgroundLayerRenderer.h"
#include "editingrenderers/SVAuthoringForegroundLayerRenderer.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/KVO.h"
#include "slideshow/SVSettings.h"

#include <memory>

// The slideshow's background or foreground on the program's editing stage: it holds the picture's gestures
// and follows the settings' transform and opacity of its part. Every assignment of the settings adds
// the two observations; earlier ones stay.
template <class Base, bool foreground>
class SVMacAuthoringSettingsLayerRenderer : public Base, public SVMacGestureMixin {
public:
    explicit SVMacAuthoringSettingsLayerRenderer(const SVStageSettingsValues &settingsValues) : Base(settingsValues) {}

    // Every assignment, through whichever type, installs the observations.
    void setSettings(const std::shared_ptr<SVSettings> &settings) override
    {
        Base::setSettings(settings);
        addObservers();
    }

    void addObservers()
    {
        const auto settings = this->settings();
        if (!settings)
            return;
        const std::weak_ptr<int> alive = m_alive;
        const auto update = [this, alive] {
            if (alive.lock())
                this->updateValuesAndRedrawView();
        };
        const auto transform = foreground ? settings->foregroundTransform() : settings->backgroundTransform();
        if (transform)
            this->observers().push_back(
                std::make_shared<platform::Cancellable>(transform->objectWillChange().sink(update)));
        this->observers().push_back(std::make_shared<platform::KVO>(
            settings, foreground ? QStringLiteral("foregroundOpacity") : QStringLiteral("backgroundOpacity"),
            platform::KVO::Options(), [update](platform::Object &, const platform::KeyValueChange &) { update(); }));
    }

private:
    // Queued work finds it gone once the renderer is.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

using SVMacAuthoringBackgroundLayerRenderer =
    SVMacAuthoringSettingsLayerRenderer<SVAuthoringBackgroundLayerRenderer, false>;
using SVMacAuthoringForegroundLayerRenderer =
    SVMacAuthoringSettingsLayerRenderer<SVAuthoringForegroundLayerRenderer, true>;
