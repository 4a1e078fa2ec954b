#pragma once

#include "platform/foundation/Cancellable.h"
#include "platform/widgets/HVTimeCodeFormatter.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class HVSlider;
class QLabel;
class SVAudioPlayer;

// A small transport for previewing the file of the one selected sound: the elapsed time at the left, the
// remaining time ("-" and the time) at the right, between them buttons to go to the in point, to play or
// pause and to go to the out point, and below a position slider over the file's length as it was when the
// view was made. The view starts nothing by itself: it calls the player's own operations and shows what the
// player announces (each change of state, and the ticks while it plays). Times are whole seconds, through
// a time-code formatter of its own, so that the other views' times keep their hundredths.
class SVMacAudioPlayerView : public QWidget {
public:
    static constexpr int buttonSize = 20;
    static constexpr int viewHeight = 24;

    explicit SVMacAudioPlayerView(std::shared_ptr<SVAudioPlayer> player, QWidget *parent = nullptr);
    ~SVMacAudioPlayerView() override;

    // The upper end of the slider: the player's duration when the view was made, 0 when that was no
    // number above 0.
    double duration() const { return m_duration; }
    QString elapsedTime() const;
    QString remainingTime() const;
    // "toolbar-pause" while the player plays or was asked to, else "toolbar-play".
    QString playPauseIcon() const;
    void playPause();
    void jumpToInPoint();
    void jumpToOutPoint();

    QLabel *elapsedLabel() const { return m_elapsed; }
    QLabel *remainingLabel() const { return m_remaining; }
    QAbstractButton *inPointButton() const { return m_inPointButton; }
    QAbstractButton *playPauseButton() const { return m_playPauseButton; }
    QAbstractButton *outPointButton() const { return m_outPointButton; }
    HVSlider *slider() const { return m_slider; }

    void refresh();

private:
    std::shared_ptr<SVAudioPlayer> m_player;
    double m_duration = 0.0;
    HVTimeCodeFormatter m_formatter;
    QLabel *m_elapsed = nullptr;
    QLabel *m_remaining = nullptr;
    QAbstractButton *m_inPointButton = nullptr;
    QAbstractButton *m_playPauseButton = nullptr;
    QAbstractButton *m_outPointButton = nullptr;
    HVSlider *m_slider = nullptr;
    bool m_refreshScheduled = false;
    platform::Cancellable m_playerObserver;
};

// A thin bar along the bottom edge, filled from the left to `fraction` of the width in the program's blue.
// A drag or a click (on release) reports the pointer's place as a fraction of the width, not held to 0 … 1;
// the bar does not move by itself: its owner sets the fraction.
class SVMacProgressView : public QWidget {
public:
    explicit SVMacProgressView(QWidget *parent = nullptr);

    double fraction() const { return m_fraction; }
    void setFraction(double fraction);
    double lineWidth() const { return m_lineWidth; }
    // Takes effect at the next drawing.
    void setLineWidth(double width) { m_lineWidth = width; }
    std::function<void(double)> dragHandler;

    // The filled bar, in the view's coordinates.
    QRectF barRect() const;
    static QColor barColor();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void callDragHandler(const QMouseEvent &event) const;

    double m_fraction = 0.0;
    double m_lineWidth = 2.0;
};
