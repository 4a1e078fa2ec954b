/*
 * Keeps its own copy of the playback state's fired flag and paints the veil from it, so painting
 * never reaches back into the playback object.
 */
#include "SVMacAudiomarkerAssistantFlashView.h"

#include <QPainter>
#include <QPointer>

SVMacAudiomarkerAssistantFlashView::SVMacAudiomarkerAssistantFlashView(
    SVMacAudiomarkerAssistantViewController::Playback &playback, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SVMacAudiomarkerAssistant.flash"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The flag, not the playback object, is kept: the view may outlive the sheet's state by a moment.
    const QPointer<SVMacAudiomarkerAssistantFlashView> self = this;
    m_observer = playback.sinkDidFireMarker([self](bool fired) {
        // The guarded pointer turns a call after the view's end into nothing, and a repeated
        // value, such as true twice, asks for no repaint.
        if (!self || self->m_isLit == fired)
            return;
        self->m_isLit = fired;
        self->update();
    });
}

QColor SVMacAudiomarkerAssistantFlashView::fillColor() const
{
    return m_isLit ? flashColor() : QColor(Qt::transparent);
}

void SVMacAudiomarkerAssistantFlashView::paintEvent(QPaintEvent *)
{
    if (m_isLit)
        QPainter(this).fillRect(rect(), flashColor());
}
