#pragma once

#include "platform/foundation/Cancellable.h"

#include <QColor>
#include <QWidget>
#include <memory>
#include <optional>

class SVAudioPlayer;

// The assistant's playhead: a line one point wide at the player's position (its time times the sheet's
// points per second), as high as the area it stands in. It follows every announcement of the player;
// while the song plays it also scrolls the enclosing scroll area so that the line stays in the middle of
// what is visible, except near the start and the end. Its colour (white on dark, black otherwise) is
// taken once, when it is first shown, and kept.
class SVMacAudiomarkerAssistantPlayheadView : public QWidget {
public:
    SVMacAudiomarkerAssistantPlayheadView(double sampleRate, std::shared_ptr<SVAudioPlayer> audioPlayer,
                                          QWidget *parent = nullptr);

    double sampleRate() const { return m_sampleRate; }
    void setSampleRate(double sampleRate);
    // In points from the start of the song.
    double position() const { return m_position; }
    bool isPlaying() const { return m_isPlaying; }
    QColor lineColor() const;

    // Where the scroll area's content should start for the line to sit in the middle of a visible width:
    // position − visible / 2, rounded half away from zero, held to 0 … max(0, document − visible).
    static double scrollPos(double position, double documentWidth, double visibleWidth);

    // Takes position and state from the player, places the line and, while playing, scrolls.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void place();
    void scroll();
    void watchParent();

    double m_sampleRate;
    std::shared_ptr<SVAudioPlayer> m_audioPlayer;
    platform::Cancellable m_observer;
    double m_position = 0.0;
    bool m_isPlaying = false;
    std::optional<QColor> m_lineColor;
    QWidget *m_watchedParent = nullptr;
};
