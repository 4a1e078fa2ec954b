#pragma once

#include "platform/foundation/Subject.h"
#include "platform/mediabrowser/Object.h"

#include <QString>
#include <memory>

class SVAudioMixer;
class SVAudioPlayer;

// Plays one sound of the media browser at a time, through the program's audio player and mixer: a song
// double-clicked in the audio browser, or the preview file of a music snippet. Posts
// didStartPlayingObjectNotification each time playback starts or resumes and didStopPlayingObjectNotification
// each time it pauses, stops or moves on to another object, on the default notification centre with the
// controller as sender and the object's "identifier" in the user info. Main thread.
class AudioPreviewController {
public:
    static const QString didStartPlayingObjectNotification;
    static const QString didStopPlayingObjectNotification;

    static AudioPreviewController &shared();

    // Plays into `mixer` (the shared mixer when none).
    explicit AudioPreviewController(std::shared_ptr<SVAudioMixer> mixer = nullptr);
    ~AudioPreviewController();
    AudioPreviewController(const AudioPreviewController &) = delete;
    AudioPreviewController &operator=(const AudioPreviewController &) = delete;

    // Stops what plays and plays the object's sound from its start. A sound without a readable local file
    // is logged and answers false; one that cannot be decoded is logged once its loading fails and leaves
    // the controller empty, with nothing posted.
    bool play(const std::shared_ptr<platform::mediabrowser::Object> &object);
    // Pauses a playing sound, resumes a paused one.
    void togglePlayPause();
    // Stops and forgets the sound.
    void stop();

    // The object loaded, playing or paused; none when stopped.
    const std::shared_ptr<platform::mediabrowser::Object> &object() const { return m_object; }
    bool isPlaying() const { return m_isPlaying; }
    double currentTime() const;
    double duration() const;
    // Clamped to the sound's length.
    void seek(double seconds);

    // The playback volume, 0 … 1 (clamped), kept for the sounds that follow; never stored.
    double volume() const { return m_volume; }
    void setVolume(double volume);

    // Sent when the object, the play state or the position changed.
    platform::Publisher<> &didChange() { return m_didChange; }

private:
    class Listener;
    void playerDidChangeState(const SVAudioPlayer *player, bool playing);
    void playerDidFail(const SVAudioPlayer *player, const QString &message);
    void announce(bool playing);
    void release();

    std::shared_ptr<SVAudioMixer> m_mixer;
    std::shared_ptr<platform::mediabrowser::Object> m_object;
    std::shared_ptr<SVAudioPlayer> m_player;
    std::shared_ptr<Listener> m_listener;
    platform::Cancellable m_playerChanges;
    bool m_isPlaying = false;
    double m_volume = 1.0;
    platform::Subject<> m_didChange;
};
