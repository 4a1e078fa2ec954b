#include "StageViewTestSupport.h"

#include "gpustage/SVMetalLayer.h"
#include "stageview/SVDisplayLink.h"
#include "stageview/SVMetalStageView.h"
#include "stageview/SVMetalStreamingStageView.h"
#include "support/TestSupport.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/QtWindowContext.h"
#include "platform/gpu/Texture.h"

#include <QExposeEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using stageviewtest::ColourDelegate;

namespace {

// Views in real windows on the virtual X server that the tests run under.
class StageWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "window tests need an X server";
        QGuiApplication::setQuitOnLastWindowClosed(false);
        view = std::make_unique<SVMetalStageView>(QRectF(0, 0, 160, 90));
        ASSERT_TRUE(view->context()) << "no window GL context";
        delegate = std::make_shared<ColourDelegate>(Qt::green);
        delegate->contextOf = [this] { return view->context(); };
        view->setRenderDelegate(delegate);
    }
    void TearDown() override
    {
        // Stopped before the pointer is cleared: the delegate's frames read it on the link's thread.
        if (view)
            view->stopDisplayLink();
        view.reset();
        testsupport::drainMainQueue();
    }
    void showAndWaitForExpose(QWindow &window)
    {
        window.show();
        ASSERT_TRUE(testsupport::spinUntil([&] { return window.isExposed(); }));
    }
    bool framesReach(int count)
    {
        return testsupport::spinUntil([&] { return delegate->frames >= count; }, std::chrono::seconds(30));
    }
    // Waits for the frame that follows the last expose once the window has settled.
    bool settled()
    {
        const bool done = testsupport::spinUntil([&] { return !view->awaitsSettleFrame(); }, std::chrono::seconds(30));
        testsupport::drainMainQueue();
        return done;
    }

    std::unique_ptr<SVMetalStageView> view;
    std::shared_ptr<ColourDelegate> delegate;
};

TEST_F(StageWindowTest, aViewNotShownStartsNoLinkWhateverItsPause)
{
    view->setPaused(false);
    view->setupDisplayLink();
    EXPECT_FALSE(view->hasDisplayLink());
    view->setPaused(true);
    view->setPaused(false);
    EXPECT_FALSE(view->hasDisplayLink());
    // Unpaused before it was shown: the link starts when it is.
    showAndWaitForExpose(*view);
    EXPECT_TRUE(view->hasDisplayLink());
    EXPECT_EQ(view->context()->drawableSize(), QSizeF(160, 90) * view->devicePixelRatio());
    view->hide();
    EXPECT_FALSE(view->hasDisplayLink());
}

TEST_F(StageWindowTest, aRunningViewRendersEachTickOnTheMainThread)
{
    std::atomic<int> presented{0};
    view->setDidRenderFrame([&](const platform::gpu::TexturePtr &) { ++presented; });
    showAndWaitForExpose(*view);
    ASSERT_TRUE(framesReach(6));
    EXPECT_EQ(delegate->threads(), std::set<QThread *>{QThread::currentThread()});
    EXPECT_GE(view->frameIndex(), 6);
    EXPECT_TRUE(testsupport::spinUntil([&] { return presented >= 3; }));
    // The tick's time is the host clock's, at timescale 60.
    const SVTime now = SVDisplayLink::displayTime(SVDisplayLink::hostTimeNow());
    EXPECT_EQ(delegate->currentSystemTime().timescale(), 60);
    EXPECT_LE(delegate->currentSystemTime(), now);
    EXPECT_GT(delegate->currentSystemTime(), now - SVTime(600));
}

TEST_F(StageWindowTest, offTheMainThreadFramesRenderOnTheLinkAndSwitchingKeepsThemComing)
{
    view->setRenderOnMainThread(false);
    showAndWaitForExpose(*view);
    ASSERT_TRUE(framesReach(6));
    const auto linkThreads = delegate->threads();
    EXPECT_EQ(linkThreads.count(QThread::currentThread()), 0u);

    // Turned on while the link runs: the frames move to the main thread instead of stopping.
    view->setRenderOnMainThread(true);
    const int before = delegate->frames;
    ASSERT_TRUE(testsupport::spinUntil([&] { return delegate->threads().count(QThread::currentThread()) == 1; }));
    ASSERT_TRUE(framesReach(before + 6));

    view->setRenderOnMainThread(false);
    const int later = delegate->frames;
    ASSERT_TRUE(framesReach(later + 6));
    EXPECT_TRUE(view->hasDisplayLink());
}

TEST_F(StageWindowTest, aPausedViewRendersOncePerUpdateRequest)
{
    for (const bool onMainThread : {true, false}) {
        view = std::make_unique<SVMetalStageView>(QRectF(0, 0, 160, 90));
        view->setRenderDelegate(delegate);
        view->setPaused(true);
        view->setRenderOnMainThread(onMainThread);
        showAndWaitForExpose(*view);
        EXPECT_FALSE(view->hasDisplayLink());
        ASSERT_TRUE(framesReach(1)) << "the expose draws the first frame";
        ASSERT_TRUE(settled());
        for (int request = 0; request < 3; ++request) {
            const int before = delegate->frames;
            view->requestUpdate();
            ASSERT_TRUE(framesReach(before + 1));
            testsupport::drainMainQueue();
            EXPECT_EQ(delegate->frames, before + 1) << "one frame per request";
        }
        EXPECT_EQ(delegate->threads(), std::set<QThread *>{QThread::currentThread()});
        view->hide();
        delegate->frames = 0;
    }
}

TEST_F(StageWindowTest, exposesArrivingTogetherGiveOneFrameAtTheNextUpdateAndOneMoreOnceSettled)
{
    std::vector<QRgb> pixels;
    view->setDidRenderFrame([&](const platform::gpu::TexturePtr &texture) {
        // Told with the view's context current, on the main thread here.
        pixels.push_back(texture->readImage().pixel(10, 10));
    });
    view->setPaused(true);
    showAndWaitForExpose(*view);
    ASSERT_TRUE(framesReach(1));
    ASSERT_TRUE(settled());
    delegate->setColour(Qt::blue);
    const int before = delegate->frames;
    const size_t shown = pixels.size();
    for (int expose = 0; expose < 3; ++expose) {
        QExposeEvent event(QRegion(0, 0, 160, 90));
        QCoreApplication::sendEvent(view.get(), &event);
    }
    // Nothing is drawn in the handlers: the window keeps its frame until the update comes.
    EXPECT_EQ(delegate->frames, before);
    ASSERT_TRUE(framesReach(before + 1));
    EXPECT_EQ(delegate->frames, before + 1) << "one frame for the three exposes";
    EXPECT_TRUE(view->awaitsSettleFrame());
    // Then one more once they have settled, in place of a first one the window system may have lost.
    ASSERT_TRUE(settled());
    EXPECT_EQ(delegate->frames, before + 2);
    ASSERT_EQ(pixels.size(), shown + 2);
    EXPECT_EQ(pixels.back(), qRgba(0, 0, 255, 255));
}

TEST_F(StageWindowTest, startingTwiceGivesOneLinkAndStoppingAStoppedViewDoesNothing)
{
    view->setPaused(true);
    showAndWaitForExpose(*view);
    view->stopDisplayLink();
    EXPECT_FALSE(view->hasDisplayLink());
    view->startDisplayLink();
    const SVDisplayLink *first = view->displayLink();
    ASSERT_NE(first, nullptr);
    view->startDisplayLink();
    EXPECT_EQ(view->displayLink(), first);
    view->stopDisplayLink();
    view->stopDisplayLink();
    EXPECT_FALSE(view->hasDisplayLink());
}

TEST_F(StageWindowTest, closingTheWindowStopsTheLinkOfTheViewInIt)
{
    QWindow window;
    window.resize(320, 180);
    view = std::make_unique<SVMetalStageView>(QRectF(0, 0, 160, 90), &window);
    view->setRenderDelegate(delegate);
    view->show();
    showAndWaitForExpose(window);
    ASSERT_TRUE(testsupport::spinUntil([&] { return view->hasDisplayLink(); }));
    for (int restart = 0; restart < 3; ++restart) {
        view->setPaused(true);
        view->setPaused(false);
    }
    EXPECT_TRUE(view->hasDisplayLink());
    EXPECT_EQ(view->windowCloseObserverCount(), 1) << "one observer however often the link started";
    ASSERT_TRUE(framesReach(2));
    window.close();
    EXPECT_FALSE(view->hasDisplayLink());
    // The window would take its child along.
    view.reset();
}

// The link's thread calls the view's virtual functions while it renders: each kind of view stops it before
// any part of it goes, so that no frame reaches a view half destroyed (which the thread sanitizer sees).
TEST_F(StageWindowTest, aViewDestroyedWhileItsLinkRendersElsewhereStopsTheLinkFirst)
{
    const std::vector<std::function<std::unique_ptr<SVMetalStageView>()>> kinds = {
        [] { return std::make_unique<SVMetalStageView>(QRectF(0, 0, 160, 90)); },
        [] { return std::make_unique<SVMetalStreamingStageView>(QRectF(0, 0, 160, 90)); },
    };
    for (const auto &make : kinds) {
        view = make();
        // The view itself, not the pointer that the destruction below clears while a frame may run.
        SVMetalStageView *shown = view.get();
        delegate->contextOf = [shown] { return shown->context(); };
        view->setRenderDelegate(delegate);
        view->setRenderOnMainThread(false);
        showAndWaitForExpose(*view);
        ASSERT_TRUE(framesReach(delegate->frames + 3));
        view.reset();
        const int afterwards = delegate->frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(delegate->frames, afterwards);
    }
}

TEST_F(StageWindowTest, aPressGoesToTheClickHandlerAndNoFurther)
{
    showAndWaitForExpose(*view);
    QMouseEvent unhandled(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
    unhandled.setAccepted(false);
    QCoreApplication::sendEvent(view.get(), &unhandled);
    EXPECT_TRUE(unhandled.isAccepted()) << "not passed on, even without a handler";

    std::vector<QPointF> clicks;
    view->setDidClickHandler([&](const QMouseEvent &event) { clicks.push_back(event.position()); });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 30), QPointF(20, 30), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    press.setAccepted(false);
    QCoreApplication::sendEvent(view.get(), &press);
    EXPECT_TRUE(press.isAccepted());
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks.front(), QPointF(20, 30));
}

TEST_F(StageWindowTest, aStreamingViewHandsOutReadableFramesOfTheirOwn)
{
    EXPECT_TRUE(view->framebufferOnly());
    SVMetalStreamingStageView streaming(QRectF(0, 0, 64, 32));
    EXPECT_FALSE(streaming.framebufferOnly());
    EXPECT_FALSE(streaming.metalLayer()->framebufferOnly());
    delegate->contextOf = [&streaming] { return streaming.context(); };
    streaming.setRenderDelegate(delegate);
    std::mutex mutex;
    std::vector<platform::gpu::TexturePtr> frames;
    std::vector<QRgb> pixels;
    streaming.setDidRenderFrame([&](const platform::gpu::TexturePtr &texture) {
        // Told with the view's context current, so the frame can be read here.
        const QRgb pixel = texture->readImage().pixel(10, 10);
        std::lock_guard lock(mutex);
        frames.push_back(texture);
        pixels.push_back(pixel);
    });
    streaming.setRenderOnMainThread(false);
    showAndWaitForExpose(streaming);
    ASSERT_TRUE(testsupport::spinUntil([&] {
        std::lock_guard lock(mutex);
        return frames.size() >= 3;
    }));
    streaming.stopDisplayLink();
    std::lock_guard lock(mutex);
    EXPECT_NE(frames[0], frames[1]);
    EXPECT_NE(frames[1], frames[2]);
    for (const QRgb pixel : pixels)
        EXPECT_EQ(pixel, qRgba(0, 255, 0, 255));
}

TEST_F(StageWindowTest, aTextureMadeInTheBackgroundIsReadableInAWindowView)
{
    // Windows are drawn through EGL here, as in the program, so they join the background share group.
    ASSERT_TRUE(platform::gpu::Device::useWindowSystemDisplay());
    ASSERT_TRUE(platform::gpu::Device::windowShareContext());
    platform::gpu::TexturePtr texture;
    std::thread loader([&texture] {
        auto context = platform::gpu::Device::shared().makeContext();
        const platform::gpu::EglContext::Scope scope(*context);
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(qRgba(10, 200, 30, 255));
        texture = platform::gpu::Texture::fromImage(image);
    });
    loader.join();
    ASSERT_TRUE(texture);
    // A window context made after the texture sees it, as the fixture's view made before does.
    QWindow window;
    window.setSurfaceType(QSurface::OpenGLSurface);
    window.setFormat(platform::gpu::QtWindowContext::surfaceFormat());
    window.resize(32, 32);
    window.create();
    auto context = platform::gpu::QtWindowContext::create(&window);
    context->makeCurrent();
    EXPECT_EQ(texture->readImage().pixel(2, 2), qRgba(10, 200, 30, 255));
    texture.reset();
    context->doneCurrent();
}

} // namespace
