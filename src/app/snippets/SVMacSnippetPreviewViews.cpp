/*
 * Passes input on the preview panel's widgets to the panel and draws what the panel publishes; a
 * separate part plays short sounds. The window and the toolbar hold the panel weakly and call it
 * or its engine, while the scrubber knows only the callback it is given. Changes come back one
 * way: the panel announces them, refresh() reads the panel anew and asks for a repaint, and
 * paintEvent() takes its values from the panel again. The sounds share one kept player, which the
 * next sound replaces and which is let go on the main queue once it has stopped.
 */
#include "SVMacSnippetPreviewViews.h"

#include "SVMacSnippetPreviewPanel.h"

#include "theme/SVColorTheme.h"

#include "audio/SVAudioPlayer.h"
#include "audio/SVAudioPlayerDelegate.h"
#include "engine/SVCoreBundle.h"
#include "engine/SVPlaybackEngine.h"
#include "snippets/SVSnippetTexts.h"

#include "platform/widgets/HVTimeCodeFormatter.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <cmath>

// ---- The window ----

SVMacSnippetPreviewWindow::SVMacSnippetPreviewWindow(std::weak_ptr<SVMacSnippetPreviewPanel> panel)
    : QWidget(nullptr, Qt::Tool), m_panel(std::move(panel))
{
    setObjectName(QStringLiteral("SVMacSnippetPreviewPanel"));
    // Lets the window itself take the keyboard focus, so that key presses arrive in
    // keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
    // Closing only hides the widget, so the same window can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

// The panel has the first say; a key it leaves alone, or any key once the panel is gone, gets Qt's
// usual handling.
void SVMacSnippetPreviewWindow::keyPressEvent(QKeyEvent *event)
{
    const auto panel = m_panel.lock();
    if (panel && panel->keyDown(*event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SVMacSnippetPreviewWindow::closeEvent(QCloseEvent *event)
{
    // The panel hears of the closing first, while the window is still on screen.
    if (const auto panel = m_panel.lock())
        panel->windowWillClose();
    QWidget::closeEvent(event);
}

void SVMacSnippetPreviewWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const auto panel = m_panel.lock();
    // The resize() below brings another resize event in here; m_resizing ends that one at once, so
    // the correction is made once and does not recurse.
    if (!panel || m_resizing || !isVisible())
        return;
    // The window's own area lies below the title bar.
    const int height = panel->windowWillResize(event->size()).height() - SVMacSnippetPreviewPanel::titleBarHeight;
    // The width stays as the user made it and only the height is corrected: if the panel answers
    // 500 for the frame, the window's own area becomes 500 - 18 = 482 high.
    if (height != event->size().height()) {
        m_resizing = true;
        resize(event->size().width(), height);
        m_resizing = false;
    }
}

// ---- The scrubber strip ----

SVMacSnippetScrubberView::SVMacSnippetScrubberView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SVMacSnippetScrubberView"));
}

// At a width of 200, an x of 50 gives 0.25 and an x of -20 gives -0.1. A strip without width gives
// 0 instead of dividing by zero.
double SVMacSnippetScrubberView::fraction(double x) const
{
    return width() > 0 ? x / width() : 0.0;
}

void SVMacSnippetScrubberView::mousePressEvent(QMouseEvent *event)
{
    // Taken, so that the drag and the release come here.
    event->accept();
}

// Without mouse tracking, which Qt leaves off by default, moves arrive only while a button is
// held, so a move here means a drag.
void SVMacSnippetScrubberView::mouseMoveEvent(QMouseEvent *event)
{
    const double x = event->position().x();
    if (scrubAction)
        scrubAction(fraction(x), false);
    m_linePosition = x;
    update();
}

// The release commits even when no move came before it, so a plain click on the strip also scrubs
// to the spot clicked.
void SVMacSnippetScrubberView::mouseReleaseEvent(QMouseEvent *event)
{
    if (scrubAction)
        scrubAction(fraction(event->position().x()), true);
    m_linePosition.reset();
    update();
}

void SVMacSnippetScrubberView::paintEvent(QPaintEvent *)
{
    if (!m_linePosition)
        return;
    QPainter painter(this);
    painter.fillRect(QRectF(*m_linePosition, 0, 0.5, height()), QColor(Qt::gray));
}

// ---- The toolbar buttons ----

SVMacSnippetPreviewToolbarButton::SVMacSnippetPreviewToolbarButton(QString image, std::function<void()> action,
                                                                   QWidget *parent)
    : QAbstractButton(parent), m_image(std::move(image))
{
    // The object name keeps the first image: the play button is still named after "toolbar-play"
    // while it shows the pause glyph. The text comes from m_image because the parameter has
    // already been moved from.
    setObjectName(QStringLiteral("SVMacSnippetPreviewToolbarButton.") + m_image);
    // A focused button would take Space as a click; without focus, the keys stay with the window
    // and reach the panel.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

// The toolbar calls this at every change of the panel, so an unchanged image returns early and
// costs no repaint.
void SVMacSnippetPreviewToolbarButton::setImage(const QString &image)
{
    if (image == m_image)
        return;
    m_image = image;
    update();
}

QSize SVMacSnippetPreviewToolbarButton::sizeHint() const
{
    return QSize(24, 24);
}

void SVMacSnippetPreviewToolbarButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? (isDown() ? 0.6 : 1.0) : 0.33);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // At the hinted size of 24 by 24 this leaves a glyph box of 12 by 12, from 6 to 18 on both
    // axes.
    const QRectF box = QRectF(rect()).adjusted(6, 6, -6, -6);
    // Fills a triangle as high as the box between two x positions, with its tip at the right or
    // the left one.
    const auto triangle = [&](double left, double right, bool pointsRight) {
        QPainterPath path;
        if (pointsRight) {
            path.moveTo(left, box.top());
            path.lineTo(right, box.center().y());
            path.lineTo(left, box.bottom());
        } else {
            path.moveTo(right, box.top());
            path.lineTo(left, box.center().y());
            path.lineTo(right, box.bottom());
        }
        path.closeSubpath();
        painter.drawPath(path);
    };
    const double bar = 2.0;
    // With the box from 6 to 18, the pause bars cover 7 to 10.5 and 13.5 to 17, and goto-start has
    // its bar from 6 to 8 and its triangle from 8 to 18. A name not listed here draws nothing.
    if (m_image == u"toolbar-play") {
        triangle(box.left() + 1, box.right(), true);
    } else if (m_image == u"toolbar-pause") {
        painter.drawRect(QRectF(box.left() + 1, box.top(), 3.5, box.height()));
        painter.drawRect(QRectF(box.right() - 4.5, box.top(), 3.5, box.height()));
    } else if (m_image == u"toolbar-goto-start") {
        painter.drawRect(QRectF(box.left(), box.top(), bar, box.height()));
        triangle(box.left() + bar, box.right(), false);
    } else if (m_image == u"toolbar-goto-end") {
        painter.drawRect(QRectF(box.right() - bar, box.top(), bar, box.height()));
        triangle(box.left(), box.right() - bar, true);
    } else if (m_image == u"toolbar-goto-prev") {
        triangle(box.left(), box.center().x(), false);
        triangle(box.center().x(), box.right(), false);
    } else if (m_image == u"toolbar-goto-succ") {
        triangle(box.left(), box.center().x(), true);
        triangle(box.center().x(), box.right(), true);
    }
}

// ---- The toolbar ----

SVMacSnippetPreviewToolbarView::SVMacSnippetPreviewToolbarView(std::weak_ptr<SVMacSnippetPreviewPanel> panel,
                                                               QWidget *parent)
    : QWidget(parent), m_panel(std::move(panel))
{
    setObjectName(QStringLiteral("SVMacSnippetPreviewToolbarView"));
    setFixedHeight(SVMacSnippetPreviewPanel::toolbarHeight);
    auto *row = new QHBoxLayout(this);
    // The margins leave 32 - 8 = 24 of the fixed height, just what a button asks for.
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(0);
    // Equal stretches and spacings on both sides keep the buttons centred and leave room for the
    // time code on the left and the duration on the right.
    row->addStretch(1);
    row->addSpacing(100);
    // Turns a transport command into a button action. It holds the panel weakly, so a button does
    // not keep the panel alive and a click after its end does nothing.
    const auto command = [weak = m_panel](void (*work)(SVMacSnippetPreviewPanel &)) {
        return [weak, work] {
            if (const auto panel = weak.lock())
                work(*panel);
        };
    };
    // The order counts: refresh() enables the buttons by index, and index 2 is taken as the play
    // button.
    const std::pair<const char *, void (*)(SVMacSnippetPreviewPanel &)> buttons[] = {
        {"toolbar-goto-start", &jumpToFirst}, {"toolbar-goto-prev", &jumpToPrev}, {"toolbar-play", &playPause},
        {"toolbar-goto-succ", &jumpToSucc},   {"toolbar-goto-end", &jumpToLast},
    };
    for (const auto &[image, work] : buttons) {
        auto *button = new SVMacSnippetPreviewToolbarButton(QString::fromLatin1(image), command(work));
        // The layout makes the toolbar the button's parent, which then owns it; m_buttons only
        // points to it.
        row->addWidget(button);
        m_buttons.push_back(button);
    }
    m_playPause = m_buttons[2];
    row->addSpacing(100);
    row->addStretch(1);
    if (const auto shown = m_panel.lock())
        m_changes = shown->didChange().sink([this] { refresh(); });
    // Sets the buttons for the panel's present state without waiting for a change to be announced.
    refresh();
}

// Compares with the image shown now, so the play button answers to "toolbar-play" or
// "toolbar-pause" depending on the state, and to "playPause" in either. Gives null when nothing
// matches.
SVMacSnippetPreviewToolbarButton *SVMacSnippetPreviewToolbarView::button(const QString &name) const
{
    for (auto *button : m_buttons) {
        if (button->image() == name || (button == m_playPause && name == u"playPause"))
            return button;
    }
    return nullptr;
}

void SVMacSnippetPreviewToolbarView::jumpToFirst(SVMacSnippetPreviewPanel &panel)
{
    if (const auto &engine = panel.engine())
        SVMacSnippetPreviewPanel::ignoringRefusal([&] { engine->jumpTo(0); });
}

bool SVMacSnippetPreviewToolbarView::canJumpToFirst(const SVMacSnippetPreviewPanel &panel)
{
    return panel.engine() && panel.engine()->canJumpTo(0);
}

// Unlike jumpToSucc(), this has no wrap of its own for a loop; what a step back from the first
// slide does is up to the engine.
void SVMacSnippetPreviewToolbarView::jumpToPrev(SVMacSnippetPreviewPanel &panel)
{
    if (const auto &engine = panel.engine())
        SVMacSnippetPreviewPanel::ignoringRefusal([&] { engine->jumpBy(-1); });
}

bool SVMacSnippetPreviewToolbarView::canJumpToPrev(const SVMacSnippetPreviewPanel &panel)
{
    return panel.engine() && panel.engine()->canJumpBy(-1);
}

void SVMacSnippetPreviewToolbarView::playPause(SVMacSnippetPreviewPanel &panel)
{
    const auto &engine = panel.engine();
    if (!engine)
        return;
    // Asks the engine itself, as the panel's published state follows only once a report has
    // reached the main thread. Any state other than playing leads to play().
    if (engine->state() == SVEngineState::playing) {
        SVMacSnippetPreviewPanel::ignoringRefusal([&] { engine->pause(); });
    } else {
        SVMacSnippetPreviewPanel::ignoringRefusal([&] { engine->play(); });
    }
}

void SVMacSnippetPreviewToolbarView::jumpToSucc(SVMacSnippetPreviewPanel &panel)
{
    const auto &engine = panel.engine();
    if (!engine)
        return;
    // The wrap is tested before the plain step: in a loop of five slides, index 4 goes to 0, while
    // index 2 goes to 3.
    if (panel.standsOnLastSlideOfLoop())
        SVMacSnippetPreviewPanel::ignoringRefusal([&] { engine->jumpTo(0); });
    else if (engine->canJumpBy(1))
        SVMacSnippetPreviewPanel::ignoringRefusal([&] { engine->jumpBy(1); });
}

bool SVMacSnippetPreviewToolbarView::canJumpToSucc(const SVMacSnippetPreviewPanel &panel)
{
    const auto &engine = panel.engine();
    return engine && (engine->slideshowLoops() || engine->canJumpBy(1));
}

void SVMacSnippetPreviewToolbarView::jumpToLast(SVMacSnippetPreviewPanel &panel)
{
    const auto &engine = panel.engine();
    if (!engine)
        return;
    if (panel.standsOnLastSlideOfLoop())
        SVMacSnippetPreviewPanel::ignoringRefusal([&] { engine->jumpTo(0); });
    else
        SVMacSnippetPreviewPanel::ignoringRefusal([&] { engine->jumpTo(panel.slideCount() - 1); });
}

// Tests the same target jumpToLast() would take: with five slides that is index 4, or index 0 when
// a loop already stands on its last slide.
bool SVMacSnippetPreviewToolbarView::canJumpToLast(const SVMacSnippetPreviewPanel &panel)
{
    const auto &engine = panel.engine();
    if (!engine)
        return false;
    return panel.standsOnLastSlideOfLoop() ? engine->canJumpTo(0) : engine->canJumpTo(panel.slideCount() - 1);
}

QString SVMacSnippetPreviewToolbarView::playPauseIcon(const SVMacSnippetPreviewPanel &panel)
{
    return panel.engineState() == SVEngineState::playing ? QStringLiteral("toolbar-pause")
                                                         : QStringLiteral("toolbar-play");
}

// A time of 3 in a duration of 12 gives 0.25. A drag past the ends can give less than 0 or more
// than 1, so whoever draws with it has to limit it.
double SVMacSnippetPreviewToolbarView::progress(const SVMacSnippetPreviewPanel &panel)
{
    return panel.duration() > 0 ? panel.time() / panel.duration() : 0.0;
}

QColor SVMacSnippetPreviewToolbarView::accentColor(const SVMacSnippetPreviewPanel &panel)
{
    return panel.didFireAudioMarker() ? QColor(Qt::red) : Color::svblue();
}

QString SVMacSnippetPreviewToolbarView::timecode(double seconds, const HVTimeCodeFormatter &formatter)
{
    // Works on a copy, so that turning fractions off leaves the caller's formatter as it was.
    HVTimeCodeFormatter whole = formatter;
    whole.setAllowsFloats(false);
    return whole.string(seconds).value_or(QStringLiteral("0:00:00"));
}

QString SVMacSnippetPreviewToolbarView::slideCountText(qint64 count)
{
    return SVSnippetTexts::slidesText(count);
}

void SVMacSnippetPreviewToolbarView::refresh()
{
    const auto panel = m_panel.lock();
    if (!panel)
        return;
    m_buttons[0]->setEnabled(canJumpToFirst(*panel));
    m_buttons[1]->setEnabled(canJumpToPrev(*panel));
    // Stays enabled even without an engine, where playPause() simply returns.
    m_buttons[2]->setEnabled(true);
    m_buttons[3]->setEnabled(canJumpToSucc(*panel));
    m_buttons[4]->setEnabled(canJumpToLast(*panel));
    m_playPause->setImage(playPauseIcon(*panel));
    update();
}

void SVMacSnippetPreviewToolbarView::paintEvent(QPaintEvent *)
{
    const auto panel = m_panel.lock();
    if (!panel)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0.2f, 0.2f, 0.2f, 0.5f));
    // One colour serves the progress bar and the time code, so both turn red together at an audio
    // marker.
    const QColor accent = accentColor(*panel);
    // The progress bar along the bottom edge, from the left end; a drag past the ends stays inside.
    const double fraction = std::clamp(progress(*panel), 0.0, 1.0);
    painter.fillRect(QRectF(0, height() - 4, fraction * width(), 4), accent);

    const QRect inset = rect().adjusted(12, 4, -12, -4);
    const HVTimeCodeFormatter &formatter = HVTimeCodeFormatter::timecodeFormatter();
    QFont large(QStringLiteral("Helvetica Neue"));
    large.setWeight(QFont::Light);
    large.setPixelSize(22);
    painter.setFont(large);
    painter.setPen(accent);
    painter.drawText(inset.adjusted(0, 0, 0, -1), Qt::AlignLeft | Qt::AlignVCenter, timecode(panel->time(), formatter));

    QFont small = font();
    small.setPixelSize(10);
    painter.setFont(small);
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.5));
    const QString duration = tr("Duration:") + u' ' + timecode(panel->duration(), formatter);
    const QString slides = slideCountText(panel->slideCount());
    painter.drawText(inset, Qt::AlignRight | Qt::AlignTop, duration);
    painter.drawText(inset, Qt::AlignRight | Qt::AlignBottom, slides);
}

// ---- Short sounds ----

namespace {

// The one place that holds the sounding player, shared by playAudio() and the delegate below. It
// is returned by reference so that both can replace or clear it.
std::shared_ptr<SVAudioPlayer> &keptPlayer()
{
    static std::shared_ptr<SVAudioPlayer> player;
    return player;
}

// Lets the kept player go once it stopped by itself.
class SoundEnd : public SVAudioPlayerDelegate {
public:
    void didChangeState(SVAudioPlayer &player, SVAudioPlayerState state) override
    {
        // Clearing waits for the main queue, so the player is not let go from within its own
        // report. The comparison is made again there, because playAudio() may have put another
        // player in its place by then.
        if (state == SVAudioPlayerState::stopped && keptPlayer().get() == &player)
            platform::DispatchQueue::main().async([&player] {
                if (keptPlayer().get() == &player)
                    keptPlayer().reset();
            });
    }
};

} // namespace

void SVMacSoundPlayer::playAudio(const QString &name, double volume)
{
    const std::optional<QUrl> file = SVCoreBundle::urlForResource(name);
    if (!file)
        return;
    static const auto end = std::make_shared<SoundEnd>();
    std::shared_ptr<SVAudioPlayer> player;
    // The new player is made before the old one is stopped, so a sound that cannot be opened
    // leaves the current one playing.
    try {
        player = std::make_shared<SVAudioPlayer>(*file, false, std::nullopt, std::nullopt,
                                                 std::vector<SVAudioMarker::Values>{}, end);
    } catch (const std::exception &) {
        return;
    }
    if (const auto previous = keptPlayer())
        previous->stop();
    // Kept before it starts, so that a stop reported from then on finds it as the kept player.
    keptPlayer() = player;
    player->setVolume(float(volume));
    player->play();
}

const std::shared_ptr<SVAudioPlayer> &SVMacSoundPlayer::tempPlayer()
{
    return keptPlayer();
}
