#pragma once

#include "platform/foundation/Cancellable.h"

#include <QWidget>
#include <memory>
#include <vector>

class SVMacAudioWaveformView;
class SVMacAudiomarkerAssistantViewController;

// The assistant's waveform strip: the whole song at the sheet's zoom, as wide as the song's samples times
// the zoom over the loaded resolution and 200 points high. Between a zoom and the reload it causes, the
// loaded drawing is stretched to the new width, so the strip follows the scale slider at once. A press on
// it moves playback to the time under the pointer. It rebuilds when the sheet's general or waveform state
// announces a change.
class SVMacAudiomarkerAssistantWaveformView : public QWidget {
public:
    static constexpr int stripHeight = 200;

    // The controller owns the sheet and so this view: the view keeps only a weak hold on it.
    explicit SVMacAudiomarkerAssistantWaveformView(
        const std::shared_ptr<SVMacAudiomarkerAssistantViewController> &controller, QWidget *parent = nullptr);
    ~SVMacAudiomarkerAssistantWaveformView() override;

    // The loaded sample count times the controller's waveform scale, in points.
    double stripWidth() const;
    // The stretch of the loaded drawing: the controller's waveform scale.
    double drawingScale() const;
    SVMacAudioWaveformView *waveformView() const { return m_waveformView; }

    // Takes the strip's size and stretch from the controller now.
    void refresh();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    std::weak_ptr<SVMacAudiomarkerAssistantViewController> m_controller;
    SVMacAudioWaveformView *m_waveformView = nullptr;
    std::vector<platform::Cancellable> m_observers;
};
