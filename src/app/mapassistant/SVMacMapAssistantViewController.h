#pragma once

#include "platform/foundation/Subject.h"
#include "platform/maps/MapRect.h"
#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>
#include <mutex>

class SVMacAuthoringDocument;
struct SVPaneContext;
class SVMapObject;

// The assistant that edits a map layer's route and the part of the map it shows. Its menu items come with the
// sheet itself; until then it serves none.
class SVMacMapAssistantViewController {
public:
    // The part of the map the assistant edits: the region the map layer shows (mapRect) and, centred in it
    // with the stage's aspect ratio, the part the stage shows (stageRect). Written on the main thread, read
    // from any (the map draws its overlays on threads of its own); each change is published on the writing
    // thread once the new value can be read.
    class MapArea {
    public:
        platform::MapRect mapRect() const;
        platform::MapRect stageRect() const;
        void setMapRect(const platform::MapRect &rect);
        void setStageRect(const platform::MapRect &rect);
        platform::Publisher<platform::MapRect> &mapRectPublisher() { return m_mapRectChanged; }
        platform::Publisher<platform::MapRect> &stageRectPublisher() { return m_stageRectChanged; }

    private:
        mutable std::mutex m_lock;
        platform::MapRect m_mapRect;
        platform::MapRect m_stageRect;
        platform::Subject<platform::MapRect> m_mapRectChanged;
        platform::Subject<platform::MapRect> m_stageRectChanged;
    };

    MapArea &mapArea() { return m_mapArea; }

    // Opens the assistant for the document; until the assistant itself exists the request is only logged.
    static void mapAssistant(const std::shared_ptr<SVMacAuthoringDocument> &document);
    // The assistant for the map layer as a sheet of the document's window; nothing without a window. Until the
    // assistant itself exists the request is only logged, with its usage event.
    static void showSheet(const std::shared_ptr<SVMapObject> &mapObject,
                          const std::shared_ptr<SVMacAuthoringDocument> &document);
    static HVMenuItemHandlers menuItemHandlers(const SVPaneContext &context);

private:
    MapArea m_mapArea;
};
