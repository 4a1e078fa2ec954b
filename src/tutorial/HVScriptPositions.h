#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QScreen;
class QWidget;

// Points that scripts write as arguments of command factories, measured when the command evaluates them.
// Every point here has y growing upwards: inside a view, from the bottom edge of its bounds; on the screens,
// from the bottom edge of the primary screen. flipped() is the one place where such a point becomes one of
// Qt's (y growing downwards) and back. Every helper whose view, window or screen is absent answers (0, 0).
// Main thread only.
namespace HVScriptPosition {

// The content view of a window, which positions in the window are measured in and overlays on it stand
// on: a main window's central widget, else the window itself. A central splitter would take an overlay
// for a pane of its own and squeeze its panes to make room: for it, the main window itself.
QWidget *contentView(QWidget *window);

// A window rather than a view: its content view's bounds are measured.
struct Window {
    QWidget *window = nullptr;
};
inline Window window(QWidget *window)
{
    return Window{window};
}

// The same point with y counted from the other edge of `space` (an involution: it converts both ways).
QPointF flipped(const QPointF &point, const QRectF &space);
// A point of the view's bounds (y upwards) in the view's own Qt coordinates.
QPointF toView(const QWidget *view, const QPointF &point);
// A point of the screens (y upwards) in Qt's global coordinates, and back.
QPointF toGlobal(const QPointF &point);
QPointF fromGlobal(const QPointF &globalPoint);
// A rectangle of Qt's global coordinates with y upwards, and back.
QRectF fromGlobal(const QRectF &globalRect);
QRectF toGlobal(const QRectF &rect);

// The rectangle shrunk by the inset's width at the left and right and its height at the bottom and top; a
// negative inset grows it.
QRectF inset(const QRectF &rect, const QSizeF &inset);

QPointF relativePoint(const QPointF &fraction, const QWidget *view);
QPointF relativePoint(const QPointF &fraction, Window window);

QPointF topLeft(const QWidget *view, const QSizeF &inset = QSizeF(0, 0));
QPointF top(const QWidget *view, const QSizeF &inset = QSizeF(0, 0));
QPointF topRight(const QWidget *view, const QSizeF &inset = QSizeF(0, 0));
QPointF left(const QWidget *view, const QSizeF &inset = QSizeF(0, 0));
QPointF center(const QWidget *view);
QPointF right(const QWidget *view, const QSizeF &inset = QSizeF(0, 0));
QPointF bottomLeft(const QWidget *view, const QSizeF &inset = QSizeF(0, 0));
QPointF bottom(const QWidget *view, const QSizeF &inset = QSizeF(0, 0));
QPointF bottomRight(const QWidget *view, const QSizeF &inset = QSizeF(0, 0));

QPointF topLeft(Window window, const QSizeF &inset = QSizeF(0, 0));
QPointF top(Window window, const QSizeF &inset = QSizeF(0, 0));
QPointF topRight(Window window, const QSizeF &inset = QSizeF(0, 0));
QPointF left(Window window, const QSizeF &inset = QSizeF(0, 0));
QPointF center(Window window);
QPointF right(Window window, const QSizeF &inset = QSizeF(0, 0));
QPointF bottomLeft(Window window, const QSizeF &inset = QSizeF(0, 0));
QPointF bottom(Window window, const QSizeF &inset = QSizeF(0, 0));
QPointF bottomRight(Window window, const QSizeF &inset = QSizeF(0, 0));

// Of a screen's frame in the screens' coordinates (y upwards).
QPointF topLeft(const QScreen *screen);
QPointF top(const QScreen *screen);
QPointF topRight(const QScreen *screen);
QPointF left(const QScreen *screen);
QPointF center(const QScreen *screen);
QPointF right(const QScreen *screen);
QPointF bottomLeft(const QScreen *screen);
QPointF bottom(const QScreen *screen);
QPointF bottomRight(const QScreen *screen);

// The mouse pointer in the window's content view (y upwards), plus the offset.
QPointF mousePoint(Window window, const QPointF &offset = {});
// Far outside every screen: (1000000, 1000000).
QPointF offscreen();

// The primary screen's frame (y upwards) shrunk by the inset; the zero rectangle without a screen.
QRectF screenFrame(const QSizeF &inset = QSizeF(0, 0));

} // namespace HVScriptPosition

namespace HVScriptValue {
// The window stored under the name in the shared environment (as a QWidget pointer, guarded or not), or null.
QWidget *namedWindow(const QString &name);
} // namespace HVScriptValue
