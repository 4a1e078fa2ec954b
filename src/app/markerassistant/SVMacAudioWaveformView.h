#pragma once

#include "platform/foundation/Cancellable.h"
#include "platform/widgets/HVColorTheme.h"

#include <QColor>
#include <QPainterPath>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class SVAudioWaveformBuffer;

// The whole waveform of one audio file at one sample per point, for a horizontal scroll area: per point
// column a stroke down to the sample's smallest value and up to its largest, about the middle of the view.
// It repaints whenever its buffer announces a change, strokes only the columns it is asked to paint and
// posts didScrollNotification (no object) when the first painted column changes, that is when the user
// scrolled it. Its host sizes it (one point per sample makes it as wide as the buffer's sample count).
class SVMacAudioWaveformView : public QWidget {
public:
    static inline const QString didScrollNotification = QStringLiteral("SVMacAudioWaveformView.didScroll");

    explicit SVMacAudioWaveformView(std::shared_ptr<SVAudioWaveformBuffer> buffer, QWidget *parent = nullptr);
    ~SVMacAudioWaveformView() override;

    // The view as other windows embed it: its stroke follows the colour scheme of the window it is in.
    static SVMacAudioWaveformView *embedded(std::shared_ptr<SVAudioWaveformBuffer> buffer, QWidget *parent = nullptr);

    const std::shared_ptr<SVAudioWaveformBuffer> &waveformBuffer() const { return m_waveformBuffer; }
    QColor waveformColor() const { return m_waveformColor; }
    void setWaveformColor(const QColor &color);
    // The stroke for a colour scheme: white at 66 % on dark, black at 25 % on light.
    static QColor waveformColor(HVColorScheme scheme);

    // The stroke of the columns whose points the dirty rectangle's x span holds (clamped to the samples);
    // empty while there are no samples. Painting it for a dirty rectangle notes its first column.
    QPainterPath waveformPath(const QRectF &dirty) const;
    // Posts didScrollNotification.
    void didScroll();
    // Stretches the drawing across: sample i at x = i × scale. 1 unless a host zooms the view before the
    // buffer has been reloaded at the new resolution; what is not positive and finite counts as 1.
    double horizontalScale() const { return m_horizontalScale; }
    void setHorizontalScale(double scale);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void followColorScheme();
    // The first and the last sample column of the dirty rectangle; none without samples.
    std::optional<std::pair<qint64, qint64>> columns(const QRectF &dirty) const;

    std::shared_ptr<SVAudioWaveformBuffer> m_waveformBuffer;
    QColor m_waveformColor;
    std::vector<platform::Cancellable> m_observers;
    qint64 m_prevI1 = 0;
    bool m_followsColorScheme = false;
    double m_horizontalScale = 1.0;
};
