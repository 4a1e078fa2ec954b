#pragma once

// Renderers that keep what they are given and draw nothing, for test doubles to build on: a double overrides
// the calls it records.

#include "engine/SVLayerRendererProtocol.h"
#include "engine/SVStageRendererProtocol.h"
#include "engine/SVTransitionRendererProtocol.h"

class LayerRendererStub : public SVLayerRendererProtocol {
public:
    const SVSettings::Values &settingsValues() const override { return m_settings; }
    void setView(const std::shared_ptr<SVStageViewProtocol> &) override {}
    void setMaskPadding(float) override {}
    const std::optional<QUrl> &url() const override { return m_url; }
    void setUrl(std::optional<QUrl> url) override { m_url = std::move(url); }
    double renderScale() const override { return m_renderScale; }
    void setRenderScale(double scale) override { m_renderScale = scale; }
    double mediaContentScale() const override { return m_mediaContentScale; }
    void setMediaContentScale(double scale) override { m_mediaContentScale = scale; }
    void setLifetimeFraction(double) override {}
    void setIsAnimated(bool) override {}
    const SVLayerVisualValues &visualValues() const override { return m_visualValues; }
    void setVisualValues(SVLayerVisualValues values) override { m_visualValues = std::move(values); }
    void setMirrored(bool mirrored) override { m_visualValues.mirrored = mirrored; }
    void setDeflickerValues(const SVImageObject::DeflickerValues &) override {}
    void setPlaceholderValues(SVVisualObject::PlaceholderValues) override {}
    void setTransformValues(std::vector<SVTransform::Values>) override {}
    const SVLayerEffectValues &effectValues() const override { return m_effectValues; }
    void setEffectValues(const SVLayerEffectValues &values) override { m_effectValues = values; }
    void createSpecializedRenderingPipelines() override {}
    void updateIntermediateTextures() override {}
    void load(platform::DispatchGroup *) override {}
    void unload(platform::DispatchGroup *) override {}
    bool loadFailed() const override { return false; }
    QSizeF logicalSize() const override { return {}; }
    void preApplyEffects(double, const std::optional<SVTime> &) override {}
    void draw(const SVLayerVisualValues *, double, double, const SVTransform::Values &, const SVTransform::Values &,
              const std::optional<SVTime> &, SVLayerSelectionStyle) override
    {
    }
    void resize(const QSizeF &) override {}
    void paint(QPainter &) const override {}

private:
    SVSettings::Values m_settings;
    std::optional<QUrl> m_url;
    double m_renderScale = 1.0;
    double m_mediaContentScale = 1.0;
    SVLayerVisualValues m_visualValues;
    SVLayerEffectValues m_effectValues;
};

class StageRendererStub : public SVStageRendererProtocol {
public:
    const SVSettings::Values &settingsValues() const override { return m_settings; }
    void beginRenderingLayers(SVEngineMediaObjectPhase) override {}
    void endRenderingLayers(SVEngineMediaObjectPhase) override {}
    void beginRenderingFrame() override {}
    void endRenderingFrame() override {}
    void resize(const QSizeF &) override {}
    void setMaskColor(const SVColor::Values &) override {}
    void setShouldRenderMask(bool) override {}
    void setMaskPadding(float) override {}
    void setView(const std::shared_ptr<SVStageViewProtocol> &) override {}
    void load(platform::DispatchGroup *) override {}

private:
    SVSettings::Values m_settings;
};

class TransitionRendererStub : public SVTransitionRendererProtocol {
public:
    const SVSlideEffectValues &outgoingSlideEffectValues() const override { return m_outgoing; }
    void setOutgoingSlideEffectValues(const SVSlideEffectValues &values) override { m_outgoing = values; }
    const SVSlideEffectValues &incomingSlideEffectValues() const override { return m_incoming; }
    void setIncomingSlideEffectValues(const SVSlideEffectValues &values) override { m_incoming = values; }
    bool reversed() const override { return m_reversed; }
    void setReversed(bool reversed) override { m_reversed = reversed; }
    void prepareTransition(double, double, double, const std::optional<SVTime> &) override {}
    void renderTransition(double, double, double, const std::optional<SVTime> &) override {}
    void resize(const QSizeF &) override {}
    void setMaskPadding(float) override {}
    void setView(const std::shared_ptr<SVStageViewProtocol> &) override {}
    void load(platform::DispatchGroup *) override {}

private:
    SVSlideEffectValues m_outgoing;
    SVSlideEffectValues m_incoming;
    bool m_reversed = false;
};
