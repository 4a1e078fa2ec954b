#pragma once

#include "platform/foundation/Cancellable.h"
#include "platform/maps/MapCoordinate.h"
#include "platform/maps/MapRect.h"

#include <memory>
#include <mutex>
#include <vector>

class SVMacMapAssistantViewController;

// The frame the map assistant draws over its map: the region the map layer covers and, inside it, the part
// the stage shows. It answers with the assistant's live rectangles, never a copy of its own, and may be read
// from any thread (the map draws its overlays on threads of its own). Its coordinate, the centre of the map
// rectangle, follows every change of the stage rectangle.
class SVMapFrameOverlay : public std::enable_shared_from_this<SVMapFrameOverlay> {
public:
    // The overlay refers to the assistant without keeping it: the assistant's own views hold the overlay, so
    // a strong reference would keep the closed sheet, its state and its views alive for good. Once the
    // assistant is gone the overlay frames nothing.
    static std::shared_ptr<SVMapFrameOverlay> make(std::shared_ptr<SVMacMapAssistantViewController> controller);

    platform::MapRect mapRect() const;
    platform::MapRect stageRect() const;
    platform::MapCoordinate coordinate() const;
    void setCoordinate(const platform::MapCoordinate &coordinate);
    // Always the whole world, whatever the map area becomes.
    static constexpr platform::MapRect boundingMapRect() { return platform::MapRect::world(); }
    // Whether the rectangle meets the map rectangle, taken in its parts on either side of the 180th meridian.
    bool intersects(const platform::MapRect &rect) const;

private:
    explicit SVMapFrameOverlay(std::shared_ptr<SVMacMapAssistantViewController> controller);
    platform::MapCoordinate centreOfMapRect() const;

    const std::weak_ptr<SVMacMapAssistantViewController> m_controller;
    std::vector<platform::Cancellable> m_observers;
    mutable std::mutex m_lock;
    platform::MapCoordinate m_coordinate;
};
