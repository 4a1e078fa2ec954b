/*
 * Turns the engine's per-frame volume calls into a gain envelope, kept in call order, and sums
 * that envelope up on the export log.
 */
#include "SVExportPreflightEngineAudibleObject.h"

#include "document/SVAbsoluteFileRef.h"
#include "engine/SVEngineMediaObject.h"
#include "platform/foundation/LogCategories.h"

#include <QFileInfo>
#include <cmath>

void SVExportPreflightEngineAudibleObject::recordVolume(bool sounding, double volume, const SVTime &time)
{
    if (!sounding)
        return;
    const double master = SVEngineMediaObject::masterVolume();
    // Volume 0.4 under a master of 0.5 gives a gain of 0.8, stored as 0.8^1.2, about 0.765. A
    // master of zero cannot be divided out, so the volume is then taken as it is.
    const double gain = master > 0.0 ? volume / master : volume;
    m_volumeEnvelope.push_back({static_cast<float>(std::pow(gain, 1.2)), time});
}

void SVExportPreflightEngineAudibleObject::logVolumeEnvelope() const
{
    QString name = QStringLiteral("Unknown");
    if (const auto &ref = audibleMediaValues().originalFileRef) {
        if (const auto url = ref->url())
            name = QFileInfo(url->path()).fileName();
    }
    const double track = (audibleUnloadingSlideshowTime() - audibleIncomingSlideshowTime()).seconds();
    // An empty envelope has no first or last sample to read, so its span is zero.
    const double span =
        m_volumeEnvelope.empty() ? 0.0 : (m_volumeEnvelope.back().time - m_volumeEnvelope.front().time).seconds();
    platform::logExport().debug(QStringLiteral("    Volume Envelope for %1    track = %2s    volumeLevels = %3s (%4)")
                                    .arg(name)
                                    .arg(track)
                                    .arg(span)
                                    .arg(m_volumeEnvelope.size()));
}
