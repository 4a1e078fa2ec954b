#pragma once

#include "SVMacAudiomarkerAssistantViewController.h"

#include "platform/foundation/Cancellable.h"

#include <QColor>
#include <QWidget>

// The red veil over the assistant's waveform that lights while a marker has just fired: pure red at a
// third of full opacity while the playback state's didFireMarker is set, nothing otherwise. It takes the
// size its host gives it and lets presses through.
class SVMacAudiomarkerAssistantFlashView : public QWidget {
public:
    explicit SVMacAudiomarkerAssistantFlashView(SVMacAudiomarkerAssistantViewController::Playback &playback,
                                                QWidget *parent = nullptr);

    bool isLit() const { return m_isLit; }
    // The fill while lit; transparent otherwise.
    QColor fillColor() const;
    static QColor flashColor() { return QColor::fromRgbF(1.0f, 0.0f, 0.0f, 0.33f); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    platform::Cancellable m_observer;
    bool m_isLit = false;
};
