#pragma once

#include "platform/foundation/Subject.h"

#include <QWidget>

class AudioPreviewController;
class QLabel;
class QSlider;
class QToolButton;

// The small transport under the audio browser's grid for the preview controller's sound: a play/pause button
// "AudioPlayerView.playPause", a time slider "AudioPlayerView.timeSlider" that seeks while it is dragged, and
// the time as text. Shown while a sound is loaded and the view is enabled for the container shown (an
// audio container). Main thread.
class AudioPlayerView : public QWidget {
public:
    explicit AudioPlayerView(AudioPreviewController &controller, QWidget *parent = nullptr);

    // Whether the container shown holds sounds; the view stays hidden otherwise.
    void setShownForContainer(bool shown);
    QString timeText() const;

private:
    void refresh();

    AudioPreviewController &m_controller;
    QToolButton *m_playPause;
    QSlider *m_timeSlider;
    QLabel *m_time;
    bool m_shownForContainer = true;
    platform::Cancellable m_changes;
};
