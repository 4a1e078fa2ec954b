/*
 * Checks how the stage views keep time and draw their frames. The mixin's check for skipped frames
 * is fed frame indices and ticks by hand, the display link is tested both as plain arithmetic and
 * running live, and the last tests draw through real GPU contexts with a delegate that can be told
 * to throw. Times are counted in ticks of a sixtieth of a second. Frame durations reach the shared
 * diagnostics controller by way of the main queue, so tests wait for them or drain the queue
 * before reading, and switch the controller off at the end.
 */
#include "StageViewTestSupport.h"

#include "engine/SVPlaybackDiagnosticsController.h"
#include "engine/SVStageViewProtocol.h"
#include "gpustage/SVSteppedStageView.h"
#include "stageview/SVDisplayLink.h"
#include "stageview/SVMetalStageView.h"
#include "support/TestSupport.h"

#include "platform/gpu/Device.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

using stageviewtest::ColourDelegate;
using stageviewtest::RenderLogCapture;

namespace {

// The least a view must give for the mixin's defaults to run.
class BareView : public SVMetalViewMixin {
public:
    bool isPaused() const override { return false; }
    void setPaused(bool) override {}
    bool renderOnMainThread() const override { return true; }
    void setRenderOnMainThread(bool) override {}
    // The tests call detectDroppedFrames() directly on this view and draw nothing, so it needs no
    // delegate.
    std::shared_ptr<SVEngineRenderProtocol> renderDelegate() const override { return nullptr; }
    QRectF bounds() const override { return {}; }
    double contentScaleFactor() const override { return 1.0; }
};

TEST(MetalViewMixin, skippedFramesAreLoggedOnceFourFramesAreOut)
{
    struct Row {
        int64_t frameIndex;
        int64_t previous;
        int64_t tick;
        const char *logged; // nullptr: nothing
    };
    // The number logged is the gap less one: from 100 to 110 is 9 skipped frames. Frame index 3
    // stays silent despite a gap of 5, and a gap of 1 or 0 is silent at any index here.
    const Row rows[] = {
        {0, 100, 102, nullptr},
        {3, 100, 105, nullptr},
        {4, 100, 102, "SVMetalView skipped 1 frames"},
        {9, 100, 110, "SVMetalView skipped 9 frames"},
        {4, 100, 101, nullptr},
        {20, 100, 100, nullptr},
    };
    auto &diagnostics = SVPlaybackDiagnosticsController::shared();
    diagnostics.setEnabled(true);
    for (const Row &row : rows) {
        BareView view;
        view.setFrameIndex(row.frameIndex);
        view.setLastRenderTime(SVTime(row.previous));
        RenderLogCapture log;
        view.detectDroppedFrames(SVTime(row.tick));
        // The tick is remembered even when nothing is logged, so the next gap starts from it.
        EXPECT_EQ(view.lastRenderTime(), SVTime(row.tick));
        const QStringList skips = log.linesContaining("skipped");
        if (row.logged) {
            // Fatal, because first() needs a line to be there.
            ASSERT_EQ(skips.size(), 1) << row.frameIndex << " " << row.tick;
            EXPECT_TRUE(skips.first().endsWith(QLatin1String(row.logged))) << skips.first().toStdString();
        } else {
            EXPECT_TRUE(skips.isEmpty()) << row.frameIndex << " " << row.tick;
        }
        // Reported in seconds whether or not a skip was logged: 2 ticks give 2/60. Neighbouring
        // rows have different gaps, so the value left by the row before can't end the wait early;
        // keep it so when adding rows.
        const double duration = double(row.tick - row.previous) / 60.0;
        EXPECT_TRUE(testsupport::spinUntil([&] { return diagnostics.frameDuration() == duration; }))
            << diagnostics.frameDuration() << " for " << duration;
    }
    diagnostics.setEnabled(false);
}

TEST(MetalViewMixin, aViewsFirstTickReportsNoDuration)
{
    auto &diagnostics = SVPlaybackDiagnosticsController::shared();
    diagnostics.setEnabled(true);
    // Durations that earlier views sent are on their way first.
    testsupport::drainMainQueue();
    // A marker that a duration reported by the first tick would overwrite.
    diagnostics.setFrameDuration(0.5);
    BareView view;
    // Past the first four frames, so a low index can't be what keeps the log quiet.
    view.setFrameIndex(10);
    RenderLogCapture log;
    // 6,000,000 ticks are 100,000 seconds, nearly 28 hours, which would be the gap if a missing
    // previous tick counted as zero.
    view.detectDroppedFrames(SVTime(6'000'000));
    // There is no arrival to wait for when nothing should be sent, so the queue is emptied before
    // the marker is read.
    testsupport::drainMainQueue();
    EXPECT_EQ(diagnostics.frameDuration(), 0.5) << "hours since the host clock's start are no frame";
    EXPECT_TRUE(log.linesContaining("skipped").isEmpty());
    view.detectDroppedFrames(SVTime(6'000'001));
    EXPECT_TRUE(testsupport::spinUntil([&] { return diagnostics.frameDuration() == 1.0 / 60.0; }));
    diagnostics.setEnabled(false);
}

TEST(MetalViewMixin, theScaleFitsThePaddedStageIntoTheView)
{
    struct Row {
        qint64 width;
        qint64 height;
        QSizeF view;
        double padding;
        double contentScale;
        double expected;
    };
    // The smaller of the two ratios wins, after padding is taken off both sides: 520 less 2 x 10
    // leaves 500 for 1000, or 0.5, against 0.7 for the height. The content scale then multiplies
    // the result.
    const Row rows[] = {
        {1920, 1080, {960, 540}, 0, 1, 0.5},  {1920, 1080, {960, 540}, 0, 2, 1.0},
        {1920, 1080, {1000, 540}, 0, 1, 0.5}, {1920, 1080, {960, 1000}, 0, 1, 0.5},
        {1000, 1000, {520, 720}, 10, 1, 0.5}, {1080, 1920, {540, 540}, 0, 2, 540.0 / 1920.0 * 2},
    };
    for (const Row &row : rows) {
        SVSettings::Values settings;
        settings.width = row.width;
        settings.height = row.height;
        EXPECT_DOUBLE_EQ(SVStageViewProtocol::scaleFactor(settings, row.view, row.padding, row.contentScale),
                         row.expected)
            << row.width << "x" << row.height << " in " << row.view.width() << "x" << row.view.height();
    }
}

TEST(DisplayLink, hostTimesBecomeTicksOfASixtiethRoundedToTheNearest)
{
    using std::chrono::nanoseconds;
    // Half a tick is 8,333,333.3 ns, hence the rows on either side of it, and negative times round
    // the same way. The last row is close to the 64-bit limit, where multiplying by 60 before
    // dividing would overflow.
    const std::pair<int64_t, int64_t> rows[] = {
        {0, 0},
        {8'333'333, 0}, // just under half a tick
        {8'333'334, 1}, // just over
        {16'666'667, 1},
        {1'000'000'000, 60},
        {3'600'000'000'000, 216'000},
        {-8'333'334, -1},
        {9'000'000'000'000'000'000, 540'000'000'000},
    };
    for (const auto &[host, ticks] : rows) {
        const SVTime time = SVDisplayLink::displayTime(nanoseconds(host));
        EXPECT_EQ(time.timescale(), 60);
        EXPECT_EQ(time.value(), ticks) << host;
    }
}

// A link ticks on the refresh grid of the clock, as a display refreshes: each tick's display time is the
// grid point it fell on, not one half a refresh away, whenever the link was started.
TEST(DisplayLink, ticksOnTheRefreshGridWhateverItsStart)
{
    using std::chrono::nanoseconds;
    // The result lies strictly after the given time, and grid points are rounded to whole
    // nanoseconds: the second point at 60 Hz is 33,333,333.
    const std::tuple<int64_t, double, int64_t> rows[] = {
        {0, 60.0, 16'666'667},
        {1, 60.0, 16'666'667},
        {16'666'666, 60.0, 16'666'667},
        {16'666'667, 60.0, 33'333'333}, // on a point: the next one
        {3'600'000'000'000 + 8'000'000, 60.0, 3'600'016'666'667},
        {10'000'000, 50.0, 20'000'000},
        {10'000'000, 0.0, 16'666'667}, // no rate: 60 Hz
    };
    for (const auto &[time, rate, next] : rows)
        EXPECT_EQ(SVDisplayLink::nextRefresh(nanoseconds(time), rate).count(), next) << time << " at " << rate;

    // A link paced from its own start would, at 9 ms, tick nearer the next point. Its time would
    // round up to that point and the tick would seem 7.7 ms early, which the count below leaves
    // out.
    for (const auto startAt : {std::chrono::milliseconds(3), std::chrono::milliseconds(9)}) {
        // Started at either side of the middle between two points.
        const auto now = SVDisplayLink::hostTimeNow();
        const auto point = SVDisplayLink::nextRefresh(now, 60.0);
        // Host time is taken as time since the steady clock's epoch, so the sum can serve as a
        // point on that clock.
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(point + startAt)));
        std::mutex lock;
        std::vector<std::pair<nanoseconds, SVTime>> ticks;
        {
            // The inner scope ends the link before the ticks are read without the lock, so no
            // callback may run once the link is destroyed.
            SVDisplayLink link(60.0, [&](const SVTime &time) {
                std::lock_guard guard(lock);
                ticks.emplace_back(SVDisplayLink::hostTimeNow(), time);
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        // 200 ms at 60 Hz gives about 12 ticks, so this leaves room for a slow machine.
        ASSERT_GT(ticks.size(), 5u);
        // Woken a little after its point, never before it: a tick rounded to the next point would be. A
        // busy machine may wake one now and then more than half a refresh late.
        size_t onTheirPoint = 0;
        for (const auto &[host, time] : ticks) {
            const double late = double(host.count()) / 1e9 - time.seconds();
            onTheirPoint += late >= 0.0 && late < 0.5 / 60.0 ? 1 : 0;
        }
        // Nine in ten, in whole numbers: of 12 ticks one may miss (110 against 108), but not two
        // (100 against 108).
        EXPECT_GE(onTheirPoint * 10, ticks.size() * 9)
            << onTheirPoint << " of " << ticks.size() << " ticks on their points, started " << startAt.count()
            << " ms after a point";
    }
}

TEST(MetalView, withoutADelegateAFrameLogsTheWarningAndPresentsNothing)
{
    SVMetalView view(QRectF(0, 0, 80, 40));
    ASSERT_TRUE(view.context()) << "no window GL context";
    // The counts below are for frames drawn by display() alone; a frame drawn on the view's own
    // tick would upset them.
    view.setPaused(true);
    view.resizeDrawable();
    EXPECT_EQ(view.context()->drawableSize(), QSizeF(160, 80)) << "twice the bounds outside a window";
    EXPECT_EQ(view.context()->viewSize(), QSizeF(80, 40));
    RenderLogCapture log;
    view.display();
    EXPECT_EQ(log.linesContaining("SVMetalView.renderWithMetal() self.renderDelegate is not set - causing "
                                  "undefined present")
                  .size(),
              1)
        << log.lines().join("\n").toStdString();
    // A frame that presents nothing does not advance the index.
    EXPECT_EQ(view.frameIndex(), 0);
}

TEST(MetalView, aThrowingFrameLeavesTheFrameIndexAndTheNextFrameRenders)
{
    SVMetalView view(QRectF(0, 0, 80, 40));
    ASSERT_TRUE(view.context());
    view.setPaused(true);
    view.resizeDrawable();
    const auto delegate = std::make_shared<ColourDelegate>();
    delegate->contextOf = [&view] { return view.context(); };
    view.setRenderDelegate(delegate);
    // Setting a delegate does not replay an earlier resize to it.
    EXPECT_EQ(delegate->resizes, 0) << "the delegate came after the resize";
    int presented = 0;
    view.setDidRenderFrame([&](const platform::gpu::TexturePtr &texture) {
        ++presented;
        EXPECT_EQ(texture->width(), 160);
    });
    delegate->throws = true;
    RenderLogCapture log;
    view.display();
    // The exception stops inside display(), which logs its text, so the caller sees no throw.
    EXPECT_EQ(log.linesContaining("SVMetalView.renderWithMetal() Error the frame fell over").size(), 1)
        << log.lines().join("\n").toStdString();
    EXPECT_EQ(view.frameIndex(), 0);
    delegate->throws = false;
    view.display();
    EXPECT_EQ(view.frameIndex(), 1);
    EXPECT_EQ(delegate->frames, 1);
    view.display();
    // The callback may come after display() has returned, so the test waits, and one call is
    // enough.
    EXPECT_TRUE(testsupport::spinUntil([&] { return presented >= 1; }));
}

TEST(SteppedStageView, withAGpuContextEachStepDrawsIntoATextureOfTheDrawableSize)
{
    const std::shared_ptr<platform::gpu::EglContext> device = platform::gpu::Device::shared().makeContext();
    // GL calls need a context that is current on the calling thread, so this guard lasts until the
    // test ends.
    const platform::gpu::CurrentContext current(*device);
    const auto metal = SVMetalContext::make(device);
    ASSERT_TRUE(metal);
    SVSteppedStageView view(metal);
    const auto delegate = std::make_shared<ColourDelegate>(Qt::blue);
    delegate->contextOf = [metal] { return metal; };
    view.setRenderDelegate(delegate);
    view.resize(QSizeF(48, 27));
    // Here the delegate was set before the resize, so it is told once.
    EXPECT_EQ(delegate->resizes, 1);
    EXPECT_EQ(metal->drawableSize(), QSizeF(48, 27));
    EXPECT_EQ(view.stepFrames(SVTime(0), SVTime(2), 5), 5) << "an export's rate, not the display's";
    EXPECT_EQ(view.frameIndex(), 5);
    const auto frame = view.lastFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width(), 48);
    EXPECT_EQ(frame->height(), 27);
    // The pixel lies near the far corner of the 48 x 27 frame, so a drawing that covered only part
    // of the texture would show.
    EXPECT_EQ(frame->readImage().pixel(40, 20), qRgba(0, 0, 255, 255));

    RenderLogCapture log;
    delegate->throws = true;
    // A failed step returns false and keeps the index at 5. The capture starts after the five good
    // frames, so the log checks cover this step alone.
    EXPECT_FALSE(view.step(SVTime(12)));
    EXPECT_EQ(view.frameIndex(), 5);
    EXPECT_EQ(log.linesContaining("SVSteppedStageView.renderWithMetal() Error the frame fell over").size(), 1);
    EXPECT_TRUE(log.linesContaining("skipped").isEmpty());
}

} // namespace
