#pragma once

#include "editingrenderers/SVStageGridType.h"

#include "SVExportSettings.h"

#include "animation/SVSlideshowAnimationController.h"

#include "platform/foundation/Subject.h"
#include "platform/foundation/UserDefaults.h"

#include <QString>
#include <memory>
#include <optional>

// A preference whose value is a case of an integer-backed enumeration: the user defaults hold the case's
// raw value (its position), and a stored number that names no case reads as the default. Every change of
// the stored value, by whoever makes it, is published with the new case.
template <class Enum> class SVRawUserDefault {
public:
    // The row's default names a case.
    explicit SVRawUserDefault(const platform::PreferenceRow &row)
        : m_key(row.key), m_default(fromRaw(row.defaultValue.toLongLong()).value_or(Enum{}))
    {
        m_observation =
            platform::prefs().observe(m_key, [this](const QString &, const QVariant &) { m_didChange.send(value()); });
    }
    SVRawUserDefault(const SVRawUserDefault &) = delete;
    SVRawUserDefault &operator=(const SVRawUserDefault &) = delete;

    const QString &key() const { return m_key; }
    Enum defaultValue() const { return m_default; }
    Enum value() const
    {
        const QVariant stored = platform::prefs().value(m_key);
        bool isNumber = false;
        const qint64 raw = stored.toLongLong(&isNumber);
        if (!stored.isValid() || !isNumber)
            return m_default;
        return fromRaw(raw).value_or(m_default);
    }
    void setValue(Enum value) { platform::prefs().setValue(m_key, static_cast<qint64>(value)); }
    platform::Publisher<Enum> &didChange() { return m_didChange; }

    // Exactly the raw values of the cases; nothing for any other number.
    static std::optional<Enum> fromRaw(qint64 raw)
    {
        if (raw < 0 || raw >= static_cast<qint64>(Enum::count_))
            return std::nullopt;
        return static_cast<Enum>(raw);
    }

private:
    QString m_key;
    Enum m_default;
    platform::Subject<Enum> m_didChange;
    platform::UserDefaults::Observation m_observation;
};

// The program's preferences store over the user defaults. One instance, shared(); main thread only.
class SVPrefs {
public:
    // Each enumeration stores its cases by position; the order of the cases is part of the stored form.
    // `count_` is no case: it bounds the stored numbers.
    enum class UserInterfaceTheme : qint64 { dark, light, system, count_ };
    enum class ShowGrid : qint64 { never, always, whileDraggingLayer, count_ };
    enum class AudioLinkingPolicy : qint64 { always, never, smart, count_ };
    enum class SpaceKeyBehavior : qint64 { playStop, playPause, count_ };
    enum class SaveSnippetMode : qint64 { document, selection, count_ };
    enum class ZoomDirection : qint64 { in, out, alternating, count_ };
    enum class PanDirection : qint64 {
        right,
        left,
        alternating,
        count_,
        // Vertical pans share the stored numbers of the horizontal ones.
        up = right,
        down = left,
    };

    static SVPrefs &shared();

    // Of the app's preferences table; the zoom and pan directions are the automatic animation's.
    SVRawUserDefault<UserInterfaceTheme> userInterfaceTheme;
    SVRawUserDefault<ShowGrid> showGrid;
    SVRawUserDefault<AudioLinkingPolicy> audioLinkingPolicy;
    SVRawUserDefault<SpaceKeyBehavior> spaceKeyBehavior;
    SVRawUserDefault<ZoomDirection> imageHorizontalZoomDirection;
    SVRawUserDefault<ZoomDirection> imageSquareZoomDirection;
    SVRawUserDefault<ZoomDirection> imageVerticalZoomDirection;
    SVRawUserDefault<ZoomDirection> videoZoomDirection;
    SVRawUserDefault<ZoomDirection> textZoomDirection;
    SVRawUserDefault<PanDirection> imagePanoramaPanDirection;
    SVRawUserDefault<PanDirection> imageVerticalPanDirection;
    // What Save as Snippet writes; a stored number that names no mode saves the whole slideshow.
    SVRawUserDefault<SaveSnippetMode> saveSnippetMode;

    // The automatic animation's flags (the keys ending in KeepVisible, ZoomEnabled, PanEnabled,
    // "textScrollEnabled", "animationEnabled") and its speed, "animationFactorPerSecond". A stored value that
    // is no flag, or a speed that is no finite number within the row's range, reads as the default.
    using AnimationKey = SVSlideshowAnimationController::PrefsKey;
    bool animationFlag(AnimationKey key) const;
    void setAnimationFlag(AnimationKey key, bool value);
    double animationFactorPerSecond() const;
    void setAnimationFactorPerSecond(double factor);

    // The stage grid; also handed to the stage renderers whenever it is written.
    SVStageGridType gridType() const;
    void setGridType(SVStageGridType type);
    // Off unless the user turned it on.
    bool showPseudo3D() const;
    void setShowPseudo3D(bool show);
    // The Debug menu is there only while this is on; off unless turned on.
    bool showDebugMenu() const;
    void setShowDebugMenu(bool show);
    // Full-screen playback starts at the first slide rather than at the playhead; on unless turned off.
    bool playFromBeginning() const;
    void setPlayFromBeginning(bool fromBeginning);
    // The port the remote control listens on: 50000 unless moved; a stored value out of 1 … 65535 reads as that.
    // Static, since the remote server reads it from its observation of the value, which registering this
    // store's defaults already fires while the store is being made.
    static int remotePort();
    void setRemotePort(int port);
    // Music inserted from a music snippet fits the slide timing to its audio markers; on unless turned off.
    bool adjustSlideTimingForAudioMarkers() const;
    void setAdjustSlideTimingForAudioMarkers(bool adjust);

    // The stage grid's spacing in stage units: a stored number is clipped to 60 … 1080, anything else reads as
    // 120; the setter stores the clipped value.
    int gridSpacing() const;
    void setGridSpacing(int spacing);
    // Moving layers snaps them to the grid; off unless turned on.
    bool snapToGrid() const;
    void setSnapToGrid(bool snap);
    // The stage shows the pan-and-zoom fix point of an animated layer; on unless turned off.
    bool showPanAndZoomFixPoint() const;
    void setShowPanAndZoomFixPoint(bool show);
    // The flags of the preferences window (SVAppPreferences rows of the boolean kind: the media browser's
    // sources, the image alerts, autosaving (the authoring table's row), beta updates, diagnostics consent); a stored
    // value that is no flag reads as the row's default.
    bool flag(const platform::PreferenceRow &row) const;
    void setFlag(const platform::PreferenceRow &row, bool value);

    // The export defaults of the sharing assistant: the 19 values named by exportDefaultKeys() ("defaultExportWidth"
    // … "defaultExportAudioBitdepth") over the fixed defaults of SVExportSettings. A stored value of the wrong
    // type or out of its range reads as that key's default alone; the file part is never stored.
    SVExportSettings exportDefaults() const;
    // Stores the 19 values of `settings` (enumerations by raw value); only changed values are announced.
    void setExportDefaults(const SVExportSettings &settings);
    static const QStringList &exportDefaultKeys();

    // Sent after any preference of the store changed.
    platform::Publisher<> &objectWillChange() { return m_objectWillChange; }

    static const QString gridTypeKey;
    static const QString showPseudo3DKey;
    static const QString showDebugMenuKey;
    static const QString playFromBeginningKey;
    static const QString remotePortKey;

    SVPrefs(const SVPrefs &) = delete;
    SVPrefs &operator=(const SVPrefs &) = delete;

private:
    SVPrefs();

    platform::Subject<> m_objectWillChange;
    std::vector<platform::UserDefaults::Observation> m_observations;
};
