/*
 * Turns a document into a list of sound tracks placed on the movie's time line in sample frames. A
 * preflight engine is first stepped through the export's frame times so that its audible objects
 * gather their volume envelopes. Afterwards each object is probed, trimmed and given gain points
 * taken from its envelope. The run has to come first, because the envelopes are read from the same
 * objects once it has ended.
 */
#include "SVExportAudioComposition.h"

#include "SVExportError.h"
#include "SVExportPreflightEngine.h"
#include "SVExportPreflightEngineAudibleObject.h"
#include "document/SVMediaFileRef.h"
#include "platform/foundation/LogCategories.h"
#include "platform/media/AudioFileDecoder.h"
#include "platform/media/AudioFileError.h"

#include <algorithm>
#include <cmath>

namespace {

// Seconds as sample frames, halves away from zero.
int64_t frames(double seconds)
{
    return static_cast<int64_t>(std::llround(seconds * SVExportAudioComposition::sampleRate));
}

SVExportError prepareFailed(const QString &reason)
{
    return SVExportError(SVExportError::Code::prepareFailed, reason);
}

std::optional<SVExportAudioTrack> makeTrack(const SVExportPreflightEngineAudibleObject &object)
{
    const auto &ref = object.audibleMediaValues().workingFileRef;
    const std::optional<QUrl> url = ref ? ref->url() : std::nullopt;
    // The decoder opens by path, so a missing reference or a URL that is not a local file stops
    // the whole composition.
    if (!url || !url->isLocalFile())
        throw prepareFailed(QStringLiteral("A sound of the slideshow has no media file"));
    const QString path = url->toLocalFile();
    double fileDuration = 0.0;
    try {
        // Opened only to learn the duration; the decoder is gone when the block ends, and the
        // track keeps just the path.
        const platform::AudioFileDecoder probe(path, {SVExportAudioComposition::sampleRate,
                                                      SVExportAudioComposition::channelCount,
                                                      platform::AudioFileDecoder::SampleFormat::float32});
        fileDuration = probe.duration();
    } catch (const platform::AudioFileError &error) {
        // A movie without sound is silent in the movie; a file that cannot be read at all is an error.
        if (error.code() == platform::AudioFileError::Code::noAudioTrack)
            return std::nullopt;
        throw prepareFailed(QStringLiteral("The media file %1 cannot be read").arg(path));
    }
    SVExportAudioTrack track;
    track.path = path;
    track.loops = object.loops();
    // Both ends are rounded on their own instead of adding a rounded length, so two items that
    // meet at the same second share a sample frame, with neither gap nor overlap.
    track.destinationIn = frames(object.audibleIncomingSlideshowTime().seconds());
    track.destinationOut = frames(object.audibleUnloadingSlideshowTime().seconds());
    if (track.destinationOut - track.destinationIn <= 0)
        throw prepareFailed(QStringLiteral("The sound %1 has no time in the slideshow").arg(path));
    const int64_t length = frames(fileDuration);
    const auto &values = object.audibleAudioValues();
    const int64_t in = std::clamp(frames(values.inPoint), int64_t(0), length);
    // An out point of 0 means the end of the file. For a 10 s file with in point 2 and out point
    // 0, in is 96000 and out is 480000; points past the end are clamped to the file's length.
    const int64_t out = values.outPoint == 0.0 ? length : std::clamp(frames(values.outPoint), int64_t(0), length);
    if (out - in <= 0)
        throw prepareFailed(QStringLiteral("The sound %1 has nothing between its in and out points").arg(path));
    track.sourceIn = in;
    // The piece is never longer than its time in the show: 8 s of sound shown for 5 s gives 240000
    // frames. A shorter piece either repeats or falls silent, depending on loops.
    track.pieceDuration = std::min(track.destinationOut - track.destinationIn, out - in);
    return track;
}

} // namespace

SVExportAudioComposition SVExportAudioComposition::create(const std::shared_ptr<SVDocument> &document,
                                                          SVFrameRate framerate, double fadeDuration)
{
    platform::logExport().debug(QStringLiteral("SVExportServiceController.createAudioComposition()"));
    if (!document)
        throw prepareFailed(QStringLiteral("There is no document to export"));
    const auto engine = SVEngine::make<SVExportPreflightEngine>(document, 1.0, framerate);
    engine->setPreloadInterval(SVTime(0, 60));
    const auto audible = engine->allAudibleObjects();
    const int64_t frameCount = framerate.frameCount(*engine, fadeDuration);
    const SVTime frameDuration = framerate.frameDuration();
    if (!audible.empty()) {
        SVTime t(0, frameDuration.timescale());
        // The bound is inclusive, so frameCount + 1 times are run, from 0 up to frameCount frame
        // durations.
        for (int64_t frame = 0; frame <= frameCount; ++frame, t += frameDuration)
            engine->provideProcessingTime(t);
        for (const auto &object : audible)
            object->logVolumeEnvelope();
    }
    SVExportAudioComposition composition;
    for (const auto &object : audible) {
        std::optional<SVExportAudioTrack> track = makeTrack(*object);
        if (!track)
            continue;
        // 0 at the start, each frame's gain^1.8 from its frame on, 0 again one frame after the last.
        track->volumes.push_back({0, 0.0f});
        // A gain recorded at time 0 lands on the same position as the opening 0; volumeAt() takes
        // the later of equal points, so the recorded gain wins. The points have to stay in
        // ascending order for its binary search.
        for (const VolumeAtTime &point : object->volumeEnvelope())
            track->volumes.push_back({frames(point.time.seconds()), std::pow(point.volume, 1.8f)});
        const SVTime last = object->volumeEnvelope().empty() ? SVTime(0, frameDuration.timescale())
                                                             : object->volumeEnvelope().back().time;
        // With an envelope ending at 2 s and 30 frames a second, the closing 0 sits at frame
        // 97600. With an empty envelope it sits one frame after 0 and the track stays silent
        // throughout.
        track->volumes.push_back({frames((last + frameDuration).seconds()), 0.0f});
        composition.m_tracks.push_back(std::move(*track));
    }
    return composition;
}

int64_t SVExportAudioComposition::length() const
{
    int64_t end = 0;
    // A looping track fills its time up to destinationOut, while any other ends with its piece if
    // that comes first: starting at 48000 with a piece of 24000 it ends at 72000. Without tracks
    // the length is 0.
    for (const auto &track : m_tracks)
        end = std::max(end, track.loops ? track.destinationOut
                                        : std::min(track.destinationOut, track.destinationIn + track.pieceDuration));
    return end;
}
