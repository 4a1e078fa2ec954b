#include "HVSubtitleWindowController.h"

#include "HVOverlayViews.h"
#include "HVScriptWindowController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <cmath>

const QString HVSubtitleWindowController::displaySubtitlesNotification =
    QStringLiteral("HVSubtitleWindowController.displaySubtitles");

namespace {

constexpr double hugeHeight = 1e8;

// The strip's view: the displayed text in white on black, wrapped inside the padding.
class HVSubtitleView : public HVScriptControllerPanel {
public:
    explicit HVSubtitleView(const HVSubtitleWindowController &controller) : m_controller(controller)
    {
        setObjectName(QStringLiteral("HVSubtitleWindowController.window"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        // A click on the strip goes to what lies below it (the storyboard, say).
        setPassesClicks();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Black at 0.45 over the screen: without a compositor the strip is drawn opaque.
        painter.fillRect(rect(), opaque(QColor::fromRgbF(0, 0, 0, 0.45f)));
        painter.setPen(Qt::white);
        painter.setFont(HVSubtitleWindowController::font());
        const double p = HVSubtitleWindowController::padding;
        painter.drawText(QRectF(rect()).adjusted(p, p, -p, -p), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                         m_controller.displayedText());
    }

private:
    const HVSubtitleWindowController &m_controller;
};

// Places the strip again where the panel it keeps clear of changes its frame or comes and goes. A window of
// its own reports its frame once the window manager has moved it, which may be after the strip was placed.
class HVPanelWatch : public QObject {
public:
    explicit HVPanelWatch(HVSubtitleWindowController &controller) : m_controller(controller) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            if (const QWidget *strip = m_controller.window(); strip && strip->isVisible())
                m_controller.showSubtitle(m_controller.displayedText());
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    HVSubtitleWindowController &m_controller;
};

} // namespace

HVSubtitleWindowController &HVSubtitleWindowController::shared()
{
    static HVSubtitleWindowController *controller = new HVSubtitleWindowController;
    return *controller;
}

HVSubtitleWindowController::HVSubtitleWindowController()
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(2000);
    QObject::connect(&m_hideTimer, &QTimer::timeout, [this] { hideSubtitle(); });
    m_panelWatch = std::make_unique<HVPanelWatch>(*this);
}

void HVSubtitleWindowController::followPanel(QWidget *controls)
{
    if (controls == m_watchedPanel)
        return;
    if (m_watchedPanel)
        m_watchedPanel->removeEventFilter(m_panelWatch.get());
    m_watchedPanel = controls;
    if (controls)
        controls->installEventFilter(m_panelWatch.get());
}

bool HVSubtitleWindowController::displaySubtitles()
{
    return platform::prefs().boolValue(displaySubtitlesNotification);
}

void HVSubtitleWindowController::setDisplaySubtitles(bool display)
{
    platform::prefs().setValue(displaySubtitlesNotification, display);
    platform::NotificationCenter::defaultCenter().post(displaySubtitlesNotification, nullptr,
                                                       {{QStringLiteral("value"), display}});
}

void HVSubtitleWindowController::setText(std::optional<QString> text)
{
    m_text = std::move(text);
    if (m_text)
        m_displayedText = *m_text;
    if (m_window)
        m_window->update();
    update();
}

void HVSubtitleWindowController::update()
{
    if (!displaySubtitles()) {
        m_hideTimer.stop();
        hideSubtitle();
        return;
    }
    if (m_text && !m_text->isEmpty()) {
        // A new sentence within the delay replaces the old one without the strip going away.
        m_hideTimer.stop();
        showSubtitle(m_displayedText);
        return;
    }
    m_hideTimer.start();
}

QFont HVSubtitleWindowController::font()
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(20);
    font.setBold(false);
    return font;
}

QRectF HVSubtitleWindowController::frameForText(const QString &text, const QRectF &visibleArea)
{
    const QRectF r = visibleArea.adjusted(screenInset, screenInset, -screenInset, -screenInset);
    const double maxWidth = std::max(0.0, r.width() - 2 * padding);
    const QRectF measured =
        QFontMetricsF(font()).boundingRect(QRectF(0, 0, maxWidth, hugeHeight), Qt::TextWordWrap, text);
    // Whole points, so that the text fits the window it is measured for.
    const QSizeF size(std::ceil(measured.width()) + 2 * padding, std::ceil(measured.height()) + 2 * padding);
    const double x = r.left() + r.width() / 2 - std::round(size.width() / 2);
    return QRectF(QPointF(x, r.bottom() - size.height()), size);
}

QRectF HVSubtitleWindowController::frameBeside(const QRectF &frame, const QRectF &panel)
{
    if (panel.isEmpty() || !frame.intersects(panel.adjusted(-panelGap, -panelGap, panelGap, panelGap)))
        return frame;
    return frame.translated(0, panel.top() - panelGap - frame.bottom());
}

QRectF HVSubtitleWindowController::frameClearOf(const QRectF &frame, const QRectF &area,
                                                const std::vector<QRectF> &keepClear)
{
    const double top = area.top() + screenInset;
    const QRectF places[] = {frame, QRectF(QPointF(frame.left(), top), frame.size()),
                             QRectF(QPointF(frame.left(), area.top()), frame.size())};
    const auto covered = [&keepClear](const QRectF &place) {
        double share = 0;
        for (const QRectF &region : keepClear) {
            // A frame's border and a bubble's shadow reach a little beyond their regions.
            const QRectF common = place.intersected(region.adjusted(-panelGap, -panelGap, panelGap, panelGap));
            share += common.isEmpty() ? 0.0 : common.width() * common.height();
        }
        return share;
    };
    const QRectF *best = &places[0];
    double least = covered(*best);
    for (const QRectF &place : places) {
        const double share = covered(place);
        if (share < least) {
            least = share;
            best = &place;
        }
    }
    return *best;
}

void HVSubtitleWindowController::setAttendedViews(std::vector<std::function<QWidget *()>> views)
{
    m_attendedViews = std::move(views);
    keepClearDidChange();
}

void HVSubtitleWindowController::keepClearDidChange()
{
    if (m_window && m_window->isVisible())
        showSubtitle(m_displayedText);
}

std::vector<QRectF> HVSubtitleWindowController::keepClearRegions() const
{
    std::vector<QRectF> regions;
    if (const auto controller = HVScriptWindowController::shared())
        regions = controller->criticalRegions();
    for (const auto &view : m_attendedViews) {
        const QWidget *widget = view ? view() : nullptr;
        if (widget && widget->isVisible())
            regions.emplace_back(QRectF(widget->mapToGlobal(QPoint(0, 0)), QSizeF(widget->size())));
    }
    return regions;
}

void HVSubtitleWindowController::showSubtitle(const QString &text)
{
    if (!m_window)
        loadWindow();
    auto *panel = static_cast<HVSubtitleView *>(m_window.data());
    if (!QGuiApplication::primaryScreen() || !panel)
        return;
    panel->placeIn([this, text, panel](const QRect &area) {
        // The regions are on the screen; a strip laid out in a host window has the host's coordinates.
        const QWidget *host = panel->isWindow() ? nullptr : panel->parentWidget();
        std::vector<QRectF> keepClear = keepClearRegions();
        if (host) {
            for (QRectF &region : keepClear)
                region.translate(-QPointF(host->mapToGlobal(QPoint(0, 0))));
        }
        QRectF frame = frameClearOf(frameForText(text, QRectF(area)), QRectF(area), keepClear);
        // Above the control panel where they would meet: its buttons stay in sight and within reach.
        const auto controller = HVScriptWindowController::shared();
        QWidget *controls = controller ? controller->window() : nullptr;
        followPanel(controls);
        // A strip at the top stays clear of a panel at the bottom.
        if (controls && controls->isVisible())
            frame = frameBeside(frame, QRectF(controls->geometry()));
        m_size = frame.size();
        return frame.toRect();
    });
    panel->update();
}

void HVSubtitleWindowController::hideSubtitle()
{
    if (m_window)
        m_window->hide();
}

void HVSubtitleWindowController::loadWindow()
{
    m_window = new HVSubtitleView(*this);
}
