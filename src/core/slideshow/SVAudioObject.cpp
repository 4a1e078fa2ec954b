#include "SVAudioObject.h"

#include "SVSlideObject.h"

#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "model/SVAudioMarker.h"
#include "model/SVSlideshowController.h"

#include <algorithm>

SVAudioObject::SVAudioObject(const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent)
    : SVMediaObject(document, parent)
{
    // An item starts with the span that follows from its timing.
    MediaValues values = mediaValues();
    values.lifetime = 0;
    setMediaValues(std::move(values));
}

SVAudioObject::~SVAudioObject() = default;

const platform::PropertyTable &SVAudioObject::staticPropertyTable()
{
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<SVAudioObject>(SVMediaObject::staticPropertyTable())
            .property(QStringLiteral("audioMarkers"), &SVAudioObject::audioMarkers, &SVAudioObject::setAudioMarkers)
            .property(QStringLiteral("volume"), &SVAudioObject::volume, &SVAudioObject::setVolume)
            .property(QStringLiteral("inPoint"), &SVAudioObject::inPoint, &SVAudioObject::setInPoint)
            .property(QStringLiteral("outPoint"), &SVAudioObject::outPoint, &SVAudioObject::setOutPoint)
            .property(QStringLiteral("duration"), &SVAudioObject::duration, &SVAudioObject::setDuration)
            .property(QStringLiteral("loops"), &SVAudioObject::loops, &SVAudioObject::setLoops)
            .property(QStringLiteral("fadeinOffset"), &SVAudioObject::fadeinOffset, &SVAudioObject::setFadeinOffset)
            .readOnly(QStringLiteral("effectiveFadeinOffset"), &SVAudioObject::effectiveFadeinOffset,
                      {QStringLiteral("fadeinOffset")})
            .build();
    return table;
}

const platform::PropertyTable &SVAudioObject::propertyTable() const
{
    return staticPropertyTable();
}

void SVAudioObject::setAudioMarkers(const std::vector<std::shared_ptr<SVAudioMarker>> &audioMarkers)
{
    genericSetArray(QStringLiteral("audioMarkers"), audioMarkers, m_values.audioMarkers, {},
                    [this] { m_cachedAudioMarkerTimes.reset(); });
}

void SVAudioObject::setVolume(double volume)
{
    genericSet(QStringLiteral("volume"), volume, m_values.volume);
}

void SVAudioObject::setInPoint(double inPoint)
{
    genericSet(QStringLiteral("inPoint"), inPoint, m_values.inPoint, {}, Identity(),
               [this] { m_cachedAudioMarkerTimes.reset(); });
}

void SVAudioObject::setOutPoint(double outPoint)
{
    genericSet(QStringLiteral("outPoint"), outPoint, m_values.outPoint, {}, Identity(),
               [this] { m_cachedAudioMarkerTimes.reset(); });
}

void SVAudioObject::setDuration(double duration)
{
    genericSet(QStringLiteral("duration"), duration, m_values.duration);
}

void SVAudioObject::setLoops(bool loops)
{
    genericSet(QStringLiteral("loops"), loops, m_values.loops);
}

void SVAudioObject::setFadeinOffset(double fadeinOffset)
{
    genericSet(QStringLiteral("fadeinOffset"), fadeinOffset, m_values.fadeinOffset);
}

std::optional<qsizetype> SVAudioObject::outgoingSlideIndex() const
{
    const std::optional<qsizetype> incoming = incomingSlideIndex();
    if (!incoming)
        return std::nullopt;
    if (lifetime() != 0)
        return *incoming + lifetime();
    const std::shared_ptr<SVDocument> doc = document();
    const std::shared_ptr<SVSlideshowController> controller = doc ? doc->slideshowController() : nullptr;
    if (!controller)
        return *incoming + 1;
    return *incoming + controller->slideCount(*this, *incoming);
}

std::vector<double> SVAudioObject::estimatedAudioMarkerTimes(double offset)
{
    if (!m_cachedAudioMarkerTimes) {
        std::vector<double> times;
        for (const auto &marker : m_values.audioMarkers) {
            if (marker && marker->active() && marker->time() >= m_values.inPoint && marker->time() <= m_values.outPoint)
                times.push_back(marker->time());
        }
        std::sort(times.begin(), times.end());
        m_cachedAudioMarkerTimes = std::move(times);
    }
    const double period = m_values.outPoint - m_values.inPoint;
    const int repeats = m_values.loops && period > 0.0 ? 500 : 1;
    std::vector<double> result;
    result.reserve(m_cachedAudioMarkerTimes->size() * static_cast<std::size_t>(repeats));
    for (int k = 0; k < repeats; ++k) {
        for (const double time : *m_cachedAudioMarkerTimes)
            result.push_back(time + k * period + offset);
    }
    return result;
}

std::shared_ptr<SVAudioMarker> SVAudioObject::objectInAudioMarkersAtIndex(qsizetype index) const
{
    if (index < 0 || index >= static_cast<qsizetype>(m_values.audioMarkers.size()))
        return nullptr;
    return m_values.audioMarkers[static_cast<std::size_t>(index)];
}

void SVAudioObject::setDocument(const std::shared_ptr<SVDocument> &document)
{
    SVMediaObject::setDocument(document);
    for (const std::shared_ptr<SVAudioMarker> &marker : m_values.audioMarkers) {
        if (marker)
            marker->setDocument(document);
    }
}

void SVAudioObject::setParentOfChildObjects()
{
    SVMediaObject::setParentOfChildObjects();
    const std::shared_ptr<platform::Object> self = weak_from_this().lock();
    for (const std::shared_ptr<SVAudioMarker> &marker : m_values.audioMarkers) {
        if (marker)
            marker->setParent(self);
    }
}

void SVAudioObject::documentWillClose()
{
    for (const std::shared_ptr<SVAudioMarker> &marker : m_values.audioMarkers) {
        if (marker)
            marker->documentWillClose();
    }
    SVMediaObject::documentWillClose();
}
