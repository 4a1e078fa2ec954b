// Where drags over the storyboard land: the location values, and the computations over a show and a
// storyboard geometry filled by hand (no window).
#include "AudioFixtures.h"
#include "AuthoringFixtures.h"

#include "import/SVDraggedFile.h"
#include "storyboard/SVMacStoryboardDropLocation.h"

#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "slideshow/SVChapterObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using authoringfixtures::Show;
using DropLocation = SVMacStoryboardDropLocation;
using Locator = SVMacStoryboardDropLocator;
using Geometry = SVMacStoryboardDropGeometry;
using Cell = Geometry::Cell;
using CellKind = Geometry::CellKind;
using Options = SVAuthoringSlideshowController::Options;
using Texts = std::vector<std::string>;

// The answer as sorted texts, so that a failure shows the whole set.
Texts texts(const SVMacStoryboardDropLocations &locations)
{
    // The locations come as an unordered set, so without the sort the order could change between
    // runs. The sort is by text, which fixes how the expected lists below must be written:
    // addAudio, insertLayer, insertSlide, replaceAudio, replaceLayer, then by the digits.
    Texts result;
    for (const auto &location : locations)
        result.push_back(location.description().toStdString());
    std::sort(result.begin(), result.end());
    return result;
}

// The audio computations answer at most one location. Turning no location into an empty list lets
// them share the comparisons and the failure output of the sets.
Texts texts(const std::optional<DropLocation> &location)
{
    return location ? Texts{location->description().toStdString()} : Texts{};
}

// The files are not expected to exist, so what a dragged file counts as has to follow from the
// extension in its name.
std::shared_ptr<SVDraggedFile> file(const char *name)
{
    return std::make_shared<SVURLDraggedFile>(QUrl::fromLocalFile(QStringLiteral("/nowhere/") + QLatin1String(name)));
}

// The storyboard as laid out at storyboard scale 1: slide i spans x from 20 + 104 i to 20 + 104 (i + 1);
// the layer area ends at y 250, a row every 104 points above it; the audio area starts at y 258, a
// track every 31 points below it.
constexpr double padding = 20.0;
constexpr double slideWidth = 104.0;
constexpr double layerBottom = 250.0;
// The pitches have to agree with the sizes set in storyboardGeometry(): 96 + 8 = 104 for a layer
// row and 23 + 8 = 31 for an audio track.
constexpr double rowPitch = 104.0;
constexpr double audioTop = 258.0;
constexpr double trackPitch = 31.0;

// The index may be the slide count or more, which gives a point past the last slide. Slide 3 at
// fraction 0.25 is 20 + 104 * 3.25 = 358.
double slideX(qsizetype index, double fraction)
{
    return padding + slideWidth * (static_cast<double>(index) + fraction);
}

// A point in slide `index` at `fraction` of its width and `rows` row pitches above the layer area's bottom.
QPointF over(qsizetype index, double fraction, double rows = 0.25)
{
    // y grows downwards, so higher rows have smaller y. The default of 0.25 rows gives y 224,
    // which rounds to row 0 and also lies in the middle half of a cell in that row.
    return {slideX(index, fraction), layerBottom - rows * rowPitch};
}

// Fills in the geometry as a laid out window would report it. It leaves cellAt unset, so a test
// that needs hits on cells has to supply that function itself.
Geometry storyboardGeometry(qsizetype slideCount)
{
    Geometry geometry;
    geometry.storyboardScale = 1.0;
    geometry.visualViewSize = QSizeF(96.0, 96.0);
    geometry.audioViewSize = QSizeF(96.0, 23.0);
    geometry.trackGap = 8.0;
    // The rects touch, so the right edge of one slide is the left edge of the next and no point
    // between two slides falls in a gap.
    for (qsizetype index = 0; index < slideCount; ++index)
        geometry.layoutRects.emplace_back(slideX(index, 0.0), 0.0, slideWidth, 400.0);
    geometry.visualLayoutGuideFrame = QRectF(0.0, 30.0, 4000.0, layerBottom - 30.0);
    // The height of 85 holds exactly three tracks and the two gaps between them: 3 * 23 + 2 * 8.
    geometry.audioLayoutGuideFrame = QRectF(0.0, audioTop, 4000.0, 85.0);
    return geometry;
}

// A show together with the cells that hit testing should find. Tests register just the cells they
// need; a point outside them is left to the computation on the slide area.
struct DropShow : Show {
    // The cells the storyboard shows, each answered when a point lies in its frame.
    std::vector<std::pair<CellKind, Cell>> cells;
    // Read when geometry() runs, so a locator made earlier keeps the mode it was made with.
    bool timelineMode = false;

    Geometry geometry() const
    {
        Geometry geometry = storyboardGeometry(count());
        geometry.timelineMode = timelineMode;
        // The cells are captured by copy, so the function stays valid after this call, but a cell
        // added later is seen only by a locator made afterwards. The first cell of the right kind
        // whose frame holds the point wins, edges included.
        geometry.cellAt = [cells = cells](CellKind kind, const QPointF &point) -> std::optional<Cell> {
            for (const auto &[cellKind, cell] : cells) {
                if (cellKind == kind && cell.frame.contains(point))
                    return cell;
            }
            return std::nullopt;
        };
        return geometry;
    }
    Locator locator() const { return Locator(controller, geometry()); }

    // The cell of layer `row` of the slide, where the storyboard puts it.
    Cell layerCell(qsizetype slideIndex, qsizetype row) const
    {
        // Row 0 spans y 154 to 250 and row 1 spans y 50 to 146, which leaves 8 points between them
        // where no cell is hit. The 4 points on each side centre the 96 wide cell in its 104 wide
        // slide.
        const QRectF frame(slideX(slideIndex, 0.0) + 4.0, layerBottom - 96.0 - rowPitch * static_cast<double>(row),
                           96.0, 96.0);
        // A cell carries its frame and then one of slide, layer or audio item, in that order. A
        // layer cell fills the third member, a blank cell the second and an audio cell the fourth.
        return {frame, nullptr, slide(slideIndex)->objectInVisualObjectsAtIndex(row), nullptr};
    }
    void addLayerCell(qsizetype slideIndex, qsizetype row)
    {
        cells.emplace_back(CellKind::visual, layerCell(slideIndex, row));
    }
    void addBlankCell(qsizetype slideIndex)
    {
        // A blank slide shows its cell where the layer of row 0 would be, so both kinds are hit by
        // the same points.
        const QRectF frame(slideX(slideIndex, 0.0) + 4.0, layerBottom - 96.0, 96.0, 96.0);
        cells.emplace_back(CellKind::blank, Cell{frame, slide(slideIndex), nullptr, nullptr});
    }
    std::shared_ptr<SVVisualObject> layer(qsizetype slideIndex, qsizetype row) const
    {
        return slide(slideIndex)->objectInVisualObjectsAtIndex(row);
    }
    void makePlaceholder(qsizetype slideIndex, qsizetype row)
    {
        // Setup changes go through this wrapper so that they leave no undo steps behind in the
        // show under test.
        undo().makeChangesWithoutUndoRegistration([&] { layer(slideIndex, row)->setIsPlaceholder(true); });
    }
    // Each member stores the uuids of the whole group, its own included, so the group can be found
    // from whichever member is hit. Call it again with the full list to change a group, because it
    // overwrites the stored list.
    void group(const std::vector<std::shared_ptr<SVVisualObject>> &members)
    {
        QStringList uuids;
        for (const auto &member : members)
            uuids << member->uuid();
        for (const auto &member : members)
            member->setStoredSmartGroupUUIDs(uuids);
    }
    // With expanded false the slides after this one, up to the next chapter, count as hidden,
    // which matters to slideIndex() when it restricts its answer.
    void addChapter(qsizetype slideIndex, bool expanded = true)
    {
        auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
        undo().makeChangesWithoutUndoRegistration([&] {
            slide(slideIndex)->setChapterObject(chapter);
            chapter->setExpanded(expanded);
        });
    }
};

// ---- The value ----

TEST(DropLocationValue, IndexesEqualityAndTheOrderThatIgnoresCaseAndLifetime)
{
    // The rows stand in the order of the case numbers, since the loop compares caseNumber() with
    // the position in the table. indexes() puts the slide first even where the factory takes the
    // track first: addAudio(2, 5, 3) is track 2 at slide 5 and gives {5, 2}.
    const struct {
        DropLocation location;
        std::pair<qint64, qint64> indexes;
        const char *text;
    } values[] = {
        {DropLocation::insertSlide(4), {4, 0}, "insertSlide(4)"},
        {DropLocation::insertLayer(3, 1), {3, 1}, "insertLayer(3, 1)"},
        {DropLocation::replaceLayer(6, 2), {6, 2}, "replaceLayer(6, 2)"},
        {DropLocation::addAudio(2, 5, 3), {5, 2}, "addAudio(2, 5, 3)"},
        {DropLocation::replaceAudio(1, 7), {7, 1}, "replaceAudio(1, 7)"},
    };
    for (std::size_t index = 0; index < std::size(values); ++index) {
        SCOPED_TRACE(values[index].text);
        EXPECT_EQ(values[index].location.caseNumber(), index);
        EXPECT_EQ(values[index].location.indexes(), values[index].indexes);
        EXPECT_EQ(values[index].location.description().toStdString(), values[index].text);
    }

    // a, b, equal, a < b, a > b, a <= b, a >= b.
    const struct {
        // Order looks at indexes() alone while equality looks at the case and all values.
        // insertSlide(2) and insertLayer(2, 0) both have {2, 0}, so each is <= the other although
        // they are not equal. A container that relies on operator< would therefore treat them as
        // one location.
        DropLocation a, b;
        bool equal, less, greater, lessOrEqual, greaterOrEqual;
    } pairs[] = {
        {DropLocation::insertSlide(2), DropLocation::insertLayer(2, 0), false, false, false, true, true},
        {DropLocation::addAudio(0, 3, 2), DropLocation::addAudio(0, 3, 5), false, false, false, true, true},
        {DropLocation::insertLayer(2, 1), DropLocation::replaceLayer(2, 1), false, false, false, true, true},
        {DropLocation::insertLayer(2, 1), DropLocation::insertLayer(2, 1), true, false, false, true, true},
        {DropLocation::insertSlide(1), DropLocation::insertLayer(2, 0), false, true, false, true, false},
        {DropLocation::insertLayer(2, 0), DropLocation::replaceLayer(2, 1), false, true, false, true, false},
        // The slide index comes first: a later slide is after whatever its second index.
        {DropLocation::replaceAudio(2, 4), DropLocation::insertSlide(3), false, false, true, false, true},
        {DropLocation::addAudio(1, 3, 1), DropLocation::replaceAudio(1, 3), false, false, false, true, true},
    };
    // For replaceAudio(2, 4) against insertSlide(3) the pairs are {4, 2} and {3, 0}, so the first
    // is greater, although its first argument is the smaller one.
    for (const auto &pair : pairs) {
        SCOPED_TRACE(pair.a.description().toStdString() + " vs " + pair.b.description().toStdString());
        EXPECT_EQ(pair.a == pair.b, pair.equal);
        EXPECT_EQ(pair.a != pair.b, !pair.equal);
        EXPECT_EQ(pair.a < pair.b, pair.less);
        EXPECT_EQ(pair.a > pair.b, pair.greater);
        EXPECT_EQ(pair.a <= pair.b, pair.lessOrEqual);
        EXPECT_EQ(pair.a >= pair.b, pair.greaterOrEqual);
    }
}

TEST(DropLocationValue, HashingFollowsCaseAndEveryPayloadValue)
{
    EXPECT_EQ(qHash(DropLocation::addAudio(1, 2, 3)), qHash(DropLocation::addAudio(1, 2, 3)));
    // Standard and Qt containers have to agree on the hash, so a new case or value must reach
    // both.
    EXPECT_EQ(std::hash<DropLocation>()(DropLocation::insertLayer(2, 1)), qHash(DropLocation::insertLayer(2, 1)));
    // Same payload in another case, and the same values in another order, are other locations.
    const SVMacStoryboardDropLocations set = {
        DropLocation::insertLayer(2, 1), DropLocation::replaceLayer(2, 1), DropLocation::insertLayer(1, 2),
        DropLocation::addAudio(1, 2, 3), DropLocation::addAudio(1, 2, 4),  DropLocation::replaceAudio(1, 2),
        DropLocation::insertLayer(2, 1), DropLocation::insertSlide(2),     DropLocation::addAudio(1, 2, 3),
    };
    // Nine locations go in and seven come out, because insertLayer(2, 1) and addAudio(1, 2, 3) are
    // given twice. The two audio locations that differ only in lifetime both stay, unlike in the
    // ordering, which ignores it.
    EXPECT_EQ(texts(set), (Texts{"addAudio(1, 2, 3)", "addAudio(1, 2, 4)", "insertLayer(1, 2)", "insertLayer(2, 1)",
                                 "insertSlide(2)", "replaceAudio(1, 2)", "replaceLayer(2, 1)"}));
    // Equal hashes would still give correct sets, so these two lines check the quality of the
    // hash: the case and the position of each value both take part in it.
    EXPECT_NE(qHash(DropLocation::insertLayer(2, 1)), qHash(DropLocation::replaceLayer(2, 1)));
    EXPECT_NE(qHash(DropLocation::insertLayer(2, 1)), qHash(DropLocation::insertLayer(1, 2)));
}

// ---- The geometry ----

TEST(DropGeometry, TracksAndRowsAreClippedOrRoundedAndFollowTheScaleOfTheStoryboardMode)
{
    Geometry geometry = storyboardGeometry(3);
    const struct {
        // Tracks round down and are clipped to 0 to 2. 30.9 / 31 is just below 1 and stays on
        // track 0, 31 / 31 starts track 1, and 500 points below the top still answer track 2.
        double y;
        qint64 track;
    } tracks[] = {
        {audioTop - 50.0, 0}, {audioTop, 0},        {audioTop + 30.9, 0},
        {audioTop + 31.0, 1}, {audioTop + 62.0, 2}, {audioTop + 500.0, 2},
    };
    for (const auto &row : tracks)
        EXPECT_EQ(geometry.trackIndex(row.y), row.track) << row.y;

    const struct {
        // Rows round to the nearest boundary between layers, as a drop goes between them: 51.9 /
        // 104 gives 0 and 52 / 104 gives 1. They are not clipped here, so -1 and 5 come out as
        // they are; the locator limits them to the layers of the slide.
        double y;
        qint64 row;
    } rows[] = {
        {layerBottom, 0},         {layerBottom - 51.9, 0}, {layerBottom - 52.0, 1},
        {layerBottom + 52.0, -1}, {layerBottom + 51.9, 0}, {layerBottom - 5 * rowPitch, 5},
    };
    for (const auto &row : rows)
        EXPECT_EQ(geometry.layerRow(row.y), row.row) << row.y;

    // Half the scale halves both pitches in storyboard mode; timeline mode draws at scale 1.
    geometry.storyboardScale = 0.5;
    // At scale 0.5 a row is 52 points high, so 52 points are one row and 104 points are two.
    EXPECT_EQ(geometry.layerRow(layerBottom - 52.0), 1);
    EXPECT_EQ(geometry.layerRow(layerBottom - 104.0), 2);
    // The track pitch is now 15.5, so 16 points reach track 1. In timeline mode the pitch is 31
    // again and the same point is back on track 0.
    EXPECT_EQ(geometry.trackIndex(audioTop + 16.0), 1);
    geometry.timelineMode = true;
    EXPECT_EQ(geometry.layerRow(layerBottom - 104.0), 1);
    EXPECT_EQ(geometry.trackIndex(audioTop + 16.0), 0);
    // A geometry without sizes counts everything as the first row and track.
    geometry.visualViewSize = geometry.audioViewSize = QSizeF();
    // The gap has to go as well: a default QSizeF has height -1, and -1 + 8 would still be a
    // positive track pitch. With no positive pitch there is nothing to divide by, and the answer
    // falls back to 0.
    geometry.trackGap = 0.0;
    EXPECT_EQ(geometry.layerRow(layerBottom - 300.0), 0);
    EXPECT_EQ(geometry.trackIndex(audioTop + 300.0), 0);
}

// ---- Visual drops ----

TEST(DropLocations, TheSlideAreaSplitsIntoQuartersAndClipsTheRowToTheLayers)
{
    DropShow show;
    // The numbers are layers per slide, so slide 3 has two layers and three places to insert, rows
    // 0 to 2. No cells are registered, which leaves the slide area alone to decide.
    show.build({1, 0, 1, 2, 1});
    const Locator locator = show.locator();
    const struct {
        // For over(3, 0.5, 1.5) the y is 250 - 156 = 94, and 156 / 104 = 1.5 rounds to row 2,
        // above both layers. Five rows up would be row 5 and is clipped to 2, and a point below
        // the area is clipped to 0. The outer quarters ignore the row altogether.
        QPointF point;
        Texts expected;
    } cases[] = {
        {over(3, 0.1), {"insertSlide(3)"}},
        {over(3, 0.2499), {"insertSlide(3)"}},
        // Exactly on a quarter line: the middle band.
        {over(3, 0.25), {"insertLayer(3, 0)"}},
        {over(3, 0.75), {"insertLayer(3, 0)"}},
        {over(3, 0.7501), {"insertSlide(4)"}},
        {over(4, 0.9), {"insertSlide(5)"}},
        {over(3, 0.5, 0.49), {"insertLayer(3, 0)"}},
        {over(3, 0.5, 0.5), {"insertLayer(3, 1)"}},
        {over(3, 0.5, 1.5), {"insertLayer(3, 2)"}},
        {over(3, 0.5, 5.0), {"insertLayer(3, 2)"}},
        {over(3, 0.5, -2.0), {"insertLayer(3, 0)"}},
        {over(1, 0.5, 3.0), {"insertLayer(1, 0)"}},
        // Past the last slide a new last slide; left of the first one (the left half of its transition
        // icon) a new first slide.
        {over(5, 0.5), {"insertSlide(5)"}},
        {QPointF(padding - 1.0, 100.0), {"insertSlide(0)"}},
        {QPointF(2.0, 100.0), {"insertSlide(0)"}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.point.x());
        // A dragged layer and a dragged file must agree wherever no cell is involved.
        EXPECT_EQ(texts(locator.dropLocationForDraggingSingleVisualObject(row.point)), row.expected);
        EXPECT_EQ(texts(locator.dropLocationForDraggingSingleVisualFile(file("a.jpg"), row.point)), row.expected);
    }
}

TEST(DropLocations, NothingWithoutAControllerAndANewFirstSlideInAnEmptyShow)
{
    DropShow show;
    // Without a controller each computation must answer nothing, even though the geometry is
    // filled in, and slideIndex() falls back to 0.
    const Locator none(nullptr, show.geometry());
    EXPECT_TRUE(none.dropLocationForDraggingSingleVisualFile(file("a.jpg"), over(0, 0.5)).isEmpty());
    EXPECT_TRUE(none.dropLocationForDraggingMultipleVisualFiles({file("a.jpg")}, over(0, 0.5)).isEmpty());
    EXPECT_TRUE(none.dropLocationForDraggingSingleSlideSnippetFile(nullptr, over(0, 0.5), 2, 0).isEmpty());
    EXPECT_TRUE(none.dropLocationForDraggingSingleVisualObject(over(0, 0.5)).isEmpty());
    EXPECT_TRUE(none.dropLocationForDraggingMultipleMediaObjects(over(0, 0.5), {}, {}, {}, 0).isEmpty());
    EXPECT_EQ(none.dropLocationForDraggingAudioFile(10.0, over(0, 0.5)), std::nullopt);
    EXPECT_EQ(none.dropLocationForDraggingMusicSnippet(3, over(0, 0.5)), std::nullopt);
    EXPECT_EQ(none.slideIndex(slideX(0, 0.5)), 0);

    // A show that was never built has no slides. Whatever the point, even one far outside the
    // areas, a drop creates slide 0.
    const Locator empty = show.locator();
    for (const QPointF &point : {over(0, 0.5), QPointF(-40.0, 900.0)})
        EXPECT_EQ(texts(empty.dropLocationForDraggingSingleVisualFile(file("a.jpg"), point)), Texts{"insertSlide(0)"});
    // With no other music to run into, the snippet keeps its full lifetime of 3.
    EXPECT_EQ(texts(empty.dropLocationForDraggingMusicSnippet(3, over(0, 0.5))), Texts{"addAudio(0, 0, 3)"});
    EXPECT_EQ(empty.slideIndex(slideX(0, 0.5)), 0);
}

TEST(DropLocations, ASingleFileFillsABlankMiddleOrAMatchingPlaceholderAndALockedLayerTakesNothing)
{
    DropShow show;
    // Slide 0 is blank, slide 1 gets a placeholder in row 0 below an ordinary layer in row 1, and
    // slide 2 holds one locked layer.
    show.build({0, 2, 1});
    show.addBlankCell(0);
    show.addLayerCell(1, 0);
    show.addLayerCell(1, 1);
    show.addLayerCell(2, 0);
    show.makePlaceholder(1, 0);
    show.layer(2, 0)->setLocked(true);
    const Options defaults = Options::fillBlankSlides | Options::fillPlaceholders;
    const Options replacing = Options::allowReplacing;

    // The middle of a cell is its middle half in both directions. Row 0 of slide 1 spans y 154 to
    // 250, so the middle is y 178 to 226: 0.45 rows up is y 203.2 and hits it, 0.85 rows up is y
    // 161.6 and misses it. A miss falls back to the slide area, where 0.85 rounds to row 1.
    const struct {
        const char *what;
        const char *name;
        QPointF point;
        // A locked layer blocks the drop only when the options could fill or replace a layer. With
        // fillBlankSlides alone the layer is not considered, and the slide area answers as usual.
        Options options;
        Texts expected;
    } cases[] = {
        {"blank middle", "a.jpg", over(0, 0.5), defaults, {"insertLayer(0, 0)"}},
        // The blank cell's middle band spans its full height, beyond the slide area's rows.
        {"blank middle, high", "a.jpg", over(0, 0.5, 0.9), defaults, {"insertLayer(0, 0)"}},
        {"blank, outer quarter",
         "a.jpg",
         QPointF(slideX(0, 0.0) + 20.0, layerBottom - 20.0),
         defaults,
         {"insertSlide(0)"}},
        {"placeholder middle", "a.jpg", over(1, 0.5, 0.45), defaults, {"replaceLayer(1, 0)"}},
        {"video into picture placeholder", "a.mp4", over(1, 0.5, 0.45), defaults, {"replaceLayer(1, 0)"}},
        {"text into picture placeholder", "a.txt", over(1, 0.5, 0.45), defaults, {"insertLayer(1, 0)"}},
        {"no file", "", over(1, 0.5, 0.45), defaults, {"insertLayer(1, 0)"}},
        // In the cell but above its middle half: the slide area's row.
        {"placeholder, upper quarter", "a.jpg", over(1, 0.5, 0.85), defaults, {"insertLayer(1, 1)"}},
        {"placeholders not filled", "a.jpg", over(1, 0.5, 0.45), Options::fillBlankSlides, {"insertLayer(1, 0)"}},
        {"not a placeholder", "a.jpg", over(1, 0.5, 1.45), defaults, {"insertLayer(1, 1)"}},
        {"replacing any layer", "a.jpg", over(1, 0.5, 1.45), replacing, {"replaceLayer(1, 1)"}},
        {"locked", "a.jpg", over(2, 0.5, 0.45), defaults, {}},
        {"locked, other type", "a.txt", over(2, 0.5, 0.45), defaults, {}},
        {"locked, replacing", "a.jpg", over(2, 0.5, 0.45), replacing, {}},
        {"locked, not asked", "a.jpg", over(2, 0.5, 0.45), Options::fillBlankSlides, {"insertLayer(2, 0)"}},
    };
    const Locator locator = show.locator();
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        // An empty name stands for a drag whose file is not known. It matches no placeholder, so
        // the layer is inserted rather than replaced.
        const auto dragged = *row.name ? file(row.name) : nullptr;
        EXPECT_EQ(texts(locator.dropLocationForDraggingSingleVisualFile(dragged, row.point, row.options)),
                  row.expected);
    }

    // Timeline mode insets the cell only horizontally.
    show.timelineMode = true;
    // A new locator is needed to pick up the mode. The point at y 161.6, which missed the middle
    // half above, now hits because the full height of the cell counts.
    EXPECT_EQ(texts(show.locator().dropLocationForDraggingSingleVisualFile(file("a.jpg"), over(1, 0.5, 0.85))),
              Texts{"replaceLayer(1, 0)"});
}

TEST(DropLocations, APlaceholderInASmartGroupAnswersEveryMember)
{
    DropShow show;
    // The group spans slides 0, 1 and 3, and only the member on slide 1 is a placeholder.
    show.build({1, 2, 0, 1});
    show.makePlaceholder(1, 1);
    show.group({show.layer(0, 0), show.layer(1, 1), show.layer(3, 0)});
    // Only the placeholder under the pointer needs a cell. The other members are found through the
    // group, and are replaced along with it though they are neither hit nor placeholders.
    show.addLayerCell(1, 1);
    EXPECT_EQ(texts(show.locator().dropLocationForDraggingSingleVisualFile(file("a.jpg"), over(1, 0.5, 1.45))),
              (Texts{"replaceLayer(0, 0)", "replaceLayer(1, 1)", "replaceLayer(3, 0)"}));
}

TEST(DropLocations, FileTypesMatchTheirKindsOfLayer)
{
    // The layers belong to no show, so the match can depend only on the type of the file and the
    // type of the layer.
    const auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    const auto video = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
    const auto text = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    const auto map = SVModelObject::make<SVMapObject>(nullptr, nullptr);
    // Pictures and videos are interchangeable and also fit a map, while text files fit text layers
    // alone. Audio and PDF files match none of the four, so they never replace a layer.
    const struct {
        const char *name;
        bool image, video, text, map;
    } cases[] = {
        {"a.jpg", true, true, false, true},    {"a.png", true, true, false, true},
        {"a.mp4", true, true, false, true},    {"a.txt", false, false, true, false},
        {"a.rtf", false, false, true, false},  {"a.mp3", false, false, false, false},
        {"a.pdf", false, false, false, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const auto dragged = file(row.name);
        EXPECT_EQ(Locator::isMatchingType(dragged.get(), *image), row.image);
        EXPECT_EQ(Locator::isMatchingType(dragged.get(), *video), row.video);
        EXPECT_EQ(Locator::isMatchingType(dragged.get(), *text), row.text);
        EXPECT_EQ(Locator::isMatchingType(dragged.get(), *map), row.map);
    }
    // A missing file matches nothing; the check has to come before the type of the file is asked
    // for.
    EXPECT_FALSE(Locator::isMatchingType(nullptr, *image));
}

TEST(DropLocations, ASnippetTakesRowsForItsLayersLessTheDiscardableOnesOnAFilledSlide)
{
    DropShow show;
    show.build({0, 2});
    show.addBlankCell(0);
    const Locator locator = show.locator();
    const struct {
        QPointF point;
        // On a blank slide all layers of the snippet get a row. On a filled slide it is layers -
        // discardable: 3 - 1 = 2 rows, from the row under the pointer upwards. With 1 - 2 nothing
        // remains and the answer is empty. Where a new slide is made the counts play no part.
        qint64 layers, discardable;
        Texts expected;
    } cases[] = {
        {over(0, 0.5), 3, 1, {"insertLayer(0, 0)", "insertLayer(0, 1)", "insertLayer(0, 2)"}},
        {over(1, 0.5, 1.0), 3, 1, {"insertLayer(1, 1)", "insertLayer(1, 2)"}},
        {over(1, 0.5, 3.0), 2, 0, {"insertLayer(1, 2)", "insertLayer(1, 3)"}},
        {over(1, 0.5, 1.0), 1, 2, {}},
        {over(1, 0.1), 3, 1, {"insertSlide(1)"}},
        {over(1, 0.9), 3, 1, {"insertSlide(2)"}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.point.x());
        // The file is null here because the given counts are enough to compute the rows.
        EXPECT_EQ(texts(locator.dropLocationForDraggingSingleSlideSnippetFile(nullptr, row.point, row.layers,
                                                                              row.discardable)),
                  row.expected);
    }
}

// ---- Several files ----

// Slides 0 to 4 hold a layer each, slide 5 is blank and slide 6 holds one unfilled placeholder p.
struct WalkShow : DropShow {
    // The slides in `more` follow the fixed seven, so they start at index 7 and decide how the
    // walk goes on after the placeholder.
    explicit WalkShow(const std::vector<int> &more = {})
    {
        std::vector<int> counts = {1, 1, 1, 1, 1, 0, 1};
        counts.insert(counts.end(), more.begin(), more.end());
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        for (const int layers : counts) {
            auto built = authoringfixtures::slidesWithLayers({layers});
            slides.push_back(built.front());
        }
        // The model has to be attached once the slides are in the document, and the undo stack is
        // emptied so that a test starts clean. The placeholder is set last, as makePlaceholder()
        // looks its slide up in the show.
        document->setSlideObjects(slides);
        document->attachModelAfterReading();
        undo().removeAllActions();
        makePlaceholder(6, 0);
    }
    // All files are pictures, so the type never prevents a match with the image placeholder and
    // only the number of files matters. The locator is made on each call and so sees changes made
    // between two walks.
    Texts walk(int files, const QPointF &point,
               Options options = Options::fillBlankSlides | Options::fillPlaceholders | Options::breakAtChapter) const
    {
        Locator::Files dragged;
        for (int index = 0; index < files; ++index)
            dragged.push_back(file("a.jpg"));
        return texts(locator().dropLocationForDraggingMultipleVisualFiles(dragged, point, options));
    }
};

TEST(DropLocations, SeveralFilesFillABlankSlideAndAPlaceholderThenMakeNewSlides)
{
    // Between slide 5's left quarter line and its middle, so that the walk starts at slide 5.
    const QPointF point = over(5, 0.4);
    // The walk must end at index 7 both when the show ends there and when a filled slide follows.
    for (const std::vector<int> &more : {std::vector<int>{}, std::vector<int>{1}}) {
        const WalkShow show(more);
        // The first file fills blank slide 5, the second the placeholder on slide 6, and the third
        // finds no slot at 7. All files left over share a single insertSlide at the place where
        // the walk ended, however many they are.
        EXPECT_EQ(show.walk(3, point), (Texts{"insertLayer(5, 0)", "insertSlide(7)", "replaceLayer(6, 0)"}));
        // As many files as slots: nothing new.
        EXPECT_EQ(show.walk(2, point), (Texts{"insertLayer(5, 0)", "replaceLayer(6, 0)"}));
        EXPECT_EQ(show.walk(1, point), Texts{"insertLayer(5, 0)"});
    }

    // Slide 7 is now blank, so three slots follow one another: slides 5, 6 and 7. The show has
    // eight slides, and index 8 is past its end.
    const WalkShow show({0});
    const struct {
        const char *what;
        QPointF point;
        Options options;
        Texts expected;
    } cases[] = {
        // The left quarter never starts the walk; right of the middle rounds to the next slide.
        {"left quarter", over(5, 0.2), Options::fillBlankSlides | Options::fillPlaceholders, {"insertSlide(5)"}},
        {"right half",
         over(4, 0.6),
         Options::fillBlankSlides | Options::fillPlaceholders,
         {"insertLayer(5, 0)", "insertLayer(7, 0)", "replaceLayer(6, 0)"}},
        // A slide without a free slot ends the walk before it.
        {"filled slide", over(3, 0.4), Options::fillBlankSlides | Options::fillPlaceholders, {"insertSlide(3)"}},
        {"blank slides not filled", point, Options::fillPlaceholders, {"insertSlide(5)"}},
        {"placeholders not filled", point, Options::fillBlankSlides, {"insertLayer(5, 0)", "insertSlide(6)"}},
        {"past the end", over(8, 0.4), Options::fillBlankSlides | Options::fillPlaceholders, {"insertSlide(8)"}},
    };
    // Three files are dragged in each case. From over(4, 0.6) the index rounds to 5 and all three
    // find a slot. When placeholders are not to be filled, slide 6 has no slot, so one file goes
    // to slide 5 and the others to a new slide 6.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(show.walk(3, row.point, row.options), row.expected);
    }
}

TEST(DropLocations, SeveralFilesStopAtAChapterAfterTheFirstSlideWalked)
{
    // Slides 7, 8 and 9 are blank, so only the chapter at 8 or the end of the show can stop a walk
    // that starts at 7.
    WalkShow show({0, 0, 0});
    show.addChapter(8);
    EXPECT_EQ(show.walk(5, over(7, 0.4)), (Texts{"insertLayer(7, 0)", "insertSlide(8)"}));
    // Without breakAtChapter the walk passes slide 8 and uses all three blanks; the two files left
    // go to a new slide after the last one, at index 10.
    EXPECT_EQ(show.walk(5, over(7, 0.4), Options::fillBlankSlides | Options::fillPlaceholders),
              (Texts{"insertLayer(7, 0)", "insertLayer(8, 0)", "insertLayer(9, 0)", "insertSlide(10)"}));
    // The chapter of the first slide walked does not stop it.
    EXPECT_EQ(show.walk(2, over(8, 0.4)), (Texts{"insertLayer(8, 0)", "insertLayer(9, 0)"}));
}

TEST(DropLocations, SeveralFilesLeftOfTheFirstSlideGoBeforeItThoughItIsBlank)
{
    WalkShow show;
    show.undo().makeChangesWithoutUndoRegistration([&] { show.slide(0)->removeObjectFromVisualObjectsAtIndex(0); });
    // A filled first slide would also answer insertSlide(0) to the left of it, so the checks below
    // mean something only if the slide really is blank.
    ASSERT_TRUE(show.slide(0)->isBlankSlide());
    EXPECT_EQ(show.walk(2, QPointF(padding - 4.0, 100.0)), Texts{"insertSlide(0)"});
    // Its own left quarter says the same; its middle fills it.
    EXPECT_EQ(show.walk(2, over(0, 0.1)), Texts{"insertSlide(0)"});
    // The second file finds slide 1 filled, so the walk ends there and a new slide goes between
    // the two.
    EXPECT_EQ(show.walk(2, over(0, 0.4)), (Texts{"insertLayer(0, 0)", "insertSlide(1)"}));
}

TEST(DropLocations, SeveralFilesGiveAFileOnlyToAPlaceholderThatAddedALocation)
{
    // Slide 6 holds two unfilled placeholders of one smart group: the first fills both, the second adds
    // nothing and keeps its file for the new slide.
    WalkShow show;
    show.undo().makeChangesWithoutUndoRegistration(
        [&] { show.slide(6)->insertObjectInVisualObjects(SVModelObject::make<SVImageObject>(nullptr, nullptr), 1); });
    show.makePlaceholder(6, 1);
    // The group can be formed only now that both layers exist, because it stores their uuids.
    show.group({show.layer(6, 0), show.layer(6, 1)});
    // The second file goes to the group and yields two locations. The other placeholder adds no
    // location that is not already in the set, so the third file is still free and makes slide 7.
    EXPECT_EQ(show.walk(3, over(5, 0.4)),
              (Texts{"insertLayer(5, 0)", "insertSlide(7)", "replaceLayer(6, 0)", "replaceLayer(6, 1)"}));
    EXPECT_EQ(show.walk(2, over(5, 0.4)), (Texts{"insertLayer(5, 0)", "replaceLayer(6, 0)", "replaceLayer(6, 1)"}));

    // A placeholder that was filled before, or of another type than the next file, does not count.
    show.undo().makeChangesWithoutUndoRegistration([&] { show.layer(6, 0)->setPlaceholderReplaceCount(1); });
    // With the group dissolved each layer counts for itself. Row 0 has already been filled once
    // and is skipped, so the second file goes to row 1 and the third to a new slide.
    show.layer(6, 0)->setStoredSmartGroupUUIDs({});
    show.layer(6, 1)->setStoredSmartGroupUUIDs({});
    EXPECT_EQ(show.walk(3, over(5, 0.4)), (Texts{"insertLayer(5, 0)", "insertSlide(7)", "replaceLayer(6, 1)"}));
    // Files are handed out in order. The text file is next when the walk reaches slide 6 and does
    // not fit the image placeholder, so the walk ends there; the picture behind it is not tried in
    // its place.
    Locator::Files mixed = {file("a.jpg"), file("a.txt"), file("b.jpg")};
    EXPECT_EQ(texts(show.locator().dropLocationForDraggingMultipleVisualFiles(mixed, over(5, 0.4))),
              (Texts{"insertLayer(5, 0)", "insertSlide(6)"}));
}

// ---- Moved slides and audio items ----

TEST(DropLocations, MovedSlidesFillBlankSlidesUpToAChapterAndAudioFollowsThePointer)
{
    // Slides 1, 2, 4 and 5 are blank, and the chapter starts at slide 4.
    DropShow show;
    show.build({1, 0, 0, 1, 0, 0});
    show.addChapter(4);
    const auto moved = authoringfixtures::slidesWithLayers({1, 1, 1});
    const std::vector<std::shared_ptr<SVSlideObject>> two(moved.begin(), moved.begin() + 2);
    const Locator locator = show.locator();
    const Options both = Options::fillBlankSlides | Options::breakAtChapter;
    const struct {
        const char *what;
        // Moved slides differ from files in two ways. The left quarter of a blank slide does start
        // the walk, so over(1, 0.1) fills slide 1. A chapter on the first slide stops the walk at
        // once, so over(4, 0.1) gives insertSlide(4). Over a layer row the slides share one
        // insertLayer, here row 1 as 0.6 rounds up.
        QPointF point;
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        Options options;
        Texts expected;
    } cases[] = {
        {"two into two blanks", over(1, 0.1), two, both, {"insertLayer(1, 0)", "insertLayer(2, 0)"}},
        {"three, two blanks", over(1, 0.1), moved, both, {"insertLayer(1, 0)", "insertLayer(2, 0)", "insertSlide(3)"}},
        {"chapter on the first slide", over(4, 0.1), two, both, {"insertSlide(4)"}},
        {"chapter ignored",
         over(4, 0.1),
         moved,
         Options::fillBlankSlides,
         {"insertLayer(4, 0)", "insertLayer(5, 0)", "insertSlide(6)"}},
        {"blanks not filled", over(1, 0.1), two, Options::breakAtChapter, {"insertSlide(1)"}},
        {"at the end", over(5, 0.9), two, both, {"insertSlide(6)"}},
        {"over a layer row", over(0, 0.5, 0.6), two, both, {"insertLayer(0, 1)"}},
        {"no slides moved", over(1, 0.1), {}, both, {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(
            texts(locator.dropLocationForDraggingMultipleMediaObjects(row.point, row.slides, {}, {}, 0, row.options)),
            row.expected);
    }

    // Audio items keep their distance to the slide where the drag started, never before slide 0.
    const auto music = audiofixtures::audioItem(0, 2);
    const auto narration = audiofixtures::audioItem(2, 1);
    // Maps each item to the slide where it stood when the drag began. The last argument of the
    // calls below, 3, is the slide where the pointer was then.
    const QHash<QString, qint64> incoming = {{music->uuid(), 1}, {narration->uuid(), 3}};
    // The pointer has moved from slide 3 to slide 5, where 0.9 is not rounded up. Both items move
    // by 2: the music from 1 to 3 and the narration from 3 to 5. Track and lifetime stay as they
    // are in the item.
    EXPECT_EQ(
        texts(locator.dropLocationForDraggingMultipleMediaObjects(over(5, 0.9), {}, {music, narration}, incoming, 3)),
        (Texts{"addAudio(0, 3, 2)", "addAudio(2, 5, 1)"}));
    // Now the move is 0 - 3 = -3. The music would land on slide -2 and is held at 0, so the
    // distance between the two items is lost.
    EXPECT_EQ(
        texts(locator.dropLocationForDraggingMultipleMediaObjects(over(0, 0.9), {}, {music, narration}, incoming, 3)),
        (Texts{"addAudio(0, 0, 2)", "addAudio(2, 0, 1)"}));
}

TEST(DropLocations, SlideIndexRoundsAtTheMiddleAndAnswersAChapterForItsHiddenSlides)
{
    DropShow show;
    show.build({1, 1, 1, 1, 1, 1, 1, 1, 1});
    // The collapsed chapter covers slides 4 to 6, since the next chapter begins at slide 7.
    show.addChapter(4, false);
    show.addChapter(7, true);
    const Locator locator = show.locator();
    const struct {
        double x;
        // Rounding comes before the restriction: slide 6 at 0.6 rounds to 7, which has its own
        // expanded chapter and stays 7, whereas unrounded slide 6 is hidden and answers 4. The
        // result never exceeds the slide count, so slide 9 at 0.5 stays 9.
        bool round, restrict;
        qsizetype expected;
    } cases[] = {
        {slideX(2, 0.4), true, false, 2},  {slideX(2, 0.6), true, false, 3}, {slideX(2, 0.6), false, false, 2},
        {slideX(4, 0.2), true, true, 4},   {slideX(5, 0.2), true, true, 4},  {slideX(6, 0.9), false, true, 4},
        {slideX(6, 0.9), false, false, 6}, {slideX(6, 0.6), true, true, 7},  {slideX(7, 0.2), true, true, 7},
        {slideX(8, 0.2), false, true, 8},  {slideX(9, 0.5), true, true, 9},  {padding - 5.0, false, true, 0},
    };
    for (const auto &row : cases)
        EXPECT_EQ(locator.slideIndex(row.x, row.round, row.restrict), row.expected)
            << row.x << " " << row.round << " " << row.restrict;
}

TEST(DropLocations, AMovedAudioItemTriesTheFollowingTracksWhereItsSlideIsTaken)
{
    audiofixtures::AudioShow show({5, 5, 5, 5, 5, 5});
    const Geometry geometry = storyboardGeometry(show.count());
    const auto moved = audiofixtures::audioItem(0, 2);
    const QPointF overTrack0(slideX(2, 0.5), audioTop + 5.0);
    // The offset is added to the slide under the pointer, and the result is kept within the show:
    // 2 - 5 gives slide 0, and a point over slide 9 gives 6, the index after the last slide.
    const auto locate = [&](const QPointF &point, qint64 offset) {
        return texts(Locator(show.controller, geometry).dropLocationForDraggingAudioObject(moved, point, offset));
    };
    EXPECT_EQ(locate(overTrack0, 0), Texts{"addAudio(0, 2, 2)"});
    EXPECT_EQ(locate(overTrack0, -5), Texts{"addAudio(0, 0, 2)"});
    EXPECT_EQ(locate(QPointF(slideX(9, 0.5), audioTop + 40.0), 0), Texts{"addAudio(1, 6, 2)"});
    // The fixture takes slide, track and lifetime, whereas DropLocation::addAudio takes track,
    // slide and lifetime. This item covers slides 1 to 3 on track 0, so slide 2 is taken there and
    // the moved item goes to track 1.
    show.addAudio(1, 0, 3);
    EXPECT_EQ(locate(overTrack0, 0), Texts{"addAudio(1, 2, 2)"});
    show.addAudio(2, 1, 2);
    EXPECT_EQ(locate(overTrack0, 0), Texts{"addAudio(2, 2, 2)"});
    // This item fills slide 2 alone on the last track, so the proposal there is the slide right
    // after it, slide 3.
    show.addAudio(2, 2, 1);
    // All three taken: the last track's proposal, after its item.
    EXPECT_EQ(locate(overTrack0, 0), Texts{"addAudio(2, 3, 2)"});
}

TEST(DropLocations, AudioFilesAndMusicSnippetsTakeTheProposedPlaceOrReplaceTheItemUnderThePointer)
{
    audiofixtures::AudioShow show({5, 5, 5, 5, 5, 5});
    const auto music = show.addAudio(0, 0, 2);
    Geometry geometry = storyboardGeometry(show.count());
    const QRectF musicFrame(slideX(0, 0.0), audioTop, 2 * slideWidth, 23.0);
    // The frame and the item are captured by reference, so they have to live as long as the
    // locator that uses this geometry.
    geometry.cellAt = [&](CellKind kind, const QPointF &point) -> std::optional<Cell> {
        if (kind == CellKind::audio && musicFrame.contains(point))
            return Cell{musicFrame, nullptr, nullptr, music};
        return std::nullopt;
    };
    const Locator locator(show.controller, geometry);
    const QPointF overMusic(slideX(1, 0.5), audioTop + 5.0);
    // The expected lifetimes for audio files come from the controller itself, so these checks fix
    // the track and the slide and that the locator passes the duration on, not how long the
    // lifetime is.
    const auto &c = *show.controller;

    // The pointer is over slide 1, but the answer names the slide where the item starts, slide 0.
    EXPECT_EQ(texts(locator.dropLocationForDraggingAudioFile(11.0, overMusic, Options::allowReplacing)),
              Texts{"replaceAudio(0, 0)"});
    EXPECT_EQ(texts(locator.dropLocationForDraggingMusicSnippet(3, overMusic, Options::allowReplacing)),
              Texts{"replaceAudio(0, 0)"});
    // Music plays at slide 1: the file goes to the first free track there, the snippet after the music.
    EXPECT_EQ(texts(locator.dropLocationForDraggingAudioFile(11.0, overMusic)),
              Texts{DropLocation::addAudio(1, 1, c.proposedAudioLifetime(1, 1, 11.0)).description().toStdString()});
    // Music stays on track 0 and is not moved to a free track. The item there covers slides 0 and
    // 1, so the snippet starts at slide 2.
    EXPECT_EQ(texts(locator.dropLocationForDraggingMusicSnippet(3, overMusic)), Texts{"addAudio(0, 2, 3)"});
    // A longer snippet ends where the next music starts.
    show.addAudio(4, 0, 1);
    // A duration far longer than the show makes the music at slide 4 the only limit, which gives
    // the room left from slide 2 on.
    const qint64 room = c.proposedAudioLifetime(0, 2, 10000.0);
    // If the room were 30 or more, the snippet would fit uncut and the next check would not show
    // that it is shortened.
    ASSERT_LT(room, 30);
    EXPECT_EQ(texts(locator.dropLocationForDraggingMusicSnippet(30, overMusic)),
              Texts{DropLocation::addAudio(0, 2, room).description().toStdString()});
    // Past the last slide: an audio file at the end, no music snippet.
    const QPointF pastEnd(slideX(8, 0.5), audioTop + 70.0);
    // 70 / 31 rounds down to track 2, and slide 8 is held at 6, the slide count.
    EXPECT_EQ(texts(locator.dropLocationForDraggingAudioFile(11.0, pastEnd)),
              Texts{DropLocation::addAudio(2, 6, c.proposedAudioLifetime(2, 6, 11.0)).description().toStdString()});
    // A show with slides takes no music snippet after its end, while an empty show does take one
    // at slide 0.
    EXPECT_EQ(locator.dropLocationForDraggingMusicSnippet(3, pastEnd), std::nullopt);

    // An empty show: the file at slide 0 with the lifetime proposed for its duration.
    DropShow empty;
    const auto &e = *empty.controller;
    EXPECT_EQ(texts(empty.locator().dropLocationForDraggingAudioFile(11.0, QPointF(slideX(0, 0.5), audioTop))),
              Texts{DropLocation::addAudio(0, 0, e.proposedAudioLifetime(0, 0, 11.0)).description().toStdString()});
}

} // namespace
