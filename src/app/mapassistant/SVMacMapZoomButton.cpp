/*
 * Draws the zoom buttons and their panel, and turns a completed click into a change of the
 * controller's zoom scale. A press only marks the button; the release decides whether zoom() runs.
 * The panel hands the controller to its two buttons and swallows mouse events that land between
 * them.
 */
#include "SVMacMapZoomButton.h"

#include "SVMacMapAssistantViewController.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

SVMacMapZoomButton::SVMacMapZoomButton(QString systemName, double factor, const std::shared_ptr<Controller> &controller,
                                       QWidget *parent)
    : QWidget(parent), m_systemName(std::move(systemName)), m_factor(factor), m_controller(controller)
{
    // Reads the member, because the parameter has already been moved from. The names end up as
    // "SVMacMapAssistant.zoom.minus" and the like.
    setObjectName(QStringLiteral("SVMacMapAssistant.zoom.") + m_systemName);
    setFixedSize(buttonWidth, buttonHeight);
    setCursor(Qt::ArrowCursor);
}

void SVMacMapZoomButton::zoom()
{
    const auto controller = m_controller.lock();
    if (!controller)
        return;
    // With an upper bound of 4, a scale of 3.5 first becomes 4.55 and the next line brings it back
    // to 4, so anything following the scale can see the value out of bounds in between.
    controller->setZoomScale(controller->zoomScale() * m_factor);
    controller->setZoomScale(controller->clampedZoomScale(controller->zoomScale()));
}

void SVMacMapZoomButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.setOpacity(m_pressed ? 0.6 : 1.0);
    // The floating-point centre of 24 by 20 is (12, 10); QRect's integer centre would be (11, 9)
    // and set the symbol off the middle.
    const QPointF centre = QRectF(rect()).center();
    constexpr double arm = 5.0;
    painter.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
    // Any name other than "plus" gets the horizontal bar alone.
    if (m_systemName == QLatin1String("plus"))
        painter.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
}

void SVMacMapZoomButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Not passing the press on leaves it accepted, so Qt also delivers the release here when the
    // pointer has left the button.
    m_pressed = true;
    update();
}

void SVMacMapZoomButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    // Cleared before the position is tested, so a release outside restores full opacity too.
    m_pressed = false;
    update();
    // A tap: the release on the button clicks it, one elsewhere does not.
    if (rect().contains(event->position().toPoint()))
        zoom();
}

SVMacMapZoomPanel::SVMacMapZoomPanel(const std::shared_ptr<SVMacMapAssistantViewController> &controller,
                                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SVMacMapAssistant.zoom"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    m_zoomOut = new SVMacMapZoomButton(QStringLiteral("minus"), SVMacMapZoomButton::zoomOutFactor, controller, this);
    m_zoomIn = new SVMacMapZoomButton(QStringLiteral("plus"), SVMacMapZoomButton::zoomInFactor, controller, this);
    row->addWidget(m_zoomOut, 0, Qt::AlignVCenter);
    row->addWidget(m_zoomIn, 0, Qt::AlignVCenter);
    // Holds the panel at its layout's size: 2 + 24 + 4 + 24 + 2 = 56 wide and 2 + 20 + 2 = 24
    // high.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SVMacMapZoomPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(background, QColor::fromRgbF(0, 0, 0, 0.4f));
}

// Presses between the buttons stop here: they neither pan nor edit the map below.
void SVMacMapZoomPanel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void SVMacMapZoomPanel::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void SVMacMapZoomPanel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}
