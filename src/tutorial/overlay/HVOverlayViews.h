#pragma once

#include "HVOverlayLayer.h"

#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// How a searched identifier matches a view's identifier (its objectName).
enum class HVIdentifierMethod { exactMatch, contains };

// Follows the frame of one view in the coordinates of its window's content view, through the view and every
// view above it. Destroying it ends the observation.
class HVFrameObservation : public QObject {
public:
    HVFrameObservation(QWidget *view, std::function<void(const QRectF &)> handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_view;
    std::function<void(const QRectF &)> m_handler;
    QRectF m_lastReported;
};

using HVFrameObservers = std::vector<std::shared_ptr<HVFrameObservation>>;

namespace HVOverlayViews {

// The content of a window (HVScriptPosition::contentView): a main window's central widget unless that is a
// splitter, else the window itself.
QWidget *contentView(QWidget *window);
// The content view of the view's window; none without a window.
QWidget *rootView(QWidget *view);
// The view's bounds in the coordinates of its window's content view.
QRectF frameInWindowCoordinates(QWidget *view);
// Calls `handler` with the new frameInWindowCoordinates() whenever a move or resize of the view, or of a
// view above it, changes it. A change of what a view shows inside (scrolling) reports nothing.
HVFrameObservers onFrameDidChange(QWidget *view, std::function<void(const QRectF &)> handler);

bool matches(const QWidget *view, const QString &identifier, HVIdentifierMethod method);
// The view itself if it matches, else its first matching descendant in pre-order; windows among the
// descendants are not entered. Views the program hid (a stack's other pages) are searched only when no
// other view matches.
QWidget *subviewWithIdentifier(QWidget *view, const QString &identifier, HVIdentifierMethod method);
// The first match in the window's own views, then in its sheet (a window-modal dialog on it), then in its
// other child windows in order; their own child windows are not searched. A shown match anywhere comes
// before a hidden one.
QWidget *windowSubviewWithIdentifier(QWidget *window, const QString &identifier, HVIdentifierMethod method);

// The sublayer of that name of the view's layers, or none.
std::shared_ptr<HVOverlayLayer> sublayer(QWidget *view, const QString &name);
void removeSublayer(QWidget *view, const QString &name);

} // namespace HVOverlayViews

// A see-through view laid over another one, holding that view's highlight. Mouse events pass through it to
// the views below. It covers its window's content view, so that a frame drawn outside the target stays
// visible; `frame()` of the matched view is what it follows.
class HVEventIgnoringView : public HVLayerHostView {
public:
    explicit HVEventIgnoringView(QWidget *contentView);

    QRectF matchedFrame() const { return m_matchedFrame; }
    void setMatchedFrame(const QRectF &frame);

    // The observations that move it with its target; they live as long as the view.
    HVFrameObservers frameObservers;

    // A new view over `target` inside the content view of the target's window, following the target.
    static HVEventIgnoringView *addSubviewMatchingFrame(QWidget *target);

    // The screen area reported for this overlay while it is shown.
    std::optional<QRectF> criticalRegion;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRectF m_matchedFrame;
};

// The tutorial's own floating windows: they stay above the program's windows and never take the keyboard
// focus from them. Without a compositor (a bare X server) a window cannot be see-through: a panel is drawn
// opaque and cut to its outline, so that only its rounded shape covers what lies below.
//
// Where a client cannot place its own windows (Wayland), the panels go into the window they serve instead:
// child widgets of that window, at the place they would take relative to it and raised above its content.
class HVScriptControllerPanel : public QWidget {
public:
    explicit HVScriptControllerPanel(QWidget *parent = nullptr);
    ~HVScriptControllerPanel() override;

    // Whether the panels go into a window: on Wayland, or as a test forces it (none: as the platform says).
    static bool placesInWindow();
    static void forcePlacesInWindow(std::optional<bool> inWindow);
    // The window the panels go into: the window the tutorial works in, as its runner sets it; without one
    // (or none set) the active window, else the first main window shown.
    static std::function<QWidget *()> hostWindow;

    // Lays the panel out by `frameIn`, given the area it stands in: the primary screen's available area in
    // screen coordinates for a window of its own, the host window's rectangle in the host's coordinates in a
    // window, where it is laid out again whenever the host is resized. Shown and raised.
    void placeIn(std::function<QRect(const QRect &area)> frameIn, QWidget *host = nullptr);
    // Shows the panel at a frame in screen coordinates; in a window, at the same place relative to it. A
    // window of its own is raised only when asked; in a window the panel always comes above the content.
    void placeAt(const QRect &screenFrame, QWidget *host = nullptr, bool raised = true);
    // In a window, moves a panel laid out by placeIn into the host window when that is another one now (the
    // tutorial went on in another document window, or the one it stood in was closed).
    void followHostWindow();
    // The geometry that puts the panel at a frame in screen coordinates where it stands now.
    QRect geometryFor(const QRect &screenFrame) const;
    // The in-window panel under a point in screen coordinates, if `window` holds one there.
    static HVScriptControllerPanel *inWindowPanelAt(const QWidget *window, const QPoint &globalPosition);

    // Clicks on the panel pass to what lies below it, as through the frame of a menu item: for a panel that
    // only shows something (the subtitle strip, the message window).
    void setPassesClicks();
    // Only the panel's own buttons take clicks; a click elsewhere on it goes to the program's window below.
    void setTakesClicksOnlyOnButtons();
    // Where the panel takes clicks, in its own coordinates: all of it, none of it, or its shown buttons.
    QRegion clickableArea() const;

    // Cuts the window to `outline` (in its own coordinates); an empty outline shows the whole window.
    void setOutline(const QPainterPath &outline);
    // The outline of a rounded rectangle filling the window.
    static QPainterPath roundedOutline(QSizeF size, double cornerRadius);
    // A colour with partial alpha as it looks over a dark backdrop, made opaque.
    static QColor opaque(const QColor &color, const QColor &backdrop = Qt::black);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Beside the buttons of a panel that takes clicks on them only, a click (press, drags, release) is
    // handed to the program's window below. A window of the window manager cannot let clicks through itself
    // as the menu item's frame does: the manager's frame around it would take them.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Into the host window, or back to a window of its own, as placesInWindow() says now.
    void settle(QWidget *host);
    void layOut();
    enum class Clicks { all, none, buttons };
    Clicks m_clicks = Clicks::all;
    // Hands a mouse event on to the widget of the program's other windows under it; answers whether there
    // was one.
    bool forward(QMouseEvent *event);
    QPointer<QWidget> m_forwardedTo;

    // What it had as a window of its own, for its way back.
    Qt::WindowFlags m_windowFlags;
    QPointer<QWidget> m_ownParent;
    QPointer<QWidget> m_host;
    std::function<QRect(const QRect &)> m_frameIn;
};
