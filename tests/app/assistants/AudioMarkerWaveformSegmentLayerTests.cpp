/*
 * Builds waveform segment layers over a small generated sound and checks the path of each: which
 * sample stands at which x, and how high. A test describes a range of samples, hands it to a layer
 * and turns the finished path back into coordinates it can compare. The layer builds its path in
 * setSegment while needsRebuild is set, so the buffer, the window and that flag must be in place
 * before the call. Other tests cover windows with nothing to play, the stretching of a path
 * already built, and the opacity.
 */
#include "core/analysis/BeatSignals.h"
#include "storyboard/SVWaveformSegmentLayer.h"

#include "engine/SVAudioWaveformBuffer.h"

#include "support/TestSupport.h"

#include <QUrl>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using Segment = SVWaveformSegmentLayer::Segment;
// The height of each segment's rect. As y grows downwards, this is also the y of the bottom edge.
constexpr double height = 32.0;

// Two seconds whose tenths grow louder one by one: at 10 waveform samples per second, sample k holds the
// k-th loudness, so every sample index can be told from its height.
std::shared_ptr<SVAudioWaveformBuffer> staircase()
{
    // A new number for each call, so no test overwrites the file of another.
    static int files = 0;
    const QString path = testsupport::temporaryFolder() + QStringLiteral("/staircase-%1.wav").arg(++files);
    std::vector<int16_t> samples;
    // Twenty steps of 4410 samples, a tenth of a second each. The sign alternates, so a step's
    // lowest and highest values are equally large, from 1500 up to 20 * 1500 = 30000, which still
    // fits into 16 bits.
    for (int k = 0; k < 20; ++k)
        for (int s = 0; s < 4410; ++s)
            samples.push_back(int16_t((s % 2 ? 1 : -1) * (k + 1) * 1500));
    beatsignals::writeWav(path, samples);
    auto buffer = std::make_shared<SVAudioWaveformBuffer>(QUrl::fromLocalFile(path));
    buffer->load(10.0);
    // The samples may arrive after load has returned, so this waits for all 20. A null result
    // tells the test that they did not come, and its ASSERT_TRUE ends it.
    if (!testsupport::spinUntil([&] { return buffer->sampleCount() == 20; }))
        return nullptr;
    return buffer;
}

// The heights above the bottom edge of the sample vertices and their x positions.
struct Drawn {
    std::vector<double> xs;
    std::vector<double> ys;
};

Drawn drawn(const QPainterPath &path, int64_t count)
{
    Drawn result;
    // Element 0 is where the path starts, and the samples follow from element 1. The loop stops
    // early on a short path, so an empty one gives two empty lists.
    for (int k = 1; k <= count && k < path.elementCount(); ++k) {
        result.xs.push_back(path.elementAt(k).x);
        result.ys.push_back(height - path.elementAt(k).y);
    }
    return result;
}

double peakHeight(const SVAudioWaveformBuffer &buffer, int64_t i)
{
    // The larger of the two extremes counts, and 127 is full scale, drawn at 95 % of the height. A
    // peak of 64 would give 64 / 127 * 0.95 * 32, about 15.3.
    const int peak = std::max(std::abs(int(buffer.sampleMinimumBuffer()[size_t(i)])),
                              std::abs(int(buffer.sampleMaximumBuffer()[size_t(i)])));
    return double(peak) / 127.0 * 0.95 * height;
}

// imin is the first sample and imax the one past the last, so 17 to 20 stands for three samples.
// tmin is the time in seconds at which the segment starts; it need not agree with imin, as the
// folded case from afar shows.
Segment segment(int64_t imin, int64_t imax, double tmin, double width)
{
    Segment s;
    s.rect = QRectF(0.0, 0.0, width, height);
    s.imin = imin;
    s.imax = imax;
    s.tmin = tmin;
    return s;
}

TEST(WaveformSegmentLayerTest, SamplesFollowTheItemsWindow)
{
    const auto buffer = staircase();
    ASSERT_TRUE(buffer);
    constexpr int64_t none = -1;
    struct Case {
        const char *what;
        bool loops;
        double inPoint, outPoint;
        Segment segment;
        std::vector<int64_t> indexes; // none: drawn flat
        std::vector<double> xs;
    };
    // Points lie the width divided by the sample count apart, such as 60 / 6 = 10. In the first
    // row the third point starts the loop anew at x = 25, where 2.5 samples end, and not at 20. A
    // window of 0.35 s holds three whole samples, so the rest lie flat. The infinite out point is
    // limited by the file, whose last sample is 19.
    const std::vector<Case> cases = {
        // A window of 2.5 samples: every two samples the index wraps, and later points move half a sample.
        {"looping 2.5 samples", true, 0.0, 0.25, segment(0, 6, 0.0, 60.0), {0, 1, 0, 1, 0, 1}, {0, 10, 25, 35, 50, 60}},
        {"not looping",
         false,
         0.0,
         0.35,
         segment(0, 6, 0.0, 60.0),
         {0, 1, 2, none, none, none},
         {0, 10, 20, 30, 40, 50}},
        // 1.25 s past an in point of 0.5 with a window of 0.5 s: folded back to 0.25 s into it, sample 7.
        {"folded", true, 0.5, 1.0, segment(17, 20, 1.75, 30.0), {7, 8, 9}, {0, 10, 20}},
        {"folded from afar", true, 0.5, 1.0, segment(0, 3, 0.5 + 0.5 * 1e12 + 0.25, 30.0), {7, 8, 9}, {0, 10, 20}},
        {"an out point past the file",
         false,
         1.5,
         std::numeric_limits<double>::infinity(),
         segment(0, 6, 1.5, 60.0),
         {15, 16, 17, 18, 19, none},
         {0, 10, 20, 30, 40, 50}},
    };
    for (const auto &c : cases) {
        SVWaveformSegmentLayer layer;
        layer.audioWaveform = buffer;
        layer.loops = c.loops;
        layer.inPoint = c.inPoint;
        layer.outPoint = c.outPoint;
        // The build happens inside setSegment, so the flag has to be set before it; the layer
        // clears it once the path is built.
        layer.needsRebuild = true;
        layer.setSegment(c.segment);
        EXPECT_FALSE(layer.needsRebuild) << c.what;
        const int64_t count = c.segment.imax - c.segment.imin;
        const Drawn d = drawn(layer.path(), count);
        ASSERT_EQ(d.ys.size(), size_t(count)) << c.what;
        for (size_t k = 0; k < c.indexes.size(); ++k) {
            const double expected = c.indexes[k] == none ? 0.0 : peakHeight(*buffer, c.indexes[k]);
            EXPECT_NEAR(d.ys[k], expected, 1e-9) << c.what << ", vertex " << k;
            EXPECT_NEAR(d.xs[k], c.xs[k], 1e-9) << c.what << ", vertex " << k;
        }
        // Closed along the bottom edge, never above 95 % of the height for these samples.
        const QRectF bounds = layer.path().boundingRect();
        EXPECT_DOUBLE_EQ(bounds.bottom(), height) << c.what;
        EXPECT_GE(bounds.top(), 0.0) << c.what;
    }
}

TEST(WaveformSegmentLayerTest, AnEmptyOrReversedWindowDrawsNothingAndEnds)
{
    const auto buffer = staircase();
    ASSERT_TRUE(buffer);
    struct Case {
        double inPoint, outPoint;
    };
    // An out point at or before the in point leaves no length to fold a time by. The looping layer
    // must notice that and stop, or the test would never end.
    for (const auto &c : std::vector<Case>{{1.0, 1.0}, {1.5, 0.5}, {0.0, 0.0}}) {
        for (const bool loops : {false, true}) {
            SVWaveformSegmentLayer layer;
            layer.audioWaveform = buffer;
            layer.loops = loops;
            layer.inPoint = c.inPoint;
            layer.outPoint = c.outPoint;
            layer.needsRebuild = true;
            layer.setSegment(segment(0, 10, 7.0, 100.0));
            EXPECT_TRUE(layer.path().isEmpty()) << c.inPoint << " … " << c.outPoint << (loops ? ", looping" : "");
        }
    }
    // A window shorter than one sample at the end of the buffer has nothing to repeat.
    SVWaveformSegmentLayer layer;
    layer.audioWaveform = buffer;
    layer.loops = true;
    layer.inPoint = 2.0;
    layer.outPoint = 2.05;
    layer.needsRebuild = true;
    layer.setSegment(segment(0, 4, 2.0, 40.0));
    // 2.0 s is sample 20, one past the last. Unlike the windows above, this one still draws its
    // four vertices, all at height 0.
    EXPECT_EQ(drawn(layer.path(), 4).ys, std::vector<double>(4, 0.0));
}

TEST(WaveformSegmentLayerTest, SegmentsWithoutSamplesLieOnTheBottomEdge)
{
    const auto buffer = staircase();
    ASSERT_TRUE(buffer);
    struct Case {
        const char *what;
        Segment segment;
    };
    const std::vector<Case> cases = {
        {"empty", segment(4, 4, 0.4, 50.0)},
        {"past the buffer", segment(25, 28, 2.5, 30.0)},
    };
    for (const auto &c : cases) {
        SVWaveformSegmentLayer layer;
        layer.audioWaveform = buffer;
        // Lies past the end of the two-second file, so it is the buffer and not the window that
        // has nothing for samples 25 to 28.
        layer.outPoint = 5.0;
        layer.needsRebuild = true;
        layer.setSegment(c.segment);
        const QRectF bounds = layer.path().boundingRect();
        EXPECT_FALSE(layer.path().isEmpty()) << c.what;
        // A flat line across the whole rect, which is not the same as an empty path.
        EXPECT_EQ(bounds.height(), 0.0) << c.what;
        EXPECT_EQ(bounds.bottom(), height) << c.what;
        EXPECT_EQ(bounds.width(), c.segment.rect.width()) << c.what;
    }
}

TEST(WaveformSegmentLayerTest, ALayoutStretchesTheBuiltPathUntilTheNextRebuild)
{
    const auto buffer = staircase();
    ASSERT_TRUE(buffer);
    SVWaveformSegmentLayer layer;
    layer.audioWaveform = buffer;
    layer.outPoint = 2.0;
    layer.needsRebuild = true;
    layer.setSegment(segment(0, 10, 0.0, 100.0));
    const QPainterPath built = layer.path();
    // The same samples at twice the width. needsRebuild is false since the build above, so the
    // path stays and only the transform changes, by 200 / 100 = 2 across and 1 in height.
    Segment wider = segment(0, 10, 0.0, 200.0);
    layer.setSegment(wider);
    EXPECT_EQ(layer.path(), built);
    EXPECT_EQ(layer.pathTransform(), QTransform::fromScale(2.0, 1.0));

    // Without its buffer the layer keeps what it drew.
    layer.audioWaveform.reset();
    layer.needsRebuild = true;
    layer.setSegment(segment(0, 5, 0.0, 50.0));
    EXPECT_EQ(layer.path(), built);
    // The request stays open, since the flag is cleared by a build and none took place.
    EXPECT_TRUE(layer.needsRebuild);
}

TEST(WaveformSegmentLayerTest, TheOpacityFollowsTheViewModeAndTheChapter)
{
    struct Case {
        SVMacStoryboardViewMode mode;
        bool expanded;
        double alpha;
    };
    const std::vector<Case> cases = {
        {SVMacStoryboardViewMode::timeline, true, 0.33},
        {SVMacStoryboardViewMode::timeline, false, 0.2},
        {SVMacStoryboardViewMode::storyboard, true, 0.0},
        {SVMacStoryboardViewMode::storyboard, false, 0.0},
    };
    for (const auto &c : cases) {
        SVWaveformSegmentLayer layer;
        // Only isExpanded is set, on a layer without a buffer: the opacity depends on the view
        // mode and this flag, not on a built path.
        Segment s;
        s.isExpanded = c.expanded;
        layer.setSegment(s);
        EXPECT_DOUBLE_EQ(layer.alpha(c.mode), c.alpha) << int(c.mode) << " " << c.expanded;
    }
}

} // namespace
