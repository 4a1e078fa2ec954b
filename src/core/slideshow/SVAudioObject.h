#pragma once

#include "layers/SVMediaObject.h"

#include <QLatin1String>
#include <memory>
#include <optional>
#include <vector>

class SVAudioMarker;

// An audio item of a slide: a media object with, for now, only what its markers rely on: the marker list
// and the cached list of marker times that a marker drops when its timing changes.
class SVAudioObject : public SVMediaObject {
public:
    struct Values {
        std::vector<std::shared_ptr<SVAudioMarker>> audioMarkers;
        // Timing and playback values that the slideshow and selection controllers use.
        double volume = 1.0;
        double inPoint = 0.0;
        double outPoint = 0.0;
        double duration = 0.0;
        bool loops = false;
        double fadeinOffset = 0.0;
    };

    // Announced on the item when the time or the active flag of one of its markers changed.
    static constexpr QLatin1String audioMarkersTimeKey{"audioMarkers-time"};
    static constexpr QLatin1String audioMarkersActiveKey{"audioMarkers-active"};

    SVAudioObject(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent);
    ~SVAudioObject() override;

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    const std::vector<std::shared_ptr<SVAudioMarker>> &audioMarkers() const { return m_values.audioMarkers; }
    void setAudioMarkers(const std::vector<std::shared_ptr<SVAudioMarker>> &audioMarkers);
    // Null for an index outside the list.
    std::shared_ptr<SVAudioMarker> objectInAudioMarkersAtIndex(qsizetype index) const;

    // File times of the markers, computed again after a marker dropped them.
    const std::optional<std::vector<double>> &cachedAudioMarkerTimes() const { return m_cachedAudioMarkerTimes; }
    void setCachedAudioMarkerTimes(std::optional<std::vector<double>> times)
    {
        m_cachedAudioMarkerTimes = std::move(times);
    }

    // ---- Timing and playback ----
    double volume() const { return m_values.volume; }
    void setVolume(double volume);
    // The used part of the file, in seconds of the file.
    double inPoint() const { return m_values.inPoint; }
    void setInPoint(double inPoint);
    double outPoint() const { return m_values.outPoint; }
    void setOutPoint(double outPoint);
    double duration() const override { return m_values.duration; }
    void setDuration(double duration);
    bool loops() const { return m_values.loops; }
    void setLoops(bool loops);
    double fadeinOffset() const { return m_values.fadeinOffset; }
    void setFadeinOffset(double fadeinOffset);
    // Where the item starts after the start of its slide, in seconds.
    double effectiveFadeinOffset() const { return m_values.fadeinOffset; }

    // The index of the slide just after the item's span, which follows from the timing while the lifetime
    // is 0; none when it is on no slide.
    std::optional<qsizetype> outgoingSlideIndex() const override;
    // Slideshow times of the active markers between the in and out points (repeated while the item loops,
    // up to 500 times), each plus the offset.
    std::vector<double> estimatedAudioMarkerTimes(double offset);
    // ---- end ----

    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    void setParentOfChildObjects() override;
    void documentWillClose() override;

private:
    Values m_values;
    std::optional<std::vector<double>> m_cachedAudioMarkerTimes;
};
