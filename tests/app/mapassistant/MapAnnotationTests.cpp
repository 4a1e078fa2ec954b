// The views of the annotations on the assistant's map: how faint each is in each edit mode, where each
// sits on its coordinate, and the named pictures and cursors of the map.

#include "mapassistant/SVLocationPointAnnotation.h"
#include "mapassistant/SVLocationPointAnnotationView.h"
#include "mapassistant/SVMacMapAssistantViewController.h"
#include "mapassistant/SVMapAnnotationView.h"
#include "mapassistant/SVMapAssistantImages.h"
#include "mapassistant/SVMapLabelAnnotation.h"
#include "mapassistant/SVMapLabelAnnotationView.h"
#include "mapassistant/SVMapViewNative.h"
#include "mapassistant/SVRoutePointAnnotation.h"
#include "mapassistant/SVRoutePointAnnotationView.h"

#include "support/TestSupport.h"

#include "platform/foundation/DebounceScheduler.h"

#include <gtest/gtest.h>

using EditMode = SVMacMapAssistantViewController::EditMode;

namespace {

// The mode goes in before the preparation, which applies the alpha of the mode stored by then.
// makeView() returns null for an annotation of an unknown kind, so pass only locations, route
// points and labels.
std::shared_ptr<SVMapAnnotationView> preparedView(const std::shared_ptr<SVMapPointAnnotation> &annotation,
                                                  EditMode mode)
{
    auto view = SVMapViewNative::makeView(annotation);
    view->setEditMode(mode);
    view->prepareForDisplay();
    return view;
}

} // namespace

TEST(MapAnnotations, EachViewIsClearInItsOwnModeAndFaintInTheOthers)
{
    struct Case {
        const char *what;
        std::shared_ptr<SVMapPointAnnotation> annotation;
        double map;
        double locations;
        double route;
    };
    const Case cases[] = {
        {"a location", std::make_shared<SVLocationPointAnnotation>(), 0.16, 1.0, 0.16},
        {"a route point", std::make_shared<SVRoutePointAnnotation>(), 0.16, 0.16, 1.0},
        {"a label", std::make_shared<SVMapLabelAnnotation>(), 1.0, 0.33, 0.33},
    };
    for (const Case &c : cases) {
        const auto view = SVMapViewNative::makeView(c.annotation);
        // Stops here if a kind has no view, since everything below dereferences it.
        ASSERT_TRUE(view) << c.what;
        EXPECT_FALSE(view->isEnabled()) << c.what << ": never selected by a click";
        EXPECT_FALSE(view->isDraggable()) << c.what;
        // One view through every mode: its alpha follows without the view being made again.
        const std::pair<EditMode, double> modes[] = {
            {EditMode::route, c.route}, {EditMode::locations, c.locations}, {EditMode::map, c.map}};
        for (const auto &[mode, alpha] : modes) {
            view->setEditMode(mode);
            EXPECT_EQ(view->editMode(), mode) << c.what;
            EXPECT_DOUBLE_EQ(view->alpha(), alpha) << c.what;
        }
    }
    // The plain base class is not one of the three kinds, and asking for its view gives null and
    // not a default view.
    EXPECT_FALSE(SVMapViewNative::makeView(std::make_shared<SVMapPointAnnotation>())) << "no view for other kinds";
}

TEST(MapAnnotations, PreparingAViewGivesItItsLookAndTheAlphaOfItsStoredMode)
{
    // A location shown while the route is edited comes up faint, centred on its coordinate.
    const auto location = std::make_shared<SVLocationPointAnnotation>();
    const auto view = SVMapViewNative::makeView(location);
    // Making a view does not draw it yet; the picture appears only with prepareForDisplay().
    EXPECT_TRUE(view->image().isNull()) << "no look before it is prepared";
    view->setEditMode(EditMode::route);
    view->prepareForDisplay();
    EXPECT_DOUBLE_EQ(view->alpha(), 0.16);
    EXPECT_EQ(view->image(), SVMapAssistantImages::image(QStringLiteral("map-assistant-way-point")));
    // frame() takes the place of the coordinate on the map and returns the rectangle of the
    // picture around it.
    EXPECT_EQ(view->frame({100, 100}).center(), QPointF(100, 100));

    // A route point's dot grows for a waypoint once the view renders again.
    const auto point = std::make_shared<SVRoutePointAnnotation>();
    const auto dot = preparedView(point, EditMode::route);
    // Only the size matters here, so the place handed in can be the origin.
    const QSizeF plain = dot->frame({}).size();
    point->setIsWaypoint(true);
    // Called directly, so the new size can be read at once without waiting for the view to react
    // to the changed flag.
    dot->render();
    EXPECT_GT(dot->frame({}).width(), plain.width());
    EXPECT_EQ(dot->frame({50, 60}).center(), QPointF(50, 60));
}

TEST(MapAnnotations, ALabelSitsOnItsCoordinateByItsAnchor)
{
    // The anchor shifts the frame's centre by a share of its size. With {-0.5, -0.5} the centre
    // lies half a width to the right of the coordinate and half a height above it, which puts the
    // bottom left corner on (200, 150).
    struct Case {
        const char *what;
        QPointF anchor;
        // The corner of the label's frame that lies on the coordinate.
        QPointF (QRectF::*corner)() const;
    };
    const Case cases[] = {
        {"above and to the right (the map label)", {-0.5, -0.5}, &QRectF::bottomLeft},
        {"below and to the right (the stage label)", {-0.5, 0.5}, &QRectF::topLeft},
        {"centred", {0.0, 0.0}, &QRectF::center},
    };
    const QPointF at(200, 150);
    for (const Case &c : cases) {
        const auto label = std::make_shared<SVMapLabelAnnotation>();
        label->setText(QStringLiteral("Map 2112 \u2715 1188 px"));
        label->setAnchor(c.anchor);
        const auto view = preparedView(label, EditMode::map);
        const QRectF frame = view->frame(at);
        // Also rules out an empty frame, whose corners all coincide and would pass the checks
        // below for any anchor.
        ASSERT_GT(frame.width(), frame.height()) << c.what;
        // Calls the QRectF member function that the case names, so that one loop can check a
        // different corner each time.
        const QPointF corner = (frame.*c.corner)();
        EXPECT_NEAR(corner.x(), at.x(), 0.01) << c.what;
        EXPECT_NEAR(corner.y(), at.y(), 0.01) << c.what;
    }
    // A label without text draws nothing.
    const auto empty = preparedView(std::make_shared<SVMapLabelAnnotation>(), EditMode::map);
    EXPECT_TRUE(empty->image().isNull());
}

TEST(MapAnnotations, ALabelIsDrawnOncePerBurstOfChangesWithTheValuesThenStored)
{
    using namespace std::chrono_literals;
    // Declared before the view, which uses it for its delayed drawing, so that it is destroyed
    // after the view.
    platform::DebounceScheduler scheduler;
    // With the manual clock time passes only through advance(), so the delay is tested exactly and
    // without waiting.
    scheduler.setManualClock(true);
    const auto label = std::make_shared<SVMapLabelAnnotation>();
    label->setText(QStringLiteral("Stage 1920 \u2715 1080 px"));
    SVMapLabelAnnotationView view(label, QStringLiteral("SVMapLabelAnnotationView"), scheduler);
    int repaints = 0;
    // Set after the constructor has already drawn once, so that first drawing is not among the
    // repaints counted.
    view.needsDisplay = [&] { ++repaints; };
    EXPECT_EQ(view.renderCount(), 1) << "drawn at once for its annotation";
    const QSizeF small = view.frame({}).size();

    label->setText(QStringLiteral("Stage 3840 \u2715 2160 px"));
    label->setTextColor(Qt::black);
    label->setFillColor(QColor(250, 200, 0));
    // Three changes in a row and still no drawing after 9 ms. The tenth millisecond brings a
    // single one that holds all three.
    scheduler.advance(9ms);
    EXPECT_EQ(view.renderCount(), 1) << "not within the burst";
    scheduler.advance(1ms);
    EXPECT_EQ(view.renderCount(), 2) << "once after it";
    EXPECT_EQ(repaints, 1);
    // The badge in the new fill, inside the clear margin of 5 points (10 pixels).
    const QImage drawn = view.image();
    // At two pixels per point the margin takes the pixels 0 to 9, so column 11 is just inside the
    // badge and column 4 well outside it.
    EXPECT_EQ(drawn.pixelColor(11, drawn.height() / 2), QColor(250, 200, 0));
    EXPECT_EQ(drawn.pixelColor(4, drawn.height() / 2).alpha(), 0) << "the margin stays clear";

    // The font is applied: a larger one makes a larger badge.
    QFont large = SVMapLabelAnnotation::defaultFont();
    large.setPointSizeF(22.0);
    label->setFont(large);
    scheduler.advance(10ms);
    // The larger font has caused the third drawing, which the count of 4 after the new anchor
    // takes into account.
    EXPECT_GT(view.frame({}).height(), small.height() * 1.5);

    // A new anchor draws again and moves the picture; a new coordinate only moves it.
    label->setAnchor({-0.5, 0.5});
    scheduler.advance(10ms);
    EXPECT_EQ(view.renderCount(), 4);
    // With -0.5 as the horizontal anchor the left edge lies on the coordinate.
    EXPECT_NEAR(view.frame({100, 100}).topLeft().x(), 100.0, 0.01);
    label->setCoordinate({10.0, 20.0});
    scheduler.advance(10ms);
    // Still 4: the coordinate changes where the picture goes and not what it shows, so drawing it
    // again would be wasted.
    EXPECT_EQ(view.renderCount(), 4);

    // Reused for another label, the view no longer follows the first.
    const auto other = std::make_shared<SVMapLabelAnnotation>();
    other->setText(QStringLiteral("Map"));
    view.setAnnotation(other);
    // Taking over another label draws at once, without the delay: no time has been advanced since
    // setAnnotation().
    EXPECT_EQ(view.renderCount(), 5);
    label->setText(QStringLiteral("changed"));
    scheduler.advance(10ms);
    // A view still tied to the first label would have drawn a sixth time here.
    EXPECT_EQ(view.renderCount(), 5);
    other->setText(QStringLiteral("Map 1 \u2715 1 px"));
    scheduler.advance(10ms);
    EXPECT_EQ(view.renderCount(), 6);
}

TEST(MapAnnotations, ARoutePointFollowsItsWaypointFlagAndAReusedViewOnlyItsNewPoint)
{
    const QImage track = SVMapAssistantImages::image(QStringLiteral("map-assistant-track-point"));
    const QImage way = SVMapAssistantImages::image(QStringLiteral("map-assistant-way-point"));
    ASSERT_FALSE(track.isNull());
    // If the two pictures were equal, the comparisons below would pass whichever one the view
    // shows.
    ASSERT_NE(track, way);

    const auto first = std::make_shared<SVRoutePointAnnotation>();
    first->setIsWaypoint(true);
    SVRoutePointAnnotationView view(first, QStringLiteral("SVRoutePointAnnotationView"));
    int repaints = 0;
    view.needsDisplay = [&] { ++repaints; };
    EXPECT_EQ(view.image(), way);
    first->setIsWaypoint(false);
    // The view takes up a changed flag through the main queue, so the queue has to run before the
    // picture is read.
    testsupport::drainMainQueue();
    EXPECT_EQ(view.image(), track) << "the marker follows the flag, the annotation stays";
    // Only that a repaint was requested matters, not how many.
    EXPECT_GT(repaints, 0);

    const auto second = std::make_shared<SVRoutePointAnnotation>();
    view.setAnnotation(second);
    testsupport::drainMainQueue();
    EXPECT_EQ(view.image(), track);
    // The flag is set on the point that the view has let go. If the view still listened to it, the
    // waypoint picture would come back.
    first->setIsWaypoint(true);
    testsupport::drainMainQueue();
    EXPECT_EQ(view.image(), track) << "the old point's changes no longer reach the view";
    second->setIsWaypoint(true);
    testsupport::drainMainQueue();
    EXPECT_EQ(view.image(), way);
    EXPECT_EQ(view.frame({30, 40}).center(), QPointF(30, 40));
}

TEST(MapAnnotations, TheMapsPicturesAndCursorsExistByName)
{
    for (const char *name : {"map-assistant-way-point", "map-assistant-track-point", "cursor-move",
                             "cursor-resize-tl-br", "cursor-resize-bl-tr"}) {
        const QImage image = SVMapAssistantImages::image(QString::fromLatin1(name));
        ASSERT_FALSE(image.isNull()) << name;
        // Two pixels per point: the cursors' 16 × 16 points are 32 × 32 pixels.
        EXPECT_DOUBLE_EQ(image.devicePixelRatio(), 2.0) << name;
        // Something is drawn on it.
        EXPECT_GT(image.pixelColor(image.width() / 2, image.height() / 2).alpha(), 0) << name;
    }
    for (const char *name : {"cursor-move", "cursor-resize-tl-br", "cursor-resize-bl-tr"}) {
        const auto cursor = SVMapAssistantImages::cursor(QString::fromLatin1(name));
        ASSERT_TRUE(cursor.has_value()) << name;
        // The hot spot is given in points and is the middle of the 16 × 16 picture. Giving it in
        // pixels would put it on the corner.
        EXPECT_EQ(cursor->hotSpot(), QPoint(8, 8)) << name;
        EXPECT_EQ(SVMapAssistantImages::image(QString::fromLatin1(name)).deviceIndependentSize(), QSizeF(16, 16));
    }
    // The two diagonals differ.
    EXPECT_NE(SVMapAssistantImages::image(QStringLiteral("cursor-resize-tl-br")),
              SVMapAssistantImages::image(QStringLiteral("cursor-resize-bl-tr")));
    // An unknown name is answered with a null image and an empty optional, so callers can test for
    // it.
    EXPECT_TRUE(SVMapAssistantImages::image(QStringLiteral("cursor-unknown")).isNull());
    EXPECT_FALSE(SVMapAssistantImages::cursor(QStringLiteral("cursor-unknown")).has_value());
}
