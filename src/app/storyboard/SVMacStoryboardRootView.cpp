#include "SVMacStoryboardRootView.h"

#include "platform/widgets/HVColorTheme.h"

#include <QGraphicsScene>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

SVMacStoryboardRootView::SVMacStoryboardRootView(QGraphicsItem *parent) : QGraphicsObject(parent)
{
    setFlag(ItemHasNoContents);
}

void SVMacStoryboardRootView::setSize(const QSizeF &size)
{
    if (size == m_size)
        return;
    prepareGeometryChange();
    m_size = size;
    if (QGraphicsScene *owner = scene())
        owner->setSceneRect(QRectF(QPointF(0.0, 0.0), size));
}

SVMacStoryboardScrollView::SVMacStoryboardScrollView(QWidget *parent) : QGraphicsView(parent)
{
    setObjectName(QStringLiteral("SVMacStoryboardScrollView"));
    m_scene = new QGraphicsScene(this);
    // Items come and go in thousands during a rebuild: the index would cost more than it saves.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    m_rootView = new SVMacStoryboardRootView;
    m_scene->addItem(m_rootView);
    m_scene->setSceneRect(QRectF());
    setScene(m_scene);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The controller places the scroll position itself (zoom anchoring, the stored view state).
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setRenderHint(QPainter::Antialiasing);
    viewport()->grabGesture(Qt::PinchGesture);
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { sendScroll(); });
}

void SVMacStoryboardScrollView::sendScroll()
{
    didScroll.send(mapToScene(viewport()->rect()).boundingRect());
    didZoom.send(transform().m11());
}

QColor SVMacStoryboardScrollView::backgroundColor() const
{
    return HVColorTheme::of(this).backgroundColor(HVColorTheme::colorSchemeOf(this));
}

void SVMacStoryboardScrollView::drawBackground(QPainter *painter, const QRectF &rect)
{
    painter->fillRect(rect, backgroundColor());
}

QPointF SVMacStoryboardScrollView::scrollPosition() const
{
    return mapToScene(QPoint(0, 0));
}

void SVMacStoryboardScrollView::scrollToPoint(const QPointF &point)
{
    const QPointF delta = point - scrollPosition();
    if (std::isfinite(delta.x()))
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(std::lround(delta.x())));
    if (std::isfinite(delta.y()))
        verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::lround(delta.y())));
}

QRectF SVMacStoryboardScrollView::visibleRect() const
{
    return mapToScene(viewport()->rect()).boundingRect().intersected(m_rootView->boundingRect());
}

bool SVMacStoryboardScrollView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            m_pinchMagnification = 0.0;
            if (didPinch)
                didPinch(GestureState::began, 0.0);
            return true;
        case Qt::ZoomNativeGesture:
            m_pinchMagnification += gesture->value();
            if (didPinch)
                didPinch(GestureState::changed, m_pinchMagnification);
            return true;
        case Qt::EndNativeGesture:
            if (didPinch)
                didPinch(GestureState::ended, m_pinchMagnification);
            return true;
        default:
            break;
        }
    }
    return QGraphicsView::viewportEvent(event);
}

void SVMacStoryboardScrollView::wheelEvent(QWheelEvent *event)
{
    // Where no pinch arrives, Ctrl and the wheel zoom by the same rule: each step is a short pinch of its own.
    if (event->modifiers() == Qt::ControlModifier && didPinch) {
        const double steps = event->angleDelta().y() / 120.0;
        if (steps != 0.0) {
            didPinch(GestureState::began, 0.0);
            didPinch(GestureState::changed, steps * 0.2);
            didPinch(GestureState::ended, steps * 0.2);
        }
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

void SVMacStoryboardScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    QGraphicsView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && didClick)
        didClick(mapToScene(event->position().toPoint()), event->modifiers());
}

void SVMacStoryboardScrollView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    if (didResize)
        didResize();
    sendScroll();
}
