/*
 * Turns the player's time into a horizontal position and keeps a one-pixel-wide widget there. Each
 * announcement of the player runs refresh(), which reads time and state, has place() set the
 * geometry and, only while playing, has scroll() move the nearest enclosing scroll area. A resized
 * or exchanged parent leads to place() alone, so it changes the line's height without touching the
 * scroll position.
 */
#include "SVMacAudiomarkerAssistantPlayheadView.h"

#include "audio/SVAudioPlayer.h"

#include "platform/widgets/HVColorTheme.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

SVMacAudiomarkerAssistantPlayheadView::SVMacAudiomarkerAssistantPlayheadView(double sampleRate,
                                                                             std::shared_ptr<SVAudioPlayer> audioPlayer,
                                                                             QWidget *parent)
    : QWidget(parent), m_sampleRate(sampleRate), m_audioPlayer(std::move(audioPlayer))
{
    setObjectName(QStringLiteral("SVMacAudiomarkerAssistant.playhead"));
    // The line shows where playback is; presses go to the strips below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_audioPlayer) {
        // The player is shared and can outlive this widget, so the callback goes through a
        // QPointer: a call that comes too late finds null and does nothing.
        const QPointer<SVMacAudiomarkerAssistantPlayheadView> self = this;
        m_observer = m_audioPlayer->objectWillChange().sink([self] {
            if (self)
                self->refresh();
        });
    }
    watchParent();
    refresh();
}

void SVMacAudiomarkerAssistantPlayheadView::setSampleRate(double sampleRate)
{
    m_sampleRate = sampleRate;
    // The stored position is in points of the old rate and has to be worked out again.
    refresh();
}

QColor SVMacAudiomarkerAssistantPlayheadView::lineColor() const
{
    // Until the first show this answers for the scheme of the moment; afterwards the stored colour
    // wins.
    if (m_lineColor)
        return *m_lineColor;
    return HVColorTheme::colorSchemeOf(this) == HVColorScheme::dark ? QColor::fromRgbF(1, 1, 1, 1)
                                                                    : QColor::fromRgbF(0, 0, 0, 1);
}

double SVMacAudiomarkerAssistantPlayheadView::scrollPos(double position, double documentWidth, double visibleWidth)
{
    // Content narrower than the viewport gives 0 here, since std::clamp needs an upper bound that
    // is not below the lower one.
    const double maxX = std::max(0.0, documentWidth - visibleWidth);
    // With a document of 3000 and 800 visible, position 1000 gives 600, position 100 gives -300
    // and is held to 0, and position 2900 gives 2500 and is held to 2200.
    const double x = std::round(position - visibleWidth / 2.0);
    return std::isfinite(x) ? std::clamp(x, 0.0, maxX) : 0.0;
}

void SVMacAudiomarkerAssistantPlayheadView::refresh()
{
    if (m_audioPlayer) {
        const double position = m_audioPlayer->currentTime() * m_sampleRate;
        // A NaN or infinite product becomes 0, because std::lround() in place() has no defined
        // result for it.
        m_position = std::isfinite(position) ? position : 0.0;
        m_isPlaying = m_audioPlayer->state() == SVAudioPlayer::State::playing;
    }
    place();
    if (m_isPlaying)
        scroll();
}

void SVMacAudiomarkerAssistantPlayheadView::place()
{
    // Without a parent the widget keeps its own height.
    const int height = parentWidget() ? parentWidget()->height() : this->height();
    setGeometry(int(std::lround(m_position)), 0, 1, height);
}

void SVMacAudiomarkerAssistantPlayheadView::scroll()
{
    // The scroll area whose content holds the line.
    QScrollArea *area = nullptr;
    // The climb starts at the parent and stops at the first scroll area, so an outer one is left
    // alone.
    for (QWidget *widget = parentWidget(); widget && !area; widget = widget->parentWidget())
        area = qobject_cast<QScrollArea *>(widget);
    if (!area || !area->widget())
        return;
    const double x = scrollPos(m_position, area->widget()->width(), area->viewport()->width());
    area->horizontalScrollBar()->setValue(int(x));
}

void SVMacAudiomarkerAssistantPlayheadView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), lineColor());
}

void SVMacAudiomarkerAssistantPlayheadView::showEvent(QShowEvent *event)
{
    // The colour is chosen once, for the scheme the sheet opened with.
    if (!m_lineColor)
        m_lineColor = lineColor();
    QWidget::showEvent(event);
}

void SVMacAudiomarkerAssistantPlayheadView::watchParent()
{
    if (m_watchedParent == parentWidget())
        return;
    // Without this the former parent would go on sending its events here.
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    m_watchedParent = parentWidget();
    if (m_watchedParent)
        m_watchedParent->installEventFilter(this);
}

void SVMacAudiomarkerAssistantPlayheadView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ParentChange) {
        watchParent();
        place();
    }
    QWidget::changeEvent(event);
}

bool SVMacAudiomarkerAssistantPlayheadView::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: the base class answers false, so the parent still handles its
    // own resize.
    if (watched == m_watchedParent && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}
