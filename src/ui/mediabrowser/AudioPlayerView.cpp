/*
 * Shows play/pause, a position slider and a time text for an audio preview controller. User input
 * goes to the controller as toggle and seek calls, and the controller's change announcements come
 * back through refresh, which sets the widgets from its present state. The view keeps no playback
 * state of its own.
 */
#include "AudioPlayerView.h"

#include "AudioPreviewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include <cmath>

namespace {

// "m:ss".
QString clockText(double seconds)
{
    // Part seconds are dropped and negative times show as zero: 75.9 gives "1:15", -2 gives
    // "0:00". Minutes run on past an hour, so 3725 gives "62:05".
    const int whole = std::max(0, int(std::floor(seconds)));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

AudioPlayerView::AudioPlayerView(AudioPreviewController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_playPause(new QToolButton(this)),
      m_timeSlider(new QSlider(Qt::Horizontal, this)), m_time(new QLabel(this))
{
    setObjectName(QStringLiteral("AudioPlayerView"));
    m_playPause->setObjectName(QStringLiteral("AudioPlayerView.playPause"));
    m_playPause->setAutoRaise(true);
    m_timeSlider->setObjectName(QStringLiteral("AudioPlayerView.timeSlider"));
    m_time->setObjectName(QStringLiteral("AudioPlayerView.time"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(6);
    layout->addWidget(m_playPause);
    layout->addWidget(m_timeSlider, 1);
    layout->addWidget(m_time);

    connect(m_playPause, &QToolButton::clicked, this, [this] { m_controller.togglePlayPause(); });
    // The slider counts milliseconds; every move while dragging is one seek.
    connect(m_timeSlider, &QSlider::sliderMoved, this, [this](int value) { m_controller.seek(value / 1000.0); });
    // Key and page steps do not emit sliderMoved, so they seek here. At this signal
    // sliderPosition() already has the new place while value() still has the old one. SliderMove
    // is left out because drags seek above.
    connect(m_timeSlider, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            m_controller.seek(m_timeSlider->sliderPosition() / 1000.0);
    });
    m_changes = m_controller.didChange().sink([this] { refresh(); });
    refresh();
}

void AudioPlayerView::setShownForContainer(bool shown)
{
    // Kept even while nothing is loaded, so the view appears by itself once the controller has an
    // object.
    m_shownForContainer = shown;
    refresh();
}

QString AudioPlayerView::timeText() const
{
    return m_time->text();
}

void AudioPlayerView::refresh()
{
    const bool loaded = m_controller.object() != nullptr;
    setVisible(loaded && m_shownForContainer);
    const bool playing = m_controller.isPlaying();
    m_playPause->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    m_playPause->setToolTip(playing ? tr("Pause") : tr("Play"));
    const double duration = m_controller.duration();
    const double current = m_controller.currentTime();
    m_time->setText(clockText(current) + QStringLiteral(" / ") + clockText(duration));
    // During a drag the icon and time text still follow the controller; only the range and knob
    // wait.
    if (m_timeSlider->isSliderDown())
        return; // the user's drag owns the knob
    const QSignalBlocker blocker(m_timeSlider);
    // The range must be set first because setValue clamps to it: with a range still ending at
    // 60000, a position of 90 seconds would stop at 60000.
    m_timeSlider->setRange(0, int(std::lround(std::max(0.0, duration) * 1000)));
    m_timeSlider->setValue(int(std::lround(current * 1000)));
}
