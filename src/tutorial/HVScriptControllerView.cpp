/*
 * Builds a small dark panel that shows the current step of a running script with its progress, and
 * offers buttons for repeat, pause, stop, mute and subtitles. The panel holds its controller
 * weakly and pulls state from it: refresh() copies step, progress and pause state into the
 * widgets, and nothing here listens for changes. Clicks go the other way, into the controller or
 * into the static mute and subtitle settings, which work without a controller. Icons are painted
 * in code by name, so no image files are needed.
 */
#include "HVScriptControllerView.h"

#include "HVScriptWindowController.h"
#include "overlay/HVSubtitleWindowController.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Side of an icon in logical units; the coordinates drawn in make() and drawSpeaker() lie in this
// 12 by 12 square.
constexpr int iconSize = 12;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The forced dark scheme of the panel's content.
QPalette darkPalette(const QPalette &base)
{
    // Starting from the base palette keeps the roles not set below, such as the highlight colour
    // that the checked buttons use.
    QPalette palette = base;
    const QColor text(235, 235, 235);
    palette.setColor(QPalette::Window, QColor(40, 40, 40));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Button, QColor(40, 40, 40));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Text, text);
    return palette;
}

// Fills the speaker with the colour of the painter's pen, so the pen must be set first. The body
// ends at x = 7, which leaves the right side free for the sound wave.
void drawSpeaker(QPainter &painter)
{
    QPainterPath body;
    body.moveTo(1, 4.5);
    body.lineTo(3.5, 4.5);
    body.lineTo(7, 1.5);
    body.lineTo(7, 10.5);
    body.lineTo(3.5, 7.5);
    body.lineTo(1, 7.5);
    body.closeSubpath();
    painter.fillPath(body, painter.pen().color());
}

} // namespace

// Paints the named symbol in the given colour, shrunk or grown about the icon's centre. A name
// that is not handled gives a null icon, so a button made with it shows only its title.
QIcon HVScriptControllerIcon::make(const QString &systemName, const QColor &color, double scale)
{
    QPixmap pixmap(iconSize * 2, iconSize * 2);
    // With a ratio of 2 the 24 pixel pixmap is painted in 12 logical units. It has to be set
    // before the painter starts, or the drawing would fill only a quarter of the pixmap.
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving the centre to the origin before scaling and back afterwards keeps the symbol centred:
    // at scale 0.8 an edge at 1.5 lands on 6 - 4.5 * 0.8 = 2.4, and one at 10.5 on 9.6.
    painter.translate(iconSize / 2.0, iconSize / 2.0);
    painter.scale(scale, scale);
    painter.translate(-iconSize / 2.0, -iconSize / 2.0);
    painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (systemName == QLatin1String("arrow.counterclockwise")) {
        // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
        // runs from 100 to 380 degrees, which leaves a gap between 20 and 100 at the upper right.
        painter.drawArc(QRectF(2, 2, 8, 8), 100 * 16, 280 * 16);
        QPainterPath head;
        head.moveTo(4.2, 0.4);
        head.lineTo(6.8, 2.4);
        head.lineTo(4.2, 4.4);
        head.closeSubpath();
        painter.fillPath(head, color);
    } else if (systemName == QLatin1String("pause.fill")) {
        painter.fillRect(QRectF(2.5, 1.5, 2.5, 9), color);
        painter.fillRect(QRectF(7, 1.5, 2.5, 9), color);
    } else if (systemName == QLatin1String("square.fill")) {
        painter.fillRect(QRectF(1.5, 1.5, 9, 9), color);
    } else if (systemName == QLatin1String("speaker.fill")) {
        drawSpeaker(painter);
        // From -60 to +60 degrees, so the wave is symmetric about the horizontal and opens towards
        // the speaker.
        painter.drawArc(QRectF(5.5, 3, 5, 6), -60 * 16, 120 * 16);
    } else if (systemName == QLatin1String("speaker.slash.fill")) {
        drawSpeaker(painter);
        painter.drawLine(QPointF(1, 1), QPointF(11, 11));
    } else {
        return {};
    }
    // The painter must let go of the pixmap before the icon takes a copy of it.
    painter.end();
    return QIcon(pixmap);
}

HVScriptControllerProgressBar::HVScriptControllerProgressBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("progress"));
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HVScriptControllerProgressBar::setFraction(double fraction)
{
    // NaN never equals itself, so without the second test a NaN fraction would schedule a repaint
    // at each call.
    if (fraction == m_fraction || (std::isnan(fraction) && std::isnan(m_fraction)))
        return;
    m_fraction = fraction;
    update();
}

// Width of the filled part in logical pixels. NaN and infinity count as no progress, and other
// values are limited to the bar: at width 200, 0.25 gives 50 and 1.3 gives 200.
double HVScriptControllerProgressBar::filledWidth() const
{
    if (!std::isfinite(m_fraction))
        return 0;
    return width() * std::clamp(m_fraction, 0.0, 1.0);
}

void HVScriptControllerProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::WindowText);
    QPainterPath clip;
    // Radius 2 is half the fixed height of 4, which makes the ends of the bar fully round.
    clip.addRoundedRect(QRectF(rect()), 2, 2);
    painter.setClipPath(clip);
    const double filled = filledWidth();
    painter.fillRect(QRectF(0, 0, filled, height()), primary);
    // The rest starts where the filled part stops, so the translucent colour never lies over the
    // solid one.
    painter.fillRect(QRectF(filled, 0, width() - filled, height()), withAlpha(primary, 0.25));
}

HVScriptControllerView::HVScriptControllerView(const std::weak_ptr<HVScriptWindowController> &controller,
                                               QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("HVScriptControllerView"));
    // Set before the colours and child widgets below are made, because primary and the faint step
    // number are derived from this palette.
    setPalette(darkPalette(palette()));
    // A plain child widget does not paint its Window colour by itself; without this the parent
    // would show through.
    setAutoFillBackground(true);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    setFont(small);
    setMinimumWidth(200);
    const QColor primary = palette().color(QPalette::WindowText);

    m_stepNumber = new QLabel(this);
    m_stepNumber->setObjectName(QStringLiteral("stepNumber"));
    QPalette faint = m_stepNumber->palette();
    faint.setColor(QPalette::WindowText, withAlpha(primary, 0.33));
    m_stepNumber->setPalette(faint);
    m_stepName = new QLabel(this);
    m_stepName->setObjectName(QStringLiteral("stepName"));
    m_stepName->setAlignment(Qt::AlignCenter);

    m_mute = new QPushButton(this);
    m_mute->setObjectName(QStringLiteral("muteAudio"));
    m_mute->setFlat(true);
    m_mute->setCheckable(true);
    // Without a focus policy the button takes no keyboard focus when clicked or tabbed to.
    m_mute->setFocusPolicy(Qt::NoFocus);
    m_subtitles = new QPushButton(QStringLiteral("CC"), this);
    m_subtitles->setObjectName(QStringLiteral("subtitles"));
    m_subtitles->setCheckable(true);
    m_subtitles->setFocusPolicy(Qt::NoFocus);
    // A filled badge while subtitles are on, an outlined one while they are off.
    m_subtitles->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid rgba(235,235,235,128); border-radius: "
                                              "3px; padding: 0 2px; font-size: 8pt; }"
                                              "QPushButton:checked { background: palette(highlight); }"));
    auto *audioButtons = new QHBoxLayout;
    audioButtons->setSpacing(3);
    audioButtons->addWidget(m_mute);
    audioButtons->addWidget(m_subtitles);

    // The three rows of the header lie over each other: the name stays centred whatever the sides hold.
    auto *header = new QGridLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_stepName, 0, 0, Qt::AlignCenter);
    header->addWidget(m_stepNumber, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    header->addLayout(audioButtons, 0, 0, Qt::AlignRight | Qt::AlignVCenter);

    m_progress = new HVScriptControllerProgressBar(this);

    // Makes one button of the bottom row, owned by the panel. Its icon is painted once, here, in
    // the colour read above, while the mute icon is painted anew by refresh().
    const auto makeButton = [&](const QString &name, const QString &symbol, double scale, const QString &title) {
        auto *button = new QPushButton(HVScriptControllerIcon::make(symbol, primary, scale), title, this);
        button->setObjectName(name);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid rgba(235,235,235,84); border-radius: 4px;"
                                             " padding: 2px 4px; }"
                                             "QPushButton:pressed { background: rgba(235,235,235,51); }"
                                             "QPushButton:checked { background: palette(highlight); }"));
        return button;
    };
    m_repeat =
        makeButton(QStringLiteral("repeat"), QStringLiteral("arrow.counterclockwise"), 1.0, QStringLiteral("Repeat"));
    m_pause = makeButton(QStringLiteral("pause"), QStringLiteral("pause.fill"), 1.0, QStringLiteral("Pause"));
    m_pause->setCheckable(true);
    m_stop = makeButton(QStringLiteral("stop"), QStringLiteral("square.fill"), 0.8, QStringLiteral("Stop Tutorial"));
    auto *buttons = new QHBoxLayout;
    // Equal stretches on both sides keep the three buttons centred when the panel is wider than
    // they need.
    buttons->addStretch();
    buttons->addWidget(m_repeat);
    buttons->addWidget(m_pause);
    buttons->addWidget(m_stop);
    buttons->addStretch();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 6, 12, 12);
    column->setSpacing(5);
    column->addLayout(header);
    column->addWidget(m_progress);
    column->addLayout(buttons);

    // Clicks act on the controller of this panel only, and not once it is gone; a checkable button's own
    // state follows the controller at the next refresh, not the click.
    connect(m_repeat, &QPushButton::clicked, this, [this] {
        // The locked pointer keeps the controller alive until the call returns, even if the call
        // makes its other owners let go.
        if (const auto controller = m_controller.lock())
            controller->repeatCurrentStep();
    });
    connect(m_pause, &QPushButton::clicked, this, [this] {
        if (const auto controller = m_controller.lock())
            controller->setIsPaused(!controller->isPaused());
        // The click has already toggled the button, so refresh() sets it back to what the
        // controller reports.
        refresh();
    });
    connect(m_stop, &QPushButton::clicked, this, [this] {
        if (const auto controller = m_controller.lock())
            controller->abort();
    });
    connect(m_mute, &QPushButton::clicked, this, [this] {
        // A static setting, not one of this controller, so the button still works once the
        // controller is gone.
        HVScriptWindowController::setMuteAudio(!HVScriptWindowController::muteAudio());
        refresh();
    });
    connect(m_subtitles, &QPushButton::clicked, this, [this] {
        HVSubtitleWindowController::setDisplaySubtitles(!HVSubtitleWindowController::displaySubtitles());
        refresh();
    });
    // Comes last because it writes to the widgets made above; it also gives the mute button its
    // first icon.
    refresh();
}

// Copies the current state into the widgets. Once the controller is gone, the step texts, the bar
// and the pause button keep their last values, while mute and subtitles are still updated.
// setChecked() does not emit clicked, so refreshing never sets off the handlers connected in the
// constructor.
void HVScriptControllerView::refresh()
{
    if (const auto controller = m_controller.lock()) {
        m_stepNumber->setText(controller->currentStepNumber());
        m_stepName->setText(controller->currentStepName());
        m_progress->setFraction(controller->progressFraction());
        m_pause->setChecked(controller->isPaused());
    }
    const bool muted = HVScriptWindowController::muteAudio();
    m_mute->setChecked(muted);
    m_mute->setIcon(
        HVScriptControllerIcon::make(muted ? QStringLiteral("speaker.slash.fill") : QStringLiteral("speaker.fill"),
                                     palette().color(QPalette::WindowText)));
    // The icon shows the present state, whereas the tool tip names what a click will do.
    m_mute->setToolTip(muted ? QStringLiteral("Unmute") : QStringLiteral("Mute"));
    m_subtitles->setChecked(HVSubtitleWindowController::displaySubtitles());
}
