/*
 * Exercises the layer commands, which read the document's selection and act on it: reordering,
 * switching flags and applying masks. A fixture builds a slide whose layers are all selected, and
 * the tests compare the commands' answers about availability and state with what the layers then
 * hold. Undo matters throughout, as a command should be one named step however many layers it
 * changes, and a refused command should leave no step. The last test runs the commands with no
 * controller behind them.
 */
#include "AuthoringFixtures.h"

#include "SVLayerCommands.h"
#include "SVMaskPresets.h"

#include "controllers/SVVisualObjectsController.h"
#include "effects/SVMaskEffectObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"

#include <cmath>
#include <stdexcept>

namespace {

using authoringfixtures::Show;
using Flag = SVLayerCommands::Flag;
using FlagState = SVLayerCommands::FlagState;
using Order = SVLayerCommands::Order;
using Layers = std::vector<std::shared_ptr<SVVisualObject>>;

// A show of one slide with `count` layers, all of them selected, and the commands over it; no window.
struct LayerShow : Show {
    // build() takes the number of layers for each slide. The layers are gathered from index 0, the
    // back of the slide, to the highest index at the front, and keep that order here even after a
    // command moves them on the slide.
    explicit LayerShow(int count)
    {
        build({count});
        for (qsizetype index = 0; index < count; ++index)
            layers.push_back(slide(0)->objectInVisualObjectsAtIndex(index));
        select(layers);
    }
    // The selection, put in place without an undo step.
    void select(const Layers &chosen) const
    {
        controller->select({}, chosen, {}, false);
        // The whole history goes, not just the selection's part, so call this before the command
        // whose steps are to be counted.
        undo().removeAllActions();
    }
    // Each call makes a new object over the document, so nothing a test sees can depend on state
    // kept in an earlier one.
    SVLayerCommands commands() const { return SVLayerCommands(*document); }
    Layers layers;
};

const SVMaskPreset &preset(const char *identifier)
{
    for (const SVMaskPreset &entry : SVMaskPreset::all()) {
        if (QString::fromLatin1(entry.identifier) == QString::fromLatin1(identifier))
            return entry;
    }
    // An identifier missing from the presets ends the test with an exception that names it,
    // instead of passing some other mask on.
    throw std::invalid_argument(identifier);
}

TEST(LayerCommandsModel, TheOneSelectedLayerMovesOnItsSlideAsOneNamedStep)
{
    const struct {
        Order order;
        int from, to;
        const char *name;
    } cases[] = {
        {Order::toFront, 0, 2, "Send to Front"},
        {Order::forward, 0, 1, "Send Forward"},
        {Order::backward, 2, 1, "Send Backward"},
        {Order::toBack, 2, 0, "Send to Back"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LayerShow show(3);
        const auto original = show.slide(0)->visualObjects();
        const auto moving = show.layers[c.from];
        show.select({moving});
        ASSERT_TRUE(show.commands().canSend(c.order));
        show.commands().send(c.order);
        EXPECT_EQ(moving->index(), c.to);
        EXPECT_EQ(show.undo().undoActionName(), QString::fromLatin1(c.name));
        EXPECT_EQ(show.undoAll(), 1);
        // Comparing the whole order also catches an undo that puts the moved layer back but leaves
        // the others shifted.
        EXPECT_EQ(show.slide(0)->visualObjects(), original);
        // At the far end it cannot go further that way, and sending it changes nothing.
        const bool upward = c.order == Order::toFront || c.order == Order::forward;
        // The undo has restored the order, so layers[2] is again at the front and layers[0] at the
        // back.
        show.select({show.layers[upward ? 2 : 0]});
        EXPECT_FALSE(show.commands().canSend(c.order));
        show.commands().send(c.order);
        EXPECT_FALSE(show.undo().canUndo());
    }

    LayerShow show(2);
    EXPECT_FALSE(show.commands().canSend(Order::forward)); // two layers selected
    show.select({show.layers[0]});
    EXPECT_TRUE(show.commands().canSend(Order::forward));
    EXPECT_FALSE(show.commands().canSend(Order::backward));
    // A locked slide blocks reordering although the layer itself is not locked. The history is
    // emptied after locking, so a step found below could come only from send().
    show.slide(0)->setLocked(true);
    show.undo().removeAllActions();
    EXPECT_FALSE(show.commands().canSend(Order::forward));
    show.commands().send(Order::forward);
    EXPECT_EQ(show.layers[0]->index(), 0);
    EXPECT_FALSE(show.undo().canUndo());
}

TEST(LayerCommandsModel, AFlagIsMixedOverTheSelectionAndTogglesEveryLayerToTheOppositeOfAllOn)
{
    // Each flag is read and set on the layer directly, so the command's answers are checked
    // against the layer and not against themselves.
    const struct {
        Flag flag;
        bool (*read)(const SVVisualObject &);
        void (SVVisualObject::*set)(bool);
        const char *name;
    } flags[] = {
        {Flag::locked, [](const SVVisualObject &l) { return l.locked(); }, &SVVisualObject::setLocked, "Locked"},
        {Flag::hidden, [](const SVVisualObject &l) { return l.hidden(); }, &SVVisualObject::setHidden, "Hidden"},
        {Flag::mirrored, [](const SVVisualObject &l) { return l.mirrored(); }, &SVVisualObject::setMirrored,
         "Mirrored"},
        {Flag::discardable, [](const SVVisualObject &l) { return l.isDiscardable(); }, &SVVisualObject::setDiscardable,
         "Discardable"},
        {Flag::syncGeometry, [](const SVVisualObject &l) { return l.syncTransforms(); },
         &SVVisualObject::setSyncTransforms, "Sync Geometry"},
    };
    for (const auto &f : flags) {
        SCOPED_TRACE(f.name);
        LayerShow show(3);
        EXPECT_EQ(show.commands().state(f.flag), FlagState::off);
        (*show.layers[1].*f.set)(true);
        show.undo().removeAllActions();
        EXPECT_EQ(show.commands().state(f.flag), FlagState::mixed);
        // A mixed selection counts as not all on, so the first toggle switches all three layers
        // on; the second finds all of them on and switches them off.
        show.commands().toggle(f.flag);
        for (const auto &layer : show.layers)
            EXPECT_TRUE(f.read(*layer));
        EXPECT_EQ(show.commands().state(f.flag), FlagState::on);
        EXPECT_EQ(show.undo().undoActionName(), QString::fromLatin1(f.name));
        show.commands().toggle(f.flag);
        for (const auto &layer : show.layers)
            EXPECT_FALSE(f.read(*layer));
        EXPECT_EQ(show.undoAll(), 2);
        // Undoing both toggles must restore the mixed start, with only the middle layer on, and
        // not one common value for all.
        EXPECT_TRUE(f.read(*show.layers[1]));
        EXPECT_FALSE(f.read(*show.layers[0]));

        show.select({});
        EXPECT_EQ(show.commands().state(f.flag), FlagState::off);
        EXPECT_FALSE(show.commands().canToggle(f.flag));
    }
}

TEST(LayerCommandsModel, AnAllLockedSelectionMayOnlyBeUnlocked)
{
    LayerShow show(2);
    for (const auto &layer : show.layers)
        layer->setLocked(true);
    EXPECT_TRUE(show.commands().canToggle(Flag::locked));
    for (const Flag flag : {Flag::hidden, Flag::mirrored, Flag::discardable, Flag::syncGeometry, Flag::smartGroup})
        EXPECT_FALSE(show.commands().canToggle(flag)) << int(flag);
    // One unlocked layer in the selection is enough to make the other flags available again.
    show.layers[1]->setLocked(false);
    EXPECT_EQ(show.commands().state(Flag::locked), FlagState::mixed);
    EXPECT_TRUE(show.commands().canToggle(Flag::hidden));
}

TEST(LayerCommandsModel, MasksAreOneStepAndTellWhetherTheStageEditsTheMask)
{
    LayerShow show(2);
    const auto settings = show.document->settings();
    const double stageWidth = double(settings->width());

    // The answer is an optional: true when the stage is to edit the mask, false when the mask went
    // off, and no value when the command could not run.
    EXPECT_EQ(show.commands().applyMaskPreset(preset("slideshow.layer.mask.left-half")), std::optional<bool>(true));
    for (const auto &layer : show.layers) {
        const auto mask = layer->effectMask();
        ASSERT_TRUE(mask);
        EXPECT_TRUE(mask->enabled());
        // Half the stage wide and centred a quarter of the width left of the middle, the mask
        // spans the left half. On a stage 1920 wide that is a width of 960 at x -480.
        EXPECT_EQ(mask->width(), std::llround(0.5 * stageWidth));
        EXPECT_DOUBLE_EQ(mask->transforms().front()->x(), -0.25 * stageWidth);
    }
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Mask"));

    // No mask switches only the mask off: its shape and place stay.
    const auto mask = show.layers[0]->effectMask();
    EXPECT_EQ(show.commands().applyMaskPreset(preset("slideshow.mask.none")), std::optional<bool>(false));
    EXPECT_FALSE(mask->enabled());
    EXPECT_EQ(mask->width(), std::llround(0.5 * stageWidth));
    EXPECT_EQ(show.commands().applyMaskPreset(preset("slideshow.mask.layer")), std::optional<bool>(true));
    EXPECT_TRUE(mask->enabled());
    EXPECT_EQ(show.commands().applyMaskForEntireLayer(false, SVMaskType::oval, 0.2, 0.5), std::optional<bool>(false));
    EXPECT_FALSE(mask->enabled());
    // Left half, none, layer and the entire-layer call make four steps, although each of them
    // acted on two layers.
    EXPECT_EQ(show.undoAll(), 4);
    // Either outcome of the undo is accepted: no mask at all, or one that is switched off.
    EXPECT_FALSE(show.layers[0]->effectMask() && show.layers[0]->effectMask()->enabled());
}

TEST(LayerCommandsModel, WithoutAnAuthoringControllerEveryCommandIsDisabledOffAndInert)
{
    SVLayerCommands commands(nullptr, nullptr);
    EXPECT_TRUE(commands.selectedLayers().empty());
    for (const Order order : {Order::toFront, Order::forward, Order::backward, Order::toBack}) {
        EXPECT_FALSE(commands.canSend(order));
        // Sending and toggling are called although they are reported as unavailable, because they
        // must also do nothing without a controller.
        commands.send(order);
    }
    for (const Flag flag : {Flag::locked, Flag::hidden, Flag::mirrored, Flag::discardable, Flag::syncGeometry,
                            Flag::smartGroup, Flag::pseudo3DLayer}) {
        EXPECT_EQ(commands.state(flag), FlagState::off) << int(flag);
        EXPECT_FALSE(commands.canToggle(flag)) << int(flag);
        commands.toggle(flag);
    }
    for (const SVMaskPreset &entry : SVMaskPreset::all())
        EXPECT_FALSE(commands.applyMaskPreset(entry)) << entry.identifier;
}

} // namespace
