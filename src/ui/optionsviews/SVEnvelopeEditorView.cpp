/*
 * Shows an envelope as a grid of editable numbers and writes edits straight into its points. A
 * value committed in a field passes through edit() to the binding made by x() or y(), which limits
 * it and calls the point's setter. Inserting and deleting go to the envelope directly and name the
 * undo step afterwards. None of these paths touches the rows: the envelope's announcement queues
 * sync(), which refreshes changed fields or rebuilds the table when the point objects differ.
 */
#include "SVEnvelopeEditorView.h"

#include "SVEnvelopeEditing.h"
#include "SVOptionsContext.h"

#include "controls/SVNumericTextField.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVColorTheme.h"
#include "platform/widgets/HVCursors.h"
#include "platform/widgets/HVPopupMenu.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

const SVNumberFormatter &secondsFormatter()
{
    // Static because xFormatter() returns a reference, which must outlive the call.
    static const SVNumberFormatter formatter(SVNumberFormatter::Style::plain, 2);
    return formatter;
}

QString menuTitle(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMultiValueEnvelopeView"));
}

// A text that does something when clicked, as the table's delete and insert controls do; the pointer over
// it is the arrow with the sign of what a click does.
class TapLabel : public QLabel {
public:
    TapLabel(const QString &text, const QCursor &cursor, std::function<void()> tap)
        : QLabel(text), m_tap(std::move(tap))
    {
        QFont font = this->font();
        font.setPointSize(14);
        setFont(font);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, hvWithOpacity(palette.color(QPalette::WindowText), 0.6));
        setPalette(palette);
        setCursor(cursor);
    }

protected:
    // Accepting the press keeps it from passing on to the parent and makes this label the receiver
    // of the release.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        // A click counts only if the left button is let go over the label, so dragging off it
        // cancels the action.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_tap)
            m_tap();
    }

private:
    std::function<void()> m_tap;
};

} // namespace

// One line of the table. The widgets are owned by the view, which becomes their parent when they
// enter the grid, so dropping a Row does not delete them; rebuildRows() has to do that.
struct SVEnvelopeEditorView::Row {
    // Shared ownership keeps a removed point's address from being reused while its row exists, so
    // comparing pointers in sync() reliably tells old points from new ones.
    std::shared_ptr<SVPoint> point;
    // The values the fields show, so that a change of one point redraws only its own row.
    SVPoint::Values shown;
    SVNumericTextField *x = nullptr;
    SVNumericTextField *y = nullptr;
    QLabel *remove = nullptr;
    QLabel *insert = nullptr;
};

SVEnvelopeEditorView::SVEnvelopeEditorView(std::shared_ptr<SVEnvelope> envelope, const QString &xAxisLabel,
                                           const QString &yAxisLabel, bool allowNegativeY,
                                           std::optional<double> duration, int mode, QWidget *parent)
    : QWidget(parent), m_envelope(std::move(envelope)), m_allowNegativeY(allowNegativeY), m_duration(duration),
      m_mode(mode)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 10, 15);
    m_grid = new QGridLayout;
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(6);
    layout->addLayout(m_grid);
    layout->addStretch();

    m_xTitle = new QLabel(xAxisLabel + QStringLiteral(" \u25BE"));
    m_xTitle->setFixedWidth(60);
    m_xTitle->setCursor(Qt::PointingHandCursor);
    HVMenuItemSpec percent;
    percent.title = menuTitle("Percent");
    percent.value = static_cast<int>(Mode::percent);
    HVMenuItemSpec seconds;
    seconds.title = menuTitle("Seconds");
    seconds.value = static_cast<int>(Mode::seconds);
    seconds.isEnabled = [this] { return m_duration.has_value(); };
    hvpopupmenu::attach(
        m_xTitle,
        [percent, seconds] {
            return HVMenuItemSpecs{percent, seconds};
        },
        platform::Binding<int>([this] { return m_mode; }, [this](const int &value) { setMode(value); }), 0);
    m_grid->addWidget(m_xTitle, 0, 0);
    m_grid->addWidget(new QLabel(yAxisLabel), 0, 1);

    if (m_envelope) {
        m_observer = m_envelope->objectWillChange().sink([this] {
            // Announced before the change: the rows follow once it is made.
            if (m_syncQueued)
                return;
            // Several announcements before the timer fires lead to a single sync(). The flag is
            // cleared before sync() runs, so a change announced meanwhile queues another. With the
            // view as the timer's context, a pending call is dropped if the view is destroyed
            // first.
            m_syncQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_syncQueued = false;
                sync();
            });
        });
    }
    rebuildRows();
}

SVEnvelopeEditorView::~SVEnvelopeEditorView() = default;

// The mode is chosen again at each show event, so one given to the constructor or picked in the
// menu holds until the next.
void SVEnvelopeEditorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown in seconds where there is a span in seconds.
    setMode(static_cast<int>(m_duration ? Mode::seconds : Mode::percent));
}

double SVEnvelopeEditorView::xFactor() const
{
    // x() divides by this factor, so a missing, zero, negative or infinite duration must yield 1
    // here. With a duration of 8 in seconds mode, a stored 0.25 is shown as 2.
    if (m_mode == static_cast<int>(Mode::seconds) && m_duration && *m_duration > 0.0 && std::isfinite(*m_duration))
        return *m_duration;
    return 1.0;
}

const SVNumberFormatter &SVEnvelopeEditorView::xFormatter() const
{
    return m_mode == static_cast<int>(Mode::seconds) ? secondsFormatter() : SVNumberFormatter::percent();
}

void SVEnvelopeEditorView::setMode(int mode)
{
    if (mode != static_cast<int>(Mode::percent) && mode != static_cast<int>(Mode::seconds))
        return;
    // The mode is set before the loop because both the formatter and the number the x binding
    // returns depend on it. The y fields are percentages in either mode and are left alone.
    m_mode = mode;
    for (const auto &row : m_rows) {
        row->x->setFormatter(xFormatter());
        row->x->refresh();
    }
}

platform::Binding<double> SVEnvelopeEditorView::x(const std::shared_ptr<SVPoint> &point, qsizetype index)
{
    // A field can briefly outlast its point, so the binding holds it weakly: reading then gives 0
    // and writing does nothing. The view itself is captured as a plain pointer and must outlive
    // the binding.
    const std::weak_ptr<SVPoint> weak = point;
    return platform::Binding<double>(
        [this, weak] {
            const auto held = weak.lock();
            return held ? held->x() * xFactor() : 0.0;
        },
        [this, weak, index](const double &value) {
            const auto held = weak.lock();
            if (!held || !m_envelope || !std::isfinite(value))
                return;
            const double fraction = value / xFactor();
            // The range is taken at the moment of writing, so it follows neighbours moved since
            // the row was built. With a duration of 8 in seconds mode, typing 6 gives 0.75; if the
            // next point is at 0.5, 0.5 is stored. The index must still be the point's place in
            // the envelope.
            const svenvelope::Range range = m_envelope->values().safeRangeX(index, 0.0, 1.0);
            held->setX(svenvelope::clipped(fraction, range));
        });
}

platform::Binding<double> SVEnvelopeEditorView::y(const std::shared_ptr<SVPoint> &point, qsizetype)
{
    const std::weak_ptr<SVPoint> weak = point;
    return platform::Binding<double>(
        [weak] {
            const auto held = weak.lock();
            return held ? held->y() : 0.0;
        },
        [this, weak](const double &value) {
            const auto held = weak.lock();
            if (!held)
                return;
            // There is no upper limit, so 250 % is stored as 2.5. In the other branch NaN fails
            // the comparison and becomes 0, whereas here the value is handed on as it is.
            if (m_allowNegativeY)
                held->setY(value);
            else
                held->setY(value >= 0.0 ? value : 0.0);
        });
}

// The index counts places in the full point list, not only the points a curve view would draw.
// With points (0, 0) and (1, 1), the control of row 0 passes 1 and adds (0.5, 0.5); that of row 1
// passes 2 and adds a second (1, 1).
void SVEnvelopeEditorView::insertPoint(qsizetype index)
{
    if (!m_envelope)
        return;
    const std::optional<SVPoint::Values> values = svenvelope::pointToInsert(m_envelope->points(), index);
    if (!values)
        return;
    m_envelope->insertObjectInPoints(std::make_shared<SVPoint>(*values), index);
    nameUndoStep();
}

void SVEnvelopeEditorView::deletePoint(qsizetype index)
{
    // Only the number of points is checked here, so the caller must pass the index of an existing
    // point.
    if (!m_envelope || m_envelope->countOfPoints() < 2)
        return;
    m_envelope->removeObjectFromPointsAtIndex(index);
    nameUndoStep();
}

void SVEnvelopeEditorView::nameUndoStep()
{
    // Without an options context, or once its undo manager is gone, the change stands and the step
    // is simply left unnamed.
    const auto context = SVOptionsContext::of(this);
    if (const auto undo = context ? context->undoManager.lock() : nullptr)
        undo->setActionName(SVOptionsContext::undoNameOf(this));
}

void SVEnvelopeEditorView::edit(const std::function<void()> &write)
{
    // The callable from rebuildRows() captures the new value by reference, so it has to run before
    // this returns and must not be stored for later.
    SVOptionsContext::performEdit(this, {}, write, {});
}

SVNumericTextField *SVEnvelopeEditorView::xField(qsizetype row) const
{
    // A row outside the table gives null. The pointer is good only until the next rebuild, which
    // replaces the widgets.
    return row >= 0 && row < rowCount() ? m_rows[static_cast<std::size_t>(row)]->x : nullptr;
}

SVNumericTextField *SVEnvelopeEditorView::yField(qsizetype row) const
{
    return row >= 0 && row < rowCount() ? m_rows[static_cast<std::size_t>(row)]->y : nullptr;
}

QLabel *SVEnvelopeEditorView::deleteControl(qsizetype row) const
{
    return row >= 0 && row < rowCount() ? m_rows[static_cast<std::size_t>(row)]->remove : nullptr;
}

QLabel *SVEnvelopeEditorView::insertControl(qsizetype row) const
{
    return row >= 0 && row < rowCount() ? m_rows[static_cast<std::size_t>(row)]->insert : nullptr;
}

void SVEnvelopeEditorView::sync()
{
    const SVEnvelope::PointList points = m_envelope ? m_envelope->points() : SVEnvelope::PointList();
    // Points are compared by identity, not by value: the bindings refer to particular objects, so
    // an equal copy still needs new rows. The size test comes first and keeps the loop within
    // m_rows.
    bool same = points.size() == m_rows.size();
    for (std::size_t i = 0; same && i < points.size(); ++i)
        same = points[i] == m_rows[i]->point;
    if (!same) {
        rebuildRows();
        return;
    }
    for (const auto &row : m_rows) {
        const SVPoint::Values now = row->point->values();
        // Compared as stored: NaN is never equal to itself, and a row showing one is redrawn.
        if (now.x != row->shown.x)
            row->x->refresh();
        if (now.y != row->shown.y)
            row->y->refresh();
        // Remembered after the comparisons, so the next sync() measures against what the fields
        // show now. If only y changed, the x field is not refreshed.
        row->shown = now;
    }
}

void SVEnvelopeEditorView::rebuildRows()
{
    for (const auto &row : m_rows) {
        for (QWidget *widget : {static_cast<QWidget *>(row->x), static_cast<QWidget *>(row->y),
                                static_cast<QWidget *>(row->remove), static_cast<QWidget *>(row->insert)}) {
            // deleteLater() leaves the old widgets alive until control returns to the event loop,
            // so they are hidden at once; otherwise they would show in the same cells as the new
            // ones.
            widget->hide();
            widget->deleteLater();
        }
    }
    m_rows.clear();
    if (!m_envelope)
        return;
    const SVEnvelope::PointList points = m_envelope->points();
    for (qsizetype index = 0; index < static_cast<qsizetype>(points.size()); ++index) {
        auto row = std::make_unique<Row>();
        row->point = points[static_cast<std::size_t>(index)];
        row->shown = row->point->values();
        // Wraps a plain point binding so that reads go straight through while writes take the
        // route of edit(). The binding is captured by value because the field uses it long after
        // this function has returned.
        const auto field = [this](platform::Binding<double> binding, const SVNumberFormatter &formatter, int width) {
            auto *field = new SVNumericTextField;
            field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            field->setFormatter(formatter);
            field->setFixedWidth(width);
            field->setStatusHandler(&SVEnvelopeEditorView::bordered);
            // Each committed value is one undo step named after the section.
            field->setBinding(platform::Binding<double>(
                [binding] { return binding.value(); },
                [this, binding](const double &value) { edit([&] { binding.setValue(value); }); }));
            return field;
        };
        row->x = field(x(row->point, index), xFormatter(), 60);
        row->y = field(y(row->point, index), SVNumberFormatter::percent(), 50);
        const QString minus = platform::localized(QStringLiteral("\u2296"), QStringLiteral("Localizable"), QString());
        const QString plus = platform::localized(QStringLiteral("\u2295"), QStringLiteral("Localizable"), QString());
        // Each control keeps the index its point had when the row was built. That holds because a
        // change in the list of points makes sync() rebuild all rows.
        row->remove = new TapLabel(minus, hvcursors::minus(), [this, index] { deletePoint(index); });
        row->insert = new TapLabel(plus, hvcursors::plus(), [this, index] { insertPoint(index + 1); });
        row->insert->setContentsMargins(-4, 0, 0, 0);
        const int line = static_cast<int>(index) + 1;
        m_grid->addWidget(row->x, line, 0);
        m_grid->addWidget(row->y, line, 1);
        m_grid->addWidget(row->remove, line, 2);
        m_grid->addWidget(row->insert, line, 3);
        m_rows.push_back(std::move(row));
    }
}

// The two unnamed flags, editing and hovering, do not affect the look. A disabled field has the
// opacity of its fill and border reduced to 0.33, the border on top of its own 0.25 stroke
// setting.
void SVEnvelopeEditorView::bordered(SVNumericTextField &field, bool isEnabled, bool, bool)
{
    const HVColorTheme theme = HVColorTheme::of(&field);
    const HVColorScheme scheme = HVColorTheme::colorSchemeOf(&field);
    field.setDrawsBackground(true);
    field.setBackgroundColor(hvWithOpacity(theme.fillColor(scheme, true, 1.0), isEnabled ? 1.0 : 0.33));
    field.setBorderWidth(1.0);
    field.setBorderColor(hvWithOpacity(theme.strokeColor(scheme, true, 0.25), isEnabled ? 1.0 : 0.33));
}
