#include "SVPrefs.h"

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

SVPrefs::SVPrefs()
{
    platform::prefs().registerDefaults({{gridTypeKey, static_cast<qint64>(SVStageGridType::regular)},
                                        {showPseudo3DKey, false},
                                        {showDebugMenuKey, false},
                                        {playFromBeginningKey, true}});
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
    return stageGridTypeFromRaw(platform::prefs().integerValue(gridTypeKey)).value_or(SVStageGridType::regular);
}

void SVPrefs::setGridType(SVStageGridType type)
{
    platform::prefs().setValue(gridTypeKey, static_cast<qint64>(type));
}

bool SVPrefs::showPseudo3D() const
{
    return platform::prefs().boolValue(showPseudo3DKey);
}

void SVPrefs::setShowPseudo3D(bool show)
{
    platform::prefs().setValue(showPseudo3DKey, show);
}

bool SVPrefs::showDebugMenu() const
{
    return platform::prefs().boolValue(showDebugMenuKey);
}

void SVPrefs::setShowDebugMenu(bool show)
{
    platform::prefs().setValue(showDebugMenuKey, show);
}

bool SVPrefs::playFromBeginning() const
{
    return platform::prefs().boolValue(playFromBeginningKey);
}

void SVPrefs::setPlayFromBeginning(bool fromBeginning)
{
    platform::prefs().setValue(playFromBeginningKey, fromBeginning);
}
