/*
 * Builds the engine's record of a slide from value snapshots and makes the renderer for the
 * transition into it. The constructor that takes a model slide only gathers the values and hands
 * them to the other one, so both shorten the transition by the same rule. The renderer is made in
 * a separate call, from the shortened values and the engine's stage settings.
 */
#include "SVEngineSlideObject.h"

#include "SVEngineProtocol.h"
#include "SVRendererFactory.h"
#include "SVTransitionRendererProtocol.h"
#include "slideshow/SVChapterObject.h"

#include <algorithm>

namespace {

SVStageTransitionValues limitedTransition(SVStageTransitionValues values, double slideDuration)
{
    // The outer max must come last: a 5 s slide cuts a 6 s transition to about 4.967 s, but a 0.02
    // s slide makes the limit negative, and the result is then 0.
    values.duration =
        std::max(0.0, std::min(slideDuration - SVEngineSlideObject::minimumTransitionGap, values.duration));
    return values;
}

std::optional<SVChapterObject::Values> chapterValuesOf(const SVSlideObject &slide)
{
    if (const auto chapter = slide.currentChapter())
        return chapter->values();
    return std::nullopt;
}

} // namespace

SVEngineSlideObject::SVEngineSlideObject(const SVSlideObject::Values &slideValues,
                                         const std::optional<SVChapterObject::Values> &chapterValues,
                                         const SVStageTransitionValues &transitionValues,
                                         const SVSlideEffectValues &effectValues,
                                         const std::shared_ptr<SVEngineProtocol> &engine)
    : m_slideValues(slideValues), m_chapterValues(chapterValues),
      m_transitionValues(limitedTransition(transitionValues, slideValues.duration)), m_effectValues(effectValues),
      m_engine(engine)
{
}

// A slide without a transition object takes the default transition values, which are limited to
// the slide's duration like any others.
SVEngineSlideObject::SVEngineSlideObject(const SVSlideObject &slide, const std::shared_ptr<SVDocument> &document,
                                         const std::shared_ptr<SVEngineProtocol> &engine)
    : SVEngineSlideObject(slide.values(), chapterValuesOf(slide),
                          slide.transitionObject() ? slide.transitionObject()->values()
                                                   : SVTransitionObject::Values::fromDefaults(),
                          SVSlideEffectValues::of(slide), engine)
{
    (void)document;
}

SVEngineSlideObject::~SVEngineSlideObject() = default;

void SVEngineSlideObject::createTransitionRenderer(const std::shared_ptr<SVStageViewProtocol> &stageView)
{
    // The lock keeps the engine alive until the renderer is loaded.
    const auto engine = m_engine.lock();
    if (!engine)
        return;
    const auto factory = engine->rendererFactory();
    if (!factory)
        return;
    auto renderer = factory->makeTransitionRenderer(m_transitionValues, engine->stageSettingsValues());
    renderer->setView(stageView);
    renderer->setMaskPadding(0.0f);
    renderer->load();
    // Stored only after load() returns, so an early return or an exception leaves the previous
    // renderer in place.
    m_transitionRenderer = std::move(renderer);
}
