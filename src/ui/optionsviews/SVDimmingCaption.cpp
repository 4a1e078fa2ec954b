/*
 * Fades a label through an opacity effect that the constructor installs and changeEvent() adjusts,
 * so the effect must stay in place.
 */
#include "SVDimmingCaption.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>

SVDimmingCaption::SVDimmingCaption(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setGraphicsEffect(new QGraphicsOpacityEffect(this));
}

void SVDimmingCaption::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        static_cast<QGraphicsOpacityEffect *>(graphicsEffect())->setOpacity(isEnabled() ? 1.0 : disabledOpacity);
}
