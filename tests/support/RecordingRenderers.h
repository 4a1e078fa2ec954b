/*
 * Recorded calls are noted first and then passed with the same arguments to the base class, so the
 * real rendering work still runs and anything it triggers is noted after its cause. Each double
 * owns a RenderCallRecord whose sequence numbers are process-wide, which lets a test merge the
 * calls of stage, transition and layers into one timeline. The layer double guards its counters
 * and last values with a mutex, while the stage and transition doubles keep theirs unlocked. The
 * factory is where the engines get these doubles, one new object per request.
 */
#pragma once

// Test doubles of the stage's own renderers: each kind of the stage behaves as in the program and writes
// down what the engines ask of it, so that engine tests can check the order and the arguments of the
// calls. RecordingRendererFactory makes them for the engines; tests install it in place of the stage's
// factory.

#include "support/RenderCallRecord.h"

#include "engine/SVRendererFactory.h"
#include "gpustage/SVMetalStageRenderer.h"
#include "gpustage/SVMetalTransitionRenderer.h"
#include "platform/foundation/ValueHelpers.h"
#include "renderers/SVMetalBackgroundLayerRenderer.h"
#include "renderers/SVMetalForegroundLayerRenderer.h"
#include "renderers/SVMetalImageLayerRenderer.h"
#include "renderers/SVMetalRouteHeadLayerRenderer.h"
#include "renderers/SVMetalRouteLayerRenderer.h"
#include "renderers/SVMetalTextLayerRenderer.h"
#include "renderers/SVMetalVideoLayerRenderer.h"
#include "renderers/SVPreviewVideoLayerRenderer.h"
#include "renderers/SVScrubbingVideoLayerRenderer.h"

#include <QSizeF>
#include <memory>
#include <mutex>
#include <optional>

// Records "beginRenderingLayers(<phase>)", "endRenderingLayers(<phase>)" for the phases that open a pass,
// "beginRenderingFrame", "endRenderingFrame" and "resize", and counts the calls that do not fit the pass
// that is open (a frame inside a layer pass, an end without its begin).
class RecordingStageRenderer : public SVMetalStageRenderer {
public:
    using SVMetalStageRenderer::SVMetalStageRenderer;

    void load(platform::DispatchGroup *group = nullptr) override
    {
        SVMetalStageRenderer::load(group);
        // Set after the base call, so that the renderer is marked as loaded by the time load()
        // returns, whatever state the base call left.
        setLoaded(true);
    }
    void beginRenderingLayers(SVEngineMediaObjectPhase phase) override
    {
        // A phase without a label opens no pass: it is neither recorded nor checked for
        // bracketing, but the base class still receives it.
        if (const auto label = passLabel(phase))
            open(*label, QStringLiteral("beginRenderingLayers(") + toString(phase) + QLatin1Char(')'));
        SVMetalStageRenderer::beginRenderingLayers(phase);
    }
    void endRenderingLayers(SVEngineMediaObjectPhase phase) override
    {
        if (const auto label = passLabel(phase))
            close(*label, QStringLiteral("endRenderingLayers(") + toString(phase) + QLatin1Char(')'));
        SVMetalStageRenderer::endRenderingLayers(phase);
    }
    void beginRenderingFrame() override
    {
        open(QStringLiteral("Render frame"), QStringLiteral("beginRenderingFrame"));
        SVMetalStageRenderer::beginRenderingFrame();
    }
    void endRenderingFrame() override
    {
        close(QStringLiteral("Render frame"), QStringLiteral("endRenderingFrame"));
        // Counts ends rather than begins, so a frame still being drawn is not included, and an end
        // without its begin is.
        ++m_frameCount;
        SVMetalStageRenderer::endRenderingFrame();
    }
    void resize(const QSizeF &size) override
    {
        m_drawableSize = size;
        m_record.add(QStringLiteral("resize"));
        SVMetalStageRenderer::resize(size);
    }

    // Not const, so a test can clear the record between two steps and look only at the calls of
    // the second.
    RenderCallRecord &record() { return m_record; }
    // The label of the pass that is open, if any.
    const std::optional<QString> &openPass() const { return m_openPass; }
    int frameCount() const { return m_frameCount; }
    int bracketingErrorCount() const { return m_bracketingErrors; }
    const QSizeF &drawableSize() const { return m_drawableSize; }

private:
    static std::optional<QString> passLabel(SVEngineMediaObjectPhase phase)
    {
        // Incoming and active share one label because they share one pass: a begin with one and an
        // end with the other is no bracketing error. The recorded text still names the phase that
        // was passed.
        switch (phase) {
        case SVEngineMediaObjectPhase::outgoing:
            return QStringLiteral("Render outgoing layers");
        case SVEngineMediaObjectPhase::incoming:
        case SVEngineMediaObjectPhase::active:
            return QStringLiteral("Render incoming/active layers");
        default:
            return std::nullopt;
        }
    }
    // An open pass is replaced, not stacked. Take begin layers (outgoing), begin frame, end frame,
    // end layers (outgoing): the frame's begin finds a pass open and counts 1, its end matches,
    // and the last end finds nothing open and counts 2. One wrong nesting can therefore give two
    // errors, so tests should expect zero rather than an exact number.
    void open(const QString &label, const QString &call)
    {
        m_record.add(call);
        if (m_openPass)
            ++m_bracketingErrors;
        m_openPass = label;
    }
    void close(const QString &label, const QString &call)
    {
        m_record.add(call);
        // An empty optional is unequal to every label, so this one test catches both an end
        // without a begin and the end of a different pass.
        if (m_openPass != label)
            ++m_bracketingErrors;
        // Reset even after a mismatch, so that the next begin starts from a closed state and is
        // not blamed for the earlier error.
        m_openPass.reset();
    }

    RenderCallRecord m_record;
    std::optional<QString> m_openPass;
    int m_frameCount = 0;
    int m_bracketingErrors = 0;
    QSizeF m_drawableSize;
};

// Records "prepareTransition(<fraction>,<outgoing>,<incoming>)", the same for "renderTransition" and
// "resize", and keeps what the last render call got. Its kind is the one the stage would make.
class RecordingTransitionRenderer : public SVMetalTransitionRenderer {
public:
    // The kind is a constructor argument of the base, so it has to be known before this object
    // exists. A temporary renderer from make() supplies it and is dropped once the base is built.
    RecordingTransitionRenderer(const SVStageTransitionValues &transitionValues,
                                const SVStageSettingsValues &settingsValues)
        : SVMetalTransitionRenderer(SVMetalTransitionRenderer::make(transitionValues, settingsValues)->kind(),
                                    transitionValues, settingsValues)
    {
    }

    // The arguments of one render call. Before the first call the fractions are 0.0, which a real
    // call can pass as well, so the record is what tells whether anything was rendered.
    struct Frame {
        double transitionFraction = 0.0;
        double outgoingSlideLifetimeFraction = 0.0;
        double incomingSlideLifetimeFraction = 0.0;
        std::optional<SVTime> systemTime;
    };

    void prepareTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                           double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime) override
    {
        m_record.add(QStringLiteral("prepareTransition(") +
                     arguments(transitionFraction, outgoingSlideLifetimeFraction, incomingSlideLifetimeFraction) +
                     QLatin1Char(')'));
        SVMetalTransitionRenderer::prepareTransition(transitionFraction, outgoingSlideLifetimeFraction,
                                                     incomingSlideLifetimeFraction, systemTime);
    }
    void renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                          double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime) override
    {
        // Keeps the exact doubles and the system time, which the recorded text leaves out. Only
        // rendering updates it; prepareTransition() does not. There is no lock here, so it must
        // not be read while another thread renders.
        m_lastRendered = {transitionFraction, outgoingSlideLifetimeFraction, incomingSlideLifetimeFraction, systemTime};
        m_record.add(QStringLiteral("renderTransition(") +
                     arguments(transitionFraction, outgoingSlideLifetimeFraction, incomingSlideLifetimeFraction) +
                     QLatin1Char(')'));
        SVMetalTransitionRenderer::renderTransition(transitionFraction, outgoingSlideLifetimeFraction,
                                                    incomingSlideLifetimeFraction, systemTime);
    }
    void resize(const QSizeF &size) override
    {
        m_drawableSize = size;
        m_record.add(QStringLiteral("resize"));
        SVMetalTransitionRenderer::resize(size);
    }

    RenderCallRecord &record() { return m_record; }
    const Frame &lastRenderedFrame() const { return m_lastRendered; }
    const QSizeF &drawableSize() const { return m_drawableSize; }

private:
    // Comma-separated without spaces, in the order transition, outgoing, incoming. Tests that
    // compare recorded names depend on this exact spelling.
    static QString arguments(double fraction, double outgoing, double incoming)
    {
        return platform::shortestString(fraction) + QLatin1Char(',') + platform::shortestString(outgoing) +
               QLatin1Char(',') + platform::shortestString(incoming);
    }

    RenderCallRecord m_record;
    Frame m_lastRendered;
    QSizeF m_drawableSize;
};

// A layer renderer of the stage's kind `Kind` that records "load", "unload", "preApplyEffects" and "draw"
// and counts what the engines asked of it. Loading may run on another thread than drawing.
template <class Kind> class RecordingLayerRendererOf : public Kind {
public:
    using Kind::Kind;

    void createSpecializedRenderingPipelines() override
    {
        // Counted but not recorded, so pipeline builds never appear among the names a test
        // compares; the same holds for the intermediate texture updates.
        count(m_pipelineBuilds);
        Kind::createSpecializedRenderingPipelines();
    }
    void updateIntermediateTextures() override
    {
        count(m_intermediateTextureUpdates);
        Kind::updateIntermediateTextures();
    }
    void load(platform::DispatchGroup *group = nullptr) override
    {
        // The record and the counter have separate locks, taken one after the other. Another
        // thread may thus briefly see "load" in the record while loadCount() is still one behind.
        m_record.add(QStringLiteral("load"));
        count(m_loads);
        Kind::load(group);
    }
    void unload(platform::DispatchGroup *group = nullptr) override
    {
        m_record.add(QStringLiteral("unload"));
        count(m_unloads);
        Kind::unload(group);
    }
    void preApplyEffects(double currentLayerLifetimeFraction, const std::optional<SVTime> &currentSystemTime) override
    {
        {
            // The inner block frees the mutex before the base class runs. std::mutex is not
            // recursive, so an override that the base called and that counts would otherwise
            // deadlock.
            std::lock_guard lock(m_mutex);
            m_lastPreApplyFraction = currentLayerLifetimeFraction;
        }
        m_record.add(QStringLiteral("preApplyEffects"));
        Kind::preApplyEffects(currentLayerLifetimeFraction, currentSystemTime);
    }
    void draw(const SVLayerDrawContext &frame) override
    {
        m_record.add(QStringLiteral("draw"));
        count(m_draws);
        Kind::draw(frame);
    }
    // Keeps the size without recording a call, unlike resize() of the stage and transition
    // doubles.
    void resize(const QSizeF &size) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_drawableSize = size;
        }
        Kind::resize(size);
    }

    const RenderCallRecord &callRecord() const { return m_record; }
    int loadCount() const { return read(m_loads); }
    int unloadCount() const { return read(m_unloads); }
    int drawCount() const { return read(m_draws); }
    int pipelineBuildCount() const { return read(m_pipelineBuilds); }
    int intermediateTextureUpdateCount() const { return read(m_intermediateTextureUpdates); }
    // Empty until the first preApplyEffects(), which keeps "never called" apart from a fraction of
    // 0.0.
    std::optional<double> lastPreApplyFraction() const
    {
        std::lock_guard lock(m_mutex);
        return m_lastPreApplyFraction;
    }
    // Returned by value, since a reference would be read after the lock is gone.
    QSizeF drawableSize() const
    {
        std::lock_guard lock(m_mutex);
        return m_drawableSize;
    }

private:
    void count(int &counter)
    {
        std::lock_guard lock(m_mutex);
        ++counter;
    }
    // Takes the counter by reference so that the value is read under the lock; passed by value, it
    // would be copied before the lock is taken.
    int read(const int &counter) const
    {
        std::lock_guard lock(m_mutex);
        return counter;
    }

    // Mutable because the const getters lock it too.
    mutable std::mutex m_mutex;
    RenderCallRecord m_record;
    int m_loads = 0;
    int m_unloads = 0;
    int m_draws = 0;
    int m_pipelineBuilds = 0;
    int m_intermediateTextureUpdates = 0;
    std::optional<double> m_lastPreApplyFraction;
    QSizeF m_drawableSize;
};

// Makes the recording doubles of the stage's renderers.
class RecordingRendererFactory : public SVRendererFactory {
public:
    // The engines get the double as its protocol type and the factory keeps no list of what it
    // made, so a test has to cast the renderer back to reach its record.
    std::shared_ptr<SVStageRendererProtocol> makeStageRenderer(const SVStageSettingsValues &settings) override
    {
        return std::make_shared<RecordingStageRenderer>(settings);
    }
    std::shared_ptr<SVTransitionRendererProtocol> makeTransitionRenderer(const SVStageTransitionValues &transition,
                                                                         const SVStageSettingsValues &settings) override
    {
        return std::make_shared<RecordingTransitionRenderer>(transition, settings);
    }
    std::shared_ptr<SVLayerRendererProtocol> makeLayerRenderer(LayerKind kind,
                                                               const SVStageSettingsValues &settings) override
    {
        // The base class is a template argument fixed at compile time, so each kind needs a case
        // of its own; a new kind without one ends at the null pointer below.
        switch (kind) {
        case LayerKind::image:
            return std::make_shared<RecordingLayerRendererOf<SVMetalImageLayerRenderer>>(settings);
        case LayerKind::text:
            return std::make_shared<RecordingLayerRendererOf<SVMetalTextLayerRenderer>>(settings);
        case LayerKind::background:
            return std::make_shared<RecordingLayerRendererOf<SVMetalBackgroundLayerRenderer>>(settings);
        case LayerKind::foreground:
            return std::make_shared<RecordingLayerRendererOf<SVMetalForegroundLayerRenderer>>(settings);
        case LayerKind::route:
            return std::make_shared<RecordingLayerRendererOf<SVMetalRouteLayerRenderer>>(settings);
        case LayerKind::routeHead:
            return std::make_shared<RecordingLayerRendererOf<SVMetalRouteHeadLayerRenderer>>(settings);
        case LayerKind::video:
            return std::make_shared<RecordingLayerRendererOf<SVMetalVideoLayerRenderer>>(settings);
        case LayerKind::previewVideo:
            return std::make_shared<RecordingLayerRendererOf<SVPreviewVideoLayerRenderer>>(settings);
        case LayerKind::scrubbingVideo:
            return std::make_shared<RecordingLayerRendererOf<SVScrubbingVideoLayerRenderer>>(settings);
        }
        return nullptr;
    }
};
