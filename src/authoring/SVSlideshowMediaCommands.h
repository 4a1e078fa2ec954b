#pragma once

#include <memory>
#include <vector>

class SVMediaObject;
class SVSlideObject;

// The state of an open slideshow's media: the authoring state of its slides (missing and protected files,
// and the like), the media whose files are missing or protected, and the media use counts the media browser
// shows. The document's authoring slideshow controller implements it. Main thread only.
class SVSlideshowMediaCommands {
public:
    virtual ~SVSlideshowMediaCommands() = default;

    // Coalesced: one pass over the slides 0.5 s after a burst of requests.
    virtual void updateAuthoringState() = 0;
    virtual void updateAuthoringState(const std::vector<std::shared_ptr<SVSlideObject>> &slides) = 0;
    virtual void updateAuthoringState(SVSlideObject &slide) = 0;
    virtual bool hasMissingMediaFiles() const = 0;
    virtual std::vector<std::shared_ptr<SVMediaObject>> mediaObjectsWithMissingFiles() const = 0;
    virtual bool hasProtectedMediaFiles() const = 0;
    virtual std::vector<std::shared_ptr<SVMediaObject>> mediaObjectsWithProtectedFiles() const = 0;

    // Makes this show the media browser's source of use counts and announces that every count changed.
    virtual void updateUseCounts() = 0;

protected:
    SVSlideshowMediaCommands() = default;
    SVSlideshowMediaCommands(const SVSlideshowMediaCommands &) = default;
    SVSlideshowMediaCommands &operator=(const SVSlideshowMediaCommands &) = default;
};
