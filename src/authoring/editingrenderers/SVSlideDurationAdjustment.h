#pragma once

#include <QtGlobal>
#include <memory>
#include <utility>
#include <vector>

class SVAudioMarker;
class SVAudioObject;
class SVDocument;
class SVModelObject;
class SVSlideObject;
class SVVideoObject;

// Two steps of the authoring controller's insert operations for videos: the encoding check of every
// inserted video, and timing a slide to the video on it, less the transition into the next slide, without
// squeezing a following slide that an audio marker times. The controller forwards to them; the setters of
// the model register their own undo, grouped under the calling operation.
class SVSlideDurationAdjustment {
public:
    // What the adjustment asks of the authoring controller.
    class Controller {
    public:
        virtual ~Controller() = default;
        virtual std::shared_ptr<SVDocument> document() const = 0;
        // The slide at an index; none past the end.
        virtual std::shared_ptr<SVSlideObject> slide(qsizetype index) const = 0;
        // The audio item and marker that advance the slide; none when no marker times it.
        virtual std::pair<std::shared_ptr<SVAudioObject>, std::shared_ptr<SVAudioMarker>>
        activeAudioMarker(const std::shared_ptr<SVSlideObject> &slide) const = 0;
    };

    explicit SVSlideDurationAdjustment(const Controller &controller) : m_controller(controller) {}

    // Every video among the objects checks its file's encoding; other objects are left alone.
    static void checkEncodingOfVideoObjects(const std::vector<std::shared_ptr<SVModelObject>> &objects);
    // Nothing for a locked slide, one timed by an audio marker, or without a document.
    void adjustSlideDuration(const std::shared_ptr<SVSlideObject> &slide,
                             const std::shared_ptr<SVVideoObject> &video) const;

private:
    const Controller &m_controller;
};
