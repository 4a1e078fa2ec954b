#pragma once

#include "platform/foundation/Cancellable.h"

#include "layers/SVMapObject.h"

#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class SVMacMapAssistantViewController;

// The user's own map image at the assistant's zoom scale, with the route drawn over it as lines (one run
// per opacity) and the route points and locations as red dots, each with a menu. Presses on the image
// become the controller's custom-map mouse events, through which the user edits locations and the route:
// a press is the mouse-down, moves with the button held are drags, the release is the mouse-up. The view is
// as large as the image at the zoom scale and follows every change of it; the dots and lines keep their
// size at every zoom. Only the dots of the edit mode's kind are enabled (the others are drawn faint), and
// the route lines are faint outside the route mode. Main thread only.
class SVMacCustomMapView : public QWidget {
public:
    using Controller = SVMacMapAssistantViewController;
    using RoutePoint = SVMapObject::RoutePoint;

    static constexpr double routePointSize = 9.0;
    static constexpr double wayPointSize = 17.0;
    static constexpr double routeLineWidth = 4.0;
    static constexpr double disabledOpacity = 0.33;
    static const QColor red;

    // The image at `url` is read once, here: a new image makes a new view.
    SVMacCustomMapView(const std::shared_ptr<Controller> &controller, const std::optional<QUrl> &url,
                       QWidget *parent = nullptr);
    ~SVMacCustomMapView() override;

    const std::optional<QUrl> &url() const { return m_url; }
    bool hasImage() const { return !m_image.isNull(); }
    // The pixel size of the biggest picture in the file; zero without a URL.
    QSize imageSize() const { return m_imageSize; }
    // The image size times the zoom scale.
    QSizeF zoomedSize() const;
    // Where a point of the image lies in the view: its position times the zoom scale.
    QPointF viewPoint(const RoutePoint &point) const;

    // One dot as drawn: its centre in view points, its diameter and whether it takes presses and menus.
    struct Dot {
        qsizetype index = 0;
        bool isLocation = false;
        QPointF center;
        double size = routePointSize;
        bool isEnabled = false;
        double opacity = 1.0;
    };
    // The route points' dots, then the locations'.
    std::vector<Dot> dots() const;
    // One run of the route line as drawn: its points in view points and its opacity.
    struct Line {
        qsizetype startIndex = 0;
        double opacity = 1.0;
        std::vector<QPointF> points;
    };
    std::vector<Line> lines() const;

    // The menu of a dot: "Delete Location" for a location; "Waypoint", the opacity submenu, "Delete Route
    // Point" and (on a curve) "Delete Route Curve" for a route point.
    std::unique_ptr<QMenu> makeMenu(qsizetype index, bool isLocation) const;
    // The enabled dot under a view position; the last drawn wins, as it lies on top.
    std::optional<Dot> dotAt(const QPointF &position) const;

    // How many moves of the running press were handed on as drags.
    int dragIteration() const { return m_dragIteration; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    double zoomScale() const;
    void fitToZoom();

    std::weak_ptr<Controller> m_controller;
    std::optional<QUrl> m_url;
    QPixmap m_image;
    QSize m_imageSize{0, 0};
    int m_dragIteration = 0;
    bool m_pressing = false;
    bool m_shownOnce = false;
    std::vector<platform::Cancellable> m_observers;
};
