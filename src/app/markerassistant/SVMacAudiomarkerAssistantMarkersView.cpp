/*
 * Keeps child views only for the seconds and markers in the part of the strip that shows through
 * the scroll area. Scrolling, resizing, moving, a new sample rate or a changed marker list lead to
 * rebuild(), which runs makeViews() under a guard against re-entry. makeViews() takes the views
 * that still fit from the old lists, makes the ones lacking and retires the rest. Positions become
 * times by dividing by the sample rate, in points per second.
 */
#include "SVMacAudiomarkerAssistantMarkersView.h"

#include "controls/SVTimeCodeView.h"
#include "markerassistant/SVMacEditableAudiomarkerView.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Time codes let mouse events through, so none can be in a press handler here and they can go at
// once. Null is allowed: reused entries were cleared.
void retire(SVTimeCodeView *view)
{
    delete view;
}

// A marker whose own tap took it away goes once the event loop turns, not from under its handler.
void retire(SVMacEditableAudiomarkerView *view)
{
    if (!view)
        return;
    if (!view->isHandlingEvent()) {
        delete view;
        return;
    }
    // Hidden now, since deleteLater() leaves the view in place until control is back in the event
    // loop.
    view->hide();
    view->deleteLater();
}

// The guarded pointers become null when a view is deleted elsewhere; such entries are left out.
template <class View> std::vector<View *> present(const std::vector<QPointer<View>> &views)
{
    std::vector<View *> result;
    for (const auto &view : views)
        if (view)
            result.push_back(view.data());
    return result;
}

} // namespace

SVMacAudiomarkerAssistantMarkersView::SVMacAudiomarkerAssistantMarkersView(std::shared_ptr<Controller> controller,
                                                                           QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("SVMacAudiomarkerAssistantMarkersView"));
    if (m_controller) {
        m_observers.push_back(m_controller->general().sinkSampleRate([this](const double &) { rebuild(); }));
        m_observers.push_back(m_controller->markers().sinkValues([this](const Values &) { rebuild(); }));
    }
    watchScrollArea();
}

SVMacAudiomarkerAssistantMarkersView::~SVMacAudiomarkerAssistantMarkersView()
{
    // The subscriptions go first, so that no state change calls rebuild() on a view being
    // destroyed.
    m_observers.clear();
    if (m_viewport)
        m_viewport->removeEventFilter(this);
}

// Whole seconds from the one that holds the left edge up to the right edge. At 100 points per
// second, 250 to 430 gives 2, 3 and 4: second 2 begins left of the rectangle but reaches into it.
std::vector<double> SVMacAudiomarkerAssistantMarkersView::seconds(const QRectF &rect) const
{
    if (!m_controller)
        return {};
    const double rate = m_controller->general().sampleRate();
    const double first = std::floor(rect.left() / rate);
    const double end = std::ceil(rect.right() / rate);
    std::vector<double> result;
    // A rate of 0 would make the bounds infinite or not a number; an infinite end would keep the
    // loop below from finishing.
    if (!std::isfinite(first) || !std::isfinite(end))
        return result;
    for (double s = first; s < end; s += 1.0)
        result.push_back(s);
    return result;
}

// Both edges count: at 100 points per second, 250 to 430 takes times from 2.5 to 4.3 inclusive.
// The list's order is kept, as the stacking depends on it.
SVMacAudiomarkerAssistantMarkersView::Values SVMacAudiomarkerAssistantMarkersView::markers(const QRectF &rect) const
{
    if (!m_controller)
        return {};
    const double rate = m_controller->general().sampleRate();
    const double lo = rect.left() / rate;
    const double hi = rect.right() / rate;
    Values result;
    for (const auto &value : m_controller->markers().values()) {
        const double t = value->time();
        if (lo <= t && t <= hi)
            result.push_back(value);
    }
    return result;
}

QRectF SVMacAudiomarkerAssistantMarkersView::visibleRect() const
{
    const QRectF bounds = rect();
    // mapFrom() needs an ancestor, so without a viewport above the strip the whole strip counts as
    // visible.
    if (!m_scrollArea || !m_scrollArea->viewport() || !m_scrollArea->viewport()->isAncestorOf(this))
        return bounds;
    const QWidget *viewport = m_scrollArea->viewport();
    const QRectF shown(mapFrom(viewport, QPoint(0, 0)), QSizeF(viewport->size()));
    return shown.intersected(bounds);
}

std::vector<SVTimeCodeView *> SVMacAudiomarkerAssistantMarkersView::timeCodeViews() const
{
    return present(m_timeCodes);
}

std::vector<SVMacEditableAudiomarkerView *> SVMacAudiomarkerAssistantMarkersView::markerViews() const
{
    return present(m_markerViews);
}

void SVMacAudiomarkerAssistantMarkersView::rebuild()
{
    // Cleared before the work, so that a request made during it can be queued anew.
    m_rebuildScheduled = false;
    if (!m_controller)
        return;
    // Making views can call back in here (a new view shown, the scroll area adjusting): once more then.
    if (m_isRebuilding) {
        // A nested pass would find the lists moved out and make every view twice. However many
        // requests arrive during a pass, they lead to one more.
        m_rebuildAgain = true;
        return;
    }
    m_isRebuilding = true;
    do {
        m_rebuildAgain = false;
        makeViews();
    } while (m_rebuildAgain);
    m_isRebuilding = false;
}

void SVMacAudiomarkerAssistantMarkersView::makeViews()
{
    const QRectF visible = visibleRect();
    const double rate = m_controller->general().sampleRate();

    // Time codes, by their second; a new scale makes them all again.
    std::vector<QPointer<SVTimeCodeView>> timeCodes;
    auto oldCodes = std::move(m_timeCodes);
    for (const double second : seconds(visible)) {
        auto reused = std::find_if(oldCodes.begin(), oldCodes.end(), [&](const QPointer<SVTimeCodeView> &view) {
            // Exact comparison works because the seconds are whole numbers and the rate is passed
            // on unchanged.
            return view && view->time() == second && view->timescale() == rate;
        });
        SVTimeCodeView *view = nullptr;
        if (reused != oldCodes.end()) {
            view = reused->data();
            // A cleared entry counts as taken, so what still points to a view after the loop is
            // what has to be retired.
            reused->clear();
        } else {
            view = new SVTimeCodeView(second, rate, this);
            view->setAttribute(Qt::WA_TransparentForMouseEvents);
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            view->show();
        }
        timeCodes.emplace_back(view);
    }
    for (const auto &view : oldCodes)
        retire(view.data());
    m_timeCodes = std::move(timeCodes);

    // Markers, by identity. The dragged one keeps its view wherever it went, so that its drag runs on.
    auto shown = markers(visible);
    const auto &dragged = m_controller->markers().dragged;
    if (dragged && std::find(shown.begin(), shown.end(), dragged) == shown.end()) {
        // Only a dragged marker that already has a view is added; one without a view has no drag
        // to keep running.
        for (const auto &view : m_markerViews) {
            if (view && view->value() == dragged) {
                shown.push_back(dragged);
                break;
            }
        }
    }
    std::vector<QPointer<SVMacEditableAudiomarkerView>> markerViews;
    auto oldMarkers = std::move(m_markerViews);
    for (const auto &value : shown) {
        auto reused =
            std::find_if(oldMarkers.begin(), oldMarkers.end(), [&](const QPointer<SVMacEditableAudiomarkerView> &view) {
                return view && view->value() == value;
            });
        SVMacEditableAudiomarkerView *view = nullptr;
        if (reused != oldMarkers.end()) {
            view = reused->data();
            reused->clear();
        } else {
            view = new SVMacEditableAudiomarkerView(m_controller, value, this);
            view->show();
        }
        markerViews.emplace_back(view);
    }
    for (const auto &view : oldMarkers)
        retire(view.data());
    m_markerViews = std::move(markerViews);

    // Time codes at the bottom; markers over them, a later one in the list over an earlier one. Both reach
    // down to the bottom of what shows, which the scroll bar under the viewport may leave above the strip's.
    const int shownHeight = visible.isEmpty() ? height() : std::min(height(), int(std::floor(visible.bottom())));
    for (const auto &view : m_timeCodes) {
        view->setGeometry(0, 0, view->sizeHint().width(), shownHeight);
        // lower() puts the view beneath all its siblings, so new time codes end up under markers
        // made earlier.
        view->lower();
    }
    for (const auto &view : m_markerViews) {
        view->setFixedHeight(shownHeight);
        view->stackOnTop();
    }
}

void SVMacAudiomarkerAssistantMarkersView::scheduleRebuild()
{
    // At most one call is queued at a time. With this view as its context, the call is dropped if
    // the view goes first.
    if (std::exchange(m_rebuildScheduled, true))
        return;
    QMetaObject::invokeMethod(
        this, [this] { rebuild(); }, Qt::QueuedConnection);
}

bool SVMacAudiomarkerAssistantMarkersView::event(QEvent *event)
{
    // The scroll area may have taken in the strip's ancestors after the strip was made.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        watchScrollArea();
    return QWidget::event(event);
}

bool SVMacAudiomarkerAssistantMarkersView::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport can change size while the strip keeps its own, and then no resizeEvent() comes
    // here.
    if (m_viewport && watched == m_viewport.data() && event->type() == QEvent::Resize)
        rebuild();
    return QWidget::eventFilter(watched, event);
}

void SVMacAudiomarkerAssistantMarkersView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuild();
}

void SVMacAudiomarkerAssistantMarkersView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    rebuild();
}

void SVMacAudiomarkerAssistantMarkersView::watchScrollArea()
{
    QScrollArea *area = nullptr;
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if ((area = qobject_cast<QScrollArea *>(ancestor)))
            break;
    }
    // An unchanged area ends the call here, so repeated calls add no second filter or connection.
    if (area == m_scrollArea)
        return;
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    if (m_scrollArea) {
        disconnect(m_scrollArea->horizontalScrollBar(), nullptr, this, nullptr);
        disconnect(m_scrollArea->verticalScrollBar(), nullptr, this, nullptr);
    }
    m_scrollArea = area;
    m_viewport = area ? area->viewport() : nullptr;
    if (area) {
        area->viewport()->installEventFilter(this);
        // Scrolling may move an ancestor and not the strip itself, so moveEvent() alone would miss
        // it.
        connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { rebuild(); });
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { rebuild(); });
    }
    // Queued and not direct, because this also runs from the constructor and from within event
    // handling.
    scheduleRebuild();
}
