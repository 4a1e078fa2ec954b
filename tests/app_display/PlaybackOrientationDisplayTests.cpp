// The outputs beside the editing stage on a real display, read back from the screen: playback in the
// window, full-screen playback, the scrubbing stage and the Quick Look window each show a photo upright.

#include "PlaybackFixtures.h"

#include "importviews/SVMediaPreviewWindow.h"
#include "playback/SVFullscreenPlaybackWindow.h"
#include "playback/SVMacPlaybackStageViewController.h"
#include "playback/SVMacScrubbingStageViewController.h"
#include "remote/SVRemoteWebServer.h"

#include "engine/SVEnginePublicAPI.h"
#include "slideshow/SVSettings.h"
#include "stageview/SVMetalStageView.h"
#include "support/Orientation.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using playbackfixtures::WindowShow;

// What the screen shows in a rectangle of it, whichever window lies on top there.
QImage screenArea(const QRect &global)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, global.x(), global.y(), global.width(), global.height())
        .toImage();
}

// The 16:9 stage as a view of `size` shows it: as large as fits, in the middle.
QRectF stageIn(QSizeF size)
{
    QSizeF stage(16, 9);
    stage.scale(size, Qt::KeepAspectRatio);
    return QRectF(QPointF((size.width() - stage.width()) / 2, (size.height() - stage.height()) / 2), stage);
}

// The middle half of a rectangle in both directions: where the photo shows on the stage.
QRectF middleOf(const QRectF &stage)
{
    return stage.adjusted(stage.width() / 4, stage.height() / 4, -stage.width() / 4, -stage.height() / 4);
}

// Whether the screen comes to show the four-quarter photo upright at `photo` (in the coordinates of
// `global`) within 20 seconds; the last look's verdict when it does not.
::testing::AssertionResult comesUpright(const std::function<QRect()> &global, const std::function<QRectF()> &photo)
{
    ::testing::AssertionResult last = ::testing::AssertionFailure() << "never looked";
    testsupport::spinUntil(
        [&] {
            const QRect area = global();
            last = area.isEmpty() ? ::testing::AssertionFailure() << "nothing on the screen"
                                  : orientation::showsQuartersUpright(screenArea(area), photo());
            return bool(last);
        },
        std::chrono::seconds(20));
    return last;
}

QRect globalRect(const QWindow &window)
{
    return QRect(window.mapToGlobal(QPoint(0, 0)), window.size());
}

QRect globalRect(const QWidget &widget)
{
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

// A shown window with one slide: a grey photo under the four-quarter photo, 64 × 36 made 15 times larger,
// 960 × 540 in the middle of the 1920 × 1080 stage, still at both keyframes.
class PlaybackOrientationDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "display tests need an X server";
        show.controller().slideObjects()[0]->setAnimated(false);
        photoPath = testsupport::temporaryFolder() + "/quarters.png";
        show.addQuartersPhoto(photoPath);
        show.document->showWindows();
        window = show.document->windowController()->window();
        window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        window->activateWindow();
        ASSERT_TRUE(testsupport::spinUntil(
            [&] { return window->windowHandle() && window->windowHandle()->isExposed(); }, std::chrono::seconds(10)));
        testsupport::drainMainQueue();
    }
    void TearDown() override
    {
        if (show.document->windowController()->playbackStageViewController()) {
            show.playback().stopPlayback();
            testsupport::spinUntil([&] { return !show.document->windowController()->playbackStageViewController(); },
                                   std::chrono::seconds(20));
        }
        SVRemoteWebServer::shared().setCurrentDocument(nullptr);
        window->hide();
    }

    bool isPlaying() const
    {
        return testsupport::spinUntil(
            [&] {
                const auto stage = show.document->windowController()->playbackStageViewController();
                return stage && stage->engine() && stage->engine()->currentValues().state == SVEngineState::playing;
            },
            std::chrono::seconds(20));
    }

    WindowShow show{1};
    QString photoPath;
    QWidget *window = nullptr;
};

TEST_F(PlaybackOrientationDisplay, PlaybackInTheWindowShowsThePhotoUpright)
{
    show.playback().preparePreviewPlayback();
    ASSERT_TRUE(isPlaying());
    const auto stage = show.document->windowController()->playbackStageViewController();
    ASSERT_TRUE(stage && stage->stageView());
    QWindow &view = *stage->stageView();
    EXPECT_TRUE(comesUpright([&] { return view.isExposed() ? globalRect(view) : QRect(); },
                             [&] { return middleOf(stageIn(view.size())); }));
}

TEST_F(PlaybackOrientationDisplay, FullScreenPlaybackShowsThePhotoUpright)
{
    show.playback().prepareFullscreenPlayback(QGuiApplication::primaryScreen());
    ASSERT_TRUE(isPlaying());
    SVFullscreenPlaybackWindow *fullscreen = SVFullscreenPlaybackWindow::shared();
    ASSERT_TRUE(fullscreen);
    EXPECT_TRUE(comesUpright([&] { return fullscreen->isVisible() ? globalRect(*fullscreen) : QRect(); },
                             [&] { return middleOf(stageIn(fullscreen->size())); }));
}

TEST_F(PlaybackOrientationDisplay, TheScrubbingStageShowsThePhotoUpright)
{
    show.playback().prepareScrubbingPlayback();
    const auto scrubbing = show.document->windowController()->scrubbingStageViewController();
    ASSERT_TRUE(scrubbing && scrubbing->scrubbingEngine());
    QWidget *host = scrubbing->viewIfLoaded();
    ASSERT_TRUE(host);
    // As a user scrubs: the playhead moves through the slide, and the stage shows each time it reaches.
    double seconds = 0;
    EXPECT_TRUE(comesUpright(
        [&] {
            seconds = seconds >= 3 ? 0.1 : seconds + 0.1;
            scrubbing->scrub(SVTime::fromSeconds(seconds));
            testsupport::drainMainQueue();
            return host->isVisible() ? globalRect(*host) : QRect();
        },
        [&] { return middleOf(stageIn(host->size())); }));
    scrubbing->setDocument(nullptr);
}

TEST_F(PlaybackOrientationDisplay, TheQuickLookWindowShowsThePhotoUpright)
{
    SVMediaPreviewWindow *preview = SVMediaPreviewWindow::show({QUrl::fromLocalFile(photoPath)});
    ASSERT_TRUE(preview);
    EXPECT_TRUE(comesUpright([&] { return preview->isVisible() ? globalRect(*preview) : QRect(); },
                             [&] { return stageIn(preview->size()); }));
    preview->close();
}

} // namespace
