/*
 * Forwards the document's slide and chapter navigation to one SVDocumentTransport, which
 * transport() creates on first use and keeps in m_transport. The transport asks for its engine
 * through a callback that leads by way of navigationEngine() to playbackEngine(). When the
 * playhead moves, it calls back and the storyboard scrolls to it.
 */
#include "SVMacAuthoringDocument.h"

#include "pane/SVPaneContext.h"
#include "playback/SVDocumentTransport.h"
#include "storyboard/SVMacStoryboardViewController.h"

SVDocumentTransport &SVMacAuthoringDocument::transport() const
{
    if (!m_transport) {
        // Both callbacks below are stored by an object that the document owns, so they hold the
        // document weakly to avoid a cycle.
        const std::weak_ptr<SVMacAuthoringDocument> weak = weakSelf();
        m_transport = std::make_shared<SVDocumentTransport>(
            const_cast<SVMacAuthoringDocument *>(this)->paneContext(), [weak]() -> std::shared_ptr<SVEnginePublicAPI> {
                // The engine is looked up on each call instead of being stored, so the transport
                // follows whatever engine is current and gets null once the document is gone.
                const auto document = weak.lock();
                return document ? document->navigationEngine() : nullptr;
            });
        m_transport->playheadDidMove = [weak] {
            const auto document = weak.lock();
            if (const auto storyboard = document ? document->storyboardViewController() : nullptr)
                storyboard->scrollPlayheadToVisible();
        };
    }
    return *m_transport;
}

std::shared_ptr<SVEnginePublicAPI> SVMacAuthoringDocument::navigationEngine() const
{
    return playbackEngine();
}

// Although const, this query and the ones like it can create the transport, because they go
// through transport().
bool SVMacAuthoringDocument::canJumpToFirstSlide() const
{
    return transport().canJumpToFirstSlide();
}

bool SVMacAuthoringDocument::canJumpToPrevChapter() const
{
    return transport().canJumpToPrevChapter();
}

bool SVMacAuthoringDocument::canJumpToPrevSlide() const
{
    return transport().canJumpToPrevSlide();
}

bool SVMacAuthoringDocument::canJumpToSuccSlide() const
{
    return transport().canJumpToSuccSlide();
}

bool SVMacAuthoringDocument::canJumpToSuccChapter() const
{
    return transport().canJumpToSuccChapter();
}

bool SVMacAuthoringDocument::canJumpToLastSlide() const
{
    return transport().canJumpToLastSlide();
}

void SVMacAuthoringDocument::jumpToFirstSlide()
{
    transport().jumpToFirstSlide();
}

void SVMacAuthoringDocument::jumpToPrevChapter()
{
    transport().jumpToPrevChapter();
}

void SVMacAuthoringDocument::jumpToPrevSlide()
{
    transport().jumpToPrevSlide();
}

void SVMacAuthoringDocument::jumpToSuccSlide()
{
    transport().jumpToSuccSlide();
}

void SVMacAuthoringDocument::jumpToSuccChapter()
{
    transport().jumpToSuccChapter();
}

void SVMacAuthoringDocument::jumpToLastSlide()
{
    transport().jumpToLastSlide();
}

void SVMacAuthoringDocument::jumpToSlide(qint64 index)
{
    transport().jumpToSlide(index);
}
