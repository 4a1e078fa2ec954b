#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

class SVChapterObject;
class SVModelObject;
class SVSlideObject;

// The chapters of an open slideshow as the model work under the chapter menus: the chapters there are, what
// selecting one takes in, adding and removing the chapter of a slide, and whether the show has more than
// one playback variant. The document's authoring slideshow controller implements it. Main thread only.
class SVSlideshowChapterCommands {
public:
    virtual ~SVSlideshowChapterCommands() = default;

    virtual std::vector<std::shared_ptr<SVChapterObject>> allChapterObjects() const = 0;
    virtual std::vector<std::shared_ptr<SVModelObject>>
    selectableObjects(const std::shared_ptr<SVChapterObject> &chapter) const = 0;
    virtual bool isFullySelected(const std::shared_ptr<SVChapterObject> &chapter) const = 0;
    virtual bool isFullySelected(const std::shared_ptr<SVSlideObject> &slide) const = 0;
    virtual void addChapterObject(const std::shared_ptr<SVSlideObject> &slide) = 0;
    virtual void addChapterObject(const std::shared_ptr<SVChapterObject> &chapter,
                                  const std::shared_ptr<SVSlideObject> &slide) = 0;
    virtual void removeChapterObject(const std::shared_ptr<SVSlideObject> &slide) = 0;
    virtual bool removeDuplicateChapters(const std::optional<QString> &name, qsizetype nearIndex) = 0;
    virtual bool hasMultiplePlaybackVariants() const = 0;

    // A copy of the chapter settings; nothing for an absent chapter or a locked target. The copy leaves its
    // loop flag and playback-variant inclusion alone.
    static void copyChapter(const SVChapterObject *source, SVChapterObject *target);

protected:
    SVSlideshowChapterCommands() = default;
    SVSlideshowChapterCommands(const SVSlideshowChapterCommands &) = default;
    SVSlideshowChapterCommands &operator=(const SVSlideshowChapterCommands &) = default;
};
