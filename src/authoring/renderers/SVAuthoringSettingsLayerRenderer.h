#pragma once

#include "SVAuthoringLayerRendererMixin.h"

#include "renderers/SVMetalSettingsImageLayerRenderer.h"

// What the editing stage's background and foreground renderers share: a picture of the slideshow
// settings whose lock and hidden flags are the settings' own, drawn from the settings values last copied
// in (so a locked part keeps what it showed), with its own transform whatever the caller passes.
class SVAuthoringSettingsLayerRenderer : public SVAuthoringLayerRendererMixin {
public:
    enum class Part { background, foreground };

    bool isLocked() const override;
    void setLocked(bool locked) override;
    bool isHidden() const override;
    void setHidden(bool hidden) override;

protected:
    explicit SVAuthoringSettingsLayerRenderer(Part part) : m_part(part) {}

    // The part's file, hidden flag, opacity and transform in the copied settings values.
    bool hasFile() const;
    bool hiddenInValues() const;
    double opacityInValues() const;
    SVTransform::Values transformInValues() const;
    Part part() const { return m_part; }

private:
    const Part m_part;
};
