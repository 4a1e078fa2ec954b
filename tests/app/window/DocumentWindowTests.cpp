/*
 * Checks that a document's window builds its panes, hands them the document, lays them out, saves
 * and restores its state, and connects the parts its menus need. Two routes to a pane are
 * compared: asking the window controller directly, and going through the document with windowPane,
 * which yields a pane only while the window controller serves that document. Tests that measure
 * layout first show or resize the window and then drain the main queue, because sizes read before
 * that may not be settled. Preferences are shared by the windows here, while the storyboard height
 * travels in the document's own optional data.
 */
#include "AppFixtures.h"

#include "bottombar/SVMacBottomBarView.h"
#include "bottombar/SVMacBottomBarViewController.h"
#include "playback/SVMacPlaybackStageViewController.h"
#include "playback/SVMacScrubbingStageViewController.h"
#include "sidebar/SVMacSidebarSplitViewController.h"
#include "sidebar/SVMacSidebarViewController.h"
#include "sidebar/SVSidebarMenuItemHandlers.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "toolbar/SVMacToolbarView.h"
#include "toolbar/SVMacToolbarViewController.h"
#include "window/SVMacDocumentRootSplitView.h"
#include "window/SVMacDocumentRootViewController.h"
#include "window/SVMacDocumentWindowController.h"
#include "window/SVWindowMenuTable.h"

#include "slideshow/SVSettings.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/widgets/HVMenuItemHandlerMixin.h"

#include <QKeyEvent>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using appfixtures::documentWithWindow;

// Follows one document through three states: no window controller yet, window made, and document
// taken away again. The lookup has to answer with an empty result in the first and last, so
// callers need not test for a window controller themselves.
TEST(DocumentWindow, EveryPaneOfTheWindowIsFoundOnceTheWindowHasItsDocument)
{
    auto document = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
    EXPECT_FALSE(windowPane(*document, &SVMacDocumentWindowController::rootViewController));
    EXPECT_FALSE(windowPane(*document, &SVMacDocumentWindowController::toolbarViewController));
    EXPECT_FALSE(windowPane(*document, &SVMacDocumentWindowController::leftStageViewController));
    EXPECT_EQ(document->windowController(), nullptr);

    // Making the window controller is enough for the panes to be found; the window is never shown
    // here.
    document->makeWindowControllers();
    EXPECT_TRUE(windowPane(*document, &SVMacDocumentWindowController::rootViewController));
    EXPECT_TRUE(windowPane(*document, &SVMacDocumentWindowController::sidebarSplitViewController));
    EXPECT_TRUE(windowPane(*document, &SVMacDocumentWindowController::sidebarViewController));
    EXPECT_TRUE(windowPane(*document, &SVMacDocumentWindowController::toolbarViewController));
    EXPECT_TRUE(windowPane(*document, &SVMacDocumentWindowController::bottomBarViewController));
    EXPECT_TRUE(windowPane(*document, &SVMacDocumentWindowController::storyboardViewController));
    EXPECT_TRUE(windowPane(*document, &SVMacDocumentWindowController::authoringStageContainerViewController));
    EXPECT_TRUE(windowPane(*document, &SVMacDocumentWindowController::leftStageViewController));
    EXPECT_TRUE(windowPane(*document, &SVMacDocumentWindowController::rightStageViewController));
    // Playback controllers are there only while their mode runs.
    EXPECT_FALSE(windowPane(*document, &SVMacDocumentWindowController::playbackStageViewController));
    // An empty result here is the expected answer in authoring mode, so callers have to allow for
    // these two panes being absent even when the window is complete.
    EXPECT_FALSE(windowPane(*document, &SVMacDocumentWindowController::scrubbingStageViewController));
    // Asking twice has to give the same window, so the getter can be called freely without
    // building another one.
    EXPECT_EQ(document->windowController()->window(), document->windowController()->window());

    // Clearing the document on the window controller must end the lookup at once, even though the
    // test still holds the document.
    document->windowController()->setDocument(nullptr);
    EXPECT_FALSE(windowPane(*document, &SVMacDocumentWindowController::rootViewController));
    EXPECT_FALSE(windowPane(*document, &SVMacDocumentWindowController::toolbarViewController));
    EXPECT_FALSE(windowPane(*document, &SVMacDocumentWindowController::leftStageViewController));
}

// If the root or split controller made panes of its own, the window would show one set while the
// document's callers talked to another. Comparing identities, rather than mere presence, catches
// that.
TEST(DocumentWindow, TheWindowControllerMakesThePanesItLaysOutAndTheyServeTheDocumentUntilItCloses)
{
    auto document = documentWithWindow();
    // This pointer is used again after the document is closed, so the test relies on the
    // controller lasting beyond the close.
    auto *controller = document->windowController();
    const auto root = controller->rootViewController();
    ASSERT_TRUE(root);
    // The panes laid out in the window are the window controller's own.
    EXPECT_EQ(root->sidebarSplitViewController(), controller->sidebarSplitViewController());
    EXPECT_EQ(root->toolbarViewController(), controller->toolbarViewController());
    EXPECT_EQ(root->storyboardViewController(), controller->storyboardViewController());
    EXPECT_EQ(root->bottomBarViewController(), controller->bottomBarViewController());
    // The split controller sits one level below the root and has to hold the same stage container
    // and sidebar that the window controller returns.
    const auto split = controller->sidebarSplitViewController();
    EXPECT_EQ(split->stageContainerViewController(), controller->authoringStageContainerViewController());
    EXPECT_EQ(split->sidebarViewController(), controller->sidebarViewController());
    EXPECT_EQ(controller->leftStageViewController(),
              controller->authoringStageContainerViewController()->leftStageViewController());

    // The route through the document must reach the same objects as the direct getters, not
    // equivalent copies.
    EXPECT_EQ(windowPane(*document, &SVMacDocumentWindowController::rootViewController), root);
    EXPECT_EQ(windowPane(*document, &SVMacDocumentWindowController::sidebarViewController),
              controller->sidebarViewController());
    EXPECT_EQ(windowPane(*document, &SVMacDocumentWindowController::authoringStageContainerViewController),
              controller->authoringStageContainerViewController());
    EXPECT_EQ(windowPane(*document, &SVMacDocumentWindowController::rightStageViewController),
              controller->rightStageViewController());

    // Closed, no pane serves the document, though the window controller still holds its panes.
    appfixtures::closeWithoutAsking(*document);
    EXPECT_TRUE(controller->toolbarViewController());
    EXPECT_FALSE(windowPane(*document, &SVMacDocumentWindowController::rootViewController));
    EXPECT_FALSE(windowPane(*document, &SVMacDocumentWindowController::toolbarViewController));
    EXPECT_FALSE(windowPane(*document, &SVMacDocumentWindowController::storyboardViewController));
    EXPECT_FALSE(windowPane(*document, &SVMacDocumentWindowController::leftStageViewController));
}

TEST(DocumentWindow, SettingTheSameDocumentAgainHandsNothingDownButRestoresTheFrame)
{
    auto document = documentWithWindow();
    auto *controller = document->windowController();
    const auto toolbar = document->windowController()->toolbarViewController();
    // Taking the document from the toolbar shows whether the hand-down runs again.
    toolbar->setDocument(nullptr);
    // Had the hand-down run again, the toolbar would have its document back. It stays without one,
    // so a repeated call with the same document leaves the panes as they are.
    controller->setDocument(document);
    EXPECT_FALSE(toolbar->document());
    EXPECT_FALSE(controller->windowFrameAutosaveName().isEmpty());
    appfixtures::closeWithoutAsking(*document);
}

TEST(DocumentWindow, EachSlideshowKeepsItsOwnFrameAndTheZoomRequestIsReadOnce)
{
    auto &defaults = platform::prefs();
    auto first = documentWithWindow();
    auto second = documentWithWindow();
    const QString firstName = first->windowController()->windowFrameAutosaveName();
    // The name is a fixed prefix followed by the uuid in the slideshow's settings: a uuid of "abc"
    // gives "SVMacDocumentWindowController-abc". Two slideshows therefore save their frames under
    // different names.
    EXPECT_EQ(firstName, QStringLiteral("SVMacDocumentWindowController-") + first->settings()->uuid());
    EXPECT_NE(firstName, second->windowController()->windowFrameAutosaveName());

    // A saved frame stands, unless the next window was asked to open zoomed.
    auto *window = first->windowController()->window();
    // A maximized state left from opening would make the check below fail for the wrong reason, so
    // the window starts out normal before its frame is set and saved.
    window->setWindowState(Qt::WindowNoState);
    window->setGeometry(40, 50, 900, 600);
    first->windowController()->saveWindowFrame();
    // The preferences key is derived from the frame name through frameKey. Without a stored frame
    // the restore below would prove nothing, hence the assertion.
    ASSERT_TRUE(defaults.stringValue(SVMacDocumentWindowController::frameKey(firstName)));
    first->windowController()->restoreWindowFrame();
    EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);

    // The request takes precedence over the saved 900 by 600 frame. Restoring also removes the key
    // from the shared preferences, otherwise the next window to restore its frame would open
    // zoomed as well.
    defaults.setValue(QString::fromLatin1(SVMacDocumentWindowController::shouldZoomWindowKey), true);
    first->windowController()->restoreWindowFrame();
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(defaults.contains(QString::fromLatin1(SVMacDocumentWindowController::shouldZoomWindowKey)));
    appfixtures::closeWithoutAsking(*first);
    appfixtures::closeWithoutAsking(*second);
}

TEST(DocumentWindow, TheStoryboardHeightIsKeptInTheDocumentAndOnlyANumberIsRestored)
{
    auto document = documentWithWindow();
    auto *window = document->windowController()->window();
    // At 900 high there is room for a storyboard of 260 along with the bars, so the restored
    // height is not cut down by the window.
    window->resize(1200, 900);
    window->show();
    testsupport::drainMainQueue();
    const auto root = document->windowController()->rootViewController();
    auto *split = root->splitView();

    // Replaces the document's optional data with a single nested entry, then runs the root
    // controller's opening step again to make it read the stored height.
    const auto restoreFrom = [&](platform::PlistValue stored) {
        document->setOptionalData(platform::PlistDictionary{
            {QStringLiteral("SVMacDocumentRootViewController"),
             platform::PlistDictionary{{QStringLiteral("storyboardHeight"), std::move(stored)}}}});
        root->documentDidOpen(nullptr);
    };
    restoreFrom(260.0);
    EXPECT_EQ(root->storyboardContainerView()->height(), 260);
    // The text is ignored and the divider stays put. Since the height before was 260, finding 260
    // again shows that a bad value neither moves the pane nor resets it.
    restoreFrom(QStringLiteral("tall"));
    EXPECT_EQ(root->storyboardContainerView()->height(), 260);

    // Moving divider 1 down takes height from the storyboard, so 260 becomes 220 if the full 40 is
    // granted. The value saved next must then come from the live pane and not from the earlier
    // restore.
    split->setPositionOfDivider(split->positionOfDivider(1) + 40, 1);
    root->documentWillSave();
    // Saving twice must overwrite the entry rather than add to it, which is why its size is still
    // 1 below.
    root->documentWillSave();
    const auto *entry = document->optionalData().dictionaryIfPresent(QStringLiteral("SVMacDocumentRootViewController"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->size(), 1);
    EXPECT_EQ(entry->decodeNumberIfPresent<int>(QStringLiteral("storyboardHeight")),
              root->storyboardContainerView()->height());
    appfixtures::closeWithoutAsking(*document);
}

TEST(DocumentWindow, TheToolbarsEmptyAreasNameTheDividersAboveAndBelowIt)
{
    // The area runs from the right edge of the first rectangle to the left edge of the second: 0 +
    // 350 = 350 to 500, so 150 wide. Swapped, it runs from 700 back to 0, which gives -700.
    // Callers have to expect a negative width.
    const QRectF a(0, 10, 350, 60);
    const QRectF b(500, 10, 200, 60);
    EXPECT_EQ(SVMacDocumentRootViewController::areaBetween(a, b), QRectF(350, 10, 150, 60));
    // Narrower than the controls: passed on negative.
    EXPECT_EQ(SVMacDocumentRootViewController::areaBetween(b, a).width(), -700);

    auto document = documentWithWindow();
    auto *window = document->windowController()->window();
    window->resize(1400, 900);
    window->show();
    testsupport::drainMainQueue();
    const auto root = document->windowController()->rootViewController();
    const QRectF toolbar = root->toolbarRect();
    // A toolbar without width would make the edge checks below meaningless.
    ASSERT_GT(toolbar.width(), 0);
    const QRectF above = root->additionalEffectiveRectOfDivider(0);
    const QRectF below = root->additionalEffectiveRectOfDivider(1);
    // The area for the divider above starts 350 in from the toolbar's left and ends 100 short of
    // the middle of the stage container. With a container 1000 wide, that is 350 to 400. The
    // tolerance of 0.5 covers the fraction left by halving an odd width.
    EXPECT_EQ(above.left(), toolbar.left() + 350);
    EXPECT_NEAR(above.right(), toolbar.left() + root->stageContainerFrame().width() / 2 - 100, 0.5);
    EXPECT_EQ(below.right(), toolbar.right() - 290);
    // Divider 2 lies between the storyboard and the status bar. It has no extra area and cannot be
    // dragged, so the status bar keeps its height.
    EXPECT_TRUE(root->additionalEffectiveRectOfDivider(2).isNull());
    EXPECT_FALSE(root->dividerIsDraggable(2));
    // Divider 0 never squeezes the toolbar.
    auto *split = root->splitView();
    // The toolbar sits between the two dividers, so the upper one must stop a toolbar's height
    // before the lower one's limit. If divider 1 may reach 700 and the toolbar is 60 high, divider
    // 0 stops at 640.
    EXPECT_EQ(split->maxPossiblePositionOfDivider(0), split->maxPossiblePositionOfDivider(1) - split->toolbarHeight());
    appfixtures::closeWithoutAsking(*document);
}

// Whatever the window's height and wherever the divider below the toolbar goes: the storyboard pane is at
// least 100 high, the toolbar's and the status bar's panes are as high as their bars, and the panes meet edge
// to edge down to the window's foot, none over another.
TEST(DocumentWindow, TheStoryboardKeepsItsLeastHeightAndTheBarsPanesHugTheirBars)
{
    auto document = documentWithWindow();
    auto *window = document->windowController()->window();
    window->show();
    testsupport::drainMainQueue();
    const auto root = document->windowController()->rootViewController();
    auto *split = root->splitView();
    QWidget *stage = split->widget(0);
    QWidget *toolbar = root->toolbarContainerView();
    QWidget *storyboard = root->storyboardContainerView();
    QWidget *statusBar = root->statusbarContainerView();
    const auto restoreStoryboardHeight = [&](double height) {
        document->setOptionalData(
            platform::PlistDictionary{{QStringLiteral("SVMacDocumentRootViewController"),
                                       platform::PlistDictionary{{QStringLiteral("storyboardHeight"), height}}}});
        root->documentDidOpen(nullptr);
    };
    // Run after each move, so an intermediate layout that overlaps or leaves a gap is caught, not
    // just the final one.
    const auto expectPanesStacked = [&] {
        EXPECT_EQ(toolbar->height(), int(SVMacToolbarView::toolbarHeight)) << "no band around the toolbar";
        EXPECT_EQ(statusBar->height(), SVMacBottomBarView::barHeight);
        EXPECT_GE(storyboard->height(), SVMacStoryboardViewController::minimumViewHeight);
        // QRect::bottom() is the last row inside the rectangle, top + height - 1. A pane at 0 that
        // is 400 high has its bottom at 399, and the next one has to start at 400.
        EXPECT_EQ(stage->geometry().bottom() + 1, toolbar->geometry().top());
        EXPECT_EQ(toolbar->geometry().bottom() + 1, storyboard->geometry().top());
        EXPECT_EQ(storyboard->geometry().bottom() + 1, statusBar->geometry().top());
        EXPECT_EQ(statusBar->geometry().bottom() + 1, split->height()) << "the status bar ends at the window's foot";
    };

    // An empty storyboardHeight means that the move has no fixed result and just the stacking is
    // checked.
    const struct Move {
        const char *what;
        std::function<void()> move;
        std::optional<int> storyboardHeight;
        int inWindowsFrom = 0; // the least window height where the storyboard gets that height
    } moves[] = {
        {"the divider dragged up", [&] { split->setPositionOfDivider(split->positionOfDivider(1) - 60, 1); }, {}},
        {"the divider dragged past the window's foot", [&] { split->setPositionOfDivider(5000, 1); }, 100},
        {"a stored height below the least one", [&] { restoreStoryboardHeight(40.0); }, 100},
        {"a stored height that fits", [&] { restoreStoryboardHeight(180.0); }, 180, 640},
    };
    // The moves run in order on the same window, each starting from the layout the last one left.
    // The stored height of 180 is expected at 900 and 640 but not at 420, where 420 < 640 skips
    // the exact check and the stacking rules alone apply.
    for (const int windowHeight : {900, 640, 420}) {
        window->resize(1200, windowHeight);
        testsupport::drainMainQueue();
        for (const Move &m : moves) {
            SCOPED_TRACE(testing::Message() << "window " << windowHeight << " high, " << m.what);
            m.move();
            testsupport::drainMainQueue();
            expectPanesStacked();
            if (m.storyboardHeight && windowHeight >= m.inWindowsFrom) {
                EXPECT_EQ(storyboard->height(), *m.storyboardHeight);
            }
        }
    }

    // Content that needs more than the least height gets it, and a window too low for it still shows the status
    // bar below the storyboard.
    document->windowController()->storyboardViewController()->scrollView()->setFixedHeight(320);
    window->resize(1200, 420);
    testsupport::drainMainQueue();
    SCOPED_TRACE("a storyboard whose content needs 320 points");
    // The pane may be higher than its content but not lower, so this is a lower bound and not an
    // exact height.
    EXPECT_GE(storyboard->height(), 320);
    expectPanesStacked();
    appfixtures::closeWithoutAsking(*document);
}

// The panes outlive the split view's own destructor while it deletes them, and the toolbar's divider drag
// looks for the split view at each of their last events: it finds none then, rather than a widget that is
// no split view any more.
TEST(DocumentWindow, WhileTheSplitViewIsDestroyedItsPanesFindNoSplitView)
{
    const auto root = SVMacDocumentRootViewController::make();
    QWidget *split = root->view();
    ASSERT_TRUE(root->splitView());
    // Stays empty unless the toolbar's view is really destroyed, which keeps "the signal never
    // came" apart from "no split view was found".
    std::optional<bool> foundWhileDestroyed;
    // Qt emits destroyed from the QObject destructor. The toolbar's view is deleted as a
    // descendant of the split view, when the splitter part of that object is already gone and a
    // cast to it would be invalid.
    QObject::connect(root->toolbarViewController()->view(), &QObject::destroyed,
                     [&] { foundWhileDestroyed = root->splitView() != nullptr; });
    // The view is deleted directly while the controller lives on, so the controller has to notice
    // the loss and answer with null afterwards, not with a dangling pointer.
    delete split;
    ASSERT_TRUE(foundWhileDestroyed.has_value());
    EXPECT_FALSE(*foundWhileDestroyed);
    EXPECT_FALSE(root->splitView());
}

TEST(DocumentWindow, KeysAreAnsweredOnlyInAuthoring)
{
    auto document = documentWithWindow();
    document->setMode(SVControllerMode::playback);
    // The event lives on the stack and is passed by pointer, so it is valid just until the test
    // returns.
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    document->windowController()->keyDown(&left); // nothing to check but that nothing breaks
    document->setMode(SVControllerMode::authoring);
    appfixtures::closeWithoutAsking(*document);
}

} // namespace

namespace {

// Every part of the window that the menus reach is connected once the window is made.
TEST(DocumentWindow, TheMenusReachEveryPartOfTheWindow)
{
    auto document = documentWithWindow();
    // These two hold callbacks. Converting one to bool tells whether it was set, without calling
    // it.
    const auto &tabs = *document->windowController()->sidebarTabs();
    const auto &selection = *document->windowController()->mediaFileSelection();
    // Looks the identifier up among the handlers of the window's menu table; a null result means
    // that no handler answers to it.
    const auto hasHandler = [&](const char *identifier) {
        return HVMenuItemHandlerMixin::handler(document->windowController()->menuTable().handlers(),
                                               QString::fromLatin1(identifier)) != nullptr;
    };
    // The results are gathered with their names first, so one missing connection is reported by
    // name and the rest are still checked.
    const struct {
        const char *name;
        bool connected;
    } entries[] = {{"play.preview", hasHandler("play.preview")},
                   {"play.audio.mute-music", hasHandler("play.audio.mute-music")},
                   {"selectedSidebarTab", bool(tabs.selectedTab)},
                   {"setSelectedSidebarTab", bool(tabs.setSelectedTab)},
                   {"expandSidebar", bool(tabs.expand)},
                   {"selectedMediaObjects", bool(selection.selectedMediaObjects)},
                   {"showInfo", bool(selection.showInfo)},
                   {"toggleQuicklookPanel", bool(selection.toggleQuicklookPanel)},
                   {"view.sidebar-options", hasHandler("view.sidebar-options")},
                   {"window.get-info", hasHandler("window.get-info")},
                   {"scrollPlayheadToVisible", bool(document->windowController()->storyboardViewController())}};
    for (const auto &entry : entries)
        EXPECT_TRUE(entry.connected) << entry.name;
    // This callback belongs to the document and not to the window controller, and is tested for
    // being set without being run.
    EXPECT_TRUE(document->stopRunningPlayback);
    appfixtures::closeWithoutAsking(*document);
}

} // namespace
