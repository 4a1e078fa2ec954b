#include "SVPrefs.h"

#include "SVAppPreferences.h"

#include "animation/SVAnalysisPreferences.h"

const QString SVPrefs::gridTypeKey = QStringLiteral("gridType");
const QString SVPrefs::showPseudo3DKey = QStringLiteral("showPseudo3D");
const QString SVPrefs::showDebugMenuKey = QStringLiteral("showDebugMenu");
const QString SVPrefs::playFromBeginningKey = QStringLiteral("playFromBeginning");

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
      imageVerticalPanDirection(animationRow(SVAnalysisPreferences::PrefsKey::imageVerticalPanDirection))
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
                            gridTypeKey,
                            showPseudo3DKey,
                            showDebugMenuKey,
                            playFromBeginningKey};
    for (const QString &key : keys) {
        m_observations.push_back(platform::prefs().observe(key, [this, key](const QString &, const QVariant &) {
            if (key == gridTypeKey)
                setStageGridType(gridType());
            m_objectWillChange.send();
        }));
    }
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
