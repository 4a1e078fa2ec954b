/*
 * Runs a slideshow from a snapshot of its document, one frame at a time. initialize() copies
 * slides and media into engine objects and adds a closing slide, and preload() creates renderers
 * and queues the first loads. Then each call of provideProcessingTime() runs queued jobs, works
 * out the slideshow time, advances if the next slide is due and ready, draws, loads ahead and
 * publishes its values. Slideshow time is system time minus an origin, so jumps and loops work by
 * moving the origin. Frames, preloading and the final cleanup share m_frameMutex; other commands
 * reach the frame as jobs.
 */
#include "SVEngine.h"

#include "SVEngineAudioObject.h"
#include "SVEngineDelegate.h"
#include "SVEngineImageObject.h"
#include "SVEngineMapObject.h"
#include "SVEngineMediaObject.h"
#include "SVEngineSlideObject.h"
#include "SVEngineTextObject.h"
#include "SVEngineVideoObject.h"
#include "SVEngineVisualObject.h"
#include "SVFramePass.h"
#include "SVLayerRendererProtocol.h"
#include "SVPlaybackDiagnosticsController.h"
#include "SVRendererFactory.h"
#include "SVStageRendererProtocol.h"
#include "SVStageViewProtocol.h"
#include "SVTransitionRendererProtocol.h"
#include "audio/SVEngineError.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "layers/SVVisualObject.h"
#include "platform/coding/PropertyList.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVTransitionObject.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Slides of these kinds don't end by themselves, so slideshowTime() stops the clock at their end
// until a jump moves the origin.
bool isHeldAtItsEnd(SVSlideObject::Values::ContinueType type)
{
    using C = SVSlideObject::Values::ContinueType;
    return type == C::userEvent || type == C::networkEvent;
}

// The checkpoint list with n + 1 entries: a shorter list (a document that never computed its times) is
// carried on with the slides' own durations.
std::vector<double> checkpointSeconds(const SVDocument &document)
{
    const auto &slides = document.slideObjects();
    std::vector<double> seconds;
    for (const SVCheckpoint &checkpoint : document.checkpointTimes())
        seconds.push_back(checkpoint.time);
    if (seconds.empty())
        seconds.push_back(0.0);
    // With checkpoints of just 0 and slides of 4 and 6 seconds, the list grows to 0, 4, 10: one
    // start per slide and the end of the last.
    while (seconds.size() < slides.size() + 1)
        seconds.push_back(seconds.back() + slides[seconds.size() - 1]->duration());
    // A list that is too long is cut, so that callers can index it by slide and read the end at n.
    seconds.resize(slides.size() + 1);
    return seconds;
}

} // namespace

// The snapshot is left to initialize(), because the engine objects are given a shared pointer to
// this engine, which cannot be had inside the constructor.
SVEngine::SVEngine(double renderScale, double framerate)
    : m_framerate(framerate), m_rendererFactory(SVRendererFactory::installed()), m_renderScale(renderScale),
      m_loadQueue(platform::DispatchQueue::create(QStringLiteral("SVEngine.loadQueue"),
                                                  platform::DispatchQueue::Kind::serial,
                                                  platform::DispatchQueue::QualityOfService::userInitiated))
{
}

SVEngine::~SVEngine()
{
    logState().debug([this] { return m_className + QStringLiteral(".deinit"); });
    std::lock_guard lock(m_delegateMutex);
    m_delegate.reset();
}

// ---- Construction and snapshot ----

void SVEngine::initialize(const std::shared_ptr<SVDocument> &document)
{
    // A shared_ptr must own the engine by now, since copying the document calls
    // shared_from_this().
    m_className = instanceClassName();
    logState().debug([this] { return m_className + QStringLiteral(".init(with:renderScale:framerate:)"); });
    const auto &settings = document ? document->settings() : nullptr;
    // Without a document or settings the default values apply. Everything is copied by value, so
    // later changes to the settings object don't reach the running show.
    m_settingsValues = settings ? settings->values() : SVSettings::Values();
    m_stageSettingsValues = m_settingsValues;
    m_backgroundTransformValues = m_stageSettingsValues.background.transform;
    m_foregroundTransformValues = m_stageSettingsValues.foreground.transform;
    m_slideObjects.clear();
    // Set before the document is copied, because the checkpoints are converted to this timescale.
    m_frameDuration = frameDurationFor(m_framerate);
    if (document)
        copyDataModel(document);
}

// Finds an exact fraction for the length of a frame, so that adding frames up doesn't drift as a
// rounded decimal would. It tries whole rates first, then the NTSC family, then thousandths.
SVTime SVEngine::frameDurationFor(double framerate) const
{
    constexpr double maxTimescale = static_cast<double>(std::numeric_limits<int32_t>::max());
    // A rate that is zero, negative, not finite or too large for a 32-bit timescale falls back to
    // 60 frames a second.
    if (!std::isfinite(framerate) || framerate <= 0.0 || framerate > maxTimescale)
        return SVTime(1, 60);
    const double whole = std::round(framerate);
    if (std::fabs(framerate - whole) < 1e-9 && whole >= 1.0)
        return SVTime(1, static_cast<int32_t>(whole));
    // 23.976, 29.97, 59.94: n × 1000/1001 frames a second.
    const double ntsc = std::round(framerate * 1.001);
    // For 29.97, the product with 1.001 rounds to 30, and 30000/1001 lies within the tolerance, so
    // a frame lasts 1001/30000 of a second.
    if (ntsc >= 1.0 && std::fabs(framerate - ntsc * 1000.0 / 1001.0) < 5e-4 && ntsc * 1000.0 <= maxTimescale)
        return SVTime(1001, static_cast<int32_t>(ntsc * 1000.0));
    const double thousandths = std::round(framerate * 1000.0);
    if (thousandths >= 1.0 && thousandths <= maxTimescale) {
        const auto timescale = static_cast<int64_t>(thousandths);
        // 12.5 gives a timescale of 12500; divided by the common divisor 500, a frame lasts 2/25
        // of a second.
        const int64_t divisor = std::gcd<int64_t>(timescale, 1000);
        return SVTime(1000 / divisor, static_cast<int32_t>(timescale / divisor));
    }
    // Reached by rates that are too small or too large for thousandths. A rate of 0.0001 gets a
    // timescale of 1 and thus frames of one second.
    return SVTime(1, std::max<int32_t>(1, static_cast<int32_t>(framerate)));
}

// Finds the first slide at or after the index that the variant plays. A slide without a chapter
// belongs to every variant. When no slide follows, the result is the slide count, which is the
// index of the closing slide; without a variant the index comes back unchanged.
int SVEngine::validateIndex(int index, const std::optional<QString> &variant,
                            const std::vector<std::shared_ptr<SVSlideObject>> &slideObjects)
{
    const int count = static_cast<int>(slideObjects.size());
    if (!variant || index >= count)
        return index;
    for (int k = std::max(index, 0); k < count; ++k) {
        const auto chapter = slideObjects[size_t(k)]->currentChapter();
        if (!chapter || chapter->isIncluded(variant))
            return k;
    }
    return count;
}

void SVEngine::copyDataModel(const std::shared_ptr<SVDocument> &document)
{
    const auto &slides = document->slideObjects();
    const size_t n = slides.size();
    const int32_t timescale = m_frameDuration.timescale();
    const auto &settings = document->settings();
    m_playbackVariant = settings ? settings->playbackVariant() : std::nullopt;
    // The checkpoints must be up to date before they are read, since the start and length of each
    // engine slide come from them.
    document->updateCheckpointTimesIfNeeded();
    document->logCheckpointTimes(&logState());
    const std::vector<double> checkpoints = checkpointSeconds(*document);

    for (size_t i = 0; i < n; ++i) {
        const auto &slide = slides[i];
        auto engineSlide = createEngineSlideObject(slide, document);
        engineSlide->setCheckpointTime(SVTime::fromSeconds(checkpoints[i], timescale));
        engineSlide->setIndex(static_cast<int>(i));
        // The length is the distance to the next checkpoint rather than the slide's own duration,
        // so the slides join without gaps.
        engineSlide->setDuration(checkpoints[i + 1] - checkpoints[i]);
        engineSlide->setNextSlideIndex(std::nullopt);
        const auto chapter = slide->currentChapter();
        const auto chapterEnd = chapter ? chapter->endIndex() : std::nullopt;
        // Only the last slide of a chapter can get a successor here. None means that the show goes
        // on to the slide that follows.
        if (chapterEnd && *chapterEnd == static_cast<qsizetype>(i)) {
            if (chapter->loops() && supportsLoopAround()) {
                const auto start = chapter->startIndex();
                engineSlide->setNextSlideIndex(start ? std::optional<int>(static_cast<int>(*start)) : std::nullopt);
            } else if (m_playbackVariant) {
                // If a chapter ends at slide 2 and slides 3 and 4 belong to an excluded chapter,
                // the successor is 5. If nothing more is included, it is the closing slide. An
                // ordinary step to the next slide is left unset.
                const int next = validateIndex(static_cast<int>(i) + 1, m_playbackVariant, slides);
                if (next != static_cast<int>(i) + 1)
                    engineSlide->setNextSlideIndex(next);
            }
        }
        m_slideObjects.push_back(std::move(engineSlide));
    }

    // The closing slide. A looping show repeats its first slide there; a show without slides has no first
    // slide to repeat and ends on the blank one.
    std::shared_ptr<SVEngineSlideObject> closing;
    const auto self = asProtocol();
    if (supportsLoopAround() && slideshowLoops() && !m_slideObjects.empty()) {
        auto &last = m_slideObjects.back();
        // A successor already set by the last chapter, for its own loop, takes precedence over the
        // loop of the whole show.
        if (!last->nextSlideIndex())
            last->setNextSlideIndex(0);
        const auto &first = *m_slideObjects.front();
        closing = std::make_shared<SVEngineSlideObject>(first.slideValues(), std::nullopt, first.transitionValues(),
                                                        first.slideEffectValues(), self);
    } else {
        SVSlideObject::Values slideValues;
        // The blank closing slide dissolves the last picture away over a quarter of a second.
        slideValues.continueType = ContinueType::slideDuration;
        slideValues.duration = 0.25;
        slideValues.animated = false;
        SVTransitionObject::Values transitionValues = SVTransitionObject::Values::fromDefaults();
        transitionValues.type = SVTransitionType::dissolve;
        transitionValues.duration = 0.25;
        closing = std::make_shared<SVEngineSlideObject>(slideValues, std::nullopt, transitionValues,
                                                        SVSlideEffectValues(), self);
    }
    // The closing slide begins where the last real slide ends, at the extra entry n of the
    // checkpoint list.
    closing->setCheckpointTime(SVTime::fromSeconds(checkpoints[n], timescale));
    closing->setIndex(static_cast<int>(n));
    closing->setNextSlideIndex(std::nullopt);
    m_slideObjects.push_back(closing);

    // The closing slide at index n has no slide in the document, so it gets no media objects of
    // its own.
    for (size_t j = 0; j < n && j < m_slideObjects.size(); ++j)
        createEngineMediaObjects(*m_slideObjects[j], slides[j], document);

    const int slideCount = static_cast<int>(m_slideObjects.size());
    for (const auto &engineSlide : m_slideObjects) {
        for (const auto &object : engineSlide->mediaObjects()) {
            // The range excludes its end: an object with the range 1 to 4 is required by slides 1,
            // 2 and 3. It stays a single object in all these sets, so a layer that spans slides is
            // loaded and drawn as one. The clamping keeps ranges that reach past the show inside
            // the list.
            const auto [from, to] = object->slideIndexRange();
            for (int k = std::max(from, 0); k < to && k < slideCount; ++k)
                m_slideObjects[size_t(k)]->requiredMediaObjects().insert(object);
        }
    }
}

std::shared_ptr<SVEngineSlideObject> SVEngine::createEngineSlideObject(const std::shared_ptr<SVSlideObject> &slide,
                                                                       const std::shared_ptr<SVDocument> &document)
{
    return std::make_shared<SVEngineSlideObject>(*slide, document, asProtocol());
}

void SVEngine::createEngineMediaObjects(SVEngineSlideObject &engineSlide, const std::shared_ptr<SVSlideObject> &slide,
                                        const std::shared_ptr<SVDocument> &document)
{
    using State = SVMediaObject::MediaValues::AuthoringState;
    for (const auto &mediaObject : slide->mediaObjects()) {
        std::shared_ptr<SVEngineMediaObject> object;
        bool placeholder = false;
        const auto visual = std::dynamic_pointer_cast<SVVisualObject>(mediaObject);
        // Audio is no visual object and so never counts as hidden. A hidden layer fails each test
        // below and ends up without an engine object.
        const bool hidden = visual && visual->hidden();
        if (const auto text = std::dynamic_pointer_cast<SVTextObject>(mediaObject); text && !hidden) {
            object = createEngineTextObject(text, slide, document);
        } else if (const auto map = std::dynamic_pointer_cast<SVMapObject>(mediaObject); map && !hidden) {
            object = createEngineMapObject(map, slide, document);
        } else if (const auto image = std::dynamic_pointer_cast<SVImageObject>(mediaObject); image && !hidden) {
            object = createEngineImageObject(image, slide, document);
        } else if (const auto video = std::dynamic_pointer_cast<SVVideoObject>(mediaObject); video && !hidden) {
            // A video whose file is missing still gets a picture in its place, while missing audio
            // is simply left out.
            if (video->authoringState() == State::missingMediaFile) {
                object = createEnginePlaceholderObject(video, slide, document);
                placeholder = true;
            } else {
                object = createEngineVideoObject(video, slide, document);
            }
        } else if (const auto audio = std::dynamic_pointer_cast<SVAudioObject>(mediaObject);
                   audio && audio->authoringState() != State::missingMediaFile) {
            object = createEngineAudioObject(audio, slide, document);
        }
        if (!object)
            continue;
        if (!placeholder)
            installLoadDurationHandler(object, mediaObject);
        engineSlide.mediaObjects().push_back(object);
    }
}

void SVEngine::installLoadDurationHandler(const std::shared_ptr<SVEngineMediaObject> &object,
                                          const std::shared_ptr<SVMediaObject> &mediaObject)
{
    // The engine object keeps its model object for the load-time check; the engine is not kept alive.
    object->setLoadDurationHandler(
        [weakEngine = weak_from_this(), weakObject = std::weak_ptr(object), mediaObject](double duration) {
            // The handler is stored in the engine object itself, so holding that object strongly
            // here would be a cycle that keeps it alive for good.
            const auto engine = weakEngine.lock();
            const auto engineObject = weakObject.lock();
            if (engine && engineObject)
                engine->evaluateMediaLoadingStatus(engineObject, mediaObject, duration);
        });
}

namespace {

// What the engine gives every image-like layer after creation.
template <class Kind>
std::shared_ptr<SVEngineMediaObject> withScales(const std::shared_ptr<Kind> &object, double renderScale,
                                                double mediaContentScale)
{
    object->setRenderScale(renderScale);
    object->setMediaContentScale(mediaContentScale);
    return object;
}

// Both are needed: the slide must allow animation and the layer's transforms must actually move.
bool layerIsAnimated(const SVVisualObject &layer, const SVSlideObject &slide)
{
    return slide.animated() && SVTransform::isAnimated(layer.transformValues());
}

} // namespace

std::shared_ptr<SVEngineMediaObject> SVEngine::createEngineTextObject(const std::shared_ptr<SVTextObject> &object,
                                                                      const std::shared_ptr<SVSlideObject> &slide,
                                                                      const std::shared_ptr<SVDocument> &document)
{
    auto engineObject = SVEngineMediaObject::make<SVEngineTextObject>(object, slide, document, asProtocol());
    engineObject->setIsAnimated(layerIsAnimated(*object, *slide));
    // A text layer brings its own bitmap scale, where the other layer kinds pass 1.0.
    return withScales(engineObject, m_renderScale, object->bitmapScale());
}

std::shared_ptr<SVEngineMediaObject> SVEngine::createEngineMapObject(const std::shared_ptr<SVMapObject> &object,
                                                                     const std::shared_ptr<SVSlideObject> &slide,
                                                                     const std::shared_ptr<SVDocument> &document)
{
    auto engineObject = SVEngineMediaObject::make<SVEngineMapObject>(object, slide, document, asProtocol());
    engineObject->setIsAnimated(layerIsAnimated(*object, *slide));
    return withScales(engineObject, m_renderScale, 1.0);
}

std::shared_ptr<SVEngineMediaObject> SVEngine::createEngineImageObject(const std::shared_ptr<SVImageObject> &object,
                                                                       const std::shared_ptr<SVSlideObject> &slide,
                                                                       const std::shared_ptr<SVDocument> &document)
{
    auto engineObject = SVEngineMediaObject::make<SVEngineImageObject>(object, slide, document, asProtocol());
    engineObject->setIsAnimated(layerIsAnimated(*object, *slide));
    return withScales(engineObject, m_renderScale, 1.0);
}

std::shared_ptr<SVEngineMediaObject> SVEngine::createEngineVideoObject(const std::shared_ptr<SVVideoObject> &object,
                                                                       const std::shared_ptr<SVSlideObject> &slide,
                                                                       const std::shared_ptr<SVDocument> &document)
{
    auto engineObject = SVEngineMediaObject::make<SVEngineVideoObject>(object, slide, document, asProtocol());
    return withScales(engineObject, m_renderScale, 1.0);
}

std::shared_ptr<SVEngineMediaObject> SVEngine::createEngineAudioObject(const std::shared_ptr<SVAudioObject> &object,
                                                                       const std::shared_ptr<SVSlideObject> &slide,
                                                                       const std::shared_ptr<SVDocument> &document)
{
    return SVEngineMediaObject::make<SVEngineAudioObject>(object, slide, document, asProtocol());
}

std::shared_ptr<SVEngineMediaObject>
SVEngine::createEnginePlaceholderObject(const std::shared_ptr<SVVisualObject> &object,
                                        const std::shared_ptr<SVSlideObject> &slide,
                                        const std::shared_ptr<SVDocument> &document)
{
    // What the layer kinds share as visual objects carries over to the image that stands in.
    const auto objectDocument = object->document();
    // The same user info serves encoding and decoding, so both sides work under the same purpose
    // and document.
    const platform::CodingUserInfo userInfo =
        SVModelObject::codingUserInfo(SVModelObject::CodingPurpose::fileIO, objectDocument);
    const QByteArray data = platform::StructuredEncoder::encode(static_cast<const SVVisualObject &>(*object),
                                                                platform::PropertyList::Format::xml, userInfo);
    const auto image = SVModelObject::make<SVImageObject>(platform::StructuredDecoder::fromData(data, userInfo));
    auto engineObject = SVEngineMediaObject::make<SVEngineImageObject>(image, slide, document, asProtocol());
    // The new image is in no slide's list, so its place in the stack is taken from the layer it
    // stands for, or 0 when that has none.
    engineObject->setLayerIndex(static_cast<int>(object->index().value_or(0)));
    engineObject->setRenderScale(m_renderScale);
    engineObject->setMediaContentScale(1.0);
    return engineObject;
}

std::shared_ptr<SVEngineProtocol> SVEngine::asProtocol()
{
    // Needs a shared_ptr that already owns the engine; otherwise shared_from_this() throws.
    return std::static_pointer_cast<SVEngineProtocol>(shared_from_this());
}

// ---- Renderers and preload ----

void SVEngine::createRenderers()
{
    // A missing view ends the program, because the stage, transition and layer renderers below are
    // all bound to it.
    const auto view = stageView();
    if (!view)
        qFatal("self.stageView must be set before calling createRenderers()");
    const auto factory = rendererFactory();
    // Without a factory the engine runs on without a picture: renderAt() returns early when there
    // is no stage renderer.
    if (!factory) {
        logRender().error([this] { return m_className + QStringLiteral(".createRenderers(): no renderer factory"); });
        return;
    }
    auto stage = factory->makeStageRenderer(m_stageSettingsValues);
    stage->setView(view);
    stage->setMaskColor(SVColor::Values{0.0, 0.0, 0.0, 1.0});
    stage->setMaskPadding(0.0f);
    stage->load();
    m_stageRenderer = stage;

    // This goes through the slides' own objects, not the required ones, so that a layer spanning
    // several slides gets its renderer once. The closing slide is included for the sake of its
    // transition.
    for (const auto &slide : m_slideObjects) {
        slide->createTransitionRenderer(view);
        for (const auto &object : slide->mediaObjects())
            object->createLayerRenderer(view);
    }

    const auto makeLayer = [&](SVRendererFactory::LayerKind kind, const std::shared_ptr<SVMediaFileRef> &file,
                               const SVTransform::Values &transform) -> std::shared_ptr<SVLayerRendererProtocol> {
        // Without a file there is no renderer, and the frame carries a null pointer for that
        // layer.
        const auto url = file ? file->url() : std::nullopt;
        if (!url)
            return nullptr;
        auto renderer = factory->makeLayerRenderer(kind, m_stageSettingsValues);
        SVLayerRendererSetup setup;
        setup.view = view;
        setup.url = url;
        setup.renderScale = m_renderScale;
        setup.transformValues = {transform};
        renderer->setUp(setup);
        renderer->load(nullptr);
        return renderer;
    };
    m_backgroundLayerRenderer = makeLayer(SVRendererFactory::LayerKind::background, m_settingsValues.backgroundFile,
                                          m_backgroundTransformValues);
    m_foregroundLayerRenderer = makeLayer(SVRendererFactory::LayerKind::foreground, m_settingsValues.foregroundFile,
                                          m_foregroundTransformValues);
}

void SVEngine::preload(int slideIndex)
{
    // Held for the whole preload, so that no frame runs on half-made renderers or indices.
    std::lock_guard lock(m_frameMutex);
    if (startsFromStandIns() && slideIndex >= 0 && slideIndex < count()) {
        for (const auto &object : m_slideObjects[size_t(slideIndex)]->requiredMediaObjects())
            object->startFromStandIn();
    }
    createRenderers();
    // The index is checked after the renderers are made, so they remain in place when this throws.
    // The closing slide cannot be a starting point.
    if (slideIndex < 0 || slideIndex >= count())
        throw SVEngineError(SVEngineError::Code::invalidIndex);
    if (const auto receiver = delegate())
        receiver->didChangeState(shared_from_this(), m_state);
    // Current and next are the same slide at first. The first frame that finds its media ready
    // advances to it, which is what takes the engine out of its initializing state.
    m_currentSlideIndex = slideIndex;
    m_nextSlideIndex = slideIndex;
    SVEngineSlideObject &slide = *m_slideObjects[size_t(slideIndex)];
    const SVTime start = slide.checkpointTime();
    const auto &own = slide.mediaObjects();
    for (const auto &object : slide.requiredMediaObjects()) {
        // The start position is in place before the load that reads it is queued.
        object->prepareForStartTime(start);
        object->loadAsync();
        // An object that belongs to an earlier slide but reaches into this one would normally have
        // come in back there. That slide is skipped, so the object is told to come in now.
        if (std::find(own.begin(), own.end(), object) == own.end())
            object->setForcePhaseIncoming(true);
    }
    // The slides due within the preload interval are loaded now, behind the first one on the serial load
    // queue, while the stage gets ready, rather than by the first frames that show the first slide.
    for (int next = slideIndex + 1; next < count(); ++next) {
        // With an interval of 5 seconds and a start at 10, a slide at 14 is loaded now, while one
        // at 16 ends the loop.
        if (start < m_slideObjects[size_t(next)]->checkpointTime() - m_preloadInterval)
            break;
        loadSlide(next);
    }
    auto &diagnostics = SVPlaybackDiagnosticsController::shared();
    diagnostics.start();
    diagnostics.setUpcomingRequiredMediaObjects(slide.requiredMediaObjects());
    // A pending jump without a due time lets the first advance happen as soon as the media are
    // ready, instead of at the end of the slide.
    m_requestedJumpType = ContinueType::slideDuration;
    m_requestedJumpDueTime.reset();
}

// ---- Fields ----

std::shared_ptr<SVEngineDelegate> SVEngine::delegate() const
{
    std::lock_guard lock(m_delegateMutex);
    // The caller gets a strong pointer, so the delegate cannot vanish between the check and the
    // call, even if another thread replaces it.
    return m_delegate.lock();
}

void SVEngine::setDelegate(const std::weak_ptr<SVEngineDelegate> &delegate)
{
    std::lock_guard lock(m_delegateMutex);
    m_delegate = delegate;
}

std::chrono::nanoseconds SVEngine::presentationDelay() const
{
    const auto view = stageView();
    return view ? view->presentationDelay() : std::chrono::nanoseconds{};
}

std::shared_ptr<SVStageViewProtocol> SVEngine::stageView() const
{
    std::lock_guard lock(m_stageViewMutex);
    return m_stageView.lock();
}

void SVEngine::setStageView(const std::shared_ptr<SVStageViewProtocol> &view)
{
    std::lock_guard lock(m_stageViewMutex);
    m_stageView = view;
}

SVEngineValues SVEngine::currentValues() const
{
    // The published values have a mutex of their own, so readers don't have to wait for a frame to
    // finish.
    std::lock_guard lock(m_valuesMutex);
    return m_currentValues;
}

void SVEngine::assignState(SVEngineState state)
{
    // Sets the state without asking whether the change is allowed; setState() is the checked way.
    // The loop runs over a copy, so a callback that alters the current set cannot disturb it.
    const SVEngineMediaObjectSet objects = m_currentMediaObjects;
    m_state = state;
    for (const auto &object : objects)
        object->didChangeState(state, m_currentSystemTime, m_currentSlideshowTime);
    logState().debug([&] { return m_className + QStringLiteral(".state -> ") + toString(state); });
    // The delegate is told last, when the media objects already know the new state.
    if (const auto receiver = delegate())
        receiver->didChangeState(shared_from_this(), state);
}

void SVEngine::setCurrentTransitionIndex(int index)
{
    // An index out of range leaves the present transition in place; the closing slide is a valid
    // one.
    if (index < 0 || index >= static_cast<int>(m_slideObjects.size()))
        return;
    m_currentTransitionIndex = index;
    logState().verbose([&] {
        const auto &transition = m_slideObjects[size_t(index)]->transitionValues();
        const auto *renderer = currentTransitionRenderer();
        return m_className + QStringLiteral(".currentTransitionIndex -> ") + QString::number(index) + QLatin1Char(',') +
               transition.type.name() + QLatin1Char(',') + SVEngineLogs::number(transition.duration) +
               QLatin1Char('s') + (renderer && renderer->reversed() ? QStringLiteral(",reversed") : QString());
    });
}

SVTime SVEngine::pausableSystemTime() const
{
    return m_state == SVEngineState::paused ? m_pauseSystemTime : m_currentSystemTime;
}

void SVEngine::setOriginSystemTime(const SVTime &time)
{
    m_originSystemTime = time;
    // Worked out again at once, so that the rest of the frame that moved the origin already uses
    // the new time.
    m_currentSlideshowTime = slideshowTime(m_currentSystemTime);
}

SVEngineSlideObject *SVEngine::slideAt(int index) const
{
    // Null stands for an index outside the show, such as the slide before the first one; callers
    // test for it.
    if (index < 0 || index >= static_cast<int>(m_slideObjects.size()))
        return nullptr;
    return m_slideObjects[size_t(index)].get();
}

SVTime SVEngine::endOfSlide(const SVEngineSlideObject &slide) const
{
    // Uses the duration from the slide's values, not the distance between checkpoints that
    // duration() holds.
    return slide.checkpointTime() + slide.slideValues().duration;
}

double SVEngine::currentSlideFraction() const
{
    const SVEngineSlideObject *slide = slideAt(m_currentSlideIndex);
    // Written as a negation so that a NaN duration is caught along with zero and negative ones.
    if (!slide || !(slide->duration() > 0.0))
        return 0.0;
    // A slide that starts at 10 and lasts 4 seconds is at 0.25 when the time is 11. The result is
    // not limited to the range from 0 to 1.
    return (m_currentSlideshowTime.seconds() - slide->checkpointTime().seconds()) / slide->duration();
}

void SVEngine::addCurrentMediaObject(const std::shared_ptr<SVEngineMediaObject> &object)
{
    // The set of current objects is changed by a job that runs at the start of a frame, so a load
    // finishing at another moment never alters it while the frame is using it.
    m_displayLinkQueue.addJob([object](SVEngine &engine) {
        // An object that is already in the set is not told the state a second time.
        if (!engine.m_currentMediaObjects.insert(object))
            return;
        // An object that finished loading while the engine was paused stands still with the others.
        if (object->state() != engine.m_state)
            object->didChangeState(engine.m_state, engine.pausableSystemTime(), engine.m_currentSlideshowTime);
        SVPlaybackDiagnosticsController::shared().setCurrentMediaObjects(engine.m_currentMediaObjects);
    });
}

void SVEngine::removeCurrentMediaObject(const std::shared_ptr<SVEngineMediaObject> &object)
{
    m_displayLinkQueue.addJob([object](SVEngine &engine) {
        if (engine.m_currentMediaObjects.erase(object))
            SVPlaybackDiagnosticsController::shared().setCurrentMediaObjects(engine.m_currentMediaObjects);
    });
}

// ---- One frame ----

void SVEngine::render()
{
    provideProcessingTime(currentSystemTime());
}

void SVEngine::provideProcessingTime(const SVTime &systemTime)
{
    std::lock_guard lock(m_frameMutex);
    // The system time is fixed once, so that everything in the frame refers to the same moment.
    m_currentSystemTime = systemTime;
    try {
        // Jobs come first: objects that have finished loading join here, and canAdvance() counts
        // only joined ones. The slideshow time is computed after them, from whatever state and
        // origin they leave.
        m_displayLinkQueue.executeJobs(*this);
        m_currentSlideshowTime = slideshowTime(systemTime);
        // A frame makes one advance at most, even if it comes so late that several slides are
        // over.
        if (canAdvance(m_nextSlideIndex))
            advance(m_nextSlideIndex);
        setCurrentDuckingFactor(m_currentSlideshowTime);
        // Taken after the advance, so that the objects are updated for the new slide and its new
        // time before the picture is drawn.
        const SVEngineMediaObjectSet objects = m_currentMediaObjects;
        for (const auto &object : objects)
            object->provideProcessingTime(systemTime, m_currentSlideshowTime);
        setOptionalLayerOpacity();
        renderAt(m_currentSlideshowTime);
        // The transition ends once its duration has passed since the checkpoint. This follows the
        // drawing, so the frame that crosses the limit still reports its values with the new
        // phase.
        if (const SVEngineSlideObject *slide = slideAt(m_currentSlideIndex);
            slide && m_currentSlideshowTime >= slide->checkpointTime() + slide->transitionValues().duration)
            m_phase = SVEnginePhase::slide;
        // Loading ahead pauses with the show; a slide that is jumped to while paused is handled by
        // canAdvance().
        if (m_state == SVEngineState::playing)
            loadMediaObjects(m_currentSlideshowTime);
        // Published before the delegate is notified, because the progress report reads the
        // published copy.
        copyEngineValues();
        notifyDelegate();
        if (isDoneStopping()) {
            // Cleanup takes the frame mutex itself, so it is queued rather than called from here.
            // The weak pointer lets the engine go away in the meantime.
            platform::DispatchQueue::main().async([weak = weak_from_this()] {
                if (const auto engine = weak.lock())
                    engine->cleanupAfterStopping();
            });
        }
    } catch (const std::exception &error) {
        // A failure costs the rest of this frame only; the next call starts afresh.
        logState().error(m_className + QStringLiteral(".provideProcessingTime(currentSystemTime:) - ") +
                         QString::fromUtf8(error.what()));
    }
}

SVTime SVEngine::slideshowTime(const SVTime &systemTime) const
{
    // While paused, the moment of the pause replaces the system time, so the slideshow time stands
    // still.
    SVTime base = (m_state == SVEngineState::paused ? m_pauseSystemTime : systemTime) - m_originSystemTime;
    if (const SVEngineSlideObject *slide = slideAt(m_currentSlideIndex);
        slide && isHeldAtItsEnd(slide->slideValues().continueType)) {
        const SVTime end = endOfSlide(*slide);
        // A slide that starts at 10, lasts 5 seconds and waits for the user keeps the show at 15,
        // however long that takes.
        if (base > end)
            base = end;
    }
    return base;
}

SVEngineValues SVEngine::copyEngineValues()
{
    SVEngineValues values;
    values.count = count();
    values.loops = slideshowLoops();
    values.state = m_state;
    values.phase = m_phase;
    values.nextSlideIndex = m_nextSlideIndex;
    values.currentSlideIndex = m_currentSlideIndex;
    values.currentSlideshowTime = m_currentSlideshowTime;
    values.currentSystemTime = m_currentSystemTime;
    values.currentSlideFraction = currentSlideFraction();
    values.currentMediaObjects = m_currentMediaObjects;
    // On the main thread at once, so that the progress report that follows reads this frame's values.
    platform::DispatchQueue::main().asyncIfNeeded([weak = weak_from_this(), values] {
        if (const auto engine = weak.lock()) {
            // Only the copy made above crosses threads; the engine's own fields stay with the
            // frame.
            std::lock_guard lock(engine->m_valuesMutex);
            engine->m_currentValues = values;
        }
    });
    return values;
}

void SVEngine::notifyDelegate()
{
    // The flag is read and cleared in one step, so a jump made while paused is reported once and
    // later paused frames stay silent.
    const bool pausedAdvance = std::exchange(m_reportsPausedAdvance, false);
    platform::DispatchQueue::main().asyncIfNeeded([weak = weak_from_this(), pausedAdvance] {
        const auto engine = weak.lock();
        if (!engine)
            return;
        const SVEngineValues values = engine->currentValues();
        // Progress goes out while the show is playing or stopping; when paused, only the one frame
        // after a jump is reported.
        if (values.state != SVEngineState::playing && values.state != SVEngineState::stopping &&
            !(pausedAdvance && values.state == SVEngineState::paused))
            return;
        logState().verbose([&] {
            return engine->instanceIdentifier() + QStringLiteral(".notifyDelegate() slideshowTime = ") +
                   values.currentSlideshowTime.description();
        });
        if (const auto receiver = engine->delegate())
            receiver->displayProgress(engine, values.currentSlideshowTime);
        SVPlaybackDiagnosticsController::shared().setCurrentSlideshowTime(values.currentSlideshowTime);
    });
}

void SVEngine::setState(SVEngineState state)
{
    if (!isAllowedStateChange(m_state, state))
        throw SVEngineError(SVEngineError::Code::invalidState);
    assignState(state);
}

// Decides whether this frame may move to the slide. It also acts: it may start a load that is
// still missing, and it puts the engine into the waiting state when a slide that waits for the
// user is over.
bool SVEngine::canAdvance(int slideIndex)
{
    // A paused show moves only for a jump taken while paused.
    if (m_state == SVEngineState::paused && !(m_advancesPaused && m_requestedJumpType))
        return false;
    // A show that is fading out stays on its slide.
    if (m_state == SVEngineState::stopping)
        return false;
    // Nothing lies past the closing slide: a driver that keeps sending frames stays there.
    const SVEngineSlideObject *target = slideAt(slideIndex);
    const SVEngineSlideObject *current = slideAt(m_currentSlideIndex);
    if (!target || !current)
        return false;
    const bool ended = m_currentSlideshowTime >= endOfSlide(*current);
    // The closing slide lies outside this test, so the show can always end without waiting for
    // media.
    if (slideIndex < count()) {
        for (const auto &object : target->requiredMediaObjects()) {
            if (isReadyToAdvance(*object))
                continue;
            const Phase phase = object->phase();
            // Loaded but not joined yet: the next frame's jobs bring it in.
            if (phase >= Phase::loaded)
                return false;
            // At the start, waiting for the first media is normal and needs no warning.
            if (m_state == SVEngineState::initializing)
                return false;
            const auto warn = [&](const char *reason) {
                platform::logPlayback().warning([&] {
                    return m_className + QStringLiteral(".canAdvance(to:)") + QString::fromLatin1(reason) +
                           object->debugName() + QStringLiteral(" is not loaded yet (phase ") + toString(phase) +
                           QLatin1Char(')');
                });
            };
            if (ended) {
                warn(" WAITING at checkpoint because ");
                // The load should have begun ahead of time; if it never did, it is started now, or
                // the show would wait forever.
                if (phase == Phase::inactive)
                    object->loadAsync();
                return false;
            }
            if (m_requestedJumpType)
                warn(" WAITING for jump because ");
            // One object that isn't ready is enough to hold the slide, whether or not its time is
            // up.
            return false;
        }
    }
    // A jump whose moment is still to come waits for the frame it is due in.
    if (m_requestedJumpType)
        return !m_requestedJumpDueTime || *m_requestedJumpDueTime <= m_currentSystemTime;
    // Reached once the media are ready and no jump is pending. A slide with a fixed duration then
    // moves on when it is over.
    const ContinueType type = current->slideValues().continueType;
    if (type == ContinueType::slideDuration && ended)
        return true;
    // Waiting is thus entered only when the next slide could be shown at once. The state check
    // keeps it from being announced again in each frame.
    if (type == ContinueType::userEvent && ended && m_state != SVEngineState::waiting)
        assignState(SVEngineState::waiting);
    return false;
}

// Loading alone is not enough: the object must also have joined the current set, since only
// objects there are updated and drawn.
bool SVEngine::isReadyToAdvance(const SVEngineMediaObject &object) const
{
    return object.phase() >= Phase::loaded && m_currentMediaObjects.contains(&object);
}

void SVEngine::advance(int slideIndex)
{
    logState().debug([&] {
        return m_className + QStringLiteral(".advance(to:) ------------------------> ") + QString::number(slideIndex);
    });
    SVEngineSlideObject *outgoing = slideAt(m_currentSlideIndex);
    SVEngineSlideObject *target = slideAt(slideIndex);
    if (!outgoing || !target)
        return;
    const std::optional<int> successor = target->nextSlideIndex();
    // True when a slide loops onto itself, which leaves the current index unchanged; its objects
    // then need a push to come in again, further down.
    const bool selfLoop = m_requestLoopAround && m_currentSlideIndex == slideIndex;
    const auto self = shared_from_this();
    // Remembered before the flag is cleared and the state changes below, because several later
    // steps depend on it.
    const bool paused =
        m_advancesPaused && (m_state == SVEngineState::paused || m_state == SVEngineState::initializing);
    m_advancesPaused = false;

    if (m_state == SVEngineState::waiting)
        assignState(SVEngineState::playing);
    // The delegate hears of the move while the engine still holds the old indices.
    if (const auto receiver = delegate())
        receiver->willAdvance(self, slideIndex);
    // The slide whose checkpoint ties the clock to the system time when the origin is moved.
    const SVEngineSlideObject *anchor = slideAt(m_nextSlideIndex);
    if (!anchor)
        anchor = target;
    if (m_state == SVEngineState::initializing && paused) {
        // A show that starts paused takes this very frame as the moment of its pause.
        m_pauseSystemTime = m_currentSystemTime;
        assignState(SVEngineState::paused);
    } else if (m_state == SVEngineState::initializing) {
        // Starting at system time 100 with a slide whose checkpoint is 30 puts the origin at 70,
        // so the show begins at slideshow time 30.
        setOriginSystemTime(m_currentSystemTime - anchor->checkpointTime());
        assignState(SVEngineState::playing);
    }
    // Paused, the slide came in as long before the pause as its transition takes: the pause holds it at the
    // end of its transition, and the show goes on from there once resumed.
    const SVTime transition =
        (target->checkpointTime() + target->transitionValues().duration) - target->checkpointTime();
    // With a pause at 100 and a transition of 1 second, the slide counts as having come in at 99.
    const SVTime now = paused ? m_pauseSystemTime - transition : m_currentSystemTime;
    m_phase = SVEnginePhase::transition;
    // Ordinary advances leave the origin alone, so a late frame does not push back the slides
    // after it. Only a jump or a loop breaks the run of checkpoints and has to tie the clock
    // again.
    if (m_requestedJumpType || (supportsLoopAround() && m_requestLoopAround)) {
        // A jump due at 50.00 but carried out by a frame at 50.01 still counts from 50.00, so the
        // delay of the frame is not added to the show.
        const SVTime from = m_requestedJumpDueTime && *m_requestedJumpDueTime < now ? *m_requestedJumpDueTime : now;
        setOriginSystemTime(from - anchor->checkpointTime());
        m_requestLoopAround = false;
    }
    m_lastJumpType = m_requestedJumpType ? m_requestedJumpType : std::optional(ContinueType::slideDuration);
    m_lastJumpTime = now;

    // The transition shown until now may have run backwards; it has to be forward again for its
    // next use.
    if (auto *shown = currentTransitionRenderer())
        shown->setReversed(false);
    int transitionIndex = slideIndex;
    // Going back by one slide plays the transition that led to the present slide in reverse: from
    // slide 5 to 4 it is the transition of slide 5. This has to be worked out before the indices
    // change.
    if (m_requestedJumpType && m_nextSlideIndex == m_currentSlideIndex - 1) {
        transitionIndex = m_currentSlideIndex;
        if (const auto &renderer = outgoing->transitionRenderer())
            renderer->setReversed(true);
    }
    // Copied while the old slide is still at hand, because the transition goes on drawing that
    // slide with its effects.
    m_outgoingSlideEffectValues = outgoing->slideEffectValues();

    m_currentSlideIndex = slideIndex;
    // A successor set for a chapter or show loop, or for skipped chapters, takes the place of the
    // following slide.
    m_nextSlideIndex = successor ? *successor : slideIndex + 1;
    setCurrentTransitionIndex(transitionIndex);

    // What was coming in is now going out. These two lines must run before the incoming values are
    // overwritten below.
    m_outgoingSlideLifetime = m_incomingSlideLifetime;
    m_outgoingCheckpointSystemTime = m_incomingCheckpointSystemTime;
    const SVEngineSlideObject *following = slideIndex < count() ? slideAt(slideIndex + 1) : nullptr;
    // A slide stays visible until the next transition is over: 5 seconds plus a following
    // transition of 1 second make a lifetime of 6.
    m_incomingSlideLifetime =
        target->slideValues().duration + (following ? following->transitionValues().duration : 0.0);
    m_incomingCheckpointSystemTime = now;

    if (supportsLoopAround() && successor) {
        m_nextSlideIndex = *successor;
        // Makes the next advance tie the clock to the successor's checkpoint, which does not
        // follow on from this slide in time.
        m_requestLoopAround = true;
    } else if (m_currentSlideIndex == count()) {
        try {
            // Arriving at the closing slide starts the fade-out. When stopping is not allowed in
            // the present state, the error is dropped so that the advance can still be completed.
            stop();
        } catch (const SVEngineError &) {
        }
    }
    if (const SVEngineSlideObject *next = slideAt(m_nextSlideIndex))
        SVPlaybackDiagnosticsController::shared().setUpcomingRequiredMediaObjects(next->requiredMediaObjects());
    // Taken after the state changes and used for all notices below, so each loop covers the same
    // objects.
    const SVEngineMediaObjectSet objects = m_currentMediaObjects;
    if (m_requestLoopAround) {
        for (const auto &object : objects)
            object->setRequestedJumpType(ContinueType::slideDuration);
    }
    // The new indices and time are published before the objects and the delegate hear of the
    // advance.
    copyEngineValues();
    for (const auto &object : objects)
        object->didAdvance(slideIndex, now, m_currentSlideshowTime);
    if (paused) {
        // While paused no time passes that could carry the objects through the transition, so they
        // are taken through it here.
        settleWhilePaused(now);
        m_reportsPausedAdvance = true;
    }
    if (const auto receiver = delegate())
        receiver->didAdvance(self, slideIndex);
    if (selfLoop) {
        // The slide index has not changed, so the objects that come in with this slide are told to
        // start over.
        for (const auto &object : objects) {
            if (object->incomingSlideIndex() == slideIndex)
                object->setForcePhaseIncoming(true);
        }
    }
    // The request is cleared last, since the steps above, the objects' didAdvance() among them,
    // run while it is still set.
    m_requestedJumpType.reset();
    m_requestedJumpDueTime.reset();
    for (const auto &object : objects)
        object->setRequestedJumpType(std::nullopt);
}

// Takes the visual objects through the phases of the transition in small steps, from the assumed
// arrival of the slide to the moment of the pause, as if the frames in between had been shown.
void SVEngine::settleWhilePaused(const SVTime &from)
{
    std::vector<std::shared_ptr<SVEngineVisualObject>> pictures;
    for (const auto &object : m_currentMediaObjects) {
        if (auto visual = std::dynamic_pointer_cast<SVEngineVisualObject>(object))
            pictures.push_back(std::move(visual));
    }
    // The step must be greater than zero, or the loop would never reach the pause.
    const SVTime step = m_frameDuration.seconds() > 0.0 ? m_frameDuration : SVTime(1, 60);
    for (SVTime t = from;; t += step) {
        // The last step lands exactly on the pause: a stretch of 0.25 seconds in steps of 0.1 runs
        // at 0, 0.1, 0.2 and 0.25.
        const bool last = t >= m_pauseSystemTime;
        for (const auto &picture : pictures)
            picture->runPhasesWhilePaused(last ? m_pauseSystemTime : t);
        if (last)
            break;
    }
    // A video that came in was started by its phase: it stands still with the show.
    for (const auto &picture : pictures)
        picture->didChangeState(SVEngineState::paused, m_pauseSystemTime, m_currentSlideshowTime);
}

void SVEngine::didFireAudioMarker(SVAudioPlayer &player)
{
    (void)player;
}

// ---- Loading ----

void SVEngine::loadSlide(int slideIndex)
{
    // The closing slide and anything past it are ignored, so callers may pass an index that has
    // run off the end.
    if (slideIndex < 0 || slideIndex >= count())
        return;
    // This is asked again for the same slides in each playing frame, so loadAsync() has to put up
    // with repeated calls.
    for (const auto &object : m_slideObjects[size_t(slideIndex)]->requiredMediaObjects())
        object->loadAsync();
}

void SVEngine::loadMediaObjects(const SVTime &slideshowTime)
{
    SVTime reference = slideshowTime;
    // When the next slide lies behind the present one, as in a loop, the present time is past its
    // checkpoint and would make many slides after it look due. Measuring from its own checkpoint
    // loads it and only those close behind it.
    if (m_nextSlideIndex < m_currentSlideIndex && m_nextSlideIndex >= 0 && m_nextSlideIndex < count())
        reference = m_slideObjects[size_t(m_nextSlideIndex)]->checkpointTime();
    loadSlide(m_currentSlideIndex);
    for (int i = m_nextSlideIndex; i >= 0 && i < count(); ++i) {
        const SVTime checkpoint = m_slideObjects[size_t(i)]->checkpointTime();
        // With an interval of 5 seconds, a slide at 20 is loaded from 15 onwards.
        const SVTime preloadTime = checkpoint - m_preloadInterval;
        if (reference >= preloadTime) {
            loadSlide(i);
            continue;
        }
        logState().verbose([&] {
            return m_className + QStringLiteral(".loadMediaObjects(for:) STOP PRELOADING slideIndex=") +
                   QString::number(i) + QStringLiteral(" checkpointTime=") +
                   SVEngineLogs::number(checkpoint.seconds()) + QStringLiteral(" preloadTime=") +
                   SVEngineLogs::number(preloadTime.seconds());
        });
        // Checkpoints rise from slide to slide, so the ones after this are not due either.
        break;
    }
    // The index count() is that of the closing slide. Shortly before it, a looping show loads its
    // first slide again.
    if (supportsLoopAround() && slideshowLoops() && count() >= 0 &&
        reference >= m_slideObjects[size_t(count())]->checkpointTime() - m_preloadInterval)
        loadSlide(0);
}

void SVEngine::evaluateMediaLoadingStatus(const std::shared_ptr<SVEngineMediaObject> &object,
                                          const std::shared_ptr<SVMediaObject> &mediaObject, double duration)
{
    using State = SVMediaObject::MediaValues::AuthoringState;
    // Without a preload interval (the export's engines) the engine waits for every medium before its frame:
    // no load is too slow for it, and a load it merely marks as done has no length to judge.
    if (m_preloadInterval.seconds() <= 0.0)
        return;
    // A load has to finish a little inside the interval: with 2 seconds the limit is 1.98.
    const double budget = m_preloadInterval.seconds() - 0.02;
    // The model object is changed on the main thread. The class name is copied, so the job does
    // not need the engine to be alive.
    platform::DispatchQueue::main().async([className = m_className, object, mediaObject, duration, budget] {
        if (!mediaObject)
            return;
        if (duration > budget) {
            logState().warning([&] {
                return className + QStringLiteral(".evaluateMediaLoadingStatus(for:_:duration:) loading time for ") +
                       object->instanceClassName() + QStringLiteral(" took ") + SVEngineLogs::number(duration) +
                       QStringLiteral(" which is more than allowed");
            });
            // Only a state of ok turns into the warning, so a more serious state is not covered
            // up; a later load within the limit takes the warning back.
            if (mediaObject->authoringState() == State::ok)
                mediaObject->setAuthoringState(State::mediaLoadTimeWarning);
        } else if (mediaObject->authoringState() == State::mediaLoadTimeWarning) {
            mediaObject->setAuthoringState(State::ok);
        }
    });
}

// ---- Layers, picture and muting ----

SVTime SVEngine::transitionStart(const SVEngineSlideObject &slide) const
{
    return slide.checkpointTime();
}

double SVEngine::transitionFraction(const SVTime &slideshowTime) const
{
    const SVEngineSlideObject *slide = slideAt(m_currentSlideIndex);
    if (!slide)
        return std::numeric_limits<double>::quiet_NaN();
    const SVTime start = transitionStart(*slide);
    // The result passes 1 once the transition is over, which is how the drawing code tells a
    // settled slide from a moving one. Without a slide it is NaN.
    return slideshowTime.fraction(start, start + slide->transitionValues().duration, std::nullopt, std::nullopt);
}

void SVEngine::setOptionalLayerOpacity()
{
    const SVEngineSlideObject *previous = slideAt(m_currentSlideIndex - 1);
    const SVEngineSlideObject *current = slideAt(m_currentSlideIndex);
    const bool pf = previous && previous->slideValues().showForegroundLayer;
    const bool cf = current && current->slideValues().showForegroundLayer;
    const bool pc = previous && previous->slideValues().showCameraLayer;
    const bool cc = current && current->slideValues().showCameraLayer;
    // These are the values for a settled slide; the blend below replaces them only where a layer
    // appears or disappears.
    m_foregroundLayerAlpha = cf ? 1.0 : 0.0;
    m_cameraLayerAlpha = cc ? 1.0 : 0.0;
    const double x = transitionFraction(m_currentSlideshowTime);
    // The negated test also leaves here when the fraction is NaN.
    if (!(x < 1.0))
        return;
    const double clipped = std::clamp(x, 0.0, 1.0);
    const auto blend = [clipped](bool before, bool now, double &alpha) {
        if (before && !now)
            alpha = 1.0 - clipped;
        else if (now && !before)
            alpha = clipped;
    };
    // At a quarter of the transition a layer that appears has opacity 0.25 and one that disappears
    // 0.75; a layer shown on both slides stays at 1.
    blend(pf, cf, m_foregroundLayerAlpha);
    blend(pc, cc, m_cameraLayerAlpha);
}

SVTransitionRendererProtocol *SVEngine::currentTransitionRenderer() const
{
    // The index can differ from the current slide: after a step back it is the slide just left,
    // whose transition runs in reverse.
    const SVEngineSlideObject *slide = slideAt(m_currentTransitionIndex);
    return slide ? slide->transitionRenderer().get() : nullptr;
}

void SVEngine::renderAt(const SVTime &slideshowTime)
{
    // Nothing can be drawn before createRenderers() has made a stage.
    if (!m_stageRenderer)
        return;
    std::vector<std::shared_ptr<SVEngineVisualObject>> outgoingLayers;
    std::vector<std::shared_ptr<SVEngineVisualObject>> incomingLayers;
    for (const auto &object : m_currentMediaObjects) {
        auto visual = std::dynamic_pointer_cast<SVEngineVisualObject>(object);
        if (!visual)
            continue;
        // Objects in other phases, such as those merely loaded, are not part of the picture.
        const Phase phase = visual->phase();
        if (phase == Phase::outgoing)
            outgoingLayers.push_back(std::move(visual));
        else if (phase == Phase::incoming || phase == Phase::active)
            incomingLayers.push_back(std::move(visual));
    }
    const auto byLayerIndex = [](const auto &a, const auto &b) { return a->layerIndex() < b->layerIndex(); };
    // Lower layers are drawn first, and the stable sort leaves layers with the same index in the
    // order of the set.
    std::stable_sort(outgoingLayers.begin(), outgoingLayers.end(), byLayerIndex);
    std::stable_sort(incomingLayers.begin(), incomingLayers.end(), byLayerIndex);
    const double x = transitionFraction(slideshowTime);
    const auto lifetimeFraction = [this](const std::optional<SVTime> &since, const std::optional<double> &lifetime) {
        if (!since || !lifetime)
            return 0.0;
        return (m_currentSystemTime - *since).seconds() / *lifetime;
    };
    const double outgoingFraction = lifetimeFraction(m_outgoingCheckpointSystemTime, m_outgoingSlideLifetime);
    const double incomingFraction = lifetimeFraction(m_incomingCheckpointSystemTime, m_incomingSlideLifetime);
    // Held at the pause, unlike m_currentSystemTime, so that whatever the stage animates by this
    // time stands still as well.
    const SVTime systemTime = pausableSystemTime();
    const auto layerPass = [](Phase phase, const std::vector<std::shared_ptr<SVEngineVisualObject>> &objects,
                              bool drawn) {
        SVFramePass::LayerPass pass;
        pass.phase = phase;
        pass.drawn = drawn;
        for (const auto &object : objects) {
            for (const auto &renderer : object->layerRenderers()) {
                // The entries hold plain pointers to renderers and values; the two vectors of this
                // function keep the objects alive until the frame has been drawn.
                pass.layers.push_back({renderer.get(), &object->visualValues(), object->currentFraction(),
                                       object->currentOpacity(), object->currentLayerTransformFor(*renderer),
                                       object->currentMaskTransformFor(*renderer)});
            }
        }
        return pass;
    };

    SVFramePass frame;
    frame.stage = m_stageRenderer.get();
    frame.systemTime = systemTime;
    // During the transition both slides are drawn. Afterwards the outgoing pass is still listed,
    // but marked as not drawn.
    if (x <= 1.0) {
        frame.passes.push_back(layerPass(Phase::outgoing, outgoingLayers, true));
        frame.passes.push_back(layerPass(Phase::incoming, incomingLayers, true));
    } else {
        frame.passes.push_back(layerPass(Phase::outgoing, outgoingLayers, false));
        frame.passes.push_back(layerPass(Phase::active, incomingLayers, true));
    }
    frame.background = {m_backgroundLayerRenderer.get(), m_settingsValues.backgroundOpacity,
                        m_backgroundTransformValues, m_backgroundTransformValues};
    // The opacity from the settings is scaled by the fade: 0.8 at a quarter of the way in gives
    // 0.2.
    frame.foreground = {m_foregroundLayerRenderer.get(), m_settingsValues.foregroundOpacity * m_foregroundLayerAlpha,
                        m_foregroundTransformValues, m_foregroundTransformValues};
    frame.transition.renderer = currentTransitionRenderer();
    frame.transition.fraction = x;
    frame.transition.outgoingLifetimeFraction = outgoingFraction;
    frame.transition.incomingLifetimeFraction = incomingFraction;
    // The outgoing effects come from the copy made by advance(), since the current index already
    // names the new slide.
    frame.transition.outgoingSlideEffects = &m_outgoingSlideEffectValues;
    if (const SVEngineSlideObject *current = slideAt(m_currentSlideIndex))
        frame.transition.incomingSlideEffects = &current->slideEffectValues();
    // Without a transition renderer nothing lays the stage texture into the frame.
    frame.layersIntoFrame =
        x > 1.0 && frame.transition.renderer && frame.transition.renderer->drawsOnlyTheSlideOnceOver() &&
        m_stageRenderer->drawsSettledLayersIntoFrame() &&
        !(frame.transition.incomingSlideEffects && frame.transition.incomingSlideEffects->anyEnabled());
    // The matching shortcut for the transition itself. The two exclude each other, one needing a
    // fraction above 1 and the other at most 1, and a slide with an effect enabled rules out
    // either.
    frame.crossFadeIntoFrame =
        x <= 1.0 && frame.transition.renderer && frame.transition.renderer->drawsAsCrossFade() &&
        m_stageRenderer->drawsSettledLayersIntoFrame() && !m_outgoingSlideEffectValues.anyEnabled() &&
        !(frame.transition.incomingSlideEffects && frame.transition.incomingSlideEffects->anyEnabled());
    frame.render();
}

void SVEngine::resize(const QSizeF &size)
{
    if (m_stageRenderer)
        m_stageRenderer->resize(size);
    if (m_backgroundLayerRenderer)
        m_backgroundLayerRenderer->resize(size);
    if (m_foregroundLayerRenderer)
        m_foregroundLayerRenderer->resize(size);
    // Covers all slides, not just the one shown, so that renderers made ahead have the right size
    // when their turn comes.
    for (const auto &slide : m_slideObjects) {
        if (const auto &transition = slide->transitionRenderer())
            transition->resize(size);
        for (const auto &object : slide->mediaObjects()) {
            if (const auto visual = std::dynamic_pointer_cast<SVEngineVisualObject>(object)) {
                for (const auto &renderer : visual->layerRenderers())
                    renderer->resize(size);
            }
        }
    }
}

void SVEngine::setMuted(bool muted, Tag tag)
{
    // Carried out by the frame, which owns the media objects; the command may come from any thread.
    m_displayLinkQueue.addJob([muted, tag](SVEngine &engine) {
        for (const auto &slide : engine.m_slideObjects) {
            for (const auto &object : slide->mediaObjects()) {
                // The tag is looked up on all slides, so media that have yet to appear are muted
                // too.
                if (object->mediaValues().tag == static_cast<qint64>(tag))
                    object->setMuted(muted);
            }
        }
    });
}

// ---- Stopping ----

bool SVEngine::canStop() const
{
    // An engine that is initializing, waiting or already stopping cannot be stopped; stop() then
    // throws.
    return m_state == SVEngineState::playing || m_state == SVEngineState::paused;
}

void SVEngine::stop()
{
    if (!canStop())
        throw SVEngineError(SVEngineError::Code::invalidState);
    // The fade-out is measured from the system time of the latest frame.
    m_systemTimeAtFadeoutBegin = m_currentSystemTime;
    setState(SVEngineState::stopping);
}

bool SVEngine::isDoneStopping() const
{
    // With a fade of 2 seconds begun at 100, the first frame later than 102 ends it. Before stop()
    // has been called there is no start time and the answer is no.
    return m_systemTimeAtFadeoutBegin && m_currentSystemTime > *m_systemTimeAtFadeoutBegin + m_fadeDuration;
}

void SVEngine::cleanupAfterStopping()
{
    std::lock_guard lock(m_frameMutex);
    // Several frames may each have queued a cleanup before the first one ran; the later ones end
    // here.
    if (m_state == SVEngineState::stopped)
        return;
    const SVEngineMediaObjectSet objects = m_currentMediaObjects;
    for (const auto &object : objects) {
        // Each object is sent out of the show before its media are released.
        object->setPhase(Phase::outgoing);
        object->unloadAsync();
    }
    // The change bypasses the check in setState() and still reaches the objects in the current
    // set, then the delegate.
    assignState(SVEngineState::stopped);
    // No frame may follow (the view is paused): the published snapshot must say stopped all the same.
    copyEngineValues();
    SVPlaybackDiagnosticsController::shared().stop();
}
