/*
 * Computes points and rectangles whose y grows upwards from Qt's geometry, whose y grows
 * downwards. The named points of a view pass through pointOfView() and those of a screen through
 * pointOfScreen(); both end in pointOf(), which picks a column and a row of a rectangle. The
 * overloads for a window first swap it for its content view, then use the view's overload. Nothing
 * is cached: sizes, the primary screen and the mouse position are read at each call, so a result
 * holds only for the layout of that moment.
 */
#include "HVScriptPositions.h"

#include "HVScriptEnvironment.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

namespace HVScriptPosition {

QWidget *contentView(QWidget *window)
{
    auto *main = qobject_cast<QMainWindow *>(window);
    // qobject_cast answers null for a null window too, so a null argument comes back as null
    // instead of being dereferenced.
    if (!main || !main->centralWidget() || qobject_cast<QSplitter *>(main->centralWidget()))
        return window;
    return main->centralWidget();
}

namespace {

// The bounds of a view with y upwards: the same size, from (0, 0).
QRectF boundsOf(const QWidget *view)
{
    return view ? QRectF(QPointF(0, 0), QSizeF(view->size())) : QRectF();
}

const QWidget *contentOf(const QWidget *window)
{
    // The cast only lets const callers share contentView(), which does not modify the widget; the
    // result is const again.
    return contentView(const_cast<QWidget *>(window));
}

QRectF primaryScreenGeometry()
{
    // Without a screen the space is the empty rectangle, and flipping in it merely negates y.
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? QRectF(screen->geometry()) : QRectF();
}

// The rows and columns of a rectangle with y upwards: the top row is at the larger y.
enum class Column { left, middle, right };
enum class Row { top, middle, bottom };

QPointF pointOf(const QRectF &rect, Column column, Row row)
{
    const double x = column == Column::left ? rect.left() : column == Column::right ? rect.right() : rect.center().x();
    // With y upwards, QRectF's "bottom" (top + height) is the top edge.
    const double y = row == Row::top ? rect.bottom() : row == Row::bottom ? rect.top() : rect.center().y();
    return {x, y};
}

// The inset is applied before the point is picked, so it pushes edge points inwards and leaves
// middle ones alone. In a 400x300 view with inset (10, 20) the rectangle spans x 10 to 390 and y
// 20 to 280: the top left is (10, 280), the top middle (200, 280).
QPointF pointOfView(const QWidget *view, const QSizeF &insetSize, Column column, Row row)
{
    if (!view)
        return {};
    return pointOf(inset(boundsOf(view), insetSize), column, row);
}

QPointF pointOfScreen(const QScreen *screen, Column column, Row row)
{
    if (!screen)
        return {};
    // The flip uses the primary screen, not this one. With a 1920x1080 primary at (0, 0), a
    // 1280x720 screen at (1920, 0) spans y 360 to 1080, so its bottom left is (1920, 360).
    return pointOf(fromGlobal(QRectF(screen->geometry())), column, row);
}

} // namespace

QPointF flipped(const QPointF &point, const QRectF &space)
{
    // In a space from 0 to 600, y 10 becomes 590 and 590 becomes 10 again. Adding both edges keeps
    // this right for a space that does not start at 0.
    return {point.x(), space.top() + space.bottom() - point.y()};
}

QPointF toView(const QWidget *view, const QPointF &point)
{
    return flipped(point, boundsOf(view));
}

QPointF toGlobal(const QPointF &point)
{
    return flipped(point, primaryScreenGeometry());
}

QPointF fromGlobal(const QPointF &globalPoint)
{
    return flipped(globalPoint, primaryScreenGeometry());
}

QRectF fromGlobal(const QRectF &globalRect)
{
    // Qt's bottom edge has the smallest y after the flip, so it becomes the new origin. On a 1080
    // high primary screen at (0, 0), a rectangle at (100, 200) of 300x50 has its lower edge at 250
    // and becomes (100, 830), still 300x50.
    const QPointF bottomLeftCorner = fromGlobal(globalRect.bottomLeft());
    return {bottomLeftCorner, globalRect.size()};
}

QRectF toGlobal(const QRectF &rect)
{
    // The rectangle's top edge (its larger y) becomes Qt's top-left corner.
    const QPointF topLeftCorner = toGlobal(QPointF(rect.left(), rect.bottom()));
    return {topLeftCorner, rect.size()};
}

QRectF inset(const QRectF &rect, const QSizeF &inset)
{
    return rect.adjusted(inset.width(), inset.height(), -inset.width(), -inset.height());
}

QPointF relativePoint(const QPointF &fraction, const QWidget *view)
{
    if (!view)
        return {};
    // Fractions count from the bottom left: (0.25, 0.75) of a 400x200 view is (100, 150). They are
    // not clamped, so values outside 0 to 1 give points outside the view.
    const QRectF bounds = boundsOf(view);
    return {bounds.left() + bounds.width() * fraction.x(), bounds.top() + bounds.height() * fraction.y()};
}

QPointF relativePoint(const QPointF &fraction, Window window)
{
    return relativePoint(fraction, contentOf(window.window));
}

QPointF topLeft(const QWidget *view, const QSizeF &inset)
{
    return pointOfView(view, inset, Column::left, Row::top);
}
QPointF top(const QWidget *view, const QSizeF &inset)
{
    return pointOfView(view, inset, Column::middle, Row::top);
}
QPointF topRight(const QWidget *view, const QSizeF &inset)
{
    return pointOfView(view, inset, Column::right, Row::top);
}
QPointF left(const QWidget *view, const QSizeF &inset)
{
    return pointOfView(view, inset, Column::left, Row::middle);
}
QPointF center(const QWidget *view)
{
    return pointOfView(view, QSizeF(0, 0), Column::middle, Row::middle);
}
QPointF right(const QWidget *view, const QSizeF &inset)
{
    return pointOfView(view, inset, Column::right, Row::middle);
}
QPointF bottomLeft(const QWidget *view, const QSizeF &inset)
{
    return pointOfView(view, inset, Column::left, Row::bottom);
}
QPointF bottom(const QWidget *view, const QSizeF &inset)
{
    return pointOfView(view, inset, Column::middle, Row::bottom);
}
QPointF bottomRight(const QWidget *view, const QSizeF &inset)
{
    return pointOfView(view, inset, Column::right, Row::bottom);
}

// A null window stays null through contentOf(), so the view's overload called here supplies the
// (0, 0) answer.
QPointF topLeft(Window window, const QSizeF &inset)
{
    return topLeft(contentOf(window.window), inset);
}
QPointF top(Window window, const QSizeF &inset)
{
    return top(contentOf(window.window), inset);
}
QPointF topRight(Window window, const QSizeF &inset)
{
    return topRight(contentOf(window.window), inset);
}
QPointF left(Window window, const QSizeF &inset)
{
    return left(contentOf(window.window), inset);
}
QPointF center(Window window)
{
    return center(contentOf(window.window));
}
QPointF right(Window window, const QSizeF &inset)
{
    return right(contentOf(window.window), inset);
}
QPointF bottomLeft(Window window, const QSizeF &inset)
{
    return bottomLeft(contentOf(window.window), inset);
}
QPointF bottom(Window window, const QSizeF &inset)
{
    return bottom(contentOf(window.window), inset);
}
QPointF bottomRight(Window window, const QSizeF &inset)
{
    return bottomRight(contentOf(window.window), inset);
}

QPointF topLeft(const QScreen *screen)
{
    return pointOfScreen(screen, Column::left, Row::top);
}
QPointF top(const QScreen *screen)
{
    return pointOfScreen(screen, Column::middle, Row::top);
}
QPointF topRight(const QScreen *screen)
{
    return pointOfScreen(screen, Column::right, Row::top);
}
QPointF left(const QScreen *screen)
{
    return pointOfScreen(screen, Column::left, Row::middle);
}
QPointF center(const QScreen *screen)
{
    return pointOfScreen(screen, Column::middle, Row::middle);
}
QPointF right(const QScreen *screen)
{
    return pointOfScreen(screen, Column::right, Row::middle);
}
QPointF bottomLeft(const QScreen *screen)
{
    return pointOfScreen(screen, Column::left, Row::bottom);
}
QPointF bottom(const QScreen *screen)
{
    return pointOfScreen(screen, Column::middle, Row::bottom);
}
QPointF bottomRight(const QScreen *screen)
{
    return pointOfScreen(screen, Column::right, Row::bottom);
}

QPointF mousePoint(Window window, const QPointF &offset)
{
    const QWidget *content = contentOf(window.window);
    if (!content)
        return {};
    // The pointer may be outside the content view; the result is then negative or beyond its size.
    // The offset is added after the flip, so a positive y offset moves the point up.
    const QPointF local = content->mapFromGlobal(QCursor::pos());
    return toView(content, local) + offset;
}

QPointF offscreen()
{
    return {1000000, 1000000};
}

QRectF screenFrame(const QSizeF &insetSize)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // The parameter is named insetSize because one named inset would hide the function called
    // here.
    return inset(fromGlobal(QRectF(screen->geometry())), insetSize);
}

} // namespace HVScriptPosition

QWidget *HVScriptValue::namedWindow(const QString &name)
{
    const auto &environment = HVScriptEnvironment::shared();
    // The guarded form is tried first. If it is found but its widget has been deleted, the answer
    // is null at once, without trying the plain pointer; a plain pointer is returned as stored,
    // with no check that its widget still exists.
    if (const auto guarded = environment->value<QPointer<QWidget>>(name))
        return guarded->data();
    return environment->value<QWidget *>(name).value_or(nullptr);
}
