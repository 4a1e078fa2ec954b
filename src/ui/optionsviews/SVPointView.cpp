/*
 * Draws a point as a dot and edits its two coordinates in a popover. The popover and what is
 * needed to open it again sit in a shared State, which the point's observer and the delayed
 * reopening hold weakly, so that neither acts once the state is gone. A value entered in a field
 * passes through performEdit() to a binding made by State, which writes the point. The point's
 * change notice then closes the popover and has it opened again at the new place.
 */
#include "SVPointView.h"

#include "SVEnvelopeEditorView.h"
#include "SVOptionsContext.h"

#include "controls/SVNumericTextField.h"
#include "model/SVPoint.h"
#include "platform/foundation/Cancellable.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/widgets/HVColorTheme.h"
#include "platform/widgets/HVPopover.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <chrono>

namespace {

const QString reopenIdentifier = QStringLiteral("SVPointEditorView.move");

} // namespace

SVPointEditorView::SVPointEditorView(platform::Binding<double> x, platform::Binding<double> y,
                                     const QString &xAxisLabel, const QString &yAxisLabel, QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(15, 9, 15, 11);
    // Makes one line of the grid and hands its label and field back through the reference
    // parameters, which are the members refresh() and the accessors use.
    const auto row = [this, grid](int line, const QString &label, platform::Binding<double> binding, QLabel *&title,
                                  SVNumericTextField *&field) {
        // Label and field are made without a parent; addWidget() below gives them to the editor,
        // whose layout the grid is.
        title = new QLabel(label + QLatin1Char(':'));
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field = new SVNumericTextField;
        field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        field->setFormatter(SVNumberFormatter::percent());
        field->setFixedWidth(44);
        field->setStatusHandler(&SVEnvelopeEditorView::bordered);
        // Reading goes straight to the given binding, while a write is run by performEdit() with
        // the editor as its control, on which carryEnvironment() has put the host's context and
        // undo name.
        field->setBinding(platform::Binding<double>([binding] { return binding.value(); },
                                                    [this, binding](const double &value) {
                                                        SVOptionsContext::performEdit(
                                                            this, {}, [&] { binding.setValue(value); }, {});
                                                    }));
        grid->addWidget(title, line, 0);
        grid->addWidget(field, line, 1);
    };
    row(0, xAxisLabel, std::move(x), m_xLabel, m_x);
    row(1, yAxisLabel, std::move(y), m_yLabel, m_y);
}

void SVPointEditorView::refresh()
{
    m_x->refresh();
    m_y->refresh();
}

struct SVPointView::State {
    std::weak_ptr<SVPoint> point;
    // Shared with the editor's bindings, which may outlive the state by the moment a closed popover takes
    // to go.
    std::shared_ptr<svenvelope::Range> allowedRangeX = std::make_shared<svenvelope::Range>(svenvelope::Range{0.0, 1.0});
    QString xAxisLabel;
    QString yAxisLabel;
    // Turns null when the host is destroyed, which show() tests before it opens anything.
    QPointer<QWidget> host;
    // Asked again at each show(), so a reopened popover finds the dot's present place; no value
    // means that nothing is opened.
    std::function<std::optional<QPointF>()> centre;
    std::unique_ptr<platform::HVPopover> popover;
    QPointer<QWidget> anchor;
    platform::Cancellable observer;

    // Goes through close() because the unique_ptr alone would delete the popover at once, possibly
    // within an event of its own editor.
    ~State() { close(); }

    bool isShown() const { return popover && popover->isShown(); }

    // Hidden at once, deleted once the event that closed it is over: a value committed in the editor is
    // what closes it.
    void close()
    {
        if (popover) {
            popover->close();
            // release() leaves `popover` null, so isShown() is false from here on, a second
            // close() has no popover to deal with, and the timer's function is left to delete the
            // old one.
            QTimer::singleShot(0, [doomed = popover.release()] { delete doomed; });
        }
        // The anchor is a child of the host; if the host has already deleted it, the QPointer is
        // null and nothing is deleted twice.
        if (anchor)
            anchor->deleteLater();
        anchor = nullptr;
    }

    void show()
    {
        // Done before the test below, so an old popover is gone even when there is no place for a
        // new one.
        close();
        const std::optional<QPointF> at = centre ? centre() : std::nullopt;
        if (!host || !at)
            return;
        // The popover hangs below a thin anchor along the dot's upper edge.
        const QRectF dot = SVPointView::frame(*at);
        anchor = new QWidget(host);
        // The strip lies over the dot's edge and must not take the mouse events meant for the
        // host.
        anchor->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A dot of size 10 centred at (50, 30) gives an anchor at (45, 25), 10 wide and 1 high.
        anchor->setGeometry(QRectF(dot.left(), dot.top(), dot.width(), 1).toRect());
        anchor->show();
        auto *editor = new SVPointEditorView(binding(true), binding(false), xAxisLabel, yAxisLabel);
        // The editor has no parent yet and so can inherit nothing from the host; its context, undo
        // name and colours are copied over before it is shown.
        SVPointView::carryEnvironment(host, editor);
        const bool dark = HVColorTheme::colorSchemeOf(host) == HVColorScheme::dark;
        popover = std::make_unique<platform::HVPopover>(editor, dark ? platform::HVPopover::ColorScheme::dark
                                                                     : platform::HVPopover::ColorScheme::light);
        popover->show(*anchor);
    }

    // The functions capture the weak point and, for x, the shared range, but not `this`, so a
    // binding may outlast the state. Once the point is gone they read 0.0 and drop writes. Only x
    // is clipped: in a range from 0.2 to 0.6 a written 0.9 becomes 0.6, while y is passed on as
    // given.
    platform::Binding<double> binding(bool isX) const
    {
        const std::weak_ptr<SVPoint> weak = point;
        // The range is read when the value is written: the curve keeps it up to date.
        const std::shared_ptr<const svenvelope::Range> range = allowedRangeX;
        if (isX)
            return platform::Binding<double>(
                [weak] {
                    const auto held = weak.lock();
                    return held ? held->x() : 0.0;
                },
                [weak, range](const double &value) {
                    if (const auto held = weak.lock())
                        held->setX(svenvelope::clipped(value, *range));
                });
        return platform::Binding<double>(
            [weak] {
                const auto held = weak.lock();
                return held ? held->y() : 0.0;
            },
            [weak](const double &value) {
                if (const auto held = weak.lock())
                    held->setY(value);
            });
    }
};

SVPointView::SVPointView(std::shared_ptr<SVPoint> point, svenvelope::Range allowedRangeX, QString xAxisLabel,
                         QString yAxisLabel)
    : m_point(std::move(point)), m_state(std::make_shared<State>())
{
    m_state->point = m_point;
    *m_state->allowedRangeX = allowedRangeX;
    m_state->xAxisLabel = std::move(xAxisLabel);
    m_state->yAxisLabel = std::move(yAxisLabel);
    // Without a point there is nothing to observe, but the state exists, so the range and the
    // bindings can still be asked for.
    if (!m_point)
        return;
    // A change of the point while its editor is open moves the editor along: closed now, open again
    // shortly at the new place.
    const std::weak_ptr<State> weak = m_state;
    // The state owns this observer, so capturing the state strongly would form a cycle that keeps
    // both alive.
    m_state->observer = m_point->objectWillChange().sink([weak] {
        const auto state = weak.lock();
        // Of several changes in quick succession the first closes the popover and the later ones
        // return here; the reopening already asked for then shows the place reached by that time.
        if (!state || !state->isShown())
            return;
        // Leaves `host` and `centre` set, which the delayed show() needs.
        state->close();
        platform::DispatchQueue::main().coalesce(reopenIdentifier, std::chrono::milliseconds(reopenDelayMs), [weak] {
            if (const auto held = weak.lock())
                held->show();
        });
    });
}

SVPointView::~SVPointView() = default;

svenvelope::Range SVPointView::allowedRangeX() const
{
    return *m_state->allowedRangeX;
}

void SVPointView::setAllowedRangeX(svenvelope::Range range)
{
    *m_state->allowedRangeX = range;
}

QRectF SVPointView::frame(QPointF centre)
{
    return {centre.x() - dotSize / 2, centre.y() - dotSize / 2, dotSize, dotSize};
}

QRectF SVPointView::hitArea(QPointF centre)
{
    // A dot of size 10 with a margin of 4 can be hit in a square of 18 around the same centre.
    return frame(centre).adjusted(-hitMargin, -hitMargin, hitMargin, hitMargin);
}

QColor SVPointView::dotColor(const QWidget *host)
{
    // A null host counts as not enabled.
    return HVColorTheme::of(host).contentColor(HVColorTheme::colorSchemeOf(host), host && host->isEnabled(), 1.0);
}

void SVPointView::paint(QPainter &painter, QPointF centre, const QColor &color)
{
    // The pen, brush and render hint are put back afterwards, so the caller can go on painting
    // with its own.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(frame(centre));
    painter.restore();
}

platform::Binding<double> SVPointView::xBinding() const
{
    return m_state->binding(true);
}

platform::Binding<double> SVPointView::yBinding() const
{
    return m_state->binding(false);
}

void SVPointView::openEditor(QWidget *host, std::function<std::optional<QPointF>()> centre)
{
    // Kept in the state and not just passed on, because a reopening after a change of the point
    // uses them again.
    m_state->host = host;
    m_state->centre = std::move(centre);
    m_state->show();
}

void SVPointView::closeEditor()
{
    m_state->close();
}

bool SVPointView::isEditPopoverVisible() const
{
    return m_state->isShown();
}

SVPointEditorView *SVPointView::editor() const
{
    // The cast relies on show() being where the popover is made, with an SVPointEditorView as its
    // content. The result is null before the first opening and after a close, so it should not be
    // kept across a change of the point.
    return m_state->popover ? static_cast<SVPointEditorView *>(m_state->popover->content()) : nullptr;
}

void SVPointView::carryEnvironment(const QWidget *host, QWidget *content)
{
    SVOptionsContext::install(content, SVOptionsContext::of(host));
    SVOptionsContext::setUndoName(content, SVOptionsContext::undoNameOf(host));
    HVColorTheme::install(content, HVColorTheme::of(host));
    HVColorTheme::setColorScheme(content, HVColorTheme::colorSchemeOf(host));
}
