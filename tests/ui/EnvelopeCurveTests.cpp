/*
 * Checks the editing arithmetic of envelope curves on plain numbers first, then the curve control
 * working on the layers of a panel. Points go in as x/y pairs through newPoints and come back
 * through valuesOf or pointsOf, so curves are compared by value while pointer comparisons show who
 * owns what. The control reaches the layers through a selection binding, so those tests select
 * layers before they read or write. Copy and paste share one clipboard state, which makes the
 * order of calls in the paste test matter.
 */
#include "EnvelopeFixtures.h"

#include "optionsviews/SVEnvelopeEditing.h"
#include "optionsviews/SVEnvelopeEditorView.h"
#include "optionsviews/SVMultiValueEnvelopeView.h"
#include "optionsviews/SVTimescaleView.h"

#include "platform/widgets/HVColorTheme.h"

#include <QImage>
#include <gtest/gtest.h>
#include <limits>

namespace {

using envelopetests::EnvelopePanel;
using envelopetests::newPoints;
using envelopetests::Points;
using envelopetests::pointsOf;
using Values = SVMultiValueEnvelopeView::Values;

// Comparisons with NaN are false, equality included, so expectations that can meet it test
// std::isnan or avoid comparing values.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Reads the values out of the shared points, since comparing the lists themselves would compare
// pointers.
Points valuesOf(const SVEnvelope::PointList &points)
{
    Points values;
    for (const auto &point : points)
        values.push_back(point->values());
    return values;
}

TEST(EnvelopeCurve, TheVerticalEdgesOfBoxesAreNotShown)
{
    // hideFirst and hideLast say whether an end point was dropped because it shares its x with its
    // neighbour.
    struct Case {
        const char *what;
        Points points;
        Points shown;
        bool hideFirst;
        bool hideLast;
    };
    for (const Case &c : {
             // In the box, x 0 and x 1 each occur twice, so both outer points go. Three points
             // keep all of theirs despite the shared x. The fades lose only the end that is
             // vertical: 0.2 and 0.3 differ, 1 and 1 do not. Two NaN x values do not count as
             // shared, so that first point stays.
             Case{"box", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{0, 1}, {1, 1}}, true, true},
             Case{"three points, two at 0", {{0, 0}, {0, 1}, {1, 1}}, {{0, 0}, {0, 1}, {1, 1}}, false, false},
             Case{"fade in", {{0.2, 0}, {0.3, 1}, {1, 1}, {1, 0}}, {{0.2, 0}, {0.3, 1}, {1, 1}}, false, true},
             Case{"fade out", {{0, 0}, {0, 1}, {0.7, 1}, {0.8, 0}}, {{0, 1}, {0.7, 1}, {0.8, 0}}, true, false},
             Case{"no points", {}, {}, false, false},
             Case{"not a number", {{nan, 0}, {nan, 1}, {1, 1}, {1, 0}}, {{nan, 0}, {nan, 1}, {1, 1}}, false, true},
         }) {
        const auto shown = svenvelope::filteredPoints(newPoints(c.points));
        const Points got = valuesOf(shown.points);
        // Has to stop the test on a mismatch, because the loop indexes both lists by the size of
        // one.
        ASSERT_EQ(got.size(), c.shown.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            // NaN is never equal to itself: compare what is drawn.
            EXPECT_EQ(std::isnan(got[i].x), std::isnan(c.shown[i].x)) << c.what;
            if (!std::isnan(got[i].x)) {
                EXPECT_EQ(got[i], c.shown[i]) << c.what << " point " << i;
            }
        }
        EXPECT_EQ(shown.hideFirstPoint, c.hideFirst) << c.what;
        EXPECT_EQ(shown.hideLastPoint, c.hideLast) << c.what;
    }
}

TEST(EnvelopeCurve, APointMovesUpToItsNeighbours)
{
    struct Case {
        const char *what;
        std::vector<double> x;
        qsizetype index;
        svenvelope::Range range;
    };
    for (const Case &c : {
             // The bounds are the neighbours' x, with 0 or 1 standing in where there is no
             // neighbour or it is NaN. An index past the end gives the whole 0 to 1. Neighbours in
             // the wrong order, 0.9 and 0.1, still give an ascending range.
             Case{"middle", {0.1, 0.5, 0.9}, 1, {0.1, 0.9}},
             Case{"first", {0.1, 0.5, 0.9}, 0, {0.0, 0.5}},
             Case{"last", {0.1, 0.5, 0.9}, 2, {0.5, 1.0}},
             Case{"single", {0.4}, 0, {0.0, 1.0}},
             Case{"none", {}, 0, {0.0, 1.0}},
             Case{"beyond the points", {0.1, 0.5}, 5, {0.0, 1.0}},
             Case{"unsorted neighbours", {0.9, 0.5, 0.1}, 1, {0.1, 0.9}},
             Case{"neighbour not a number", {nan, 0.5, 0.9}, 1, {0.0, 0.9}},
         }) {
        EXPECT_EQ(svenvelope::allowedDragRangeX(c.x, c.index), c.range) << c.what;
    }
    constexpr double greatest = std::numeric_limits<double>::max();
    // The first flag lifts the upper bound of 1. The second lowers the bound at 0 only together
    // with the first: alone it still yields 0 to 1. The open ends are the greatest finite double,
    // not infinity.
    EXPECT_EQ(svenvelope::allowedDragRangeY(false, true), (svenvelope::Range{0.0, 1.0}));
    EXPECT_EQ(svenvelope::allowedDragRangeY(true, false), (svenvelope::Range{0.0, greatest}));
    EXPECT_EQ(svenvelope::allowedDragRangeY(true, true), (svenvelope::Range{-greatest, greatest}));
    // NaN lands on the lower bound, NaN bounds leave the value alone, and reversed bounds work
    // like ordered ones.
    EXPECT_EQ(svenvelope::clipped(nan, {0.2, 0.8}), 0.2);
    EXPECT_EQ(svenvelope::clipped(0.5, {nan, nan}), 0.5);
    EXPECT_EQ(svenvelope::clipped(0.95, {0.9, 0.1}), 0.9);
}

TEST(EnvelopeCurve, XSnapsToTheEdgesTheSecondsAndTheTransitionEnds)
{
    struct Case {
        const char *what;
        std::optional<double> duration;
        std::optional<double> lower;
        std::optional<double> upper;
        std::vector<double> values;
    };
    for (const Case &c : {
             // The edges come first, then the whole seconds inside the span, then the transition
             // ends. For 4 seconds with transitions of 1 and 0.5 these are 1/4, 2/4, 3/4, then 1/4
             // again and 1 - 0.5/4 = 0.875. Duplicates stay in the list. A duration that is
             // missing, zero or NaN leaves just the edges, even when transitions are given.
             Case{"no duration", std::nullopt, 1.0, 1.0, {0, 1}},
             Case{"four seconds", 4.0, std::nullopt, std::nullopt, {0, 1, 0.25, 0.5, 0.75}},
             Case{"with transitions", 4.0, 1.0, 0.5, {0, 1, 0.25, 0.5, 0.75, 0.25, 0.875}},
             Case{"a whole second is no mark inside", 2.0, std::nullopt, std::nullopt, {0, 1, 0.5}},
             Case{"zero", 0.0, 1.0, 1.0, {0, 1}},
             Case{"not a number", nan, 1.0, 1.0, {0, 1}},
         }) {
        EXPECT_EQ(svenvelope::snapValues(c.duration, c.lower, c.upper), c.values) << c.what;
    }
    const std::vector<double> values = svenvelope::snapValues(4.0, std::nullopt, std::nullopt);
    struct Snap {
        double x;
        std::optional<double> snapped;
    };
    // 100 points wide: within 3 points, 0.03.
    for (const Snap &s : {Snap{0.02, 0.0}, Snap{0.04, std::nullopt}, Snap{0.98, 1.0}, Snap{0.52, 0.5},
                          Snap{0.47, std::nullopt}, Snap{-0.01, 0.0}}) {
        EXPECT_EQ(svenvelope::snappedX(s.x, 100, values), s.snapped) << s.x;
    }
    // 0.02 and 1.02 are both 2 points off an edge at this height, from inside and from outside,
    // and land on it.
    EXPECT_EQ(svenvelope::snappedY(0.02, 100), 0.0);
    EXPECT_EQ(svenvelope::snappedY(1.02, 100), 1.0);
    EXPECT_EQ(svenvelope::snappedY(0.5, 100), 0.5);
}

TEST(EnvelopeCurve, TheLineRunsFlatToTheEdgesAndStaysInTheFrame)
{
    // Half a point is kept free on each side, so this size leaves 100 × 50 to draw in. The point
    // (0.5, 0.3) lies at x = 0.5 + 0.5 · 100 = 50.5 and, as y runs upwards, at y = 50.5 - 0.3 · 50
    // = 35.5.
    const QSizeF size(101, 51);
    const auto single = svenvelope::linePath(newPoints({{0.5, 0.3}}), size);
    ASSERT_EQ(single.size(), 3u);
    EXPECT_EQ(single[0], QPointF(0.5, 35.5));
    EXPECT_EQ(single[1], QPointF(50.5, 35.5));
    EXPECT_EQ(single[2], QPointF(100.5, 35.5));
    EXPECT_TRUE(svenvelope::linePath({}, size).empty());
    // Out of range and no number: held to the frame.
    EXPECT_EQ(svenvelope::screenPoint({nan, 7.0}, size), QPointF(0.5, 0.5));
    EXPECT_EQ(svenvelope::screenPoint({-1.0, -1.0}, size), QPointF(0.5, 50.5));
}

TEST(EnvelopeCurve, TheSegmentUnderTheMouseIsFoundWithinFourPoints)
{
    // 100 × 100: y upwards on the curve, downwards on screen.
    const auto points = newPoints({{0.2, 0.5}, {0.8, 0.5}});
    const QSizeF size(100, 100);
    using Hit = std::optional<std::pair<qsizetype, qsizetype>>;
    // A hit names the indices of the two points around the segment. -1 stands for the missing
    // point on the flat stretches before the first and after the last.
    struct Case {
        const char *what;
        QPointF mouse;
        Hit hit;
    };
    for (const Case &c : {
             Case{"on the middle segment", {50, 50}, std::make_pair<qsizetype, qsizetype>(0, 1)},
             Case{"3 points above it", {50, 47}, std::make_pair<qsizetype, qsizetype>(0, 1)},
             Case{"5 points above it", {50, 45}, std::nullopt},
             Case{"flat stretch before the first", {5, 51}, std::make_pair<qsizetype, qsizetype>(-1, 0)},
             Case{"flat stretch after the last", {95, 49}, std::make_pair<qsizetype, qsizetype>(1, -1)},
         }) {
        EXPECT_EQ(svenvelope::hitTestLineSegment(points, c.mouse, size), c.hit) << c.what;
    }
    EXPECT_EQ(svenvelope::hitTestLineSegment({}, {50, 50}, size), std::nullopt);
}

TEST(EnvelopeCurve, TheTransitionsAreTintedAtTheEndsOfTheSpan)
{
    const QRectF band(0, 1, 200, 14);
    // A fifth of 200 is 40, measured from the left. The trailing two fifths are 80 wide and so
    // begin at 120.
    EXPECT_EQ(SVTimePortionView::portion(band, 1.0 / 5.0, SVTimePortionView::Alignment::leading), QRectF(0, 1, 40, 14));
    EXPECT_EQ(SVTimePortionView::portion(band, 2.0 / 5.0, SVTimePortionView::Alignment::trailing),
              QRectF(120, 1, 80, 14));
    EXPECT_EQ(SVTimePortionView::portion(band, nan, SVTimePortionView::Alignment::leading).width(), 0.0);
    // One mark per whole second, 200 / 5 = 40 apart, without the two edges. A span of one second
    // therefore has none.
    EXPECT_EQ(SVTimescaleView::marks(5.0, 200), (std::vector<double>{40, 80, 120, 160}));
    EXPECT_TRUE(SVTimescaleView::marks(1.0, 200).empty());
    EXPECT_TRUE(SVTimescaleView::marks(-2.0, 200).empty());
}

// The curve control over the opacity curves of the selected layers.
struct Curve : EnvelopePanel {
    SVMultiValueEnvelopeView *view = nullptr;

    // Selects every layer, so the control edits as many curves as there are layers.
    explicit Curve(int layers = 1, const Points &curve = {{0, 0}, {0.2, 1}, {0.8, 1}, {1, 0}},
                   SVMultiValueEnvelopeView::Options options = {})
        : EnvelopePanel(layers, curve)
    {
        selectAll();
        view = place(
            new SVMultiValueEnvelopeView(SVMultiValueEnvelopeView::selectionBinding(
                                             controller->imageObjectsController(), QStringLiteral("opacityEnvelope")),
                                         std::move(options)),
            QSize(200, 100));
    }
    // Starts from black because a new QImage holds undefined pixels; whatever the view leaves
    // unpainted then has a known colour.
    QImage image() const
    {
        QImage image(view->size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        view->render(&image);
        return image;
    }
};

TEST(EnvelopeCurve, SeveralLayersAreMultipleEvenWithEqualCurves)
{
    Curve two(2);
    // Establishes that the curves are equal, so the null below comes from the number of layers and
    // not from a difference.
    ASSERT_EQ(pointsOf(*two.envelope(0)), pointsOf(*two.envelope(1)));
    EXPECT_EQ(two.view->uniqueEnvelope(), nullptr);
    EXPECT_TRUE(two.view->filteredPoints().empty());

    Curve one(1);
    EXPECT_EQ(one.view->uniqueEnvelope(), one.envelope());
    EXPECT_EQ(one.view->filteredPoints().size(), 4u);
}

TEST(EnvelopeCurve, TheLightSchemeFillsWhiteAndTheDarkOneWithTheTheme)
{
    // A curve lying at 0 runs along the bottom, which keeps the line away from the pixel sampled
    // at (100, 40).
    Curve curve(1, {{0, 0}, {1, 0}});
    HVColorTheme theme = HVColorTheme::defaultTheme();
    // Ignores its arguments, so blue in the image can only come from the theme.
    theme.fillColor = [](HVColorScheme, bool, double) { return QColor(0, 0, 255); };
    HVColorTheme::install(&curve.panel, theme);
    HVColorTheme::setColorScheme(&curve.panel, HVColorScheme::light);
    EXPECT_EQ(curve.image().pixelColor(100, 40), QColor(Qt::white));
    HVColorTheme::setColorScheme(&curve.panel, HVColorScheme::dark);
    EXPECT_EQ(curve.image().pixelColor(100, 40), QColor(0, 0, 255));
}

TEST(EnvelopeCurve, CurvesFromDocumentsAreDrawnWithoutChangingThem)
{
    Points many;
    // 7919 shares no factor with 100000, so each x occurs exactly once but out of order: i = 1
    // gives 0.07919, i = 13 gives 0.02947. The y values run from -0.5 to 1.5, past both ends of
    // the range.
    for (int i = 0; i < 100000; ++i)
        many.push_back({(i * 7919 % 100000) / 100000.0, (i % 13) / 6.0 - 0.5});
    for (const Points &curve :
         {Points{}, Points{{nan, nan}, {0.5, nan}, {nan, 0.5}}, Points{{0.9, 0.2}, {0.1, 0.8}, {0.5, 3.0}}, many}) {
        // A new panel for each curve, so canUndo below speaks for this curve alone.
        Curve view;
        // As a document is read: the curve as it was stored, without undo.
        view.undo().makeChangesWithoutUndoRegistration(
            [&] { view.selectedLayers().front()->setOpacityEnvelope(std::make_shared<SVEnvelope>(newPoints(curve))); });
        view.view->refresh();
        view.view->setSpan(5.0, 1.0, 2.0);
        (void)view.image();
        // Lets queued work run first, so a late change to the curve would still be noticed.
        testsupport::drainMainQueue();
        const Points after = pointsOf(*view.envelope());
        // Compares only the number of points, as the NaN ones would never equal themselves.
        ASSERT_EQ(after.size(), curve.size());
        EXPECT_FALSE(view.undo().canUndo());
    }
}

TEST(EnvelopeCurve, PasteGivesEveryCurveTheCopiedPointsAsItsOwn)
{
    EnvelopePanel show(4);
    const Points copied{{0, 0}, {0.5, 1}, {1, 0}};
    auto source = std::make_shared<SVEnvelope>(newPoints(copied));
    SVMultiValueEnvelopeView::copy(source);
    EXPECT_TRUE(SVMultiValueEnvelopeView::canPaste());
    // Later edits of the source leave the copy as it was.
    source->points()[1]->setY(0.25);

    const Values targets{show.envelope(0), show.envelope(1), show.envelope(2), show.envelope(3)};
    // The targets hold two, four and five points against the three copied, so paste has to cope
    // with both too few and too many. The locked one must keep its curve.
    show.undo().makeChangesWithoutUndoRegistration([&] {
        targets[0]->setPoints(newPoints({{0, 0}, {1, 1}}));
        targets[1]->setPoints(newPoints({{0, 0}, {0.1, 1}, {0.9, 1}, {1, 0}}));
        targets[2]->setPoints(newPoints({{0, 0}, {0.1, 1}, {0.5, 0.5}, {0.9, 1}, {1, 0}}));
        targets[3]->setLocked(true);
    });
    const Points locked = pointsOf(*targets[3]);
    SVMultiValueEnvelopeView::paste(targets);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pointsOf(*targets[static_cast<std::size_t>(i)]), copied) << i;
    EXPECT_EQ(pointsOf(*targets[3]), locked);
    // Compares pointers: equal points must still be separate objects, each with its own envelope
    // as parent.
    EXPECT_NE(targets[0]->points()[1], targets[1]->points()[1]);
    EXPECT_EQ(targets[0]->points()[1]->parent(), targets[0]);

    // An empty curve counts as something to paste, and pasting it clears the target.
    SVMultiValueEnvelopeView::copy(std::make_shared<SVEnvelope>(SVEnvelope::PointList{}));
    EXPECT_TRUE(SVMultiValueEnvelopeView::canPaste());
    SVMultiValueEnvelopeView::paste({targets[0]});
    EXPECT_TRUE(targets[0]->points().empty());

    SVMultiValueEnvelopeView::reset({targets[0], targets[1]}, *SVEnvelope::box());
    EXPECT_EQ(pointsOf(*targets[0]), (Points{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    EXPECT_EQ(pointsOf(*targets[1]), (Points{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
}

TEST(EnvelopeCurve, WritingTheSetGivesEveryLayerACopyOfItsOwn)
{
    EnvelopePanel show(3);
    show.selectAll();
    auto binding = SVMultiValueEnvelopeView::selectionBinding(show.controller->imageObjectsController(),
                                                              QStringLiteral("opacityEnvelope"));
    const auto written = SVEnvelope::box();
    // One envelope is written for three layers; each layer ends up with its own copy and none with
    // the written object.
    binding.setValue({written});
    const Values after = binding.value();
    ASSERT_EQ(after.size(), 3u);
    for (const auto &envelope : after) {
        EXPECT_NE(envelope, written);
        EXPECT_EQ(pointsOf(*envelope), pointsOf(*written));
    }
    after[0]->points()[1]->setY(0.5);
    EXPECT_EQ(after[1]->points()[1]->y(), 1.0);
    // Two edits are taken back, newest first: the setY above, then the write to the layers.
    show.undo().undo();
    show.undo().undo();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pointsOf(*show.envelope(i)), (Points{{0, 0}, {0.2, 1}, {0.8, 1}, {1, 0}})) << i;
}

} // namespace
