/*
 * Runs the opacity group of the inspector against a small show and compares the curves that end up
 * on the image layers. The shared struct builds the layers, selects them and shows the group;
 * tests then click the action menu or the disclosure button and read points, undo names and
 * visibility back. Changes of the model and of the selection reach the view through the main
 * queue, so tests drain it before they look at the view. The model pasteboard is shared by the
 * whole process, so it is emptied for each new group and filled after that where a test needs
 * stored values.
 */
#include "EnvelopeFixtures.h"
#include "UiFixtures.h"

#include "optionsviews/SVMacOpacityInspector.h"
#include "optionsviews/SVMultiValueEnvelopeView.h"

#include "model/SVEnvelope.h"
#include "pasteboard/SVModelPasteboard.h"
#include "slideshow/SVSlideObject.h"
#include "theme/SVMacActionPopup.h"

#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVPopupMenu.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

using envelopetests::EnvelopePanel;
using envelopetests::Points;
using envelopetests::pointsOf;

// Full opacity over the whole width: two points share x 0 and two share x 1, so the curve rises
// and falls vertically.
const Points box{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
// The curve the layers start with. It differs from the ready-made ones, so a layer that was not
// written can be told from one that was.
const Points edited{{0, 0}, {0.2, 1}, {0.8, 1}, {1, 0}};

// The opacity group over the image layers of one slide, all selected, expanded unless told.
struct Opacity : EnvelopePanel {
    // Set at the end of the constructor, once the selection and the pasteboard are ready for it.
    SVMacOpacityInspector *view = nullptr;
    // Backs the binding of the group, so a click on the disclosure button writes it. The binding
    // captures this, so the struct must stay where it was made.
    bool expanded = true;

    explicit Opacity(int layers = 3, bool startsExpanded = true)
        : EnvelopePanel(layers, edited), expanded(startsExpanded)
    {
        selectAll();
        // A curve copied by an earlier test would still be here, and Paste would find it.
        SVModelPasteboard::shared().setStorage({});
        SVModelPasteboard::shared().setLastKnownEnvelopePoints(std::nullopt);
        // The inspector gets a function that fetches the selection controller, not the controller
        // itself.
        view =
            place(new SVMacOpacityInspector(
                      [this] { return std::shared_ptr<HVSelectionController>(controller->imageObjectsController()); },
                      platform::Binding<bool>([this] { return expanded; }, [this](const bool &on) { expanded = on; })),
                  QSize(260, 80));
    }
    // Chooses the entry of the action menu with the title, as a user does.
    void choose(const QString &title)
    {
        // Stays false when the title is missing or its entry is disabled, so a choice that did
        // nothing fails the test instead of passing silently.
        bool found = false;
        // The handler stands in for running the menu on screen, which would wait for a user.
        hvpopupmenu::setExec([&](QMenu &menu, const QPoint &) {
            for (QAction *action : menu.actions()) {
                if (action->text() == title && action->isEnabled()) {
                    found = true;
                    action->trigger();
                }
            }
        });
        uitests::click(view->actionPopup());
        // The handler refers to locals of this call, so it has to go before they do.
        hvpopupmenu::setExec({});
        EXPECT_TRUE(found) << title.toStdString();
        testsupport::drainMainQueue();
    }
    // Reads the curves of the first slide in layer order. They are copies of the points, so a
    // result taken before a later edit keeps its values.
    std::vector<Points> curves() const
    {
        std::vector<Points> all;
        for (int i = 0; i < slide(0)->countOfVisualObjects(); ++i)
            all.push_back(pointsOf(*envelope(i)));
        return all;
    }
};

// Constant and Reset both end in the box, while Fade in climbs from 0 at x 0.2 to 1 at x 0.3 and
// stays there until x 1. The group is made anew for each title, so the undo stack holds nothing
// but the step under test.
TEST(OpacityInspector, EachReadyMadeCurveGivesEveryLayerACurveOfItsOwnInOneStep)
{
    struct Case {
        const char *title;
        Points points;
    };
    for (const Case &c : {Case{"Constant", box}, Case{"Fade in", {{0.2, 0}, {0.3, 1}, {1, 1}, {1, 0}}},
                          Case{"Fade out", {{0, 0}, {0, 1}, {0.7, 1}, {0.8, 0}}},
                          Case{"Fade in/out", {{0.2, 0}, {0.3, 1}, {0.7, 1}, {0.8, 0}}}, Case{"Reset", box}}) {
        Opacity opacity;
        opacity.choose(QString::fromLatin1(c.title));
        EXPECT_EQ(opacity.curves(), std::vector<Points>(3, c.points)) << c.title;
        EXPECT_EQ(opacity.undo().undoActionName(), QStringLiteral("Opacity")) << c.title;
        // A later edit of one layer's curve leaves the others.
        EXPECT_NE(opacity.envelope(0), opacity.envelope(1)) << c.title;
        // Changes a point in place: were the points shared between layers, the 0.5 would show up
        // in the second layer too. Keeping it out of undo leaves the menu choice as the one
        // recorded step.
        opacity.undo().makeChangesWithoutUndoRegistration([&] { opacity.envelope(0)->points()[1]->setY(0.5); });
        EXPECT_EQ(pointsOf(*opacity.envelope(1)), c.points) << c.title;
        // Puts the height back, so that the undo below starts from the state the menu choice left.
        opacity.undo().makeChangesWithoutUndoRegistration(
            [&] { opacity.envelope(0)->points()[1]->setY(c.points[1].y); });

        opacity.undo().undo();
        EXPECT_EQ(opacity.curves(), std::vector<Points>(3, edited)) << c.title << ": undone in one step";
        EXPECT_FALSE(opacity.undo().canUndo()) << c.title;
    }
}

TEST(OpacityInspector, ACopiedCurvePastesOntoEverySelectedLayer)
{
    Opacity opacity;
    opacity.undo().makeChangesWithoutUndoRegistration([&] {
        // Unlike the start curve in both values and number of points, so the pasted result can
        // only come from this layer.
        opacity.envelope(2)->setPoints(envelopetests::newPoints({{0.1, 0.3}, {0.9, 0.6}}));
    });
    // Copy needs one source, so the selection is narrowed to the third layer. The queue is not
    // drained here; the refresh brings the view up to date.
    opacity.controller->select({}, {opacity.selectedLayers()[2]}, {}, false);
    opacity.view->refresh();
    opacity.choose(QStringLiteral("Copy"));
    // Copying changes the pasteboard and not the model, so there is nothing to undo.
    EXPECT_FALSE(opacity.undo().canUndo());
    opacity.selectAll();
    opacity.choose(QStringLiteral("Paste"));
    EXPECT_EQ(opacity.curves(), std::vector<Points>(3, Points{{0.1, 0.3}, {0.9, 0.6}}));
    EXPECT_EQ(opacity.undo().undoActionName(), QStringLiteral("Opacity"));
    opacity.undo().undo();
    // The third layer is left out: it held the copied curve before the paste as well.
    EXPECT_EQ(pointsOf(*opacity.envelope(0)), edited);
    EXPECT_EQ(pointsOf(*opacity.envelope(1)), edited);
}

// A number, a text that reads like a point and a flag are stored under the key of the curve.
// Pasting them must neither replace the curves nor remove them. Since choosing an entry also
// expects it to be enabled, Paste is offered even for such a value.
TEST(OpacityInspector, APastedValueOfAnotherTypeIsSkipped)
{
    for (const QVariant &stored : {QVariant(0.5), QVariant(QStringLiteral("(0.5,1.0)")), QVariant(true)}) {
        Opacity opacity;
        // Has to follow the making of the group, which empties the pasteboard.
        SVModelPasteboard::shared().setStorage({{QStringLiteral("opacityEnvelope"), stored}});
        opacity.choose(QStringLiteral("Paste"));
        EXPECT_EQ(opacity.curves(), std::vector<Points>(3, edited)) << stored.toString().toStdString();
        EXPECT_NE(opacity.envelope(0), nullptr);
    }
}

TEST(OpacityInspector, TheMenuShowsOnlyWhileExpanded)
{
    Opacity opacity(1);
    EXPECT_TRUE(opacity.view->actionPopup()->isVisible());
    EXPECT_TRUE(opacity.view->envelopeView()->isVisible());
    uitests::click(opacity.view->disclosureButton());
    EXPECT_FALSE(opacity.expanded);
    EXPECT_FALSE(opacity.view->actionPopup()->isVisible());
    EXPECT_FALSE(opacity.view->envelopeView()->isVisible());
    // The button must outlast the collapse, or the group could not be opened again.
    EXPECT_TRUE(opacity.view->disclosureButton()->isVisible());
}

TEST(OpacityInspector, TheCurveFollowsTheSelectionAndItsSlides)
{
    Opacity opacity(1);
    // Two slides with one layer each, so that a selection can span slides of different durations.
    opacity.build({1, 1});
    opacity.undo().makeChangesWithoutUndoRegistration([&] {
        opacity.slide(0)->setDuration(4.0);
        opacity.slide(1)->setDuration(6.0);
    });
    const auto first = opacity.slide(0)->objectInVisualObjectsAtIndex(0);
    const auto second = opacity.slide(1)->objectInVisualObjectsAtIndex(0);
    opacity.controller->select({opacity.slide(0)}, {first}, {}, false);
    testsupport::drainMainQueue();
    // Compares the objects and not their points, since two layers may hold equal curves.
    EXPECT_EQ(opacity.view->envelopeView()->uniqueEnvelope(), first->opacityEnvelope());
    const auto &options = opacity.view->envelopeView()->options();
    ASSERT_TRUE(options.duration && options.upperWarning && options.lowerWarning);
    // The slide's span runs on through the transition out of it, which the end of the curve marks.
    EXPECT_GT(*options.upperWarning, 0.0);
    // With a transition of 1.5 seconds, the slide of 4 seconds would span 5.5.
    EXPECT_DOUBLE_EQ(*options.duration, 4.0 + *options.upperWarning);

    opacity.controller->select({opacity.slide(0), opacity.slide(1)}, {first, second}, {}, false);
    testsupport::drainMainQueue();
    // Two layers have two curves, and slides of 4 and 6 seconds have no common span, so both
    // values are empty.
    EXPECT_EQ(opacity.view->envelopeView()->uniqueEnvelope(), nullptr);
    EXPECT_FALSE(opacity.view->envelopeView()->options().duration.has_value());
}

// Collapsed, the group has no curve row and follows nothing: each opening shows the curve of that moment,
// and while open it follows the selection again.
TEST(OpacityInspector, TheCurveIsMadeWhenTheGroupOpensAndShowsTheCurveOfThatMoment)
{
    Opacity opacity(1, false);
    EXPECT_EQ(opacity.view->envelopeView(), nullptr);
    const auto layer = opacity.selectedLayers()[0];
    // Returns what the layer holds afterwards and not the curve passed in, so the comparisons
    // below do not depend on whether the setter keeps that very object.
    const auto replace = [&](const Points &points) {
        auto curve = svenvelope::curve(points);
        opacity.undo().makeChangesWithoutUndoRegistration([&] { layer->setOpacityEnvelope(curve); });
        testsupport::drainMainQueue();
        return layer->opacityEnvelope();
    };
    const auto whileCollapsed = replace(box);
    uitests::click(opacity.view->disclosureButton());
    testsupport::drainMainQueue();
    ASSERT_NE(opacity.view->envelopeView(), nullptr);
    EXPECT_TRUE(opacity.view->envelopeView()->isVisible());
    EXPECT_EQ(opacity.view->envelopeView()->uniqueEnvelope(), whileCollapsed);
    EXPECT_FALSE(opacity.view->envelopeView()->options().duration.has_value());

    uitests::click(opacity.view->disclosureButton());
    // By now the curve row exists but is hidden. Reopening must bring it up to the new curve and
    // not show the one it had.
    const auto whileCollapsedAgain = replace(edited);
    uitests::click(opacity.view->disclosureButton());
    testsupport::drainMainQueue();
    EXPECT_EQ(opacity.view->envelopeView()->uniqueEnvelope(), whileCollapsedAgain);

    // Open again, it hears of a new selection: the slide's span comes with its slide.
    opacity.undo().makeChangesWithoutUndoRegistration([&] { opacity.slide(0)->setDuration(4.0); });
    opacity.controller->select({opacity.slide(0)}, {layer}, {}, false);
    testsupport::drainMainQueue();
    const auto &options = opacity.view->envelopeView()->options();
    ASSERT_TRUE(options.duration && options.upperWarning);
    EXPECT_DOUBLE_EQ(*options.duration, 4.0 + *options.upperWarning);
}

TEST(OpacityInspector, EditsOfTheCurveAreNamedOpacity)
{
    Opacity opacity(1);
    SVMultiValueEnvelopeView *curve = opacity.view->envelopeView();
    // The fixed size gives the click a known place: x 100 of 200 is the middle, on the flat
    // stretch between 0.2 and 0.8, away from the four existing points. The click adds a fifth.
    curve->setFixedSize(200, 16);
    testsupport::drainMainQueue();
    envelopetests::click(curve, QPointF(100, 4), Qt::ControlModifier);
    EXPECT_EQ(opacity.envelope()->countOfPoints(), 5);
    EXPECT_EQ(opacity.undo().undoActionName(), QStringLiteral("Opacity"));
}

} // namespace
