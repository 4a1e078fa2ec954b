/*
 * Checks how the point a picture's movement aims at is chosen, from the ranking of single items up
 * to the finished animation. The first tests call the analyzer's static functions with made-up
 * items, where exact numbers can be expected. The later ones run whole analyses on a real portrait
 * and on drawn pictures, directly, on another thread or cancelled halfway to nothing. Rectangles
 * and points are in units of the picture with the origin at the lower left, while pixels and heat
 * map rows count from the top, so y is flipped between them. The strategy preference is shared by
 * all analyses and is therefore reset around the tests that change it.
 */
#include "AnimationFixture.h"

#include "analysis/SVImageAIPointOfInterestAnalyzer.h"
#include "analysis/SVImageAIPrefs.h"
#include "document/SVMediaFileRef.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

using Analyzer = SVImageAI::PointOfInterestAnalyzer;
using Item = Analyzer::Item;
using Type = Analyzer::ItemType;

namespace {

// A public-domain portrait (NASA's photograph of the astronaut Eileen Collins, "No known copyright
// restrictions, released into the public domain") that Debian's python3-skimage package ships with its
// sample data; the package itself is under the BSD-3-Clause licence. Installed by scripts/install-deps.
const QString portraitPath = QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/astronaut.png");
// Where the face lies in that 512 × 512 picture, as a unit rectangle with the origin at the lower left.
const QRectF portraitFace(0.33, 0.60, 0.23, 0.30);

Item face(double x, double y, double w, double h, float confidence = 1.0F)
{
    return Item{Type::face, confidence, QRectF(x, y, w, h), {}};
}

// Paints on a grey picture of 800 × 600 and returns the path of the saved file, which lives as
// long as `dir`. A failed save is only recorded with EXPECT, since ASSERT can't be used in a
// function that returns a value.
QString drawn(const QTemporaryDir &dir, const QString &name, const std::function<void(QPainter &)> &paint)
{
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(QColor(120, 120, 120));
    {
        // The inner scope ends the painter before the picture is saved, so that all drawing is
        // finished and the image is no longer being painted on.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter);
    }
    const QString path = dir.filePath(name);
    EXPECT_TRUE(picture.save(path));
    return path;
}

} // namespace

// The ranking that mixes face priority with weighted confidence is not transitive: a big, doubtful face
// beats a small, sure one by priority, the small one beats an object by confidence, and the object beats
// the big face. The order must be strict and weak whatever the items.
TEST(PointOfInterestRanking, isAStrictWeakOrderOverAnyItems)
{
    // The first four carry the weighted confidences 0.6, 1.08, 0.75 and 0.75. The rest are edge
    // cases: a face at zero distance from the centre, a confidence that isn't a number, and a face
    // without area. With plain comparisons the NaN item would count as equal to every other, which
    // breaks the equivalence checked below.
    const std::vector<Item> items{
        face(0.2, 0.2, 0.3, 0.3, 0.5F),                               // big, doubtful: 0.6 weighted
        face(0.6, 0.6, 0.1, 0.1, 0.9F),                               // small, sure: 1.08
        Item{Type::object, 1.0F, QRectF(0.4, 0.4, 0.2, 0.2), {}},     // 0.75
        Item{Type::attention, 0.75F, QRectF(0.3, 0.3, 0.1, 0.1), {}}, // ties with the object
        face(0.45, 0.45, 0.1, 0.1, 0.9F),                             // centred exactly on (0.5, 0.5)
        Item{Type::object, std::nanf(""), QRectF(0.4, 0.4, 0.1, 0.1), {}},
        face(0.5, 0.5, 0.0, 0.0, 0.9F), // no area, centred
    };
    // Every pair and triple is tried, 7 × 7 × 7 = 343 in all, including those that repeat an item.
    // The standard sorts require these properties of their comparison; without them their
    // behaviour is undefined.
    for (const Item &a : items) {
        EXPECT_FALSE(Analyzer::compareItems(a, a)) << "irreflexive";
        for (const Item &b : items) {
            if (Analyzer::compareItems(a, b)) {
                EXPECT_FALSE(Analyzer::compareItems(b, a)) << "asymmetric";
            }
            for (const Item &c : items) {
                if (Analyzer::compareItems(a, b) && Analyzer::compareItems(b, c)) {
                    EXPECT_TRUE(Analyzer::compareItems(a, c)) << "transitive";
                }
                // Two items are equivalent when neither comes before the other. This must carry
                // over from a to b to c, or the place of an item would depend on its neighbours.
                const bool abEqual = !Analyzer::compareItems(a, b) && !Analyzer::compareItems(b, a);
                const bool bcEqual = !Analyzer::compareItems(b, c) && !Analyzer::compareItems(c, b);
                if (abEqual && bcEqual) {
                    EXPECT_FALSE(Analyzer::compareItems(a, c) || Analyzer::compareItems(c, a)) << "equivalence";
                }
            }
        }
    }
    // Only the four items with the known weights are sorted: 1.08, then the tie at 0.75, then 0.6.
    // The big face comes last, so its size doesn't lift it over better confidences. The sort must
    // be stable for the tie to keep its order.
    std::vector<Item> sorted(items.begin(), items.begin() + 4);
    std::stable_sort(sorted.begin(), sorted.end(), Analyzer::compareItems);
    EXPECT_EQ(sorted[0].rect, items[1].rect);
    EXPECT_EQ(sorted[1].type, Type::object) << "ties keep the order of detection";
    EXPECT_EQ(sorted[2].type, Type::attention);
    EXPECT_EQ(sorted[3].rect, items[0].rect);
}

TEST(PointOfInterestRanking, facePriorityIsFiniteAndPrefersLargeThenCentralFaces)
{
    EXPECT_TRUE(std::isfinite(Analyzer::priorityForFace(QRectF(0.45, 0.45, 0.1, 0.1)))) << "centred exactly";
    // Without area the priority is 0 even at the very centre, where a division of 0 by a distance
    // of 0 would not give a number.
    EXPECT_EQ(Analyzer::priorityForFace(QRectF(0.5, 0.5, 0, 0)), 0.0);
    // The area is 0.2 × 0.1 = 0.02, which gives 20 for a face whose centre lies well away from the
    // middle.
    EXPECT_NEAR(Analyzer::priorityForFace(QRectF(0.1, 0.1, 0.2, 0.1)), 1000 * 0.02, 1e-9);
    // Both faces have the area 0.01, so only the position separates them. The first is centred
    // just 0.0002 off the middle.
    EXPECT_GT(Analyzer::priorityForFace(QRectF(0.45, 0.4502, 0.1, 0.1)),
              Analyzer::priorityForFace(QRectF(0.1, 0.1, 0.1, 0.1)));
    // Equal confidence: faces rank by priority, the larger first.
    EXPECT_TRUE(Analyzer::compareItems(face(0.1, 0.3, 0.2, 0.2), face(0.6, 0.3, 0.1, 0.1)));
}

TEST(PointOfInterestItems, couplesMergeOnlyWhenSimilarAndSideBySide)
{
    struct Case {
        std::vector<Item> items;
        std::size_t count;
        const char *label;
    };
    // The rows vary one condition at a time from the couple in the first. The width ratios 1.2 and
    // 0.8 are themselves refused, and so is a group of three, even though its neighbours would
    // pass as couples. With no width the ratio is 0 / 0, which must count as not similar.
    const Case cases[] = {
        {{face(0.3, 0.5, 0.1, 0.1, 0.8F), face(0.45, 0.52, 0.1, 0.1, 0.9F)}, 1, "a couple"},
        {{face(0.3, 0.5, 0.12, 0.1), face(0.45, 0.5, 0.1, 0.1)}, 2, "width ratio 1.2"},
        {{face(0.3, 0.5, 0.08, 0.1), face(0.45, 0.5, 0.1, 0.1)}, 2, "width ratio 0.8"},
        {{face(0.3, 0.5, 0.1, 0.1), face(0.3, 0.8, 0.1, 0.1)}, 2, "one above the other"},
        {{face(0.3, 0.5, 0.1, 0.1), face(0.4, 0.5, 0.1, 0.1), face(0.5, 0.5, 0.1, 0.1)}, 3, "three"},
        {{face(0.3, 0.5, 0.0, 0.1), face(0.4, 0.5, 0.0, 0.1)}, 2, "no width: the ratio is not a number"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Analyzer::mergeFacesOfCouples(c.items).size(), c.count) << c.label;
    // The merged face spans both rectangles: x from 0.3 to 0.55 and y from 0.5 to 0.62, hence 0.25
    // × 0.12. Its confidence is the higher of 0.8 and 0.9.
    const std::vector<Item> merged = Analyzer::mergeFacesOfCouples(cases[0].items);
    EXPECT_EQ(merged[0].rect, QRectF(0.3, 0.5, 0.25, 0.12));
    EXPECT_FLOAT_EQ(merged[0].confidence, 0.9F);
}

TEST(PointOfInterestItems, safeAreaPointsAndHotSpots)
{
    // The centre of the rectangle decides, not its edges: 0.11 + 0.05 = 0.16 is still inside,
    // while 0.79 + 0.05 = 0.84 is already outside. With a margin of 0.5 the lower and upper limits
    // meet, so even the exact centre is refused.
    EXPECT_TRUE(Analyzer::isInsideSafeArea(QRectF(0.11, 0.4, 0.1, 0.1), 0.16)) << "centre on the minimum edge";
    EXPECT_FALSE(Analyzer::isInsideSafeArea(QRectF(0.79, 0.4, 0.1, 0.1), 0.16)) << "centre on the maximum edge";
    EXPECT_FALSE(Analyzer::isInsideSafeArea(QRectF(0.05, 0.4, 0.1, 0.1), 0.16)) << "a face centred at x 0.1";
    EXPECT_FALSE(Analyzer::isInsideSafeArea(QRectF(0.45, 0.45, 0.1, 0.1), 0.5)) << "margin 0.5: nothing";
    EXPECT_TRUE(Analyzer::isInsideSafeArea(QRectF(0.0, 0.0, 0.0, 0.0), -0.1)) << "a negative margin enlarges";

    const QSizeF landscape(1200, 800);
    // The shape is judged in pixels: 0.2 × 1200 = 240 wide and 0.6 × 800 = 480 high. For such a
    // tall object the point moves up from the middle to 0.65, towards the top of what is shown.
    const QPointF tall = Analyzer::pointOfInterest(Item{Type::object, 1, QRectF(0.4, 0.2, 0.2, 0.6), {}}, landscape);
    EXPECT_NEAR(tall.y(), 0.2 + 0.6 * 0.75, 1e-12) << "pixel ratio 0.5: three quarters up";
    // In units this rectangle is taller than wide, but in pixels it is 240 × 240, so the point
    // stays at the centre. Without an image size the shape can't be judged and the centre is used
    // too.
    const QPointF square = Analyzer::pointOfInterest(Item{Type::object, 1, QRectF(0.4, 0.2, 0.2, 0.3), {}}, landscape);
    EXPECT_EQ(square, QPointF(0.5, 0.35));
    EXPECT_EQ(Analyzer::pointOfInterest(Item{Type::object, 1, QRectF(0.4, 0.2, 0.2, 0.3), {}}, QSizeF()),
              QPointF(0.5, 0.35))
        << "no image size";
    // A face's point lies seven tenths up its rectangle: 0.2 + 0.7 × 0.2 = 0.34.
    EXPECT_NEAR(Analyzer::pointOfInterest(face(0.2, 0.2, 0.2, 0.2), landscape).y(), 0.34, 1e-12);
    EXPECT_EQ(Analyzer::pointOfInterest(Item{Type::attention, 1, QRectF(), {}}, landscape), QPointF(0.5, 0.5));

    // Four columns and eight rows, stored row by row from the top, so the index is row × 4 +
    // column. Row 6 becomes y = 1 - 6/8 = 0.25.
    Analyzer::HeatMap map{4, 8, std::vector<float>(32, 0.0F)};
    map.values[6 * 4 + 1] = 1.0F; // row 6 of 8, column 1
    map.values[7 * 4 + 3] = 1.0F; // an equal maximum later: the first wins
    EXPECT_EQ(map.hotSpot(), QPointF(0.25, 1.0 - 6.0 / 8.0));
    // The offset is applied without clamping: row 6 + 4 = 10 gives 1 - 10/8 = -0.25. Callers have
    // to expect points outside the picture.
    EXPECT_LT(map.hotSpot(0, 4).y(), 0.0) << "four rows down from row 6 lies below the picture";
    // The search must start from a real cell and not from 0, or a map of negative values would
    // have no maximum. Here the first cell wins, at the upper left; a map without cells gives the
    // picture's centre.
    const Analyzer::HeatMap cold{2, 2, std::vector<float>(4, -2.0F)};
    EXPECT_EQ(cold.hotSpot(), QPointF(0.0, 1.0));
    EXPECT_EQ(Analyzer::HeatMap{}.hotSpot(), QPointF(0.5, 0.5));
}

class PointOfInterestAnalysis : public ::testing::Test {
protected:
    // The strategy is removed both here and in TearDown(), because preferences outlive a single
    // test. A failed ASSERT in SetUp() keeps the test body from running without a usable
    // directory.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::prefs().removeObject(SVImageAI::Prefs::strategyKey);
        SVImageAI::prefs().setSafeAreaMargin(0.16);
    }
    void TearDown() override { platform::prefs().removeObject(SVImageAI::Prefs::strategyKey); }

    QTemporaryDir dir;
};

TEST_F(PointOfInterestAnalysis, theFaceOfAPortraitIsThePoint)
{
    ASSERT_TRUE(QFile::exists(portraitPath)) << "python3-skimage is missing (scripts/install-deps)";
    Analyzer analyzer(QUrl::fromLocalFile(portraitPath));
    EXPECT_EQ(analyzer.imageSize(), QSizeF(512, 512));
    // The picture's size is known without an analysis; the missing duration shows that none has
    // finished yet.
    EXPECT_FALSE(analyzer.duration()) << "nothing runs before the point is asked for";
    EXPECT_EQ(analyzer.targetType(), Type::face);
    const QPointF point = *analyzer.pointOfInterest();
    // The picture's centre would not pass, since y 0.5 lies below the face's lower edge at 0.60. A
    // fallback to the centre therefore can't be mistaken for a found face.
    EXPECT_TRUE(portraitFace.contains(point)) << point.x() << ", " << point.y();
    EXPECT_TRUE(analyzer.duration());
    ASSERT_FALSE(analyzer.detectedItems().empty());
    EXPECT_TRUE(portraitFace.contains(analyzer.detectedItems().front().rect.center()));

    // With faces only, the same face; with the centre strategy and no forcing, nothing runs.
    SVImageAI::prefs().setPanAndZoomStrategy(SVImageAI::Prefs::PanAndZoomStrategy::facesOnly);
    // process() reads the strategy afresh and replaces the stored result, so the same analyzer can
    // go through several strategies in turn.
    analyzer.process();
    EXPECT_EQ(analyzer.targetType(), Type::face);
    EXPECT_TRUE(std::all_of(analyzer.detectedItems().begin(), analyzer.detectedItems().end(),
                            [](const Item &item) { return item.type == Type::face; }));
    SVImageAI::prefs().setPanAndZoomStrategy(SVImageAI::Prefs::PanAndZoomStrategy::imageCenter);
    analyzer.process();
    EXPECT_EQ(analyzer.pointOfInterest(), QPointF(0.5, 0.5));
    EXPECT_EQ(analyzer.targetType(), Type::attention);
    // Passing true overrides the centre strategy, which is still set, and the face replaces the
    // centre stored a moment ago.
    analyzer.process(true);
    EXPECT_EQ(analyzer.targetType(), Type::face) << "forced: every analysis runs";
}

TEST_F(PointOfInterestAnalysis, withoutAFaceTheSalientRegionAndOnAFlatPictureTheCentre)
{
    const QRectF disc(460, 140, 160, 160); // pixels, y down
    const QString salient = drawn(dir, QStringLiteral("salient.png"), [&](QPainter &painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(250, 40, 20));
        painter.drawEllipse(disc);
    });
    Analyzer analyzer(QUrl::fromLocalFile(salient));
    const QPointF point = *analyzer.pointOfInterest();
    EXPECT_NE(analyzer.targetType(), Type::face);
    // Back to pixels, with y flipped because the disc is given from the top. The disc's middle,
    // (540, 220), is about (0.675, 0.633) in units. Ten pixels of slack on each side allow for a
    // region that is found only roughly.
    const QPointF pixel(point.x() * 800, (1.0 - point.y()) * 600);
    EXPECT_TRUE(disc.adjusted(-10, -10, 10, 10).contains(pixel)) << pixel.x() << ", " << pixel.y();

    const QString flat = drawn(dir, QStringLiteral("flat.png"), [](QPainter &) {});
    Analyzer plain(QUrl::fromLocalFile(flat));
    // With nothing to find, the point is still set, to the centre, while the list of items stays
    // empty. Callers can't tell from the point alone whether something was detected.
    EXPECT_EQ(plain.pointOfInterest(), QPointF(0.5, 0.5));
    EXPECT_EQ(plain.targetType(), Type::attention);
    EXPECT_TRUE(plain.detectedItems().empty());

    Analyzer missing(QUrl::fromLocalFile(dir.filePath(QStringLiteral("none.png"))));
    EXPECT_EQ(missing.imageSize(), QSizeF());
    EXPECT_EQ(missing.pointOfInterest(), QPointF(0.5, 0.5));
    // A file that can't be read still counts as a finished analysis with the centre as its result.
    EXPECT_TRUE(missing.duration());
}

TEST_F(PointOfInterestAnalysis, analysisRunsOffTheMainThreadAndCanBeCancelled)
{
    ASSERT_TRUE(QFile::exists(portraitPath));
    // Events have to be processed while waiting, since a plain sleep on this thread would leave
    // anything queued for it undelivered. The function returns on success and on timeout alike, so
    // the caller must check the result itself.
    const auto wait = [](const std::function<bool()> &done, int milliseconds) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    Analyzer analyzer(QUrl::fromLocalFile(portraitPath));
    std::optional<Analyzer::Result> delivered;
    platform::Cancellable token =
        analyzer.processAsync(false, [&](const Analyzer::Result &result) { delivered = result; });
    wait([&] { return delivered.has_value(); }, 20000);
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->targetType, Type::face);
    EXPECT_EQ(analyzer.duration(), delivered->duration) << "stored before the completion runs";

    Analyzer other(QUrl::fromLocalFile(portraitPath));
    bool called = false;
    platform::Cancellable cancelled = other.processAsync(false, [&](const Analyzer::Result &) { called = true; });
    cancelled.cancel();
    // The condition never holds, so the wait lasts the full 1.5 seconds and gives a late
    // completion the chance to show up.
    wait([] { return false; }, 1500);
    EXPECT_FALSE(called);
    EXPECT_FALSE(other.duration()) << "nothing stored";
}

TEST_F(PointOfInterestAnalysis, optionsTakenEarlierServeAnAnalysisOnAnotherThreadAndASetFlagStoresNothing)
{
    ASSERT_TRUE(QFile::exists(portraitPath));
    SVImageAI::prefs().setPanAndZoomStrategy(SVImageAI::Prefs::PanAndZoomStrategy::facesOnly);
    // The options are a snapshot of the preferences. Taking it here means the analysis on the
    // other thread works with facesOnly even though the preference changes before it starts.
    const Analyzer::Options options = Analyzer::Options::current(false);
    // A change of the preference after the options were taken does not reach the analysis.
    SVImageAI::prefs().setPanAndZoomStrategy(SVImageAI::Prefs::PanAndZoomStrategy::imageCenter);

    Analyzer analyzer(QUrl::fromLocalFile(portraitPath));
    // The thread is joined at once, so the analyzer and the options it refers to outlive it and
    // the results can be read without a lock. The null pointer means there is no flag to cancel it
    // with.
    std::thread([&] { analyzer.process(options, nullptr); }).join();
    EXPECT_EQ(analyzer.targetType(), Type::face);
    EXPECT_TRUE(portraitFace.contains(*analyzer.pointOfInterest()));
    EXPECT_TRUE(std::all_of(analyzer.detectedItems().begin(), analyzer.detectedItems().end(),
                            [](const Item &item) { return item.type == Type::face; }));

    Analyzer stopped(QUrl::fromLocalFile(portraitPath));
    const std::atomic<bool> cancelled{true};
    // The flag is set before the start, so the outcome doesn't depend on timing.
    stopped.process(options, &cancelled);
    EXPECT_FALSE(stopped.duration()) << "nothing stored";
    EXPECT_TRUE(stopped.detectedItems().empty());
}

// The default animation of the portrait aims at the face: the layer is placed with the face on a thirds
// line, and the zoom keeps the face where it is on the stage from start to end.
TEST_F(AnimationFixture, thePanZoomOfAPortraitEndsOnTheFace)
{
    ASSERT_TRUE(QFile::exists(portraitPath));
    platform::prefs().removeObject(SVImageAI::Prefs::strategyKey);
    auto layer = SVModelObject::make<SVImageObject>(document, slide);
    layer->setImageValues(SVImageObject::ImageValues{QSizeF(512, 512), 1});
    // The analyzer reads the picture from this file, while the layout uses the size given above.
    // The two must agree, as the test converts the point back with the same 512.
    layer->setWorkingFileRef(SVMediaFileRef::make(QUrl::fromLocalFile(portraitPath)));
    slide->insertObjectInVisualObjects(layer, 0);
    // By default a square picture fits and stands still. Filling gives it room to move vertically,
    // and the zoom gives the two ends something to differ in.
    platform::prefs().setValue(Controller::toString(Key::imageSquareKeepVisible), false);
    platform::prefs().setValue(Controller::toString(Key::imageSquareZoomEnabled), true);

    controller->applyDefaultAnimation({layer}, false);
    ASSERT_TRUE(layer->poiAnalyzer());
    ASSERT_TRUE(layer->imagePOI());
    EXPECT_TRUE(portraitFace.contains(*layer->imagePOI()));
    // The face's offset from the picture's centre in unscaled pixels, y up. A transform scales
    // this offset and adds its own, which gives the position relative to the middle of the stage.
    const QPointF face((layer->imagePOI()->x() - 0.5) * 512, (layer->imagePOI()->y() - 0.5) * 512);
    const auto onStage = [&](const SVTransform::Values &t) {
        return QPointF(t.x + t.zoom * face.x(), t.y + t.zoom * face.y());
    };
    const QPointF start = onStage(at(*layer, 0));
    const QPointF end = onStage(at(*layer, 1));
    EXPECT_NE(at(*layer, 0).zoom, at(*layer, 1).zoom);
    EXPECT_NEAR(start.x(), end.x(), 1e-6) << "the face stays put while the picture zooms";
    EXPECT_NEAR(start.y(), end.y(), 1e-6);
    // Filling the 1920 × 1080 stage, the square picture may move only vertically, and only as far as its
    // edge allows: the face, high in the picture, comes down to the nearer (upper) thirds line.
    const SVTransform::Values wide = at(*layer, 0).zoom < at(*layer, 1).zoom ? at(*layer, 0) : at(*layer, 1);
    EXPECT_EQ(wide.x, 0.0) << "no sideways room";
    // At zoom 3.75 the picture is 1920 high and may move (1920 - 1080) / 2 = 420 either way. The
    // face has to end 1080 × 0.17 = 183.6 above the middle; one at y 0.75 would sit at 0.25 × 1920
    // = 480 and need a move of -296.4, well within that room.
    const double room = (512 * wide.zoom - 1080) / 2;
    EXPECT_LE(std::abs(wide.y), room + 1e-6) << "the picture still covers the stage";
    EXPECT_LT(wide.y, 0.0) << "the picture moves down";
    EXPECT_NEAR(onStage(wide).y(), 1080 * 0.17, 1e-6) << "the face on the upper thirds line";

    // The centre strategy removes the analyzer and the point and moves nothing.
    SVImageAI::prefs().setPanAndZoomStrategy(SVImageAI::Prefs::PanAndZoomStrategy::imageCenter);
    // Run on the same layer, which still holds the analyzer and point of the first run, so the
    // checks show that both are cleared and the old offsets are gone.
    controller->applyDefaultAnimation({layer}, false);
    EXPECT_FALSE(layer->poiAnalyzer());
    EXPECT_FALSE(layer->imagePOI());
    EXPECT_EQ(at(*layer, 0).x, 0.0);
    EXPECT_EQ(at(*layer, 0).y, 0.0);
    platform::prefs().removeObject(SVImageAI::Prefs::strategyKey);
}
