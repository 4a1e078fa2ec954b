/*
 * Answers chapter questions by following the slides from one to its successor, starting at the
 * slide that carries the chapter. One walk yields the spans, and the counts and durations build on
 * them; questions about a single slide go to that slide and its current chapter. Folding only
 * changes the chapter's expanded flag.
 */
#include "SVSlideshowChapterController.h"

#include "document/SVDocument.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"

void SVSlideshowChapterController::setDocument(const std::shared_ptr<SVDocument> &document)
{
    // Taken before the member is overwritten, since clearing the document still needs the old one
    // to unregister from.
    const auto old = m_document.lock();
    m_document = document;
    // shared_from_this() needs the controller to be owned by a shared_ptr already, so a document
    // cannot be set from a constructor.
    if (document)
        document->addController(std::static_pointer_cast<SVSlideshowChapterController>(shared_from_this()));
    else if (old)
        old->removeController(*this);
}

namespace {

// With slides 1 to 5 and chapters on 2 and 4, the walk from the first chapter gives 2 and 3 when
// it stops at the next chapter, and 2 to 5 when it does not.
std::vector<std::shared_ptr<SVSlideObject>> walk(const std::shared_ptr<SVChapterObject> &chapter, bool stopAtNextChapter)
{
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    if (!chapter)
        return slides;
    auto slide = std::dynamic_pointer_cast<SVSlideObject>(chapter->parent());
    while (slide) {
        slides.push_back(slide);
        // The test looks at the successor, not the slide itself: the first slide carries a chapter
        // and would end the walk at once.
        auto next = slide->succ();
        if (!next || (stopAtNextChapter && next->chapterObject()))
            break;
        slide = std::move(next);
    }
    return slides;
}

} // namespace

std::vector<std::shared_ptr<SVSlideObject>> SVSlideshowChapterController::span(const std::shared_ptr<SVChapterObject> &chapter)
{
    return walk(chapter, true);
}

std::shared_ptr<SVChapterObject> SVSlideshowChapterController::chapter(const SVSlideObject &slide) const
{
    return slide.currentChapter();
}

std::optional<QString> SVSlideshowChapterController::chapterName(const SVSlideObject &slide) const
{
    // Only a chapter on this very slide has its name given; a later slide of the span gets none,
    // although chapter() finds one for it.
    if (!slide.chapterObject())
        return std::nullopt;
    return slide.chapterObject()->name();
}

bool SVSlideshowChapterController::isChapterStart(const SVSlideObject &slide) const
{
    return slide.isChapterStart();
}

bool SVSlideshowChapterController::isChapterEnd(const SVSlideObject &slide) const
{
    if (!slide.currentChapter())
        return false;
    const auto next = slide.succ();
    // The last slide of the show has no successor and so is not a chapter end.
    return next && next->chapterObject();
}

bool SVSlideshowChapterController::isExpandedChapter(const SVSlideObject &slide) const
{
    const auto current = slide.currentChapter();
    // A slide before the first chapter counts as expanded, which keeps this the exact opposite of
    // isCollapsedChapter().
    return !current || current->expanded();
}

bool SVSlideshowChapterController::isCollapsedChapter(const SVSlideObject &slide) const
{
    const auto current = slide.currentChapter();
    return current && !current->expanded();
}

std::vector<std::shared_ptr<SVSlideObject>>
SVSlideshowChapterController::slideObjects(const std::shared_ptr<SVChapterObject> &startingWith, bool toEndOfShow) const
{
    return walk(startingWith, !toEndOfShow);
}

qsizetype SVSlideshowChapterController::slideCount(const std::shared_ptr<SVChapterObject> &chapter) const
{
    return qsizetype(span(chapter).size());
}

double SVSlideshowChapterController::duration(const std::shared_ptr<SVChapterObject> &chapter) const
{
    // Stays 0 for an empty span.
    double total = 0.0;
    for (const auto &slide : span(chapter))
        total += slide->duration();
    return total;
}

void SVSlideshowChapterController::expand(const std::shared_ptr<SVChapterObject> &chapter)
{
    if (chapter)
        chapter->setExpanded(true);
}

void SVSlideshowChapterController::collapse(const std::shared_ptr<SVChapterObject> &chapter)
{
    if (chapter)
        chapter->setExpanded(false);
}

void SVSlideshowChapterController::toggle(const std::shared_ptr<SVChapterObject> &chapter)
{
    if (chapter)
        chapter->setExpanded(!chapter->expanded());
}

// The chapters must not be null here, unlike in the folding methods. An empty list gives false.
bool SVSlideshowChapterController::hasMultiplePlaybackVariants(const std::vector<std::shared_ptr<SVChapterObject>> &chapters)
{
    for (const auto &chapter : chapters) {
        for (const char *variant : {"A", "B", "C"}) {
            if (!chapter->isIncluded(QString::fromLatin1(variant)))
                return true;
        }
    }
    return false;
}
