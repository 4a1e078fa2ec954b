#include "SVColorPatchView.h"

#include "HVColorIndicatorView.h"

#include "model/SVColor.h"

#include <QPainter>

SVColorPatchView::SVColorPatchView(std::shared_ptr<SVColor> value, QWidget *parent)
    : QWidget(parent), m_value(std::move(value))
{
    if (m_value)
        // The announcement comes before the change: the repaint waits for the event loop.
        m_observer = m_value->objectWillChange().sink([this] { update(); });
}

void SVColorPatchView::paintEvent(QPaintEvent *)
{
    if (!m_value)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), HVColorIndicatorView::displayColor(*m_value));
}
