/*
 * Drives the assistant's root view with keys, mouse presses and button clicks, and checks the
 * effect on player, markers, layers and stored song. Most tests use Sheet, which opens an
 * assistant, shows its view offscreen and closes it again at the end. Commands go in through the
 * root view and are read back from the assistant or from its notifications. Seeking, waveform
 * loading and view deletion may finish after the call that starts them, so the tests wait for each
 * before relying on it.
 */
#include "AudioMarkerAssistantFixture.h"

#include "markerassistant/SVMacAudiomarkerAssistantControlsView.h"
#include "markerassistant/SVMacAudiomarkerAssistantFlashView.h"
#include "markerassistant/SVMacAudiomarkerAssistantMarkersView.h"
#include "markerassistant/SVMacAudiomarkerAssistantPlayheadView.h"
#include "markerassistant/SVMacAudiomarkerAssistantView.h"
#include "markerassistant/SVMacAudiomarkerAssistantWaveformView.h"
#include "markerassistant/SVMacEditableAudiomarkerView.h"

#include "SVAppearance.h"

#include "platform/foundation/ChildObjects.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace markerfixtures;
using RootView = SVMacAudiomarkerAssistantView;

// An opened assistant whose sheet view is shown offscreen, with its root view.
struct Sheet {
    // The order matters: `assistant` is made from `show`, so `show` must be declared first, and it
    // is then destroyed last.
    AssistantShow show;
    std::shared_ptr<Assistant> assistant;
    RootView *root = nullptr;

    explicit Sheet(const std::vector<Marker> &markers = {}, double seconds = 12.0)
        : show(6, 0, 5, markers, 120.0, seconds), assistant(show.open())
    {
        // EXPECT instead of ASSERT, because ASSERT returns from the function and cannot be used in
        // a constructor. On failure `root` stays null, which is why the tests assert it before
        // using it.
        EXPECT_TRUE(assistant);
        if (!assistant)
            return;
        QWidget *view = assistant->view();
        root = platform::childOfType<RootView>(*view);
        view->resize(1200, 500);
        view->show();
        testsupport::drainMainQueue();
    }
    ~Sheet()
    {
        // A test may have closed the sheet with a button already, so cancel() can run a second
        // time here, and the view is hidden only if there is one.
        if (assistant) {
            assistant->cancel();
            if (QWidget *view = assistant->viewIfLoaded())
                view->hide();
        }
        testsupport::drainMainQueue();
    }
    // The tests assert the result, so a waveform that never finishes loading ends the test instead
    // of letting it go on with a half-built sheet.
    bool loaded() const
    {
        return testsupport::spinUntil([&] { return !assistant->waveform().isLoading(); });
    }
};

TEST(AudioMarkerAssistantViewTest, KeysBecomePlayerAndMarkerCommands)
{
    struct Row {
        int keyCode;
        Qt::KeyboardModifiers modifiers;
        QStringList notifications;
        int markersAdded;
        // Empty for keys that add no marker, so there is no flag to compare.
        std::optional<bool> addedActive;
    };
    // 110 and 109 are the small letters n and m, which add an inactive and an active marker; 63234
    // and 63235 are the left and right arrows. Option sends an arrow to the ends even together
    // with Shift, while Control leaves it an ordinary jump.
    const std::vector<Row> rows = {
        {110, {}, {"didAddMarker"}, 1, false},
        {109, Qt::ShiftModifier, {"didAddMarker"}, 1, true},
        {63234, Qt::AltModifier, {"didJumpToStart"}, 0, std::nullopt},
        {63234, Qt::ControlModifier, {"didJumpBy"}, 0, std::nullopt},
        {63235, Qt::AltModifier | Qt::ShiftModifier, {"didJumpToEnd"}, 0, std::nullopt},
        {63235, {}, {"didJumpBy"}, 0, std::nullopt},
        // The comparison is exact: the capitals and other keys only store their code.
        {78, {}, {}, 0, std::nullopt},
        {77, {}, {}, 0, std::nullopt},
        {27, {}, {}, 0, std::nullopt},
        {0, {}, {}, 0, std::nullopt},
    };
    // One sheet serves all rows, so markers pile up from row to row and each row compares with its
    // own count from before.
    Sheet sheet;
    ASSERT_TRUE(sheet.root);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.keyCode);
        NotificationLog log;
        const size_t before = sheet.assistant->markers().values().size();
        sheet.root->handleKeyPress({row.keyCode, row.modifiers});
        EXPECT_EQ(sheet.root->lastKeyCode(), row.keyCode);
        QStringList names = log.names;
        // Markers firing in the player are not part of the key's own command, so they are left out
        // of the comparison.
        names.removeAll(QStringLiteral("didFireMarker"));
        EXPECT_EQ(names, row.notifications);
        ASSERT_EQ(sheet.assistant->markers().values().size(), before + size_t(row.markersAdded));
        if (row.addedActive) {
            EXPECT_EQ(sheet.assistant->markers().values().back()->active(), *row.addedActive);
        }
        // The flag follows the latest key: 27 sets it, and the row after it, with code 0, shows
        // that it is cleared again.
        EXPECT_EQ(sheet.root->isCancelFlagged(), row.keyCode == 27);
    }
}

TEST(AudioMarkerAssistantViewTest, ArrowsMoveTwoSecondsAndOptionGoesToTheEnds)
{
    Sheet sheet({}, 12.0);
    ASSERT_TRUE(sheet.root);
    auto &player = *sheet.assistant->playback().audioPlayer;
    // Waits until the player reports the position, since a jump need not be finished when the call
    // returns.
    const auto at = [&](double seconds) {
        return testsupport::spinUntil([&] { return std::abs(player.currentTime() - seconds) < 1e-6; },
                                      std::chrono::seconds(10));
    };
    sheet.assistant->jumpTo(5.0);
    ASSERT_TRUE(at(5.0));
    sheet.root->handleKeyPress({RootView::rightArrowKey, {}});
    EXPECT_TRUE(at(7.0)) << player.currentTime();
    sheet.root->handleKeyPress({RootView::leftArrowKey, {}});
    // The next jump counts from here, so a wrong position has to stop the test: 5 → 7 → 5 → 3 s.
    ASSERT_TRUE(at(5.0)) << player.currentTime();
    sheet.root->handleKeyPress({RootView::leftArrowKey, {}});
    EXPECT_TRUE(at(3.0)) << player.currentTime();
    sheet.root->handleKeyPress({RootView::rightArrowKey, Qt::AltModifier});
    // The end is taken from the player, not from the nominal 12 s. Without the check for a
    // duration above 0, a player that reports no length would pass at time 0.
    EXPECT_TRUE(testsupport::spinUntil(
        [&] { return player.duration() > 0 && player.currentTime() >= player.duration() - 1e-6; },
        std::chrono::seconds(10)))
        << player.currentTime();
    sheet.root->handleKeyPress({RootView::leftArrowKey, Qt::AltModifier});
    EXPECT_TRUE(at(0.0)) << player.currentTime();
}

TEST(AudioMarkerAssistantViewTest, KeyEventsReachTheRootViewAsCharacterCodes)
{
    struct Row {
        int qtKey;
        QString text;
        int code;
    };
    // A key with text yields the code of its character, so Key_N gives 110 or 78 depending on the
    // text. The arrows carry no text and get fixed codes, and Shift alone gives 0.
    const std::vector<Row> rows = {
        {Qt::Key_Space, QStringLiteral(" "), 32},
        {Qt::Key_N, QStringLiteral("n"), 110},
        {Qt::Key_N, QStringLiteral("N"), 78},
        {Qt::Key_M, QStringLiteral("m"), 109},
        {Qt::Key_Left, QString(), 63234},
        {Qt::Key_Right, QString(), 63235},
        {Qt::Key_Escape, QStringLiteral("\x1b"), 27},
        {Qt::Key_Shift, QString(), 0},
    };
    for (const auto &row : rows) {
        const QKeyEvent event(QEvent::KeyPress, row.qtKey, Qt::NoModifier, row.text);
        EXPECT_EQ(RootView::keyCode(event), row.code) << row.qtKey;
    }

    // Through the sheet's focus: the host hands its keys to the root view.
    Sheet sheet;
    ASSERT_TRUE(sheet.root);
    EXPECT_EQ(sheet.assistant->view()->focusProxy(), sheet.root);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, QStringLiteral("m"));
    QApplication::sendEvent(sheet.root, &press);
    // The sheet opened without markers, so this one comes from the key press.
    EXPECT_EQ(sheet.assistant->markers().values().size(), 1u);
    EXPECT_TRUE(press.isAccepted());
    // What the sheet has no command for goes on, so that Escape still reaches the dialog.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    QApplication::sendEvent(sheet.root, &escape);
    // The press is ignored and still recorded: an accepted Escape would stop at this view, and the
    // flag shows that the view has seen it.
    EXPECT_FALSE(escape.isAccepted());
    EXPECT_TRUE(sheet.root->isCancelFlagged());
}

TEST(AudioMarkerAssistantViewTest, TheSheetShowsTheSpinnerThenTheWaveformWithItsLayers)
{
    // The song is long enough for the waveform to be wider than the viewport, which a check below
    // relies on.
    Sheet sheet({{1.0, true}, {2.0, false}, {3.0, true}}, 30.0);
    ASSERT_TRUE(sheet.root);
    RootView &root = *sheet.root;
    EXPECT_EQ(root.objectName(), RootView::identifier);
    EXPECT_TRUE(root.titleLabel()->text().contains(sheet.show.music->displayName()));
    EXPECT_TRUE(root.titleLabel()->font().bold());
    EXPECT_GE(root.width(), 1000);
    EXPECT_EQ(root.waveformArea()->height(), 200);
    EXPECT_TRUE(root.controlsView()->isVisibleTo(&root));

    ASSERT_TRUE(sheet.loaded());
    // Loading has ended, but what it queued for the views must run before their visibility is
    // checked.
    testsupport::drainMainQueue();
    EXPECT_TRUE(root.scrollArea()->isVisible());
    EXPECT_FALSE(root.spinner()->isVisible());
    EXPECT_EQ(root.scrollArea()->objectName(), RootView::waveformIdentifier);
    EXPECT_EQ(root.okButton()->objectName(), RootView::okIdentifier);
    EXPECT_TRUE(root.okButton()->isEnabled());

    // One piece of scroll content: the layers lie on the waveform and are as large as it.
    auto *waveform = root.waveformView();
    EXPECT_EQ(root.scrollArea()->widget(), waveform);
    EXPECT_GT(waveform->width(), root.scrollArea()->viewport()->width());
    for (QWidget *layer : {static_cast<QWidget *>(root.flashView()), static_cast<QWidget *>(root.markersView())}) {
        EXPECT_EQ(layer->parentWidget(), waveform);
        // With the same origin and size, a point has the same coordinates in a layer and in the
        // waveform. The mouse press below depends on that.
        EXPECT_EQ(layer->geometry(), waveform->rect());
    }
    EXPECT_EQ(root.playheadView()->parentWidget(), waveform);
    EXPECT_EQ(root.markersView()->markerViews().size(), 3u);

    // A zoom reaches the playhead, and the layers follow the waveform's new width.
    sheet.assistant->general().setSampleRate(200.0);
    // The playhead takes the new rate at once, whereas the width of the layers is waited for.
    EXPECT_DOUBLE_EQ(root.playheadView()->sampleRate(), 200.0);
    ASSERT_TRUE(testsupport::spinUntil([&] { return root.markersView()->width() == waveform->width(); }));

    // A press beside the markers reaches the waveform, which moves playback there.
    NotificationLog log;
    // At 200 points per second the markers lie at x = 200, 400 and 600, so x = 550 falls between
    // the last two.
    const QPointF beside(5.0 * 100.0 + 50.0, 150.0);
    // Scrolls first, because the global position computed for the event depends on where the strip
    // lies by then.
    root.scrollArea()->ensureVisible(int(beside.x()), 0);
    QMouseEvent pressEvent(QEvent::MouseButtonPress, beside, root.markersView()->mapToGlobal(beside), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
    // sendEvent() does no hit testing, so the widget under the point is looked up here; a null
    // result means the strip itself. Qt passes an ignored press on to the parent widget, which for
    // the strip is the waveform.
    QWidget *target = root.markersView()->childAt(beside.toPoint());
    QApplication::sendEvent(target ? target : root.markersView(), &pressEvent);
    EXPECT_TRUE(log.names.contains(QStringLiteral("didJumpTo")));
}

TEST(AudioMarkerAssistantViewTest, TheButtonsCancelOrWriteTheMarkers)
{
    {
        Sheet sheet({{1.0, true}});
        ASSERT_TRUE(sheet.root);
        EXPECT_EQ(sheet.root->cancelButton()->width(), sheet.root->okButton()->width());
        EXPECT_GE(sheet.root->okButton()->width(), 72);
        ASSERT_TRUE(sheet.loaded());
        sheet.root->handleKeyPress({RootView::activeMarkerKey, {}});
        // Any alert on the way out would fail the test through the show's UnexpectedAlerts, so
        // cancelling has to drop the added marker without asking.
        sheet.root->cancelButton()->click();
        // Reads the markers stored in the song, not the assistant's working list.
        EXPECT_EQ(sheet.show.storedTimes(), std::vector<double>({1.0}));
    }
    {
        Sheet sheet({{1.0, true}});
        ASSERT_TRUE(sheet.root);
        ASSERT_TRUE(sheet.loaded());
        testsupport::drainMainQueue();
        sheet.assistant->playback().audioPlayer->setCurrentTime(4.0);
        sheet.root->handleKeyPress({RootView::activeMarkerKey, {}});
        // click() does nothing on a disabled button, and the count below would then fail without
        // showing why.
        ASSERT_TRUE(sheet.root->okButton()->isEnabled());
        sheet.root->okButton()->click();
        EXPECT_EQ(sheet.show.storedTimes().size(), 2u);
    }
}

// The marker strip holds the controller, which holds the sheet's host: closing must break that ring
// without the host taking the views down with it while they are being deleted.
TEST(AudioMarkerAssistantViewTest, AClosedSheetLetsGoOfItsController)
{
    for (const bool byOK : {false, true}) {
        SCOPED_TRACE(byOK);
        std::weak_ptr<Assistant> weak;
        {
            // Lives until the checks below are done, so the controller has to be released while
            // the song and the document still exist.
            AssistantShow show(3, 0, 2, {{1.0, true}});
            auto assistant = show.open();
            ASSERT_TRUE(assistant);
            weak = assistant;
            assistant->presentAsSheet(nullptr);
            auto *root = platform::childOfType<RootView>(*assistant->view());
            ASSERT_TRUE(root);
            ASSERT_TRUE(testsupport::spinUntil([&] { return !assistant->waveform().isLoading(); }));
            testsupport::drainMainQueue();
            // The test drops its own strong reference before the click; otherwise the weak pointer
            // could never expire. `root` stays usable because the presented sheet still holds its
            // views.
            assistant.reset();
            (byOK ? root->okButton() : root->cancelButton())->click();
            // Turns null when the root view is deleted, which happens through deferred deletion
            // and not within the click.
            const QPointer<RootView> gone = root;
            EXPECT_TRUE(SVModalSheetController::presentedSheets().empty());
            // Outside a running event loop deferred deletions wait for this.
            EXPECT_TRUE(testsupport::spinUntil(
                [&] {
                    // Delivers only the pending deletions, again on every round of the wait, as
                    // one deletion may post further ones.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return gone.isNull();
                },
                std::chrono::seconds(5)));
            EXPECT_TRUE(testsupport::spinUntil([&] { return weak.expired(); }, std::chrono::seconds(5)));
            // No marker was added, so OK must write back the same list that Cancel leaves alone.
            EXPECT_EQ(show.storedTimes(), std::vector<double>({1.0}));
        }
    }
}

TEST(AudioMarkerAssistantViewTest, TheHelpMenuOffersOnlineHelpAndTheSevenChapters)
{
    Sheet sheet;
    ASSERT_TRUE(sheet.root);
    const auto items = sheet.root->helpMenuItems();
    // Online help, a separator, a heading and seven chapters make 10. Asserted, because the lines
    // below index into the list.
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0].title, QStringLiteral("Online Help"));
    EXPECT_TRUE(items[0].enabled());
    EXPECT_TRUE(items[1].isSeparator);
    EXPECT_TRUE(items[2].isSectionHeading);
    EXPECT_EQ(items[2].title, QStringLiteral("Tutorial"));
    const QStringList chapters = {"Introduction",   "Audio Waveform", "Playback Controls", "Music Types",
                                  "Automatic Mode", "Manual Mode",    "Editing Markers"};
    for (int i = 0; i < chapters.size(); ++i) {
        // The chapters follow the three leading entries, so chapter 0 is item 3 and chapter 6 is
        // item 9, the last.
        const auto &item = items[size_t(3 + i)];
        // The two spaces indent a chapter under its heading and are part of the title.
        EXPECT_EQ(item.title, QStringLiteral("  ") + chapters[i]);
        EXPECT_FALSE(item.image.isNull()) << i;
        EXPECT_FALSE(item.isSeparator || item.isSectionHeading);
    }
    EXPECT_TRUE(sheet.root->helpButton()->isVisibleTo(sheet.root));
}

TEST(AudioMarkerAssistantViewTest, TheWaveformBackgroundFollowsTheTheme)
{
    using Theme = SVAppearance::UserInterfaceTheme;
    struct Row {
        Theme theme;
        QColor color;
    };
    // The system theme is expected to give the same colour as the light one here.
    const std::vector<Row> rows = {
        {Theme::dark, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.25f)},
        {Theme::light, QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.75f)},
        {Theme::system, QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.75f)},
    };
    AssistantShow show(2, 0, 1, {});
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    for (const auto &row : rows) {
        // The theme is captured by value, so the callback does not refer to the row. `appearance`
        // is declared before `root` and therefore outlives the view that uses it.
        SVAppearance appearance({[theme = row.theme] { return theme; }, {}, {}, [] { return true; }});
        RootView root(nullptr, QStringLiteral("song"), assistant, appearance);
        EXPECT_EQ(root.waveformBackgroundColor(), row.color) << int(row.theme);
    }
    assistant->cancel();
    testsupport::drainMainQueue();
}

TEST(AudioMarkerAssistantViewTest, TheScrollerFlashesOnlyWhilePlaying)
{
    Sheet sheet;
    ASSERT_TRUE(sheet.root);
    // Nothing is playing yet, so the call must leave the count at 0.
    sheet.root->flashScrollerIfPlaying();
    EXPECT_EQ(sheet.root->scrollerFlashCount(), 0);
    sheet.assistant->general().setPlaying(true);
    sheet.root->flashScrollerIfPlaying();
    sheet.root->flashScrollerIfPlaying();
    // Each call while playing counts as a flash of its own: two calls in a row are not merged into
    // one.
    EXPECT_EQ(sheet.root->scrollerFlashCount(), 2);
    // Playing is switched off again before the Sheet destructor cancels the assistant.
    sheet.assistant->general().setPlaying(false);
}

} // namespace
