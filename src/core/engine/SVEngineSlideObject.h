#pragma once

#include "SVEngineMediaObjectSet.h"
#include "SVSlideEffectValues.h"
#include "SVStageTransitionValues.h"
#include "SVTime.h"
#include "platform/foundation/HVInstanceInfoMixin.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include <memory>
#include <optional>
#include <vector>

class SVDocument;
class SVEngineMediaObject;
class SVEngineProtocol;
class SVStageViewProtocol;
class SVTransitionRendererProtocol;

// The engine's own record of one slide: value snapshots of its timing, continue type, transition, chapter
// and slide-level effects, the engine media objects that come in on it and those it requires, and the
// renderer of the transition into it. The engine fills index, checkpoint time, duration and next index
// after construction; the snapshots never change while the engine runs.
class SVEngineSlideObject : public HVInstanceInfoMixin {
public:
    // The transition is kept within 0 … the slide's own duration − 1/30 s, so that it always ends a
    // thirtieth of a second before the slide does.
    SVEngineSlideObject(const SVSlideObject::Values &slideValues,
                        const std::optional<SVChapterObject::Values> &chapterValues,
                        const SVStageTransitionValues &transitionValues, const SVSlideEffectValues &effectValues,
                        const std::shared_ptr<SVEngineProtocol> &engine);
    // From the model slide: its values, its current chapter's, its transition's and its five slide effects'.
    SVEngineSlideObject(const SVSlideObject &slide, const std::shared_ptr<SVDocument> &document,
                        const std::shared_ptr<SVEngineProtocol> &engine);
    ~SVEngineSlideObject() override;
    SVEngineSlideObject(const SVEngineSlideObject &) = delete;
    SVEngineSlideObject &operator=(const SVEngineSlideObject &) = delete;

    static constexpr double minimumTransitionGap = 1.0 / 30.0;

    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    // Slideshow time at which the slide, with its incoming transition, begins.
    const SVTime &checkpointTime() const { return m_checkpointTime; }
    void setCheckpointTime(const SVTime &time) { m_checkpointTime = time; }
    // Seconds from this checkpoint to the next; 0 on the closing slide.
    double duration() const { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }
    // The slide playback goes to next when it is not index + 1.
    const std::optional<int> &nextSlideIndex() const { return m_nextSlideIndex; }
    void setNextSlideIndex(const std::optional<int> &index) { m_nextSlideIndex = index; }

    const SVSlideObject::Values &slideValues() const { return m_slideValues; }
    const std::optional<SVChapterObject::Values> &chapterValues() const { return m_chapterValues; }
    const SVStageTransitionValues &transitionValues() const { return m_transitionValues; }
    const SVSlideEffectValues &slideEffectValues() const { return m_effectValues; }
    const SVLayerEffectValues::Grayscale &effectGrayscaleValues() const { return m_effectValues.grayscale; }
    const SVLayerEffectValues::Sepia &effectSepiaValues() const { return m_effectValues.sepia; }
    const SVLayerEffectValues::Vignette &effectVignetteValues() const { return m_effectValues.vignette; }
    const SVLayerEffectValues::Film &effectFilmValues() const { return m_effectValues.film; }
    const SVLayerEffectValues::Video &effectVideoValues() const { return m_effectValues.video; }

    // The engine media objects whose first slide this is, in the model slide's order.
    std::vector<std::shared_ptr<SVEngineMediaObject>> &mediaObjects() { return m_mediaObjects; }
    const std::vector<std::shared_ptr<SVEngineMediaObject>> &mediaObjects() const { return m_mediaObjects; }
    // Every engine media object, from any slide, whose lifetime covers this slide.
    SVEngineMediaObjectSet &requiredMediaObjects() { return m_requiredMediaObjects; }
    const SVEngineMediaObjectSet &requiredMediaObjects() const { return m_requiredMediaObjects; }

    std::shared_ptr<SVEngineProtocol> engine() const { return m_engine.lock(); }
    void setEngine(const std::weak_ptr<SVEngineProtocol> &engine) { m_engine = engine; }

    const std::shared_ptr<SVTransitionRendererProtocol> &transitionRenderer() const { return m_transitionRenderer; }
    void setTransitionRenderer(const std::shared_ptr<SVTransitionRendererProtocol> &renderer)
    {
        m_transitionRenderer = renderer;
    }
    // Builds the renderer of the slide's transition kind (dissolve for the pseudo kinds) for the stage
    // view; nothing when the engine is gone.
    virtual void createTransitionRenderer(const std::shared_ptr<SVStageViewProtocol> &stageView);

private:
    int m_index = 0;
    SVTime m_checkpointTime;
    double m_duration = 0.0;
    std::optional<int> m_nextSlideIndex;
    SVSlideObject::Values m_slideValues;
    std::optional<SVChapterObject::Values> m_chapterValues;
    SVStageTransitionValues m_transitionValues;
    SVSlideEffectValues m_effectValues;
    std::vector<std::shared_ptr<SVEngineMediaObject>> m_mediaObjects;
    SVEngineMediaObjectSet m_requiredMediaObjects;
    std::weak_ptr<SVEngineProtocol> m_engine;
    std::shared_ptr<SVTransitionRendererProtocol> m_transitionRenderer;
};
