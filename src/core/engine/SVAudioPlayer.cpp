/*
 * Checks the audio file once, on construction, and keeps the playback settings with a playing flag
 * that play() and stop() set.
 */
#include "SVAudioPlayer.h"

#include "SVEngineError.h"

#include <QFileInfo>

SVAudioPlayer::SVAudioPlayer(const QUrl &url, bool loops, std::optional<double> inPoint, std::optional<double> outPoint,
                             std::vector<SVAudioMarker::Values> audioMarkers)
    : m_url(url), m_loops(loops), m_inPoint(inPoint), m_outPoint(outPoint), m_audioMarkers(std::move(audioMarkers))
{
    const QFileInfo file(url.toLocalFile());
    // A remote URL, a folder and an unreadable file are all refused here, so no player exists for
    // them.
    if (!url.isLocalFile() || !file.isFile() || !file.isReadable())
        throw SVEngineError(SVEngineError::Code::cannotOpenAudioFile,
                            QStringLiteral("Cannot open the audio file ") + url.toDisplayString());
}

SVAudioPlayer::~SVAudioPlayer() = default;

void SVAudioPlayer::play()
{
    m_playing = true;
}

void SVAudioPlayer::stop()
{
    m_playing = false;
}
