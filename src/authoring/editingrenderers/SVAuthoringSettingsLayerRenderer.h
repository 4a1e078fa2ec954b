#pragma once

#include "SVAuthoringLayerRenderer.h"

#include "document/SVMediaFileRef.h"
#include "renderers/SVMetalImageLayerRenderer.h"

// What the editing stage's background and foreground renderers share: a picture of the slideshow settings
// whose lock and hidden flags are the settings' own (written through the settings' undoable setters),
// drawn from the settings values last copied in (so a locked part keeps what it showed), at its own
// transform for layer and mask whatever the caller passes, as a layer selection, straight into the view.
template <class Core> class SVAuthoringSettingsLayerRenderer : public SVAuthoringLayerRenderer<Core> {
public:
    enum class Part { background, foreground };

    bool isLocked() const override
    {
        const auto s = this->settings();
        return s && (background() ? s->values().backgroundLocked : s->values().foregroundLocked);
    }
    void setLocked(bool locked) override
    {
        if (const auto s = this->settings())
            background() ? s->setBackgroundLocked(locked) : s->setForegroundLocked(locked);
    }
    bool isHidden() const override
    {
        const auto s = this->settings();
        return s && (background() ? s->values().backgroundHidden : s->values().foregroundHidden);
    }
    void setHidden(bool hidden) override
    {
        if (const auto s = this->settings())
            background() ? s->setBackgroundHidden(hidden) : s->setForegroundHidden(hidden);
    }

    // Nothing without a file or while hidden in the copied values. The background ignores the frame's
    // lifetime and opacity for its own opacity; the foreground, which the engine fades, takes them.
    void draw(const SVLayerDrawContext &frame) override
    {
        const SVStageSettingsValues &v = this->settingsValues();
        const SVStageSettingsValues::Picture &stored = background() ? v.background : v.foreground;
        if (!stored.file || stored.hidden)
            return;
        // Past the core's settings picture, whose transform and flags were fixed when it was made.
        SVLayerDrawContext picture = frame;
        picture.lifetimeFraction = background() ? 0.0 : frame.lifetimeFraction;
        picture.opacity = background() ? stored.opacity : frame.opacity;
        picture.layerTransform = picture.maskTransform = stored.transform;
        picture.selectionStyle = SVLayerSelectionStyle::layer;
        SVMetalImageLayerRenderer::draw(picture);
    }

protected:
    SVAuthoringSettingsLayerRenderer(const SVStageSettingsValues &settingsValues, Part part)
        : SVAuthoringLayerRenderer<Core>(settingsValues), m_part(part)
    {
    }
    bool drawsIntoStageTexture() const override { return false; }

private:
    bool background() const { return m_part == Part::background; }
    const Part m_part;
};
