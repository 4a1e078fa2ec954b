#include "SVPrefs.h"

#include "SVAppPreferences.h"

#include "SVAuthoringPreferences.h"
#include "animation/SVAnalysisPreferences.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>

const QString SVPrefs::gridTypeKey = QStringLiteral("gridType");
const QString SVPrefs::showPseudo3DKey = QStringLiteral("showPseudo3D");
const QString SVPrefs::showDebugMenuKey = QStringLiteral("showDebugMenu");
const QString SVPrefs::playFromBeginningKey = QStringLiteral("playFromBeginning");
const QString SVPrefs::remotePortKey = QStringLiteral("remotePort");

SVPrefs &SVPrefs::shared()
{
    // Lives as long as the process, like the user defaults it observes.
    static SVPrefs *instance = new SVPrefs();
    return *instance;
}

namespace {

const SVAppPreferences &rows()
{
    return SVAppPreferences::shared();
}

const platform::PreferenceRow &animationRow(SVAnalysisPreferences::PrefsKey key)
{
    return SVAnalysisPreferences::shared().animation(key);
}

} // namespace

SVPrefs::SVPrefs()
    : userInterfaceTheme(rows().userInterfaceTheme), showGrid(rows().showGrid),
      audioLinkingPolicy(rows().audioLinkingPolicy), spaceKeyBehavior(rows().spaceKeyBehavior),
      imageHorizontalZoomDirection(animationRow(SVAnalysisPreferences::PrefsKey::imageHorizontalZoomDirection)),
      imageSquareZoomDirection(animationRow(SVAnalysisPreferences::PrefsKey::imageSquareZoomDirection)),
      imageVerticalZoomDirection(animationRow(SVAnalysisPreferences::PrefsKey::imageVerticalZoomDirection)),
      videoZoomDirection(animationRow(SVAnalysisPreferences::PrefsKey::videoZoomDirection)),
      textZoomDirection(animationRow(SVAnalysisPreferences::PrefsKey::textZoomDirection)),
      imagePanoramaPanDirection(animationRow(SVAnalysisPreferences::PrefsKey::imagePanoramaPanDirection)),
      imageVerticalPanDirection(animationRow(SVAnalysisPreferences::PrefsKey::imageVerticalPanDirection)),
      saveSnippetMode(rows().saveSnippetMode)
{
    platform::prefs().registerDefaults(rows());
    setStageGridType(gridType());
    const QString keys[] = {userInterfaceTheme.key(),
                            showGrid.key(),
                            audioLinkingPolicy.key(),
                            spaceKeyBehavior.key(),
                            imageHorizontalZoomDirection.key(),
                            imageSquareZoomDirection.key(),
                            imageVerticalZoomDirection.key(),
                            videoZoomDirection.key(),
                            textZoomDirection.key(),
                            imagePanoramaPanDirection.key(),
                            imageVerticalPanDirection.key(),
                            saveSnippetMode.key(),
                            gridTypeKey,
                            showPseudo3DKey,
                            showDebugMenuKey,
                            playFromBeginningKey,
                            remotePortKey};
    QStringList observed(std::begin(keys), std::end(keys));
    observed += exportDefaultKeys();
    for (const platform::PreferenceRow &row : SVAnalysisPreferences::shared().rows()) {
        if (row.key != SVAnalysisPreferences::shared().panAndZoomStrategy.key && !observed.contains(row.key))
            observed.append(row.key);
    }
    for (const platform::PreferenceRow *row : {&rows().gridSpacing,
                                               &rows().snapToGrid,
                                               &rows().showPanAndZoomFixPoint,
                                               &rows().showApplePhotos,
                                               &rows().showAppleMusic,
                                               &rows().showAdobeLightroomCC,
                                               &rows().showAdobeLightroomClassic,
                                               &rows().showUnsplashCom,
                                               &rows().showPexelsCom,
                                               &rows().ignoreImageSizeAlerts,
                                               &rows().ignoreImageTypeAlerts,
                                               &SVAuthoringPreferences::shared().autoSavingEnabled,
                                               &rows().shouldShowBetaBuilds,
                                               &rows().diagnosticsIsGranted,
                                               &rows().showGrid,
                                               &rows().audioLinkingPolicy,
                                               &rows().adjustSlideTimingForAudioMarkers,
                                               &rows().exportRenderDebug,
                                               &rows().logEnabled,
                                               &rows().logLevelGeneral,
                                               &rows().logLevelFileIO,
                                               &rows().logLevelStage,
                                               &rows().logLevelStoryboard,
                                               &rows().logLevelAuthoring,
                                               &rows().logLevelPlayback,
                                               &rows().logLevelRender,
                                               &rows().logLevelExport,
                                               &rows().logLevelText,
                                               &rows().logLevelMedia,
                                               &rows().logLevelAudio}) {
        if (!observed.contains(row->key))
            observed.append(row->key);
    }
    for (const QString &key : observed) {
        m_observations.push_back(platform::prefs().observe(key, [this, key](const QString &, const QVariant &) {
            if (key == gridTypeKey)
                setStageGridType(gridType());
            m_objectWillChange.send();
        }));
    }
}

bool SVPrefs::animationFlag(AnimationKey key) const
{
    return platform::prefs().checkedValue(animationRow(key)).toBool();
}

void SVPrefs::setAnimationFlag(AnimationKey key, bool value)
{
    platform::prefs().setValue(animationRow(key), value);
}

double SVPrefs::animationFactorPerSecond() const
{
    return platform::prefs().checkedValue(animationRow(AnimationKey::animationFactorPerSecond)).toDouble();
}

void SVPrefs::setAnimationFactorPerSecond(double factor)
{
    platform::prefs().setValue(animationRow(AnimationKey::animationFactorPerSecond), factor);
}

SVStageGridType SVPrefs::gridType() const
{
    return stageGridTypeFromRaw(platform::prefs().integerValue(rows().gridType)).value_or(SVStageGridType::regular);
}

void SVPrefs::setGridType(SVStageGridType type)
{
    platform::prefs().setValue(rows().gridType, static_cast<qint64>(type));
}

bool SVPrefs::showPseudo3D() const
{
    return platform::prefs().boolValue(rows().showPseudo3D);
}

void SVPrefs::setShowPseudo3D(bool show)
{
    platform::prefs().setValue(rows().showPseudo3D, show);
}

bool SVPrefs::showDebugMenu() const
{
    return platform::prefs().boolValue(rows().showDebugMenu);
}

void SVPrefs::setShowDebugMenu(bool show)
{
    platform::prefs().setValue(rows().showDebugMenu, show);
}

bool SVPrefs::playFromBeginning() const
{
    return platform::prefs().boolValue(rows().playFromBeginning);
}

void SVPrefs::setPlayFromBeginning(bool fromBeginning)
{
    platform::prefs().setValue(rows().playFromBeginning, fromBeginning);
}

int SVPrefs::remotePort()
{
    bool isNumber = false;
    const qint64 stored = platform::prefs().valueOrDefault(rows().remotePort).toLongLong(&isNumber);
    return isNumber && stored >= 1 && stored <= 65535 ? int(stored) : int(rows().remotePort.defaultValue.toLongLong());
}

void SVPrefs::setRemotePort(int port)
{
    platform::prefs().setValue(rows().remotePort, qint64(port));
}

bool SVPrefs::adjustSlideTimingForAudioMarkers() const
{
    return platform::prefs().valueOrDefault(rows().adjustSlideTimingForAudioMarkers).toBool();
}

void SVPrefs::setAdjustSlideTimingForAudioMarkers(bool adjust)
{
    platform::prefs().setValue(rows().adjustSlideTimingForAudioMarkers, adjust);
}

int SVPrefs::gridSpacing() const
{
    const platform::PropertyTraits &traits = rows().gridSpacing.traits;
    const qint64 stored = platform::prefs().checkedValue(rows().gridSpacing).toLongLong();
    return int(std::clamp(double(stored), *traits.minimum, *traits.maximum));
}

void SVPrefs::setGridSpacing(int spacing)
{
    const platform::PropertyTraits &traits = rows().gridSpacing.traits;
    platform::prefs().setValue(rows().gridSpacing,
                               qint64(std::clamp(double(spacing), *traits.minimum, *traits.maximum)));
}

bool SVPrefs::snapToGrid() const
{
    return flag(rows().snapToGrid);
}

void SVPrefs::setSnapToGrid(bool snap)
{
    setFlag(rows().snapToGrid, snap);
}

bool SVPrefs::showPanAndZoomFixPoint() const
{
    return flag(rows().showPanAndZoomFixPoint);
}

void SVPrefs::setShowPanAndZoomFixPoint(bool show)
{
    setFlag(rows().showPanAndZoomFixPoint, show);
}

bool SVPrefs::flag(const platform::PreferenceRow &row) const
{
    return platform::prefs().checkedValue(row).toBool();
}

void SVPrefs::setFlag(const platform::PreferenceRow &row, bool value)
{
    platform::prefs().setValue(row, value);
}

namespace {

// A stored integer: an integral number (not a flag, not a text) within [low, high].
std::optional<int64_t> storedInteger(const QVariant &stored, int64_t low, int64_t high)
{
    const int type = stored.metaType().id();
    double number = 0;
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
        type == QMetaType::ULongLong)
        number = double(stored.toLongLong());
    else if (type == QMetaType::Double || type == QMetaType::Float)
        number = stored.toDouble();
    else
        return std::nullopt;
    if (!std::isfinite(number) || std::floor(number) != number || number < double(low) || number > double(high))
        return std::nullopt;
    return int64_t(number);
}

std::optional<double> storedDouble(const QVariant &stored, double low, double high)
{
    const int type = stored.metaType().id();
    if (type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::UInt &&
        type != QMetaType::ULongLong && type != QMetaType::Double && type != QMetaType::Float)
        return std::nullopt;
    const double number = stored.toDouble();
    if (!std::isfinite(number) || number < low || number > high)
        return std::nullopt;
    return number;
}

std::optional<bool> storedFlag(const QVariant &stored)
{
    if (stored.metaType().id() != QMetaType::Bool)
        return std::nullopt;
    return stored.toBool();
}

// One export default: its key, how a stored value is read into the settings (nothing when unusable) and
// what is stored for the settings.
struct ExportDefault {
    QString key;
    std::function<void(const QVariant &, SVExportSettings &)> read;
    std::function<QVariant(const SVExportSettings &)> value;
};

template <class Enum> void readCase(const QVariant &stored, int count, Enum &field)
{
    if (const auto raw = storedInteger(stored, 0, count - 1))
        field = static_cast<Enum>(*raw);
}

void readInteger(const QVariant &stored, int64_t low, int64_t high, int64_t &field)
{
    if (const auto value = storedInteger(stored, low, high))
        field = *value;
}

void readDouble(const QVariant &stored, double low, double high, double &field)
{
    if (const auto value = storedDouble(stored, low, high))
        field = *value;
}

void readFlag(const QVariant &stored, bool &field)
{
    if (const auto value = storedFlag(stored))
        field = *value;
}

template <class Enum> QVariant rawOf(Enum value)
{
    return QVariant(qint64(static_cast<int64_t>(value)));
}

using S = SVExportSettings;

const std::vector<ExportDefault> &exportDefaultTable()
{
    // Ranges: what the movie writer can make at all. Sides are at most 8192 pixels, rates up to 240 fps.
    static const std::vector<ExportDefault> table{
        {"defaultExportWidth", [](const QVariant &v, S &s) { readInteger(v, 2, 8192, s.render.width); },
         [](const S &s) { return QVariant(qint64(s.render.width)); }},
        {"defaultExportHeight", [](const QVariant &v, S &s) { readInteger(v, 2, 8192, s.render.height); },
         [](const S &s) { return QVariant(qint64(s.render.height)); }},
        {"defaultExportFramerate", [](const QVariant &v, S &s) { readDouble(v, 1.0, 240.0, s.render.framerate); },
         [](const S &s) { return QVariant(s.render.framerate); }},
        {"defaultExportPixelAspectRatio",
         [](const QVariant &v, S &s) { readDouble(v, 0.1, 10.0, s.render.pixelAspectRatio); },
         [](const S &s) { return QVariant(s.render.pixelAspectRatio); }},
        {"defaultExportRenderMode", [](const QVariant &v, S &s) { readCase(v, 2, s.render.mode); },
         [](const S &s) { return rawOf(s.render.mode); }},
        {"defaultReduceAliasingArtefacts",
         [](const QVariant &v, S &s) { readFlag(v, s.render.reduceAliasingArtefacts); },
         [](const S &s) { return QVariant(s.render.reduceAliasingArtefacts); }},
        {"defaultExportVideoCodec",
         [](const QVariant &v, S &s) { readCase(v, int(S::allVideoCodecs.size()), s.video.codec); },
         [](const S &s) { return rawOf(s.video.codec); }},
        {"defaultExportFileFormat",
         [](const QVariant &v, S &s) { readCase(v, S::fileFormatCount, s.video.fileFormat); },
         [](const S &s) { return rawOf(s.video.fileFormat); }},
        {"defaultExportProfileLevel",
         [](const QVariant &v, S &s) { readCase(v, S::profileLevelCount, s.video.profileLevel); },
         [](const S &s) { return rawOf(s.video.profileLevel); }},
        {"defaultExportVideoBitrate", [](const QVariant &v, S &s) { readInteger(v, 1, 1000000, s.video.bitrate); },
         [](const S &s) { return QVariant(qint64(s.video.bitrate)); }},
        {"defaultExportAutomaticBitrate", [](const QVariant &v, S &s) { readFlag(v, s.video.automaticBitrate); },
         [](const S &s) { return QVariant(s.video.automaticBitrate); }},
        {"defaultExportKeyframeInterval",
         [](const QVariant &v, S &s) { readInteger(v, 1, 100000, s.video.keyframeInterval); },
         [](const S &s) { return QVariant(qint64(s.video.keyframeInterval)); }},
        {"defaultExportAutomaticKeyframeInterval",
         [](const QVariant &v, S &s) { readFlag(v, s.video.automaticKeyframeInterval); },
         [](const S &s) { return QVariant(s.video.automaticKeyframeInterval); }},
        {"defaultExportVideoQuality", [](const QVariant &v, S &s) { readDouble(v, 0.0, 1.0, s.video.quality); },
         [](const S &s) { return QVariant(s.video.quality); }},
        {"defaultExportAudioCodec", [](const QVariant &v, S &s) { readCase(v, S::audioCodecCount, s.audio.codec); },
         [](const S &s) { return rawOf(s.audio.codec); }},
        {"defaultExportAudioChannels", [](const QVariant &v, S &s) { readInteger(v, 1, 8, s.audio.numberOfChannels); },
         [](const S &s) { return QVariant(qint64(s.audio.numberOfChannels)); }},
        {"defaultExportAudioSampleRate",
         [](const QVariant &v, S &s) { readInteger(v, 8000, 192000, s.audio.samplingRate); },
         [](const S &s) { return QVariant(qint64(s.audio.samplingRate)); }},
        {"defaultExportAudioBitrate", [](const QVariant &v, S &s) { readInteger(v, 8, 1536, s.audio.bitrate); },
         [](const S &s) { return QVariant(qint64(s.audio.bitrate)); }},
        {"defaultExportAudioBitdepth", [](const QVariant &v, S &s) { readInteger(v, 8, 32, s.audio.bitdepth); },
         [](const S &s) { return QVariant(qint64(s.audio.bitdepth)); }},
    };
    return table;
}

} // namespace

const QStringList &SVPrefs::exportDefaultKeys()
{
    static const QStringList keys = [] {
        QStringList list;
        for (const ExportDefault &row : exportDefaultTable())
            list << row.key;
        return list;
    }();
    return keys;
}

SVExportSettings SVPrefs::exportDefaults() const
{
    SVExportSettings settings;
    for (const ExportDefault &row : exportDefaultTable()) {
        const QVariant stored = platform::prefs().value(row.key);
        if (stored.isValid())
            row.read(stored, settings);
    }
    return settings;
}

void SVPrefs::setExportDefaults(const SVExportSettings &settings)
{
    for (const ExportDefault &row : exportDefaultTable()) {
        const QVariant value = row.value(settings);
        if (platform::prefs().value(row.key) != value)
            platform::prefs().setValue(row.key, value);
    }
}
