// The editing operations of the authoring controller: the six undoable primitives and the compound
// insertions, deletions, blank slides, splits, media replacement and map layers built on them.

#include "SVAuthoringSlideshowController.h"

#include "SVAuthoringError.h"
#include "SVSlideshowSelectionController.h"

#include "analysis/SVImageAIPointOfInterestAnalyzer.h"
#include "analysis/SVImageAIPrefs.h"
#include "animation/SVSlideshowAnimationController.h"
#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVAbsoluteFileRef.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVMaskEffectObject.h"
#include "engine/SVEngineVisualObject.h"
#include "import/SVDraggedFile.h"
#include "layers/SVCreditsUpdateBatch.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVTransparentObject.h"
#include "layers/SVVideoObject.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "model/SVTransform.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "text/SVLocalizedStringParser.h"

#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/HVLogger.h"
#include "platform/foundation/LogCategories.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

// The slide that holds an object of the show, with the object's position in it.
template <class Object>
std::optional<std::pair<std::shared_ptr<SVSlideObject>, qsizetype>> placeOf(const Object &object)
{
    // With no slide as parent or no index the result is empty, and the layer and audio deletions
    // below then return before they touch delegates, use counts or the undo stack.
    const auto slide = std::dynamic_pointer_cast<SVSlideObject>(object.parent());
    const std::optional<qint64> index = object.index();
    if (!slide || !index)
        return std::nullopt;
    return std::make_pair(slide, qsizetype(*index));
}

} // namespace

// ---- The six primitives ----

void SVAuthoringSlideshowController::insert(const std::shared_ptr<SVSlideObject> &slide, qsizetype index)
{
    // This and deleteObject for slides are each other's inverse. Each changes the model with undo
    // registration switched off, then registers the opposite primitive as its undo step. An undo
    // thus runs the ordinary primitive again, notifications included, and that run registers the
    // redo. The layer and audio pairs work the same way, and the compound operations get their
    // undo by going through these primitives.
    logOperation(QStringLiteral("insert(_:at:)"));
    const auto document = this->document();
    if (!slide || !document)
        return;
    withoutUndoRegistration([&] { insertObject(slide, index); });
    document->setNeedsUpdateCheckpointTimes();
    // The slide is already in the list here, so a delegate that looks up the index finds it. The
    // deletions tell their delegates before the removal for the same reason.
    m_delegates.didInsert(slide, index);
    for (const auto &layer : slide->visualObjects())
        incrementUseCount(*layer, false);
    for (const auto &audio : slide->audioObjects())
        incrementUseCount(*audio, false);
    // The step holds the slide by shared pointer, which keeps it alive after a deletion for as
    // long as the undo stack may bring it back.
    registerUndoOperation(QStringLiteral("insert(_:at:)"),
                          [slide](SVAuthoringSlideshowController &controller) { controller.deleteObject(slide); });
}

void SVAuthoringSlideshowController::insert(const std::shared_ptr<SVVisualObject> &layer,
                                            const std::shared_ptr<SVSlideObject> &slide, qsizetype index)
{
    logOperation(QStringLiteral("insert(_:in:at:)"));
    if (!layer || !slide)
        return;
    // The index is passed on as given, without the clamping that the audio version does, so the
    // caller has to supply a position that fits the slide's layer list.
    withoutUndoRegistration([&] { slide->insertObjectInVisualObjects(layer, index); });
    incrementUseCount(*layer, false);
    m_delegates.didInsert(layer, slide, index);
    registerUndoOperation(QStringLiteral("insert(_:in:at:)"),
                          [layer](SVAuthoringSlideshowController &controller) { controller.deleteObject(layer); });
}

void SVAuthoringSlideshowController::insert(const std::shared_ptr<SVAudioObject> &audio,
                                            const std::shared_ptr<SVSlideObject> &slide, qint64 track)
{
    logOperation(QStringLiteral("insert(_:in:track:)"));
    if (!audio || !slide)
        return;
    // The track is a number of its own and may leave gaps, while the slide's audio list has none.
    // Track 2 on a slide with one audio item becomes list position 1, and a negative track becomes
    // position 0. Delegates are told the list position, not the track.
    const qsizetype position = std::clamp<qsizetype>(qsizetype(track), 0, slide->countOfAudioObjects());
    withoutUndoRegistration([&] {
        slide->insertObjectInAudioObjects(audio, position);
        // The tag carries the track: track 2 is stored as 30, and deleteObject gets it back as 30
        // / 10 - 1 = 2. Both formulas must change together, or an undone deletion would return the
        // item to another track.
        audio->setTag((track + 1) * 10);
    });
    incrementUseCount(*audio, false);
    m_delegates.didInsert(audio, slide, position);
    registerUndoOperation(QStringLiteral("insert(_:in:track:)"),
                          [audio](SVAuthoringSlideshowController &controller) { controller.deleteObject(audio); });
    // While a stash is in progress the follow-ups are left to restoreStashedAudioObjects, which
    // runs them once for the whole compound operation. Run here for each item, they could add or
    // remove end slides while the operation is still working with slide indexes.
    if (!m_stashedAudioObjects) {
        // Undo and Redo put back the placeholders the step itself recorded: made again here, they would pile
        // up with every Redo.
        if (!isReplayingUndo())
            fixEndOfSlideshowByAddingOrRemovingBlankSlides(true, true);
        if (const auto document = this->document())
            document->setNeedsUpdateCheckpointTimes();
        updateAuthoringState();
    }
}

void SVAuthoringSlideshowController::deleteObject(const std::shared_ptr<SVSlideObject> &slide)
{
    logOperation(QStringLiteral("delete(_:)"));
    const auto document = this->document();
    // The removal below goes by index alone. Without the document check, a slide of another show
    // would take out whichever slide of this show has the same index.
    if (!slide || !document || !slide->index() || slide->document() != document)
        return;
    // The index is read before the removal, because the undo step needs the place the slide had
    // while it was still in the show.
    const qsizetype index = qsizetype(*slide->index());
    m_delegates.willRemove(slide, index);
    for (const auto &layer : slide->visualObjects())
        decrementUseCount(*layer, false);
    withoutUndoRegistration([&] { removeObjectFromSlideObjectsAtIndex(index); });
    document->setNeedsUpdateCheckpointTimes();
    registerUndoOperation(QStringLiteral("delete(_:)"), [slide, index](SVAuthoringSlideshowController &controller) {
        controller.insert(slide, index);
    });
}

void SVAuthoringSlideshowController::deleteObject(const std::shared_ptr<SVVisualObject> &layer)
{
    logOperation(QStringLiteral("delete(_:)"));
    if (!layer)
        return;
    // The place is looked up before the removal, since the parent and index describe the layer
    // only while it sits on its slide. The undo step then puts it back at the same depth.
    const auto place = placeOf(*layer);
    if (!place)
        return;
    const auto [slide, index] = *place;
    m_delegates.willRemove(layer, slide, index);
    decrementUseCount(*layer, false);
    withoutUndoRegistration([&] { slide->removeObjectFromVisualObjectsAtIndex(index); });
    registerUndoOperation(QStringLiteral("delete(_:)"),
                          [layer, slide = slide, index = index](SVAuthoringSlideshowController &controller) {
                              // The step owns both the layer and its slide, so it can put the
                              // layer back even if the slide itself was deleted in between and
                              // restored by a later undo.
                              controller.insert(layer, slide, index);
                          });
}

void SVAuthoringSlideshowController::deleteObject(const std::shared_ptr<SVAudioObject> &audio)
{
    logOperation(QStringLiteral("delete(_:)"));
    if (!audio)
        return;
    const auto place = placeOf(*audio);
    if (!place)
        return;
    const auto [slide, index] = *place;
    // The track is recovered from the tag rather than from the list position, because the two
    // differ when tracks have gaps. The undo step passes it to the audio insertion, which works
    // out the position again.
    const qint64 track = audio->tag() / 10 - 1;
    m_delegates.willRemove(audio, slide, index);
    decrementUseCount(*audio, false);
    withoutUndoRegistration([&] { slide->removeObjectFromAudioObjectsAtIndex(index); });
    registerUndoOperation(QStringLiteral("delete(_:)"),
                          [audio, slide = slide, track](SVAuthoringSlideshowController &controller) {
                              controller.insert(audio, slide, track);
                          });
    // Only the checkpoint times and the authoring state are refreshed here. The blank slides at
    // the end are not looked at, in contrast to the audio insertion.
    if (!m_stashedAudioObjects) {
        if (const auto document = this->document())
            document->setNeedsUpdateCheckpointTimes();
        updateAuthoringState();
    }
}

// ---- Blank slides and the end of the show ----

namespace {

// Builds a slide marked transient, the mark that lets
// fixEndOfSlideshowByAddingOrRemovingBlankSlides take it away again while it is blank. The
// duration is the larger of the two values: a minimum of 6 with a default of 5 gives 6, with a
// default of 8 it gives 8.
std::shared_ptr<SVSlideObject> transientSlide(double minimumDuration)
{
    auto slide = SVModelObject::make<SVSlideObject>();
    slide->setTransient(true);
    slide->setDuration(std::max(minimumDuration, SVSlideObject::defaultDuration()));
    return slide;
}

} // namespace

// Makes a blank slide that stays, since it is not transient, and moves the playhead to it. It
// takes its settings from the slide now at the index, the one it will push back. With no slide
// there, as when appending, it uses the defaults.
std::vector<std::shared_ptr<SVSlideObject>> SVAuthoringSlideshowController::insertBlankSlide(qsizetype index)
{
    logOperation(QStringLiteral("insertBlankSlide(at:)"));
    bool animated = SVSlideObject::defaultAnimated();
    double duration = SVSlideObject::defaultDuration();
    SVSlideObject::ContinueType continueType = SVSlideObject::ContinueType::slideDuration;
    SVTransitionObject::Values transition = SVTransitionObject::Values::fromDefaults();
    if (const auto pushed = objectInSlideObjectsAtIndex(index)) {
        animated = pushed->animated();
        duration = pushed->duration();
        continueType = pushed->continueType();
        if (pushed->transitionObject())
            transition = pushed->transitionObject()->values();
    }
    // The neighbour's values were copied out above, so the new slide shares no transition or
    // colour object with it and later edits to one leave the other alone.
    auto slide = SVModelObject::make<SVSlideObject>();
    slide->setAnimated(animated);
    slide->setDuration(duration);
    slide->setContinueType(continueType);
    slide->setTransient(false);
    if (const auto &target = slide->transitionObject()) {
        target->setType(transition.type);
        target->setDuration(transition.duration);
        target->setAngle(transition.angle);
        target->setDirection(transition.direction);
        target->setSoftness(transition.softness);
        target->setAmount(transition.amount);
        target->setOption(transition.option);
        target->setColor(transition.color ? SVModelObject::make<SVColor>(transition.color->values()) : nullptr);
    }
    // The index may equal the count, which appends. Outside that range nothing is inserted and the
    // playhead stays, yet the slide is still returned, so a caller that needs it in the show must
    // check the index first.
    if (index >= 0 && index <= countOfSlideObjects()) {
        // The stash is opened around the insertion so that the look at the end of the show happens
        // once, at the restore, after the new slide is in place.
        stashAudioObjects();
        insert(slide, index);
        restoreStashedAudioObjects();
        setPlayhead(index, false, true);
    }
    return {slide};
}

// Each slide goes in at the same index and pushes the earlier ones back. As they are all alike,
// their order does not matter, and a count of zero or less inserts nothing.
void SVAuthoringSlideshowController::insertTransientBlankSlides(qsizetype index, qsizetype count)
{
    logOperation(QStringLiteral("insertTransientBlankSlides(at:count:)"));
    for (qsizetype made = 0; made < count; ++made)
        insert(transientSlide(6.0), index);
}

void SVAuthoringSlideshowController::appendTransientBlankSlides(qsizetype count)
{
    insertTransientBlankSlides(countOfSlideObjects(), count);
}

// Lengthens the show until the index exists and returns the slide there. With 3 slides and index
// 5, three transient slides are appended, at 3, 4 and 5.
std::shared_ptr<SVSlideObject> SVAuthoringSlideshowController::potentiallyAppendBlankSlides(qsizetype index)
{
    // The document is tested on every round because insert does nothing without one. The count
    // would then stop growing and the loop would not end.
    while (index >= countOfSlideObjects() && document()) {
        logOperation(QStringLiteral("insertTransientBlankSlides(at:count:)"));
        insert(transientSlide(6.0), countOfSlideObjects());
    }
    return objectInSlideObjectsAtIndex(index);
}

// Brings the blank slides at the end in line with the content. The show has to reach the last
// slide with a layer or with playing audio, whichever is later. Transient blank slides beyond that
// may go, and missing ones are added. It does nothing while audio is stashed, because the audio
// could not be judged then.
void SVAuthoringSlideshowController::fixEndOfSlideshowByAddingOrRemovingBlankSlides(bool allowAdding,
                                                                                    bool allowRemoving)
{
    if (m_stashedAudioObjects || countOfSlideObjects() == 0)
        return;
    // No playing audio counts as -1, so it loses against any slide that has layers. With neither
    // layers nor audio, needed stays 0 and the first slide is kept.
    const qsizetype lastAudio = indexOfLastSlideWithPlayingAudio().value_or(-1);
    const std::optional<qsizetype> lastLayers = lastSlideIndexWithLayers();
    qsizetype needed = 0;
    if (lastLayers && *lastLayers >= 0)
        needed = std::max(*lastLayers, lastAudio);
    else if (lastAudio >= 0)
        needed = lastAudio;
    if (allowRemoving) {
        // The walk runs from the back so that a deletion does not shift the slides still to be
        // visited. With six slides, layers up to slide 2 and audio into slide 3, slides 5 and 4
        // are examined. A slide that is not both blank and transient stays, and the walk goes on
        // past it.
        for (qsizetype index = countOfSlideObjects() - 1; index > needed; --index) {
            const auto slide = objectInSlideObjectsAtIndex(index);
            if (slide && slide->isBlankSlide() && slide->transient())
                deleteObject(slide);
        }
    }
    if (allowAdding) {
        // Audio can reach beyond the last slide. If it plays into index 5 of a show with 4 slides,
        // two slides are appended, at 4 and 5.
        while (needed >= countOfSlideObjects())
            insert(transientSlide(5.0), countOfSlideObjects());
    }
    const qsizetype lastIndex = countOfSlideObjects() - 1;
    if (const auto last = objectInSlideObjectsAtIndex(lastIndex)) {
        const double duration = last->duration();
        // Audio that ends on the last slide must finish its manual fade-out within that slide;
        // automatic fade-outs are left alone. With a duration of 5, an offset of 3 and a fade of
        // 4, the sum 7 is too long, so the offset drops to 1. A fade of 8 does not fit at all, so
        // the offset becomes 0 and the fade 5.
        for (const auto &audio : activeAudioObjects(lastIndex)) {
            const auto spanned = audio->slideObjects();
            if (spanned.empty() || spanned.back() != last || audio->fadeoutAutomatic())
                continue;
            if (duration <= audio->fadeoutOffset() + audio->fadeoutDuration()) {
                if (audio->fadeoutDuration() <= duration) {
                    audio->setFadeoutOffset(duration - audio->fadeoutDuration());
                } else {
                    audio->setFadeoutOffset(0.0);
                    audio->setFadeoutDuration(duration);
                }
            }
        }
    }
    // Removals may have left the playhead past the end. Its highest allowed value is the count
    // itself, one past the last slide, which is also where a new slide can be appended.
    if (countOfSlideObjects() < playhead())
        SVSlideshowController::setPlayhead(countOfSlideObjects());
}

// ---- The animation controller's part ----

void SVAuthoringSlideshowController::applyDefaultAnimation(const std::vector<std::shared_ptr<SVVisualObject>> &layers)
{
    if (!layers.empty())
        m_animationController->applyDefaultAnimation(layers, false);
}

// Works on the current selection, and only if it consists of layers alone. When the selection
// holds anything else, the two sizes differ and nothing is animated.
void SVAuthoringSlideshowController::applyDefaultAnimation()
{
    const auto &selection = visualObjectsController();
    if (!selection)
        return;
    const auto layers = selection->selectedObjectsOf<SVVisualObject>();
    if (layers.empty() || layers.size() != selection->selectedObjects().size())
        return;
    m_animationController->applyDefaultAnimation(layers, true);
}

void SVAuthoringSlideshowController::adjustAnimationSpeed(const std::vector<SpeedAdjustment> &adjustments)
{
    if (!adjustments.empty())
        m_animationController->adjustAnimationSpeed(adjustments);
}

void SVAuthoringSlideshowController::adjustTransformsWithFileReplaceBehavior(
    const std::shared_ptr<SVVisualObject> &layer)
{
    if (layer)
        m_animationController->adjustTransformsWithFileReplaceBehavior(*layer);
}

// The typeid test admits plain image layers only, so a layer of a class derived from SVImageObject
// is skipped even though the cast succeeds. With the image centre as strategy, the animation the
// layer already has stays.
void SVAuthoringSlideshowController::applyPointOfInterestZoom(const std::shared_ptr<SVVisualObject> &layer)
{
    const auto image = std::dynamic_pointer_cast<SVImageObject>(layer);
    if (const SVImageObject *object = image.get();
        object && typeid(*object) == typeid(SVImageObject) &&
        SVImageAI::prefs().panAndZoomStrategy() != SVImageAI::Prefs::PanAndZoomStrategy::imageCenter)
        m_animationController->applyZoomAnimationAI(*image, true);
}

// Treats the first and second keyframe separately, each from its own transform, and skips one that
// does not exist.
void SVAuthoringSlideshowController::zoomToFillStage(const std::shared_ptr<SVVisualObject> &layer)
{
    if (!layer)
        return;
    for (const qsizetype keyframe : {0, 1}) {
        if (const auto transform = layer->objectInTransformsAtIndex(keyframe))
            m_animationController->zoomToFillStage(*layer, *transform);
    }
}

// ---- Inserting slides ----

namespace {

// Lists a slide as the insertions report it: the slide, its transition, its layers, then its
// audio. The insertion of slides later searches this list for videos and audio items, so content
// left out here would miss those steps.
void appendSlideContent(std::vector<std::shared_ptr<SVModelObject>> &result,
                        const std::shared_ptr<SVSlideObject> &slide)
{
    result.push_back(slide);
    if (slide->transitionObject())
        result.push_back(slide->transitionObject());
    result.insert(result.end(), slide->visualObjects().begin(), slide->visualObjects().end());
    result.insert(result.end(), slide->audioObjects().begin(), slide->audioObjects().end());
}

void localizeSlideTexts(SVSlideObject &slide)
{
    slide.setName(SVLocalizedStringParser::localize(slide.name()));
    slide.setNotes(SVLocalizedStringParser::localize(slide.notes()));
    if (const auto &chapter = slide.chapterObject()) {
        chapter->setName(SVLocalizedStringParser::localize(chapter->name()));
        chapter->setNotes(SVLocalizedStringParser::localize(chapter->notes()));
    }
}

bool continuesOnMarker(const SVSlideObject &slide)
{
    return slide.continueType() == SVSlideObject::ContinueType::audioMarker;
}

std::optional<QString> chapterNameOf(const SVSlideObject &slide)
{
    return slide.chapterObject() ? std::optional<QString>(slide.chapterObject()->name()) : std::nullopt;
}

} // namespace

// Inserts in two phases. With fillBlankSlides, the contents of the first incoming slides move into
// the blank slides found from the index on. The first slide that cannot be filled ends this, and
// the incoming slides left over are inserted whole from that position. The result lists the slides
// now in the show, so for a filled one it names the target and not the incoming slide.
std::vector<std::shared_ptr<SVModelObject>>
SVAuthoringSlideshowController::insert(const std::vector<std::shared_ptr<SVSlideObject>> &slides, qsizetype index,
                                       Options options)
{
    if (isClosing() || !document())
        return {};
    logOperation(QStringLiteral("insert(_:at:options:)"));
    // The slides pasted or dropped post one credits notification between them.
    const SVCreditsUpdateBatch credits;
    std::vector<std::shared_ptr<SVModelObject>> result;
    std::vector<SpeedAdjustment> speeds;
    std::vector<std::shared_ptr<SVSlideObject>> markerSlides;
    stashAudioObjects();

    // Both counters carry over between the phases: position is the next place in the show, used
    // the next incoming slide. If two of five slides were filled from index 4, the second phase
    // starts with the third slide at index 6.
    qsizetype position = index;
    size_t used = 0;
    if (options.contains(Options::fillBlankSlides)) {
        for (; used < slides.size(); ++used) {
            const auto &incoming = slides[used];
            const auto target = objectInSlideObjectsAtIndex(position);
            if (!target || !target->isBlankSlide())
                break;
            // A chapter start stops the filling, except at the very first position. Otherwise a
            // paste onto a blank slide that opens a chapter could fill nothing.
            if (options.contains(Options::breakAtChapter) && position > index && target->isChapterStart())
                break;
            // The target's own duration has to be read here, before the next statement replaces it
            // with the incoming one.
            if (continuesOnMarker(*target) && !incoming->locked())
                speeds.push_back({target, incoming->duration(), target->duration()});
            target->setDuration(incoming->duration());
            target->setName(incoming->name());
            // An incoming slide without animation does not switch off the target's, unless it is
            // locked. A locked slide is carried over with its settings as they are.
            if (incoming->animated() || incoming->locked())
                target->setAnimated(incoming->animated());
            // The target keeps its own way of continuing unless the incoming slide waits for an
            // audio marker or is locked. Such targets are noted, and their durations are matched
            // to the markers after all the audio has been placed.
            if (continuesOnMarker(*incoming) || incoming->locked()) {
                target->setContinueType(incoming->continueType());
                markerSlides.push_back(target);
            }
            copyTransition(incoming->transitionObject().get(), target->transitionObject().get());
            // This is a copy of the list, because the loop empties the original. Each removal
            // moves the next layer to the front, so index 0 is right every time, while k rebuilds
            // the same order on the target.
            const auto layers = incoming->visualObjects();
            for (qsizetype k = 0; k < qsizetype(layers.size()); ++k) {
                withoutUndoRegistration([&] { incoming->removeObjectFromVisualObjectsAtIndex(0); });
                insert(layers[size_t(k)], target, k);
            }
            const auto audioObjects = incoming->audioObjects();
            for (const auto &audio : audioObjects) {
                // The lifetime is checked against the target's position in the show and can only
                // be shortened here, not lengthened.
                const qint64 lifetime = possiblyShortenLifetime(audio->trackIndex(), position, audio->lifetime());
                if (lifetime < audio->lifetime())
                    audio->setLifetime(lifetime);
                // The track is read while the item still sits on the incoming slide, and handed to
                // the insertion, which writes it into the tag again.
                const qint64 track = audio->trackIndex();
                withoutUndoRegistration([&] { incoming->removeObjectFromAudioObjectsAtIndex(0); });
                insert(audio, target, track);
            }
            // The target receives a chapter object of its own, which then takes over the source's
            // values. The incoming slide keeps its chapter object.
            if (const auto &sourceChapter = incoming->chapterObject()) {
                auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
                chapter->setExpanded(true);
                addChapterObject(chapter, target);
                copyChapter(sourceChapter.get(), target->chapterObject().get());
            }
            if (options.contains(Options::localizeText))
                localizeSlideTexts(*target);
            removeDuplicateChapters(chapterNameOf(*target), position);
            // The lock is set last, so that none of the steps above has to work against the lock
            // taken over from the incoming slide.
            if (incoming->locked())
                target->setLocked(true);
            appendSlideContent(result, target);
            ++position;
        }
    }

    // The slides left over go in as they are, one after the other. Since q rises with each
    // insertion, they keep their order and push the existing slides back together.
    for (qsizetype q = position; used < slides.size(); ++used, ++q) {
        const auto &slide = slides[used];
        double duration = slide->duration();
        SVSlideObject::ContinueType continueType = slide->continueType();
        // A slide dropped between two slides that wait for audio markers has to join in, or it
        // would break the chain. It takes the duration of the slide it pushes back: a slide of 5
        // seconds in front of one of 8 becomes 8. The next incoming slide then finds this one
        // before it and the same slide after it, so it joins too. Locked slides are exempt.
        const auto before = objectInSlideObjectsAtIndex(q - 1);
        const auto at = objectInSlideObjectsAtIndex(q);
        if (before && at && continuesOnMarker(*before) && continuesOnMarker(*at) && !slide->locked()) {
            duration = at->duration();
            continueType = at->continueType();
        }
        insert(slide, q);
        if (continueType == SVSlideObject::ContinueType::audioMarker) {
            // The adjustment records the old and the new duration, so it must come before
            // setDuration. A slide that already waited for a marker records the same value twice.
            speeds.push_back({slide, slide->duration(), duration});
            slide->setDuration(duration);
            slide->setContinueType(SVSlideObject::ContinueType::audioMarker);
        }
        if (options.contains(Options::localizeText))
            localizeSlideTexts(*slide);
        removeDuplicateChapters(chapterNameOf(*slide), q);
        appendSlideContent(result, slide);
    }

    if (options.contains(Options::localizeText))
        localizeText(slides);
    // These steps need the finished list: encoding and metadata look at everything inserted, and
    // the speed and marker adjustments expect the slides in place. The restore comes last because
    // it settles the end of the show, which would be premature while durations still change.
    checkEncodingOfVideoObjects(result);
    for (const auto &object : result) {
        if (const auto audio = std::dynamic_pointer_cast<SVAudioObject>(object))
            importMetadataFromAudioFile(*audio);
    }
    removeDuplicateAudioCredits();
    adjustAnimationSpeed(speeds);
    adjustSlideDurationsToAudioMarkers(markerSlides);
    restoreStashedAudioObjects();
    return result;
}

// ---- Inserting layers and audio ----

std::vector<std::shared_ptr<SVModelObject>>
SVAuthoringSlideshowController::insertLayers(const std::vector<std::shared_ptr<SVVisualObject>> &layers,
                                             const std::shared_ptr<SVSlideObject> &slide, qsizetype index)
{
    if (isClosing())
        return {};
    std::vector<std::shared_ptr<SVModelObject>> result;
    const SVCreditsUpdateBatch credits;
    // Adding k to the index keeps the given order: three layers at index 2 land at 2, 3 and 4.
    // Inserting them all at one index would reverse them.
    for (qsizetype k = 0; k < qsizetype(layers.size()); ++k) {
        insert(layers[size_t(k)], slide, index + k);
        result.push_back(layers[size_t(k)]);
    }
    return result;
}

// Looks for the next layer that can be replaced, on the given slide from visualIndex on and then
// on the following slide from its first layer. It goes no further than that one slide. Locked
// layers are passed over. A placeholder counts until it has been filled once, while allowReplacing
// accepts any unlocked layer. Without a hit the starting position comes back with a null layer.
SVAuthoringSlideshowController::PlaceholderHit
SVAuthoringSlideshowController::nextPlaceholderLayerStartingAt(qsizetype slideIndex, qsizetype visualIndex,
                                                               bool allowReplacing) const
{
    for (qsizetype s = slideIndex; s <= slideIndex + 1; ++s) {
        const auto slide = objectInSlideObjectsAtIndex(s);
        if (!slide)
            break;
        for (qsizetype k = s == slideIndex ? visualIndex : 0; k < slide->countOfVisualObjects(); ++k) {
            const auto layer = slide->objectInVisualObjectsAtIndex(k);
            if (!layer || layer->locked())
                continue;
            if ((layer->isPlaceholder() && layer->placeholderReplaceCount() == 0) || allowReplacing)
                return {s, k, layer};
        }
    }
    return {slideIndex, visualIndex, nullptr};
}

// Called after the layer is on its slide, since a video finds the slide whose duration it may
// change through its parent.
void SVAuthoringSlideshowController::adjustContent(const std::shared_ptr<SVVisualObject> &layer, Options options)
{
    if (const auto video = std::dynamic_pointer_cast<SVVideoObject>(layer)) {
        checkEncodingOfVideoObjects({video});
        const auto slide = std::dynamic_pointer_cast<SVSlideObject>(video->parent());
        if (options.contains(Options::adjustSlideDurationToMovies) && slide)
            adjustSlideDuration(slide, video);
    } else if (const auto text = std::dynamic_pointer_cast<SVTextObject>(layer)) {
        if (options.contains(Options::localizeText))
            text->localizeText();
    }
}

// Places each layer in one of three ways: on a blank slide, in a placeholder, or on a new slide.
// The first success settles whether blank slides or placeholders are filled, and the two are not
// mixed within one call. Once a layer finds no place, it and all later ones go to new slides,
// which keeps them in order.
std::vector<std::shared_ptr<SVModelObject>>
SVAuthoringSlideshowController::insert(const std::vector<std::shared_ptr<SVVisualObject>> &layers, qsizetype slideIndex,
                                       qsizetype visualIndex, Options options)
{
    if (isClosing() || !document())
        return {};
    logOperation(QStringLiteral("insert(_:slideIndex:visualIndex:options:)"));
    // The layers imported post one credits notification between them.
    const SVCreditsUpdateBatch credits;
    stashAudioObjects();
    enum class State { start, fillingBlankSlides, fillingPlaceholders };
    State state = State::start;
    // e and v mark where the search goes on, as slide and layer index. They also decide where the
    // new slides for the remaining layers begin.
    qsizetype e = slideIndex;
    qsizetype v = visualIndex;
    size_t consumed = 0;
    std::vector<std::shared_ptr<SVModelObject>> result;
    std::vector<std::shared_ptr<SVVisualObject>> newLayers;
    std::vector<std::shared_ptr<SVVisualObject>> unconsumed;
    bool stopped = false;

    for (size_t n = 0; n < layers.size(); ++n) {
        const auto &layer = layers[n];
        if (stopped) {
            unconsumed.push_back(layer);
            continue;
        }
        const auto target = objectInSlideObjectsAtIndex(e);
        if (!target) {
            stopped = true;
            unconsumed.push_back(layer);
            continue;
        }
        // Once a placeholder has been filled, a blank slide is no longer used in this way. Each
        // blank slide takes one layer, and e then moves to the next slide.
        if (state != State::fillingPlaceholders && options.contains(Options::fillBlankSlides) &&
            target->isBlankSlide()) {
            insert(layer, target, 0);
            ++e;
            ++consumed;
            newLayers.push_back(layer);
            result.push_back(target);
            if (target->transitionObject())
                result.push_back(target->transitionObject());
            result.push_back(layer);
            adjustContent(layer, options);
            state = State::fillingBlankSlides;
            continue;
        }
        // A run of blank slides ends at the first slide with content. The remaining layers do not
        // go on into its placeholders but get slides of their own.
        if (state == State::fillingBlankSlides ||
            !(options.contains(Options::fillPlaceholders) || options.contains(Options::allowReplacing))) {
            stopped = true;
            unconsumed.push_back(layer);
            continue;
        }
        // Look for a placeholder; one that cannot take this layer is passed over and the next one tried.
        bool placed = false;
        while (!placed) {
            const PlaceholderHit hit = nextPlaceholderLayerStartingAt(e, v, options.contains(Options::allowReplacing));
            // While nothing has been placed, a hit on a slide after e is refused, so the first
            // layer does not land on a slide other than the one aimed at. Later layers may move on
            // to the next slide.
            if ((consumed == 0 && hit.slideIndex > e) || !hit.layer)
                break;
            const SVVisualObject &object = *layer;
            // A placeholder of another kind is first exchanged for a layer of the incoming kind.
            // The result may also be the placeholder itself, when no exchange is needed or
            // allowed. It is null when the exchange failed, and then the loop tries the next
            // placeholder.
            const auto replacement = cloneAndReplaceVisualObjectWithType(hit.layer, typeid(object));
            if (replacement) {
                replacement->overrideLockedBegin();
                replaceMediaFile(replacement, layer);
                // The raised count tells the next search that this placeholder is filled, since
                // the search asks for a count of 0.
                replacement->setPlaceholderReplaceCount(replacement->placeholderReplaceCount() + 1);
                ++consumed;
                adjustTransformsWithFileReplaceBehavior(replacement);
                adjustContent(replacement, options);
                applyPointOfInterestZoom(replacement);
                for (const auto &changed : updateSmartGroupContentWithMasterVisualObject(replacement, true))
                    result.push_back(changed);
                replacement->overrideLockedEnd();
                if (const auto slide = std::dynamic_pointer_cast<SVSlideObject>(replacement->parent())) {
                    result.push_back(slide);
                    if (slide->transitionObject())
                        result.push_back(slide->transitionObject());
                }
                state = State::fillingPlaceholders;
                placed = true;
            }
            // The search moves past the hit whether or not it was used. This keeps a failed
            // placeholder from being tried forever, and with allowReplacing it keeps the next
            // layer from replacing the one just placed. After a hit on layer 1 of slide 2 it goes
            // on at layer 2, or at slide 3, layer 0, if that was the last one.
            const auto slide = objectInSlideObjectsAtIndex(hit.slideIndex);
            if (slide && hit.visualIndex + 1 < slide->countOfVisualObjects()) {
                e = hit.slideIndex;
                v = hit.visualIndex + 1;
            } else {
                e = hit.slideIndex + 1;
                v = 0;
            }
        }
        if (!placed) {
            stopped = true;
            unconsumed.push_back(layer);
        }
    }

    // Each remaining layer gets its own slide, from e on and in the given order. The position is
    // capped at the count, so a start beyond the end appends: in a show of 4 slides with e at 6,
    // the first two go to 4 and 5.
    for (qsizetype j = 0; j < qsizetype(unconsumed.size()); ++j) {
        const auto &layer = unconsumed[size_t(j)];
        auto slide = SVModelObject::make<SVSlideObject>();
        insert(slide, std::min(e + j, countOfSlideObjects()));
        insert(layer, slide, 0);
        result.push_back(slide);
        if (slide->transitionObject())
            result.push_back(slide->transitionObject());
        result.push_back(layer);
        newLayers.push_back(layer);
        adjustContent(layer, options);
    }

    // Only layers put on blank or new slides are in this list. One that went into a placeholder
    // keeps the animation set up there, which was already adjusted to its file.
    if (options.contains(Options::initializeAnimations))
        applyDefaultAnimation(newLayers);
    restoreStashedAudioObjects();
    if (const auto document = this->document())
        document->setNeedsUpdateCheckpointTimes();
    return result;
}

void SVAuthoringSlideshowController::insert(const std::shared_ptr<SVAudioObject> &audio, qint64 trackIndex,
                                            qsizetype slideIndex)
{
    logOperation(QStringLiteral("insert(_:trackIndex:slideIndex:)"));
    // A slide index equal to the count gets a blank slide appended first, so audio can be dropped
    // right behind the last slide.
    if (slideIndex >= countOfSlideObjects())
        insertBlankSlide(countOfSlideObjects());
    if (const auto slide = objectInSlideObjectsAtIndex(slideIndex))
        insert(audio, slide, trackIndex);
}

// ---- Deleting the selection ----

void SVAuthoringSlideshowController::deleteSelection(const DeleteAlertHandler &deleteAlertHandler)
{
    // The handler is asked only when something locked is selected. Without a handler the locked
    // items stay, and the answer none cancels the deletion before anything changes.
    DeleteMode mode = DeleteMode::unlockedOnly;
    if (selectionContainsLockedItems() && deleteAlertHandler)
        mode = deleteAlertHandler();
    if (mode == DeleteMode::none)
        return;
    deleteSelection(mode, {});
}

void SVAuthoringSlideshowController::deleteSelection(DeleteMode mode, const ProgressHandler &progressHandler)
{
    logOperation(QStringLiteral("delete(with:progressHandler:)"));
    if (mode == DeleteMode::none)
        return;
    // The slides and layers deleted post one credits notification between them.
    const SVCreditsUpdateBatch credits;
    const auto deletable = [mode](const SVModelObject &object) { return !object.locked() || mode == DeleteMode::all; };
    // The three selections are copied before the first deletion, so that changes to the selection
    // along the way do not change what is deleted.
    const auto slides = slideObjectsController()->selectedObjectsOf<SVSlideObject>();
    const auto layers = visualObjectsController()->selectedObjectsOf<SVVisualObject>();
    const auto audioObjects = audioObjectsController()->selectedObjectsOf<SVAudioObject>();
    // This has to be collected while the slides are still in the show. Afterwards the first
    // survivor of the list shows where the playhead belongs.
    const std::vector<std::shared_ptr<SVSlideObject>> afterPlayhead = slidesAtPlayheadThatMayGo(slides);
    // Slides are not counted themselves: a fully selected slide adds its number of layers to the
    // progress. With one audio item and three layers, two of them on such a slide, the progress
    // goes 1/4, 3/4 and then 4/4.
    const double total = double(layers.size() + audioObjects.size());
    double done = 0.0;
    // With nothing to count (only blank slides selected) every step reports the whole as done.
    const auto report = [&](bool running) {
        if (progressHandler)
            progressHandler(running ? (total > 0.0 ? done / total : 1.0) : 1.0, running);
    };
    report(true);

    // A single selected slide that waits for an audio marker is kept, and only the selected layers
    // go, because its length belongs to the audio. This branch returns early, so neither the
    // chapter nor the playhead moves.
    if (slides.size() == 1 && slides.front()->continueType() == SVSlideObject::ContinueType::audioMarker) {
        for (const auto &layer : layers) {
            if (deletable(*layer))
                deleteObject(layer);
            done += 1.0;
            report(true);
        }
        report(false);
        return;
    }

    // The chapter is moved before anything is deleted, as its new slide is found by indexes that
    // the deletions would shift.
    adjustChapterStart(slides, layers);
    for (const auto &audio : audioObjects) {
        if (deletable(*audio))
            deleteObject(audio);
        done += 1.0;
        report(true);
    }
    // Only slides taken out move audio items: layers deleted alone leave every item where it is, and the
    // show's other items are neither stashed nor placed again.
    const bool removesSlides =
        std::any_of(slides.begin(), slides.end(), [&](const std::shared_ptr<SVSlideObject> &slide) {
            return isFullySelected(slide) && deletable(*slide);
        });
    if (removesSlides)
        stashAudioObjects();
    std::vector<std::shared_ptr<SVVisualObject>> pending = layers;
    bool emptiedTransientSlide = false;
    for (const auto &slide : slides) {
        if (!isFullySelected(slide))
            continue;
        // Layers of a fully selected slide share its fate and leave the list of single deletions.
        // If the slide is locked and stays, its layers therefore stay as well.
        std::erase_if(pending, [&](const std::shared_ptr<SVVisualObject> &layer) {
            return layer->parent() == std::static_pointer_cast<platform::Object>(slide);
        });
        // The number of layers is read before the deletion and counted even if the slide stays,
        // since its layers no longer appear in the second loop.
        const qsizetype layerCount = slide->countOfVisualObjects();
        if (deletable(*slide))
            deleteObject(slide);
        done += double(layerCount);
        report(true);
    }
    for (const auto &layer : pending) {
        if (deletable(*layer)) {
            // The slide is fetched before the deletion, because afterwards the layer can no longer
            // be relied on to lead to it. It is needed to see whether the deletion left a
            // transient slide blank.
            const auto slide = std::dynamic_pointer_cast<SVSlideObject>(layer->parent());
            deleteObject(layer);
            emptiedTransientSlide = emptiedTransientSlide || (slide && slide->transient() && slide->isBlankSlide());
        }
        done += 1.0;
        report(true);
    }
    report(false);
    if (removesSlides)
        restoreStashedAudioObjects();
    else if (emptiedTransientSlide)
        // A blank slide the show kept only for its end may go now, as the restore would have taken it.
        fixEndOfSlideshowByAddingOrRemovingBlankSlides(true, true);
    if (const auto document = this->document())
        document->setNeedsUpdateCheckpointTimes();
    movePlayheadToFirstAvailableSlideObject(afterPlayhead);
}

std::vector<std::shared_ptr<SVSlideObject>> SVAuthoringSlideshowController::slidesAtPlayheadThatMayGo(
    const std::vector<std::shared_ptr<SVSlideObject>> &selected) const
{
    // A deletion takes out selected slides and transient blank ones; the first slide from the playhead on that
    // is neither stays, and the walk ends there rather than at the end of the show.
    std::unordered_set<const SVSlideObject *> doomed;
    for (const auto &slide : selected)
        doomed.insert(slide.get());
    std::vector<std::shared_ptr<SVSlideObject>> found;
    const qsizetype count = countOfSlideObjects();
    // With the playhead at 2, slides 2 and 3 selected, slide 4 transient and slide 5 neither, the
    // list is 2, 3, 4, 5. A playhead below zero starts at the first slide.
    for (qsizetype index = std::max<qint64>(playhead(), 0); index < count; ++index) {
        auto slide = objectInSlideObjectsAtIndex(index);
        if (!slide)
            break;
        const bool stays = !doomed.contains(slide.get()) && !slide->transient();
        found.push_back(std::move(slide));
        if (stays)
            break;
    }
    return found;
}

// Saves the chapter that starts on the first selected slide from disappearing with it. Nothing
// happens if that slide has no chapter or is not fully selected.
void SVAuthoringSlideshowController::adjustChapterStart(
    const std::vector<std::shared_ptr<SVSlideObject>> &selectedSlides,
    const std::vector<std::shared_ptr<SVVisualObject>> &selectedLayers)
{
    if (selectedSlides.empty())
        return;
    const auto &first = selectedSlides.front();
    const auto chapter = first->chapterObject();
    if (!chapter || !isFullySelected(first))
        return;
    const std::optional<qsizetype> index = newSlideIndex(*chapter, selectedSlides, selectedLayers);
    if (!index)
        return;
    if (const auto next = objectInSlideObjectsAtIndex(*index); next && next != first) {
        // The chapter is taken off the old slide before the new one gets it, so that it does not
        // hang on two slides at once.
        first->setChapterObject(nullptr);
        next->setChapterObject(chapter);
    }
}

std::optional<qsizetype>
SVAuthoringSlideshowController::newSlideIndex(const SVChapterObject &chapter,
                                              const std::vector<std::shared_ptr<SVSlideObject>> &selectedSlides,
                                              const std::vector<std::shared_ptr<SVVisualObject>> &selectedLayers) const
{
    if (selectedSlides.empty())
        return std::nullopt;
    // A chapter that does not start at the first selected slide needs no new start.
    const qsizetype first = qsizetype(selectedSlides.front()->index().value_or(0));
    if (first != qsizetype(chapter.startIndex().value_or(0)))
        return std::nullopt;
    // The end index is that of the chapter's last slide. For a chapter on slides 3 to 5 the result
    // is 4, an index as it stands before the deletion, so it must be used before any slide is
    // removed.
    if (const std::optional<qsizetype> end = chapter.endIndex(); end && first < *end)
        return first + 1;
    // The chapter's last slide: the marker goes to the first selected slide that keeps a layer, as that
    // slide survives the deletion.
    for (const auto &slide : selectedSlides) {
        for (const auto &layer : slide->visualObjects()) {
            if (std::find(selectedLayers.begin(), selectedLayers.end(), layer) == selectedLayers.end())
                return qsizetype(slide->index().value_or(0));
        }
    }
    return std::nullopt;
}

void SVAuthoringSlideshowController::movePlayheadToFirstAvailableSlideObject(
    const std::vector<std::shared_ptr<SVSlideObject>> &slides)
{
    // The slides kept their order: the first of them still in the show is the first of them there.
    const auto document = this->document();
    for (const auto &slide : slides) {
        // A slide that was deleted fails the test for an index or for the document. If no slide of
        // the list is left, the playhead stays where it is.
        if (const std::optional<qint64> index = slide->index(); index && slide->document() == document) {
            setPlayhead(*index, false, true);
            return;
        }
    }
}

// ---- Splitting ----

std::optional<std::pair<std::shared_ptr<SVSlideObject>, std::shared_ptr<SVSlideObject>>>
SVAuthoringSlideshowController::split(const std::shared_ptr<SVSlideObject> &slide, double time)
{
    logOperation(QStringLiteral("split(_:at:)"));
    const auto document = this->document();
    if (!document || !slide || !slide->index() || slide->document() != document)
        return std::nullopt;
    // The checkpoint times have to be current, because the cut is given as a time in the show and
    // converted into a time on the slide with them. The slide needs its own checkpoint and the
    // following one.
    const qsizetype i = qsizetype(*slide->index());
    document->updateCheckpointTimesIfNeeded();
    const SVCheckpointTimes checkpoints = document->checkpointTimes();
    if (qsizetype(checkpoints.size()) <= i + 1)
        return std::nullopt;
    const double a = checkpoints[size_t(i)].time;
    const double b = checkpoints[size_t(i + 1)].time;
    // The start belongs to the slide and the end to the next one. Written as a negation, the test
    // also refuses a time that is not a number.
    if (!(time >= a && time < b))
        return std::nullopt;
    // Both durations are read before the slide is shortened, as the animation below is cut in
    // proportion to the full length.
    const double fullDuration = slide->effectiveDuration();
    const auto next = slide->succ();
    const double nextTransition = next && next->transitionObject() ? next->transitionObject()->duration() : 0.0;
    // The copy is made while the slide is still whole, so the second half starts from the full
    // trim, keyframes and envelope. If copying fails, the function returns with the slide
    // unchanged.
    std::shared_ptr<SVSlideObject> copy;
    try {
        copy = slide->deepCopyAs<SVSlideObject>();
    } catch (const std::exception &error) {
        platform::logAuthoring().error(instanceIdentifier() + QStringLiteral(".split(_:at:)    ") +
                                       QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    if (!copy)
        return std::nullopt;

    // For a slide from 10 to 18 cut at 13, the first half lasts 3 and the copy 5.
    const double firstDuration = time - a;
    slide->setDuration(firstDuration);
    copy->setDuration(b - time);
    // The copy would otherwise start the same chapter a second time. Its transition is set to zero
    // length so that the second half follows the first directly.
    copy->setChapterObject(nullptr);
    if (const auto &transition = copy->transitionObject()) {
        transition->setTypeValue(0);
        transition->setDuration(0.0);
    }
    // The audio playing over this slide now has one slide more to cover. With the old lifetime it
    // would stop one slide too early.
    for (const auto &audio : activeAudioObjects(i))
        audio->setLifetime(audio->lifetime() + 1);

    // The first half keeps the user's trim: it only ends earlier when the clip would play past the cut.
    for (const auto &layer : slide->visualObjects()) {
        if (const auto video = std::dynamic_pointer_cast<SVVideoObject>(layer)) {
            // With an in point of 2 and a first half of 3, the limit is 5.1: an out point of 12 is
            // pulled back to it, one of 4 stays.
            const double end = video->inPoint() + firstDuration + 0.1;
            if (video->outPoint() > end)
                video->setOutPoint(end);
        }
    }
    // The copy goes on where the first half stops: an in point of 2 becomes 5 after a first half
    // of 3.
    for (const auto &layer : copy->visualObjects()) {
        // Not past the clip's own out point: a short clip that ended before the cut stays ended.
        if (const auto video = std::dynamic_pointer_cast<SVVideoObject>(layer))
            video->setInPoint(std::min(video->inPoint() + firstDuration, video->outPoint()));
    }

    if (slide->animated() && fullDuration + nextTransition > 0.0) {
        // The animation is measured over the slide plus the next slide's transition. A cut after 3
        // seconds, with a slide of 8 and a transition of 2, lies at 0.3.
        const double x = firstDuration / (fullDuration + nextTransition);
        // The first half gets the state at the cut as its end keyframe, the copy gets it as its
        // start keyframe. Both halves compute it from the same original values, so the motion
        // meets at the cut.
        const auto cut = [x](SVVisualObject &layer, bool firstHalf) {
            const size_t keyframe = firstHalf ? 1 : 0;
            const SVTransform::Values at = SVEngineVisualObject::interpolate(layer.transformValues(), x);
            if (const auto transform = layer.objectInTransformsAtIndex(qsizetype(keyframe))) {
                transform->setX(at.x);
                transform->setY(at.y);
                transform->setZoom(at.zoom);
                transform->setRotation(at.rotation);
            }
            if (const auto mask = layer.effectMask()) {
                // The values are copied out of the mask before a keyframe is overwritten, because
                // the interpolation needs the original pair.
                std::vector<SVTransform::Values> maskValues;
                for (const auto &transform : mask->transforms())
                    maskValues.push_back(transform->values());
                if (keyframe < mask->transforms().size() && !maskValues.empty()) {
                    const SVTransform::Values m = SVEngineVisualObject::interpolate(maskValues, x);
                    const auto &transform = mask->transforms()[keyframe];
                    transform->setX(m.x);
                    transform->setY(m.y);
                    transform->setZoom(m.zoom);
                    transform->setRotation(m.rotation);
                }
            }
            // The envelope's points are divided at the same fraction, each half taking its own
            // part. An envelope that cannot be split there is left as it is.
            if (const auto envelope = layer.animationEnvelope()) {
                if (const auto halves = envelope->values().split(x))
                    envelope->setPoints(firstHalf ? halves->first.points : halves->second.points);
            }
        };
        for (const auto &layer : slide->visualObjects())
            cut(*layer, true);
        for (const auto &layer : copy->visualObjects())
            cut(*layer, false);
    }
    // The copy enters the show last, fully prepared, so delegates see its final durations, trims
    // and keyframes.
    insert(copy, i + 1);
    return std::make_pair(slide, copy);
}

// ---- Replacing media ----

namespace {

const SVUpdateOptions replacementUpdates = SVUpdateOptions::thumbnailImage | SVUpdateOptions::thumbnailFile |
                                           SVUpdateOptions::previewImage | SVUpdateOptions::previewFile;

} // namespace

void SVAuthoringSlideshowController::replaceMetadata(SVVisualObject &layer, const platform::PlistDictionary &metadata)
{
    // Equal metadata returns early, so no empty undo step is registered. The undo step calls this
    // same method with the old values, and that call registers the redo.
    if (layer.locked() || layer.metadata() == metadata)
        return;
    // The layer's setter registers no undo: the replacement's step takes the old metadata back itself.
    const platform::PlistDictionary before = layer.metadata();
    layer.setMetadata(metadata);
    const auto strong = std::static_pointer_cast<SVVisualObject>(layer.shared_from_this());
    registerUndoOperation(
        QStringLiteral("replaceMetadata(of:with:)"),
        [strong, before](SVAuthoringSlideshowController &controller) { controller.replaceMetadata(*strong, before); });
}

namespace {

// A layer or an audio item takes the other's file between its use counts, so that the old file's count
// drops and the new one's rises; what the kind keeps beside its file follows with `takeOwnValues`.
template <class Object, class TakeOwnValues>
void replaceMediaFileFrom(SVAuthoringSlideshowController &controller, const std::shared_ptr<Object> &target,
                          const std::shared_ptr<Object> &source, TakeOwnValues takeOwnValues)
{
    if (!target || !source)
        return;
    // This comes before the file references change, so that values still being worked out for the
    // old file are not applied to the new one.
    target->discardAsyncValues();
    controller.decrementUseCount(*target, true);
    target->setWorkingFileRef(source->workingFileRef());
    target->setOriginalFileRef(source->originalFileRef());
    target->setMediaFileIdentifier(source->mediaFileIdentifier());
    takeOwnValues();
    controller.incrementUseCount(*target, true);
}

} // namespace

// Gives the target the source's file, metadata and point of interest, while its place, transforms
// and animation stay. The update comes at the end of the lambda because thumbnails and previews
// have to be made from the new file.
void SVAuthoringSlideshowController::replaceMediaFile(const std::shared_ptr<SVVisualObject> &target,
                                                      const std::shared_ptr<SVVisualObject> &source)
{
    logOperation(QStringLiteral("replaceMediaFile(of:with:)"));
    replaceMediaFileFrom(*this, target, source, [&] {
        replaceMetadata(*target, source->metadata());
        const auto targetImage = std::dynamic_pointer_cast<SVImageObject>(target);
        const auto sourceImage = std::dynamic_pointer_cast<SVImageObject>(source);
        // The point of interest and its analyzer are taken over only between two images; for other
        // pairs the target's values stay.
        if (targetImage && sourceImage) {
            targetImage->setPoiAnalyzer(sourceImage->poiAnalyzer());
            targetImage->setImagePOI(sourceImage->imagePOI());
        }
        if (target->isInSmartGroup())
            updateSmartGroupContentWithMasterVisualObject(target, true);
        target->update(replacementUpdates);
    });
}

// Audio takes its markers and its title details from the source as well, since they describe the
// file and not the item's place in the show.
void SVAuthoringSlideshowController::replaceMediaFile(const std::shared_ptr<SVAudioObject> &target,
                                                      const std::shared_ptr<SVAudioObject> &source)
{
    logOperation(QStringLiteral("replaceMediaFile(of:with:)"));
    replaceMediaFileFrom(*this, target, source, [&] {
        target->setAudioMarkers(source->audioMarkers());
        target->setName(source->name());
        target->setArtists(source->artists());
        target->setAlbum(source->album());
        target->setUrls(source->urls());
    });
}

void SVAuthoringSlideshowController::replaceMediaFile(const std::shared_ptr<SVMediaObject> &target, const QUrl &url)
{
    logOperation(QStringLiteral("replaceMediaFile(of:with:)"));
    const auto document = this->document();
    if (!document || !target)
        return;
    // The import comes before any change to the target, so a file that cannot be imported raises
    // the error and leaves the target with its old file and use count.
    const auto imported = document->importMediaFile(url);
    if (!imported)
        throw SVAuthoringError(
            SVAuthoringError::Code::mediaImportFailed,
            QStringLiteral("The file %1 could not be brought into the slideshow.").arg(url.toString()));
    target->discardAsyncValues();
    decrementUseCount(*target, true);
    // The working reference is the imported file, the original reference keeps the URL it came
    // from. The old file's count is dropped before this and the new one's raised after it, as both
    // calls go by the references the target holds at that moment.
    target->setWorkingFileRef(imported);
    target->setOriginalFileRef(std::make_shared<SVAbsoluteFileRef>(url));
    target->setMediaFileIdentifier(url.toLocalFile());
    // The photographer, copyright, description and camera are the new file's, none of the old one's.
    if (const auto layer = std::dynamic_pointer_cast<SVVisualObject>(target))
        replaceMetadata(*layer, SVDraggedFile::mediaMetadata(url));
    incrementUseCount(*target, true);
    // A picture that was aimed at its point of interest is aimed at the new file's.
    if (const auto image = std::dynamic_pointer_cast<SVImageObject>(target);
        image && image->poiAnalyzer() &&
        SVImageAI::prefs().panAndZoomStrategy() != SVImageAI::Prefs::PanAndZoomStrategy::imageCenter) {
        auto analyzer = std::make_shared<SVImageAI::PointOfInterestAnalyzer>(url);
        analyzer->process(false);
        image->setPoiAnalyzer(analyzer);
        image->setImagePOI(analyzer->pointOfInterest());
    }
    // There is no source item to copy from here, so the title details of the old file are cleared
    // rather than left on the new one.
    if (const auto audio = std::dynamic_pointer_cast<SVAudioObject>(target)) {
        audio->setName(QString());
        audio->setAlbum(QString());
        audio->setArtists({});
        audio->setUrls({});
    }
    target->update(replacementUpdates);
    target->setAuthoringState(SVMediaObject::AuthoringState::ok);
}

namespace {

using LayerMaker = std::function<std::shared_ptr<SVVisualObject>(const platform::StructuredDecoder &)>;

// Returns a function that builds the layer when it is called. Decoding errors therefore appear at
// that call, where cloneAndReplaceVisualObjectWithType catches them.
template <class Layer> LayerMaker maker()
{
    return [](const platform::StructuredDecoder &decoder) -> std::shared_ptr<SVVisualObject> {
        return SVModelObject::make<Layer>(decoder);
    };
}

// Compares exact types, so a derived class is not treated as its base. A type not listed gives an
// empty function, which the caller tests before using it.
LayerMaker makerFor(const std::type_info &type)
{
    if (type == typeid(SVImageObject))
        return maker<SVImageObject>();
    if (type == typeid(SVVideoObject))
        return maker<SVVideoObject>();
    if (type == typeid(SVTextObject))
        return maker<SVTextObject>();
    if (type == typeid(SVMapObject))
        return maker<SVMapObject>();
    if (type == typeid(SVTransparentObject))
        return maker<SVTransparentObject>();
    return {};
}

// The layer written as a layer and read back as the other kind: the identifier and every value the two
// kinds share stay.
std::shared_ptr<SVVisualObject> createVisualObject(const SVVisualObject &layer, const LayerMaker &make)
{
    // Encoding and decoding share one context, made from the layer's document, so what was written
    // with it is read back under the same conditions.
    const platform::CodingUserInfo userInfo =
        SVModelObject::codingUserInfo(SVModelObject::CodingPurpose::fileIO, layer.document());
    const platform::StructuredDecoder decoder(platform::StructuredEncoder::encodeToValue(layer, userInfo), userInfo);
    return make(decoder);
}

} // namespace

std::shared_ptr<SVVisualObject>
SVAuthoringSlideshowController::cloneAndReplaceVisualObjectWithType(const std::shared_ptr<SVVisualObject> &layer,
                                                                    const std::type_info &type)
{
    // The result has three forms. The layer itself comes back if it is locked, already of the
    // wanted kind, or a placeholder that does not allow replacement. Null means the kind cannot be
    // made or the conversion failed, with the old layer still in place. Otherwise it is the new
    // layer, already in the old one's position.
    if (const SVVisualObject *object = layer.get(); !object || object->locked() || typeid(*object) == type)
        return layer;
    if (layer->isPlaceholder() &&
        layer->fileReplaceBehavior() == qint64(SVVisualObject::PlaceholderValues::FileReplaceBehavior::none))
        return layer;
    const LayerMaker make = makerFor(type);
    if (!make)
        return nullptr;
    std::shared_ptr<SVVisualObject> replacement;
    try {
        replacement = createVisualObject(*layer, make);
    } catch (const std::exception &error) {
        platform::logAuthoring().error(instanceIdentifier() +
                                       QStringLiteral(".cloneAndReplaceVisualObjectWithType    ") +
                                       QString::fromUtf8(error.what()));
        return nullptr;
    }
    if (!replacement)
        return nullptr;
    // The place is taken before the deletion and reused for the insertion, so the stacking order
    // is kept. Both go through the primitives, so an undo takes the new layer out and then brings
    // the old one back. A layer that is on no slide is converted without being inserted.
    if (const auto place = placeOf(*layer)) {
        deleteObject(layer);
        insert(replacement, place->first, place->second);
    }
    return replacement;
}

// ---- Map layers ----

namespace {

// Shared by adding and editing, so that both store the same set of values; a new map value has to
// be added here to reach both.
void copyMapValues(SVMapObject &layer, const SVMapObject::MapValues &values)
{
    layer.setSourceType(static_cast<qint64>(values.map.sourceType));
    layer.setMapType(values.map.mapType.rawValue());
    layer.setShowPOI(values.map.showPOI);
    layer.setZoomRange(values.map.zoomRange);
    layer.setMinX(values.map.minX);
    layer.setMaxX(values.map.maxX);
    layer.setMinY(values.map.minY);
    layer.setMaxY(values.map.maxY);
    layer.setPoints(values.route.points);
    layer.setLocations(values.route.locations);
}

// The map's image in the document; a failure is the caller's error.
std::shared_ptr<SVMediaFileRef> importMapImage(SVDocument &document, const QUrl &url)
{
    // Failure can come as an exception or as an empty result. Both become the same error code, so
    // the callers receive a usable reference or do not go on at all.
    std::shared_ptr<SVMediaFileRef> imported;
    try {
        imported = document.importMediaFile(url);
    } catch (const std::exception &error) {
        throw SVAuthoringError(SVAuthoringError::Code::mediaImportFailed,
                               QStringLiteral("The map image %1 could not be brought into the slideshow: %2")
                                   .arg(url.toString(), QString::fromUtf8(error.what())));
    }
    if (!imported)
        throw SVAuthoringError(SVAuthoringError::Code::mediaImportFailed,
                               QStringLiteral("The map image %1 could not be read.").arg(url.toString()));
    return imported;
}

} // namespace

void SVAuthoringSlideshowController::addMapObject(const QUrl &url, const SVMapObject::MapValues &values)
{
    logOperation(QStringLiteral("addMapObject(url:values:)"));
    const auto document = this->document();
    if (!document)
        throw SVAuthoringError(SVAuthoringError::Code::noDocument, QStringLiteral("The slideshow is closed."));
    const qsizetype p = playhead();
    // The playhead may stand one past the last slide, in which case the map slide is appended.
    // This check and the import come before the first change, so an error leaves the show as it
    // was.
    if (p < 0 || p > countOfSlideObjects())
        throw SVAuthoringError(SVAuthoringError::Code::indexOutOfRange,
                               QStringLiteral("No slide can be made at position %1.").arg(p));
    const std::shared_ptr<SVMediaFileRef> imported = importMapImage(*document, url);

    auto layer = SVModelObject::make<SVMapObject>(nullptr, nullptr);
    layer->setWorkingFileRef(imported);
    layer->setOriginalFileRef(std::make_shared<SVAbsoluteFileRef>(url));
    copyMapValues(*layer, values);

    insertBlankSlide(p);
    // The times are computed at once rather than marked as outdated, so the rest of the method
    // works with a show whose times include the new slide.
    document->updateCheckpointTimes();
    const auto slide = objectInSlideObjectsAtIndex(p);
    if (!slide)
        return;
    constexpr double mapSlideDuration = 16.0;
    const double incoming = slide->transitionObject() ? slide->transitionObject()->duration() : 0.0;
    const auto next = slide->succ();
    // The way out lasts as long as the next slide's transition. Without a next slide, the length
    // of this slide's own transition is used instead.
    const double outgoing = next && next->transitionObject() ? next->transitionObject()->duration() : incoming;
    slide->setDuration(mapSlideDuration);
    // The map moves only while it is fully on screen. With 2 seconds of transition in and 4 out,
    // begin is 2 / 16 = 0.125 and end is 12 / 16 = 0.75. The speed is 0 outside these limits and 1
    // between them, and two points at the same position make each jump a step.
    const double begin = incoming / mapSlideDuration;
    const double end = (mapSlideDuration - outgoing) / mapSlideDuration;
    layer->setAnimationSpeed(std::make_shared<SVEnvelope>(
        SVEnvelope::PointList{std::make_shared<SVPoint>(begin, 0.0), std::make_shared<SVPoint>(begin, 1.0),
                              std::make_shared<SVPoint>(end, 1.0), std::make_shared<SVPoint>(end, 0.0)}));
    insert(layer, slide, slide->countOfVisualObjects());
    // This sets both keyframes to fill the stage. It must come before the block below, which
    // derives the end zoom from the start zoom.
    zoomToFillStage(layer);
    if (slide->animated()) {
        const auto start = layer->objectInTransformsAtIndex(0);
        const auto finish = layer->objectInTransformsAtIndex(1);
        if (start && finish) {
            finish->setX(0.0);
            finish->setY(0.0);
            finish->setRotation(0.0);
            // A start zoom of 1.2 with a zoom range of 0.5 ends at 1.8. Without a zoom range the
            // factor is 1 and the size does not change.
            finish->setZoom(start->zoom() * (1.0 + values.map.zoomRange.value_or(0.0)));
        }
    }
    select({slide}, {layer}, {}, true);
}

void SVAuthoringSlideshowController::editMapObject(const std::shared_ptr<SVMapObject> &layer, const QUrl &url,
                                                   const SVMapObject::MapValues &values)
{
    logOperation(QStringLiteral("editMapObject(_:url:values:)"));
    const auto document = this->document();
    if (!document || !layer)
        throw SVAuthoringError(SVAuthoringError::Code::noDocument, QStringLiteral("The slideshow is closed."));
    // The new image is imported before the layer changes, so a failed import leaves the old map
    // and its values in place.
    const std::shared_ptr<SVMediaFileRef> imported = importMapImage(*document, url);
    copyMapValues(*layer, values);
    // The count is dropped while the layer still refers to the old image and raised once it refers
    // to the new one. In another order, the wrong file would be counted.
    decrementUseCount(*layer, true);
    layer->setWorkingFileRef(imported);
    layer->setOriginalFileRef(std::make_shared<SVAbsoluteFileRef>(url));
    incrementUseCount(*layer, true);
    if (const auto slide = std::dynamic_pointer_cast<SVSlideObject>(layer->parent()))
        select({slide}, {layer}, {}, true);
}
