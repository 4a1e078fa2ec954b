/*
 * Steers a shared audio player and, separately, draws a draggable progress bar. In the player view
 * control runs in a ring: a button or the slider calls the player, the player announces a change,
 * and a queued refresh() reads time and state back into the labels, the play button and the
 * slider. Just the slider's span, m_duration, is fixed at construction. A null player is accepted
 * and reads as stopped at time 0. The progress bar's owner pushes a fraction in and gets pointer
 * places back through dragHandler.
 */
#include "SVMacAudioPlayerView.h"

#include "audio/SVAudioPlayer.h"
#include "theme/SVColorTheme.h"

#include "platform/widgets/HVSlider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

namespace {

// One of the transport's buttons, drawn as its glyph: a bar and a triangle for the jumps, a triangle for
// play, two bars for pause.
class TransportButton : public QAbstractButton {
public:
    // The icon comes as a function because the play button's glyph changes: paintEvent() asks for
    // it at each drawing. It is also called right here, so whatever it reads must be set before
    // the button is made.
    explicit TransportButton(std::function<QString()> icon) : m_icon(std::move(icon))
    {
        setFixedSize(SVMacAudioPlayerView::buttonSize, SVMacAudioPlayerView::buttonSize);
        setCursor(Qt::ArrowCursor);
        setAccessibleName(m_icon());
    }
    QString icon() const { return m_icon(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::WindowText));
        const QString name = icon();
        // On the 20-pixel button the inset leaves a 10 by 10 box, from 5 to 15 both ways.
        const QRectF box = QRectF(rect()).adjusted(5, 5, -5, -5);
        const auto triangle = [&](double left, double right, bool pointsRight) {
            QPainterPath path;
            const double tip = pointsRight ? right : left;
            const double base = pointsRight ? left : right;
            path.moveTo(base, box.top());
            path.lineTo(tip, box.center().y());
            path.lineTo(base, box.bottom());
            path.closeSubpath();
            painter.drawPath(path);
        };
        if (name == QLatin1String("toolbar-pause")) {
            // The bars run from x = 6 to 9 and from 11 to 14, which centres the pair in the box
            // with a gap of 2.
            painter.drawRect(QRectF(box.left() + 1, box.top(), 3, box.height()));
            painter.drawRect(QRectF(box.right() - 4, box.top(), 3, box.height()));
        } else if (name == QLatin1String("toolbar-goto-start")) {
            painter.drawRect(QRectF(box.left(), box.top(), 2, box.height()));
            triangle(box.left() + 2, box.right(), false);
        } else if (name == QLatin1String("toolbar-goto-end")) {
            painter.drawRect(QRectF(box.right() - 2, box.top(), 2, box.height()));
            triangle(box.left(), box.right() - 2, true);
        } else {
            triangle(box.left() + 1, box.right(), true);
        }
    }

private:
    std::function<QString()> m_icon;
};

} // namespace

SVMacAudioPlayerView::SVMacAudioPlayerView(std::shared_ptr<SVAudioPlayer> player, QWidget *parent)
    : QWidget(parent), m_player(std::move(player))
{
    m_formatter.setAllowsFloats(false);
    // The slider's span is the length known now; one still unknown (or no number) gives an empty span.
    const double known = m_player ? m_player->duration() : 0.0;
    m_duration = std::isfinite(known) && known > 0 ? known : 0.0;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_elapsed = new QLabel;
    m_remaining = new QLabel;
    m_inPointButton = new TransportButton([] { return QStringLiteral("toolbar-goto-start"); });
    m_playPauseButton = new TransportButton([this] { return playPauseIcon(); });
    m_outPointButton = new TransportButton([] { return QStringLiteral("toolbar-goto-end"); });
    row->addWidget(m_elapsed);
    row->addStretch();
    row->addWidget(m_inPointButton);
    row->addWidget(m_playPauseButton);
    row->addWidget(m_outPointButton);
    row->addStretch();
    row->addWidget(m_remaining);
    column->addLayout(row);
    connect(m_inPointButton, &QAbstractButton::clicked, this, [this] { jumpToInPoint(); });
    connect(m_playPauseButton, &QAbstractButton::clicked, this, [this] { playPause(); });
    connect(m_outPointButton, &QAbstractButton::clicked, this, [this] { jumpToOutPoint(); });

    // Without a player the slider reads 0 and its writes are dropped.
    m_slider = new HVSlider(platform::Binding<double>([this] { return m_player ? m_player->currentTime() : 0.0; },
                                                      [this](const double &seconds) {
                                                          if (m_player)
                                                              m_player->setCurrentTime(seconds);
                                                      }),
                            0.0, m_duration);
    column->addWidget(m_slider);
    setMinimumHeight(viewHeight);

    if (m_player) {
        // The player announces on the main queue; the view reads it a turn later, once the change is made.
        m_playerObserver = m_player->objectWillChange().sink([this] {
            // Several announcements in one turn share one queued refresh. With the view as its
            // context, Qt drops the call if the view is gone by then.
            if (m_refreshScheduled)
                return;
            m_refreshScheduled = true;
            QMetaObject::invokeMethod(
                this, [this] { refresh(); }, Qt::QueuedConnection);
        });
    }
    refresh();
}

SVMacAudioPlayerView::~SVMacAudioPlayerView() = default;

QString SVMacAudioPlayerView::elapsedTime() const
{
    return m_formatter.string(m_player ? m_player->currentTime() : 0.0).value_or(QString());
}

QString SVMacAudioPlayerView::remainingTime() const
{
    // Asks the player's duration anew, so the result can differ from the slider's span once the
    // length changes. At 30 of 90 seconds, 60 is formatted behind the minus sign; if the formatter
    // yields nothing, the sign stands alone.
    const double left = m_player ? m_player->duration() - m_player->currentTime() : 0.0;
    return QStringLiteral("-") + m_formatter.string(left).value_or(QString());
}

QString SVMacAudioPlayerView::playPauseIcon() const
{
    const auto state = m_player ? m_player->state() : SVAudioPlayer::State::stopped;
    return state == SVAudioPlayer::State::playing || state == SVAudioPlayer::State::requestedToPlay
               ? QStringLiteral("toolbar-pause")
               : QStringLiteral("toolbar-play");
}

void SVMacAudioPlayerView::playPause()
{
    if (!m_player)
        return;
    if (m_player->state() == SVAudioPlayer::State::playing)
        m_player->pause();
    else
        m_player->play();
    refresh();
}

void SVMacAudioPlayerView::jumpToInPoint()
{
    if (!m_player)
        return;
    m_player->setCurrentTime(m_player->inPoint().value_or(0.0));
    refresh();
}

void SVMacAudioPlayerView::jumpToOutPoint()
{
    if (!m_player)
        return;
    // Without an out point the end of the file stands in, as 0 does for a missing in point.
    m_player->setCurrentTime(m_player->outPoint().value_or(m_player->duration()));
    refresh();
}

void SVMacAudioPlayerView::refresh()
{
    // Cleared before anything is read, so that a change announced during the reading queues
    // another refresh.
    m_refreshScheduled = false;
    m_elapsed->setText(elapsedTime());
    m_remaining->setText(remainingTime());
    // The button copied this name in its constructor, so it must be renewed by hand; the glyph
    // needs just a repaint.
    m_playPauseButton->setAccessibleName(playPauseIcon());
    m_playPauseButton->update();
    m_slider->refresh();
}

SVMacProgressView::SVMacProgressView(QWidget *parent) : QWidget(parent)
{
}

void SVMacProgressView::setFraction(double fraction)
{
    m_fraction = fraction;
    update();
}

QColor SVMacProgressView::barColor()
{
    return Color::svblue();
}

QRectF SVMacProgressView::barRect() const
{
    const double fraction = std::isfinite(m_fraction) ? m_fraction : 0.0;
    // In a view 200 wide and 10 high, a fraction of 0.25 and a line width of 2 give a bar at x 0,
    // y 8, 50 wide and 2 high. The fraction is stored as given, so a NaN or infinite one is turned
    // to 0 above.
    return {0.0, height() - m_lineWidth, width() * fraction, m_lineWidth};
}

void SVMacProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(barRect(), barColor());
}

void SVMacProgressView::mouseMoveEvent(QMouseEvent *event)
{
    // buttons() is the set held down during the move; button() names no button in a move event.
    if (event->buttons() & Qt::LeftButton)
        callDragHandler(*event);
}

void SVMacProgressView::mouseReleaseEvent(QMouseEvent *event)
{
    callDragHandler(*event);
}

void SVMacProgressView::callDragHandler(const QMouseEvent &event) const
{
    // The width test keeps a collapsed view from dividing by zero. In a view 200 wide, x = 50
    // reports 0.25 and x = -20, past the left edge, reports -0.1.
    if (dragHandler && width() > 0)
        dragHandler(event.position().x() / width());
}
