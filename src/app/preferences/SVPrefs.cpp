/*
 * Gives typed access to preferences that live in the user defaults, and turns their changes into
 * one common signal. The constructor registers the defaults, hands the stored grid type to the
 * stage and then observes a list of keys. The setters write to the user defaults alone; the news
 * comes back through those observers, so a write made elsewhere is announced in the same way. The
 * export defaults take a path of their own: a table of fields says which keys exist, and each
 * stored value is checked for type and range before it enters the settings.
 */
#include "SVPrefs.h"

#include "SVAppPreferences.h"

#include "SVAuthoringPreferences.h"
#include "animation/SVAnalysisPreferences.h"

#include "SVExportSettingsFields.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

// These texts have to equal the keys of the rows that the accessors use. The constructor observes
// gridTypeKey, for example, while gridType() reads rows().gridType; if the two differed, a new
// grid type would be stored without reaching the stage.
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

// Each of these members subscribes to its own key while it is being constructed, so all of them
// are already listening when the body starts.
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
    // Registering can fire observers while shared() is still making the instance. Code run from
    // such an observer must not call shared(), because entering the initialization of a static
    // local again from within it is undefined behaviour.
    platform::prefs().registerDefaults(rows());
    // The observers made below report later changes only, so the stage gets its first grid type
    // here, after the defaults are registered.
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
    // A key that stood in this list twice would be observed twice and send two signals for one
    // change. The two loops below therefore test for presence before they append: showGrid, for
    // one, is here already and is skipped when its row comes up again.
    QStringList observed(std::begin(keys), std::end(keys));
    observed += exportDefaultKeys();
    // The key of panAndZoomStrategy is deliberately passed over by this loop; the other analysis
    // rows are added unless they are listed already.
    for (const platform::PreferenceRow &row : SVAnalysisPreferences::shared().rows()) {
        if (row.key != SVAnalysisPreferences::shared().panAndZoomStrategy.key && !observed.contains(row.key))
            observed.append(row.key);
    }
    // The rows are listed by address, so that the loop copies none of them. A changed log level is
    // announced from here too, but the loggers take it over only when
    // SVLoggerConfig::configureLogging() runs.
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
        // The closure holds its own copy of the key, since the list it comes from ends with the
        // constructor. It also holds this, so the store must stay at its address, which the
        // deleted copy operations and the lifetime of shared() ensure.
        m_observations.push_back(platform::prefs().observe(key, [this, key](const QString &, const QVariant &) {
            // The stage gets the new grid type before the signal goes out, so subscribers that
            // react to the signal find the stage up to date.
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
    // A stored number that names no grid type gives the regular grid, whatever default the row
    // itself carries.
    return stageGridTypeFromRaw(platform::prefs().integerValue(rows().gridType)).value_or(SVStageGridType::regular);
}

void SVPrefs::setGridType(SVStageGridType type)
{
    // The stage is not told here: the constructor's observer of gridTypeKey does that, for writes
    // from any source.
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
    // A number outside the range is replaced, not clipped: 70000 gives the row's default, not
    // 65535. The test is made on the 64-bit value, before the narrowing to int.
    return isNumber && stored >= 1 && stored <= 65535 ? int(stored) : int(rows().remotePort.defaultValue.toLongLong());
}

void SVPrefs::setRemotePort(int port)
{
    // No range is applied at this point; remotePort() applies it when the value is read.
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
    // Both bounds are dereferenced without a test, here and in the setter, so the gridSpacing row
    // has to define a minimum and a maximum.
    const platform::PropertyTraits &traits = rows().gridSpacing.traits;
    const qint64 stored = platform::prefs().checkedValue(rows().gridSpacing).toLongLong();
    return int(std::clamp(double(stored), *traits.minimum, *traits.maximum));
}

void SVPrefs::setGridSpacing(int spacing)
{
    const platform::PropertyTraits &traits = rows().gridSpacing.traits;
    // With the bounds 60 and 1080, a spacing of 30 is stored as 60 and one of 2000 as 1080.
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
    // The stored type decides, not whether a conversion would work: QVariant would turn true into
    // 1 and the text "12" into 12, and both have to be refused.
    const int type = stored.metaType().id();
    double number = 0;
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
        type == QMetaType::ULongLong)
        number = double(stored.toLongLong());
    else if (type == QMetaType::Double || type == QMetaType::Float)
        number = stored.toDouble();
    else
        return std::nullopt;
    // Between 1 and 100, a stored 12.0 gives 12, while 12.5 and 101 give nothing.
    if (!std::isfinite(number) || std::floor(number) != number || number < double(low) || number > double(high))
        return std::nullopt;
    return int64_t(number);
}

// Takes whole numbers as well as fractions, so a stored 5 reads as 5.0; flags and texts give
// nothing.
std::optional<double> storedDouble(const QVariant &stored, double low, double high)
{
    const int type = stored.metaType().id();
    if (type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::UInt &&
        type != QMetaType::ULongLong && type != QMetaType::Double && type != QMetaType::Float)
        return std::nullopt;
    const double number = stored.toDouble();
    // The test for a finite number is needed beside the range: both comparisons are false for NaN,
    // and an infinity would pass where the field has no bound.
    if (!std::isfinite(number) || number < low || number > high)
        return std::nullopt;
    return number;
}

std::optional<bool> storedFlag(const QVariant &stored)
{
    // Without this test toBool() would also accept a number such as 1 or a text such as "true".
    if (stored.metaType().id() != QMetaType::Bool)
        return std::nullopt;
    return stored.toBool();
}

// The fields the preferences keep a default of.
const std::vector<const SVExportSettingsField *> &exportDefaultFields()
{
    // Built once, and the basis for the keys, the reading and the writing alike, so the three
    // agree on the fields. It keeps pointers to the elements of storedFields(), which must
    // therefore stay in place as long as the process runs.
    static const std::vector<const SVExportSettingsField *> fields = [] {
        std::vector<const SVExportSettingsField *> list;
        for (const SVExportSettingsField &field : SVExportSettingsField::storedFields())
            if (!field.stored->defaultKey.isEmpty())
                list.push_back(&field);
        return list;
    }();
    return fields;
}

// A stored default of a field as the settings take it; none when it is of another type or out of range.
// The range is the field's bounds, or where its page offers choices only, what the movie writer can make.
std::optional<QVariant> readDefault(const SVExportSettingsField &field, const QVariant &stored)
{
    using Kind = SVExportSettingsField::Stored::Kind;
    const SVExportSettingsField::Stored &how = *field.stored;
    // A defaultRange replaces both bounds of the traits together. Without one, a bound that the
    // traits leave open becomes an infinity.
    const auto range = how.defaultRange.value_or(
        std::pair(field.traits.minimum.value_or(-HUGE_VAL), field.traits.maximum.value_or(HUGE_VAL)));
    switch (how.kind) {
    case Kind::integer:
        // An accepted whole number leaves as a qint64 whatever numeric type it was stored in, so
        // the field's setter meets one type only.
        if (const auto value = storedInteger(stored, int64_t(range.first), int64_t(range.second)))
            return QVariant(qint64(*value));
        break;
    case Kind::choice:
        // The range plays no part for a choice; the number must equal one of the options. With the
        // options 1, 2 and 4, a stored 3 gives nothing although it lies between them.
        if (const auto value =
                storedInteger(stored, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())) {
            for (const auto &option : field.traits.options)
                if (option.first == *value)
                    return QVariant(qint64(*value));
        }
        break;
    // aboveMinimum shuts out the lower bound itself: for a range of 0 to 60, a stored 0 is refused
    // and 0.5 is accepted.
    case Kind::real:
        if (const auto value = storedDouble(stored, range.first, range.second);
            value && !(how.aboveMinimum && *value <= range.first))
            return QVariant(*value);
        break;
    case Kind::flag:
        if (const auto value = storedFlag(stored))
            return QVariant(*value);
        break;
    // An address is not taken from a stored default, even if one is present.
    case Kind::url:
        break;
    }
    return std::nullopt;
}

} // namespace

const QStringList &SVPrefs::exportDefaultKeys()
{
    // Holds the keys in the order of exportDefaultFields(). The constructor adds them to its
    // observed list, so a change to one of the export defaults is announced like the other
    // preferences.
    static const QStringList keys = [] {
        QStringList list;
        for (const SVExportSettingsField *field : exportDefaultFields())
            list << field->stored->defaultKey;
        return list;
    }();
    return keys;
}

SVExportSettings SVPrefs::exportDefaults() const
{
    // Starts from the fixed defaults and overwrites them field by field. A key without a value, or
    // one whose value readDefault() refuses, leaves just its own field as it was.
    SVExportSettings settings;
    for (const SVExportSettingsField *field : exportDefaultFields()) {
        const QVariant stored = platform::prefs().value(field->stored->defaultKey);
        if (!stored.isValid())
            continue;
        if (const auto value = readDefault(*field, stored))
            field->stored->set(settings, *value);
    }
    return settings;
}

void SVPrefs::setExportDefaults(const SVExportSettings &settings)
{
    for (const SVExportSettingsField *field : exportDefaultFields()) {
        const QString &key = field->stored->defaultKey;
        const QVariant value = field->stored->get(settings);
        // Equal values are skipped, so saving unchanged settings stays silent. Each write is
        // observed by itself: three changed fields can send the signal three times, and a
        // subscriber may see the first new value beside two old ones.
        if (platform::prefs().value(key) != value)
            platform::prefs().setValue(key, value);
    }
}
