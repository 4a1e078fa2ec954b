#include "storyboard/SVMacStoryboardLayout.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

using Mode = SVMacStoryboardViewMode;

// A layout over a show given as its slides and the checkpoint times (seconds) it reports.
struct Fixture {
    std::vector<SVMacStoryboardLayout::Slide> slides;
    std::vector<double> times;
    int checkpointReads = 0;
    int slideReads = 0;
    SVMacStoryboardLayout layout;

    explicit Fixture(std::vector<SVMacStoryboardLayout::Slide> show, SVMacStoryboardLayout::State state = {},
                     std::vector<double> checkpointTimes = {})
        : slides(std::move(show)), times(std::move(checkpointTimes))
    {
        SVMacStoryboardLayout::Source source;
        source.slideCount = [this] { return qsizetype(slides.size()); };
        source.slide = [this](qsizetype index) {
            ++slideReads;
            return slides.at(size_t(index));
        };
        source.checkpointTimes = [this] {
            ++checkpointReads;
            return times;
        };
        source.defaultDuration = 5.0;
        layout.setSource(source);
        if (state.rootBounds.isNull())
            state.rootBounds = QRectF(0.0, 0.0, 2000.0, 300.0);
        layout.setState(state);
    }
    std::vector<double> lefts()
    {
        std::vector<double> x;
        for (const QRectF &rect : layout.layoutRects())
            x.push_back(rect.left());
        return x;
    }
    std::vector<double> widths()
    {
        std::vector<double> w;
        for (const QRectF &rect : layout.layoutRects())
            w.push_back(rect.width());
        return w;
    }
};

SVMacStoryboardLayout::State state(Mode mode, double storyboardScale = 1.0, double timelineScale = 1.0,
                                   bool expanded = true)
{
    SVMacStoryboardLayout::State s;
    s.viewMode = mode;
    s.storyboardScale = storyboardScale;
    s.timelineScale = timelineScale;
    s.tracksExpanded = expanded;
    return s;
}

TEST(StoryboardLayout, SlidesRunLeftToRightFromThePaddingInEitherMode)
{
    // What each slide carries itself: the slides after a chapter's first one belong to it.
    const SVMacStoryboardLayout::Slide plain;
    const SVMacStoryboardLayout::Slide collapsedStart{true, true};
    const SVMacStoryboardLayout::Slide expandedStart{true, false};
    struct Case {
        const char *name;
        std::vector<SVMacStoryboardLayout::Slide> slides;
        SVMacStoryboardLayout::State state;
        std::vector<double> times;
        std::vector<double> lefts, widths;
    };
    const Case cases[] = {
        {"storyboard at 1", {plain, plain, plain}, state(Mode::storyboard), {}, {20, 124, 228}, {104, 104, 104}},
        {"storyboard at 0.5", {plain, plain}, state(Mode::storyboard, 0.5), {}, {20, 72}, {52, 52}},
        // The chapter's first slide keeps its width; the rest of a collapsed chapter folds to 6 × scale, up
        // to the next chapter.
        {"collapsed chapter, storyboard",
         {collapsedStart, plain, plain, plain, expandedStart},
         state(Mode::storyboard, 0.5),
         {},
         {20, 72, 75, 78, 81},
         {52, 3, 3, 3, 52}},
        // In the timeline every slide of a collapsed chapter, its first too, is 10 wide.
        {"collapsed chapter, timeline",
         {collapsedStart, plain, plain, plain},
         state(Mode::timeline),
         {0, 5, 10, 15, 20},
         {20, 30, 40, 50},
         {10, 10, 10, 10}},
        // k = 100 points per second × 0.1: 2.5 s and 4.5 s.
        {"timeline by checkpoint times",
         {plain, plain},
         state(Mode::timeline, 1.0, 0.1),
         {0, 2.5, 7},
         {20, 45},
         {25, 45}},
        // 0.005 s at k = 100 is half a point: rounded away from zero; the last slide has no end time and
        // takes the default duration.
        {"timeline halves round up", {plain, plain}, state(Mode::timeline), {0, 0.005}, {20, 21}, {1, 500}},
        {"timeline 2.5 rounds to 3", {plain}, state(Mode::timeline), {0, 0.025}, {20}, {3}},
    };
    for (const Case &c : cases) {
        Fixture f(c.slides, c.state, c.times);
        EXPECT_EQ(f.lefts(), c.lefts) << c.name;
        EXPECT_EQ(f.widths(), c.widths) << c.name;
        for (const QRectF &rect : f.layout.layoutRects()) {
            EXPECT_EQ(rect.top(), 0.0) << c.name;
            EXPECT_EQ(rect.height(), 300.0) << c.name;
        }
    }
}

TEST(StoryboardLayout, RectanglesAreFilledInOrderKeptAndInvalidatedFromAnIndex)
{
    Fixture f(std::vector<SVMacStoryboardLayout::Slide>(8), state(Mode::timeline), {0, 1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(f.layout.layoutRect(-1), QRectF());
    EXPECT_EQ(f.layout.layoutRect(5), QRectF(520, 0, 100, 300));
    EXPECT_EQ(f.layout.cachedSlideLayoutRect().size(), 6u);
    const int reads = f.checkpointReads;
    EXPECT_EQ(f.layout.layoutRect(3), QRectF(320, 0, 100, 300));
    EXPECT_EQ(f.checkpointReads, reads) << "a cached rectangle is served as it is";

    f.times = {0, 1, 2, 4, 5, 6, 7, 8, 9};
    f.layout.invalidateHorizontalLayout(2);
    EXPECT_EQ(f.layout.cachedSlideLayoutRect().size(), 2u);
    EXPECT_EQ(f.layout.layoutRect(2), QRectF(220, 0, 200, 300));
    EXPECT_EQ(f.layout.layoutRect(3).left(), 420.0);
    f.layout.invalidateHorizontalLayout(100);
    EXPECT_EQ(f.layout.cachedSlideLayoutRect().size(), 4u);
    f.layout.invalidateHorizontalLayout();
    EXPECT_TRUE(f.layout.cachedSlideLayoutRect().empty());

    // Past the last slide a rectangle is an empty slot's: (96 + 8) × scale wide in the storyboard.
    Fixture board(std::vector<SVMacStoryboardLayout::Slide>(2), state(Mode::storyboard, 0.5));
    EXPECT_EQ(board.layout.layoutRect(3), QRectF(176, 0, 52, 300));

    SVMacStoryboardLayout none;
    EXPECT_EQ(none.layoutRect(0), QRectF());
    EXPECT_TRUE(none.layoutRects().empty());
}

// A pass after a change that moves no edge keeps the rectangles, unless what they were filled for has changed
// since: then it fills them again, and they are what a fill from nothing gives.
TEST(StoryboardLayout, RectanglesAreKeptWhileTheStateSlidesAndStartTimesAreThoseTheyWereFilledFor)
{
    using Layout = SVMacStoryboardLayout;
    // The timeline at scale 1 in a root of the bounds.
    static const auto rooted = [](const QRectF &bounds) {
        Layout::State timeline = state(Mode::timeline);
        timeline.rootBounds = bounds;
        return timeline;
    };
    struct Case {
        const char *name;
        std::function<void(Fixture &)> change;
        bool kept;
    };
    const Case cases[] = {
        {"nothing", [](Fixture &) {}, true},
        {"a wider root", [](Fixture &f) { f.layout.setState(rooted(QRectF(0, 0, 9000, 300))); }, true},
        {"a taller root", [](Fixture &f) { f.layout.setState(rooted(QRectF(0, 0, 2000, 340))); }, false},
        {"another scale", [](Fixture &f) { f.layout.setState(state(Mode::timeline, 1.0, 0.5)); }, false},
        {"the storyboard", [](Fixture &f) { f.layout.setState(state(Mode::storyboard)); }, false},
        {"tracks folded", [](Fixture &f) { f.layout.setState(state(Mode::timeline, 1.0, 1.0, false)); }, false},
        {"a slide more",
         [](Fixture &f) {
             f.slides.push_back({});
             f.times.push_back(5);
         },
         false},
        {"a longer second slide",
         [](Fixture &f) {
             f.times = {0, 1, 3, 4, 5};
         },
         false},
    };
    for (const Case &c : cases) {
        Fixture f(std::vector<Layout::Slide>(4), state(Mode::timeline), {0, 1, 2, 3, 4});
        const std::vector<QRectF> before = f.layout.layoutRects();
        c.change(f);
        const int reads = f.slideReads;
        f.layout.invalidateHorizontalLayoutUnlessUnchanged();
        const std::vector<QRectF> after = f.layout.layoutRects();
        EXPECT_EQ(f.slideReads == reads, c.kept) << c.name;
        if (c.kept) {
            EXPECT_EQ(after, before) << c.name;
        } else {
            // The rectangles of a fill from nothing.
            f.layout.invalidateHorizontalLayout();
            EXPECT_EQ(after, f.layout.layoutRects()) << c.name;
        }
    }
    // Nothing filled, nothing kept: the first read fills.
    Fixture empty(std::vector<Layout::Slide>(3), state(Mode::storyboard));
    empty.layout.invalidateHorizontalLayoutUnlessUnchanged();
    EXPECT_EQ(empty.slideReads, 0);
    EXPECT_EQ(empty.layout.layoutRect(2).left(), 228.0);
}

// The layout carries a chapter's state on from its first slide to the next chapter, reading every slide once
// per fill; a fill that starts inside a collapsed chapter takes its state from the rectangles it keeps.
TEST(StoryboardLayout, AChapterStateIsCarriedOnFromItsStartToTheNextChapter)
{
    using Slide = SVMacStoryboardLayout::Slide;
    // Before any chapter, a collapsed chapter of three, an expanded one of two, a collapsed one of two.
    const std::vector<Slide> show = {{}, {true, true}, {}, {}, {true, false}, {}, {true, true}, {}};
    const struct {
        Mode mode;
        std::vector<double> widths;
    } cases[] = {
        // At 0.5: a slide 52 wide, a folded one 3.
        {Mode::storyboard, {52, 52, 3, 3, 52, 52, 52, 3}},
        // One second a slide at 100 × 0.5 points a second, 10 for every slide of a collapsed chapter.
        {Mode::timeline, {50, 10, 10, 10, 50, 50, 10, 10}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.mode));
        Fixture f(show, state(c.mode, 0.5, 0.5), {0, 1, 2, 3, 4, 5, 6, 7, 8});
        EXPECT_EQ(f.widths(), c.widths);
        EXPECT_EQ(f.slideReads, 8);
        EXPECT_LE(f.checkpointReads, 1) << "the times are read once per fill";

        f.layout.invalidateHorizontalLayout(3);
        f.slideReads = 0;
        EXPECT_EQ(f.widths(), c.widths);
        EXPECT_EQ(f.slideReads, 5);
    }
}

TEST(StoryboardLayout, APositionFindsItsSlideAndPastTheEndTheEmptySlotsInTurn)
{
    Fixture f(std::vector<SVMacStoryboardLayout::Slide>(3), state(Mode::storyboard));
    struct Case {
        double x;
        bool clip;
        std::optional<qsizetype> index;
    };
    const Case cases[] = {
        {10, true, std::nullopt},
        {10, false, std::nullopt},
        {20, true, 0},
        {123.9, true, 0},
        {124, true, 1},
        {331, true, 2},
        {332, true, std::nullopt},
        // The first slot after the last slide is index 3 (count), the next 4: each slot counts once.
        {332 + 52, false, 3},
        {436, false, 4},
        {332 + 104 * 5 + 1, false, 8},
    };
    for (const Case &c : cases) {
        const auto found = f.layout.layoutRect(c.x, c.clip);
        ASSERT_EQ(found.has_value(), c.index.has_value()) << c.x << " clip " << c.clip;
        if (found) {
            EXPECT_EQ(found->first, *c.index) << c.x;
            EXPECT_TRUE(found->second.left() <= c.x && c.x < found->second.right()) << c.x;
        }
    }
    Fixture empty({}, state(Mode::storyboard));
    EXPECT_FALSE(empty.layout.layoutRect(500, false));
}

TEST(StoryboardLayout, TheRootHeightComesFromTheTrackCountsAndNeverFallsBelowTheVisibleArea)
{
    struct Case {
        Mode mode;
        bool expanded;
        qsizetype visualTracks, audioTracks;
        double visible, height;
    };
    const Case cases[] = {
        // 20 + (96 × 2 + 8) + 8 + (23 × 3 + 16) + 20
        {Mode::storyboard, true, 2, 3, 0, 333},
        // No layer tracks count as −8.
        {Mode::storyboard, true, 0, 3, 0, 125},
        {Mode::storyboard, true, 0, 3, 260, 260},
        // Collapsed: one row and 6 per further track.
        {Mode::storyboard, false, 4, 3, 0, 20 + 96 + 18 + 8 + 23 + 12 + 20},
        {Mode::timeline, true, 1, 3, 0, 20 + 32 + 8 + 112 + 20},
    };
    for (const Case &c : cases) {
        Fixture f({}, state(c.mode, 0.5, 0.5, c.expanded));
        EXPECT_EQ(f.layout.rootHeight(c.visualTracks, c.audioTracks, c.visible), c.height)
            << int(c.mode) << c.expanded << c.visualTracks;
    }
}

TEST(StoryboardLayout, RowDistanceNeededWidthAndTheBandsFollowModeScaleAndExpansion)
{
    struct Case {
        Mode mode;
        bool expanded;
        double distance;
    };
    for (const Case &c : {Case{Mode::storyboard, true, 52}, Case{Mode::storyboard, false, 3},
                          Case{Mode::timeline, true, 40}, Case{Mode::timeline, false, 6}}) {
        Fixture f({}, state(c.mode, 0.5, 0.5, c.expanded));
        EXPECT_EQ(f.layout.verticalOffsetBetweenVisualViews(), c.distance) << int(c.mode) << c.expanded;
    }

    Fixture f(std::vector<SVMacStoryboardLayout::Slide>(3), state(Mode::storyboard));
    EXPECT_EQ(f.layout.neededWidth(), 20 + 332 + 20);
    Fixture none({}, state(Mode::storyboard));
    EXPECT_EQ(none.layout.neededWidth(), 40);

    // At scale 0.5, 400 high: footer 380…400, audio (23 × 3 + 16) × 0.5 above it, a gap of 4, and the layer
    // band up to the top.
    Fixture bands({}, state(Mode::storyboard, 0.5));
    const auto guides = bands.layout.guides(400);
    EXPECT_EQ(guides.header, QRectF(0, 0, 2000, 20));
    EXPECT_EQ(guides.footer, QRectF(0, 380, 2000, 20));
    EXPECT_EQ(guides.audio, QRectF(0, 337.5, 2000, 42.5));
    EXPECT_EQ(guides.visual, QRectF(0, 0, 2000, 333.5));
    // Never lower than the header and one row, even in a root view too short for it.
    const auto cramped = bands.layout.guides(100);
    EXPECT_EQ(cramped.visual.height(), 20 + 52);
    EXPECT_EQ(cramped.visual.bottom(), cramped.audio.top() - 4);
}

TEST(StoryboardLayout, ScalesAreClampedNonFiniteOnesRefusedAndModesReadFromRawValues)
{
    struct Case {
        Mode mode;
        double value;
        std::optional<double> scale;
    };
    // The storyboard takes 0.25 to 1, the timeline 0.075 to 2, as the status bar's slider spans them.
    for (const Case &c :
         {Case{Mode::storyboard, 0.5, 0.5}, Case{Mode::storyboard, 0.1, 0.25}, Case{Mode::storyboard, -3, 0.25},
          Case{Mode::storyboard, 7, 1.0}, Case{Mode::storyboard, 1.0, 1.0}, Case{Mode::timeline, 0.1, 0.1},
          Case{Mode::timeline, 0.01, 0.075}, Case{Mode::timeline, -3, 0.075}, Case{Mode::timeline, 1.5, 1.5},
          Case{Mode::timeline, 7, 2.0}, Case{Mode::storyboard, qQNaN(), std::nullopt},
          Case{Mode::timeline, qInf(), std::nullopt}, Case{Mode::timeline, -qInf(), std::nullopt}})
        EXPECT_EQ(SVMacStoryboardMetrics::validScale(c.mode, c.value), c.scale) << c.value;
    EXPECT_EQ(storyboardViewMode(0), Mode::storyboard);
    EXPECT_EQ(storyboardViewMode(1), Mode::timeline);
    EXPECT_EQ(storyboardViewMode(2), std::nullopt);
    EXPECT_EQ(storyboardViewMode(-1), std::nullopt);
    EXPECT_EQ(SVMacStoryboardMetrics::animationDuration(Qt::ControlModifier | Qt::AltModifier), 5.0);
    EXPECT_EQ(SVMacStoryboardMetrics::animationDuration(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier),
              0.25);
    EXPECT_EQ(SVMacStoryboardMetrics::animationDuration(Qt::ControlModifier), 0.25);
    EXPECT_EQ(SVMacStoryboardMetrics::animationDuration(Qt::KeypadModifier | Qt::ControlModifier | Qt::AltModifier),
              5.0);
}

} // namespace

namespace {

// The slides a span of positions meets, edges included: what the storyboard places near sight.
TEST(StoryboardLayout, ASpanOfPositionsMeetsTheSlidesWhoseRectanglesItTouches)
{
    // Slides at 20 … 124, 124 … 228, 228 … 332.
    Fixture f(std::vector<SVMacStoryboardLayout::Slide>(3), state(Mode::storyboard));
    const double infinity = std::numeric_limits<double>::infinity();
    using Range = std::optional<std::pair<qsizetype, qsizetype>>;
    const struct {
        double left, right;
        Range slides;
    } cases[] = {
        {0, 10, std::nullopt},        {0, 20, std::pair{0, 0}},
        {124, 124, std::pair{0, 1}},  {130, 200, std::pair{1, 1}},
        {200, 1000, std::pair{1, 2}}, {332, 400, std::pair{2, 2}},
        {333, 400, std::nullopt},     {-infinity, infinity, std::pair{0, 2}},
        {200, 100, std::nullopt},     {std::nan(""), 100, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(f.layout.slidesBetween(c.left, c.right), c.slides) << c.left << " … " << c.right;
    Fixture empty({}, state(Mode::storyboard));
    EXPECT_EQ(empty.layout.slidesBetween(-infinity, infinity), std::nullopt);
}

} // namespace
