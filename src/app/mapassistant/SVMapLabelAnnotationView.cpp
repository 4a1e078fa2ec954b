/*
 * Draws a label annotation into a picture and keeps that picture up to date. setAnnotation()
 * subscribes to the label and renders at once; later changes go through a debounced task, so
 * several setters in a row cost one drawing. render() reads every value afresh from the
 * annotation, so nothing of the label's look is cached here except the picture.
 */
#include "SVMapLabelAnnotationView.h"

#include "SVMapLabelAnnotation.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

SVMapLabelAnnotationView::SVMapLabelAnnotationView(std::shared_ptr<SVMapPointAnnotation> annotation,
                                                   QString reuseIdentifier, platform::DebounceScheduler &scheduler)
    : SVMapAnnotationView(nullptr, std::move(reuseIdentifier)), m_scheduler(scheduler)
{
    // The base starts with no annotation and this call sets it. In a constructor it runs this
    // class's version, which needs m_scheduler to be bound already.
    setAnnotation(std::move(annotation));
}

void SVMapLabelAnnotationView::setAnnotation(std::shared_ptr<SVMapPointAnnotation> annotation)
{
    SVMapAnnotationView::setAnnotation(annotation);
    const auto label = std::dynamic_pointer_cast<SVMapLabelAnnotation>(annotation);
    if (!label)
        return;
    // A new task and a new subscription: what the annotation shown before announces reaches nothing.
    m_burst = m_scheduler.makeTask(burstInterval, laterRender());
    // The announcement comes before the new value is stored, so drawing right here would show the
    // old one; the request only starts the wait.
    m_observer = label->objectWillChange.sink([this] { m_burst.request(); });
    render();
}

void SVMapLabelAnnotationView::render()
{
    const auto label = std::dynamic_pointer_cast<SVMapLabelAnnotation>(annotation());
    if (!label)
        return;
    ++m_renderCount;
    // A label without text shows no badge at all, not an empty box of padding. The call still
    // counts in renderCount().
    if (label->text().isEmpty()) {
        setImage({});
        return;
    }
    const QFont font = label->font();
    const QFontMetricsF metrics(font);
    const QPointF padding = label->padding();
    const QPointF margin = label->margin();
    // Rounded up so that the text is not cut: a text 30.2 wide with padding 2 gives a badge 31 + 4
    // = 35 wide.
    const QSizeF badge(std::ceil(metrics.horizontalAdvance(label->text())) + 2 * padding.x(),
                       std::ceil(metrics.height()) + 2 * padding.y());
    // The margin belongs to the picture and so to the anchor's size: at 45 by 25, anchor (-0.5,
    // -0.5) gives the offset (22.5, -12.5), to the right and up.
    const QSizeF size(badge.width() + 2 * margin.x(), badge.height() + 2 * margin.y());
    const double ratio = 2.0;
    const QSize pixels(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
    if (pixels.isEmpty() || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return; // No picture to make: the previous one stays.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    // Set before the painter is opened, so that all drawing below is in points although the
    // picture has two pixels for each.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is handed on.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QRectF fill(QPointF(margin.x(), margin.y()), badge);
        painter.fillRect(fill, label->fillColor());
        painter.setFont(font);
        painter.setPen(label->textColor());
        painter.drawText(fill, Qt::AlignCenter | Qt::TextSingleLine, label->text());
    }
    setImage(image);
    // The anchor's y grows upward, the view's downward.
    setCenterOffset({-label->anchor().x() * size.width(), label->anchor().y() * size.height()});
}

double SVMapLabelAnnotationView::alpha(EditMode mode) const
{
    return mode == EditMode::map ? activeAlpha : inactiveAlpha;
}
