#pragma once

#include "SVMacMapAssistantViewController.h"
#include "SVMapRoutePolyline.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/HVInstanceInfoMixin.h"
#include "platform/maps/MapPoint.h"

#include <QColor>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

// Draws one run of the route: a red line 3 points wide with round caps and joins, at the run's opacity
// while the route is edited and faint (0.25) in the other edit modes. It follows the assistant's edit
// mode for as long as it exists. Main thread only.
class SVMapRouteRenderer : public HVInstanceInfoMixin {
public:
    using EditMode = SVMacMapAssistantViewController::EditMode;

    // `needsDisplay` asks the map to redraw the run.
    static std::shared_ptr<SVMapRouteRenderer> make(std::shared_ptr<const SVMapRoutePolyline> polyline,
                                                    const std::shared_ptr<SVMacMapAssistantViewController> &controller,
                                                    std::function<void()> needsDisplay = {});

    // Applies the line style of the edit mode.
    void update(EditMode mode);

    const SVMapRoutePolyline &polyline() const { return *m_polyline; }
    double alpha() const { return m_alpha; }
    double lineWidth() const { return m_lineWidth; }
    QColor strokeColor() const { return m_strokeColor; }
    Qt::PenCapStyle lineCap() const { return m_lineCap; }
    Qt::PenJoinStyle lineJoin() const { return m_lineJoin; }

    // Paints the run with the map point `viewOrigin` at the painter's (0, 0), scaled by `zoomScale`.
    void draw(QPainter &painter, double zoomScale, const platform::MapPoint &viewOrigin) const;

    SVMapRouteRenderer(const SVMapRouteRenderer &) = delete;
    SVMapRouteRenderer &operator=(const SVMapRouteRenderer &) = delete;

private:
    SVMapRouteRenderer(std::shared_ptr<const SVMapRoutePolyline> polyline, std::function<void()> needsDisplay);

    const std::shared_ptr<const SVMapRoutePolyline> m_polyline;
    const std::function<void()> m_needsDisplay;
    double m_alpha = 1.0;
    double m_lineWidth = 0.0;
    QColor m_strokeColor;
    Qt::PenCapStyle m_lineCap = Qt::FlatCap;
    Qt::PenJoinStyle m_lineJoin = Qt::MiterJoin;
    std::vector<platform::Cancellable> m_observers;
};
