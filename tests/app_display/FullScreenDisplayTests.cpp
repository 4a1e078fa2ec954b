// Playback on a real display: the full-screen window covers the document window and has the keys, Escape
// ends it, and the keys are the document window's again afterwards; the storyboard keeps showing its
// slides while a show plays.

#include "PlaybackFixtures.h"

#include "playback/SVFullscreenPlaybackWindow.h"
#include "playback/SVMacPlaybackStageViewController.h"
#include "remote/SVRemoteWebServer.h"
#include "storyboard/SVMacStoryboardLayerView.h"
#include "storyboard/SVMacStoryboardObjectView.h"
#include "storyboard/SVMacStoryboardSlideView.h"
#include "storyboard/SVMacStoryboardViewController.h"

#include "engine/SVEnginePublicAPI.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using playbackfixtures::WindowShow;

// The point of the screen as the display shows it, whichever window lies on top there.
QColor screenAt(const QPoint &point)
{
    // Window id 0 makes grabWindow read the screen itself instead of one window, so the pixel
    // belongs to whatever is on top at that point.
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, point.x(), point.y(), 1, 1).toImage();
    return shot.isNull() ? QColor() : shot.pixelColor(0, 0);
}

// Each channel may be at most 7, so (7, 7, 7) counts as black and (8, 0, 0) does not. The invalid
// colour that screenAt returns for an empty grab is not black either.
bool isBlack(const QColor &colour)
{
    return colour.isValid() && colour.red() < 8 && colour.green() < 8 && colour.blue() < 8;
}

// A key as the display delivers it: to the window that has the keyboard focus.
void pressInFocusWindow(Qt::Key key)
{
    // sendEvent delivers at once and needs a receiver, while focusWindow() is null when no window
    // of this program has the focus. Callers therefore wait for an active window first.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(QGuiApplication::focusWindow(), &event);
}

// The show's window over the whole screen, in front and with the keys.
QWidget *showWindowOnScreen(const WindowShow &show)
{
    show.document->showWindows();
    QWidget *window = show.document->windowController()->window();
    window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window->activateWindow();
    // Activation is a request to the window system and takes effect later, hence the wait. It is
    // an EXPECT because the ASSERT macros return without a value and cannot be used in a function
    // that returns the window.
    EXPECT_TRUE(testsupport::spinUntil([&] { return window->isActiveWindow(); }, std::chrono::seconds(10)));
    return window;
}

// Blocks for up to 20 seconds until the engine reports playing, and returns false if it does not.
// The stage controller is fetched anew on each look, since it can still be null when playback has
// just been asked for.
bool isPlaying(const WindowShow &show)
{
    return testsupport::spinUntil(
        [&] {
            const auto stage = show.document->windowController()->playbackStageViewController();
            return stage && stage->engine() && stage->engine()->currentValues().state == SVEngineState::playing;
        },
        std::chrono::seconds(20));
}

TEST(FullScreenDisplay, TheShowCoversTheWindowHasTheKeysAndEscapeGivesThemBack)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "display tests need an X server";
    WindowShow show(2);
    QWidget *window = showWindowOnScreen(show);
    // A point of the storyboard's strip, beyond its cells: the window's grey, and the show's black.
    QWidget *storyboard = show.document->windowController()->storyboardViewController()->viewIfLoaded();
    ASSERT_TRUE(storyboard);
    const QPoint strip = storyboard->mapToGlobal(QPoint(storyboard->width() - 10, storyboard->height() / 2));
    // The point must be seen as not black before playback starts; otherwise the black found there
    // later would not show that the full-screen window had covered it.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !isBlack(screenAt(strip)); }, std::chrono::seconds(10)))
        << "the storyboard shows on the screen";

    show.controller().setPlayhead(0, false, false);
    show.playback().prepareFullscreenPlayback(QGuiApplication::primaryScreen());
    ASSERT_TRUE(isPlaying(show));
    SVFullscreenPlaybackWindow *fullscreen = SVFullscreenPlaybackWindow::shared();
    ASSERT_TRUE(fullscreen);
    EXPECT_TRUE(testsupport::spinUntil([&] { return fullscreen->isActiveWindow(); }, std::chrono::seconds(10)))
        << "the full-screen window has the keys";
    EXPECT_TRUE(testsupport::spinUntil([&] { return isBlack(screenAt(strip)); }, std::chrono::seconds(10)))
        << "the full-screen window covers the document window";

    // This comes after the wait for the full-screen window to be active, so the key goes to that
    // window and not to the document window.
    pressInFocusWindow(Qt::Key_Escape);
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return !show.document->windowController()->playbackStageViewController(); }, std::chrono::seconds(20)))
        << "Escape ends full-screen playback";
    // The shared pointer is asked for again because the window is gone once playback has ended;
    // the earlier fullscreen variable must not be used from here on.
    EXPECT_FALSE(SVFullscreenPlaybackWindow::shared());
    EXPECT_EQ(show.document->mode(), SVControllerMode::authoring);
    EXPECT_TRUE(testsupport::spinUntil([&] { return window->isActiveWindow(); }, std::chrono::seconds(10)))
        << "the document window has the keys again";
    EXPECT_TRUE(testsupport::spinUntil([&] { return !isBlack(screenAt(strip)); }, std::chrono::seconds(10)));
    // The shared server outlives this test, so it has to let go of the document before show is
    // destroyed at the end of the scope.
    SVRemoteWebServer::shared().setCurrentDocument(nullptr);
    window->hide();
}

TEST(FullScreenDisplay, TheStoryboardShowsItsSlidesWhileAShowPlays)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "display tests need an X server";
    WindowShow show(3);
    QWidget *window = showWindowOnScreen(show);
    const auto storyboard = show.document->windowController()->storyboardViewController();
    ASSERT_TRUE(storyboard && storyboard->scrollView());
    QWidget *viewport = storyboard->scrollView()->viewport();
    const QPoint strip = viewport->mapToGlobal(QPoint(viewport->width() - 10, 30));
    // Compares a pixel 8 units inside the third slide's first layer cell with the bare strip 10
    // pixels from the viewport's right edge; a difference means the cell is drawn. The views are
    // looked up on each call, and a missing tile, slide, layer or cell counts as not shown.
    const auto cellShows = [&] {
        auto *tile = storyboard->slideView(show.controller().objectInSlideObjectsAtIndex(2));
        auto *cell = tile && tile->slideObject() && !tile->slideObject()->visualObjects().empty()
                         ? storyboard->layerView(tile->slideObject()->visualObjects().front())
                         : nullptr;
        if (!cell || !storyboard->rootView()->isVisible())
            return false;
        // The cell's frame is in scene coordinates, so it goes through the scroll view to the
        // viewport and from there to the screen, which keeps the point right if the storyboard
        // scrolls.
        const QPoint inside = storyboard->scrollView()->mapFromScene(cell->frame().topLeft() + QPointF(8, 8));
        return screenAt(viewport->mapToGlobal(inside)) != screenAt(strip);
    };
    ASSERT_TRUE(testsupport::spinUntil(cellShows, std::chrono::seconds(10))) << "the third slide's cell, at rest";

    show.controller().setPlayhead(0, false, false);
    show.playback().preparePreviewPlayback();
    ASSERT_TRUE(isPlaying(show));
    // The playhead moves at every frame; the cells stay on the screen through it.
    int shown = 0;
    for (int look = 0; look < 10; ++look) {
        // The condition is never true, so this waits out its 100 milliseconds and lets playback go
        // on between looks. Ten looks cover about one second of the show.
        testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(100));
        shown += cellShows() ? 1 : 0;
    }
    // Every look has to succeed: a cell missing just once gives 9 and fails the test, where
    // waiting for it to show would hide a flicker.
    EXPECT_EQ(shown, 10) << "the third slide's cell, at every look while playing";
    show.playback().stopPlayback();
    // The playback stage controller may go away some time after stopPlayback returns, so the test
    // waits for that before hiding the window and destroying the show.
    EXPECT_TRUE(testsupport::spinUntil(
        [&] { return !show.document->windowController()->playbackStageViewController(); }, std::chrono::seconds(20)));
    window->hide();
}

} // namespace
