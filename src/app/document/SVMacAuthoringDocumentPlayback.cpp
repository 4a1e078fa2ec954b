/*
 * Forwards the document's playback calls to one SVDocumentPlayback, which playback() creates on
 * first use and keeps in m_playback. Const queries go through playback() as well, so merely asking
 * for a state can create the object. The exceptions are cancelFullscreenPreflight, which uses the
 * object only if it exists, and the start timeout and teleprompter calls, which go to static
 * functions and need no object.
 */
#include "SVMacAuthoringDocument.h"

#include "pane/SVPaneContext.h"
#include "playback/SVDocumentPlayback.h"

SVDocumentPlayback &SVMacAuthoringDocument::playback() const
{
    // The const_cast is needed because const queries also end up here, while the pane context is
    // taken from a non-const document.
    if (!m_playback)
        m_playback = std::make_shared<SVDocumentPlayback>(const_cast<SVMacAuthoringDocument *>(this)->paneContext());
    return *m_playback;
}

void SVMacAuthoringDocument::preparePreviewPlayback(bool forRecordingNarration)
{
    playback().preparePreviewPlayback(forRecordingNarration);
}

void SVMacAuthoringDocument::prepareFullscreenPlayback(QScreen *screen)
{
    playback().prepareFullscreenPlayback(screen);
}

void SVMacAuthoringDocument::startFullscreenPlayback(int fromIndex)
{
    playback().startFullscreenPlayback(fromIndex);
}

void SVMacAuthoringDocument::prepareScrubbingPlayback()
{
    playback().prepareScrubbingPlayback();
}

void SVMacAuthoringDocument::prepareForPlayback()
{
    playback().prepareForPlayback();
}

void SVMacAuthoringDocument::cleanupAfterPlayback()
{
    playback().cleanupAfterPlayback();
}

void SVMacAuthoringDocument::cancelFullscreenPreflight()
{
    // Tests the member directly instead of calling playback(): if no playback object exists there
    // is no preflight to cancel, and one should not be built just for that.
    if (m_playback)
        m_playback->cancelFullscreenPreflight();
}

bool SVMacAuthoringDocument::isStartingPlayback() const
{
    return playback().isStartingPlayback();
}

bool SVMacAuthoringDocument::canStartPlayback() const
{
    return playback().canStartPlayback();
}

bool SVMacAuthoringDocument::isPlaybackRunning() const
{
    return playback().isPlaybackRunning();
}

bool SVMacAuthoringDocument::isPlaybackPaused() const
{
    return playback().isPlaybackPaused();
}

// Navigation gets its engine from here, so a jump and the playback controls work on the same one.
std::shared_ptr<SVEnginePublicAPI> SVMacAuthoringDocument::playbackEngine() const
{
    return playback().playbackEngine();
}

bool SVMacAuthoringDocument::canPausePlayback() const
{
    return playback().canPausePlayback();
}

void SVMacAuthoringDocument::pausePlayback()
{
    playback().pausePlayback();
}

bool SVMacAuthoringDocument::canStopPlayback() const
{
    return playback().canStopPlayback();
}

void SVMacAuthoringDocument::stopPlayback()
{
    playback().stopPlayback();
}

bool SVMacAuthoringDocument::canStepPlayback(int delta) const
{
    return playback().canStepPlayback(delta);
}

void SVMacAuthoringDocument::stepPlayback(int delta)
{
    playback().stepPlayback(delta);
}

// Asking for a publisher creates the playback object if needed, so a subscriber can connect before
// playback is first prepared.
platform::Publisher<SVEngineState> &SVMacAuthoringDocument::playbackStatePublisher()
{
    return playback().playbackStatePublisher();
}

platform::Publisher<int, double> &SVMacAuthoringDocument::playbackPositionPublisher()
{
    return playback().playbackPositionPublisher();
}

platform::Publisher<int> &SVMacAuthoringDocument::playbackDidAdvancePublisher()
{
    return playback().playbackDidAdvancePublisher();
}

platform::Publisher<int, int> &SVMacAuthoringDocument::playbackPreflightPublisher()
{
    return playback().playbackPreflightPublisher();
}

const std::optional<QString> &SVMacAuthoringDocument::playbackError() const
{
    return playback().playbackError();
}

void SVMacAuthoringDocument::playbackDidFail(const QString &message)
{
    playback().playbackDidFail(message);
}

std::chrono::milliseconds SVMacAuthoringDocument::playbackStartTimeout()
{
    // The timeout is read and set at class level, not on this document's playback object, so a new
    // value is not tied to a single document.
    return SVDocumentPlayback::playbackStartTimeout();
}

void SVMacAuthoringDocument::setPlaybackStartTimeout(std::chrono::milliseconds timeout)
{
    SVDocumentPlayback::setPlaybackStartTimeout(timeout);
}

bool SVMacAuthoringDocument::muteAudioState(SVMediaObject::MediaValues::Tag tag) const
{
    return playback().muteAudioState(tag);
}

void SVMacAuthoringDocument::toggleMuteAudio(SVMediaObject::MediaValues::Tag tag)
{
    playback().toggleMuteAudio(tag);
}

bool SVMacAuthoringDocument::needsTeleprompter(QWidget *documentWindow, QScreen *playbackScreen)
{
    return SVDocumentPlayback::needsTeleprompter(documentWindow, playbackScreen);
}
