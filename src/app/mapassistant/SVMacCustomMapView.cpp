/*
 * Draws a custom map image with the route and its locations on top, and turns mouse input into
 * calls on the controller. The controller owns the zoom, the edit mode and the points; the view
 * holds it weakly and, when it is gone, draws the image alone at zoom 1. dots() and lines()
 * compute the shapes afresh from the controller's current state, so painting and hit testing
 * agree. Observers resize or repaint the view after each change.
 */
#include "SVMacCustomMapView.h"

#include "SVMacMapAssistantViewController.h"

#include <QContextMenuEvent>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <cmath>

const QColor SVMacCustomMapView::red = QColor(255, 59, 48);

SVMacCustomMapView::SVMacCustomMapView(const std::shared_ptr<Controller> &controller, const std::optional<QUrl> &url,
                                       QWidget *parent)
    : QWidget(parent), m_controller(controller), m_url(url)
{
    setObjectName(QStringLiteral("SVMacMapAssistant.customMap"));
    if (m_url) {
        QImageReader reader(m_url->toLocalFile());
        // The format is told from the file's content, so a misleading suffix does not stop the
        // image from loading.
        reader.setDecideFormatFromContent(true);
        const QImage image = reader.read();
        if (!image.isNull())
            m_image = QPixmap::fromImage(image);
        // The controller's size wins and the image's own pixel size is only the fallback. This
        // size is the space the route points are measured in: with a size of 2000 x 1000, an image
        // of 4000 x 2000 pixels is still drawn 2000 wide at zoom 1.
        if (controller)
            m_imageSize = controller->customMapSize();
        if (m_imageSize.isEmpty() && !image.isNull())
            m_imageSize = image.size();
    }
    if (controller) {
        // didSet fires once the new value is stored, so the repaint reads the new state. Only the
        // zoom changes the size of the view; the other changes need no more than a repaint.
        const auto redraw = [this](const auto &...) { update(); };
        m_observers.push_back(controller->zoomScaleProperty().didSet().sink([this](double) { fitToZoom(); }));
        m_observers.push_back(controller->editModeProperty().didSet().sink(redraw));
        m_observers.push_back(controller->route().pointsProperty().didSet().sink(redraw));
        m_observers.push_back(controller->route().locationsProperty().didSet().sink(redraw));
    }
    fitToZoom();
}

SVMacCustomMapView::~SVMacCustomMapView() = default;

double SVMacCustomMapView::zoomScale() const
{
    const auto controller = m_controller.lock();
    return controller ? controller->zoomScale() : 1.0;
}

QSizeF SVMacCustomMapView::zoomedSize() const
{
    return QSizeF(m_imageSize) * zoomScale();
}

QPointF SVMacCustomMapView::viewPoint(const RoutePoint &point) const
{
    return point.cgPoint() * zoomScale();
}

void SVMacCustomMapView::fitToZoom()
{
    // The fixed size follows the zoom, so the view is as large as the zoomed image.
    setFixedSize(sizeHint());
    update();
}

QSize SVMacCustomMapView::sizeHint() const
{
    // Whole points that hold the zoomed image, a rounding error of the zoom's quotient not counted.
    const QSizeF size = zoomedSize();
    // A width of 300.0000001 gives 300 rather than 301, while 300.4 still gives 301.
    return QSize(int(std::ceil(size.width() - 1e-6)), int(std::ceil(size.height() - 1e-6)));
}

// Route points come first and locations after them. This order decides both what is painted on top
// and what dotAt() prefers.
std::vector<SVMacCustomMapView::Dot> SVMacCustomMapView::dots() const
{
    std::vector<Dot> dots;
    const auto controller = m_controller.lock();
    if (!controller)
        return dots;
    const auto mode = controller->editMode();
    const auto add = [&](const std::optional<SVMapObject::RoutePoints> &points, bool isLocation, bool enabled) {
        if (!points)
            return;
        for (qsizetype index = 0; index < qsizetype(points->size()); ++index) {
            const RoutePoint &point = (*points)[std::size_t(index)];
            Dot dot;
            // The index counts within its own list, so it identifies a point only together with
            // isLocation.
            dot.index = index;
            dot.isLocation = isLocation;
            dot.center = viewPoint(point);
            // Locations and waypoints share the larger role's size constant; plain route points
            // have their own. Neither is scaled by the zoom.
            dot.size = isLocation || point.isWaypoint() ? wayPointSize : routePointSize;
            dot.isEnabled = enabled;
            dot.opacity = enabled ? 1.0 : disabledOpacity;
            dots.push_back(dot);
        }
    };
    // At most one of the two lists is enabled, by the edit mode; the dots of a disabled one are
    // still drawn, but faint.
    add(controller->route().points(), false, mode == Controller::EditMode::route);
    add(controller->route().locations(), true, mode == Controller::EditMode::locations);
    return dots;
}

std::vector<SVMacCustomMapView::Line> SVMacCustomMapView::lines() const
{
    std::vector<Line> lines;
    const auto controller = m_controller.lock();
    if (!controller || !controller->route().points())
        return lines;
    const bool editingRoute = controller->editMode() == Controller::EditMode::route;
    // Each run becomes a line of its own, because a stroke has a single opacity.
    for (const Controller::OpacityRun &run : Controller::segments(Controller::indexed(*controller->route().points()))) {
        Line line;
        line.startIndex = run.startIndex;
        // Outside route editing every run gets the same faint opacity, whatever its own is.
        line.opacity = editingRoute ? run.opacity : disabledOpacity;
        for (const RoutePoint &point : run.points)
            line.points.push_back(viewPoint(point));
        lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<SVMacCustomMapView::Dot> SVMacCustomMapView::dotAt(const QPointF &position) const
{
    std::optional<Dot> found;
    // The search does not stop at the first hit: where dots overlap, the last one wins, which is
    // the one painted on top. Disabled dots are never hit. The size is a diameter, so a dot of
    // size 10 is hit up to 5 from its centre, the edge included.
    for (const Dot &dot : dots()) {
        const QPointF delta = position - dot.center;
        if (dot.isEnabled && std::hypot(delta.x(), delta.y()) <= dot.size / 2)
            found = dot;
    }
    return found;
}

// The index refers to the locations or to the route points, depending on isLocation. The caller
// owns the menu; it is empty when the controller is gone.
std::unique_ptr<QMenu> SVMacCustomMapView::makeMenu(qsizetype index, bool isLocation) const
{
    auto menu = std::make_unique<QMenu>();
    const auto controller = m_controller.lock();
    if (!controller)
        return menu;
    const std::weak_ptr<Controller> weak = controller;
    const auto text = [](const char *key) { return Controller::localizedString(QString::fromLatin1(key)); };
    // Each command reaches the controller only while it lives.
    const auto command = [weak](auto action) {
        return [weak, action] {
            if (const auto assistant = weak.lock())
                action(*assistant);
        };
    };
    if (isLocation) {
        QObject::connect(menu->addAction(text("Delete Location")), &QAction::triggered, menu.get(),
                         command([index](Controller &assistant) { assistant.deleteLocation(index); }));
        return menu;
    }
    QAction *waypoint = menu->addAction(text("Waypoint"));
    waypoint->setCheckable(true);
    waypoint->setChecked(controller->isWaypoint(index));
    QObject::connect(waypoint, &QAction::triggered, menu.get(),
                     command([index](Controller &assistant) { assistant.toggleWaypoint(index); }));

    QMenu *opacities = menu->addMenu(text("Opacity From Here"));
    // The step that holds the point's opacity, its fraction dropped: 0.35 checks 30 %.
    const int current = int(controller->opacity(index) * 10.0 + 1e-9);
    // Step 3 reads "30%" and sets 0.3. The small amount added to the current opacity above keeps a
    // product a hair under a whole number from checking the step below.
    for (int step = 0; step <= 10; ++step) {
        QAction *item = opacities->addAction(QString::number(step * 10) + QLatin1Char('%'));
        item->setCheckable(true);
        item->setChecked(step == current);
        const double value = step / 10.0;
        QObject::connect(item, &QAction::triggered, menu.get(),
                         command([index, value](Controller &assistant) { assistant.setOpacity(value, index); }));
    }
    menu->addSeparator();
    QObject::connect(menu->addAction(text("Delete Route Point")), &QAction::triggered, menu.get(),
                     command([index](Controller &assistant) { assistant.deleteRoutePoint(index); }));
    if (controller->isCurvePoint(index)) {
        QObject::connect(menu->addAction(text("Delete Route Curve")), &QAction::triggered, menu.get(),
                         command([index](Controller &assistant) { assistant.deleteCurve(index); }));
    }
    return menu;
}

void SVMacCustomMapView::paintEvent(QPaintEvent *)
{
    // Without an image nothing is painted, not even the route.
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The whole image is stretched to the zoomed size, whatever its own pixel size is.
    painter.drawPixmap(QRectF(QPointF(), zoomedSize()), m_image, QRectF(m_image.rect()));

    painter.setRenderHint(QPainter::Antialiasing);
    for (const Line &line : lines()) {
        // A run of one point has no line to draw, and an empty one has no front() to start from.
        if (line.points.size() < 2)
            continue;
        QPainterPath path(line.points.front());
        for (std::size_t index = 1; index < line.points.size(); ++index)
            path.lineTo(line.points[index]);
        // Flat caps end the line exactly at its last point. The width is in view units, so zooming
        // does not thicken the route.
        QPen pen(red, routeLineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setOpacity(line.opacity);
        painter.strokePath(path, pen);
    }
    for (const Dot &dot : dots()) {
        painter.setOpacity(dot.opacity);
        const QRectF circle(dot.center - QPointF(dot.size / 2, dot.size / 2), QSizeF(dot.size, dot.size));
        painter.setPen(Qt::NoPen);
        painter.setBrush(red);
        painter.drawEllipse(circle);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 0.5));
        // The pen straddles its path, so the outline is inset by half its width: a dot 10 wide
        // gets an ellipse of 9.5, and the outer edge of the stroke meets the dot's edge.
        painter.drawEllipse(circle.adjusted(0.25, 0.25, -0.25, -0.25));
    }
}

void SVMacCustomMapView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later show events must not fit the image again, or they would discard the zoom chosen since.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The first time on screen the image is fitted into the scroll view, once the scroll view has been laid
    // out: it comes on screen with the image, and its size is settled only in the next turn.
    QTimer::singleShot(0, this, [this] {
        // The controller sets the zoom first, so that fitToZoom() then sizes the view by it. The
        // timer is tied to this view and does not fire once the view is destroyed.
        if (const auto controller = m_controller.lock())
            controller->setIntialZoomScaleForCustomMap();
        fitToZoom();
    });
}

void SVMacCustomMapView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const auto controller = m_controller.lock();
    // A press counts only while a controller lives and no other press is under way; moves and
    // releases rely on m_pressing to know that.
    if (!controller || m_pressing)
        return;
    m_pressing = true;
    m_dragIteration = 0;
    controller->mouseDownInCustomMap(event->position(), event->modifiers());
}

void SVMacCustomMapView::mouseMoveEvent(QMouseEvent *event)
{
    const auto controller = m_controller.lock();
    // Moves that do not belong to a press begun here are dropped.
    if (!controller || !m_pressing || !(event->buttons() & Qt::LeftButton))
        return;
    ++m_dragIteration;
    controller->mouseDraggedInCustomMap(event->position());
}

void SVMacCustomMapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressing)
        return QWidget::mouseReleaseEvent(event);
    // The press ends even if the controller has gone since it began.
    m_pressing = false;
    m_dragIteration = 0;
    if (const auto controller = m_controller.lock())
        controller->mouseUpInCustomMap(event->position());
}

void SVMacCustomMapView::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu opens only over an enabled dot and not in the middle of a press.
    const std::optional<Dot> dot = dotAt(event->pos());
    if (!dot || m_pressing)
        return;
    const std::unique_ptr<QMenu> menu = makeMenu(dot->index, dot->isLocation);
    // exec() returns when the menu closes, and the menu is destroyed right after, so each request
    // builds one with current check marks.
    menu->exec(event->globalPos());
}
