#pragma once

#include "AuthoringFixtures.h"

#include "slideshow/SVTransitionObject.h"

#include <initializer_list>

namespace audiofixtures {

// An unattached music, effects or narration item of 10 s (from a file of 60 s) with no fade-in offset.
inline std::shared_ptr<SVAudioObject> audioItem(qint64 track, qint64 lifetime)
{
    auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    audio->setExternalDurationValue(60.0);
    audio->setTag((track + 1) * 10);
    audio->setLifetime(lifetime);
    audio->setOutPoint(10.0);
    audio->setFadeinAutomatic(false);
    audio->setFadeinOffset(0.0);
    return audio;
}

// Slides of the given durations, each coming in by a cut.
inline std::vector<std::shared_ptr<SVSlideObject>> slidesJoinedByCuts(const std::vector<double> &durations)
{
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    for (const double duration : durations) {
        auto slide = SVModelObject::make<SVSlideObject>();
        slide->setDuration(duration);
        slide->transitionObject()->setTypeValue(0);
        slide->transitionObject()->setDuration(0.0);
        slides.push_back(slide);
    }
    return slides;
}

// A show of slides of the given durations joined by cuts, with default slides of 5 s and default
// transitions of 1 s, and audio items placed without undo steps.
struct AudioShow : authoringfixtures::Show {
    explicit AudioShow(std::initializer_list<double> durations)
    {
        SVSlideObject::setDefaultDuration(5.0);
        SVTransitionObject::setDefaultDuration(1.0);
        const std::vector<std::shared_ptr<SVSlideObject>> slides = slidesJoinedByCuts(durations);
        document->setSlideObjects(slides);
        document->attachModelAfterReading();
        document->updateCheckpointTimes();
        undo().removeAllActions();
    }

    // A picture on every slide, without undo steps.
    void withLayers()
    {
        undo().makeChangesWithoutUndoRegistration([&] {
            for (qsizetype index = 0; index < count(); ++index)
                slide(index)->insertObjectInVisualObjects(SVModelObject::make<SVImageObject>(nullptr, nullptr), 0);
        });
    }

    std::shared_ptr<SVAudioObject> addAudio(qsizetype slideIndex, qint64 track, qint64 lifetime)
    {
        auto audio = audioItem(track, lifetime);
        undo().makeChangesWithoutUndoRegistration(
            [&] { slide(slideIndex)->insertObjectInAudioObjects(audio, slide(slideIndex)->countOfAudioObjects()); });
        document->updateCheckpointTimes();
        return audio;
    }
};

} // namespace audiofixtures
