// Drops over the real storyboard: the locations the controller computes from its own scene, and the yellow
// marks that show them, each where the cell, gap or track span it stands for lies.
#include "AudioFixtures.h"
#include "InsertCommandFixtures.h"
#include "StoryboardFixtures.h"

#include "import/SVDraggedFile.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVTransitionObject.h"
#include "storyboard/SVMacStoryboardAudioView.h"
#include "storyboard/SVMacStoryboardDropLocationView.h"
#include "storyboard/SVMacStoryboardLayerView.h"
#include "storyboard/SVMacStoryboardObjectView.h"
#include "storyboard/SVMacStoryboardViewController.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <string>

namespace {

using commandfixtures::CommandShow;
using storyboardfixtures::settle;
using storyboardfixtures::showScene;
using Storyboard = SVMacStoryboardViewController;
using Mode = SVMacStoryboardViewMode;
using DropLocation = SVMacStoryboardDropLocation;
using Locations = SVMacStoryboardDropLocations;
using Mark = SVMacStoryboardDropMark;
using Options = SVAuthoringSlideshowController::Options;

std::string text(const Locations &locations)
{
    std::vector<std::string> names;
    for (const auto &location : locations)
        names.push_back(location.description().toStdString());
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const auto &name : names)
        joined += (joined.empty() ? "" : " ") + name;
    return joined;
}

std::string text(const std::optional<DropLocation> &location)
{
    return location ? location->description().toStdString() : std::string();
}

// The view state a case runs in.
struct State {
    const char *name;
    Mode mode;
    double scale;
};
const State states[] = {{"storyboard at 1", Mode::storyboard, 1.0},
                        {"storyboard at 0.5", Mode::storyboard, 0.5},
                        {"timeline at 0.5", Mode::timeline, 0.5}};

// A shown storyboard of three slides (two layers, none, one) with an audio item of two slides on the music
// track and one of one slide on the narration track, both from slide 0.
struct DropScene : CommandShow {
    std::shared_ptr<Storyboard> storyboard;
    std::shared_ptr<SVAudioObject> music, narration;

    DropScene() : CommandShow({2, 0, 1})
    {
        storyboard = document->windowController()->storyboardViewController();
        showScene(document, *storyboard, QSize(700, 320));
        music = audiofixtures::audioItem(0, 2);
        narration = audiofixtures::audioItem(2, 1);
        controller->insert(music, slide(0), 0);
        controller->insert(narration, slide(0), 2);
        settle(*storyboard);
    }
    void enter(const State &state)
    {
        storyboard->setViewMode(state.mode);
        storyboard->setStoryboardScale(state.mode == Mode::storyboard ? state.scale : 1.0);
        storyboard->setTimelineScale(state.mode == Mode::timeline ? state.scale : 1.0);
        // Past the animations of the new layout.
        settle(*storyboard, 400);
    }
    SVMacStoryboardLayerView *cell(qsizetype slideIndex, qsizetype row) const
    {
        return storyboard->layerView(layer(slideIndex, row));
    }
    SVMacStoryboardBlankView *blank(qsizetype slideIndex) const
    {
        return dynamic_cast<SVMacStoryboardBlankView *>(
            storyboard->scene().modelToViewMap().value(SVMacStoryboardBlankView::key(*slide(slideIndex))));
    }
    // The mark of a location assigned alone, made afresh.
    Mark *markOf(const DropLocation &location) const
    {
        storyboard->drops().setDropLocations({});
        storyboard->drops().setDropLocations({location});
        return storyboard->drops().dropLocationLayers().value(location).data();
    }
    std::vector<Mark *> marksInScene() const
    {
        std::vector<Mark *> marks;
        for (QGraphicsItem *child : storyboard->rootView()->childItems())
            if (auto *mark = dynamic_cast<Mark *>(child))
                marks.push_back(mark);
        return marks;
    }
};

std::shared_ptr<SVDraggedFile> imageFile()
{
    return std::make_shared<SVURLDraggedFile>(QUrl::fromLocalFile(QStringLiteral("/nowhere/a.jpg")));
}

TEST(StoryboardDrops, TheControllersGeometryFindsTheSlideRowCellAndTrackUnderThePoint)
{
    DropScene scene;
    scene.undo().makeChangesWithoutUndoRegistration([&] { scene.layer(2, 0)->setIsPlaceholder(true); });
    for (const State &state : states) {
        scene.enter(state);
        const auto locator = scene.storyboard->drops().dropLocator();
        for (qsizetype index = 0; index < 3; ++index) {
            const QRectF tile = scene.storyboard->slideView(scene.slide(index))->frame();
            EXPECT_EQ(locator.geometry().layoutRect(tile.center().x())->first, index) << state.name;
            EXPECT_EQ(locator.slideIndex(tile.left() + 1.0, false), index) << state.name;
            const double y = scene.storyboard->layoutRect(index).center().y();
            EXPECT_EQ(text(locator.dropLocationForDraggingSingleVisualObject({tile.left() + 1.0, y})),
                      DropLocation::insertSlide(index).description().toStdString())
                << state.name;
            EXPECT_EQ(text(locator.dropLocationForDraggingSingleVisualObject({tile.right() - 1.0, y})),
                      DropLocation::insertSlide(index + 1).description().toStdString())
                << state.name;
        }
        // Just inside a cell's bottom edge: the boundary below that row; just inside the top row's top edge:
        // after the last layer.
        const double x = scene.cell(0, 0)->frame().center().x();
        struct Row {
            double y;
            const char *expected;
        };
        for (const Row &row : {Row{scene.cell(0, 0)->frame().bottom() - 1.0, "insertLayer(0, 0)"},
                               Row{scene.cell(0, 1)->frame().bottom() - 1.0, "insertLayer(0, 1)"},
                               Row{scene.cell(0, 1)->frame().top() + 1.0, "insertLayer(0, 2)"}})
            EXPECT_EQ(text(locator.dropLocationForDraggingSingleVisualObject({x, row.y})), row.expected) << state.name;
        // A file over the blank cell fills it; over the placeholder's cell it replaces it.
        ASSERT_TRUE(scene.blank(1)) << state.name;
        EXPECT_EQ(text(locator.dropLocationForDraggingSingleVisualFile(imageFile(), scene.blank(1)->frame().center())),
                  "insertLayer(1, 0)")
            << state.name;
        EXPECT_EQ(
            text(locator.dropLocationForDraggingSingleVisualFile(imageFile(), scene.cell(2, 0)->frame().center())),
            "replaceLayer(2, 0)")
            << state.name;
        // Each audio item's cell lies on its track, and a file dropped on it replaces it.
        for (const auto &audio : {scene.music, scene.narration}) {
            auto *cell = scene.storyboard->audioObjectView(audio);
            ASSERT_TRUE(cell) << state.name;
            EXPECT_EQ(locator.geometry().trackIndex(cell->frame().center().y()), audio->trackIndex()) << state.name;
            EXPECT_EQ(
                text(locator.dropLocationForDraggingAudioFile(5.0, cell->frame().center(), Options::allowReplacing)),
                DropLocation::replaceAudio(audio->trackIndex(), 0).description().toStdString())
                << state.name;
        }
    }
}

TEST(StoryboardDrops, EachMarkLiesOnTheCellGapOrTrackSpanOfItsLocation)
{
    DropScene scene;
    for (const State &state : states) {
        scene.enter(state);
        const bool storyboard = state.mode == Mode::storyboard;
        const double s = storyboard ? state.scale : 1.0;
        auto &controller = *scene.storyboard;

        // A new layer between rows 0 and 1: in the gap between their cells.
        const QRectF lower = scene.cell(0, 0)->frame(), upper = scene.cell(0, 1)->frame();
        const Mark *between = scene.markOf(DropLocation::insertLayer(0, 1));
        ASSERT_TRUE(between) << state.name;
        EXPECT_DOUBLE_EQ(between->frame().top(), upper.bottom()) << state.name;
        EXPECT_DOUBLE_EQ(between->frame().bottom(), lower.top()) << state.name;
        EXPECT_DOUBLE_EQ(between->frame().left(), lower.left()) << state.name;
        EXPECT_FALSE(between->path()) << state.name;
        EXPECT_EQ(between->zPosition(), 0.0) << state.name;
        if (storyboard) {
            EXPECT_DOUBLE_EQ(between->frame().width(), lower.width()) << state.name;
            EXPECT_DOUBLE_EQ(between->cornerRadius(), 4.0 * s) << state.name;
        } else {
            // Over the whole slide and the transition into the next one.
            EXPECT_DOUBLE_EQ(between->frame().width(),
                             controller.layoutRect(0).width() + scene.blank(1)->incomingTransitionOffset())
                << state.name;
        }

        // After the last layer: the last cell's outline one row higher; on a slide without layers, the
        // blank cell's outline where the blank cell is.
        const Mark *after = scene.markOf(DropLocation::insertLayer(0, 2));
        ASSERT_TRUE(after && after->path()) << state.name;
        EXPECT_EQ(*after->path(), scene.cell(0, 1)->outlinePath()) << state.name;
        EXPECT_EQ(after->frame().topLeft(),
                  upper.topLeft() - QPointF(0.0, controller.scene().verticalOffsetBetweenVisualViews()))
            << state.name;
        const Mark *intoBlank = scene.markOf(DropLocation::insertLayer(1, 0));
        ASSERT_TRUE(intoBlank && intoBlank->path()) << state.name;
        EXPECT_EQ(*intoBlank->path(), scene.blank(1)->outlinePath()) << state.name;
        EXPECT_EQ(intoBlank->frame(), scene.blank(1)->frame()) << state.name;

        // A replaced layer: a box inside its cell, above the cells.
        const Mark *replace = scene.markOf(DropLocation::replaceLayer(0, 1));
        ASSERT_TRUE(replace) << state.name;
        EXPECT_TRUE(upper.contains(replace->frame())) << state.name;
        // Over the cell's thumbnail.
        EXPECT_EQ(replace->frame().center(),
                  scene.cell(0, 1)->thumbnailRect(state.mode).translated(upper.topLeft()).center())
            << state.name;
        EXPECT_EQ(replace->zPosition(), 1000.0) << state.name;
        EXPECT_GT(replace->zValue(), scene.cell(0, 1)->zValue()) << state.name;
        EXPECT_GT(replace->zValue(), controller.audioObjectView(scene.music)->zValue()) << state.name;

        // New audio of the music and narration items' places: over their cells (up to where their slides
        // end: in the timeline an item reaches further by its fade-out); replacing one: its cell half a
        // point in.
        for (const auto &audio : {scene.music, scene.narration}) {
            const SVMacStoryboardAudioView *view = controller.audioObjectView(audio);
            const QRectF cell = view->frame();
            const double fadeout = state.mode == Mode::timeline ? view->checkpointOffsets().second : 0.0;
            EXPECT_EQ(fadeout, state.mode == Mode::timeline ? 100.0 * state.scale : 0.0) << state.name;
            const Mark *add = scene.markOf(DropLocation::addAudio(audio->trackIndex(), 0, audio->lifetime()));
            ASSERT_TRUE(add) << state.name;
            EXPECT_EQ(add->frame(), cell.adjusted(0.0, 0.0, -fadeout, 0.0)) << state.name;
            EXPECT_EQ(add->zPosition(), 1000.0) << state.name;
            const Mark *swap = scene.markOf(DropLocation::replaceAudio(audio->trackIndex(), 0));
            ASSERT_TRUE(swap) << state.name;
            EXPECT_EQ(swap->frame(), cell.adjusted(0.5, 0.5, -0.5, -0.5)) << state.name;
        }
        // Track 2 lies two track pitches below track 0.
        const double track0 = scene.markOf(DropLocation::addAudio(0, 1, 1))->frame().top();
        const double track2 = scene.markOf(DropLocation::addAudio(2, 1, 1))->frame().top();
        EXPECT_DOUBLE_EQ(track2 - track0, (controller.trackGap(controller.viewMode()) +
                                           controller.audioViewSize(controller.viewMode()).height()) *
                                              2 * s)
            << state.name;
    }
}

TEST(StoryboardDrops, ANewSlideIsABarInTheGapOrInTheTimelineAPolygonAlongTheIncomingTransition)
{
    DropScene scene;
    scene.enter(states[0]);
    const Mark *first = scene.markOf(DropLocation::insertSlide(0));
    ASSERT_TRUE(first);
    // Slide 0 starts at x 20: 8 wide from 16, 96 high beside the first layer's cell, radius 4.
    EXPECT_EQ(first->frame(), QRectF(16, scene.cell(0, 0)->frame().bottom() - 96, 8, 96));
    EXPECT_EQ(first->cornerRadius(), 4.0);
    EXPECT_EQ(first->zPosition(), 0.0);
    EXPECT_FALSE(first->path());
    scene.enter(states[1]);
    EXPECT_EQ(scene.markOf(DropLocation::insertSlide(1))->frame(),
              QRectF(20 + 52 - 2, scene.cell(0, 0)->frame().bottom() - 48, 4, 48));

    scene.enter(states[2]);
    auto &controller = *scene.storyboard;
    for (const auto &transition : {scene.slide(1)->transitionObject(), scene.slide(2)->transitionObject()})
        ASSERT_GT(transition->duration(), 0.0);
    // The width the transition into slide 1 overlaps it: its duration at 100 points a second, at scale 0.5.
    const double m = scene.slide(1)->transitionObject()->duration() * 100 * 0.5;
    EXPECT_DOUBLE_EQ(scene.blank(1)->incomingTransitionOffset(), m);
    EXPECT_DOUBLE_EQ(scene.cell(2, 0)->incomingTransitionOffset(),
                     scene.slide(2)->transitionObject()->duration() * 100 * 0.5);
    const double top = scene.cell(0, 0)->frame().top();
    struct Case {
        qsizetype slide;
        double overlap;
    };
    // After the last slide nothing overlaps: 1 point wide before the half-point inset.
    for (const Case &c : {Case{1, m}, Case{3, 0.0}}) {
        const Mark *mark = scene.markOf(DropLocation::insertSlide(c.slide));
        ASSERT_TRUE(mark && mark->path()) << c.slide;
        const double left = controller.layoutRect(c.slide).left();
        EXPECT_EQ(mark->frame(), QRectF(left + 0.5, top + 0.5, std::max(c.overlap, 1.0) - 1, 31)) << c.slide;
        EXPECT_EQ(mark->zPosition(), 1000.0);
        // Twelve points wide around the slide's edge and the overlap's end, top to bottom of the row.
        EXPECT_EQ(mark->path()->boundingRect(), QRectF(-6, 0, c.overlap + 12, 31)) << c.slide;
        const double middle = 31.5 / 2;
        for (const QPointF &inside : {QPointF(0, 30), QPointF(c.overlap / 2, middle), QPointF(c.overlap, 1)})
            EXPECT_TRUE(mark->path()->contains(inside)) << c.slide << " " << inside.x() << "," << inside.y();
        // Where the bars do not overlap: the left one stops at the middle, the right one starts there.
        if (c.overlap > 12) {
            for (const QPointF &outside : {QPointF(0, 1), QPointF(c.overlap, 30)})
                EXPECT_FALSE(mark->path()->contains(outside)) << c.slide << " " << outside.x() << "," << outside.y();
        }
    }
    // The storyboard mode shows every item the same width: no overlap there.
    scene.enter(states[0]);
    EXPECT_EQ(scene.blank(1)->incomingTransitionOffset(), 0.0);
}

TEST(StoryboardDrops, MarksFollowTheSetKeepingThoseThatStayAndEndWithTheDrag)
{
    DropScene scene;
    scene.enter(states[0]);
    auto &controller = *scene.storyboard;
    const DropLocation a = DropLocation::insertSlide(1), b = DropLocation::insertLayer(0, 1),
                       c = DropLocation::replaceLayer(2, 0);
    controller.drops().setDropLocations({a, b});
    const QPointer<Mark> markA = controller.drops().dropLocationLayers().value(a),
                         markB = controller.drops().dropLocationLayers().value(b);
    ASSERT_TRUE(markA && markB);
    EXPECT_EQ(markA->parentItem(), controller.rootView());
    // The same set again makes nothing new.
    controller.drops().setDropLocations({a, b});
    EXPECT_EQ(scene.marksInScene().size(), 2u);
    EXPECT_EQ(controller.drops().dropLocationLayers().value(a), markA);
    // A set that shares one location keeps that mark and removes the other.
    controller.drops().setDropLocations({b, c});
    EXPECT_FALSE(markA);
    EXPECT_EQ(controller.drops().dropLocationLayers().value(b), markB);
    EXPECT_EQ(scene.marksInScene().size(), 2u);
    EXPECT_EQ(controller.drops().dropLocations(), (Locations{b, c}));

    // The drag is over: nothing is marked, and the storyboard has the keyboard.
    controller.scrollView()->window()->setFocus();
    controller.dropEnded();
    EXPECT_TRUE(controller.drops().dropLocations().isEmpty());
    EXPECT_TRUE(controller.drops().dropLocationLayers().isEmpty());
    EXPECT_TRUE(scene.marksInScene().empty());
    EXPECT_FALSE(markB);
    EXPECT_EQ(controller.scrollView()->window()->focusWidget(), controller.scrollView());
}

TEST(StoryboardDrops, WhatAMarkNeedsMissingGivesAnInvisibleMarkThatIsStillRemovedLater)
{
    DropScene scene;
    scene.enter(states[0]);
    auto &controller = *scene.storyboard;
    // Assigned before the slide goes, its mark stays as it was while the drag lasts.
    const DropLocation early = DropLocation::replaceLayer(2, 0);
    controller.drops().setDropLocations({early});
    const QPointer<Mark> kept = controller.drops().dropLocationLayers().value(early);
    const QRectF frame = kept->frame();
    scene.controller->deleteObject(scene.slide(2));
    settle(controller);
    const std::vector<DropLocation> missing = {
        DropLocation::insertLayer(2, 0),  DropLocation::replaceLayer(2, 0), DropLocation::replaceAudio(0, 2),
        DropLocation::replaceLayer(0, 5), DropLocation::replaceAudio(1, 0),
    };
    for (const auto &location : missing) {
        if (location == early)
            continue;
        controller.drops().setDropLocations({early, location});
        const Mark *mark = controller.drops().dropLocationLayers().value(location);
        ASSERT_TRUE(mark) << location.description().toStdString();
        EXPECT_EQ(mark->frame(), QRectF()) << location.description().toStdString();
        EXPECT_EQ(mark->cornerRadius(), 0.0);
        EXPECT_EQ(mark->zPosition(), 0.0);
        EXPECT_FALSE(mark->path());
        EXPECT_EQ(controller.drops().dropLocationLayers().value(early), kept);
        EXPECT_EQ(kept->frame(), frame);
    }
    controller.drops().setDropLocations({});
    EXPECT_TRUE(scene.marksInScene().empty());
}

TEST(StoryboardDrops, WithoutADocumentEveryMarkIsTheFallbackAndOutsideAWindowTheKeyboardStaysWhereItIs)
{
    const auto storyboard = std::make_shared<Storyboard>();
    QWidget *view = storyboard->view();
    ASSERT_TRUE(storyboard->rootView());
    EXPECT_TRUE(storyboard->drops().dropLocator().dropLocationForDraggingSingleVisualObject({30, 30}).isEmpty());
    storyboard->drops().setDropLocations({DropLocation::insertSlide(0), DropLocation::addAudio(0, 0, 1)});
    ASSERT_EQ(storyboard->drops().dropLocationLayers().size(), 2);
    for (const auto &mark : storyboard->drops().dropLocationLayers()) {
        ASSERT_TRUE(mark);
        EXPECT_EQ(mark->frame(), QRectF());
        EXPECT_EQ(mark->parentItem(), storyboard->rootView());
    }
    storyboard->dropEnded();
    EXPECT_TRUE(storyboard->drops().dropLocationLayers().isEmpty());
    EXPECT_EQ(view->focusWidget(), nullptr);
}

// Blends the colour over white, as the scene drawn on a white image shows it.
QColor overWhite(const QColor &color)
{
    const double a = color.alphaF();
    const auto blend = [a](double component) { return (component * a + (1.0 - a)) * 255.0; };
    return QColor::fromRgbF(float(blend(color.redF()) / 255.0), float(blend(color.greenF()) / 255.0),
                            float(blend(color.blueF()) / 255.0));
}

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
}

TEST(StoryboardDrops, TheYellowBarIsDrawnInTheGapLeftOfTheSlide)
{
    DropScene scene;
    scene.enter(states[0]);
    auto &controller = *scene.storyboard;
    auto *root = controller.rootView();
    const auto render = [&] {
        QImage image(root->size().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        root->scene()->render(&painter, QRectF(image.rect()), root->mapRectToScene(root->boundingRect()));
        return image;
    };
    const QColor yellow = overWhite(storyboardDropHighlightColor(0.65));
    // Slide 2 starts at 228: the gap between the cells of slides 1 and 2 is 224 … 232. (Its transition's
    // marker stands over the middle of the gap.)
    const double y = scene.cell(2, 0)->frame().top() + 10;
    const auto yellowAt = [&](const QImage &image, double x) { return near(image.pixelColor(int(x), int(y)), yellow); };
    const QImage before = render();
    EXPECT_FALSE(yellowAt(before, 228));
    controller.drops().setDropLocations({DropLocation::insertSlide(2)});
    const QImage during = render();
    // (Column 228 itself carries the faint divider at the trailing edge of slide 1's tile.)
    for (const double x : {225.0, 227.0, 229.0, 231.0})
        EXPECT_TRUE(yellowAt(during, x)) << x << " " << during.pixelColor(int(x), int(y)).name().toStdString();
    // Not over the cells beside it, nor above the first row.
    for (const double x : {220.0, 236.0})
        EXPECT_FALSE(yellowAt(during, x)) << x;
    EXPECT_FALSE(near(during.pixelColor(228, int(scene.cell(2, 0)->frame().top() - 20)), yellow));
    controller.dropEnded();
    EXPECT_FALSE(yellowAt(render(), 228));
}

TEST(StoryboardDrops, TheDropLocationViewIsARoundedYellowPanelAtHalfAlpha)
{
    SVMacStoryboardDropLocationView view;
    view.resize(40, 20);
    EXPECT_EQ(view.backgroundColor(), storyboardDropHighlightColor(0.5));
    EXPECT_EQ(SVMacStoryboardDropLocationView::cornerRadius, 4.0);
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor middle = image.pixelColor(20, 10);
    EXPECT_NEAR(middle.alphaF(), 0.5, 0.02);
    EXPECT_TRUE(near(middle, storyboardDropHighlightColor(1.0))) << middle.name().toStdString();
    // The corners are rounded off.
    EXPECT_LT(image.pixelColor(0, 0).alphaF(), 0.2);
    EXPECT_LT(image.pixelColor(39, 19).alphaF(), 0.2);
}

} // namespace
