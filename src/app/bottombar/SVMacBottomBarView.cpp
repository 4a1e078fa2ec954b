/*
 * Draws the bottom bar and keeps its controls in step with the controller. A slider or the toggle
 * writes to the controller, the controller announces a change, and scheduleRefresh() queues one
 * refresh() that reads the values back. Volume changes in the preferences take the same path. The
 * controller is held weakly throughout, so controls that outlive it read neutral values and write
 * nothing.
 */
#include "SVMacBottomBarView.h"

#include "SVMacBottomBarViewController.h"
#include "model/SVModelPreferences.h"
#include "theme/SVColorTheme.h"
#include "toolbar/SVMacToolbarRoundButton.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/widgets/HVSlider.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

using ViewMode = SVMacBottomBarViewController::ViewMode;

struct ScaleRange {
    double minimum, maximum;
};
// These bounds limit the slider alone; a scale set by other means is not clamped here.
constexpr ScaleRange storyboardRange{0.25, 1.0};
constexpr ScaleRange timelineRange{0.075, 2.0};

QString text(const char *key)
{
    return platform::localized(QString::fromUtf8(key), QString::fromLatin1(SVMacBottomBarViewController::stringsTable));
}

QString tracksIcon(bool expanded)
{
    return expanded ? QStringLiteral("toolbar-collapse") : QStringLiteral("toolbar-expand");
}

} // namespace

SVMacBottomBarView::SVMacBottomBarView(std::shared_ptr<SVMacBottomBarViewController> controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("SVMacBottomBarView"));
    setFixedHeight(barHeight);
    // paintEvent() fills every pixel, so Qt need not erase the background first. A paint that left
    // a gap would show stale pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    HVColorTheme::install(this, SVColorTheme::slidovia());
    build();

    QPointer<SVMacBottomBarView> self = this;
    m_controllerObserver = controller->objectWillChange().sink([self] {
        if (self)
            self->scheduleRefresh();
    });
    // Volume changes from elsewhere (menu commands, another window) move this slider too.
    m_volumeObservation =
        platform::prefs().observe(SVModelPreferences::shared().masterVolume, [self](const QString &, const QVariant &) {
            // The preference observer touches the view only inside this block, where the QPointer
            // is tested on the main queue.
            platform::DispatchQueue::main().asyncIfNeeded([self] {
                if (self)
                    self->scheduleRefresh();
            });
        });
    // Gives the scale slider its first real binding, as build() leaves it with a placeholder. It
    // must follow build(), which creates the controls used here.
    refresh();
}

SVMacBottomBarView::~SVMacBottomBarView() = default;

QColor SVMacBottomBarView::strokeColor(HVColorScheme scheme)
{
    return scheme == HVColorScheme::light ? hvGrey(0.35) : hvGrey(0.0);
}

QColor SVMacBottomBarView::upperBevelColor(HVColorScheme scheme)
{
    return scheme == HVColorScheme::light ? hvGrey(0.8) : hvGrey(0.25);
}

QColor SVMacBottomBarView::backgroundColor(HVColorScheme scheme)
{
    return scheme == HVColorScheme::light ? hvGrey(0.7) : hvGrey(0.12);
}

QColor SVMacBottomBarView::contentColor(HVColorScheme scheme)
{
    return scheme == HVColorScheme::light ? hvGrey(0.2) : hvGrey(0.75);
}

HVColorScheme SVMacBottomBarView::colorScheme() const
{
    return HVColorTheme::colorSchemeOf(this);
}

void SVMacBottomBarView::build()
{
    std::weak_ptr<SVMacBottomBarViewController> weak = m_controller;

    // The status text lies under the controls, centred in the whole bar.
    m_status = new QLabel(this);
    // The label is in no layout; resizeEvent() stretches it over the whole bar. That centres the
    // text in the bar whatever the widths of the left and right groups.
    m_status->setObjectName(QStringLiteral("SVMacBottomBarView.status"));
    m_status->setAlignment(Qt::AlignCenter);
    // Shows the message literally, even if it contains something that looks like markup.
    m_status->setTextFormat(Qt::PlainText);
    // The label covers the bar, so without this it would be the target of clicks on empty parts.
    m_status->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *controls = new QHBoxLayout(this);
    controls->setContentsMargins(8, 0, 8, 0);
    controls->setSpacing(16);

    auto *left = new QHBoxLayout;
    left->setSpacing(4);
    m_tracksButton = new SVMacToolbarRoundButton(tracksIcon(false), 16, std::nullopt, false, [weak] {
        if (auto controller = weak.lock()) {
            // Text editing ends before the tracks open or close.
            controller->resignFirstResponder();
            controller->toggleTracksExpanded();
        }
    });
    m_tracksButton->setObjectName(QStringLiteral("SVMacBottomBarView.tracks"));
    left->addWidget(m_tracksButton);
    left->addSpacing(4);
    m_scaleLabel = new QLabel(text("Scale:"));
    left->addWidget(m_scaleLabel);
    // The binding depends on the view mode, so this one reads 0 and ignores writes until refresh()
    // replaces it.
    m_scaleSlider = new HVSlider(platform::Binding<double>([] { return 0.0; }, [](const double &) {}),
                                 storyboardRange.minimum, storyboardRange.maximum);
    m_scaleSlider->setObjectName(QStringLiteral("SVMacBottomBarView.scale"));
    m_scaleSlider->setFixedWidth(sliderWidth);
    left->addWidget(m_scaleSlider);

    auto *right = new QHBoxLayout;
    right->setSpacing(4);
    m_volumeLabel = new QLabel(text("Volume:"));
    right->addWidget(m_volumeLabel);
    // The volume means the same in each view mode, so this binding stays for good and refresh()
    // only has the slider read it again.
    m_volumeSlider = new HVSlider(platform::Binding<double>(
                                      [weak] {
                                          auto controller = weak.lock();
                                          return controller ? controller->masterVolume() : 0.0;
                                      },
                                      [weak](const double &volume) {
                                          if (auto controller = weak.lock())
                                              controller->setMasterVolume(volume);
                                      }),
                                  0.0, 1.0);
    m_volumeSlider->setObjectName(QStringLiteral("SVMacBottomBarView.volume"));
    m_volumeSlider->setFixedWidth(sliderWidth);
    right->addWidget(m_volumeSlider);

    controls->addLayout(left);
    controls->addStretch(1);
    controls->addLayout(right);
    m_status->lower();
    // Needs all three labels, so it comes last.
    applyColors();
}

void SVMacBottomBarView::scheduleRefresh()
{
    // Several announcements in one turn lead to one refresh: the first sets the flag and queues
    // the block, the others return here. The delay is also needed for correct values, because the
    // controller's setters announce before they store, and reading at once would give the old
    // value.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QPointer<SVMacBottomBarView> self = this;
    platform::DispatchQueue::main().async([self] {
        if (!self)
            return;
        // Cleared before the refresh, so a change announced during it queues another.
        self->m_refreshQueued = false;
        self->refresh();
    });
}

void SVMacBottomBarView::refresh()
{
    auto controller = m_controller.lock();
    if (!controller)
        return;
    m_tracksButton->setIcon(tracksIcon(controller->tracksExpanded()));

    std::weak_ptr<SVMacBottomBarViewController> weak = controller;
    // The slider serves two scales, and each refresh binds it to the one of the current mode with
    // that mode's range. It runs from 0.25 to 1 in the storyboard and from 0.075 to 2 otherwise,
    // so 1.5 can be reached only outside the storyboard mode.
    const bool storyboard = controller->viewMode() == ViewMode::storyboard;
    if (storyboard) {
        m_scaleSlider->setBinding(platform::Binding<double>(
                                      [weak] {
                                          auto c = weak.lock();
                                          return c ? c->storyboardScale() : 0.0;
                                      },
                                      [weak](const double &scale) {
                                          if (auto c = weak.lock())
                                              c->setStoryboardScale(scale);
                                      }),
                                  storyboardRange.minimum, storyboardRange.maximum);
    } else {
        m_scaleSlider->setBinding(platform::Binding<double>(
                                      [weak] {
                                          auto c = weak.lock();
                                          return c ? c->timelineScale() : 0.0;
                                      },
                                      [weak](const double &scale) {
                                          if (auto c = weak.lock())
                                              c->setTimelineScale(scale);
                                      }),
                                  timelineRange.minimum, timelineRange.maximum);
    }
    m_volumeSlider->refresh();
    m_status->setText(controller->statusMessage());
}

void SVMacBottomBarView::applyColors()
{
    const HVColorScheme scheme = colorScheme();
    // Only the labels' palettes are set. Setting the bar's own would bring a PaletteChange to
    // changeEvent(), which calls this method again.
    for (QLabel *label : {m_scaleLabel, m_volumeLabel}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, contentColor(scheme));
        label->setPalette(palette);
    }
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, hvWithOpacity(contentColor(scheme), 0.5));
    m_status->setPalette(palette);
    // The bar's own colours are looked up while painting, so a repaint is enough for them.
    update();
}

void SVMacBottomBarView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyColors();
}

void SVMacBottomBarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Does for the status label what a layout would do.
    m_status->setGeometry(rect());
}

void SVMacBottomBarView::paintEvent(QPaintEvent *)
{
    const HVColorScheme scheme = colorScheme();
    QPainter painter(this);
    const int width = this->width();
    // One row of stroke, one of bevel, then the background. At the height of 26 that is row 0, row
    // 1 and the 24 rows from 2 to 25.
    painter.fillRect(QRect(0, 0, width, 1), strokeColor(scheme));
    painter.fillRect(QRect(0, 1, width, 1), upperBevelColor(scheme));
    painter.fillRect(QRect(0, 2, width, height() - 2), backgroundColor(scheme));
}

void SVMacBottomBarView::mousePressEvent(QMouseEvent *event)
{
    if (auto controller = m_controller.lock())
        controller->resignFirstResponder();
    // QWidget's handler ignores the press, so it goes on to the parent widget.
    QWidget::mousePressEvent(event);
}
