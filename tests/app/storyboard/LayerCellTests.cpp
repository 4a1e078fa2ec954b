/*
 * Checks the geometry, icons, thumbnail and warning state of a storyboard's layer cells, and how a
 * rebuild of the storyboard brings them back. Some tests use a cell on its own, inside LooseCell;
 * the others get theirs from a storyboard view controller through layerView. Table-driven tests
 * stream the row's text or values into the failure message, so that a failing row can be found.
 * The icon rectangles and hit points are written with y growing upward, and upwardToQt turns them
 * over for a given cell height. The two rebuild tests turn the main queue by hand, because settle
 * would run past the stages they look at.
 */
#include "InsertCommandFixtures.h"
#include "StoryboardFixtures.h"
#include "support/TestSupport.h"

#include "layers/SVImageObject.h"
#include "layers/SVVideoObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "storyboard/SVMacStoryboardLayerView.h"

#include "model/SVTransform.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"

#include <QImage>
#include <QPainter>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// This file's own names, apart from those of the test files compiled with it.
namespace layer_cell_tests {

namespace {

using commandfixtures::CommandShow;
using storyboardfixtures::settle;
using storyboardfixtures::showScene;
using Mode = SVMacStoryboardViewMode;
using Cell = SVMacStoryboardLayerView;
using State = SVMediaObject::AuthoringState;

std::shared_ptr<SVMacStoryboardViewController> storyboardOf(const CommandShow &show)
{
    return show.document->windowController()->storyboardViewController();
}

// A cell of the given frame size laid out in the mode, on the show's first layer, outside any scene: its
// geometry is its own.
struct LooseCell {
    CommandShow show{{1, 1}};
    // Declared after the show, so it is destroyed first, while the document and layer it was given
    // still exist.
    Cell cell;
    // The first slide's incoming transition lasts `transition` seconds (a cut for 0).
    LooseCell(Mode mode, double scale, QSizeF size, double transition = 1.0)
    {
        // A duration alone is enough for a transition that takes room; a cut is told by its type,
        // whatever duration is set.
        if (transition > 0.0)
            show.slide(0)->transitionObject()->setDuration(transition);
        else
            show.slide(0)->transitionObject()->setType(SVTransitionType::cut);
        cell.setDocument(show.document);
        cell.setModelObject(show.layer(0, 0));
        cell.updateLayout(mode, true, scale, false);
        // The frame starts at (10, 20) and not at the origin, so a rectangle worked out in the
        // parent's coordinates would miss the expected numbers.
        cell.setFrame(QRectF(QPointF(10, 20), size));
    }
};

// The layer's thumbnail, announced as the thumbnail code announces a fresh one.
void giveThumbnail(SVVisualObject &layer, const std::optional<QImage> &image)
{
    // Stored before the announcement, so that an observer which reads the layer on being notified
    // finds the new picture.
    layer.setThumbnailImage(image);
    platform::NotificationCenter::defaultCenter().post(QString(SVVisualObject::thumbnailDidChangeNotification), &layer);
}

// A video layer whose movie is known to last 4 s, played from 0 to 4 s.
std::shared_ptr<SVVideoObject> fourSecondVideo()
{
    const auto video = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
    // The duration is handed over as a known value, so no movie file is needed.
    SVVideoObject::VideoValues facts;
    facts.duration = 4.0;
    video->setVideoValues(facts);
    video->setOutPoint(4.0);
    return video;
}

QImage filled(QSize size, QColor colour)
{
    // RGB32 is opaque, so a pixel read back from the screen shows the fill colour and not a blend
    // with what lies behind it.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(LayerCell, IconsAndInsetByModeAndScale)
{
    struct Case {
        const char *what;
        Mode mode;
        double scale;
        double transition;
        QSizeF size;
        // The Up rectangles are in the cell's upward coordinates, the Down ones are the same after
        // upwardToQt. In a cell 96 high, a lock at y 78 and 16 high lands at 96 - 78 - 16 = 2.
        QRectF lockUp, alertUp, lockDown, alertDown;
        double inset;
    };
    // At half the scale every length halves, the inset included. In the timeline rows an icon of
    // 16 centred on a height of 32 starts at (32 - 16) / 2 = 8, and turning it over gives 32 - 8 -
    // 16 = 8 again. The alert lies at 100 + 4 = 104 after the transition; after the cut 0 + 4 is
    // below the minimum, so 6 applies.
    const Case cases[] = {
        {"storyboard at 1",
         Mode::storyboard,
         1.0,
         1.0,
         {96, 96},
         {78, 78, 16, 16},
         {3, 77, 16, 16},
         {78, 2, 16, 16},
         {3, 3, 16, 16},
         0.25},
        {"storyboard at 0.5",
         Mode::storyboard,
         0.5,
         1.0,
         {48, 48},
         {39, 39, 8, 8},
         {1.5, 38.5, 8, 8},
         {39, 1, 8, 8},
         {1.5, 1.5, 8, 8},
         0.125},
        // On the timeline the lock is centred on a cell of the timeline's height, the alert 4 points past the
        // slide's incoming transition (1 s: 100 points), and at least 6 points in.
        {"timeline",
         Mode::timeline,
         1.0,
         1.0,
         {300, 32},
         {282, 8, 16, 16},
         {104, 8, 16, 16},
         {282, 8, 16, 16},
         {104, 8, 16, 16},
         0.25},
        {"timeline after a cut",
         Mode::timeline,
         1.0,
         0.0,
         {300, 32},
         {282, 8, 16, 16},
         {6, 8, 16, 16},
         {282, 8, 16, 16},
         {6, 8, 16, 16},
         0.25},
    };
    for (const Case &c : cases) {
        // A fresh show and cell for each row, so that no transition or layout carries over to the
        // next.
        LooseCell loose(c.mode, c.scale, c.size, c.transition);
        const Cell &cell = loose.cell;
        EXPECT_EQ(cell.lockedIconRect(), c.lockUp) << c.what;
        EXPECT_EQ(cell.alertIconRect(), c.alertUp) << c.what;
        const QTransform toQt = Cell::upwardToQt(c.size.height());
        EXPECT_EQ(toQt.mapRect(cell.lockedIconRect()), c.lockDown) << c.what;
        EXPECT_EQ(toQt.mapRect(cell.alertIconRect()), c.alertDown) << c.what;
        // Exact comparison is fine here: 0.25 and 0.125 have exact binary forms.
        EXPECT_EQ(cell.strokeInset(), c.inset) << c.what;
    }
}

TEST(LayerCell, TheThumbnailIsAspectFittedAndAnUndecodableOneShowsThePlaceholder)
{
    // The expected rectangles keep the picture's proportions and centre it. 200 x 100 is scaled by
    // 0.42 to 84 x 42 and starts at y = 6 + (84 - 42) / 2 = 27. The placeholder's 180 x 120
    // becomes 84 x 56 and starts at y = 6 + (84 - 56) / 2 = 20.
    struct Case {
        const char *what;
        std::optional<QImage> image;
        QRectF expected;
    };
    // Storyboard at 1: the picture goes into (6, 6, 84, 84).
    const Case cases[] = {
        {"a wide picture", filled({200, 100}, Qt::red), {6, 27, 84, 42}},
        {"a tall picture", filled({100, 200}, Qt::red), {27, 6, 42, 84}},
        {"none yet: 180 x 120", std::nullopt, {6, 20, 84, 56}},
        {"one that could not be decoded", QImage(), {6, 20, 84, 56}},
    };
    for (const Case &c : cases) {
        LooseCell loose(Mode::storyboard, 1.0, {96, 96});
        // The picture arrives after the cell was bound to its layer, so the cell has to take up a
        // later change.
        giveThumbnail(*loose.show.layer(0, 0), c.image);
        // An optional that holds a null QImage stands for a failed decode. The cell must report no
        // thumbnail for it, just as for an empty optional.
        EXPECT_EQ(loose.cell.thumbnail().has_value(), c.image && !c.image->isNull()) << c.what;
        EXPECT_EQ(loose.cell.thumbnailRect(Mode::storyboard), c.expected) << c.what;
    }
}

TEST(LayerCell, TransitionsStepTheOutlineOnTheTimelineOnly)
{
    CommandShow show({1, 1, 1});
    // A slide owns the transition that leads into it. For the cell on slide 1, its own transition
    // is therefore the incoming one and that of slide 2 the outgoing one: 1.0 s and 0.5 s at 100
    // points a second make 100 and 50 points.
    show.slide(1)->transitionObject()->setDuration(1.0);
    show.slide(2)->transitionObject()->setDuration(0.5);
    const auto storyboard = storyboardOf(show);
    storyboard->setViewMode(Mode::timeline);
    storyboard->setTimelineScale(1.0);
    showScene(show.document, *storyboard, QSize(900, 300));
    settle(*storyboard);
    Cell *cell = storyboard->layerView(show.layer(1, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->timescale(), 100.0);
    EXPECT_EQ(cell->incomingTransitionOffset(), 100.0);
    EXPECT_EQ(cell->outgoingTransitionOffset(), 50.0);
    // The lower half spans the cell; the upper half starts 100 points in and reaches 50 points past it.
    const QRectF b = cell->boundingRect();
    const std::vector<QRectF> rects = cell->shapeRects(Mode::timeline);
    ASSERT_EQ(rects.size(), 3u);
    // The first rectangle is the part that only the lower half fills, as wide as the incoming
    // transition. It is inset by 0.25 at the left and bottom, and its height is half of what is
    // left once 0.25 is taken off both edges.
    EXPECT_EQ(rects[0], QRectF(0.25, 0.25, 100, (b.height() - 0.5) / 2));
    // The last rectangle is the overhang into the next slide's transition. It begins at the inset
    // right edge and not at the cell's full width.
    EXPECT_EQ(rects[2].left(), b.width() - 0.25);
    EXPECT_EQ(rects[2].width(), 50.0);
    const QRectF outline = cell->shapePath(Mode::timeline).boundingRect();
    // The path ends 0.5 beyond the right side of the last rectangle, which lies at b.width() -
    // 0.25 + 50. The tolerance takes up rounding in the sum.
    EXPECT_NEAR(outline.right(), b.width() - 0.25 + 0.5 + 50.0, 1e-9);

    // The points lie on either side of a step. At the top, 50 is left of the 100 point transition
    // and 102 just right of it, while 40 past the cell is still within the 50 point overhang.
    // Below there is no overhang, so 3 past the cell hits the duration edge and 30 past it hits
    // nothing.
    struct Hit {
        const char *what;
        QPointF up; // upward, in the cell
        bool hits;
    };
    const Hit hits[] = {
        {"the lower half at its left", {2, 4}, true},
        {"the upper half before the transition ends", {50, b.height() - 4}, false},
        {"the incoming transition's edge", {102, b.height() - 4}, true},
        {"the upper half past the cell", {b.width() + 40, b.height() - 4}, true},
        {"just past the right edge below: the duration edge", {b.width() + 3, 4}, true},
        {"further past it below", {b.width() + 30, 4}, false},
    };
    // contains takes a point in the parent's coordinates with y growing downward, so each point is
    // turned over first and then moved by the cell's position.
    const QTransform toQt = Cell::upwardToQt(b.height());
    for (const Hit &h : hits)
        EXPECT_EQ(cell->contains(cell->pos() + toQt.map(h.up)), h.hits) << h.what;

    // A cut takes no room; in the storyboard mode neither takes any.
    show.slide(1)->transitionObject()->setType(SVTransitionType::cut);
    // Read with no settle after the change of type, so the offset must follow the transition
    // without waiting for a new layout.
    EXPECT_EQ(cell->incomingTransitionOffset(), 0.0);
    storyboard->setViewMode(Mode::storyboard);
    settle(*storyboard);
    EXPECT_EQ(cell->outgoingTransitionOffset(), 0.0);
    // With no transition to step around, the outline is a single rectangle.
    EXPECT_EQ(cell->shapeRects(Mode::storyboard).size(), 1u);
    const QRectF square = cell->boundingRect();
    EXPECT_FALSE(cell->contains(cell->pos() + toQt.map(QPointF(square.width() + 2, 4))))
        << "no duration edge past the cell in the storyboard mode";
}

TEST(LayerCell, AFoldedChapterOnTheTimelineHasNoTransitionsAndNoThumbnail)
{
    CommandShow show({1, 1, 1});
    // Slide 2 has a real transition, so the offset of 0 expected below comes from the folding and
    // not from a cut.
    show.slide(2)->transitionObject()->setDuration(1.0);
    // The chapter starts on slide 1 and takes in slide 2, the one examined. It must be added
    // before chapterObject() is used to fold it.
    show.controller->addChapterObject(show.slide(1));
    show.slide(1)->chapterObject()->setExpanded(false);
    const auto storyboard = storyboardOf(show);
    storyboard->setViewMode(Mode::timeline);
    showScene(show.document, *storyboard, QSize(900, 300));
    settle(*storyboard);
    Cell *cell = storyboard->layerView(show.layer(2, 0));
    // Folding hides the picture but does not remove the cell: the layer must still have a view.
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->incomingTransitionOffset(), 0.0);
    EXPECT_TRUE(cell->thumbnailRect(Mode::timeline).isEmpty());
}

TEST(LayerCell, AVideoTooShortForItsSlideGetsTheStripedBand)
{
    CommandShow show({1, 1});
    const auto video = fourSecondVideo();
    // Inserted at index 1, which leaves the slide's first layer at index 0 as the one that is no
    // video.
    show.controller->insert(video, show.slide(0), 1);
    show.slide(0)->setDuration(5.0);
    show.slide(1)->transitionObject()->setDuration(1.0);
    const auto storyboard = storyboardOf(show);
    storyboard->setViewMode(Mode::storyboard);
    showScene(show.document, *storyboard, QSize(600, 300));
    settle(*storyboard);
    Cell *cell = storyboard->layerView(video);
    ASSERT_TRUE(cell);
    // The video has to cover the slide and the transition out of it: 5 s + 1 s = 6 s, of which it
    // fills 4.
    EXPECT_DOUBLE_EQ(cell->mediaDurationFraction(), 4.0 / 6.0);
    EXPECT_TRUE(cell->showMediaDurationWarning());
    const QRectF box = cell->shapePath(Mode::storyboard).boundingRect();
    const std::optional<QRectF> band = cell->durationWarningRect();
    ASSERT_TRUE(band);
    // The band covers the uncovered share at the right end of the cell, here (6 - 4) / 6, a third
    // of the outline's width.
    EXPECT_NEAR(band->left(), box.right() - box.width() / 3.0, 1e-9);
    EXPECT_NEAR(band->width(), box.width() / 3.0, 1e-9);

    struct Case {
        const char *what;
        std::function<void()> change;
        double fraction;
        bool band;
    };
    // With the 1 s transition the first row needs 4.001 s. The 0.001 s that is missing is under a
    // frame of 1/60 s, so the fraction is 1. Two frames are not forgiven: 4 / (4 + 2/60). A band
    // rectangle exists even in rows whose fraction is 1, so its presence alone does not say that
    // the video is too short.
    const Case cases[] = {
        // Short of its slide by less than a frame (an encoder's rounding), it shows no difference on any.
        {"a millisecond short", [&] { show.slide(0)->setDuration(3.001); }, 1.0, true},
        {"two frames short", [&] { show.slide(0)->setDuration(3.0 + 2.0 / 60.0); }, 4.0 / (4.0 + 2.0 / 60.0), true},
        {"a looping video fills any slide", [&] { video->setLoops(true); }, 1.0, true},
        {"warnings suppressed: no band", [&] { show.slide(0)->setSuppressWarnings(true); }, 1.0, false},
    };
    // The changes act on one show and stay in force, so the rows must keep their order: the last
    // row's fraction is 1 because the row before it made the video loop.
    for (const Case &c : cases) {
        c.change();
        EXPECT_DOUBLE_EQ(cell->mediaDurationFraction(), c.fraction) << c.what;
        EXPECT_EQ(cell->durationWarningRect().has_value(), c.band) << c.what;
    }
    // A layer that is no video: no band at all.
    EXPECT_FALSE(storyboard->layerView(show.layer(0, 0))->durationWarningRect());
}

TEST(LayerCell, TheAlertIconByStateAndTheSlidesSuppression)
{
    struct Case {
        State state;
        bool suppressed;
        Cell::AlertIcon icon;
    };
    // A slide's suppression takes away the icon of a warning but not that of an error: the missing
    // file keeps its icon with suppression on.
    const Case cases[] = {
        {State::ok, false, Cell::AlertIcon::none},
        {State::zoomWarning, false, Cell::AlertIcon::warning},
        {State::zoomWarning, true, Cell::AlertIcon::none},
        {State::mediaDurationWarning, false, Cell::AlertIcon::warning},
        {State::missingMediaFile, true, Cell::AlertIcon::error},
        {State::incompatibleMediaFile, false, Cell::AlertIcon::error},
    };
    for (const Case &c : cases) {
        LooseCell loose(Mode::storyboard, 1.0, {96, 96});
        loose.show.slide(0)->setSuppressWarnings(c.suppressed);
        loose.show.layer(0, 0)->setAuthoringState(c.state);
        EXPECT_EQ(loose.cell.alertIcon(), c.icon) << int(c.state) << c.suppressed;
    }
}

TEST(LayerCell, TheCellWritesItsLayersMediaWarnings)
{
    struct Case {
        const char *what;
        bool video;
        bool loops;
        double zoom; // the picture's, for the image layers
        bool suppressed;
        State before, after;
    };
    // The update works both ways: it raises a warning that applies and takes back one that no
    // longer does. It leaves a missing file and the file format warning as they are, and touches
    // nothing on a slide that suppresses warnings. In the first row the video lasts 4 s where 5 +
    // 1 = 6 s are needed.
    const Case cases[] = {
        {"a 4 s video on a 5 s slide before a 1 s transition", true, false, 1.0, false, State::ok,
         State::mediaDurationWarning},
        {"a looping one fills it", true, true, 1.0, false, State::mediaDurationWarning, State::ok},
        {"a missing file stays missing", true, false, 1.0, true, State::missingMediaFile, State::missingMediaFile},
        {"a missing file stays missing, warnings on", true, false, 1.0, false, State::missingMediaFile,
         State::missingMediaFile},
        {"warnings suppressed: untouched", true, false, 1.0, true, State::ok, State::ok},
        {"a picture never shown at more than half its size", false, false, 0.5, false, State::ok, State::zoomWarning},
        {"a picture at its size", false, false, 1.0, false, State::zoomWarning, State::ok},
        {"a picture with a higher warning", false, false, 0.5, false, State::fileFormatWarning,
         State::fileFormatWarning},
    };
    for (const Case &c : cases) {
        CommandShow show({1, 1});
        std::shared_ptr<SVVisualObject> layer = show.layer(0, 0);
        if (c.video) {
            const auto video = fourSecondVideo();
            video->setLoops(c.loops);
            show.controller->insert(video, show.slide(0), 1);
            layer = video;
        }
        show.slide(0)->setDuration(5.0);
        show.slide(1)->transitionObject()->setDuration(1.0);
        show.slide(0)->setSuppressWarnings(c.suppressed);
        // Written after the other edits, and the test turns no queue before the update below, so
        // the state checked at the end is the work of that one call.
        layer->setAuthoringState(c.before);
        const auto storyboard = storyboardOf(show);
        Cell *cell = storyboard->layerView(layer);
        ASSERT_TRUE(cell) << c.what;
        if (!c.video) {
            // Without transforms the loop below would set nothing, and the row would test whatever
            // zoom the layer has by default.
            ASSERT_FALSE(layer->transforms().empty()) << c.what;
            // Each transform gets the zoom, since a single one left larger would show the picture
            // at more than half its size.
            for (const auto &transform : layer->transforms())
                transform->setZoom(c.zoom);
        }
        // Called directly, so that the result does not depend on the delay that follows a change.
        cell->updateAuthoringState();
        EXPECT_EQ(layer->authoringState(), c.after) << c.what;
    }
}

TEST(LayerCell, AChangeThatMattersIsEvaluatedATenthOfASecondLater)
{
    CommandShow show({1, 1});
    const auto video = fourSecondVideo();
    show.slide(0)->setDuration(3.0);
    show.controller->insert(video, show.slide(0), 1);
    const auto storyboard = storyboardOf(show);
    // Long enough for the delay of a tenth of a second to run out, here and after the second
    // change.
    settle(*storyboard, 250);
    EXPECT_EQ(video->authoringState(), State::ok) << "a 4 s video fills a 3 s slide";
    show.slide(0)->setDuration(8.0);
    // Read in the same turn as the change. After a settle, a delayed evaluation could not be told
    // from an immediate one.
    EXPECT_EQ(video->authoringState(), State::ok) << "not at once";
    settle(*storyboard, 250);
    EXPECT_EQ(video->authoringState(), State::mediaDurationWarning);
}

// The storyboard on screen, pixels read back: a slide whose photo is red shows red inside its cell's
// thumbnail rectangle, and a new thumbnail shows once its layer announces it.
TEST(LayerCell, TheCellShowsItsLayersThumbnailOnScreen)
{
    CommandShow show({1, 1});
    const auto storyboard = storyboardOf(show);
    storyboard->setViewMode(Mode::storyboard);
    storyboard->setStoryboardScale(1.0);
    showScene(show.document, *storyboard, QSize(600, 300));
    giveThumbnail(*show.layer(1, 0), filled({160, 90}, Qt::red));
    settle(*storyboard);
    Cell *cell = storyboard->layerView(show.layer(1, 0));
    ASSERT_TRUE(cell);
    const auto shown = [&](QPointF rootPoint) {
        const QImage image = storyboard->scrollView()->grab().toImage();
        // The grabbed image is in device pixels and the point in logical ones: at a ratio of 2,
        // the point (50, 40) is the pixel (100, 80).
        const QPoint at = storyboardfixtures::inViewport(*storyboard, rootPoint) * image.devicePixelRatio();
        return image.pixelColor(at);
    };
    const QRectF thumbnail = cell->thumbnailRect(Mode::storyboard).translated(cell->frame().topLeft());
    // Makes sure that the points taken 3 in from the corners are well inside a picture and not in
    // an empty rectangle.
    ASSERT_GT(thumbnail.width(), 40.0);
    for (const QPointF &point :
         {thumbnail.center(), thumbnail.topLeft() + QPointF(3, 3), thumbnail.bottomRight() - QPointF(3, 3)}) {
        const QColor colour = shown(point);
        // Limits instead of exact values leave room for scaling and colour conversion.
        EXPECT_GT(colour.red(), 220) << colour.name().toStdString();
        EXPECT_LT(colour.green() + colour.blue(), 40) << colour.name().toStdString();
    }
    // The other slide's layer has no picture: no red in its cell.
    Cell *other = storyboard->layerView(show.layer(0, 0));
    // The limit is looser than for the picture, because a neutral grey background has a red part
    // as well.
    EXPECT_LT(shown(other->frame().center()).red(), 200);

    // The new picture has the size of the old one, so the thumbnail rectangle worked out above
    // still holds.
    giveThumbnail(*show.layer(1, 0), filled({160, 90}, Qt::blue));
    settle(*storyboard);
    const QColor colour = shown(thumbnail.center());
    EXPECT_GT(colour.blue(), 220) << colour.name().toStdString();
    EXPECT_LT(colour.red(), 40) << colour.name().toStdString();
}

// An image layer whose thumbnail is drawn on request and that counts the requests.
class CountingImageObject : public SVImageObject {
public:
    using SVImageObject::SVImageObject;
    std::optional<QImage> createThumbnail(const ThumbnailSource &) const override
    {
        ++asked;
        return filled({160, 120}, Qt::red);
    }
    // Mutable because createThumbnail is const, and atomic because the count can rise on another
    // thread while the test reads it.
    mutable std::atomic<int> asked = 0;
};

// The show's slides replaced by one of 60 slides with one layer each, made by `make`, on a storyboard of
// scale 1 whose pane shows 500 points of it: the last slide lies 6000 points away.
std::shared_ptr<SVMacStoryboardViewController> sixtySlides(const CommandShow &show,
                                                           const std::function<std::shared_ptr<SVImageObject>()> &make)
{
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    for (int index = 0; index < 60; ++index) {
        auto slide = SVModelObject::make<SVSlideObject>();
        // `make` is called once for each slide, in order, so a caller that records its layers
        // finds the one of slide i at index i.
        slide->insertObjectInVisualObjects(make(), 0);
        slides.push_back(slide);
    }
    show.document->setSlideObjects(slides);
    show.document->attachModelAfterReading();
    const auto storyboard = storyboardOf(show);
    storyboard->setViewMode(Mode::storyboard);
    storyboard->setStoryboardScale(1.0);
    showScene(show.document, *storyboard, QSize(500, 300));
    // The first build is over when this returns, so a rebuild that a test asks for starts from a
    // finished storyboard.
    settle(*storyboard);
    return storyboard;
}

TEST(LayerCell, ARebuildStartsTheThumbnailsOfTheCellsNearSightBeforeItMakesThemAndNoneFarAway)
{
    CommandShow show;
    std::vector<std::shared_ptr<CountingImageObject>> layers;
    const auto storyboard = sixtySlides(show, [&] {
        layers.push_back(SVModelObject::make<CountingImageObject>(nullptr, nullptr));
        return layers.back();
    });
    // Requests made by the first build must not count: from here on the numbers belong to the
    // rebuild alone.
    for (const auto &layer : layers)
        layer->asked = 0;

    storyboard->asyncRebuildViewHierarchy();
    const auto cell = [&](qsizetype slide) { return storyboard->layerView(show.layer(slide, 0)); };
    // Stops at the first turn that yields a cell, before it is placed. The limit of 40 turns ends
    // the loop if none comes, and the assertion then reports it.
    for (int turn = 0; turn < 40 && !cell(0); ++turn)
        platform::DispatchQueue::main().runPending();
    ASSERT_TRUE(cell(0));
    // Made, not placed yet, and its thumbnail already asked for: the render comes without another turn of the
    // main queue.
    EXPECT_TRUE(cell(0)->frame().isEmpty());
    // Waits up to about 5 s by sleeping and does not turn the main queue, so a render that needed
    // another turn would leave the count at 0.
    const auto asked = [](const CountingImageObject &layer) {
        for (int wait = 0; wait < 5000 && layer.asked == 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return layer.asked.load();
    };
    EXPECT_EQ(asked(*layers[0]), 1);

    settle(*storyboard);
    ASSERT_TRUE(testsupport::spinUntil([&] { return cell(0)->thumbnail().has_value(); }));
    // Still 1 after the cell was placed and shown: the early request is used and not repeated.
    EXPECT_EQ(layers[0]->asked, 1);
    EXPECT_EQ(layers[59]->asked, 0);
    EXPECT_FALSE(cell(59)->thumbnail());
}

TEST(LayerCell, CellsPlacedDuringARebuildTakeTheirThumbnailsBeforeTheStripShowsAndThoseFarOutOfSightNone)
{
    CommandShow show;
    const auto storyboard = sixtySlides(show, [] {
        auto layer = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        // In memory already, so that a cell that asks has it at once.
        layer->setThumbnailImage(filled({160, 120}, Qt::red));
        return layer;
    });

    storyboard->asyncRebuildViewHierarchy();
    const auto cell = [&](qsizetype slide) { return storyboard->layerView(show.layer(slide, 0)); };
    // A cell exists before it has a frame, so its existence alone does not mean that it is placed.
    const auto placed = [&] { return cell(0) && !cell(0)->frame().isEmpty(); };
    for (int turn = 0; turn < 40 && !placed(); ++turn)
        platform::DispatchQueue::main().runPending();
    ASSERT_TRUE(placed());
    // Placed, and the strip still hidden: the cell in sight holds its picture, the one 6000 points away none.
    EXPECT_FALSE(storyboard->rootView()->isVisible());
    EXPECT_TRUE(cell(0)->thumbnail());
    ASSERT_TRUE(cell(59));
    // The far cell is made but still has no frame when the first one has, so placing the cells
    // takes more than one turn.
    EXPECT_TRUE(cell(59)->frame().isEmpty());
    // Its layer holds a picture in memory, so the missing thumbnail means that the cell has not
    // asked for it.
    EXPECT_FALSE(cell(59)->thumbnail());

    settle(*storyboard);
    EXPECT_TRUE(storyboard->rootView()->isVisible());
    EXPECT_TRUE(cell(0)->thumbnail());
    EXPECT_FALSE(cell(59)->thumbnail());
}

} // namespace

} // namespace layer_cell_tests
