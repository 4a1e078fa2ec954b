/*
 * Finds views by identifier, follows their frames in window coordinates and places the panels that
 * lie over them. A move or resize of a view or of an ancestor goes from HVFrameObservation to the
 * handler, which for HVEventIgnoringView shifts the layers' origin and size. A panel is either a
 * window of its own or a child of m_host: settle() decides which, and the code that sets geometry
 * afterwards reads m_host to choose screen or window coordinates. Its click mode, m_clicks, drives
 * both clickableArea() and the forwarding of mouse events.
 */
#include "HVOverlayViews.h"

#include "HVScriptPositions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QRegion>
#include <QScreen>

// A view's frame in its window depends on each ancestor's position, so the filter goes on all of
// them up to the window, as the chain stands at construction.
HVFrameObservation::HVFrameObservation(QWidget *view, std::function<void(const QRectF &)> handler)
    : m_view(view), m_handler(std::move(handler))
{
    for (QWidget *w = view; w; w = w->isWindow() ? nullptr : w->parentWidget())
        w->installEventFilter(this);
}

bool HVFrameObservation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        // A window moving on screen changes no frame inside it.
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (m_view && widget && !(widget->isWindow() && event->type() == QEvent::Move)) {
            const QRectF frame = HVOverlayViews::frameInWindowCoordinates(m_view);
            if (frame != m_lastReported) {
                // Stored before the call, so that an event the handler sets off with the same
                // frame does not call it again. One layout change can bring several events, from
                // the view and its ancestors; those that leave the frame as last reported are
                // dropped.
                m_lastReported = frame;
                if (m_handler)
                    m_handler(frame);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

namespace HVOverlayViews {

QWidget *contentView(QWidget *window)
{
    return HVScriptPosition::contentView(window);
}

QWidget *rootView(QWidget *view)
{
    return view ? contentView(view->window()) : nullptr;
}

QRectF frameInWindowCoordinates(QWidget *view)
{
    QWidget *root = rootView(view);
    if (!root)
        return {};
    if (root == view)
        return QRectF(view->rect());
    // A view beside the content, such as a tool bar, is measured by way of the window: at 10, 5
    // with the content at 0, 30 it lies at 10, -25.
    if (!root->isAncestorOf(view))
        return QRectF(view->rect())
            .translated(view->mapTo(view->window(), QPoint()) - root->mapTo(view->window(), QPoint()));
    return QRectF(view->rect()).translated(view->mapTo(root, QPoint()));
}

// The observation lasts as long as the returned pointers are held, and does not report the frame
// at the start: a caller sets that itself.
HVFrameObservers onFrameDidChange(QWidget *view, std::function<void(const QRectF &)> handler)
{
    if (!view)
        return {};
    return {std::make_shared<HVFrameObservation>(view, std::move(handler))};
}

bool matches(const QWidget *view, const QString &identifier, HVIdentifierMethod method)
{
    const QString own = view->objectName();
    return method == HVIdentifierMethod::exactMatch ? own == identifier : own.contains(identifier);
}

namespace {

// Hidden by the program (a page of a stack that is not the current one), not merely not shown yet.
bool isExplicitlyHidden(const QWidget *view)
{
    // isHidden() also holds for a new view before its first show; the attribute tells that show or
    // hide was called.
    return view->isHidden() && view->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

// Depth first, with the view itself before its children. A view left out as hidden takes its whole
// subtree with it, and child windows are left to the caller.
QWidget *searchSubviews(QWidget *view, const QString &identifier, HVIdentifierMethod method, bool skipHidden)
{
    if (skipHidden && isExplicitlyHidden(view))
        return nullptr;
    if (matches(view, identifier, method))
        return view;
    for (QObject *child : view->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow())
            continue;
        if (QWidget *found = searchSubviews(widget, identifier, method, skipHidden))
            return found;
    }
    return nullptr;
}

} // namespace

QWidget *subviewWithIdentifier(QWidget *view, const QString &identifier, HVIdentifierMethod method)
{
    if (!view)
        return nullptr;
    // Qt keeps the pages a stack does not show among the views, where a window leaves out what it does not
    // show: a view that is not hidden comes first, a hidden one serves only when there is no other.
    if (QWidget *shown = searchSubviews(view, identifier, method, true))
        return shown;
    return searchSubviews(view, identifier, method, false);
}

QWidget *windowSubviewWithIdentifier(QWidget *window, const QString &identifier, HVIdentifierMethod method)
{
    if (!window)
        return nullptr;
    std::vector<QWidget *> sheets;
    std::vector<QWidget *> others;
    for (QObject *child : window->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || !widget->isWindow())
            continue;
        const bool isSheet =
            qobject_cast<QDialog *>(widget) && widget->windowModality() == Qt::WindowModal && sheets.empty();
        (isSheet ? sheets : others).push_back(widget);
    }
    // The window, then its sheet, then its other child windows; what is shown anywhere in them before what
    // is hidden (subviewWithIdentifier).
    for (const bool skipHidden : {true, false}) {
        if (QWidget *found = searchSubviews(window, identifier, method, skipHidden))
            return found;
        for (const auto *list : {&sheets, &others}) {
            for (QWidget *child : *list) {
                if (QWidget *found = searchSubviews(child, identifier, method, skipHidden))
                    return found;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<HVOverlayLayer> sublayer(QWidget *view, const QString &name)
{
    HVLayerHostView *host = HVLayerHostView::layerOf(view, false);
    return host ? host->sublayer(name) : nullptr;
}

void removeSublayer(QWidget *view, const QString &name)
{
    if (HVLayerHostView *host = HVLayerHostView::layerOf(view, false))
        host->removeSublayer(name);
}

} // namespace HVOverlayViews

// contentView must not be null. The object name differs from the one layerOf() looks for, so this
// view is not taken for the content's own layer host.
HVEventIgnoringView::HVEventIgnoringView(QWidget *contentView) : HVLayerHostView(contentView)
{
    setObjectName(QStringLiteral("HVEventIgnoringView"));
    setGeometry(contentView->rect());
    contentView->installEventFilter(this);
}

// Layers are placed relative to the target: with a frame at 40, 30 a layer at 0, 0 is drawn at 40,
// 30, although this view covers the whole content.
void HVEventIgnoringView::setMatchedFrame(const QRectF &frame)
{
    m_matchedFrame = frame;
    setLayerOrigin(frame.topLeft());
    setLayerBoundsSize(frame.size());
}

HVEventIgnoringView *HVEventIgnoringView::addSubviewMatchingFrame(QWidget *target)
{
    QWidget *content = HVOverlayViews::rootView(target);
    if (!content)
        return nullptr;
    auto *overlay = new HVEventIgnoringView(content);
    overlay->setMatchedFrame(HVOverlayViews::frameInWindowCoordinates(target));
    overlay->show();
    overlay->raise();
    QPointer<HVEventIgnoringView> weak(overlay);
    // The overlay holds the observers, and the handler only a guarded pointer to the overlay,
    // which is null once that is deleted with its content view.
    overlay->frameObservers = HVOverlayViews::onFrameDidChange(target, [weak](const QRectF &frame) {
        if (weak)
            weak->setMatchedFrame(frame);
    });
    return overlay;
}

bool HVEventIgnoringView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // Calls QWidget directly: HVLayerHostView's filter would set the bounds size to the content's,
    // but here it follows the target's frame.
    return QWidget::eventFilter(watched, event);
}

namespace {

std::optional<bool> &forcedPlacesInWindow()
{
    static std::optional<bool> forced;
    return forced;
}

} // namespace

std::function<QWidget *()> HVScriptControllerPanel::hostWindow;

HVScriptControllerPanel::HVScriptControllerPanel(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

HVScriptControllerPanel::~HVScriptControllerPanel()
{
    if (m_host)
        m_host->removeEventFilter(this);
}

// A Wayland client cannot place its own top-level windows on the screen, so there the panel
// becomes a child of a program window. A forced value goes before the platform's.
bool HVScriptControllerPanel::placesInWindow()
{
    if (const std::optional<bool> forced = forcedPlacesInWindow())
        return *forced;
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void HVScriptControllerPanel::forcePlacesInWindow(std::optional<bool> inWindow)
{
    forcedPlacesInWindow() = inWindow;
}

void HVScriptControllerPanel::settle(QWidget *host)
{
    if (placesInWindow() && !host) {
        host = hostWindow ? hostWindow() : nullptr;
        if (!host) {
            host = QApplication::activeWindow();
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (!host && qobject_cast<QMainWindow *>(window) && window->isVisible())
                    host = window;
            }
        }
    }
    QWidget *into = placesInWindow() && host && host != this ? host->window() : nullptr;
    // Nothing to do for the same host, or for a panel that is already its own window. A panel
    // without a host that is still a child goes on, to become a window again.
    if (into == m_host && (into || isWindow()))
        return;
    if (m_host)
        m_host->removeEventFilter(this);
    m_host = into;
    if (into) {
        // A child drawn above the window's content; its clicks are its own (HVBlockingView leaves them).
        if (isWindow()) {
            // Saved only while it is a window: on a move from one host to another the flags are a
            // child's and must not replace these.
            m_windowFlags = windowFlags();
            m_ownParent = parentWidget();
        }
        // setParent() hides the widget; placeIn() and placeAt() show it again.
        setParent(into, Qt::Widget);
        into->installEventFilter(this);
    } else {
        setParent(m_ownParent, m_windowFlags);
    }
}

// Without m_frameIn, as after placeAt(), the geometry stays as it is. The area starts at 0, 0 in a
// host, but is in screen coordinates for a window.
void HVScriptControllerPanel::layOut()
{
    if (!m_frameIn)
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = m_host ? m_host->rect() : screen ? screen->availableGeometry() : QRect();
    setGeometry(m_frameIn(area));
}

void HVScriptControllerPanel::placeIn(std::function<QRect(const QRect &area)> frameIn, QWidget *host)
{
    settle(host);
    m_frameIn = std::move(frameIn);
    layOut();
    show();
    raise();
}

void HVScriptControllerPanel::placeAt(const QRect &screenFrame, QWidget *host, bool raised)
{
    settle(host);
    // Cleared so that a resize of the host does not move a panel with a fixed frame.
    m_frameIn = {};
    setGeometry(geometryFor(screenFrame));
    show();
    if (raised || m_host)
        raise();
}

// Moves a shown panel to the current host window when that has changed; one placed by placeAt()
// has no m_frameIn and stays.
void HVScriptControllerPanel::followHostWindow()
{
    if (!placesInWindow() || !m_frameIn || isHidden())
        return;
    QWidget *host = hostWindow ? hostWindow() : nullptr;
    if (!host || host->window() == m_host || !host->isVisible())
        return;
    placeIn(std::move(m_frameIn), host);
}

// With the host's corner at 100, 50 on the screen, a frame at 300, 200 becomes 200, 150 in the
// host.
QRect HVScriptControllerPanel::geometryFor(const QRect &screenFrame) const
{
    return m_host ? QRect(m_host->mapFromGlobal(screenFrame.topLeft()), screenFrame.size()) : screenFrame;
}

HVScriptControllerPanel *HVScriptControllerPanel::inWindowPanelAt(const QWidget *window, const QPoint &globalPosition)
{
    if (!window)
        return nullptr;
    for (QObject *child : window->children()) {
        auto *panel = dynamic_cast<HVScriptControllerPanel *>(child);
        if (panel && !panel->isWindow() && panel->isVisible() &&
            !panel->testAttribute(Qt::WA_TransparentForMouseEvents) &&
            panel->rect().contains(panel->mapFromGlobal(globalPosition)))
            return panel;
    }
    return nullptr;
}

bool HVScriptControllerPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host) {
        switch (event->type()) {
        case QEvent::Resize:
            layOut();
            break;
        // Queued, since the event arrives while the child is still being added: raised at once,
        // the panel could end up below it.
        case QEvent::ChildAdded:
            // A view the window adds later (a highlight over its content) stays below the panel.
            if (auto *added = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child());
                added && added != this)
                QMetaObject::invokeMethod(
                    this, [this] { raise(); }, Qt::QueuedConnection);
            break;
        case QEvent::Hide:
            // The window goes (and may take its children with it): the panel keeps a window of its own.
            if (!event->spontaneous() && !isHidden()) {
                // Taken before setParent(), which changes what the panel's coordinates are
                // relative to. m_frameIn is kept, so followHostWindow() can still move the panel
                // into the next window; a spontaneous hide, one from the window system, changes
                // nothing.
                const QRect onScreen(mapToGlobal(QPoint()), size());
                m_host->removeEventFilter(this);
                m_host = nullptr;
                setParent(m_ownParent, m_windowFlags);
                setGeometry(onScreen);
                show();
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The attribute lets clicks through within Qt, the flag within the window system. Changing window
// flags hides a shown window, so this belongs before the panel is placed.
void HVScriptControllerPanel::setPassesClicks()
{
    m_clicks = Clicks::none;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowFlag(Qt::WindowTransparentForInput);
    // A window manager's frame around it would take the clicks the window lets through: left to the window
    // system, as the menu item's frame is, it has none (and, shown after the windows it covers, lies above
    // them).
    setWindowFlag(Qt::X11BypassWindowManagerHint);
}

void HVScriptControllerPanel::setTakesClicksOnlyOnButtons()
{
    m_clicks = Clicks::buttons;
}

QRegion HVScriptControllerPanel::clickableArea() const
{
    switch (m_clicks) {
    case Clicks::all:
        return QRegion(rect());
    case Clicks::none:
        return QRegion();
    case Clicks::buttons:
        break;
    }
    QRegion area;
    // isVisibleTo() holds for a button that would show with the panel, so the area can be asked
    // for before the panel is shown.
    for (const QAbstractButton *button : findChildren<QAbstractButton *>()) {
        if (button->isVisibleTo(this))
            area += QRect(button->mapTo(this, QPoint()), button->size());
    }
    return area;
}

namespace {

// The widget of the program's windows (the tutorial's own panels left out) under a point of the screen: in
// the active window where it is there, else in the first that holds the point.
QWidget *widgetBelow(const QPoint &global)
{
    QWidget *found = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || dynamic_cast<HVScriptControllerPanel *>(window) ||
            !window->frameGeometry().contains(global) || (found && !window->isActiveWindow()))
            continue;
        QWidget *under = window->childAt(window->mapFromGlobal(global));
        found = under ? under : window;
    }
    return found;
}

} // namespace

// True when the event went to a widget below; false, also when there is none, leaves it to
// QWidget.
bool HVScriptControllerPanel::forward(QMouseEvent *event)
{
    if (m_clicks != Clicks::buttons || !isWindow())
        return false;
    const QPoint global = event->globalPosition().toPoint();
    // A press finds the widget below; its drags and its release follow it there.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        m_forwardedTo = widgetBelow(global);
    QWidget *target = m_forwardedTo;
    if (!target)
        return false;
    QMouseEvent handedOn(event->type(), QPointF(target->mapFromGlobal(global)), event->globalPosition(),
                         event->button(), event->buttons(), event->modifiers());
    QApplication::sendEvent(target, &handedOn);
    // With two buttons down, the release of the first keeps the target for the second.
    if (event->type() == QEvent::MouseButtonRelease && event->buttons() == Qt::NoButton)
        m_forwardedTo = nullptr;
    return true;
}

void HVScriptControllerPanel::mousePressEvent(QMouseEvent *event)
{
    if (!forward(event))
        QWidget::mousePressEvent(event);
}

void HVScriptControllerPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!forward(event))
        QWidget::mouseDoubleClickEvent(event);
}

void HVScriptControllerPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (!forward(event))
        QWidget::mouseMoveEvent(event);
}

void HVScriptControllerPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!forward(event))
        QWidget::mouseReleaseEvent(event);
}

// An empty outline gives the whole rectangle back.
void HVScriptControllerPanel::setOutline(const QPainterPath &outline)
{
    if (outline.isEmpty())
        clearMask();
    else
        setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

QPainterPath HVScriptControllerPanel::roundedOutline(QSizeF size, double cornerRadius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(), size), cornerRadius, cornerRadius);
    return path;
}

// Each channel is weighted by the colour's alpha: white at 0.25 over black gives 0.25. The result
// is fully opaque, and the backdrop's own alpha is not read.
QColor HVScriptControllerPanel::opaque(const QColor &color, const QColor &backdrop)
{
    const double a = color.alphaF();
    return QColor::fromRgbF(float(color.redF() * a + backdrop.redF() * (1 - a)),
                            float(color.greenF() * a + backdrop.greenF() * (1 - a)),
                            float(color.blueF() * a + backdrop.blueF() * (1 - a)));
}
