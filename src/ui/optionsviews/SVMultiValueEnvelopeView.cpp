/*
 * Draws one keyframe curve and turns mouse gestures into edits of the envelope behind it. The
 * envelope is fetched anew through the binding by uniqueEnvelope, edits go straight to its points,
 * and its change notice queues the next repaint. A press picks a dot with pointAt, sets the
 * gesture in pressPoint and then runs the first step of dragChanged; moves repeat that step and
 * the release closes it in dragEnded. Two kinds of index occur: those of the shown points, used
 * for dots and point views, and those of the envelope's full list, which are one higher while the
 * first point is hidden.
 */
#include "SVMultiValueEnvelopeView.h"

#include "SVEnvelopeEditorView.h"
#include "SVTimescaleView.h"

#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/KeyValueError.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVColorTheme.h"
#include "platform/widgets/HVCursors.h"
#include "platform/widgets/HVModifierKeys.h"
#include "platform/widgets/HVPopover.h"
#include "platform/widgets/HVPopupMenu.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace {

// On Linux, Command is the Control key and Control the Meta key; Option is Alt.
constexpr Qt::KeyboardModifier commandKey = Qt::ControlModifier;
constexpr Qt::KeyboardModifier controlKey = Qt::MetaModifier;
constexpr Qt::KeyboardModifier optionKey = Qt::AltModifier;

// A function-local static, so every view in the process shares one clipboard. The optional tells
// "never copied" from "copied a curve without points".
std::optional<std::vector<SVPoint::Values>> &clipboard()
{
    static std::optional<std::vector<SVPoint::Values>> points;
    return points;
}

} // namespace

// The first follow comes last, since it reads the bound values, starts to observe the envelope and
// builds the point views from the options.
SVMultiValueEnvelopeView::SVMultiValueEnvelopeView(platform::Binding<Values> values, Options options, QWidget *parent)
    : QWidget(parent), m_values(std::move(values)), m_options(std::move(options))
{
    // Without tracking, Qt sends moves only while a button is down, and the cursor could not
    // change over a dot before the press.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(16);
    // The modifiers are announced before they change, so the flags are read one event-loop turn
    // later. The timer has this view as its context and does not fire once the view is gone.
    m_modifierObserver = HVModifierKeys::shared().objectWillChange().sink([this] {
        QTimer::singleShot(0, this, [this] {
            if (underMouse())
                updateCursor(HVModifierKeys::shared().modifierFlags(), mapFromGlobal(QCursor::pos()));
        });
    });
    follow();
}

// Defined here and not in the header because destroying the unique_ptr to HVPopover needs the
// complete type, which the header only declares.
SVMultiValueEnvelopeView::~SVMultiValueEnvelopeView() = default;

platform::Binding<SVMultiValueEnvelopeView::Values>
SVMultiValueEnvelopeView::selectionBinding(const std::shared_ptr<HVSelectionController> &selection,
                                           const QString &keyPath)
{
    // Both closures hold the controller weakly, so a binding does not keep it alive. Once it is
    // gone, reading gives an empty set, which the view shows as "Multiple", and writing does
    // nothing.
    const std::weak_ptr<HVSelectionController> weak = selection;
    return platform::Binding<Values>(
        [weak, keyPath] {
            Values envelopes;
            const auto held = weak.lock();
            if (!held)
                return envelopes;
            // Every layer of a large selection may hold an envelope of its own: a set finds the repeats.
            std::unordered_set<const SVEnvelope *> seen;
            for (const auto &object : held->selectedObjects()) {
                QVariant value;
                // An object that does not know the key path is passed over, so a mixed selection
                // still yields the envelopes of the others.
                try {
                    value = object->value(keyPath);
                } catch (const platform::KeyValueError &) {
                    continue;
                }
                // A value of another type and a null envelope both end as nullptr here and are
                // left out of the set.
                const auto envelope =
                    platform::VariantConverter<std::shared_ptr<SVEnvelope>>::fromVariant(value).value_or(nullptr);
                // insert reports whether the pointer was new. Two objects that hold the same
                // envelope give one entry, so the set still counts as unique.
                if (envelope && seen.insert(envelope.get()).second)
                    envelopes.push_back(envelope);
            }
            return envelopes;
        },
        [weak, keyPath](const Values &envelopes) {
            const auto held = weak.lock();
            if (!held || envelopes.empty() || !envelopes.front())
                return;
            // The values are read once before the first write, so that all the copies start from
            // the same points even though the writes replace envelopes of this very selection.
            std::vector<SVPoint::Values> values;
            for (const auto &point : envelopes.front()->points())
                values.push_back(point->values());
            // Lives until the end of the closure, so the writes to all the objects fall into one
            // undo group.
            const platform::UndoGroupGuard group(held->undoManager().get());
            for (const auto &object : held->selectedObjects()) {
                // Has to stay inside the loop: made once outside it, a single envelope would be
                // held by all the objects.
                const auto copy = svenvelope::curve(values);
                // Caught per object, so one that refuses the key does not stop the writes to those
                // after it.
                try {
                    object->setValue(platform::VariantConverter<std::shared_ptr<SVEnvelope>>::toVariant(copy), keyPath);
                } catch (const platform::KeyValueError &) {
                }
            }
        });
}

void SVMultiValueEnvelopeView::setBackground(std::vector<QColor> colours)
{
    if (m_options.background == colours)
        return;
    m_options.background = std::move(colours);
    update();
}

// The next paint and the next drag step both read the new span from the options, so a change
// during a drag moves the snap positions as well.
void SVMultiValueEnvelopeView::setSpan(std::optional<double> duration, std::optional<double> lowerWarning,
                                       std::optional<double> upperWarning)
{
    if (m_options.duration == duration && m_options.lowerWarning == lowerWarning &&
        m_options.upperWarning == upperWarning)
        return;
    m_options.duration = duration;
    m_options.lowerWarning = lowerWarning;
    m_options.upperWarning = upperWarning;
    update();
}

void SVMultiValueEnvelopeView::refresh()
{
    follow();
    update();
}

// Moves the observation to the envelope that is unique now, and brings the point views in line
// even when the envelope is the same, as its points may differ. The envelope is read once and
// handed on, because each read of the binding can walk the whole selection.
void SVMultiValueEnvelopeView::follow()
{
    const auto envelope = uniqueEnvelope();
    // The same envelope keeps its subscription. For another one the old subscription is dropped
    // first, and with no unique envelope nothing is observed.
    if (envelope != m_observed) {
        m_observed = envelope;
        m_envelopeObserver = {};
        if (envelope) {
            // Announced before the change: drawn again once it is made.
            m_envelopeObserver = envelope->objectWillChange().sink([this] {
                // One drag step may announce several changes, such as x and then y of a point. The
                // first queues the repaint and the rest join it.
                if (m_repaintQueued)
                    return;
                m_repaintQueued = true;
                QTimer::singleShot(0, this, [this] {
                    m_repaintQueued = false;
                    syncPointViews();
                    update();
                });
            });
        }
    }
    syncPointViews(envelope);
}

std::shared_ptr<SVEnvelope> SVMultiValueEnvelopeView::uniqueEnvelope() const
{
    // Not cached, so the answer follows the selection, at the cost of a full read of the binding
    // per call. Zero and two or more envelopes both give null.
    const Values values = m_values.value();
    return values.size() == 1 ? values.front() : nullptr;
}

SVEnvelope::PointList SVMultiValueEnvelopeView::filteredPoints() const
{
    return filteredPoints(uniqueEnvelope());
}

// Computes the shown points at once but publishes the hidden-point flags later. It is const yet
// writes the mutable pending state, as painting and hit testing go through here.
SVEnvelope::PointList SVMultiValueEnvelopeView::filteredPoints(const std::shared_ptr<SVEnvelope> &envelope) const
{
    const svenvelope::ShownPoints shown =
        svenvelope::filteredPoints(envelope ? envelope->points() : SVEnvelope::PointList());
    // The flags follow on the main queue: they must not change while the view is being drawn.
    m_pendingHide = {shown.hideFirstPoint, shown.hideLastPoint};
    // At most one timer is pending. Later computations in the same turn only overwrite
    // m_pendingHide, so the flags take the result of the last one.
    if (!m_hideQueued) {
        m_hideQueued = true;
        auto *self = const_cast<SVMultiValueEnvelopeView *>(this);
        QTimer::singleShot(0, self, [self] {
            self->m_hideQueued = false;
            std::tie(self->m_hideFirstPoint, self->m_hideLastPoint) = self->m_pendingHide;
        });
    }
    return shown.points;
}

void SVMultiValueEnvelopeView::syncPointViews()
{
    syncPointViews(uniqueEnvelope());
}

// Keeps m_pointViews parallel to the shown points, so that entry i of both is the same point.
// pointView relies on this. The views are rebuilt only if a point or the order changed, while the
// x ranges are set anew each time because a moved point shifts the limits of its neighbours.
void SVMultiValueEnvelopeView::syncPointViews(const std::shared_ptr<SVEnvelope> &envelope)
{
    const SVEnvelope::PointList shown = filteredPoints(envelope);
    bool same = shown.size() == m_pointViews.size();
    for (std::size_t i = 0; same && i < shown.size(); ++i)
        same = m_pointViews[i]->point() == shown[i];
    if (!same) {
        // A point that stays keeps its view, and with it an open editor.
        std::unordered_map<const SVPoint *, std::unique_ptr<SVPointView>> old;
        // Views are looked up by point identity, not by position. Going from points A, C to A, B,
        // C reuses the views of A and C and makes one for B; views still in the map at the end of
        // the block are destroyed with it.
        old.reserve(m_pointViews.size());
        for (auto &view : m_pointViews)
            old.emplace(view->point().get(), std::move(view));
        std::vector<std::unique_ptr<SVPointView>> views;
        views.reserve(shown.size());
        for (const auto &point : shown) {
            // The second test matters if a point is listed twice: its view has been moved out by
            // then, and the repeat gets a new one.
            const auto kept = old.find(point.get());
            if (kept != old.end() && kept->second)
                views.push_back(std::move(kept->second));
            else
                views.push_back(std::make_unique<SVPointView>(point, svenvelope::Range{0.0, 1.0}, m_options.xAxisLabel,
                                                              m_options.yAxisLabel));
        }
        m_pointViews = std::move(views);
    }
    const std::vector<double> xs = svenvelope::xValues(shown);
    for (qsizetype i = 0; i < static_cast<qsizetype>(m_pointViews.size()); ++i)
        m_pointViews[static_cast<std::size_t>(i)]->setAllowedRangeX(svenvelope::allowedDragRangeX(xs, i));
}

// Returns null for an index outside the shown points. The double click uses this with -1 to tell
// empty space from a dot.
SVPointView *SVMultiValueEnvelopeView::pointView(qsizetype index) const
{
    return index >= 0 && index < static_cast<qsizetype>(m_pointViews.size())
               ? m_pointViews[static_cast<std::size_t>(index)].get()
               : nullptr;
}

// An index outside the shown points gives the origin, which can't be told from a real position by
// its value.
QPointF SVMultiValueEnvelopeView::pointCentre(qsizetype index) const
{
    const SVEnvelope::PointList shown = filteredPoints();
    if (index < 0 || index >= static_cast<qsizetype>(shown.size()))
        return {};
    return svenvelope::screenPoint(shown[static_cast<std::size_t>(index)]->values(), size());
}

// Hit areas of close dots can overlap, so all are tried and the centre nearest to the location
// wins. At equal distance the earlier point stays, as only a smaller distance replaces it.
qsizetype SVMultiValueEnvelopeView::pointAt(QPointF location) const
{
    const SVEnvelope::PointList shown = filteredPoints();
    qsizetype found = -1;
    double nearest = 0.0;
    for (qsizetype i = 0; i < static_cast<qsizetype>(shown.size()); ++i) {
        const QPointF centre = svenvelope::screenPoint(shown[static_cast<std::size_t>(i)]->values(), size());
        if (!SVPointView::hitArea(centre).contains(location))
            continue;
        const double distance = QLineF(centre, location).length();
        if (found < 0 || distance < nearest) {
            found = i;
            nearest = distance;
        }
    }
    return found;
}

// Drawing

QColor SVMultiValueEnvelopeView::fillColor() const
{
    const HVColorScheme scheme = HVColorTheme::colorSchemeOf(this);
    if (scheme == HVColorScheme::dark)
        return HVColorTheme::of(this).fillColor(scheme, isEnabled(), 1.0);
    return Qt::white;
}

// Paints from back to front: fill, border, tinted transitions with the time scale, then the curve
// and its dots, so that the dots are never covered by the line.
void SVMultiValueEnvelopeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const HVColorTheme theme = HVColorTheme::of(this);
    const HVColorScheme scheme = HVColorTheme::colorSchemeOf(this);
    const QRectF frame = rect();
    if (m_options.background.empty()) {
        painter.fillRect(frame, fillColor());
    } else {
        QLinearGradient axis(frame.topLeft(), frame.topRight());
        // Colour i of n sits at i / (n - 1): three colours land at 0, 0.5 and 1. A single colour
        // is put at 0, which avoids a division by zero and fills the whole width.
        const auto count = m_options.background.size();
        for (std::size_t i = 0; i < count; ++i)
            axis.setColorAt(count > 1 ? double(i) / double(count - 1) : 0.0, m_options.background[i]);
        painter.fillRect(frame, axis);
    }
    painter.setPen(QPen(theme.strokeColor(scheme, isEnabled(), 0.85), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // Inset by half a pixel so that the one-pixel pen runs through pixel centres. In a view 200
    // wide the vertical edges lie at 0.5 and 199.5.
    painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));

    if (const auto duration = m_options.duration) {
        // One pixel shorter at the top and the bottom, which leaves the border drawn above
        // visible.
        const QRectF band = frame.adjusted(0, 1, 0, -1);
        if (m_options.lowerWarning)
            SVTimePortionView::paint(painter, band, SVTimePortionView::fraction(*m_options.lowerWarning, *duration),
                                     SVTimePortionView::Alignment::leading);
        if (m_options.upperWarning)
            SVTimePortionView::paint(painter, band, SVTimePortionView::fraction(*m_options.upperWarning, *duration),
                                     SVTimePortionView::Alignment::trailing);
        SVTimescaleView::paint(painter, band, *duration,
                               SVTimescaleView::defaultColor(palette().color(QPalette::WindowText)));
    }

    // Also taken when there is no envelope at all, not just for several.
    if (!uniqueEnvelope()) {
        QColor text = theme.contentColor(scheme, isEnabled(), 1.0);
        painter.setPen(hvWithOpacity(text, 0.33));
        painter.drawText(frame, Qt::AlignCenter,
                         platform::localized(QStringLiteral("Multiple"), QStringLiteral("SVMacOptionsView")));
        return;
    }
    const QColor content = theme.contentColor(scheme, isEnabled(), 1.0);
    const SVEnvelope::PointList shown = filteredPoints();
    const std::vector<QPointF> path = svenvelope::linePath(shown, size());
    if (!path.empty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(content, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawPolyline(path.data(), static_cast<int>(path.size()));
    }
    const QColor dot = SVPointView::dotColor(this);
    for (const auto &point : shown)
        SVPointView::paint(painter, svenvelope::screenPoint(point->values(), size()), dot);
}

// The mouse: one dispatcher for the press on a dot, the double click and the drag, which act on the
// same events in this order.

void SVMultiValueEnvelopeView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // A counter above zero means a gesture is running; starting another would overwrite its start
    // location.
    if (event->button() != Qt::LeftButton || m_dragIteration > 0)
        return;
    const QPointF location = event->position();
    const qsizetype index = pointAt(location);
    if (index >= 0)
        pressPoint(index, event->modifiers());
    m_startLocation = location;
    dragChanged(location, event->modifiers());
}

// Qt delivers the second press of a double click as this event instead of a press event, so the
// gesture is started here as well, and the release that follows ends it.
void SVMultiValueEnvelopeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF location = event->position();
    const qsizetype index = pointAt(location);
    // The second press of a double click is a press like the first.
    if (m_dragIteration == 0) {
        if (index >= 0)
            pressPoint(index, event->modifiers());
        m_startLocation = location;
        dragChanged(location, event->modifiers());
    }
    if (!uniqueEnvelope())
        return;
    if (SVPointView *view = pointView(index)) {
        // The closure may outlive both the point and this view, so it holds neither strongly. It
        // looks the point up on each call and returns nothing once the point is deleted or no
        // longer shown; otherwise the position follows the point as it moves.
        const std::weak_ptr<SVPoint> point = view->point();
        const QPointer<SVMultiValueEnvelopeView> self(this);
        view->openEditor(this, [self, point]() -> std::optional<QPointF> {
            const auto held = point.lock();
            if (!self || !held)
                return std::nullopt;
            const SVEnvelope::PointList shown = self->filteredPoints();
            const auto at = std::find(shown.begin(), shown.end(), held);
            if (at == shown.end())
                return std::nullopt;
            return svenvelope::screenPoint(held->values(), self->size());
        });
    } else {
        openEditPopover();
    }
}

void SVMultiValueEnvelopeView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // Outside a gesture, or with the left button up, a move only refreshes the cursor.
    if (m_dragIteration == 0 || !(event->buttons() & Qt::LeftButton)) {
        updateCursor(event->modifiers(), event->position());
        return;
    }
    dragChanged(event->position(), event->modifiers());
}

void SVMultiValueEnvelopeView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || m_dragIteration == 0)
        return;
    dragEnded();
}

void SVMultiValueEnvelopeView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    unsetCursor();
}

// The colours drawn depend on the enabled state and the palette, so either change needs a repaint.
void SVMultiValueEnvelopeView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        update();
}

void SVMultiValueEnvelopeView::contextMenuEvent(QContextMenuEvent *event)
{
    const qsizetype index = pointAt(event->pos());
    // Ignoring the event lets Qt offer it to the parent widget, so a right click beside the dots
    // can still open a menu there.
    if (index < 0 || !uniqueEnvelope()) {
        event->ignore();
        return;
    }
    event->accept();
    HVMenuItemSpec remove;
    remove.title = platform::localized(QStringLiteral("Delete Point"), QStringLiteral("SVMultiValueEnvelopeView"));
    const QPointer<SVMultiValueEnvelopeView> self(this);
    // Needs two points, so that one is left after the deletion. deletePoint tests the same again
    // when the action runs.
    remove.isEnabled = [self] {
        const auto envelope = self ? self->uniqueEnvelope() : nullptr;
        return envelope && envelope->countOfPoints() >= 2;
    };
    remove.action = [self, index] {
        if (self)
            self->deletePoint(index);
    };
    const std::unique_ptr<QMenu> menu(hvpopupmenu::makeMenu({remove}, std::nullopt, this));
    hvpopupmenu::show(*menu, event->globalPos());
}

// Shows what a Command press would do: minus over a dot that can be deleted, plus elsewhere. Over
// the last remaining dot it stays plus.
void SVMultiValueEnvelopeView::updateCursor(Qt::KeyboardModifiers modifiers, std::optional<QPointF> at)
{
    if (!(modifiers & commandKey) || !m_options.allowAddingPoints) {
        unsetCursor();
        return;
    }
    const auto envelope = uniqueEnvelope();
    if (at && pointAt(*at) >= 0 && envelope && envelope->countOfPoints() > 1)
        setCursor(minusCursor());
    else
        setCursor(plusCursor());
}

QCursor SVMultiValueEnvelopeView::plusCursor()
{
    return hvcursors::plus();
}

QCursor SVMultiValueEnvelopeView::minusCursor()
{
    return hvcursors::minus();
}

// Takes an index among the shown points. With Command the dot is deleted unless the gesture has
// already deleted one; otherwise it is selected, which dragChanged turns into a drag.
void SVMultiValueEnvelopeView::pressPoint(qsizetype index, Qt::KeyboardModifiers modifiers)
{
    const SVEnvelope::PointList shown = filteredPoints();
    if (index < 0 || index >= static_cast<qsizetype>(shown.size()))
        return;
    if ((modifiers & commandKey) && m_gestureType != GestureType::deletePoint)
        deletePoint(index);
    else
        selectPoint(shown[static_cast<std::size_t>(index)], index);
}

// Runs for the press and for each move. The first call records the start state, the next tests
// settle the gesture, and the last branch applies it. A gesture once settled holds until
// dragEnded, so the mouse may cross other dots or the line without switching to them.
void SVMultiValueEnvelopeView::dragChanged(QPointF location, Qt::KeyboardModifiers modifiers)
{
    ++m_dragIteration;
    const auto envelope = uniqueEnvelope();
    if (m_dragIteration <= 1) {
        // Start values for Shift drags, taken before this call moves a point.
        m_initialPoints.clear();
        if (envelope) {
            for (const auto &point : envelope->points())
                m_initialPoints.push_back(point->values());
        }
        m_undoHelper.begin(this, m_options.onBegan);
    }
    // Needs a gesture of none, or each move with Command held would add another point. After a
    // deletion the gesture is deletePoint, so the same press does not add one in its place.
    if (m_options.allowAddingPoints && (modifiers & commandKey) && m_gestureType == GestureType::none)
        insertPoint(location, modifiers);
    // Follows the insertion so that a point just added is dragged from this very call on.
    if (m_gestureType == GestureType::selectPoint)
        m_gestureType = GestureType::dragPoint;
    if (m_gestureType == GestureType::none && envelope && m_options.allowMovingVertically) {
        // Tested against all points, hidden ones included, so the indexes fit the envelope's own
        // list without a shift. A negative index means that the segment has no point on that side,
        // and only the other end is moved.
        if (const auto hit = svenvelope::hitTestLineSegment(envelope->points(), location, size())) {
            const auto at = [&envelope](qsizetype i) { return i >= 0 ? envelope->objectInPointsAtIndex(i) : nullptr; };
            m_segmentStartPoint = at(hit->first);
            m_segmentEndPoint = at(hit->second);
            m_segmentStartY = m_segmentStartPoint ? m_segmentStartPoint->y() : 0.0;
            m_segmentEndY = m_segmentEndPoint ? m_segmentEndPoint->y() : 0.0;
            m_gestureType = GestureType::dragLine;
        }
    }
    // Shift comes first, but dragPoints acts only if the gesture began on a dot or a new point.
    // With Shift held, a line drag stands still.
    if (modifiers & Qt::ShiftModifier)
        dragPoints(location);
    else if (m_gestureType == GestureType::dragPoint)
        dragPoint(location, modifiers);
    else if (m_gestureType == GestureType::dragLine)
        dragLineSegment(location, modifiers);
}

void SVMultiValueEnvelopeView::dragEnded()
{
    // onEnded runs inside the step: what it changes joins the drag's undo step.
    m_undoHelper.end(this, m_options.onEnded);
    m_gestureType = GestureType::none;
    m_selectedPoint = nullptr;
    m_segmentStartPoint = nullptr;
    m_segmentEndPoint = nullptr;
    // Back to zero so that the next press is accepted and starts with a fresh first step.
    m_dragIteration = 0;
}

void SVMultiValueEnvelopeView::insertPoint(QPointF location, Qt::KeyboardModifiers)
{
    // At least 1, so that a view without a size does not divide by zero.
    const double w = std::max(width(), 1);
    const double h = std::max(height(), 1);
    // Screen y grows downwards and curve values upwards, hence the 1 - y / h. In a view of 200 by
    // 16, a click at (50, 4) gives the point (0.25, 0.75).
    auto point = std::make_shared<SVPoint>(location.x() / w, 1.0 - location.y() / h);
    qsizetype index = 0;
    if (const auto envelope = uniqueEnvelope()) {
        index = envelope->sortedInsert(point);
        // sortedInsert gives the index in the full list, while the drag range is looked up among
        // the shown points. With the first point hidden, full index 2 is shown index 1.
        if (svenvelope::filteredPoints(envelope->points()).hideFirstPoint)
            --index;
    }
    // Comes after the insertion, because the range at this index is worked out from a list that
    // already holds the new point.
    setAllowedDragRange(index);
    m_selectedPoint = std::move(point);
    m_gestureType = GestureType::selectPoint;
}

void SVMultiValueEnvelopeView::selectPoint(const std::shared_ptr<SVPoint> &point, qsizetype index)
{
    setAllowedDragRange(index);
    if (!m_selectedPoint)
        m_selectedPoint = point;
    m_gestureType = GestureType::selectPoint;
}

void SVMultiValueEnvelopeView::deletePoint(qsizetype index)
{
    const auto envelope = uniqueEnvelope();
    if (!m_options.allowAddingPoints || !envelope || envelope->countOfPoints() < 2)
        return;
    // The opposite shift to the one in insertPoint: with the first point hidden, shown index 0 is
    // index 1 of the envelope. It has to be worked out before the removal, which may change what
    // is hidden.
    const bool hideFirst = svenvelope::filteredPoints(envelope->points()).hideFirstPoint;
    envelope->removeObjectFromPointsAtIndex(hideFirst ? index + 1 : index);
    const auto context = SVOptionsContext::of(this);
    if (const auto undo = context ? context->undoManager.lock() : nullptr)
        undo->setActionName(SVOptionsContext::undoNameOf(this));
    m_gestureType = GestureType::deletePoint;
    m_selectedPoint = nullptr;
}

svenvelope::Range SVMultiValueEnvelopeView::allowedDragRangeX(qsizetype index) const
{
    return svenvelope::allowedDragRangeX(svenvelope::xValues(filteredPoints()), index);
}

// Fixes the x limits when the point is picked; the drag does not renew them. The y limits are only
// a start, since dragPoint sets them at each step.
void SVMultiValueEnvelopeView::setAllowedDragRange(qsizetype index)
{
    m_allowedDragRangeX = allowedDragRangeX(index);
    m_allowedDragRangeY = {0.0, 1.0};
}

std::vector<double> SVMultiValueEnvelopeView::snapValues() const
{
    return svenvelope::snapValues(m_options.duration, m_options.lowerWarning, m_options.upperWarning);
}

// Replaces x by the snap position if there is one near. The sound plays only on the change from
// free to snapped, so staying on a position for many moves plays it once.
void SVMultiValueEnvelopeView::snapX(double &x, double width)
{
    const bool wasSnapped = m_didSnap;
    const std::optional<double> snapped = svenvelope::snappedX(x, width, snapValues());
    m_didSnap = snapped.has_value();
    if (snapped)
        x = *snapped;
    if (m_didSnap && !wasSnapped && snapSound())
        snapSound()();
}

void SVMultiValueEnvelopeView::snapY(double &y, double height) const
{
    y = svenvelope::snappedY(y, height);
}

void SVMultiValueEnvelopeView::dragPoint(QPointF location, Qt::KeyboardModifiers modifiers)
{
    if (m_gestureType != GestureType::dragPoint || !m_selectedPoint)
        return;
    // Worked out at each step, so pressing or releasing Option in the middle of a drag takes
    // effect with the next move.
    m_allowedDragRangeY = svenvelope::allowedDragRangeY(modifiers & optionKey, m_options.allowNegativeValues);
    const double w = std::max(width(), 1);
    const double h = std::max(height(), 1);
    double x = svenvelope::clipped(location.x() / w, m_allowedDragRangeX);
    double y = svenvelope::clipped(1.0 - location.y() / h, m_allowedDragRangeY);
    // Snapping follows the clipping, so it starts from a position already within the limits.
    // Control leaves the clipped values as they are.
    if (!(modifiers & controlKey)) {
        snapX(x, w);
        snapY(y, h);
    }
    m_selectedPoint->setX(x);
    if (m_options.allowMovingVertically)
        m_selectedPoint->setY(y);
}

// Moves all points of the envelope, hidden ones too, by the way the mouse has gone since the
// press: 20 pixels in a width of 200 add 0.1 to each x.
void SVMultiValueEnvelopeView::dragPoints(QPointF location)
{
    const auto envelope = uniqueEnvelope();
    if (m_gestureType != GestureType::dragPoint || !envelope)
        return;
    const double dx = (location.x() - m_startLocation.x()) / std::max(width(), 1);
    const SVEnvelope::PointList points = envelope->points();
    const std::size_t count = std::min(points.size(), m_initialPoints.size());
    // Added to the start values and not to the current ones, so that clipping is not lasting: a
    // point from 0.9 stops at 1 for a shift of 0.3 and is at 0.95 again when the shift falls to
    // 0.05.
    for (std::size_t i = 0; i < count; ++i)
        points[i]->setX(svenvelope::clipped(m_initialPoints[i].x + dx, {0.0, 1.0}));
}

void SVMultiValueEnvelopeView::dragLineSegment(QPointF location, Qt::KeyboardModifiers modifiers)
{
    if (!m_options.allowMovingVertically)
        return;
    // Negated because screen y grows downwards: 4 pixels up in a height of 16 give +0.25.
    const double dy = -(location.y() - m_startLocation.y()) / std::max(height(), 1);
    m_allowedDragRangeY = svenvelope::allowedDragRangeY(modifiers & optionKey, m_options.allowNegativeValues);
    // Each end is clipped by itself, so the segment may tilt when one end reaches a limit. It
    // regains its slope when the mouse returns, as both ends are measured from their start values.
    if (m_segmentStartPoint)
        m_segmentStartPoint->setY(svenvelope::clipped(m_segmentStartY + dy, m_allowedDragRangeY));
    if (m_segmentEndPoint)
        m_segmentEndPoint->setY(svenvelope::clipped(m_segmentEndY + dy, m_allowedDragRangeY));
}

// The table of all points

void SVMultiValueEnvelopeView::openEditPopover()
{
    const auto envelope = uniqueEnvelope();
    if (!envelope)
        return;
    auto *content = new SVEnvelopeEditorView(envelope, m_options.xAxisLabel, m_options.yAxisLabel,
                                             m_options.allowNegativeValues, m_options.duration, 0);
    SVPointView::carryEnvironment(this, content);
    const bool dark = HVColorTheme::colorSchemeOf(this) == HVColorScheme::dark;
    // Replaces the popover of an earlier double click, which is destroyed by the assignment.
    m_editPopover = std::make_unique<platform::HVPopover>(content, dark ? platform::HVPopover::ColorScheme::dark
                                                                        : platform::HVPopover::ColorScheme::light);
    m_editPopover->show(*this);
}

bool SVMultiValueEnvelopeView::isEditPopoverVisible() const
{
    return m_editPopover && m_editPopover->isShown();
}

SVEnvelopeEditorView *SVMultiValueEnvelopeView::editPopoverContent() const
{
    // The cast holds because openEditPopover, the one place that fills m_editPopover, always gives
    // it an SVEnvelopeEditorView. Another kind of content would need a change here.
    return m_editPopover ? static_cast<SVEnvelopeEditorView *>(m_editPopover->content()) : nullptr;
}

// The clipboard

const std::optional<std::vector<SVPoint::Values>> &SVMultiValueEnvelopeView::copiedEnvelopePoints()
{
    return clipboard();
}

// Stores plain values and not the point objects, so later edits of the envelope do not reach the
// clipboard. A null envelope leaves the previous copy in place, while one without points replaces
// it and canPaste is still true.
void SVMultiValueEnvelopeView::copy(const std::shared_ptr<SVEnvelope> &from)
{
    if (!from)
        return;
    std::vector<SVPoint::Values> values;
    values.reserve(from->points().size());
    for (const auto &point : from->points())
        values.push_back(point->values());
    clipboard() = std::move(values);
}

bool SVMultiValueEnvelopeView::canPaste()
{
    return clipboard().has_value();
}

void SVMultiValueEnvelopeView::paste(const Values &to)
{
    if (!clipboard())
        return;
    const SVEnvelope::PointList points = svenvelope::newPoints(*clipboard());
    for (const auto &envelope : to) {
        if (envelope)
            envelope->setPoints(points);
    }
}

// Gives the template's points to each envelope but the template itself, which may be among them
// and needs no change. Null entries are skipped.
void SVMultiValueEnvelopeView::reset(const Values &envelopes, const SVEnvelope &templateEnvelope)
{
    const SVEnvelope::PointList points = templateEnvelope.points();
    for (const auto &envelope : envelopes) {
        if (envelope && envelope.get() != &templateEnvelope)
            envelope->setPoints(points);
    }
}

// Returned by reference so that callers can assign the sound. It starts empty, and snapX tests it
// first because calling an empty std::function throws.
std::function<void()> &SVMultiValueEnvelopeView::snapSound()
{
    static std::function<void()> sound;
    return sound;
}
