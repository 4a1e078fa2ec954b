/*
 * Shows a warning strip whose text and buttons depend on how the map area lies in the visible map.
 * Each change of the visible rectangle or of the map area runs refresh, which asks warning() for
 * the state and shows, hides or rewrites the strip. The buttons act on the controller alone, and
 * the strip reacts only through the changes that follow.
 */
#include "SVMacMapWarningView.h"

#include "SVMacCustomMapView.h"
#include "SVMacMapAssistantView.h"
#include "SVMacMapAssistantViewController.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

SVMacMapWarningView::SVMacMapWarningView(std::shared_ptr<SVMacMapAssistantViewController> controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    if (!controller)
        throw std::invalid_argument("SVMacMapWarningView needs the map assistant it warns for");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(12);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    layout->addWidget(m_message);
    const auto text = [](const char *key) {
        return SVMacMapAssistantViewController::localizedString(QString::fromLatin1(key));
    };
    m_reset = new QPushButton(text("Reset to Visible"), this);
    m_scroll = new QPushButton(text("MapRegionAlert.scroll"), this);
    // Both as wide as the wider one and at least the sidebar's width less its margins, so that they line up.
    const int buttonWidth = std::max({minimumButtonWidth(), m_reset->sizeHint().width(), m_scroll->sizeHint().width()});
    // Only a minimum is set. With size hints of 150 and 210 against the least width of 196, both
    // buttons get at least 210.
    for (QPushButton *button : {m_reset, m_scroll}) {
        button->setMinimumSize(buttonWidth, 18);
        layout->addWidget(button, 0, Qt::AlignLeft);
    }
    // The click handlers hold the controller weakly, since a strong copy would let a view the
    // controller owns keep it alive.
    const std::weak_ptr<SVMacMapAssistantViewController> weak = controller;
    connect(m_reset, &QPushButton::clicked, this, [weak] {
        if (const auto controller = weak.lock())
            controller->resetToVisibleRect();
    });
    connect(m_scroll, &QPushButton::clicked, this, [weak] {
        if (const auto controller = weak.lock())
            controller->scrollToSelectedMapRect();
    });

    // Both rectangles are watched because the warning depends on how one lies in the other:
    // panning the map can raise or clear it as well as editing the area.
    auto &area = controller->mapArea();
    const auto changed = [this](const platform::MapRect &) { refresh(); };
    m_observers.push_back(area.viewRectProperty().didSet().sink(changed));
    m_observers.push_back(area.mapRectProperty().didSet().sink(changed));
    refresh();
}

SVMacMapWarningView::~SVMacMapWarningView() = default;

int SVMacMapWarningView::minimumButtonWidth()
{
    return int(std::lround(SVMacMapAssistantView::sidebarWidth - 40 - 20 - 24));
}

SVMacMapWarningView::Warning SVMacMapWarningView::warning() const
{
    const auto controller = m_controller.lock();
    if (!controller)
        return Warning::none;
    const auto &area = controller->mapArea();
    // Tested first, so the size only counts once the area is in sight.
    if (!area.isMapRectVisible())
        return Warning::notVisible;
    if (area.isMapRectVerySmall())
        return Warning::tooSmall;
    return Warning::none;
}

void SVMacMapWarningView::refresh()
{
    const Warning now = warning();
    // A controller that is gone also yields none, which hides the strip.
    setVisible(now != Warning::none);
    if (now == Warning::none)
        return;
    m_message->setText(SVMacMapAssistantViewController::localizedString(
        now == Warning::notVisible ? QStringLiteral("MapRegionAlert.message.notVisible")
                                   : QStringLiteral("MapRegionAlert.message.tooSmall")));
    // With a map area that is merely too small there is nothing to scroll to, so only the reset
    // remains.
    m_scroll->setVisible(now == Warning::notVisible);
}

void SVMacMapWarningView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor yellow(Qt::yellow);
    yellow.setAlphaF(0.2);
    painter.fillRect(rect(), yellow);
}
