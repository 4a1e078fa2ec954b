/*
 * Supplies the assistant's live map and stage rectangles under a mutex, along with a stored centre
 * coordinate that is renewed whenever the stage rectangle is published. The assistant is held
 * weakly, so each read first tries to lock it and falls back to an empty rectangle.
 */
#include "SVMapFrameOverlay.h"

#include "SVMacMapAssistantViewController.h"

#include "platform/maps/MapProjection.h"

#include <stdexcept>

SVMapFrameOverlay::SVMapFrameOverlay(std::shared_ptr<SVMacMapAssistantViewController> controller)
    : m_controller(controller)
{
}

std::shared_ptr<SVMapFrameOverlay> SVMapFrameOverlay::make(std::shared_ptr<SVMacMapAssistantViewController> controller)
{
    if (!controller)
        throw std::invalid_argument("SVMapFrameOverlay needs the map assistant it frames");
    // The observer needs a weak pointer to the finished object, so it is attached here and not in
    // the constructor. Capturing a strong pointer would form a cycle, since the overlay owns its
    // observers.
    std::shared_ptr<SVMapFrameOverlay> overlay(new SVMapFrameOverlay(controller));
    overlay->setCoordinate(overlay->centreOfMapRect());
    const std::weak_ptr<SVMapFrameOverlay> weak = overlay;
    overlay->m_observers.push_back(controller->mapArea().stageRectPublisher().sink([weak](const platform::MapRect &) {
        if (const auto self = weak.lock())
            self->setCoordinate(self->centreOfMapRect());
    }));
    return overlay;
}

platform::MapRect SVMapFrameOverlay::mapRect() const
{
    const std::lock_guard guard(m_lock);
    const auto controller = m_controller.lock();
    return controller ? controller->mapArea().mapRect() : platform::MapRect{};
}

platform::MapRect SVMapFrameOverlay::stageRect() const
{
    const std::lock_guard guard(m_lock);
    const auto controller = m_controller.lock();
    return controller ? controller->mapArea().stageRect() : platform::MapRect{};
}

platform::MapCoordinate SVMapFrameOverlay::coordinate() const
{
    const std::lock_guard guard(m_lock);
    return m_coordinate;
}

void SVMapFrameOverlay::setCoordinate(const platform::MapCoordinate &coordinate)
{
    const std::lock_guard guard(m_lock);
    m_coordinate = coordinate;
}

// Takes m_lock through mapRect(), so it must not be called with that lock held: std::mutex is not
// recursive. Callers work out the centre first and then pass it to setCoordinate, which locks
// anew.
platform::MapCoordinate SVMapFrameOverlay::centreOfMapRect() const
{
    return platform::MapProjection::coordinate(mapRect().center());
}

bool SVMapFrameOverlay::intersects(const platform::MapRect &rect) const
{
    std::vector<platform::MapRect> portions;
    try {
        portions = mapRect().normalizedPortions();
    } catch (const std::invalid_argument &) {
        // A map rectangle without finite bounds covers nothing.
        return false;
    }
    for (const platform::MapRect &portion : portions) {
        if (portion.intersects(rect))
            return true;
    }
    return false;
}
