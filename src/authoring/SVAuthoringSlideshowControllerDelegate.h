#pragma once

#include <QtGlobal>
#include <memory>
#include <vector>

class SVAudioObject;
class SVChapterObject;
class SVModelObject;
class SVSlideObject;
class SVVisualObject;

// What the storyboard and the stage hear of every structural change of the show: did-notifications after
// the model changed, will-notifications while the object is still in place. Every requirement does nothing
// unless an adopter overrides it; adopters are held weakly. Main thread only.
class SVAuthoringSlideshowControllerDelegate {
public:
    virtual ~SVAuthoringSlideshowControllerDelegate() = default;

    // The whole show may have changed (a document opened).
    virtual void didChangeSlideshow() {}
    virtual void didInsert(const std::vector<std::shared_ptr<SVModelObject>> &objects) { (void)objects; }
    virtual void willRemove(const std::vector<std::shared_ptr<SVModelObject>> &objects) { (void)objects; }
    virtual void didInsert(const std::shared_ptr<SVSlideObject> &slide, qsizetype index)
    {
        (void)slide;
        (void)index;
    }
    virtual void willRemove(const std::shared_ptr<SVSlideObject> &slide, qsizetype index)
    {
        (void)slide;
        (void)index;
    }
    virtual void didInsert(const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVSlideObject> &slide,
                           qsizetype index)
    {
        (void)layer;
        (void)slide;
        (void)index;
    }
    virtual void willRemove(const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVSlideObject> &slide,
                            qsizetype index)
    {
        (void)layer;
        (void)slide;
        (void)index;
    }
    // `index` is the position in the slide's audio list.
    virtual void didInsert(const std::shared_ptr<SVAudioObject> &audio, const std::shared_ptr<SVSlideObject> &slide,
                           qsizetype index)
    {
        (void)audio;
        (void)slide;
        (void)index;
    }
    // A stashed audio item was put back, possibly on another slide.
    virtual void didMove(const std::shared_ptr<SVAudioObject> &audio, qsizetype fromIndex, qsizetype toIndex)
    {
        (void)audio;
        (void)fromIndex;
        (void)toIndex;
    }
    virtual void willRemove(const std::shared_ptr<SVAudioObject> &audio, const std::shared_ptr<SVSlideObject> &slide,
                            qsizetype index)
    {
        (void)audio;
        (void)slide;
        (void)index;
    }
    virtual void didInsert(const std::shared_ptr<SVChapterObject> &chapter, const std::shared_ptr<SVSlideObject> &slide)
    {
        (void)chapter;
        (void)slide;
    }
    virtual void willRemove(const std::shared_ptr<SVChapterObject> &chapter,
                            const std::shared_ptr<SVSlideObject> &slide)
    {
        (void)chapter;
        (void)slide;
    }

protected:
    SVAuthoringSlideshowControllerDelegate() = default;
    SVAuthoringSlideshowControllerDelegate(const SVAuthoringSlideshowControllerDelegate &) = default;
    SVAuthoringSlideshowControllerDelegate &operator=(const SVAuthoringSlideshowControllerDelegate &) = default;
};
