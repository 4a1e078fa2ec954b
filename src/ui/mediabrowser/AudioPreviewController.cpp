/*
 * Keeps a single player together with the object it plays, and turns the player's reports into two
 * notifications and one change signal. play() first empties the controller through stop(), then
 * builds a new player that gets the listener. Reports come back through the listener to
 * playerDidChangeState() or playerDidFail(), which ignore a player that is no longer held. Both
 * reach announce(), which remembers the last play state and posts only when it changes. announce()
 * reads the object's identifier, so it has to run before release() clears the object.
 */
#include "AudioPreviewController.h"

#include "audio/SVAudioMixer.h"
#include "audio/SVAudioPlayer.h"
#include "audio/SVAudioPlayerDelegate.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

using platform::mediabrowser::Object;

const QString AudioPreviewController::didStartPlayingObjectNotification =
    QStringLiteral("AudioPreviewController.didStartPlayingObject");
const QString AudioPreviewController::didStopPlayingObjectNotification =
    QStringLiteral("AudioPreviewController.didStopPlayingObject");

// Hands the player's news to the controller on the main thread; the end of a sound is reported on the
// mixing thread. The controller checks that the news is from the player it still holds.
class AudioPreviewController::Listener : public SVAudioPlayerDelegate {
public:
    explicit Listener(AudioPreviewController *controller) : m_controller(controller) {}
    void detach() { m_controller = nullptr; }

    // Other states are dropped here, so they neither start nor stop anything for the controller.
    // The play flag is worked out before the hop, because the player may be gone when the work
    // runs.
    void didChangeState(SVAudioPlayer &player, SVAudioPlayerState state) override
    {
        if (state != SVAudioPlayerState::playing && state != SVAudioPlayerState::paused &&
            state != SVAudioPlayerState::stopped)
            return;
        const bool playing = state == SVAudioPlayerState::playing;
        const SVAudioPlayer *sender = &player;
        hop([this, sender, playing] { m_controller->playerDidChangeState(sender, playing); });
    }
    void didFailToLoad(SVAudioPlayer &player, const QString &message) override
    {
        const SVAudioPlayer *sender = &player;
        hop([this, sender, message] { m_controller->playerDidFail(sender, message); });
    }

private:
    // The controller compares the sender with the player it holds before touching it, so a player already
    // released is never read.
    void hop(std::function<void()> work)
    {
        // The work may run after the listener is destroyed. The weak flag is tested first, since
        // m_controller is itself a member of the listener and must not be read then.
        std::weak_ptr<bool> alive = m_alive;
        platform::DispatchQueue::main().asyncIfNeeded([this, alive, work = std::move(work)] {
            if (!alive.expired() && m_controller)
                work();
        });
    }

    AudioPreviewController *m_controller;
    // Its only owner is the listener, so a weak pointer to it expires when the listener goes.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

AudioPreviewController &AudioPreviewController::shared()
{
    static auto *controller = new AudioPreviewController; // lives as long as the process
    return *controller;
}

AudioPreviewController::AudioPreviewController(std::shared_ptr<SVAudioMixer> mixer)
    : m_mixer(std::move(mixer)), m_listener(std::make_shared<Listener>(this))
{
}

// Detaching comes first: reports caused by the stop below, or still queued, then find no
// controller and do nothing.
AudioPreviewController::~AudioPreviewController()
{
    m_listener->detach();
    if (m_player)
        m_player->stop();
}

// The previous sound is stopped before the new one is checked, so a null object or one without a
// local file still ends what was playing.
bool AudioPreviewController::play(const std::shared_ptr<Object> &object)
{
    stop();
    if (!object)
        return false;
    const std::optional<QUrl> url = object->previewItemURL();
    if (!url || !url->isLocalFile()) {
        SVAudioPlayer::log().warning(
            QStringLiteral("AudioPreviewController: \"%1\" has no local file to play").arg(object->name()));
        return false;
    }
    std::shared_ptr<SVAudioPlayer> player;
    try {
        player = std::make_shared<SVAudioPlayer>(*url, false, std::nullopt, std::nullopt,
                                                 std::vector<SVAudioMarker::Values>{}, m_listener, m_mixer);
    } catch (const std::exception &error) {
        SVAudioPlayer::log().warning(QStringLiteral("AudioPreviewController: cannot play \"%1\": %2")
                                         .arg(url->toLocalFile(), QString::fromUtf8(error.what())));
        return false;
    }
    // Object and player are set before play(), so that a report arriving at once finds its sender
    // held and its identifier known.
    m_object = object;
    m_player = player;
    m_player->setVolume(m_volume);
    m_player->setUpdateUserInterfaceInterval(0.25);
    // Passes the player's own changes on, so views need to watch only the controller and not each
    // new player.
    m_playerChanges = m_player->objectWillChange().sink([this] { m_didChange.send(); });
    m_player->play();
    m_didChange.send();
    return true;
}

void AudioPreviewController::togglePlayPause()
{
    if (!m_player)
        return;
    // A stopped sound that is still held starts again with play(). Otherwise pauseIfPlaying()
    // tells whether there was something to pause, and only if not is a resume tried.
    if (m_player->state() == SVAudioPlayerState::stopped)
        m_player->play();
    else if (!m_player->pauseIfPlaying())
        m_player->resumeIfPaused();
}

void AudioPreviewController::stop()
{
    if (!m_player)
        return;
    // Announced here, not when the player reports it: the next sound's start must follow this stop.
    m_player->stop();
    announce(false);
    release();
    m_didChange.send();
}

// Posts nothing itself; callers announce first and send the change afterwards, when object() is
// already null.
void AudioPreviewController::release()
{
    m_playerChanges = {};
    m_player.reset();
    m_object.reset();
}

double AudioPreviewController::currentTime() const
{
    return m_player ? m_player->currentTime() : 0.0;
}

double AudioPreviewController::duration() const
{
    return m_player ? m_player->duration() : 0.0;
}

void AudioPreviewController::seek(double seconds)
{
    if (!m_player)
        return;
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. With a
    // length of 10, seeking to 12 gives 10 and seeking to -1 gives 0.
    m_player->setCurrentTime(std::clamp(seconds, 0.0, std::max(0.0, m_player->duration())));
    m_didChange.send();
}

void AudioPreviewController::setVolume(double volume)
{
    m_volume = std::clamp(volume, 0.0, 1.0);
    if (m_player)
        m_player->setVolume(m_volume);
}

void AudioPreviewController::playerDidChangeState(const SVAudioPlayer *player, bool playing)
{
    if (player != m_player.get())
        return;
    announce(playing);
    m_didChange.send();
}

void AudioPreviewController::playerDidFail(const SVAudioPlayer *player, const QString &message)
{
    if (player != m_player.get())
        return;
    SVAudioPlayer::log().warning(QStringLiteral("AudioPreviewController: cannot play \"%1\": %2")
                                     .arg(m_object ? m_object->name() : QString(), message));
    announce(false);
    release();
    m_didChange.send();
}

// Repeated reports are swallowed: after stop() has announced, the player's own report of the same
// stop posts nothing. Play, pause, resume posts start, stop, start.
void AudioPreviewController::announce(bool playing)
{
    if (playing == m_isPlaying)
        return;
    m_isPlaying = playing;
    const QVariantMap info{{QStringLiteral("identifier"), m_object ? m_object->identifier() : QString()}};
    platform::NotificationCenter::defaultCenter().post(
        playing ? didStartPlayingObjectNotification : didStopPlayingObjectNotification, this, info);
}
