#pragma once

#include "model/SVAudioMarker.h"

#include <QUrl>
#include <optional>
#include <vector>

// Plays one audio file, from its in point to its out point, optionally in a loop. For now it checks the
// file and keeps the settings; the sound output comes with the playback engine.
class SVAudioPlayer {
public:
    // Throws SVEngineError (cannotOpenAudioFile) when the URL is no readable local file.
    SVAudioPlayer(const QUrl &url, bool loops, std::optional<double> inPoint, std::optional<double> outPoint,
                  std::vector<SVAudioMarker::Values> audioMarkers);
    virtual ~SVAudioPlayer();

    SVAudioPlayer(const SVAudioPlayer &) = delete;
    SVAudioPlayer &operator=(const SVAudioPlayer &) = delete;

    const std::optional<QUrl> &url() const { return m_url; }
    bool loops() const { return m_loops; }
    double volume() const { return m_volume; }
    void setVolume(double volume) { m_volume = volume; }
    const std::optional<double> &inPoint() const { return m_inPoint; }
    void setInPoint(std::optional<double> inPoint) { m_inPoint = inPoint; }
    const std::optional<double> &outPoint() const { return m_outPoint; }
    void setOutPoint(std::optional<double> outPoint) { m_outPoint = outPoint; }
    const std::vector<SVAudioMarker::Values> &audioMarkers() const { return m_audioMarkers; }

    virtual void play();
    virtual void stop();
    bool isPlaying() const { return m_playing; }

private:
    std::optional<QUrl> m_url;
    bool m_loops;
    double m_volume = 1.0;
    std::optional<double> m_inPoint;
    std::optional<double> m_outPoint;
    std::vector<SVAudioMarker::Values> m_audioMarkers;
    bool m_playing = false;
};
