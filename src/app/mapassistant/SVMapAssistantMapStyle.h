#pragma once

#include "SVMapAssistantPublished.h"

#include "layers/SVMapType.h"
#include "platform/maptiles/MapTile.h"

#include <QPointF>
#include <QUrl>
#include <optional>

// What kind of map the map assistant edits: one of the drawn map styles or a custom image of the user's,
// whether points of interest show, and the custom image with its scroll position. Main thread only.
class SVMapAssistantMapStyle {
public:
    platform::Subject<> objectWillChange;

    SVMapType mapType() const { return m_mapType.value(); }
    void setMapType(SVMapType type) { m_mapType.set(type); }
    SVMapPublished<SVMapType> &mapTypeProperty() { return m_mapType; }

    bool showPOI() const { return m_showPOI.value(); }
    void setShowPOI(bool show) { m_showPOI.set(show); }
    SVMapPublished<bool> &showPOIProperty() { return m_showPOI; }

    const std::optional<QUrl> &customMapURL() const { return m_customMapURL.value(); }
    void setCustomMapURL(std::optional<QUrl> url) { m_customMapURL.set(std::move(url)); }
    SVMapPublished<std::optional<QUrl>> &customMapURLProperty() { return m_customMapURL; }

    QPointF customMapScrollPos() const { return m_customMapScrollPos.value(); }
    void setCustomMapScrollPos(QPointF position) { m_customMapScrollPos.set(position); }
    SVMapPublished<QPointF> &customMapScrollPosProperty() { return m_customMapScrollPos; }

    bool isCustom() const { return mapType() == SVMapType::custom; }
    // The drawn style that shows a map type; a custom map shows as standard light where a drawn map is
    // needed.
    static platform::MapStyle tileStyle(SVMapType type);
    platform::MapStyle tileStyle() const { return tileStyle(mapType()); }

private:
    SVMapPublished<SVMapType> m_mapType{objectWillChange, SVMapType::standardLight};
    SVMapPublished<bool> m_showPOI{objectWillChange, false};
    SVMapPublished<std::optional<QUrl>> m_customMapURL{objectWillChange, std::nullopt};
    SVMapPublished<QPointF> m_customMapScrollPos{objectWillChange, QPointF()};
};
