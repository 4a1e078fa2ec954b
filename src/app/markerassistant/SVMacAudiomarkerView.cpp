/*
 * Draws one marker of the strip and turns clicks on its painted controls into controller actions.
 * Painting, hit testing and the identifier views take their frames from the same layout, so a
 * control that is not laid out can be neither seen nor pressed. Changes of the marker arrive
 * through a subscription that queues one refresh; the hover and drag flags are read through
 * bindings, and whoever changes them has to call refresh(). The number label is a child of the
 * marker's parent, so the marker itself must move, show, hide and delete it.
 */
#include "SVMacAudiomarkerView.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoManager.h"

#include <QEvent>
#include <QFont>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>
#include <numbers>

namespace {

QColor red(double opacity)
{
    QColor color(Qt::red);
    color.setAlphaF(float(opacity));
    return color;
}

QFont glyphFont()
{
    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

// Draws the number of the slide a marker starts, beside its line; it never takes the pointer.
class NumberLabel : public QWidget {
public:
    explicit NumberLabel(SVMacAudiomarkerView &marker, QWidget *parent) : QWidget(parent), m_marker(&marker)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("SVMacAudiomarkerAssistant.marker.number"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_marker)
            return;
        QPainter painter(this);
        painter.setPen(red(1.0));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, m_marker->numberText());
    }

private:
    QPointer<SVMacAudiomarkerView> m_marker;
};

// Marks where a painted control sits, by its object name, for whoever looks controls up by name; it draws
// nothing, whatever style sheet the window has, and lets the pointer through.
class IdentifierView : public QWidget {
public:
    IdentifierView(const QString &name, QWidget *parent) : QWidget(parent)
    {
        setObjectName(name);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override {}
};

} // namespace

const QString SVMacAudiomarkerView::identifier = QStringLiteral("SVMacAudiomarkerAssistant.marker");
const QString SVMacAudiomarkerView::deleteIdentifier = QStringLiteral("SVMacAudiomarkerAssistant.marker.delete");
const QString SVMacAudiomarkerView::activeIdentifier = QStringLiteral("SVMacAudiomarkerAssistant.marker.active");

// ---- Line, button, anchor ----

void SVMacAudiomarkerLine::paint(QPainter &painter, const QRectF &frame) const
{
    // A marker too short for its parts gets pieces of zero height; they are dropped here, before
    // an empty image would be made for them.
    if (frame.height() <= 0.0)
        return;
    const QRectF piece(frame.center().x() - 0.5, frame.top(), 1.0, frame.height());
    if (active) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(piece, red(1.0));
        painter.restore();
        return;
    }
    // A translucent fill is blended row by row, a tall one in batches handed to the raster engine's worker
    // threads; a column of pixels laid on as an image is blended at once, on this thread.
    const QRect pixels = piece.toAlignedRect();
    // The image is made in device pixels and tagged with the ratio, so it keeps its size in
    // points: at ratio 2, a piece of 1 by 137 becomes 2 by 274 pixels.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage column(QSize(pixels.width(), pixels.height()) * ratio, QImage::Format_ARGB32_Premultiplied);
    column.setDevicePixelRatio(ratio);
    column.fill(red(0.3));
    painter.drawImage(pixels.topLeft(), column);
}

bool SVMacAudiomarkerButton::contains(const QRectF &frame, const QPointF &point) const
{
    // Compares squared distances: size 13 gives 169 / 4 = 42.25, so a point 6 right and 2 below
    // the centre (40) hits, and one 6 and 3 away (45) misses.
    const QPointF d = point - frame.center();
    return d.x() * d.x() + d.y() * d.y() <= size * size / 4.0;
}

void SVMacAudiomarkerButton::paint(QPainter &painter, const QRectF &frame) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10.0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF circle(frame.center().x() - size / 2.0, frame.center().y() - size / 2.0, size, size);
    // The 1-point stroke straddles its path, so the path runs half a point inside to keep the ring
    // within the circle.
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setFont(glyphFont());
    painter.drawText(circle.translated(0.0, -labelRise), Qt::AlignCenter, label);
    painter.restore();
}

bool SVMacAudiomarkerAnchor::contains(const QRectF &frame, const QPointF &point) const
{
    // The turned square: within half its diagonal of the centre, counted along both axes at once.
    const QPointF d = point - frame.center();
    // With side 10 the limit is about 7.07: a point 5 right and 2 below the centre (7) hits, one 5
    // and 3 away (8) misses.
    return std::abs(d.x()) + std::abs(d.y()) <= side / std::numbers::sqrt2;
}

void SVMacAudiomarkerAnchor::paint(QPainter &painter, const QRectF &frame) const
{
    if (!value)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(frame.center());
    painter.rotate(45.0);
    const QRectF square(-side / 2.0, -side / 2.0, side, side);
    painter.fillRect(square, red(value->isAnchor() ? 1.0 : 0.01));
    QPen pen(red(value->active() ? 1.0 : 0.5), 1.0);
    pen.setMiterLimit(10.0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(square.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

// Keeps two records in step: the anchor held by the collection, which isControllerAnchor()
// compares, and the flag on the marker, which paint() reads. The old flag is cleared first, so a
// tap on the marker that is already the anchor still ends with its flag set.
void SVMacAudiomarkerAnchor::tap() const
{
    if (!controller || !value)
        return;
    auto &markers = controller->markers();
    if (const auto &previous = markers.anchor())
        previous->setAnchor(false);
    markers.setAnchor(value);
    if (const auto &anchor = markers.anchor())
        anchor->setAnchor(true);
}

// ---- The marker ----

SVMacAudiomarkerView::SVMacAudiomarkerView(std::shared_ptr<Controller> controller, ValuePtr value,
                                           platform::Binding<bool> isHovering, platform::Binding<bool> isDragged,
                                           QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller)), m_value(std::move(value)),
      m_isHovering(std::move(isHovering)), m_isDragged(std::move(isDragged)), m_deleteIdentifierView(new QWidget(this)),
      m_activeIdentifierView(new QWidget(this))
{
    setObjectName(identifier);
    setFixedWidth(int(size));
    for (auto *view : {m_deleteIdentifierView, m_activeIdentifierView}) {
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        view->hide();
    }
    // The marker announces a change before it is made: the look follows once the event loop turns.
    if (m_value)
        m_observers.push_back(m_value->objectWillChange.sink([this] { scheduleRefresh(); }));
    if (m_controller)
        m_observers.push_back(m_controller->markers().objectWillChange.sink([this] { update(); }));
    // The parent passed to the constructor never reaches this class's event() as a ParentChange,
    // because the QWidget part is built before the override is in force; so the label is attached
    // here.
    attachNumberLabel();
}

SVMacAudiomarkerView::~SVMacAudiomarkerView()
{
    // The subscriptions capture this, so they go first. The label would otherwise stay behind in
    // the parent; if the parent has already deleted it, the QPointer is null and the delete does
    // nothing.
    m_observers.clear();
    delete m_numberLabel.data();
}

// The action holds its own copies of controller and marker, so it can finish even when deleting
// the marker takes this view away.
SVMacAudiomarkerButton SVMacAudiomarkerView::deleteButton() const
{
    const bool active = m_value && m_value->active();
    auto controller = m_controller;
    auto value = m_value;
    return {size, platform::localized(QStringLiteral("\u00D7"), QStringLiteral("Localizable"), QString()),
            red(active ? 1.0 : 0.5),
            [controller, value] {
                if (!controller)
                    return;
                controller->deleteMarker(value);
                if (auto *manager = controller->undoManager())
                    manager->setActionName(Controller::localizedString(QStringLiteral("Delete")));
            },
            1.0};
}

SVMacAudiomarkerButton SVMacAudiomarkerView::activeButton() const
{
    const bool active = m_value && m_value->active();
    auto controller = m_controller;
    auto value = m_value;
    return {size, active ? QStringLiteral("\u2713") : QString(), red(active ? 1.0 : 0.5),
            [controller, value] {
                if (!controller)
                    return;
                controller->toggleActive(value);
                if (auto *manager = controller->undoManager())
                    manager->setActionName(Controller::localizedString(QStringLiteral("Active")));
            },
            0.0};
}

SVMacAudiomarkerView::Layout SVMacAudiomarkerView::layout(double height, bool showsControls, bool isAnchor)
{
    Layout result;
    const double lineX = size / 2.0 - 0.5;
    const auto line = [lineX](double top, double bottom) {
        // In a short marker the two ends cross: at height 60 the middle line would run from 29 up
        // to 13, and the clamp makes that zero height.
        return QRectF(lineX, top, 1.0, std::max(0.0, bottom - top));
    };
    const auto square = [](double top, double side) { return QRectF((size - side) / 2.0, top, side, side); };

    result.topLine = line(0.0, topPadding);
    result.number = QRectF(lineX + numberShift, 0.0, numberWidth, topPadding);
    double top = topPadding;
    if (showsControls) {
        result.deleteButton = square(top, size);
        top += size;
    }
    const double anchorSide = SVMacAudiomarkerAnchor::side;
    const double bottomSection = anchorSide + padding + size + bottomPadding;
    if (showsControls) {
        double y = height - bottomSection;
        result.anchor = square(y, anchorSide);
        y += anchorSide;
        result.bottomLines.push_back(line(y, y + padding));
        y += padding;
        result.activeButton = square(y, size);
        y += size;
        result.bottomLines.push_back(line(y, y + bottomPadding));
        result.middleLine = line(top, height - bottomSection);
    } else if (isAnchor) {
        // The diamond keeps the place it has with the controls shown, so it does not jump when the
        // pointer arrives; a single line runs from it to the bottom.
        const double y = height - bottomSection;
        result.anchor = square(y, anchorSide);
        result.bottomLines.push_back(line(y + anchorSide, height));
        result.middleLine = line(top, y);
    } else {
        result.middleLine = line(top, height);
    }
    return result;
}

SVMacAudiomarkerView::Layout SVMacAudiomarkerView::layout() const
{
    return layout(height(), showsControls(), isControllerAnchor());
}

bool SVMacAudiomarkerView::showsControls() const
{
    return m_isHovering.value() || m_isDragged.value();
}

bool SVMacAudiomarkerView::isControllerAnchor() const
{
    // Without the null check, a missing marker would equal a missing anchor.
    return m_controller && m_value && m_controller->markers().anchor() == m_value;
}

QString SVMacAudiomarkerView::numberText() const
{
    if (!m_value || !m_value->active())
        return {};
    const QString format = platform::localized(QStringLiteral("%lld"), QStringLiteral("Localizable"), QString());
    // The placeholder is swapped as plain text, so a translation may put words around it: "No.
    // %lld" with index 3 gives "No. 3".
    return QString(format).replace(QStringLiteral("%lld"), QString::number(m_value->index()));
}

SVMacAudiomarkerView::Control SVMacAudiomarkerView::controlAt(const QPointF &point) const
{
    // Hidden parts have no frame and cannot be hit. Below a height of 76 the diamond's frame
    // reaches into the delete button's, and the first test that matches wins.
    const Layout parts = layout();
    if (parts.deleteButton && deleteButton().contains(*parts.deleteButton, point))
        return Control::deleteButton;
    if (parts.activeButton && activeButton().contains(*parts.activeButton, point))
        return Control::activeButton;
    if (parts.anchor && anchorView().contains(*parts.anchor, point))
        return Control::anchor;
    return Control::none;
}

void SVMacAudiomarkerView::tap(Control control)
{
    // The action may take this view away: it works on copies.
    switch (control) {
    case Control::deleteButton:
        deleteButton().action();
        break;
    case Control::activeButton:
        activeButton().action();
        break;
    case Control::anchor:
        anchorView().tap();
        break;
    case Control::none:
        break;
    }
}

void SVMacAudiomarkerView::stackOnTop()
{
    // The label is a sibling of the marker, so it is raised second; otherwise the marker would lie
    // above it.
    raise();
    if (m_numberLabel)
        m_numberLabel->raise();
}

void SVMacAudiomarkerView::scheduleRefresh()
{
    update();
    // Folds any number of announcements into one queued call. The flag is lowered before refresh()
    // runs, so a change announced during it queues another. With this as the context object, Qt
    // drops the call if the marker is destroyed first.
    if (std::exchange(m_refreshScheduled, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshScheduled = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void SVMacAudiomarkerView::refresh()
{
    const Layout parts = layout();
    // A control carries its name only while shown, so that a search by name finds the hovered marker's.
    const auto place = [](QWidget *view, const QString &name, const std::optional<QRectF> &frame) {
        view->setObjectName(frame ? name : QString());
        view->setVisible(frame.has_value());
        if (frame)
            view->setGeometry(frame->toAlignedRect());
    };
    place(m_deleteIdentifierView, deleteIdentifier, parts.deleteButton);
    place(m_activeIdentifierView, activeIdentifier, parts.activeButton);
    update();
    updateNumberLabel();
}

void SVMacAudiomarkerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool active = m_value && m_value->active();
    const SVMacAudiomarkerLine line{active};
    const Layout parts = layout();
    line.paint(painter, parts.topLine);
    line.paint(painter, parts.middleLine);
    for (const auto &piece : parts.bottomLines)
        line.paint(painter, piece);
    if (parts.deleteButton)
        deleteButton().paint(painter, *parts.deleteButton);
    if (parts.anchor)
        anchorView().paint(painter, *parts.anchor);
    if (parts.activeButton)
        activeButton().paint(painter, *parts.activeButton);
}

void SVMacAudiomarkerView::mousePressEvent(QMouseEvent *event)
{
    // Other buttons record no control, but their press is accepted too, so that it does not pass
    // on to the parent widget.
    m_pressedControl = event->button() == Qt::LeftButton ? controlAt(event->position()) : Control::none;
    event->accept();
}

void SVMacAudiomarkerView::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared at once, so that one press serves one release. Sliding off the control before
    // letting go cancels the tap. tap() comes last because it may take the marker away.
    const Control pressed = std::exchange(m_pressedControl, Control::none);
    event->accept();
    if (event->button() == Qt::LeftButton && pressed != Control::none && controlAt(event->position()) == pressed)
        tap(pressed);
}

bool SVMacAudiomarkerView::event(QEvent *event)
{
    // As the label is not the marker's child, Qt neither carries it to a new parent nor shows and
    // hides it with the marker; these events do so.
    switch (event->type()) {
    case QEvent::ParentChange:
        attachNumberLabel();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        updateNumberLabel();
        break;
    default:
        break;
    }
    // The event may end the view (a deferred delete): nothing of it is touched afterwards then.
    const QPointer<SVMacAudiomarkerView> alive = this;
    // Events can nest, so a count is kept, not a flag: isHandlingEvent() turns false when the
    // outermost one returns.
    ++m_eventDepth;
    const bool handled = QWidget::event(event);
    if (alive)
        --m_eventDepth;
    return handled;
}

void SVMacAudiomarkerView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    updateNumberLabel();
}

void SVMacAudiomarkerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The bottom parts depend on the height, so the identifier views must be placed anew.
    refresh();
}

void SVMacAudiomarkerView::attachNumberLabel()
{
    QWidget *host = parentWidget();
    if (m_numberLabel && m_numberLabel->parentWidget() == host)
        return;
    // A label under a former parent is deleted, not moved. The QPointer then turns null, so a
    // marker without a parent is left with no label.
    delete m_numberLabel.data();
    if (host)
        m_numberLabel = new NumberLabel(*this, host);
    updateNumberLabel();
}

void SVMacAudiomarkerView::updateNumberLabel()
{
    if (!m_numberLabel)
        return;
    // The number's frame does not depend on the flags, so false serves for both. It is in the
    // parent's coordinates: a marker at x 94 has its label from 105 to 205.
    const QRectF frame = layout(height(), false, false).number.translated(pos());
    m_numberLabel->setGeometry(frame.toAlignedRect());
    // isHidden() asks about the marker itself, not its ancestors, so in a hidden parent the label
    // stays set to show and appears with it.
    m_numberLabel->setVisible(!isHidden() && !numberText().isEmpty());
    m_numberLabel->update();
}
