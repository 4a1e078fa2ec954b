/*
 * Shows the waveform as a strip of fixed height and turns a left click into a jump of the
 * playhead. Width and scale come from the controller: refresh() applies them once at construction
 * and again after either observed model reports a change. The controller is held weakly, so each
 * use locks it and has a fallback for when it is gone.
 */
#include "SVMacAudiomarkerAssistantWaveformView.h"

#include "SVMacAudioWaveformView.h"
#include "SVMacAudiomarkerAssistantViewController.h"

#include "platform/foundation/DelayedPerform.h"

#include <QMouseEvent>
#include <cmath>

SVMacAudiomarkerAssistantWaveformView::SVMacAudiomarkerAssistantWaveformView(
    const std::shared_ptr<SVMacAudiomarkerAssistantViewController> &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("SVMacAudiomarkerAssistant.waveform"));
    m_waveformView = SVMacAudioWaveformView::embedded(controller ? controller->waveform().buffer : nullptr, this);
    // Presses go to the strip, which turns them into a jump.
    m_waveformView->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (controller) {
        const auto later = SVMacAudiomarkerAssistantViewController::refreshAfterChange(this, [this] { refresh(); });
        m_observers.push_back(controller->general().objectWillChange.sink(later));
        m_observers.push_back(controller->waveform().objectWillChange.sink(later));
    }
    refresh();
}

SVMacAudiomarkerAssistantWaveformView::~SVMacAudiomarkerAssistantWaveformView()
{
    // A refresh may still be waiting, and its closure holds a plain `this`.
    platform::cancelAllDelayedPerforms(this);
}

double SVMacAudiomarkerAssistantWaveformView::drawingScale() const
{
    const auto controller = m_controller.lock();
    return controller ? controller->waveformScale() : 1.0;
}

double SVMacAudiomarkerAssistantWaveformView::stripWidth() const
{
    const auto controller = m_controller.lock();
    if (!controller)
        return 0.0;
    const double width = controller->waveform().width() * controller->waveformScale();
    // Keeps NaN, infinite and negative widths from std::lround() and setFixedSize(); the strip is
    // then empty.
    return std::isfinite(width) && width > 0.0 ? width : 0.0;
}

void SVMacAudiomarkerAssistantWaveformView::refresh()
{
    const int width = int(std::lround(stripWidth()));
    setFixedSize(width, stripHeight);
    m_waveformView->setHorizontalScale(drawingScale());
    m_waveformView->setGeometry(0, 0, width, stripHeight);
    m_waveformView->update();
}

void SVMacAudiomarkerAssistantWaveformView::mousePressEvent(QMouseEvent *event)
{
    const auto controller = m_controller.lock();
    if (!controller || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The strip is measured in waveform points: a click at x = 150 with a rate of 50 jumps to 3.0
    // seconds.
    controller->jumpTo(event->position().x() / controller->general().sampleRate());
    event->accept();
}
