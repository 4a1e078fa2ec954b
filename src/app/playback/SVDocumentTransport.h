#pragma once

#include "pane/SVPaneContext.h"

#include <QtGlobal>
#include <functional>
#include <memory>

class SVEnginePublicAPI;

// Slide and chapter navigation of one document window. During preview or full-screen playback the
// commands drive the playback engine; otherwise the authoring playhead, with the selection following it.
// Made with the window's pane context; once the document is gone nothing can jump and nothing moves.
class SVDocumentTransport : public std::enable_shared_from_this<SVDocumentTransport> {
public:
    // The engine the commands drive while a show plays, none in authoring: asked anew at every command.
    using EngineSource = std::function<std::shared_ptr<SVEnginePublicAPI>()>;

    SVDocumentTransport(SVPaneContext context, EngineSource engine);

    // The engine the commands drive now; none in authoring.
    std::shared_ptr<SVEnginePublicAPI> runningEngine() const;
    // Puts another source in place of the one the transport was made with (tests drive an engine of their own).
    void setEngineSource(EngineSource engine) { m_engine = std::move(engine); }

    bool canJumpToFirstSlide() const;
    bool canJumpToPrevChapter() const;
    bool canJumpToPrevSlide() const;
    bool canJumpToSuccSlide() const;
    bool canJumpToSuccChapter() const;
    bool canJumpToLastSlide() const;
    void jumpToFirstSlide();
    void jumpToPrevChapter();
    void jumpToPrevSlide();
    void jumpToSuccSlide();
    void jumpToSuccChapter();
    // To the end position behind the last slide in authoring; to the last slide in playback.
    void jumpToLastSlide();
    // Any index from 0 to the slide count (the end position); others are ignored.
    void jumpToSlide(qint64 index);
    // Selects the layer that many places above (positive) or below the selected one on the slide.
    void selectLayer(int offset);
    // Runs a change of the selection or the playhead as one discardable undo step named "Selection", so
    // that looking through a show never counts as editing it.
    void makeSelectionChanges(const std::function<void()> &changes);

    // Runs on the main queue's next turn after the authoring playhead moved, so that the storyboard can
    // bring it into view.
    std::function<void()> playheadDidMove;

private:
    // Sets the playhead and brings the selection along, as a selection change.
    void moveAuthoringPlayhead(qint64 index);

    SVPaneContext m_context;
    EngineSource m_engine;
};
