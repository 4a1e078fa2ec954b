/*
 * Shows a controller's view in a popup window and keeps the open state in step with whatever
 * closes or hides it. Outside clicks, performClose, the owning window's closing and scrolling out
 * of sight all end in the popup's closeEvent, which asks shouldClose and then runs willClose.
 * Hiding and showing with the owning window bypasses that path and leaves m_isOpen set. The popup
 * and the owner watcher hold plain references to the popover, so the destructor deletes both.
 */
#include "SVPopover.h"

#include "SVPopoverDelegate.h"
#include "theme/SVColorTheme.h"

#include "platform/widgets/ViewController.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

// The popup window: a click elsewhere closes it, and every close, however asked for, goes past the delegate.
class SVPopover::Window : public QWidget {
public:
    // Has no parent widget, so the popover itself must delete it.
    explicit Window(SVPopover &owner) : QWidget(nullptr, Qt::Popup), m_owner(owner)
    {
        setObjectName(QStringLiteral("SVPopover"));
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // An ignored close event leaves the window open, and since willClose has not run, the open
        // state and the scroll connections stay as they were.
        if (!m_owner.shouldClose()) {
            event->ignore();
            return;
        }
        m_owner.willClose();
        QWidget::closeEvent(event);
    }

private:
    SVPopover &m_owner;
};

// Follows the owning window: inactive hides the popover, active shows it again, closing closes it.
class SVPopover::OwnerWatcher : public QObject {
public:
    // As a child of the watched window it dies with that window; the popover's QPointer to it then
    // becomes null, so a later delete does nothing.
    OwnerWatcher(QWidget *window, SVPopover &owner) : QObject(window), m_owner(owner)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::WindowActivate:
            m_owner.orderFront();
            break;
        case QEvent::WindowDeactivate:
            m_owner.orderOut();
            break;
        case QEvent::Close:
            m_owner.performClose();
            break;
        default:
            break;
        }
        // The base filter returns false, so the window still handles its own event.
        return QObject::eventFilter(watched, event);
    }

private:
    SVPopover &m_owner;
};

namespace {

// The scroll area whose content holds the widget, if any.
QAbstractScrollArea *enclosingScrollArea(QWidget *widget)
{
    // Starts at the parent, so a scroll area passed in is not its own answer, and the nearest one
    // wins.
    for (QWidget *parent = widget ? widget->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(parent))
            return area;
    }
    return nullptr;
}

} // namespace

// The delegate is the content object itself under another type, kept alive by m_content. It is
// null when the controller is no SVPopoverDelegate or there is no controller.
SVPopover::SVPopover(std::shared_ptr<platform::ViewController> contentViewController)
    : m_content(std::move(contentViewController)), m_delegate(dynamic_cast<SVPopoverDelegate *>(m_content.get()))
{
    m_window = new Window(*this);
    // Light whatever the application's appearance.
    SVColorTheme::slidovia().apply(m_window, HVColorScheme::light);
    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_content)
        layout->addWidget(m_content->view());
}

SVPopover::~SVPopover()
{
    for (const auto &connection : m_scrollConnections)
        QObject::disconnect(connection);
    delete m_ownerWatcher.data();
    // The layout made the view a child of this window, so it has to be detached before the delete,
    // which would otherwise destroy it too. Deleting does not pass through closeEvent: the
    // delegate is neither asked nor told.
    if (m_window) {
        // The content's view belongs to its controller, not to this window.
        if (m_content && m_content->viewIfLoaded() && m_content->viewIfLoaded()->parentWidget() == m_window)
            m_content->viewIfLoaded()->setParent(nullptr);
        delete m_window.data();
    }
}

void SVPopover::setOwningWindow(QWidget *window)
{
    delete m_ownerWatcher.data();
    m_owningWindow = window;
    // Without an owning window there is nothing to follow (not every window's activation).
    if (window)
        m_ownerWatcher = new OwnerWatcher(window, *this);
}

void SVPopover::show(QWidget *view)
{
    if (!view)
        return;
    show(QRectF(view->rect()).adjusted(6, 6, -6, -6), view, Edge::top);
}

void SVPopover::show(const QRectF &rect, QWidget *view, Edge preferredEdge)
{
    if (!view || !m_window)
        return;
    m_positioningRect = rect;
    m_positioningView = view;
    place(preferredEdge);
    m_window->show();
    m_window->raise();
    m_isOpen = true;

    // Showing again while open may use another view, so the connections of the earlier anchor are
    // dropped before new ones are made.
    for (const auto &connection : m_scrollConnections)
        QObject::disconnect(connection);
    m_scrollConnections.clear();
    m_watchesScrolling = false;
    QAbstractScrollArea *area = m_autoCloses ? enclosingScrollArea(view) : nullptr;
    if (!area)
        return;
    // Held weakly because the view's parent may be destroyed while the popover is still open.
    QPointer<QWidget> superview = view->parentWidget();
    auto scrolled = [this, superview] {
        if (superview)
            didScrollParentView(superview);
    };
    // The area moves its content first (its own connection is older), then the popover looks.
    for (QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
        m_scrollConnections.push_back(QObject::connect(bar, &QScrollBar::valueChanged, m_window, scrolled));
    m_watchesScrolling = true;
}

void SVPopover::place(Edge edge)
{
    // A window without content can have an invalid size hint, hence the minimum of 1 × 1.
    const QSize size = m_window->sizeHint().expandedTo(QSize(1, 1));
    const QRect anchor =
        QRectF(QPointF(m_positioningView->mapToGlobal(m_positioningRect.topLeft())), m_positioningRect.size())
            .toAlignedRect();
    QPoint origin;
    switch (edge) {
    case Edge::top:
        origin = {anchor.center().x() - size.width() / 2, anchor.top() - size.height()};
        break;
    case Edge::bottom:
        // QRect::bottom() is the last row inside the rect: an anchor at 100 with height 20 has
        // bottom 119, and the popover starts at 120. The right edge works the same way.
        origin = {anchor.center().x() - size.width() / 2, anchor.bottom() + 1};
        break;
    case Edge::left:
        origin = {anchor.left() - size.width(), anchor.center().y() - size.height() / 2};
        break;
    case Edge::right:
        origin = {anchor.right() + 1, anchor.center().y() - size.height() / 2};
        break;
    }
    // With the screen's top at 0, a popover 80 high above an anchor at 50 would start at -30, so
    // it goes below the anchor instead.
    if (const QScreen *screen = m_positioningView->screen()) {
        const QRect available = screen->availableGeometry();
        // No room on the preferred side: the opposite one.
        if (edge == Edge::top && origin.y() < available.top())
            origin.setY(anchor.bottom() + 1);
        else if (edge == Edge::bottom && origin.y() + size.height() > available.bottom())
            origin.setY(anchor.top() - size.height());
        // Keeps the popover within the screen's width. The inner max covers a popover wider than
        // the screen, where the upper limit would fall below the lower one and std::clamp would be
        // undefined; such a popover starts at the left edge.
        origin.setX(
            std::clamp(origin.x(), available.left(), std::max(available.left(), available.right() - size.width())));
    }
    m_window->resize(size);
    m_window->move(origin);
}

void SVPopover::performClose()
{
    if (m_window && m_isOpen)
        m_window->close();
}

bool SVPopover::shouldClose()
{
    return !m_delegate || m_delegate->popoverShouldClose(*this);
}

void SVPopover::willClose()
{
    // Cleared before the delegate is told, so it sees isShown() as false and a performClose from
    // inside its callback does nothing.
    m_isOpen = false;
    for (const auto &connection : m_scrollConnections)
        QObject::disconnect(connection);
    m_scrollConnections.clear();
    m_watchesScrolling = false;
    if (m_delegate)
        m_delegate->popoverWillClose(*this);
}

void SVPopover::didScrollParentView(QWidget *superview)
{
    auto *area = superview ? qobject_cast<QAbstractScrollArea *>(superview->parentWidget()) : nullptr;
    if (!area || area->viewport() != superview || !m_autoCloses || !m_positioningView)
        return;
    // The rect in viewport coordinates. One 20 high at y = -25 has left the viewport, while at y =
    // -10 half of it still shows and the popover stays.
    const QRectF inClip(QPointF(m_positioningView->mapTo(superview, m_positioningRect.topLeft())),
                        m_positioningRect.size());
    if (!inClip.intersects(QRectF(superview->rect())))
        performClose();
}

void SVPopover::orderFront()
{
    // The open flag keeps a popover that was closed, or not yet shown, from appearing when the
    // owner becomes active. It returns where it was, without a new place().
    if (m_window && m_isOpen && m_content && m_content->viewIfLoaded())
        m_window->show();
}

void SVPopover::orderOut()
{
    // Hidden, not closed: no close event is sent, so the delegate is not asked and orderFront can
    // bring the popover back.
    if (m_window && m_isOpen && m_content && m_content->viewIfLoaded())
        m_window->hide();
}
