#pragma once

#include "controllers/SVControllerMode.h"

#include "platform/foundation/Subject.h"

#include <QGraphicsObject>
#include <QGraphicsView>
#include <functional>
#include <memory>

class QGraphicsScene;
class SVDocument;

// The storyboard's root item: the parent of every item of the storyboard, as large as the strip. Its
// size is set by the storyboard controller's layout; the scene's rectangle follows it.
class SVMacStoryboardRootView : public QGraphicsObject {
public:
    explicit SVMacStoryboardRootView(QGraphicsItem *parent = nullptr);

    std::shared_ptr<SVDocument> document() const { return m_document.lock(); }
    void setDocument(const std::shared_ptr<SVDocument> &document) { m_document = document; }
    SVControllerMode mode() const { return m_mode; }
    void setMode(SVControllerMode mode) { m_mode = mode; }

    QSizeF size() const { return m_size; }
    void setSize(const QSizeF &size);

    QRectF boundingRect() const override { return QRectF(QPointF(0.0, 0.0), m_size); }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}

private:
    std::weak_ptr<SVDocument> m_document;
    SVControllerMode m_mode = SVControllerMode::authoring;
    QSizeF m_size;
};

// The view that scrolls the storyboard: it shows the root item over the storyboard's background grey,
// tells its owner of pinches, Ctrl+wheel steps and clicks, and reports where it is scrolled to.
class SVMacStoryboardScrollView : public QGraphicsView {
public:
    // Began, changed or ended, with the magnification accumulated since the gesture began.
    enum class GestureState { began, changed, ended };

    explicit SVMacStoryboardScrollView(QWidget *parent = nullptr);

    SVMacStoryboardRootView *rootView() const { return m_rootView; }
    // The root view's point at the top left of the visible area.
    QPointF scrollPosition() const;
    // Scrolls so that the root view's point becomes the top left of the visible area, as far as it can go.
    void scrollToPoint(const QPointF &point);
    // The part of the root view that is visible.
    QRectF visibleRect() const;

    std::function<void(GestureState state, double magnification)> didPinch;
    std::function<void(const QPointF &rootPoint, Qt::KeyboardModifiers modifiers)> didClick;
    std::function<void()> didResize;
    // The visible part of the root view after every scroll or resize (the zero rectangle before the first),
    // and the view's magnification with it.
    platform::CurrentValueSubject<QRectF> didScroll{QRectF()};
    platform::CurrentValueSubject<double> didZoom{1.0};

    // The background of the window's colour theme and scheme.
    QColor backgroundColor() const;

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    bool viewportEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void sendScroll();

    QGraphicsScene *m_scene = nullptr;
    SVMacStoryboardRootView *m_rootView = nullptr;
    double m_pinchMagnification = 0.0;
};
