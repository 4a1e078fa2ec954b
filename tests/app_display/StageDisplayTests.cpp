// The document window on a real display: the editing stage draws the slide at the playhead.

#include "PlaybackFixtures.h"

#include "playback/SVMacPlaybackStageViewController.h"
#include "stage/SVMacAuthoringStageView.h"
#include "stage/SVMacAuthoringStageViewController.h"

#include "engine/SVEnginePublicAPI.h"

#include "platform/gpu/Texture.h"

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <mutex>

// This file's own names, apart from those of the test files compiled with it.
namespace stage_display_tests {

namespace {

using playbackfixtures::WindowShow;

// The frames the stage view presents, read back as they complete.
struct PresentedFrames {
    // Held both for the callback's write and for the read in image(), so frames may complete on
    // another thread than the test's.
    std::mutex mutex;
    // Null until the first frame arrives, and null again if a frame comes without a texture.
    QImage last;
    int count = 0;

    // The callback captures this object by pointer, so it must stay in place and outlive the
    // view's use of it, or be detached by setting a null callback.
    void attach(SVMacAuthoringStageView &view)
    {
        view.setDidRenderFrame([this](const platform::gpu::TexturePtr &texture) {
            // The texture is read back before the lock is taken, so a reader waits only for the
            // move and not for the GPU.
            QImage image = texture ? texture->readImage() : QImage();
            std::lock_guard lock(mutex);
            last = std::move(image);
            ++count;
        });
    }
    // Hands out a copy. QImage shares its pixels, so this is cheap, and a later frame replaces
    // last without touching an image already returned.
    QImage image()
    {
        std::lock_guard lock(mutex);
        return last;
    }
};

// The margins allow for small rendering differences: (255, 0, 0) passes, while white fails on its
// green and black on its red.
bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

TEST(StageDisplay, TheStageShowsTheColouredPhotoOfTheSlideAtThePlayhead)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "display tests need an X server";
    // Before the show, so that it outlives the frames the closing window still completes.
    PresentedFrames frames;
    WindowShow show(2, {Qt::red, Qt::blue});
    const auto stage = show.document->windowController()->leftStageViewController();
    ASSERT_TRUE(stage && stage->stageView());
    ASSERT_TRUE(stage->stageView()->context()) << "the stage window has no GL context";
    frames.attach(*stage->stageView());

    show.controller().setPlayhead(0, false, false);
    show.document->showWindows();
    QWidget *window = show.document->windowController()->window();
    ASSERT_TRUE(window);
    window->resize(1024, 768);
    // Qt windows have nothing to present to before they are exposed, so looking for colours starts
    // only after this.
    ASSERT_TRUE(testsupport::spinUntil([&] { return stage->stageView()->isExposed(); }, std::chrono::seconds(10)));

    // Polls the newest frame for up to 20 seconds. A null image counts as not yet drawn, which
    // also keeps pixel() from being called on it.
    const auto centreIs = [&](const std::function<bool(QRgb)> &colour) {
        return testsupport::spinUntil(
            [&] {
                const QImage image = frames.image();
                return !image.isNull() && colour(image.pixel(image.width() / 2, image.height() / 2));
            },
            std::chrono::seconds(20));
    };
    ASSERT_TRUE(centreIs(isRed)) << "the red photo in the middle of the stage";
    const QImage red = frames.image();
    // A view filled with red from edge to edge would pass the centre check too; this pixel rules
    // that out.
    EXPECT_FALSE(isRed(red.pixel(2, 2))) << "the photo does not reach the view's corner";

    // The stage follows the playhead to the blue photo.
    show.controller().setPlayhead(1, false, false);
    // The last red frame may still be the newest one here, but (255, 0, 0) fails both conditions,
    // so only a new picture ends the wait.
    EXPECT_TRUE(centreIs([](QRgb pixel) { return qBlue(pixel) > 200 && qRed(pixel) < 60; }));
    window->hide();
    stage->stageView()->setDidRenderFrame(nullptr);
}

} // namespace

namespace {

TEST(PlaybackDisplay, APreviewPlaysOnTheDisplayAndItsStopReturnsTheWindowToAuthoring)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "display tests need an X server";
    WindowShow show(3, {Qt::red, Qt::green, Qt::blue});
    show.document->showWindows();
    QWidget *window = show.document->windowController()->window();
    ASSERT_TRUE(testsupport::spinUntil([&] { return window->isVisible(); }));
    // Declared before the subscription, whose callback refers to it, so that it is destroyed after
    // it.
    std::vector<SVEngineState> states;
    auto subscription =
        show.playback().playbackStatePublisher().sink([&](SVEngineState state) { states.push_back(state); });

    show.controller().setPlayhead(0, false, false);
    show.playback().preparePreviewPlayback();
    const auto stage = show.document->windowController()->playbackStageViewController();
    ASSERT_TRUE(stage);
    // The engine is tested for null on each poll, because the stage controller can exist before
    // its engine does.
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return stage->engine() && stage->engine()->currentValues().state == SVEngineState::playing; },
        std::chrono::seconds(20)));
    EXPECT_EQ(show.document->mode(), SVControllerMode::playback);
    EXPECT_EQ(stage->engine()->currentValues().currentSlideIndex, 0);
    EXPECT_TRUE(stage->canJumpToSuccSlide());
    stage->jumpToSuccSlide();
    EXPECT_TRUE(testsupport::spinUntil(
        [&] { return stage->engine() && stage->engine()->currentValues().currentSlideIndex == 1; },
        std::chrono::seconds(20)));

    show.playback().stopPlayback();
    // The window controller lets go of the playback stage some time after the stop, so the mode
    // and the states are checked only once it is gone.
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return !show.document->windowController()->playbackStageViewController(); }, std::chrono::seconds(20)));
    EXPECT_EQ(show.document->mode(), SVControllerMode::authoring);
    // Calling front() or back() on an empty vector is undefined, hence an assertion that ends the
    // test.
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), SVEngineState::initializing);
    EXPECT_EQ(states.back(), SVEngineState::stopped) << "stopped by the engine, not by the stop's deadline";
    window->hide();
}

} // namespace

namespace {

TEST(PlaybackDisplay, AShowThatPlaysToItsEndReturnsTheWindowToAuthoringByItself)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "display tests need an X server";
    WindowShow show(2, {Qt::red, Qt::green});
    for (const auto &slide : show.controller().slideObjects())
        slide->setDuration(0.3);
    show.document->showWindows();
    ASSERT_TRUE(testsupport::spinUntil([&] { return show.document->windowController()->window()->isVisible(); }));
    show.controller().setPlayhead(0, false, false);
    show.playback().preparePreviewPlayback();
    // The wait below is for the controller's absence and would succeed at once if playback had
    // never begun, so its presence is asserted first.
    ASSERT_TRUE(show.document->windowController()->playbackStageViewController());
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return !show.document->windowController()->playbackStageViewController(); }, std::chrono::seconds(20)));
    EXPECT_EQ(show.document->mode(), SVControllerMode::authoring);
    // A show that broke off could also give up its stage; the missing error tells a normal end
    // from that.
    EXPECT_FALSE(show.playback().playbackError());
    EXPECT_TRUE(show.playback().canStartPlayback());
    show.document->windowController()->window()->hide();
}

} // namespace

} // namespace stage_display_tests
