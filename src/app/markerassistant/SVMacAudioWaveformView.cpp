/*
 * Draws a strip of an audio waveform from the buffer's minimum and maximum samples, one column per
 * sample pair. A paint turns the dirty rectangle into a range of columns, builds a path for those
 * columns alone, stretches it to the horizontal scale and strokes it. Changes of buffer, colour or
 * scale merely request a repaint. When the first painted column differs from that of the last
 * paint, a scroll notification follows once painting is over.
 */
#include "SVMacAudioWaveformView.h"

#include "engine/SVAudioWaveformBuffer.h"
#include "theme/SVColorTheme.h"

#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/NotificationCenter.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTransform>
#include <algorithm>
#include <chrono>
#include <cmath>

SVMacAudioWaveformView::SVMacAudioWaveformView(std::shared_ptr<SVAudioWaveformBuffer> buffer, QWidget *parent)
    : QWidget(parent), m_waveformBuffer(std::move(buffer)), m_waveformColor(Color::svblue())
{
    if (!m_waveformBuffer)
        return;
    const QPointer<SVMacAudioWaveformView> self = this;
    // The guarded pointer turns null when the widget is destroyed, so a late announcement does
    // nothing.
    m_observers.push_back(m_waveformBuffer->objectWillChange().sink([self] {
        if (self)
            self->update();
    }));
}

SVMacAudioWaveformView::~SVMacAudioWaveformView()
{
    // A queued scroll notification is registered under this pointer and must not outlive it.
    platform::cancelAllDelayedPerforms(this);
}

SVMacAudioWaveformView *SVMacAudioWaveformView::embedded(std::shared_ptr<SVAudioWaveformBuffer> buffer, QWidget *parent)
{
    auto *view = new SVMacAudioWaveformView(std::move(buffer), parent);
    view->m_followsColorScheme = true;
    view->followColorScheme();
    return view;
}

void SVMacAudioWaveformView::setWaveformColor(const QColor &color)
{
    m_waveformColor = color;
    update();
}

QColor SVMacAudioWaveformView::waveformColor(HVColorScheme scheme)
{
    return scheme == HVColorScheme::dark ? QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.66f)
                                         : QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.25f);
}

// Does nothing unless the view was made by embedded(). For such a view, a colour set by hand lasts
// until the next palette, style or parent change.
void SVMacAudioWaveformView::followColorScheme()
{
    if (m_followsColorScheme)
        setWaveformColor(waveformColor(HVColorTheme::colorSchemeOf(this)));
}

void SVMacAudioWaveformView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::ParentChange)
        followColorScheme();
    QWidget::changeEvent(event);
}

// First and last sample column under a rectangle given in columns, both valid indices into both
// buffers. Gives nothing without a buffer or while either side of it is empty, so callers may
// index without further checks.
std::optional<std::pair<qint64, qint64>> SVMacAudioWaveformView::columns(const QRectF &dirty) const
{
    if (!m_waveformBuffer)
        return std::nullopt;
    const qint64 count = m_waveformBuffer->sampleCount();
    const qint64 a = qint64(m_waveformBuffer->sampleMinimumBuffer().size());
    const qint64 b = qint64(m_waveformBuffer->sampleMaximumBuffer().size());
    if (count <= 0 || a == 0 || b == 0)
        return std::nullopt;
    // The shortest of the three lengths bounds the index, so a buffer whose parts differ in length
    // is not read past its end.
    const qint64 n = std::min({b, a, count});
    const auto column = [n](double x) {
        // Clamping as a double comes first, because converting a double beyond the integer's range
        // is undefined. With n = 100, x = 250 becomes 100 and then 99, and x = -5 becomes -1 and
        // then 0.
        return std::isfinite(x) ? std::clamp<qint64>(qint64(std::clamp(x, -1.0, double(n))), 0, n - 1) : qint64(0);
    };
    return std::pair{column(dirty.left()), column(dirty.right())};
}

QPainterPath SVMacAudioWaveformView::waveformPath(const QRectF &dirty) const
{
    const auto range = columns(dirty);
    if (!range)
        return {};
    const auto [i1, i2] = *range;
    const std::vector<int8_t> &minimums = m_waveformBuffer->sampleMinimumBuffer();
    const std::vector<int8_t> &maximums = m_waveformBuffer->sampleMaximumBuffer();
    // y grows downwards here: the largest value is drawn above the middle.
    const double middle = height() * 0.5;
    // Scales a signed 8-bit sample, divided by 128, to just under half the height. At height 100,
    // k is about 0.383, so a sample of 127 lies about 48.6 above the middle, at y = 1.4.
    const double k = height() * 0.49 * 0.0078125;
    QPainterPath path;
    path.moveTo(double(i1), middle + double(minimums[size_t(i1)]) * k);
    for (qint64 i = i1; i < i2; ++i) {
        path.lineTo(double(i), middle - double(minimums[size_t(i)]) * k);
        path.lineTo(double(i) + 0.5, middle - double(maximums[size_t(i)]) * k);
    }
    return path;
}

void SVMacAudioWaveformView::setHorizontalScale(double scale)
{
    // paintEvent divides by the scale, so zero, negative and non-finite values fall back to 1.
    scale = std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
    if (scale == m_horizontalScale)
        return;
    m_horizontalScale = scale;
    update();
}

void SVMacAudioWaveformView::paintEvent(QPaintEvent *event)
{
    // The dirty rectangle in sample columns; the stroke is stretched back to the view's points.
    const QRectF rect = event->rect();
    // At scale 2, a dirty rectangle from x = 100 to 150 covers columns 50 to 75.
    const QRectF dirty(rect.left() / m_horizontalScale, rect.top(), rect.width() / m_horizontalScale, rect.height());
    const auto range = columns(dirty);
    if (!range)
        return;
    QPainterPath path = waveformPath(dirty);
    // Stretching the path instead of the painter keeps the pen 0.9 wide at every scale.
    if (m_horizontalScale != 1.0)
        path = QTransform::fromScale(m_horizontalScale, 1.0).map(path);
    QPainter painter(this);
    QColor opaque = m_waveformColor;
    opaque.setAlpha(255);
    if (m_waveformColor.alpha() == 255) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.strokePath(path, QPen(opaque, 0.9));
    } else {
        // A translucent stroke is blended span by span, in batches the raster engine hands to its worker
        // threads, and a waveform makes thousands of them. An opaque stroke is only copied: it is drawn on a
        // layer of the dirty rectangle, which then goes on at the colour's alpha.
        const QRect area = rect.toAlignedRect();
        const qreal ratio = devicePixelRatioF();
        QImage layer(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        // The path is in view coordinates, while the layer's origin is the corner of the dirty
        // area.
        layerPainter.translate(-area.topLeft());
        layerPainter.strokePath(path, QPen(opaque, 0.9));
        layerPainter.end();
        painter.setOpacity(m_waveformColor.alphaF());
        painter.drawImage(area.topLeft(), layer);
    }
    if (range->first != m_prevI1) {
        const QPointer<SVMacAudioWaveformView> self = this;
        // Deferred and coalesced, so that observers run outside this paint and several paints in
        // one turn post once.
        platform::performCoalesced(this, QStringLiteral("didScroll"), std::chrono::milliseconds(0), [self] {
            if (self)
                self->didScroll();
        });
        m_prevI1 = range->first;
    }
}

void SVMacAudioWaveformView::didScroll()
{
    platform::NotificationCenter::defaultCenter().post(didScrollNotification);
}
