#include "SVMapLabelAnnotationView.h"

#include "SVMapLabelAnnotation.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

void SVMapLabelAnnotationView::render()
{
    const auto label = std::dynamic_pointer_cast<SVMapLabelAnnotation>(annotation());
    if (!label || label->text().isEmpty()) {
        setImage({});
        return;
    }
    const QFontMetricsF metrics(label->font());
    const double inset = label->padding() + label->margin();
    const QSizeF size(std::ceil(metrics.horizontalAdvance(label->text()) + 2 * inset),
                      std::ceil(metrics.height() + 2 * inset));
    const double ratio = 2.0;
    QImage image(int(size.width() * ratio), int(size.height() * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF fill =
            QRectF(QPointF(), size).adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        painter.setPen(Qt::NoPen);
        painter.setBrush(label->fillColor());
        painter.drawRoundedRect(fill, 3.0, 3.0);
        painter.setFont(label->font());
        painter.setPen(label->textColor());
        painter.drawText(fill, Qt::AlignCenter, label->text());
    }
    setImage(image);
    // The anchor's y grows upward, the view's downward.
    setCenterOffset({-label->anchor().x() * size.width(), label->anchor().y() * size.height()});
}

double SVMapLabelAnnotationView::alpha(EditMode mode) const
{
    return mode == EditMode::map ? 1.0 : 0.3;
}
