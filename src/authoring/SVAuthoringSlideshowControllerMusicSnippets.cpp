// Music snippets: runs of slides carrying music, merged onto the slides already in the show.

#include "SVAuthoringSlideshowController.h"

#include "layers/SVCreditsUpdateBatch.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include <algorithm>

// Walks the snippet and the show in step from the given index, moving layers and audio onto the
// slides already there. Where the walk stops, the remaining snippet slides are inserted as slides
// of their own. The result lists the moved layers and audio, the touched slides with their
// transitions, and whatever the final insertion returned.
std::vector<std::shared_ptr<SVModelObject>>
SVAuthoringSlideshowController::insertMusicSnippet(const std::vector<std::shared_ptr<SVSlideObject>> &snippetSlides,
                                                   qsizetype index, qint64 track, Options options)
{
    logOperation(QStringLiteral("insertMusicSnippet(_:at:track:options:)"));
    const SVCreditsUpdateBatch credits;
    std::vector<std::shared_ptr<SVModelObject>> result;
    std::vector<SpeedAdjustment> speedChanges;
    std::vector<std::shared_ptr<SVSlideObject>> spannedSlides;
    qsizetype cursor = index;
    qsizetype limit = 0;
    bool first = true;

    std::size_t merged = 0;
    for (; merged < snippetSlides.size(); ++merged) {
        const std::shared_ptr<SVSlideObject> &snippet = snippetSlides[merged];
        const std::shared_ptr<SVSlideObject> existing = objectInSlideObjectsAtIndex(cursor);
        if (!existing || !snippet)
            break;
        // Until a clip's lifetime changes, the walk is unbounded. After that it stays within the
        // slides the last such clip spans: one placed at slide 4 and spanning 3 slides sets the
        // limit to 7, so slides 5 and 6 may still merge and 7 may not.
        if (!(cursor < limit || first))
            break;
        // A chapter start on the very first target slide does not stop the merge, since the cursor
        // must have moved past the index.
        if (options.contains(Options::breakAtChapter) && existing->isChapterStart() && cursor > index)
            break;

        // Read before the loop, because the first inserted layer would change the answer. An empty
        // slide takes each layer up to the track limit; a slide with layers takes only those that
        // are not discardable.
        const bool hadLayers = existing->countOfVisualObjects() > 0;
        // The loop runs over a copy, because detaching a layer removes it from the snippet's own
        // list.
        for (const std::shared_ptr<SVVisualObject> &layer : std::vector(snippet->visualObjects())) {
            if (existing->countOfVisualObjects() >= SVVisualObject::maxTrackCount)
                break;
            if (!hadLayers || !layer->isDiscardable()) {
                detachFromSnippet(layer);
                insert(layer, existing, existing->countOfVisualObjects());
                result.push_back(layer);
            }
        }
        for (const std::shared_ptr<SVAudioObject> &audio : std::vector(snippet->audioObjects())) {
            // The new lifetime is worked out, and the old one read, while the clip still belongs
            // to the snippet slide.
            const qint64 proposed = proposedIndexAndLifetime(*audio, track, cursor, options).second;
            const qint64 previous = audio->lifetime();
            detachFromSnippet(audio);
            insert(audio, existing, track);
            audio->setLifetime(proposed);
            result.push_back(audio);
            // Asked for only after the clip is inserted and has its new lifetime, since the limit
            // below is built from this span.
            const std::vector<std::shared_ptr<SVSlideObject>> spanned = audio->slideObjects();
            spannedSlides.insert(spannedSlides.end(), spanned.begin(), spanned.end());
            if (proposed != previous) {
                audio->setFadeoutAutomatic(true);
                first = false;
                limit = cursor + static_cast<qsizetype>(spanned.size());
            }
        }
        if (options.contains(Options::adjustSlideDurationToAudiomarkers) &&
            snippet->continueType() == SVSlideObject::ContinueType::audioMarker && !existing->locked()) {
            // The old duration has to be recorded before setDuration replaces it; the speed
            // adjustment after the loop works from the pair.
            speedChanges.push_back({existing, existing->duration(), snippet->duration()});
            existing->setContinueType(snippet->continueType());
            existing->setDuration(snippet->duration());
            if (existing->transitionObject() && snippet->transitionObject()) {
                // A transition of 3.0 on a snippet slide of 2.0 is cut to 2.0. The inner maximum
                // keeps the upper bound from falling below 0.0, which std::clamp requires.
                existing->transitionObject()->setDuration(
                    std::clamp(snippet->transitionObject()->duration(), 0.0, std::max(0.0, snippet->duration())));
            }
        }
        result.push_back(existing);
        if (existing->transitionObject())
            result.push_back(existing->transitionObject());
        ++cursor;
    }

    if (merged < snippetSlides.size()) {
        // Starts with the snippet slide at which the loop stopped, so no slide is skipped or used
        // twice.
        const std::vector<std::shared_ptr<SVSlideObject>> rest(
            snippetSlides.begin() + static_cast<std::ptrdiff_t>(merged), snippetSlides.end());
        const std::vector<std::shared_ptr<SVModelObject>> inserted = insert(rest, cursor, Options(Options::none));
        result.insert(result.end(), inserted.begin(), inserted.end());
    }
    if (options.contains(Options::adjustSlideDurationToAudiomarkers) && !speedChanges.empty())
        adjustAnimationSpeed(speedChanges);
    if (!spannedSlides.empty())
        adjustSlideDurationsToAudioMarkers(slideObjects());
    removeDuplicateAudioCredits();
    return result;
}

void SVAuthoringSlideshowController::detachFromSnippet(const std::shared_ptr<SVMediaObject> &object)
{
    const auto slide = std::dynamic_pointer_cast<SVSlideObject>(object->parentModelObject());
    if (!slide)
        return;
    // The removal stays out of the undo history. An object with no parent slide, or with no index
    // in it, is left as it is.
    withoutUndoRegistration([&] {
        if (auto layer = std::dynamic_pointer_cast<SVVisualObject>(object)) {
            if (const auto position = layer->index())
                slide->removeObjectFromVisualObjectsAtIndex(*position);
        } else if (auto audio = std::dynamic_pointer_cast<SVAudioObject>(object)) {
            if (const auto position = audio->index())
                slide->removeObjectFromAudioObjectsAtIndex(*position);
        }
    });
}
