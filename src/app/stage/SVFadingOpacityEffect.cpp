/*
 * Draws its source at a set opacity: setOpacity() decides whether a picture may be kept, draw()
 * takes and reuses it during a fade-out, and sourceChanged() drops it.
 */
#include "SVFadingOpacityEffect.h"

#include <QPainter>
#include <algorithm>

SVFadingOpacityEffect::SVFadingOpacityEffect(QObject *parent) : QGraphicsEffect(parent)
{
}

void SVFadingOpacityEffect::setOpacity(double opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_opacity)
        return;
    // A step from 0.8 to 0.5 fades out; one from 0.5 to 0 does not, as nothing is drawn there.
    m_fadingOut = opacity < m_opacity && opacity > 0.0;
    if (!m_fadingOut)
        m_look = QPixmap();
    m_opacity = opacity;
    update();
}

void SVFadingOpacityEffect::sourceChanged(ChangeFlags)
{
    m_look = QPixmap();
}

void SVFadingOpacityEffect::draw(QPainter *painter)
{
    if (m_opacity >= 1.0) {
        drawSource(painter);
        return;
    }
    if (m_opacity <= 0.0)
        return;
    QPixmap look = m_look;
    QPoint offset = m_lookOffset;
    if (look.isNull()) {
        look = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
        if (m_fadingOut) {
            m_look = look;
            m_lookOffset = offset;
        }
    }
    if (look.isNull())
        return;
    painter->save();
    // The picture is in device coordinates already, so the painter's transform must not apply
    // again.
    painter->setWorldTransform(QTransform());
    painter->setOpacity(painter->opacity() * m_opacity);
    painter->drawPixmap(offset, look);
    painter->restore();
}
