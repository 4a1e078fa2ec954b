#pragma once

#include "SVVisualObject.h"

#include "slideshow/SVAudioObject.h"
#include "slideshow/SVAudioObjectProtocol.h"

#include <QSizeF>
#include <memory>
#include <optional>
#include <vector>

class SVAudioMarker;
class SVEnvelope;

// A movie on a slide: the movie's facts (learned in the background from the working file), the settings of
// its sound, and the correction of keyframe rotations for layers stored without the movie's orientation.
//
// The loaded facts and the in and out points are written by the background load while other threads read
// them, so every access goes through asyncValuesLock().
class SVVideoObject : public SVVisualObject, public SVAudioObjectProtocol {
public:
    // The sound settings are the audio items' records; an out point of 0 means the end of the movie.
    using AudioValues = SVAudioObject::Values;
    using AudioOptions = SVAudioObject::Options;
    struct VideoValues {
        double duration = 0.0;
        QSizeF size{0.0, 0.0};
        // 1 upright, 6 a quarter turn, 3 half, 5 a quarter back, 0 any other angle.
        qint64 orientation = 0;
        bool isCompatible = true;
        bool isConvertible = true;

        bool operator==(const VideoValues &) const = default;
    };

    // That of new audio items.
    static double defaultVolume() { return SVAudioObject::defaultVolume(); }
    // The orientation code of a track rotated by `degrees` (truncated to whole degrees).
    static qint64 orientationForAngle(double degrees);

    SVVideoObject(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent);
    // Throws the decoder's error for a mistyped entry.
    explicit SVVideoObject(const platform::StructuredDecoder &decoder);
    // Never fails: mistyped entries keep their defaults.
    SVVideoObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                  const std::shared_ptr<platform::Object> &parent);
    explicit SVVideoObject(platform::KeyedUnarchiver &coder);
    ~SVVideoObject() override;

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    // Whole records, written as they are: no notification, no undo.
    AudioValues audioValues() const;
    void setAudioValues(AudioValues values);
    const AudioOptions &audioOptions() const { return m_audioOptions; }
    void setAudioOptions(const AudioOptions &options) { m_audioOptions = options; }
    std::optional<VideoValues> videoValues() const;
    void setVideoValues(const std::optional<VideoValues> &values);

    // Movie facts, loaded on demand (blocking while a load runs); the fallbacks when nothing can be loaded
    // are 0, 0 x 0, orientation 1, not compatible, not convertible.
    double duration() const override;
    QSizeF size() const override;
    qint64 orientation() const override;
    bool isCompatible() const;
    bool isConvertible() const;

    double volume() const override;
    void setVolume(double volume) override;
    const std::shared_ptr<SVEnvelope> &volumeEnvelope() const { return m_audioValues.volumeEnvelope; }
    void setVolumeEnvelope(const std::shared_ptr<SVEnvelope> &envelope);
    bool duckingEnabled() const override;
    void setDuckingEnabled(bool enabled) override;
    double duckingFactor() const override;
    void setDuckingFactor(double factor) override;
    // Kept within 0 and the out point (the duration while the out point is 0, as far as it is known).
    double inPoint() const override;
    void setInPoint(double inPoint) override;
    // The stored out point, or the duration (loaded on demand) while it is 0.
    double outPoint() const override;
    // Kept within the in point (0 for 0, the end of the movie) and the known duration.
    void setOutPoint(double outPoint) override;
    double playbackSpeed() const;
    void setPlaybackSpeed(double speed);
    bool loops() const { return m_audioOptions.loops; }
    void setLoops(bool loops);
    double fadeinOffset() const;
    // Negative offsets become 0.
    void setFadeinOffset(double offset);

    // Records whether the working file can be played and exported; changes nothing while the facts are not
    // loaded.
    void checkEncoding();
    bool allowTransparency() const override { return false; }
    QString legacyClassName() const override { return QStringLiteral("SVMovieItem"); }
    // The frame in the middle of the used range, at most 256 pixels, upright; none when it cannot be taken.
    // Also the readable media file, from which the frame is taken.
    ThumbnailSource thumbnailSource() const override;
    std::optional<QImage> createThumbnail(const ThumbnailSource &source) const override;
    using SVVisualObject::createThumbnail;
    // The credits shown for layers may name the new file.
    void workingFileRefDidChange() override { updateImageCredits(); }

    void loadAsyncValuesFrom(const QUrl &url) override;
    void discardAsyncValues() override;
    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    void setParentOfChildObjects() override;
    void documentWillClose() override;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;
    QStringList archiveClassChain() const override;
    static void registerArchiveClass();
    bool upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings) override;

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    void readStructured(const platform::StructuredDecoder &decoder);
    void readPlist(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document);
    void readArchive(platform::KeyedUnarchiver &coder);
    // The facts, loading them first when they are not known.
    std::optional<VideoValues> loadedVideoValues() const;
    void startLoadAfterReading();
    // The volume envelope and the markers, those present.
    std::vector<std::shared_ptr<SVModelObject>> soundChildObjects() const;

    AudioValues m_audioValues;
    AudioOptions m_audioOptions;
    std::optional<VideoValues> m_videoValues;
    // Set by the structured reader for layers stored without the orientation; cleared by the load that
    // corrects the keyframes, so that a later file is not corrected again.
    bool m_fixIncorrectOrientation = false;
    bool m_loadAfterReading = false;
};
