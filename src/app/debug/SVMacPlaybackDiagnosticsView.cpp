/*
 * Shows live playback figures: a frame rate bar with its text, the slideshow time, and lists of
 * current and upcoming media objects. The controller's change notices are gathered into one queued
 * refresh(), which reads the controller and pushes the values into the child widgets. Media object
 * rows also listen to their own object and repaint themselves, so a phase change needs no rebuild
 * of the list.
 */
#include "SVMacPlaybackDiagnosticsView.h"

#include "engine/SVEngineMediaObject.h"
#include "engine/SVPlaybackDiagnosticsController.h"

#include "platform/foundation/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace {

QString text(const char *key)
{
    return platform::localized(QString::fromUtf8(key), QStringLiteral("SVMacPlaybackDiagnosticsView"));
}

QColor faded(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QLabel *rowLabel(const char *key, QWidget *parent)
{
    auto *label = new QLabel(text(key), parent);
    // One width for all row labels lines up the contents beside them in a column.
    label->setFixedWidth(SVMacPlaybackDiagnosticsView::labelWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void setTextColor(QLabel &label, const QColor &color)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

} // namespace

// ---- SVFPSIndicatorView ----

SVFPSIndicatorView::SVFPSIndicatorView(double fps, QColor color, QWidget *parent)
    : QWidget(parent), m_fps(fps), m_color(std::move(color))
{
    // Two points of room above and below the bar.
    setFixedSize(defaultWidth, defaultHeight + 4);
}

void SVFPSIndicatorView::setValue(double fps, QColor color)
{
    // refresh() calls this on every notice; equal values return early and cost no repaint.
    if (fps == m_fps && color == m_color)
        return;
    m_fps = fps;
    m_color = std::move(color);
    update();
}

double SVFPSIndicatorView::w() const
{
    // The full width stands for 60 fps. A rate of 30 fills half of it, 90 is clamped to the full
    // width, and a negative rate gives an empty bar.
    return std::clamp(m_fps / 60.0, 0.0, 1.0) * defaultWidth;
}

QSize SVFPSIndicatorView::sizeHint() const
{
    return {defaultWidth, defaultHeight + 4};
}

void SVFPSIndicatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bar(0, 2, defaultWidth, defaultHeight);
    const double filled = w();
    painter.fillRect(QRectF(bar.left(), bar.top(), filled, bar.height()), m_color);
    // The faint rest starts where the filled part ends, so the two never overlap. At 0 fps the
    // whole bar is faint.
    painter.fillRect(QRectF(bar.left() + filled, bar.top(), bar.width() - filled, bar.height()),
                     faded(palette().color(QPalette::WindowText), 0.2));
}

// ---- SVEngineMediaObjectStatusView ----

SVEngineMediaObjectStatusView::SVEngineMediaObjectStatusView(std::shared_ptr<SVEngineMediaObject> mediaObject,
                                                             QWidget *parent)
    : QWidget(parent), m_mediaObject(std::move(mediaObject))
{
    // The announcement comes before the change: the repaint is queued after it.
    m_phaseChanges =
        m_mediaObject->objectWillChange().sink([this] { QTimer::singleShot(0, this, [this] { update(); }); });
}

QColor SVEngineMediaObjectStatusView::fillColor(SVEngineMediaObjectPhase phase)
{
    // There is no default label, so a compiler can warn when a new phase is not listed. The phases
    // that break out, and any value outside the enumeration, end up red.
    switch (phase) {
    case SVEngineMediaObjectPhase::loading:
        return Qt::yellow;
    case SVEngineMediaObjectPhase::loaded:
    case SVEngineMediaObjectPhase::incoming:
    case SVEngineMediaObjectPhase::active:
    case SVEngineMediaObjectPhase::outgoing:
        return Qt::green;
    case SVEngineMediaObjectPhase::inactive:
    case SVEngineMediaObjectPhase::unloading:
    case SVEngineMediaObjectPhase::failed:
        break;
    }
    return Qt::red;
}

QColor SVEngineMediaObjectStatusView::fillColor() const
{
    return fillColor(m_mediaObject->phase());
}

QString SVEngineMediaObjectStatusView::info() const
{
    return toString(m_mediaObject->phase());
}

QSize SVEngineMediaObjectStatusView::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Dot, gap, name, gap and the phase in brackets, in the order paintEvent() draws them. The
    // offsets there (14 is the dot's 10 plus the gap of 4) must be changed together with these.
    return {10 + 4 + metrics.horizontalAdvance(m_mediaObject->displayName()) + 4 +
                metrics.horizontalAdvance(QStringLiteral("(%1)").arg(info())),
            std::max(metrics.height(), 11)};
}

void SVEngineMediaObjectStatusView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    const double middle = height() / 2.0;
    // The dot sits one point lower than the middle of the line.
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor());
    painter.drawEllipse(QRectF(0, middle - 5 + 1, 10, 10));
    const QColor textColor = palette().color(QPalette::WindowText);
    // Centres the text vertically, since drawText() takes a baseline. With height 20, ascent 12
    // and descent 4 the baseline is 10 + 4 = 14, and the text spans 2 to 18.
    const int baseline = int(middle + (metrics.ascent() - metrics.descent()) / 2.0);
    const QString name = m_mediaObject->displayName();
    painter.setPen(textColor);
    painter.drawText(14, baseline, name);
    painter.setPen(faded(textColor, 0.33));
    painter.drawText(14 + metrics.horizontalAdvance(name) + 4, baseline, QStringLiteral("(%1)").arg(info()));
}

// ---- SVMacPlaybackDiagnosticsView ----

SVMacPlaybackDiagnosticsView::SVMacPlaybackDiagnosticsView(SVPlaybackDiagnosticsController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setMinimumWidth(360);
    setMaximumWidth(512);
    auto *rows = new QVBoxLayout(this);
    rows->setSpacing(12);

    auto *frameRate = new QHBoxLayout;
    frameRate->addWidget(rowLabel("Framerate:", this));
    m_indicator = new SVFPSIndicatorView(0, palette().color(QPalette::WindowText), this);
    frameRate->addWidget(m_indicator);
    m_fpsText = new QLabel(this);
    frameRate->addWidget(m_fpsText);
    frameRate->addStretch();
    rows->addLayout(frameRate);

    auto *time = new QHBoxLayout;
    time->addWidget(rowLabel("Time:", this));
    m_time = new QLabel(this);
    time->addWidget(m_time);
    time->addStretch();
    rows->addLayout(time);

    // The pairs carry pointers so that makeList() fills in the members themselves, not copies.
    // refresh() relies on both lists having been made.
    for (auto [key, list] : {std::pair{"Current:", &m_current}, std::pair{"Upcoming:", &m_upcoming}}) {
        auto *row = new QHBoxLayout;
        QLabel *label = rowLabel(key, this);
        // Replaces the vertical centring from rowLabel(), so the caption stays level with the
        // first entry as the list grows.
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        row->addWidget(label, 0, Qt::AlignTop);
        row->addWidget(makeList(*list), 0, Qt::AlignTop);
        row->addStretch();
        rows->addLayout(row);
    }
    rows->addStretch();

    // Announced before each change: read once the change is made, and once for a burst of them.
    m_changes = m_controller.objectWillChange().sink([this] {
        if (m_refreshQueued)
            return;
        m_refreshQueued = true;
        // The view is the timer's context object, so a queued refresh is dropped if the view is
        // destroyed first.
        QTimer::singleShot(0, this, [this] {
            // Cleared before refreshing, so a change announced during refresh() queues another
            // pass instead of being lost.
            m_refreshQueued = false;
            refresh();
        });
    });
    // The subscription reports only later changes, so the first values are read here.
    refresh();
}

QWidget *SVMacPlaybackDiagnosticsView::makeList(ObjectList &list)
{
    list.container = new QWidget(this);
    list.layout = new QVBoxLayout(list.container);
    list.layout->setContentsMargins(0, 0, 0, 0);
    list.layout->setSpacing(8);
    // This label stays in the layout for good and is only shown or hidden; fill() adds object rows
    // after it.
    list.none = new QLabel(text("none"), list.container);
    list.layout->addWidget(list.none, 0, Qt::AlignLeft);
    return list.container;
}

void SVMacPlaybackDiagnosticsView::fill(ObjectList &list,
                                        const std::vector<std::shared_ptr<SVEngineMediaObject>> &objects)
{
    // Must come before the early return: on a first fill with no objects the empty lists compare
    // equal, and the label still has to be shown.
    list.none->setVisible(objects.empty());
    // Compares length, order and identity of the objects. The same objects in the same order keep
    // their widgets, while going from A, B to B, A rebuilds the rows.
    const bool same = std::equal(
        objects.begin(), objects.end(), list.rows.begin(), list.rows.end(),
        [](const auto &object, const SVEngineMediaObjectStatusView *row) { return row->mediaObject() == object; });
    if (same)
        return;
    // Deleting a row widget also takes it out of the layout and its container. The raw pointers
    // left in the vector are dangling until it is cleared just below.
    for (SVEngineMediaObjectStatusView *row : list.rows)
        delete row;
    list.rows.clear();
    for (const auto &object : objects) {
        auto *row = new SVEngineMediaObjectStatusView(object, list.container);
        list.layout->addWidget(row);
        list.rows.push_back(row);
    }
}

int SVMacPlaybackDiagnosticsView::fps() const
{
    return m_controller.fps();
}

QColor SVMacPlaybackDiagnosticsView::fpsColor(int fps, QColor primary)
{
    // Zero or less gets the neutral text colour instead of a rating. Otherwise 29 is red, 30 to 54
    // yellow, and 55 and above green.
    if (fps <= 0)
        return primary;
    if (fps < 30)
        return Qt::red;
    if (fps < 55)
        return Qt::yellow;
    return Qt::green;
}

QColor SVMacPlaybackDiagnosticsView::fpsColor() const
{
    return fpsColor(fps(), palette().color(QPalette::WindowText));
}

double SVMacPlaybackDiagnosticsView::timeOpacity() const
{
    // Judged by the rows built so far, not by the controller, so it is right only after fill() has
    // run for the current list.
    return m_current.rows.empty() ? 0.33 : 1.0;
}

void SVMacPlaybackDiagnosticsView::refresh()
{
    // Both lists are filled first because timeOpacity() further down depends on the current rows.
    fill(m_current, m_controller.currentMediaObjects());
    fill(m_upcoming, m_controller.upcomingRequiredMediaObjects());
    const int framesPerSecond = fps();
    const QColor colour = fpsColor();
    m_indicator->setValue(framesPerSecond, colour);
    m_fpsText->setText(QStringLiteral("%1 fps").arg(framesPerSecond));
    setTextColor(*m_fpsText, colour);
    m_time->setText(m_controller.currentSlideshowTime().description());
    // Text colours are taken from the view's palette on each refresh, so a changed palette is
    // picked up by the next one.
    setTextColor(*m_time, faded(palette().color(QPalette::WindowText), timeOpacity()));
    for (QLabel *none : {m_current.none, m_upcoming.none})
        setTextColor(*none, faded(palette().color(QPalette::WindowText), 0.33));
}

QString SVMacPlaybackDiagnosticsView::fpsText() const
{
    return m_fpsText->text();
}

QString SVMacPlaybackDiagnosticsView::timeText() const
{
    return m_time->text();
}

std::vector<const SVEngineMediaObjectStatusView *> SVMacPlaybackDiagnosticsView::currentRows() const
{
    // The vector is a copy, but the widgets belong to the list: the pointers hold only until
    // fill() next replaces the rows.
    return {m_current.rows.begin(), m_current.rows.end()};
}

std::vector<const SVEngineMediaObjectStatusView *> SVMacPlaybackDiagnosticsView::upcomingRows() const
{
    return {m_upcoming.rows.begin(), m_upcoming.rows.end()};
}

bool SVMacPlaybackDiagnosticsView::currentListIsEmpty() const
{
    // isHidden() reflects the flag set by fill(). isVisible() would also be false while the window
    // itself is not shown, and a list without entries would then look filled.
    return !m_current.none->isHidden();
}

bool SVMacPlaybackDiagnosticsView::upcomingListIsEmpty() const
{
    return !m_upcoming.none->isHidden();
}
