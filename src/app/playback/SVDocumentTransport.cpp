/*
 * Moves a show by slide or chapter and steps the layer selection, with each jump command and its
 * matching query choosing between two targets. While the engine source yields an engine, jumps go
 * to that engine and the controller's playhead is left alone; otherwise they end in
 * moveAuthoringPlayhead, which moves the playhead and the selection together. In authoring the
 * playhead ranges from 0 to countOfSlideObjects() inclusive, the top value being the end position
 * behind the last slide. A change to a command's target therefore has to be made in its query too.
 */
#include "SVDocumentTransport.h"

#include "SVSlideshowSelectionCommands.h"
#include "audio/SVEngineError.h"
#include "controllers/SVSlideshowController.h"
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

// The engine refuses jumps it cannot make in its state; it then stays where it was.
template <class Jump> void tryJump(Jump &&jump)
{
    // Only SVEngineError is swallowed; any other exception still reaches the caller.
    try {
        jump();
    } catch (const SVEngineError &) {
    }
}

bool loops(const SVSlideshowController &controller)
{
    // A controller without settings counts as not looping.
    const auto settings = controller.settings();
    return settings && settings->loops();
}

// The start of the chapter after the slide; where there is none, 0 for a looping show, else the end.
qint64 succChapterTarget(const SVSlideshowController &controller, const SVSlideObject &slide, bool useLoops)
{
    // With ten slides and chapters starting at 0 and 4, slide 2 gives 4. Slide 6 has no next
    // chapter and gives 10, or 0 when useLoops is set and the show loops. A next chapter without a
    // start index falls through to the same fallback.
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
    // Looking from the slide before makes one rule serve two cases. With chapters starting at 0
    // and 4, slide 6 passes slide 5 and returns to 4, the start of its own chapter; slide 4 passes
    // slide 3 and goes to 0.
    const auto chapter = reference->currentChapter();
    return chapter ? chapter->startIndex().value_or(0) : 0;
}

} // namespace

SVDocumentTransport::SVDocumentTransport(SVPaneContext context, EngineSource engine)
    : m_context(std::move(context)), m_engine(std::move(engine))
{
}

std::shared_ptr<SVEnginePublicAPI> SVDocumentTransport::runningEngine() const
{
    // An empty engine source reads as no playback, so callers take the authoring path.
    return m_engine ? m_engine() : nullptr;
}

bool SVDocumentTransport::canJumpToFirstSlide() const
{
    if (const auto engine = runningEngine())
        return engine->canJumpTo(0);
    const auto controller = m_context.slideshowController();
    return controller && controller->playhead() > 0;
}

bool SVDocumentTransport::canJumpToPrevChapter() const
{
    if (const auto engine = runningEngine())
        return engine->currentValues().currentSlideIndex > 0;
    const auto controller = m_context.slideshowController();
    return controller && controller->playhead() > 0;
}

bool SVDocumentTransport::canJumpToPrevSlide() const
{
    if (const auto engine = runningEngine())
        return engine->canJumpBy(-1);
    const auto controller = m_context.slideshowController();
    return controller && controller->playhead() > 0;
}

bool SVDocumentTransport::canJumpToSuccSlide() const
{
    if (const auto engine = runningEngine())
        return engine->canJumpBy(1);
    const auto controller = m_context.slideshowController();
    // Still true on the last slide, because authoring can step on to the end position: with ten
    // slides, 9 answers yes and 10 answers no.
    return controller && controller->playhead() < controller->countOfSlideObjects();
}

bool SVDocumentTransport::canJumpToSuccChapter() const
{
    const auto controller = m_context.slideshowController();
    if (!controller)
        return false;
    const auto engine = runningEngine();
    const qint64 current = engine ? engine->currentValues().currentSlideIndex : controller->playhead();
    const auto slide = controller->objectInSlideObjectsAtIndex(current);
    if (!slide)
        return false;
    // The same target the command goes to: in authoring the end position whether or not the show loops,
    // so that the item is never enabled for a jump that goes nowhere nor disabled for one that moves. In
    // playback the engine must also accept the target: it refuses the end of a show that does not loop.
    const qint64 target = succChapterTarget(*controller, *slide, engine != nullptr);
    // A looping show with a single chapter wraps to 0, so on slide 0 the target equals the current
    // slide and the answer is no without asking the engine.
    return current != target && (!engine || engine->canJumpTo(static_cast<int>(target)));
}

bool SVDocumentTransport::canJumpToLastSlide() const
{
    const auto controller = m_context.slideshowController();
    if (!controller)
        return false;
    // The last stop differs by mode: index 9 of ten slides in playback, the end position 10 in
    // authoring.
    if (const auto engine = runningEngine())
        return engine->canJumpTo(static_cast<int>(controller->countOfSlideObjects() - 1));
    return controller->playhead() < controller->countOfSlideObjects();
}

void SVDocumentTransport::jumpToFirstSlide()
{
    jumpToSlide(0);
}

void SVDocumentTransport::jumpToPrevSlide()
{
    if (const auto engine = runningEngine()) {
        tryJump([&] { engine->jumpBy(-1); });
        return;
    }
    // At playhead 0 this passes -1, which jumpToSlide drops, so nothing moves.
    if (const auto controller = m_context.slideshowController())
        jumpToSlide(controller->playhead() - 1);
}

void SVDocumentTransport::jumpToSuccSlide()
{
    if (const auto engine = runningEngine()) {
        tryJump([&] { engine->jumpBy(1); });
        return;
    }
    // From the end position this passes one more than the count, which jumpToSlide drops as well.
    if (const auto controller = m_context.slideshowController())
        jumpToSlide(controller->playhead() + 1);
}

void SVDocumentTransport::jumpToLastSlide()
{
    const auto controller = m_context.slideshowController();
    if (!controller)
        return;
    if (const auto engine = runningEngine()) {
        tryJump([&] { engine->jumpTo(static_cast<int>(controller->countOfSlideObjects() - 1)); });
        return;
    }
    jumpToSlide(controller->countOfSlideObjects());
}

void SVDocumentTransport::jumpToSlide(qint64 index)
{
    const auto controller = m_context.slideshowController();
    // An index equal to the count passes, since it is the end position in authoring. During
    // playback it goes on to the engine, whose refusal tryJump absorbs.
    if (!controller || index < 0 || index > controller->countOfSlideObjects())
        return;
    if (const auto engine = runningEngine()) {
        tryJump([&] { engine->jumpTo(static_cast<int>(index)); });
        return;
    }
    moveAuthoringPlayhead(index);
}

void SVDocumentTransport::jumpToPrevChapter()
{
    const auto controller = m_context.slideshowController();
    if (!controller)
        return;
    if (const auto engine = runningEngine()) {
        const auto slide = controller->objectInSlideObjectsAtIndex(engine->currentValues().currentSlideIndex);
        // On the first slide there is no previous one, so the target becomes 0.
        const qint64 target = prevChapterTarget(slide ? slide->prev() : nullptr);
        tryJump([&] { engine->jumpTo(static_cast<int>(target)); });
        return;
    }
    // With ten slides, chapters starting at 0 and 4 and the playhead at 10, the reference becomes
    // slide 8 and the target 4.
    const qint64 playhead = controller->playhead();
    const auto slide = controller->objectInSlideObjectsAtIndex(playhead);
    auto reference = slide ? slide->prev() : nullptr;
    // From the end position the reference is the slide before the last one. From the first slide there is
    // no earlier chapter: the target stays 0 rather than a chapter near the end.
    if (!reference && playhead > 0)
        reference = controller->objectInSlideObjectsAtIndex(controller->countOfSlideObjects() - 2);
    moveAuthoringPlayhead(prevChapterTarget(reference));
}

void SVDocumentTransport::jumpToSuccChapter()
{
    const auto controller = m_context.slideshowController();
    if (!controller)
        return;
    if (const auto engine = runningEngine()) {
        const auto slide = controller->objectInSlideObjectsAtIndex(engine->currentValues().currentSlideIndex);
        if (!slide)
            return;
        // Passing true lets a looping show wrap to its first slide from the last chapter; the
        // authoring call below passes false and goes to the end position instead.
        const qint64 target = succChapterTarget(*controller, *slide, true);
        tryJump([&] { engine->jumpTo(static_cast<int>(target)); });
        return;
    }
    const auto slide = controller->objectInSlideObjectsAtIndex(controller->playhead());
    if (!slide)
        return;
    moveAuthoringPlayhead(succChapterTarget(*controller, *slide, false));
}

void SVDocumentTransport::makeSelectionChanges(const std::function<void()> &changes)
{
    // Without selection commands the changes still run, just not wrapped by them.
    if (const auto selection = m_context.selectionCommands())
        selection->makeSelectionChanges(changes);
    else
        changes();
}

void SVDocumentTransport::moveAuthoringPlayhead(qint64 index)
{
    const auto controller = m_context.slideshowController();
    const auto selection = m_context.selectionCommands();
    // Both are required before anything changes, so the playhead is not moved without the
    // selection following.
    if (!controller || !selection)
        return;
    makeSelectionChanges([&] {
        // The playhead has to be set first, as the selection is then synced to its new position.
        controller->setPlayhead(index);
        selection->syncSelectionToPlayhead();
    });
    // The callback runs in a later main queue turn, after the change is complete. The weak
    // reference lets the transport go away in between, and it requires a transport owned by a
    // shared_ptr: otherwise the lock fails and no callback comes.
    platform::DispatchQueue::main().async([weak = weak_from_this()] {
        const auto transport = weak.lock();
        if (transport && transport->playheadDidMove)
            transport->playheadDidMove();
    });
}

void SVDocumentTransport::selectLayer(int offset)
{
    const auto selection = m_context.selectionCommands();
    const auto layers = m_context.layerSelection();
    // With no layer or several selected there is no single starting point, so the selection stays.
    // The check also guarantees that front() below has an element.
    if (!selection || !layers || layers->selectedObjectCount() != 1)
        return;
    // The step works only for a visual object whose direct parent is a slide; with any other
    // parent the cast gives null and nothing changes.
    const auto layer = std::dynamic_pointer_cast<SVVisualObject>(layers->selectedObjects().front());
    const auto slide = layer ? std::dynamic_pointer_cast<SVSlideObject>(layer->parent()) : nullptr;
    const auto index = layer ? layer->index() : std::nullopt;
    if (!slide || !index)
        return;
    // The offset is added to the layer's index, so from index 2 an offset of -1 asks for 1. Where
    // the slide returns no object the selection is kept, without wrapping round.
    const auto neighbour = slide->objectInVisualObjectsAtIndex(*index + offset);
    if (!neighbour)
        return;
    makeSelectionChanges([&] { selection->select({slide}, {neighbour}, {}, true); });
}
