/*
 * Builds the document toolbar and keeps it in step with its controller. Announcements from the
 * controller, the modifier keys and the appearance schedule a refresh, which reads the
 * controller's state and pushes it into the buttons. Clicks travel the other way, through closures
 * made by click, which end text editing before they call the controller. The controller is held
 * weakly, so each use locks it first and does without it when it is gone. The groups are placed by
 * hand in layoutRow, which has to run after whatever changes their size or visibility.
 */
#include "SVMacToolbarView.h"

#include "SVMacToolbarProgressView.h"
#include "SVMacToolbarRectButton.h"
#include "SVMacToolbarRoundButton.h"
#include "pane/SVMacAuthoringDocument.h"
#include "stage/SVStageTextEditingEnd.h"
#include "theme/SVColorTheme.h"

#include "SVAppearance.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVButtonGroup.h"
#include "platform/widgets/HVColorTheme.h"
#include "platform/widgets/HVModifierKeys.h"

#include <QAbstractSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

namespace {

using Controller = SVMacToolbarViewController;
using Tab = Controller::SidebarTab;

// The platform's default padding and spacing of a row of controls.
constexpr int rowPadding = 16;
constexpr int playbackSpacing = 12;
constexpr int playbackGroupWidth = 200;
constexpr double roundButtonSize = 32;
constexpr QSize progressViewSize(160, 32);

QString title(const char *key)
{
    return platform::localized(QString::fromUtf8(key), QString::fromLatin1(Controller::stringsTable));
}

struct TabRow {
    Tab tab;
    const char *icon;
    const char *title;
    const char *identifier;
};
// The order here is the order of the buttons on screen. Lookup goes by the enum value instead, so
// the rows can be reordered without upsetting the selection.
constexpr TabRow tabRows[] = {
    {Tab::images, "toolbar-images", "Images", "SVMacAuthoringDocument.toolbar.images-button"},
    {Tab::videos, "toolbar-videos", "Videos", "SVMacAuthoringDocument.toolbar.videos-button"},
    {Tab::audio, "toolbar-audio", "Audio", "SVMacAuthoringDocument.toolbar.audio-button"},
    {Tab::snippets, "toolbar-snippets", "Snippets", "SVMacAuthoringDocument.toolbar.snippets-button"},
    {Tab::options, "toolbar-options", "Options", "SVMacAuthoringDocument.toolbar.options-button"},
};

struct AuthoringRow {
    const char *icon;
    const char *title;
    QSizeF size;
};
// The order matters: the constructor assigns actions, and refresh sets selection and enabled
// state, by position in this table.
const AuthoringRow authoringRows[] = {
    {"toolbar-storyboard", "Storyboard", {70, 50}},   {"toolbar-timeline", "Timeline", {70, 50}},
    {"toolbar-blank-slide", "Blank Slide", {62, 50}}, {"toolbar-add-text", "Add Text", {62, 50}},
    {"toolbar-map", "Insert Map", {62, 50}},
};

} // namespace

// Creates the widgets once; later changes only update them, apart from the progress view, which
// comes and goes with playback.
SVMacToolbarView::SVMacToolbarView(const std::shared_ptr<SVMacToolbarViewController> &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_authoringTools(new HVButtonGroup(0, 0, this)),
      m_tabSwitcher(new HVButtonGroup(0, 0, this)), m_playbackButtons(new QWidget(this))
{
    setObjectName(QStringLiteral("SVMacToolbarView"));
    setMinimumWidth(int(minimumToolbarWidth));
    setFixedHeight(int(toolbarHeight));
    // Installed on the toolbar itself, because the buttons look up their theme and colour scheme
    // through the widgets above them.
    HVColorTheme::install(this, SVColorTheme::slidovia());
    HVColorTheme::setColorScheme(this, SVColorTheme::currentColorScheme());

    for (size_t i = 0; i < std::size(authoringRows); ++i) {
        const AuthoringRow &row = authoringRows[i];
        auto *button = new SVMacToolbarRectButton(QString::fromLatin1(row.icon), title(row.title), row.size);
        m_authoringButtons[i] = button;
        m_authoringTools->addButton(button);
    }
    m_authoringButtons[0]->setAction(
        click([](Controller &c) { c.setStoryboardViewMode(Controller::StoryboardViewMode::storyboard); }));
    m_authoringButtons[1]->setAction(
        click([](Controller &c) { c.setStoryboardViewMode(Controller::StoryboardViewMode::timeline); }));
    m_authoringButtons[2]->setAction(click([](Controller &c) { c.insertBlankSlideAction(); }));
    m_authoringButtons[3]->setAction(click([](Controller &c) { c.addTextAction(); }));
    m_authoringButtons[4]->setAction(click([](Controller &c) { c.insertMapAction(); }));

    m_tabSwitcher->setObjectName(QStringLiteral("SVMacAuthoringDocument.toolbar.sidebar-buttons"));
    for (const TabRow &row : tabRows) {
        auto *button = new SVMacToolbarRectButton(QString::fromLatin1(row.icon), title(row.title), QSizeF(54, 50));
        button->setObjectName(QString::fromLatin1(row.identifier));
        const Tab tab = row.tab;
        button->setAction(click([tab](Controller &c) { c.setSelectedSidebarTab(tab); }));
        m_tabButtons[size_t(tab)] = button;
        m_tabSwitcher->addButton(button);
    }

    m_playbackButtons->setObjectName(QStringLiteral("SVMacAuthoringDocument.toolbar.playback"));
    // Four buttons of 32 and three gaps of 12 take 164 of the 200 points; the two stretches share
    // the other 36, which centres the row.
    m_playbackButtons->setFixedSize(playbackGroupWidth, int(roundButtonSize));
    auto *playbackLayout = new QHBoxLayout(m_playbackButtons);
    playbackLayout->setContentsMargins(0, 0, 0, 0);
    playbackLayout->setSpacing(playbackSpacing);
    playbackLayout->addStretch();
    // These start without icon, action or name. updatePlaybackButtons supplies them, as they
    // depend on the mode.
    for (auto &button : m_roundButtons) {
        button = new SVMacToolbarRoundButton(QString(), roundButtonSize);
        playbackLayout->addWidget(button);
    }
    playbackLayout->addStretch();

    if (controller)
        m_subscriptions.push_back(controller->objectWillChange().sink([this] { scheduleRefresh(); }));
    // The modifier keys matter because Alt changes the play button's icon, and the appearance
    // because it sets the colour scheme.
    m_subscriptions.push_back(HVModifierKeys::shared().objectWillChange().sink([this] { scheduleRefresh(); }));
    m_subscriptions.push_back(SVAppearance::shared().objectWillChange().sink([this] { scheduleRefresh(); }));
    // The first refresh runs directly, so the toolbar is complete before any announcement arrives.
    refresh();
}

SVMacToolbarView::~SVMacToolbarView() = default;

QColor SVMacToolbarView::strokeColor() const
{
    return HVColorTheme::colorSchemeOf(this) == HVColorScheme::dark ? hvGrey(0.0) : hvGrey(0.35);
}

QColor SVMacToolbarView::upperBevelColor() const
{
    return HVColorTheme::colorSchemeOf(this) == HVColorScheme::dark ? hvGrey(0.25) : hvGrey(0.8);
}

QColor SVMacToolbarView::backgroundColor() const
{
    return HVColorTheme::colorSchemeOf(this) == HVColorScheme::dark ? hvGrey(0.12) : hvGrey(0.7);
}

// In the dark scheme this equals the background's 0.12, so the lower bevel blends in; in the light
// scheme it is a shade darker than the background, 0.6 against 0.7.
QColor SVMacToolbarView::lowerBevelColor() const
{
    return HVColorTheme::colorSchemeOf(this) == HVColorScheme::dark ? hvGrey(0.12) : hvGrey(0.6);
}

// Wraps an action for a button. The closure may outlive the toolbar or the controller, so it
// checks both when it runs, and the lock keeps the controller alive until the action returns. Text
// editing ends first, so that the action sees the committed text.
std::function<void()> SVMacToolbarView::click(std::function<void(SVMacToolbarViewController &)> act)
{
    QPointer<SVMacToolbarView> self = this;
    return [self, act = std::move(act)] {
        if (!self)
            return;
        self->resignFirstResponder();
        // The controller's closures are read at the moment of the click.
        if (const auto controller = self->m_controller.lock())
            act(*controller);
    };
}

// Does nothing without a controller, an open document or a closure for ending the edit.
void SVMacToolbarView::resignFirstResponder()
{
    const auto controller = m_controller.lock();
    // The edit's last change is committed as it ends: keep it inside whatever undo group is open.
    if (controller && controller->authoringDocument() && controller->context().endTextEditing)
        controller->context().endTextEditing({.insideOpenUndoGroup = true});
}

// Merges announcements: three in one turn of the event loop lead to a single refresh, as the flag
// stays set until the queued block runs.
void SVMacToolbarView::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    // Announcements come before the change: read the new state on the next turn.
    QPointer<SVMacToolbarView> self = this;
    platform::DispatchQueue::main().async([self] {
        if (!self)
            return;
        // Cleared before the refresh, so that an announcement made during it queues another one
        // rather than being lost.
        self->m_refreshScheduled = false;
        self->refresh();
    });
}

// Copies the controller's whole state into the widgets, without tracking what changed. If the
// controller is gone, the buttons keep their last state and only the colours follow the scheme.
void SVMacToolbarView::refresh()
{
    HVColorTheme::setColorScheme(this, SVColorTheme::currentColorScheme());
    const auto controller = m_controller.lock();
    if (!controller) {
        update();
        return;
    }
    Controller &c = *controller;
    const SVControllerMode mode = c.mode();

    // The authoring tools disappear during playback, where the progress view takes their place,
    // and in any other mode but authoring they stay visible but disabled.
    m_authoringTools->setVisible(mode != SVControllerMode::playback);
    m_authoringTools->setEnabled(mode == SVControllerMode::authoring);
    const auto viewMode = c.storyboardViewMode();
    m_authoringButtons[0]->setSelected(viewMode == Controller::StoryboardViewMode::storyboard);
    m_authoringButtons[1]->setSelected(viewMode == Controller::StoryboardViewMode::timeline);
    m_authoringButtons[2]->setEnabled(Controller::flag(c.canInsertBlankSlide));
    m_authoringButtons[3]->setEnabled(Controller::flag(c.canAddText));
    m_authoringButtons[4]->setEnabled(Controller::flag(c.canInsertMap));

    const auto tab = c.selectedSidebarTab();
    for (const TabRow &row : tabRows)
        m_tabButtons[size_t(row.tab)]->setSelected(tab == row.tab);

    updatePlaybackTools(c);
    updatePlaybackButtons(c);
    m_stageViewWidth = c.stageViewWidth();
    // Comes last because it reads the progress view, the visibility of the authoring tools and the
    // stage width set above.
    layoutRow();
    update();
}

// Keeps, replaces or removes the progress view by comparing the identity of the playback source.
// The same identity leaves the view alone, a different one replaces it, and no source, as in any
// mode but playback, removes it.
void SVMacToolbarView::updatePlaybackTools(SVMacToolbarViewController &controller)
{
    std::optional<SVMacToolbarProgressSource> source;
    if (controller.mode() == SVControllerMode::playback && controller.playbackProgressSource)
        source = controller.playbackProgressSource();
    // Read before the source is moved into the new view, and kept to recognise the same playback
    // at the next refresh.
    const void *identity = source ? source->identity : nullptr;
    // The view keeps its time and drag state for as long as the same playback runs.
    if (m_progressView && (!source || identity != m_progressIdentity)) {
        delete m_progressView.data();
        m_progressView = nullptr;
        m_progressIdentity = nullptr;
    }
    if (source && !m_progressView) {
        m_progressView =
            new SVMacToolbarProgressView(std::move(*source), progressViewSize.width(), progressViewSize.height(), 4, 2,
                                         HVTimeCodeFormatter::timecodeFormatter(), this);
        m_progressIdentity = identity;
        // A child added to a parent that is already on screen stays hidden until it is shown
        // explicitly.
        m_progressView->show();
    }
}

// The same four buttons serve both sets of commands, so icon, state, action and object name are
// all replaced at each refresh. Stop is third in both sets and keeps its place when the mode
// changes.
void SVMacToolbarView::updatePlaybackButtons(SVMacToolbarViewController &c)
{
    struct Row {
        QString icon;
        bool enabled;
        bool pulsates;
        std::optional<QColor> pulseColor;
        std::function<void(Controller &)> act;
        const char *identifier;
    };
    std::array<Row, 4> rows;
    if (c.mode() == SVControllerMode::authoring) {
        // Alt changes only the icon here; the click runs playAction either way.
        const bool option = HVModifierKeys::shared().modifierFlags().testFlag(Qt::AltModifier);
        rows = {{
            {QStringLiteral("toolbar-goto-start"), Controller::flag(c.canJumpToFirstSlide), false, std::nullopt,
             [](Controller &x) { x.jumpToFirstSlideAction(); }, "SVMacAuthoringDocument.toolbar.playback.start"},
            {option ? QStringLiteral("toolbar-present") : QStringLiteral("toolbar-play"), Controller::flag(c.canPlay),
             false, std::nullopt, [](Controller &x) { x.playAction(); },
             "SVMacAuthoringDocument.toolbar.playback.play"},
            {QStringLiteral("toolbar-stop"), Controller::flag(c.canStop), false, std::nullopt,
             [](Controller &x) { x.stopAction(); }, "SVMacAuthoringDocument.toolbar.playback.stop"},
            {QStringLiteral("toolbar-goto-end"), Controller::flag(c.canJumpToLastSlide), false, std::nullopt,
             [](Controller &x) { x.jumpToLastSlideAction(); }, "SVMacAuthoringDocument.toolbar.playback.end"},
        }};
    } else {
        // While paused, the pause and stop buttons pulse in the default glow. The last button has
        // its own colour and pulses while the engine is waiting.
        const bool paused = c.isPaused();
        rows = {{
            {QStringLiteral("toolbar-goto-prev"), Controller::flag(c.canJumpToPrevSlide), false, std::nullopt,
             [](Controller &x) { x.jumpToPrevSlideAction(); }, "SVMacAuthoringDocument.toolbar.playback.prev"},
            {c.pauseIcon(), Controller::flag(c.canPause), paused, std::nullopt, [](Controller &x) { x.pauseAction(); },
             "SVMacAuthoringDocument.toolbar.playback.pause"},
            {QStringLiteral("toolbar-stop"), Controller::flag(c.canStop), paused, std::nullopt,
             [](Controller &x) { x.stopAction(); }, "SVMacAuthoringDocument.toolbar.playback.stop"},
            {QStringLiteral("toolbar-goto-succ"), Controller::flag(c.canJumpToSuccSlide),
             c.state() == SVEngineState::waiting, Color::svyellow(), [](Controller &x) { x.jumpToSuccSlideAction(); },
             "SVMacAuthoringDocument.toolbar.playback.succ"},
        }};
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        SVMacToolbarRoundButton *button = m_roundButtons[i];
        Row &row = rows[i];
        button->setIcon(row.icon);
        button->setEnabled(row.enabled);
        button->setPulseColor(row.pulseColor);
        button->setPulsates(row.pulsates);
        button->setAction(click(std::move(row.act)));
        button->setObjectName(QString::fromLatin1(row.identifier));
    }
}

// Sizes each outer group before placing it, since the vertical centring and the right alignment
// read the new size. The playback band is placed last, because its limits come from the positions
// of its neighbours.
void SVMacToolbarView::layoutRow()
{
    const int h = height();
    const auto centreY = [h](const QWidget *w) { return (h - w->height()) / 2; };
    m_authoringTools->adjustSize();
    m_authoringTools->move(rowPadding, centreY(m_authoringTools));
    if (m_progressView)
        m_progressView->move(rowPadding, centreY(m_progressView));
    m_tabSwitcher->adjustSize();
    m_tabSwitcher->move(width() - rowPadding - m_tabSwitcher->width(), centreY(m_tabSwitcher));
    // The playback band starts at the toolbar's left edge, so that its centre lies over the stage's; over a
    // narrow stage (a narrow window, a wide sidebar) it keeps clear of the tools on either side instead.
    const int centred = int(std::lround(m_stageViewWidth / 2 - playbackGroupWidth / 2.0));
    // isHidden tells whether the tools were hidden on purpose. isVisible would also be false while
    // the toolbar itself is not yet on screen.
    const QWidget *left = m_progressView                 ? static_cast<QWidget *>(m_progressView.data())
                          : m_authoringTools->isHidden() ? nullptr
                                                         : m_authoringTools;
    // QRect::right is the last column inside the rectangle, hence the 1 added to get the edge.
    const int leftmost = left ? left->geometry().right() + 1 + playbackSpacing : 0;
    const int rightmost = m_tabSwitcher->geometry().left() - playbackSpacing - playbackGroupWidth;
    // For a stage 800 wide the centred position is 400 - 100 = 300. If the left tools end at 342,
    // leftmost is 354 and wins. With too little room for both limits the left one holds, as it is
    // applied last.
    const int x = std::max(leftmost, std::min(centred, rightmost));
    m_playbackButtons->move(x, centreY(m_playbackButtons));
    // Keeps the playback buttons on top where the groups overlap in a narrow window.
    m_playbackButtons->raise();
}

// Draws horizontal bands from top to bottom: a line, a bevel, the background, a bevel and a line.
// The four single rows leave h - 4 for the background, limited to 0 so that it never turns
// negative.
void SVMacToolbarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double w = width();
    const double h = height();
    painter.fillRect(QRectF(0, 0, w, 1), strokeColor());
    painter.fillRect(QRectF(0, 1, w, 1), upperBevelColor());
    painter.fillRect(QRectF(0, 2, w, std::max(0.0, h - 4)), backgroundColor());
    painter.fillRect(QRectF(0, h - 2, w, 1), lowerBevelColor());
    painter.fillRect(QRectF(0, h - 1, w, 1), strokeColor());
}

// No layout manages the groups, so they are placed again here, using the stage width from the last
// refresh.
void SVMacToolbarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutRow();
}

// A press on an empty part of the toolbar ends text editing too, just as a button click does.
void SVMacToolbarView::mousePressEvent(QMouseEvent *event)
{
    resignFirstResponder();
    // Left to the pane below, whose empty parts move the window's dividers.
    event->ignore();
}
