#include "SVMacAuthoringDocument.h"

#include "SVAuthoringSlideshowController.h"
#include "audio/SVEngineError.h"
#include "controllers/SVVisualObjectsController.h"
#include "engine/SVEnginePublicAPI.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoManager.h"

namespace {

QString selectionActionName()
{
    return platform::Localization::shared().localized(
        QStringLiteral("Selection"), QStringLiteral("SVMacAuthoringStageViewController"), QStringLiteral("-custom"));
}

// The engine refuses jumps it cannot make in its state; it then stays where it was.
template <class Jump> void tryJump(Jump &&jump)
{
    try {
        jump();
    } catch (const SVEngineError &) {
    }
}

bool loops(const SVAuthoringSlideshowController &controller)
{
    const auto settings = controller.settings();
    return settings && settings->loops();
}

// The start of the chapter after the slide; where there is none, 0 for a looping show, else the end.
qint64 succChapterTarget(const SVAuthoringSlideshowController &controller, const SVSlideObject &slide, bool useLoops)
{
    if (const auto chapter = slide.nextChapter()) {
        if (const auto start = chapter->startIndex())
            return *start;
    }
    return useLoops && loops(controller) ? 0 : controller.countOfSlideObjects();
}

// The start of the current chapter of the slide before the slide at the index; 0 where there is none.
qint64 prevChapterTarget(const std::shared_ptr<SVSlideObject> &reference)
{
    if (!reference)
        return 0;
    const auto chapter = reference->currentChapter();
    return chapter ? chapter->startIndex().value_or(0) : 0;
}

} // namespace

std::shared_ptr<SVEnginePublicAPI> SVMacAuthoringDocument::navigationEngine() const
{
    return playbackEngine();
}

bool SVMacAuthoringDocument::canJumpToFirstSlide() const
{
    if (const auto engine = navigationEngine())
        return engine->canJumpTo(0);
    const auto controller = authoringController();
    return controller && controller->playhead() > 0;
}

bool SVMacAuthoringDocument::canJumpToPrevChapter() const
{
    if (const auto engine = navigationEngine())
        return engine->currentValues().currentSlideIndex > 0;
    const auto controller = authoringController();
    return controller && controller->playhead() > 0;
}

bool SVMacAuthoringDocument::canJumpToPrevSlide() const
{
    if (const auto engine = navigationEngine())
        return engine->canJumpBy(-1);
    const auto controller = authoringController();
    return controller && controller->playhead() > 0;
}

bool SVMacAuthoringDocument::canJumpToSuccSlide() const
{
    if (const auto engine = navigationEngine())
        return engine->canJumpBy(1);
    const auto controller = authoringController();
    return controller && controller->playhead() < controller->countOfSlideObjects();
}

bool SVMacAuthoringDocument::canJumpToSuccChapter() const
{
    const auto controller = authoringController();
    if (!controller)
        return false;
    const auto engine = navigationEngine();
    const qint64 current = engine ? engine->currentValues().currentSlideIndex : controller->playhead();
    const auto slide = controller->objectInSlideObjectsAtIndex(current);
    if (!slide)
        return false;
    // The same target the command goes to: in authoring the end position whether or not the show loops,
    // so that the item is never enabled for a jump that goes nowhere nor disabled for one that moves. In
    // playback the engine must also accept the target: it refuses the end of a show that does not loop.
    const qint64 target = succChapterTarget(*controller, *slide, engine != nullptr);
    return current != target && (!engine || engine->canJumpTo(static_cast<int>(target)));
}

bool SVMacAuthoringDocument::canJumpToLastSlide() const
{
    const auto controller = authoringController();
    if (!controller)
        return false;
    if (const auto engine = navigationEngine())
        return engine->canJumpTo(static_cast<int>(controller->countOfSlideObjects() - 1));
    return controller->playhead() < controller->countOfSlideObjects();
}

void SVMacAuthoringDocument::jumpToFirstSlide()
{
    jumpToSlide(0);
}

void SVMacAuthoringDocument::jumpToPrevSlide()
{
    if (const auto engine = navigationEngine()) {
        tryJump([&] { engine->jumpBy(-1); });
        return;
    }
    if (const auto controller = authoringController())
        jumpToSlide(controller->playhead() - 1);
}

void SVMacAuthoringDocument::jumpToSuccSlide()
{
    if (const auto engine = navigationEngine()) {
        tryJump([&] { engine->jumpBy(1); });
        return;
    }
    if (const auto controller = authoringController())
        jumpToSlide(controller->playhead() + 1);
}

void SVMacAuthoringDocument::jumpToLastSlide()
{
    const auto controller = authoringController();
    if (!controller)
        return;
    if (const auto engine = navigationEngine()) {
        tryJump([&] { engine->jumpTo(static_cast<int>(controller->countOfSlideObjects() - 1)); });
        return;
    }
    jumpToSlide(controller->countOfSlideObjects());
}

void SVMacAuthoringDocument::jumpToSlide(qint64 index)
{
    const auto controller = authoringController();
    if (!controller || index < 0 || index > controller->countOfSlideObjects())
        return;
    if (const auto engine = navigationEngine()) {
        tryJump([&] { engine->jumpTo(static_cast<int>(index)); });
        return;
    }
    moveAuthoringPlayhead(index);
}

void SVMacAuthoringDocument::jumpToPrevChapter()
{
    const auto controller = authoringController();
    if (!controller)
        return;
    if (const auto engine = navigationEngine()) {
        const auto slide = controller->objectInSlideObjectsAtIndex(engine->currentValues().currentSlideIndex);
        const qint64 target = prevChapterTarget(slide ? slide->prev() : nullptr);
        tryJump([&] { engine->jumpTo(static_cast<int>(target)); });
        return;
    }
    const qint64 playhead = controller->playhead();
    const auto slide = controller->objectInSlideObjectsAtIndex(playhead);
    auto reference = slide ? slide->prev() : nullptr;
    // From the end position the reference is the slide before the last one. From the first slide there is
    // no earlier chapter: the target stays 0 rather than a chapter near the end.
    if (!reference && playhead > 0)
        reference = controller->objectInSlideObjectsAtIndex(controller->countOfSlideObjects() - 2);
    moveAuthoringPlayhead(prevChapterTarget(reference));
}

void SVMacAuthoringDocument::jumpToSuccChapter()
{
    const auto controller = authoringController();
    if (!controller)
        return;
    if (const auto engine = navigationEngine()) {
        const auto slide = controller->objectInSlideObjectsAtIndex(engine->currentValues().currentSlideIndex);
        if (!slide)
            return;
        const qint64 target = succChapterTarget(*controller, *slide, true);
        tryJump([&] { engine->jumpTo(static_cast<int>(target)); });
        return;
    }
    const auto slide = controller->objectInSlideObjectsAtIndex(controller->playhead());
    if (!slide)
        return;
    moveAuthoringPlayhead(succChapterTarget(*controller, *slide, false));
}

void SVMacAuthoringDocument::makeSelectionChanges(const std::function<void()> &changes)
{
    platform::UndoManager *undo = undoManager();
    if (!undo) {
        changes();
        return;
    }
    undo->makeDiscardableChanges([&] {
        changes();
        undo->setActionName(selectionActionName());
    });
}

void SVMacAuthoringDocument::moveAuthoringPlayhead(qint64 index)
{
    const auto controller = authoringController();
    if (!controller)
        return;
    makeSelectionChanges([&] {
        controller->SVSlideshowController::setPlayhead(index);
        controller->syncSelectionToPlayhead();
    });
    std::weak_ptr<SVMacAuthoringDocument> weak = weakSelf();
    platform::DispatchQueue::main().async([weak] {
        const auto document = weak.lock();
        if (document && document->storyboardViewController() && document->menuConnections.scrollPlayheadToVisible)
            document->menuConnections.scrollPlayheadToVisible();
    });
}

void SVMacAuthoringDocument::selectLayer(int offset)
{
    const auto controller = authoringController();
    if (!controller)
        return;
    const auto &layers = controller->visualObjectsController();
    if (layers->selectedObjectCount() != 1)
        return;
    const auto layer = std::dynamic_pointer_cast<SVVisualObject>(layers->selectedObjects().front());
    const auto slide = layer ? std::dynamic_pointer_cast<SVSlideObject>(layer->parent()) : nullptr;
    const auto index = layer ? layer->index() : std::nullopt;
    if (!slide || !index)
        return;
    const auto neighbour = slide->objectInVisualObjectsAtIndex(*index + offset);
    if (!neighbour)
        return;
    makeSelectionChanges([&] { controller->select({slide}, {neighbour}, {}, true); });
}
