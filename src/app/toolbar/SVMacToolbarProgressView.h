#pragma once

#include "SVMacToolbarProgressSource.h"

#include "platform/foundation/Cancellable.h"
#include "platform/widgets/HVTimeCodeFormatter.h"

#include <QColor>
#include <QWidget>
#include <vector>

// The small black box that stands in the toolbar during playback: the elapsed slideshow time as a time
// code over a thin progress bar. Dragging across it shows the time under the pointer and, on release,
// seeks to the slide at that time. Each handled audio marker flashes the time red for 0.2 seconds.
class SVMacToolbarProgressView : public QWidget {
public:
    SVMacToolbarProgressView(SVMacToolbarProgressSource source, double width, double height, double cornerRadius = 4,
                             double barHeight = 2,
                             HVTimeCodeFormatter &formatter = HVTimeCodeFormatter::timecodeFormatter(),
                             QWidget *parent = nullptr);
    ~SVMacToolbarProgressView() override;

    const SVMacToolbarProgressSource &source() const { return m_source; }
    double time() const { return m_time; }
    double duration() const { return m_duration; }
    bool isDragging() const { return m_isDragging; }
    // Red while an audio marker flashes, else the accent of the palette the view has now (its window's theme).
    QColor textColor() const { return m_flashing ? QColor(Qt::red) : accentColor(); }
    QString timecodeString() const;
    // The time a horizontal position stands for: its fraction of the width, clamped to 0 … 1, of the duration.
    double time(const QPointF &point) const;
    // The elapsed part of the bar in points; it may run past the box, which clips it.
    double elapsedBarWidth() const;

    QColor fillColor() const;
    QColor strokeColor() const;
    QColor barColor() const;
    // The colour the time returns to after a marker's flash.
    QColor accentColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void dragTo(const QPointF &point);

    SVMacToolbarProgressSource m_source;
    double m_width;
    double m_height;
    double m_cornerRadius;
    double m_barHeight;
    HVTimeCodeFormatter &m_formatter;
    double m_time = 0;
    double m_duration = 100;
    bool m_flashing = false;
    bool m_isDragging = false;
    std::vector<platform::Cancellable> m_subscriptions;
};
