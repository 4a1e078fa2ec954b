#pragma once

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/HVInstanceInfoMixin.h"
#include "platform/foundation/RateLimiter.h"
#include "platform/maps/MapRect.h"

#include <QColor>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class SVMacMapAssistantViewController;
class SVMapFrameOverlay;

// Draws the frame of the map area on the assistant's map: a black-and-blue border with round handles at
// its corners and, while the map area is being edited, a grey veil over the part that the stage does not
// show and a thin white outline of the stage area. Every length is given in screen points and divided by
// the zoom, so the frame looks the same at every zoom. It follows the assistant's edit mode (a redraw of
// everything) and map area (at most every 0.05 seconds, a redraw of the old and the new frame only).
// Main thread only: the map paints its overlays on the main thread.
class SVMapFrameRenderer : public HVInstanceInfoMixin {
public:
    // One drawing step, in map points.
    struct Component {
        QRectF rect;
        QColor color;
        // The ellipse inscribed in rect instead of the rectangle.
        bool oval = false;
        bool operator==(const Component &) const = default;
    };
    // Asks the map to redraw a map area, or everything when none is given.
    using NeedsDisplay = std::function<void(const std::optional<platform::MapRect> &)>;

    // The renderer of the frame overlay of the assistant; both must exist.
    static std::shared_ptr<SVMapFrameRenderer> make(std::shared_ptr<SVMapFrameOverlay> overlay,
                                                    std::shared_ptr<SVMacMapAssistantViewController> controller,
                                                    NeedsDisplay needsDisplay = {});
    ~SVMapFrameRenderer() override;

    const std::shared_ptr<SVMapFrameOverlay> &overlay() const { return m_overlay; }
    // The overlay's rectangles as last loaded.
    platform::MapRect mapRect() const { return m_mapRect; }
    platform::MapRect stageRect() const { return m_stageRect; }

    // Whether anything of the frame falls into the tile at a zoom of `zoomScale` view points per map point:
    // the tile meets the frame grown by the reach of its handles.
    bool canDraw(const platform::MapRect &tile, double zoomScale) const;
    // Paints the frame with the map point `viewOrigin` at the painter's (0, 0), scaled by `zoomScale`.
    void draw(QPainter &painter, double zoomScale, const platform::MapPoint &viewOrigin) const;
    // What draw() paints, in order: veil, stage outline (both only while editing), outer and inner frame,
    // outer and inner handles.
    std::vector<Component> components(double zoomScale, bool isEditing) const;

    // One component of the colour per part of the rectangle on either side of the 180th meridian.
    static std::vector<Component> maskComponents(const platform::MapRect &rect, const QColor &color);
    // Of the parts of a rectangle within the world (MapRect::normalizedPortions), the one that holds its
    // west edge and the one that holds its east edge. Across the 180th meridian the west edge lies on the
    // part inside the world (the second) and the east edge on the remainder wrapped round to the world's
    // west side (the first); taking them the other way round would put both side edges on the meridian.
    static platform::MapRect leftmost(const std::vector<platform::MapRect> &portions);
    static platform::MapRect rightmost(const std::vector<platform::MapRect> &portions);

    // How far the handles reach beyond the frame's edges, in screen points.
    static constexpr double handleReach = 7.5;

    SVMapFrameRenderer(const SVMapFrameRenderer &) = delete;
    SVMapFrameRenderer &operator=(const SVMapFrameRenderer &) = delete;

private:
    SVMapFrameRenderer(std::shared_ptr<SVMapFrameOverlay> overlay,
                       std::shared_ptr<SVMacMapAssistantViewController> controller, NeedsDisplay needsDisplay);
    void update();
    void setNeedsDisplay(const std::optional<platform::MapRect> &rect) const;
    bool isEditing() const;

    const std::shared_ptr<SVMapFrameOverlay> m_overlay;
    const std::weak_ptr<SVMacMapAssistantViewController> m_controller;
    const NeedsDisplay m_needsDisplay;
    platform::MapRect m_mapRect;
    platform::MapRect m_stageRect;
    platform::Throttler m_areaChanges{std::chrono::milliseconds(50)};
    std::vector<platform::Cancellable> m_observers;
};
