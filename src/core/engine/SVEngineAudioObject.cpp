#include "SVEngineAudioObject.h"

#include "SVEngineLogs.h"
#include "SVEngineProtocol.h"
#include "SVEngineSlideObject.h"
#include "audio/SVAudioMixer.h"
#include "audio/SVAudioPlayer.h"
#include "document/SVMediaFileRef.h"
#include "model/SVAudioMarker.h"
#include "platform/foundation/FileFacts.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

SVEngineAudioObject::SVEngineAudioObject(const std::shared_ptr<SVAudioObject> &item,
                                         const std::shared_ptr<SVSlideObject> &slide,
                                         const std::shared_ptr<SVDocument> &document,
                                         const std::shared_ptr<SVEngineProtocol> &engine,
                                         std::shared_ptr<SVAudioMixer> mixer)
    : SVEngineMediaObject(item, slide, document, engine), m_audioPlayer(std::make_shared<SVAudioPlayer>(mixer))
{
    m_audioValues = SVEngineSound::of(item->values());
    // The snapshot always names its out point, so the loop and the natural length need no file.
    if (m_audioValues.outPoint == 0.0)
        m_audioValues.outPoint = item->duration();
    m_audioOptions = item->options();
    setMediaDuration(m_audioValues.outPoint - m_audioValues.inPoint);
    if (const auto &fileRef = mediaValues().workingFileRef)
        m_fileURL = fileRef->url();
    if (engine) {
        const auto &muted = engine->settingsValues().mutedAudioTracks;
        setMuted(std::find(muted.begin(), muted.end(), mediaValues().tag) != muted.end());
    }
    SVEngineLogs::logAudio().verbose([this] { return instanceIdentifier() + QStringLiteral(".init(_:_:_:_:)"); });
}

SVEngineAudioObject::~SVEngineAudioObject()
{
    if (m_audioPlayer)
        m_audioPlayer->setDelegate({});
}

std::shared_ptr<SVAudioPlayer> SVEngineAudioObject::audioPlayer() const
{
    // The frame's thread releases the player when the engine stops, while the load queue may be using it.
    std::lock_guard lock(phaseLock());
    return m_audioPlayer;
}

// ---- position in the file ----

SVEngineAudioObject::AudioPlaybackInfo SVEngineAudioObject::audioPlaybackInfo(const SVTime &slideshowTime) const
{
    AudioPlaybackInfo info;
    info.isPlaying = incomingSlideshowTime() <= slideshowTime && slideshowTime <= outgoingSlideshowTime();
    double elapsed = slideshowTime.seconds() - incomingSlideshowTime().seconds();
    info.isValid = true;
    if (m_audioOptions.loops) {
        const double length = m_audioValues.outPoint - m_audioValues.inPoint;
        if (length > 0.0 && std::isfinite(elapsed) && elapsed >= length) {
            // Whole loops come off at once; stepping loop by loop would take for ever on a short loop.
            double loops = std::floor(elapsed / length);
            elapsed -= loops * length;
            if (elapsed >= length) {
                elapsed -= length;
                loops += 1.0;
            } else if (elapsed < 0.0) {
                elapsed += length;
                loops -= 1.0;
            }
            info.completedLoopsCount = static_cast<int>(std::min(loops, double(INT_MAX)));
            info.completedLoopsTime = loops * length;
        }
        info.isValid = length > 0.0;
    }
    info.localAudioTime = m_audioValues.inPoint + elapsed;
    return info;
}

void SVEngineAudioObject::prepareForStartTime(const SVTime &slideshowTime)
{
    const AudioPlaybackInfo info = audioPlaybackInfo(slideshowTime);
    // load() reads it on the load queue.
    std::lock_guard lock(phaseLock());
    m_mediaStartInfo = info;
}

// ---- phases ----

SVEngineMediaObject::Phase SVEngineAudioObject::constrainedPhase() const
{
    const Phase stored = storedPhase();
    const std::shared_ptr<SVAudioPlayer> player = audioPlayer();
    // Loaded counts only once the player can play at once.
    if (stored == Phase::loaded && player && player->state() < SVAudioPlayerState::readyToPlay)
        return Phase::loading;
    if ((stored == Phase::incoming || stored == Phase::active || stored == Phase::outgoing) &&
        (!player || !player->url()))
        return Phase::inactive;
    return stored;
}

void SVEngineAudioObject::didChangePhase()
{
    SVEngineLogs::logAudio().debug(
        [this] { return debugName() + QStringLiteral(".didChangePhase() -> ") + toString(constrainedPhase()); });
    const Phase stored = storedPhase();
    const std::shared_ptr<SVAudioPlayer> player = audioPlayer();
    if (stored == Phase::loaded) {
        if (player && player->completedLoopsCount() == 0)
            setLoadEndTime(monotonicSeconds());
    } else if (stored == Phase::incoming && player) {
        // The item sounds from the start of its incoming window; the fade-in is the volume's. A start handed on
        // ahead already plays.
        if (!player->isPlaying())
            player->play();
    }
    changeDucking(m_audioValues);
}

double SVEngineAudioObject::duckingFactor() const
{
    return soundDuckingFactor(m_audioValues);
}

int SVEngineAudioObject::duckingPriority() const
{
    return static_cast<int>(mediaValues().tag);
}

// ---- windows ----

// An automatic fade takes the transition's window, a manual one the item's own seconds whatever the slide.
SVTime SVEngineAudioObject::incomingOffsetForSlide(int slideIndex) const
{
    return fadeWindow(m_audioValues.fadeinAutomatic, m_audioValues.fadeinOffset,
                      [&] { return SVEngineMediaObject::incomingOffsetForSlide(slideIndex); });
}

SVTime SVEngineAudioObject::incomingDurationForSlide(int slideIndex) const
{
    return fadeWindow(m_audioValues.fadeinAutomatic, m_audioValues.fadeinDuration,
                      [&] { return SVEngineMediaObject::incomingDurationForSlide(slideIndex); });
}

SVTime SVEngineAudioObject::outgoingOffsetForSlide(int slideIndex) const
{
    return fadeWindow(m_audioValues.fadeoutAutomatic, m_audioValues.fadeoutOffset,
                      [&] { return SVEngineMediaObject::outgoingOffsetForSlide(slideIndex); });
}

SVTime SVEngineAudioObject::outgoingDurationForSlide(int slideIndex) const
{
    return fadeWindow(m_audioValues.fadeoutAutomatic, m_audioValues.fadeoutDuration,
                      [&] { return SVEngineMediaObject::outgoingDurationForSlide(slideIndex); });
}

SVTime SVEngineAudioObject::fadeWindow(bool automatic, double seconds, const std::function<SVTime()> &transition) const
{
    return automatic ? transition() : SVTime::fromSeconds(seconds, frameTimescale());
}

// ---- loading ----

void SVEngineAudioObject::load()
{
    SVEngineLogs::logAudio().debug([this] { return instanceIdentifier() + QStringLiteral(".load()"); });
    const std::shared_ptr<SVAudioPlayer> player = audioPlayer();
    if (!player)
        return;
    // A sound that cannot be had fails the item at once, so that the show goes on without it.
    if (!m_fileURL) {
        loadDidFail(QStringLiteral("no working file"));
        return;
    }
    if (!platform::FileFacts::isReadable(*m_fileURL)) {
        loadDidFail(QStringLiteral("cannot read ") + m_fileURL->toDisplayString());
        return;
    }
    if (const auto self = std::dynamic_pointer_cast<SVEngineAudioObject>(shared_from_this()))
        player->setDelegate(std::weak_ptr<SVAudioPlayerDelegate>(self));
    const std::optional<double> inPoint =
        m_audioValues.inPoint > 0.0 ? std::optional<double>(m_audioValues.inPoint) : std::nullopt;
    const std::optional<double> outPoint =
        m_audioValues.outPoint > 0.0 ? std::optional<double>(m_audioValues.outPoint) : std::nullopt;
    std::vector<SVAudioMarker::Values> markers = m_audioValues.audioMarkers;
    // Silent until the first frame sets the volume: a player starting at full volume would sound a burst
    // before the fade-in takes over.
    player->setVolume(0.0);
    const std::optional<AudioPlaybackInfo> start = [this] {
        std::lock_guard lock(phaseLock());
        return m_mediaStartInfo;
    }();
    if (start) {
        player->setCompletedLoopsCount(start->completedLoopsCount);
        player->setCompletedLoopsTime(start->completedLoopsTime);
        player->setCurrentTime(start->localAudioTime);
        // A marker at the very start position must not fire as playback begins.
        player->setSuppressMarkersBeforeTime(start->localAudioTime + 0.1);
    }
    player->load(*m_fileURL, m_audioOptions.loops, inPoint, outPoint, std::move(markers));
}

void SVEngineAudioObject::unload()
{
    SVEngineLogs::logAudio().debug([this] { return instanceIdentifier() + QStringLiteral(".unload()"); });
    m_cued = false;
    if (const std::shared_ptr<SVAudioPlayer> player = audioPlayer()) {
        player->stop();
        player->unload();
    }
}

// ---- frames, advances, states ----

void SVEngineAudioObject::provideProcessingTime(const SVTime &systemTime, const SVTime &slideshowTime)
{
    SVEngineLogs::logAudio().verbose([&] {
        return instanceIdentifier() + QStringLiteral(".provideProcessingTime(…) -> ") + slideshowTime.description();
    });
    if (mediaValues().lifetime >= 1)
        SVEngineMediaObject::provideProcessingTime(systemTime, slideshowTime);
    else
        provideNaturalProcessingTime(*this, systemTime, slideshowTime);
    cueStart(systemTime, slideshowTime);
    setVolume(cuedVolume(currentAudioVolume(m_audioValues, systemTime, slideshowTime)), systemTime);
    keepInStep(systemTime, slideshowTime);
    // A marker's slide is to come on as the marker is heard: its news comes as much earlier as the frames are
    // late to the screen, and more for its way into a frame; the engine holds it until it is due.
    if (const auto engine = this->engine()) {
        if (const std::shared_ptr<SVAudioPlayer> player = audioPlayer())
            player->setMarkerLead(engine->presentationDelay() + markerNewsWay);
    }
}

void SVEngineAudioObject::keepInStep(const SVTime &systemTime, const SVTime &slideshowTime)
{
    // What the player mixes now is heard a sound device's queue later: the player is asked to have this frame's
    // position heard as the frame is seen, and skips the queue's length as it starts. An item of locked timing
    // stays in step all along (a device that stalled is caught up with); one that plays on by itself only
    // as it starts, since pausing the show does not pause it.
    const std::shared_ptr<SVAudioPlayer> player = audioPlayer();
    if (!player || state() != SVEngineState::playing || !player->isPlaying())
        return;
    if (!m_audioOptions.lockedTiming && slideshowTime >= incomingSlideshowTime() + SVTime::fromSeconds(0.5))
        return;
    const AudioPlaybackInfo info = audioPlaybackInfo(slideshowTime);
    if (!info.isValid || !info.isPlaying)
        return;
    // The engine's system time is the display link's reading of the steady clock; the frame is seen as long
    // after it as the stage view takes to show it, and its sound is to be heard then.
    const auto engine = this->engine();
    const auto heardAt =
        std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(systemTime.seconds()))) +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(engine ? engine->presentationDelay()
                                                                               : std::chrono::nanoseconds{});
    player->alignTo(info.localAudioTime, heardAt);
}

namespace {

std::chrono::steady_clock::time_point steadyTime(double seconds, std::chrono::nanoseconds later)
{
    using Duration = std::chrono::steady_clock::duration;
    return std::chrono::steady_clock::time_point(
               std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds))) +
           std::chrono::duration_cast<Duration>(later);
}

} // namespace

void SVEngineAudioObject::cueStart(const SVTime &systemTime, const SVTime &slideshowTime)
{
    const std::shared_ptr<SVAudioPlayer> player = audioPlayer();
    const auto engine = this->engine();
    if (!player || !engine || state() != SVEngineState::playing || requestedJumpType() || phase() != Phase::loaded)
        return;
    // Only a start that slideshow time runs into by itself: one on the slide after a timed one, or within the
    // slide on screen. A slide held at its end goes on when an event comes, which no frame can see coming.
    const int current = engine->currentSlideIndex();
    const auto &slides = engine->slideObjects();
    const bool comesByTime = incomingSlideIndex() == current ||
                             (incomingSlideIndex() == current + 1 && current >= 0 && current < int(slides.size()) &&
                              slides[size_t(current)]->slideValues().continueType == ContinueType::slideDuration);
    const double ahead = (incomingSlideshowTime() - slideshowTime).seconds();
    if (!comesByTime || !(ahead > 0.0 && ahead <= startLead))
        return;
    cueAt(systemTime + (incomingSlideshowTime() - slideshowTime));
}

bool SVEngineAudioObject::cueShowStart(const SVTime &checkpoint, const SVTime &origin)
{
    if (phase() != Phase::loaded)
        return false;
    const double after = (incomingSlideshowTime() - checkpoint).seconds();
    // A clock other than the steady one (an engine stepped by hand) tells nothing of when a start is heard.
    const double fromNow = (origin + incomingSlideshowTime()).seconds() -
                           std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return after >= 0.0 && after <= startLead && std::abs(fromNow) < 2.0 && cueAt(origin + incomingSlideshowTime());
}

bool SVEngineAudioObject::cueAt(const SVTime &incoming)
{
    const std::shared_ptr<SVAudioPlayer> player = audioPlayer();
    const auto engine = this->engine();
    const AudioPlaybackInfo info = audioPlaybackInfo(incomingSlideshowTime());
    if (!player || !engine || !info.isValid)
        return false;
    // Heard as the frame that stands for the start is seen (as keepInStep() places the playing item).
    const auto heardAt = steadyTime(incoming.seconds(), engine->presentationDelay());
    if (!player->playAt(info.localAudioTime, heardAt))
        return false;
    m_cued = true;
    return true;
}

double SVEngineAudioObject::cuedVolume(double volume)
{
    if (!m_cued)
        return volume;
    const Phase now = phase();
    const bool shortFade = incomingDuration().seconds() <= shortFadeIn;
    if (now == Phase::loaded) {
        // The fade-in has not begun for the frames, which count it from the first frame the item is in: its
        // beginning, mixed now, is at the item's volume after a short fade, silent under a longer one (whose
        // ramp is heard a device's queue late, as every change of volume is).
        m_cuedVolume = volume;
        return shortFade ? volume : 0.0;
    }
    if (now == Phase::incoming && shortFade)
        return m_cuedVolume;
    m_cued = false;
    return volume;
}

void SVEngineAudioObject::dropCuedStart()
{
    if (!m_cued.exchange(false))
        return;
    const std::shared_ptr<SVAudioPlayer> player = audioPlayer();
    if (player && phase() == Phase::loaded)
        player->stop();
}

void SVEngineAudioObject::provideNaturalProcessingTime(SVEngineMediaObject &object, const SVTime &systemTime,
                                                       const SVTime &slideshowTime)
{
    object.provideProcessingTimeDiscrete(systemTime, slideshowTime);
    if (object.state() == SVEngineState::paused)
        return;
    const Phase now = object.phase();
    if ((now == Phase::incoming || now == Phase::active) && slideshowTime >= object.outgoingSlideshowTime()) {
        object.setPhase(Phase::outgoing);
        object.setOutgoingSystemTime(systemTime);
        object.setOutgoingDuration(SVTime(0, systemTime.timescale()));
        object.unloadAsync();
    }
}

void SVEngineAudioObject::setVolume(double volume, const SVTime &)
{
    if (const std::shared_ptr<SVAudioPlayer> player = audioPlayer())
        player->setVolume(volume);
}

void SVEngineAudioObject::didChangeState(SVEngineState state, const SVTime &systemTime, const SVTime &slideshowTime)
{
    SVEngineLogs::logAudio().debug(
        [&] { return debugName() + QStringLiteral(".didChangeState(…) -> ") + toString(state); });
    SVEngineMediaObject::didChangeState(state, systemTime, slideshowTime);
    // A start handed on ahead waits for slideshow time, which a pause holds: it is handed on again after.
    if (state != SVEngineState::playing && m_cued && phase() == Phase::loaded)
        dropCuedStart();
    const std::shared_ptr<SVAudioPlayer> player = audioPlayer();
    // The player decides and acts in one step: a stop from the main thread between a look at its state and
    // the pause or resume must not be turned back into playing.
    if (player && m_audioOptions.lockedTiming) {
        if (state == SVEngineState::paused)
            player->pauseIfPlaying();
        else if (state == SVEngineState::playing)
            player->resumeIfPaused();
    }
    if (state == SVEngineState::stopping && player) {
        player->stop();
        player->setDelegate({});
        std::lock_guard lock(phaseLock());
        m_audioPlayer.reset();
    }
}

void SVEngineAudioObject::didAdvance(int slideIndex, const SVTime &systemTime, const SVTime &slideshowTime)
{
    // The slide rules serve items of natural length too: their outgoing slide is the first one after the
    // medium's end.
    didAdvanceDiscrete(slideIndex, systemTime, slideshowTime);
    if (!requestedJumpType())
        return;
    const std::shared_ptr<SVAudioPlayer> player = audioPlayer();
    if (player && m_audioOptions.lockedTiming) {
        const auto [start, end] = slideshowTimeRange();
        if (start <= slideshowTime && slideshowTime < end) {
            const AudioPlaybackInfo info = audioPlaybackInfo(slideshowTime);
            player->setCompletedLoopsCount(info.completedLoopsCount);
            player->setCompletedLoopsTime(info.completedLoopsTime);
            // Sounding about where the jump lands (the show ran on into this slide), the item is left to keep
            // in step frame by frame: a seek would put the frame's position at the head of the device's queue,
            // a queue late, and leave it there when that is within what keeping step allows.
            const bool sounding =
                player->isPlaying() && std::abs(player->currentTime() - info.localAudioTime) < inStepJumpLimit;
            if (!sounding) {
                player->setCurrentTime(info.localAudioTime);
                SVEngineLogs::logAudio().debug([&] {
                    return debugName() + QStringLiteral(" Adjusted time of audio with locked timing to ") +
                           QString::number(info.localAudioTime) + QStringLiteral("s");
                });
            }
        }
    }
    if (phase() == Phase::loaded && incomingSlideIndex() == slideIndex)
        setPhase(Phase::incoming);
}

void SVEngineAudioObject::setRequestedJumpType(const std::optional<ContinueType> &type)
{
    SVEngineMediaObject::setRequestedJumpType(type);
    const auto engine = this->engine();
    if (!engine || !type)
        return;
    // A jump lands elsewhere than where a start handed on ahead was to be heard.
    dropCuedStart();
    const Phase stored = [this] {
        std::lock_guard lock(phaseLock());
        return storedPhase();
    }();
    // An item that is sounding is left alone.
    if (stored == Phase::incoming || stored == Phase::active || stored == Phase::outgoing)
        return;
    const int next = engine->nextSlideIndex();
    const auto &slides = engine->slideObjects();
    if (next < incomingSlideIndex() || next > outgoingSlideIndex() || next < 0 || next >= int(slides.size()))
        return;
    setForcePhaseIncoming(true);
    if (const std::shared_ptr<SVAudioPlayer> player = audioPlayer())
        player->setCurrentTime(audioPlaybackInfo(slides[size_t(next)]->checkpointTime()).localAudioTime);
}

// ---- names ----

QString SVEngineAudioObject::displayName() const
{
    return QStringLiteral("Audio.") + QString::number(incomingSlideIndex() + 1) + QLatin1Char('.') +
           QString::number(mediaValues().tag / 10);
}

QString SVEngineAudioObject::debugName() const
{
    return instanceClassName() + QLatin1Char('.') + QString::number(incomingSlideIndex()) + QLatin1Char('.') +
           QString::number(mediaValues().tag / 10);
}

// ---- player events ----

std::shared_ptr<SVAudioPlayerDelegate> SVEngineAudioObject::engineDelegate() const
{
    return std::dynamic_pointer_cast<SVAudioPlayerDelegate>(engine());
}

void SVEngineAudioObject::willChangeState(SVAudioPlayer &player, SVAudioPlayerState state)
{
    if (const auto delegate = engineDelegate())
        delegate->willChangeState(player, state);
}

void SVEngineAudioObject::didChangeState(SVAudioPlayer &player, SVAudioPlayerState state)
{
    // A late word from a player whose item was unloaded meanwhile does not make it loaded.
    if (state == SVAudioPlayerState::readyToPlay) {
        std::lock_guard lock(phaseLock());
        if (storedPhase() == Phase::loading)
            setPhase(Phase::loaded);
    }
    if (const auto delegate = engineDelegate())
        delegate->didChangeState(player, state);
}

void SVEngineAudioObject::didLoopAround(SVAudioPlayer &player, int completedLoops)
{
    if (const auto delegate = engineDelegate())
        delegate->didLoopAround(player, completedLoops);
}

void SVEngineAudioObject::updateUserInterface(SVAudioPlayer &player)
{
    if (const auto delegate = engineDelegate())
        delegate->updateUserInterface(player);
}

void SVEngineAudioObject::didFireAudioMarker(SVAudioPlayer &player)
{
    if (const auto delegate = engineDelegate())
        delegate->didFireAudioMarker(player);
}

void SVEngineAudioObject::didFailToLoad(SVAudioPlayer &player, const QString &message)
{
    {
        std::lock_guard lock(phaseLock());
        if (storedPhase() == Phase::loading || storedPhase() == Phase::loaded)
            loadDidFail(message);
    }
    if (const auto delegate = engineDelegate())
        delegate->didFailToLoad(player, message);
}
