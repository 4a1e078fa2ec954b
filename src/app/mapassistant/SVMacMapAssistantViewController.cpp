#include "SVMacMapAssistantViewController.h"

#include "pane/SVMacAuthoringDocument.h"

#include "platform/foundation/LogCategories.h"

platform::MapRect SVMacMapAssistantViewController::MapArea::mapRect() const
{
    const std::lock_guard guard(m_lock);
    return m_mapRect;
}

platform::MapRect SVMacMapAssistantViewController::MapArea::stageRect() const
{
    const std::lock_guard guard(m_lock);
    return m_stageRect;
}

void SVMacMapAssistantViewController::MapArea::setMapRect(const platform::MapRect &rect)
{
    {
        const std::lock_guard guard(m_lock);
        m_mapRect = rect;
    }
    m_mapRectChanged.send(rect);
}

void SVMacMapAssistantViewController::MapArea::setStageRect(const platform::MapRect &rect)
{
    {
        const std::lock_guard guard(m_lock);
        m_stageRect = rect;
    }
    m_stageRectChanged.send(rect);
}

HVMenuItemHandlers SVMacMapAssistantViewController::menuItemHandlers(const SVPaneContext &)
{
    return {};
}

void SVMacMapAssistantViewController::mapAssistant(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    if (document)
        platform::logGeneral().warning(QStringLiteral(
            "SVMacMapAssistantViewController.mapAssistant(for:) the map assistant is not available yet"));
}

void SVMacMapAssistantViewController::showSheet(const std::shared_ptr<SVMapObject> &mapObject,
                                                const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    if (!document || !documentWindow(*document))
        return;
    platform::logGeneral().debug(QStringLiteral("usage event show.mapAssistant"));
    if (mapObject)
        mapAssistant(document);
}
