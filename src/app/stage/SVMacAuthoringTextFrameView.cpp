#include "SVMacAuthoringTextFrameView.h"

#include "SVMacAuthoringTextView.h"

#include <QPainter>

SVMacAuthoringTextFrameView::SVMacAuthoringTextFrameView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SVMacAuthoringTextFrameView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void SVMacAuthoringTextFrameView::paintEvent(QPaintEvent *)
{
    const auto *text = SVMacAuthoringTextView::of(parentWidget());
    const double line = text ? text->convertFromScreen(1.0) : 1.0;
    QPainter painter(this);
    const QRectF bounds = rect();
    // Black along the bounds twice as wide, then white inside it: the black shows as an edge.
    painter.setPen(QPen(Qt::black, 2 * line));
    painter.drawRect(bounds.adjusted(line, line, -line, -line));
    painter.setPen(QPen(Qt::white, line));
    painter.drawRect(bounds.adjusted(line, line, -line, -line));
}
