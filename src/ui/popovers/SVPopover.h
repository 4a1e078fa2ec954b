#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <memory>

namespace platform {
class ViewController;
}
class SVPopoverDelegate;

// A popover that shows the view of a content controller beside an anchor: a light popup window that closes
// when the user clicks elsewhere (asking its delegate first), closes itself when its anchor scrolls out of
// sight, and can follow an owning window: hidden while that window is inactive, shown again when it becomes
// active, closed when it closes. The delegate is the content controller when it is an SVPopoverDelegate.
// Main thread only.
class SVPopover {
public:
    // The side of the positioning rect the popover prefers to appear on.
    enum class Edge { top, bottom, left, right };

    explicit SVPopover(std::shared_ptr<platform::ViewController> contentViewController);
    ~SVPopover();
    SVPopover(const SVPopover &) = delete;
    SVPopover &operator=(const SVPopover &) = delete;

    const std::shared_ptr<platform::ViewController> &contentViewController() const { return m_content; }
    SVPopoverDelegate *delegate() const { return m_delegate; }

    bool autoClosesOnScrollingOutOfSight() const { return m_autoCloses; }
    void setAutoClosesOnScrollingOutOfSight(bool on) { m_autoCloses = on; }

    // Follows this window's activation and closing; a new window replaces the old one, none follows none.
    QWidget *owningWindow() const { return m_owningWindow; }
    void setOwningWindow(QWidget *window);

    // Above the view's bounds inset by 6 points on every side.
    void show(QWidget *view);
    // At the rect (in the view's coordinates); when the view lies in a scroll area's content and
    // autoClosesOnScrollingOutOfSight is on, scrolling the rect out of sight closes the popover.
    void show(const QRectF &rect, QWidget *view, Edge preferredEdge);
    // As a user's close request: the delegate may refuse.
    void performClose();

    bool isShown() const { return m_isOpen; }
    QRectF positioningRect() const { return m_positioningRect; }
    QWidget *positioningView() const { return m_positioningView; }
    // The popup window that holds the content's view.
    QWidget *window() const { return m_window.data(); }
    // Whether the scroll of an enclosing scroll area is watched for the shown popover.
    bool watchesScrolling() const { return m_watchesScrolling; }

private:
    class Window;
    class OwnerWatcher;

    // Closes the popover when the rect has left the visible part of the clip view (a scroll area's
    // viewport); anything else than a clip view is ignored.
    void didScrollParentView(QWidget *superview);
    void orderFront();
    void orderOut();
    bool shouldClose();
    void willClose();
    void place(Edge edge);

    std::shared_ptr<platform::ViewController> m_content;
    SVPopoverDelegate *m_delegate = nullptr;
    bool m_autoCloses = true;
    bool m_isOpen = false;
    bool m_watchesScrolling = false;
    QRectF m_positioningRect;
    QPointer<QWidget> m_positioningView;
    QPointer<QWidget> m_owningWindow;
    QPointer<QWidget> m_window;
    QPointer<QObject> m_ownerWatcher;
    std::vector<QMetaObject::Connection> m_scrollConnections;
};
