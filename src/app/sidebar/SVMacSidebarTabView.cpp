/*
 * Paints the backdrop behind the sidebar's pages, switching between a gradient at rest and a flat
 * fill while resize events keep coming. A scheme change refills the cached colours, which
 * paintEvent only reads. A resize of the visible widget sets the live flag and restarts a
 * single-shot timer, whose timeout clears the flag and asks for the repaint that brings the
 * gradient back.
 */
#include "SVMacSidebarTabView.h"

#include "SVAppearance.h"

#include "platform/foundation/DispatchQueue.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

namespace {

QColor grey(double white, double alpha)
{
    return QColor::fromRgbF(static_cast<float>(white), static_cast<float>(white), static_cast<float>(white),
                            static_cast<float>(alpha));
}

// How long after the last resize step the window counts as resized.
constexpr int liveResizeSettleMilliseconds = 200;

} // namespace

SVMacSidebarTabView::SVMacSidebarTabView(QWidget *parent) : QStackedWidget(parent)
{
    // Qt no longer clears the background before painting, so paintEvent has to cover the whole
    // exposed area itself; the call at the end of this constructor sets the gradient it needs for
    // that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_liveResizeEnd.setSingleShot(true);
    m_liveResizeEnd.setInterval(liveResizeSettleMilliseconds);
    QObject::connect(&m_liveResizeEnd, &QTimer::timeout, this, [this] { setInLiveResize(false); });
    // The queued closure may run after the widget is gone; the QPointer is null by then and the
    // call is skipped.
    QPointer<SVMacSidebarTabView> self = this;
    // The scheme is read a turn later, once the change has taken effect everywhere.
    m_appearanceObserver = SVAppearance::shared().objectWillChange().sink([self] {
        platform::DispatchQueue::main().async([self] {
            if (self)
                self->viewDidChangeEffectiveAppearance();
        });
    });
    viewDidChangeEffectiveAppearance();
}

void SVMacSidebarTabView::viewDidChangeEffectiveAppearance()
{
    applyColorScheme(SVAppearance::shared().colorScheme());
}

void SVMacSidebarTabView::applyColorScheme(SVAppearance::ColorScheme scheme)
{
    const bool dark = scheme == SVAppearance::ColorScheme::dark;
    m_gradient = dark ? std::pair(grey(0.23, 1.0), grey(0.17, 1.0)) : std::pair(grey(0.86, 1.0), grey(0.83, 1.0));
    m_dividerColor = dark ? grey(1.0, 0.25) : grey(0.0, 0.47);
    m_liveResizeFillColor = dark ? grey(0.2, 1.0) : grey(0.84, 1.0);
    update();
}

void SVMacSidebarTabView::setInLiveResize(bool live)
{
    // Restarted ahead of the equality check, so each step extends the period: with steps at 0, 150
    // and 300 ms the flag falls at 500 ms, not at 200 ms.
    if (live)
        m_liveResizeEnd.start();
    if (live == m_inLiveResize)
        return;
    m_inLiveResize = live;
    update();
}

void SVMacSidebarTabView::resizeEvent(QResizeEvent *event)
{
    QStackedWidget::resizeEvent(event);
    // Only a resize of a shown window is a live one; the first layout is not.
    if (isVisible())
        setInLiveResize(true);
}

void SVMacSidebarTabView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect bounds = rect();
    if (m_inLiveResize) {
        painter.fillRect(event->rect(), m_liveResizeFillColor);
    } else if (m_gradient) {
        // Spanned over the full height rather than the exposed part, so a partial repaint matches
        // the pixels around it.
        QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
        gradient.setColorAt(0.0, m_gradient->first);
        gradient.setColorAt(1.0, m_gradient->second);
        painter.fillRect(bounds, gradient);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Drawn last because its colour is translucent and has to blend with the fill: in the light
    // scheme, black at 0.47 over a grey of 0.86 gives about 0.46.
    painter.fillRect(QRect(bounds.left(), bounds.top(), 1, bounds.height()), m_dividerColor);
}
