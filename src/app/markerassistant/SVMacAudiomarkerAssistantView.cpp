/*
 * Builds the marker assistant's sheet and turns its keys and buttons into calls on a controller.
 * The sheet holds that controller weakly: handlers lock it first and do without it once it is
 * gone, while the constructor needs a live one. Announcements of the waveform and the appearance
 * lead to refresh(), which picks spinner or waveform and sets the state of the buttons. An event
 * filter keeps the layers over the waveform at its size and runs the flash timer only while the
 * scroll area is shown. The waveform area and the button row must exist before the first
 * refresh(), which uses their widgets unchecked.
 */
#include "SVMacAudiomarkerAssistantView.h"

#include "SVMacAudiomarkerAssistantControlsView.h"
#include "SVMacAudiomarkerAssistantFlashView.h"
#include "SVMacAudiomarkerAssistantMarkersView.h"
#include "SVMacAudiomarkerAssistantPlayheadView.h"
#include "SVMacAudiomarkerAssistantWaveformView.h"
#include "preferences/SVLinkKeys.h"

#include "SVAppearance.h"

#include "platform/foundation/Localization.h"
#include "platform/widgets/HVButtonGroup.h"
#include "platform/widgets/HVPopupMenu.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The help menu's tutorial chapters, by the text after the circled number.
constexpr const char *chapterTitles[] = {"Introduction",   "Audio Waveform", "Playback Controls", "Music Types",
                                         "Automatic Mode", "Manual Mode",    "Editing Markers"};

// The number of a chapter in a circle, drawn in the menu's text colour.
QIcon chapterIcon(int number)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ink is fixed when the icon is drawn, so another palette shows only in icons made
    // afterwards.
    const QColor ink = QPalette().color(QPalette::WindowText);
    painter.setPen(QPen(ink, 2.5));
    // Half of the 2.5 wide pen falls outside the rectangle: the ring spans 1.25 to 30.75 and stays
    // uncut within the 32 pixels.
    painter.drawEllipse(QRectF(2.5, 2.5, 27, 27));
    QFont font = painter.font();
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QString::number(number));
    return QIcon(pixmap);
}

// The host behind the waveform area: a grey that lets the waveform's colours read in either theme.
class WaveformArea : public QWidget {
public:
    // The colour is a function, not a value, so that every paint asks again and a change of theme
    // needs no more than an update().
    explicit WaveformArea(std::function<QColor()> color) : m_color(std::move(color)) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_color());
    }

private:
    std::function<QColor()> m_color;
};

} // namespace

const QString SVMacAudiomarkerAssistantView::stringTable = QStringLiteral("SVMacAudiomarkerAssistantView");
const QString SVMacAudiomarkerAssistantView::tutorialStringTable = QStringLiteral("SVMacAudiomarkerAssistantTutorial");
const QString SVMacAudiomarkerAssistantView::identifier = QStringLiteral("SVMacAudiomarkerAssistant");
const QString SVMacAudiomarkerAssistantView::waveformIdentifier = QStringLiteral("SVMacAudiomarkerAssistant.waveform");
const QString SVMacAudiomarkerAssistantView::okIdentifier = QStringLiteral("SVMacAudiomarkerAssistant.ok");

int SVMacAudiomarkerAssistantView::keyCode(const QKeyEvent &event)
{
    // The arrows type no text and would come out as 0 below, so they are matched by key before the
    // text is looked at.
    switch (event.key()) {
    case Qt::Key_Left:
        return leftArrowKey;
    case Qt::Key_Right:
        return rightArrowKey;
    case Qt::Key_Escape:
        return escapeKey;
    default:
        break;
    }
    const QString text = event.text();
    // Case counts: "n" gives 110 and adds a marker, while "N" gives 78, for which handleKeyPress()
    // has no command.
    return text.isEmpty() ? 0 : int(text.at(0).unicode());
}

SVMacAudiomarkerAssistantView::SVMacAudiomarkerAssistantView(QWidget *window, const QString &name,
                                                             std::shared_ptr<Controller> controller,
                                                             SVAppearance &appearance, QWidget *parent)
    : QWidget(parent), m_window(window), m_controller(controller), m_appearance(appearance)
{
    setObjectName(identifier);
    // The sheet itself takes the keyboard focus. The scroll area and the buttons made here refuse
    // it, so that a click on them does not draw the space bar or the arrows away from
    // keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
    setMinimumWidth(1000);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The sheet is 500 points high and the waveform area alone takes 200 of them: the margins and the
    // spacing are what lets the title, the waveform, the controls and the buttons all fit.
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, margin, 0, margin);
    stack->setSpacing(spacing);

    m_title = new QLabel(title(name), this);
    m_title->setObjectName(QStringLiteral("SVMacAudiomarkerAssistant.title"));
    QFont font = m_title->font();
    font.setPixelSize(17);
    font.setBold(true);
    m_title->setFont(font);
    m_title->setAlignment(Qt::AlignHCenter);
    stack->addWidget(m_title);

    stack->addWidget(makeWaveformArea());

    // The button row sits right under the controls, without the stack's spacing.
    auto *bottom = new QVBoxLayout;
    bottom->setSpacing(0);
    m_controlsView = new SVMacAudiomarkerAssistantControlsView(controller, this);
    bottom->addWidget(m_controlsView);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(20, 0, 20, 0);
    row->addWidget(makeButtonRow());
    bottom->addLayout(row);
    stack->addLayout(bottom);

    const auto later = Controller::refreshAfterChange(this, [this] { refresh(); });
    m_observers.push_back(controller->waveform().objectWillChange.sink(later));
    m_observers.push_back(m_appearance.objectWillChange().sink(later));
    // Gives the sheet its first state. It has to follow makeWaveformArea() and makeButtonRow(),
    // whose widgets it sets.
    refresh();

    // While the song plays, the scroll bar flashes once a second.
    m_flashTimer = new QTimer(this);
    m_flashTimer->setInterval(1000);
    // The timer is not started here; eventFilter() does that when the scroll area is shown.
    connect(m_flashTimer, &QTimer::timeout, this, [this] { flashScrollerIfPlaying(); });
    // This comes after the timer is made, because a Show event starts it without a null check.
    m_scrollArea->installEventFilter(this);
}

SVMacAudiomarkerAssistantView::~SVMacAudiomarkerAssistantView() = default;

// The name replaces every "%@" of the text: with the English fallback, "Intro" gives "Audio Marker
// Assistant: Intro".
QString SVMacAudiomarkerAssistantView::title(const QString &name)
{
    // The English text, for want of a table, puts the name in after the title.
    QString format = platform::localized(QStringLiteral("Audio Marker Assistant"), stringTable, QString(), QString(),
                                         QStringLiteral("Audio Marker Assistant: %@"));
    // A text without a place for the name is shown as it is.
    return format.replace(QLatin1String("%@"), name);
}

QWidget *SVMacAudiomarkerAssistantView::makeWaveformArea()
{
    // The lock is used without a check: the constructor calls this while its own shared pointer
    // still keeps the controller alive.
    const auto controller = m_controller.lock();
    m_waveformArea = new WaveformArea([this] { return waveformBackgroundColor(); });
    m_waveformArea->setParent(this);
    m_waveformArea->setFixedHeight(SVMacAudiomarkerAssistantWaveformView::stripHeight);
    // Only one page of the stack shows at a time, the spinner or the scroll area; refresh()
    // chooses which.
    m_waveformStack = new QStackedLayout(m_waveformArea);
    m_waveformStack->setContentsMargins(0, 0, 0, 0);

    auto *spinnerHost = new QWidget;
    auto *spinnerLayout = new QHBoxLayout(spinnerHost);
    auto *wheel = new QProgressBar;
    wheel->setObjectName(QStringLiteral("SVMacAudiomarkerAssistant.spinner"));
    // An equal minimum and maximum make a progress bar show a busy indicator instead of a share
    // done.
    wheel->setRange(0, 0);
    wheel->setTextVisible(false);
    wheel->setFixedWidth(160);
    spinnerLayout->addWidget(wheel, 0, Qt::AlignCenter);
    m_spinner = spinnerHost;
    m_waveformStack->addWidget(spinnerHost);

    m_scrollArea = new QScrollArea;
    m_scrollArea->setObjectName(waveformIdentifier);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The arrow keys move playback, not the scroll area.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    // The scroll area must not stretch its content to the viewport: the width of the waveform view
    // is what there is to scroll through.
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));

    // One piece of scroll content: the waveform with the flash, the marker strip and the playhead on it, so
    // that they share its width and scroll together. Presses beside the markers reach the waveform.
    m_waveformView = new SVMacAudiomarkerAssistantWaveformView(controller);
    // Siblings stack in the order they are made, so the markers lie over the flash and the
    // playhead over both.
    m_flashView = new SVMacAudiomarkerAssistantFlashView(controller->playback(), m_waveformView);
    m_markersView = new SVMacAudiomarkerAssistantMarkersView(controller, m_waveformView);
    m_playheadView = new SVMacAudiomarkerAssistantPlayheadView(controller->general().sampleRate(),
                                                               controller->playback().audioPlayer, m_waveformView);
    // The filter goes in once the three overlays exist, since a resize leads to fitOverlays(),
    // which uses them unchecked.
    m_waveformView->installEventFilter(this);
    m_scrollArea->setWidget(m_waveformView);
    m_waveformStack->addWidget(m_scrollArea);
    // Sets the first size of the overlays; from here on the filter answers each resize of the
    // waveform view.
    fitOverlays();

    // The playhead places itself by the sheet's points per second.
    m_observers.push_back(controller->general().sinkSampleRate([self = QPointer(m_playheadView)](const double &rate) {
        if (self)
            self->setSampleRate(rate);
    }));
    return m_waveformArea;
}

QWidget *SVMacAudiomarkerAssistantView::makeButtonRow()
{
    auto *group = new HVButtonGroup(12, 72, this);

    m_helpButton = new QToolButton;
    m_helpButton->setObjectName(QStringLiteral("SVMacAudiomarkerAssistant.help"));
    m_helpButton->setText(QStringLiteral("?"));
    m_helpButton->setFocusPolicy(Qt::NoFocus);
    m_helpButton->setFixedSize(24, 24);
    hvpopupmenu::attach(
        m_helpButton, [this] { return helpMenuItems(); }, std::nullopt, 0);

    m_cancelButton = new QPushButton(platform::localized(QStringLiteral("Cancel"), stringTable, QString()));
    m_cancelButton->setObjectName(QStringLiteral("SVMacAudiomarkerAssistant.cancel"));
    m_cancelButton->setMinimumWidth(72);
    m_cancelButton->setFocusPolicy(Qt::NoFocus);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        if (const auto controller = m_controller.lock())
            controller->cancel();
    });

    m_okButton = new QPushButton(platform::localized(QStringLiteral("OK"), stringTable, QString()));
    m_okButton->setObjectName(okIdentifier);
    m_okButton->setMinimumWidth(72);
    m_okButton->setFocusPolicy(Qt::NoFocus);
    connect(m_okButton, &QPushButton::clicked, this, [this] {
        if (const auto controller = m_controller.lock())
            controller->ok();
    });

    // Cancel and OK share one width, as wide as the wider title and at least 72 points.
    const int width = std::max({72, m_cancelButton->sizeHint().width(), m_okButton->sizeHint().width()});
    // Size hints of 65 and 90 points make both buttons 90 wide; 50 and 60 make both 72. Being
    // fixed, the widths also stay as they are when refresh() gives Cancel a border.
    m_cancelButton->setFixedWidth(width);
    m_okButton->setFixedWidth(width);

    group->addButton(m_helpButton);
    auto *spacer = new QWidget;
    // The empty widget is the one that expands; it takes the spare width and so keeps Cancel and
    // OK apart from the help button.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    group->addButton(spacer);
    group->addButton(m_cancelButton);
    group->addButton(m_okButton);
    return group;
}

HVMenuItemSpecs SVMacAudiomarkerAssistantView::helpMenuItems() const
{
    const auto menuItem = [](const QString &key) {
        return platform::localized(key, tutorialStringTable, QString(), QStringLiteral("Menu Item"));
    };
    HVMenuItemSpecs items;
    auto online = HVMenuItemSpec::actionItem(QIcon(), menuItem(QStringLiteral("Online Help")), [] {
        SVLinkKeys::openLink(SVLinkKeys::helpURL, QStringLiteral("assistants/ref-audiomarker-assistant/"));
    });
    online.isEnabled = [] { return true; };
    items.push_back(online);
    items.push_back(HVMenuItemSpec::separator());
    items.push_back(HVMenuItemSpec::sectionHeading(menuItem(QStringLiteral("Tutorial"))));
    // Our font has no circled numbers: the chapters carry drawn ones, then two spaces and the title.
    for (int chapter = 0; chapter < int(std::size(chapterTitles)); ++chapter) {
        // The two spaces belong to the lookup key: the table is asked for "  Introduction", and a
        // key with other spacing would miss its entry.
        const QString key = QStringLiteral("  ") + QLatin1String(chapterTitles[chapter]);
        // The item holds the controller weakly, so a menu that is still around neither keeps it
        // alive nor calls it after its end.
        const std::weak_ptr<Controller> weak = m_controller;
        // Icons count from 1 and the controller is given an index from 0: the item marked 3 runs
        // chapter 2.
        auto item = HVMenuItemSpec::actionItem(chapterIcon(chapter + 1), menuItem(key), [weak, chapter] {
            if (const auto controller = weak.lock())
                controller->runTutorial(chapter);
        });
        item.isEnabled = [] { return true; };
        items.push_back(item);
    }
    return items;
}

QColor SVMacAudiomarkerAssistantView::waveformBackgroundColor() const
{
    // Both colours are translucent, so what lies behind the sheet's waveform area shows through:
    // black covers a quarter in the dark theme, white three quarters otherwise.
    if (m_appearance.userInterfaceTheme() == SVAppearance::UserInterfaceTheme::dark)
        return QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.25f);
    return QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.75f);
}

QSize SVMacAudiomarkerAssistantView::sizeHint() const
{
    const QSize natural = QWidget::sizeHint();
    // Three quarters of the window's width, but never under 1000: a window 1600 wide asks for
    // 1200, while one 1200 wide would give 900 and gets 1000. A window that is null or already
    // deleted counts as 0 and also gets 1000.
    const int ideal = m_window ? int(0.75 * m_window->frameGeometry().width()) : 0;
    return QSize(std::max(1000, ideal), natural.height());
}

bool SVMacAudiomarkerAssistantView::isCancelFlagged() const
{
    return m_keyCode == escapeKey;
}

bool SVMacAudiomarkerAssistantView::handleKeyPress(const KeyPress &press)
{
    // The old state has to be read before the new code is stored, since isCancelFlagged() looks at
    // m_keyCode.
    const bool wasFlagged = isCancelFlagged();
    m_keyCode = press.keyCode;
    // Only a change between flagged and not flagged needs new looks: Escape sets the flag, a
    // second Escape leaves it, and the next other key clears it, whether or not that key has a
    // command.
    if (wasFlagged != isCancelFlagged())
        refresh();
    const auto controller = m_controller.lock();
    // The key code is stored by now, so lastKeyCode() and the flag follow the keys even without a
    // controller.
    if (!controller)
        return false;
    // Option matters for the arrows alone; the other commands run with or without it.
    const bool option = press.modifiers.testFlag(optionModifier);
    switch (press.keyCode) {
    case spaceKey:
        controller->playPause();
        return true;
    case inactiveMarkerKey:
        controller->addMarker(false);
        return true;
    case activeMarkerKey:
        controller->addMarker(true);
        return true;
    // Left alone jumps by -2.0 seconds, and with Option to the start; Right mirrors this towards
    // the end.
    case leftArrowKey:
        if (option)
            controller->jumpToStart();
        else
            controller->jump(-arrowJump);
        return true;
    case rightArrowKey:
        if (option)
            controller->jumpToEnd();
        else
            controller->jump(arrowJump);
        return true;
    // Escape ends here too: it only raises the flag and is reported as not handled, which lets it
    // travel on.
    default:
        return false;
    }
}

// Qt delivers a key event already accepted, so a handled key needs nothing more; ignore() is what
// passes the others to the parent widget.
void SVMacAudiomarkerAssistantView::keyPressEvent(QKeyEvent *event)
{
    // Keys the sheet has no command for go on to the dialog (Escape cancels there).
    if (!handleKeyPress({keyCode(*event), event->modifiers()}))
        event->ignore();
}

// Watches two objects, the waveform view for its size and the scroll area for being shown or
// hidden. Neither event is held back, since the base class answers false.
bool SVMacAudiomarkerAssistantView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_waveformView && event->type() == QEvent::Resize)
        fitOverlays();
    if (watched == m_scrollArea) {
        // Each time the waveform shows again the check starts anew.
        if (event->type() == QEvent::Show)
            m_flashTimer->start();
        else if (event->type() == QEvent::Hide)
            m_flashTimer->stop();
    }
    return QWidget::eventFilter(watched, event);
}

void SVMacAudiomarkerAssistantView::fitOverlays()
{
    // The overlays are children of the waveform view, so a rectangle from its origin with its size
    // covers it whole.
    const QRect area(QPoint(), m_waveformView->size());
    m_flashView->setGeometry(area);
    m_markersView->setGeometry(area);
    // The playhead gets no geometry here, because it follows its parent's height by itself; it
    // only has to stay on top.
    m_playheadView->raise();
}

void SVMacAudiomarkerAssistantView::flashScrollerIfPlaying()
{
    const auto controller = m_controller.lock();
    // The timer ticks on while playback is paused; those ticks end here and leave the count as it
    // is.
    if (!controller || !controller->general().isPlaying())
        return;
    ++m_scrollerFlashCount;
    flashScrollers();
}

void SVMacAudiomarkerAssistantView::flashScrollers()
{
    // Our scroll bars never hide, so there is nothing to bring back into sight: the bar is only redrawn.
    m_scrollArea->horizontalScrollBar()->update();
}

void SVMacAudiomarkerAssistantView::refresh()
{
    const auto controller = m_controller.lock();
    // A missing controller counts as loading: the spinner shows and OK is disabled.
    const bool loading = !controller || controller->waveform().isLoading();
    // The cast gives both branches of the conditional the same pointer type, without which it
    // would not compile.
    m_waveformStack->setCurrentWidget(loading ? m_spinner : static_cast<QWidget *>(m_scrollArea));
    // The tests run from left to right, so canOK() is asked only of a controller that exists and
    // has finished loading.
    m_okButton->setEnabled(!loading && controller && controller->canOK());
    m_cancelButton->setProperty("flagged", isCancelFlagged());
    // An empty style sheet takes the border away again and brings back the button's normal look.
    m_cancelButton->setStyleSheet(
        isCancelFlagged() ? QStringLiteral("QPushButton { border: 2px solid palette(highlight); }") : QString());
    // The area's paint asks for its background colour anew, which is how a change of theme reaches
    // the screen.
    m_waveformArea->update();
}
