#pragma once

#include "controllers/SVControllerProtocol.h"

#include "platform/foundation/Object.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class SVChapterObject;
class SVSlideObject;

// Chapter queries and folding: a chapter spans the slide that carries it and the following slides up to,
// not including, the next slide with a chapter. Keeps no state: every answer comes from the slides. The
// authoring controller answers the same questions by the same rules. Main thread only.
class SVSlideshowChapterController : public platform::Object, public SVControllerProtocol {
public:
    SVSlideshowChapterController() = default;

    std::shared_ptr<SVDocument> document() const override { return m_document.lock(); }
    // Registers with the new document; clearing it unregisters from the old one.
    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    SVControllerMode mode() const override { return m_mode; }
    void setMode(SVControllerMode mode) override { m_mode = mode; }
    bool isClosing() const override { return m_isClosing; }
    void setIsClosing(bool closing) override { m_isClosing = closing; }

    // The chapter's span; empty for none or a chapter that is on no slide.
    static std::vector<std::shared_ptr<SVSlideObject>> span(const std::shared_ptr<SVChapterObject> &chapter);

    std::shared_ptr<SVChapterObject> chapter(const SVSlideObject &slide) const;
    std::optional<QString> chapterName(const SVSlideObject &slide) const;
    bool isChapterStart(const SVSlideObject &slide) const;
    // The slide has a current chapter and a next slide that starts a chapter.
    bool isChapterEnd(const SVSlideObject &slide) const;
    bool isExpandedChapter(const SVSlideObject &slide) const;
    bool isCollapsedChapter(const SVSlideObject &slide) const;
    // The chapter's first slide and every slide after it to the end of the show.
    std::vector<std::shared_ptr<SVSlideObject>> slideObjects(const std::shared_ptr<SVChapterObject> &startingWith,
                                                             bool toEndOfShow) const;
    std::vector<std::shared_ptr<SVSlideObject>> slideObjects(const std::shared_ptr<SVChapterObject> &chapter) const
    {
        return span(chapter);
    }
    qsizetype slideCount(const std::shared_ptr<SVChapterObject> &chapter) const;
    double duration(const std::shared_ptr<SVChapterObject> &chapter) const;
    // Through the chapter's own setter, which registers its undo step.
    void expand(const std::shared_ptr<SVChapterObject> &chapter);
    void collapse(const std::shared_ptr<SVChapterObject> &chapter);
    void toggle(const std::shared_ptr<SVChapterObject> &chapter);

    // True as soon as one chapter is left out of one of the variants "A", "B" and "C".
    static bool hasMultiplePlaybackVariants(const std::vector<std::shared_ptr<SVChapterObject>> &chapters);

private:
    std::weak_ptr<SVDocument> m_document;
    SVControllerMode m_mode = SVControllerMode::authoring;
    bool m_isClosing = false;
};
