/*
 * Implements three renderer protocols with bodies that need no painter, view or loaded media, so
 * code under test can run its usual calls against them. The layer setup and the transition's slide
 * effect values and reversed flag can be read back as last stored, while sizes, mask settings,
 * views and times are dropped. The classes share no state and ask for no order of calls: a getter
 * used before its setter answers the default value.
 */
#pragma once

// Renderers that keep what they are given and draw nothing, for test doubles to build on: a double overrides
// the calls it records.

#include "engine/SVLayerRendererProtocol.h"
#include "engine/SVStageRendererProtocol.h"
#include "engine/SVTransitionRendererProtocol.h"

class LayerRendererStub : public SVLayerRendererProtocol {
public:
    const SVStageSettingsValues &settingsValues() const override { return m_settings; }
    void setUp(const SVLayerRendererSetup &setup) override { m_setup = setup; }
    const SVLayerRendererSetup &setup() const override { return m_setup; }
    // Changes the stored setup in place, so setup() shows it at once, and a later setUp()
    // overwrites it with the rest.
    void setMirrored(bool mirrored) override { m_setup.visualValues.mirrored = mirrored; }
    // The group is neither entered nor left, so loading adds nothing for a waiting caller to wait
    // on.
    void load(platform::DispatchGroup *) override {}
    void unload(platform::DispatchGroup *) override {}
    bool loadFailed() const override { return false; }
    // A default QSizeF is -1 by -1, which Qt counts as invalid, not as a size of zero.
    QSizeF logicalSize() const override { return {}; }
    void preApplyEffects(double, const std::optional<SVTime> &) override {}
    void draw(const SVLayerDrawContext &) override {}
    void resize(const QSizeF &) override {}
    void paint(QPainter &) const override {}

private:
    SVStageSettingsValues m_settings;
    SVLayerRendererSetup m_setup;
};

class StageRendererStub : public SVStageRendererProtocol {
public:
    // Nothing here writes m_settings and it is private, so a double that needs other settings
    // overrides this getter.
    const SVStageSettingsValues &settingsValues() const override { return m_settings; }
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
    SVStageSettingsValues m_settings;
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
