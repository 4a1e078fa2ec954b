/*
 * Runs the stage's mask, animation, zoom and match menu commands against a show built in memory
 * and checks what they do to the model. The tests follow one path: get the handler table for the
 * window's pane context, set the selection through the show, look an item up by its identifier,
 * choose it, then read the slides, layers or masks directly. Enabled and checked states are read
 * from the same table, before and after the selection changes. Undo history is shared by
 * everything a test does, so it is emptied before a command whose single undo step is to be
 * checked.
 */
#include "InsertCommandFixtures.h"

#include "stage/SVStageMenuItemHandlers.h"

#include "stage/SVMacAuthoringStageContainerViewController.h"

#include "effects/SVMaskEffectObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"

#include <cmath>

namespace {

// Whether the stage edits the mask of its target, once the stage container can say so.
template <class Container> std::optional<bool> editingMask(const Container &container)
{
    // The condition depends on the template parameter, so the branch not taken is never
    // instantiated and this compiles whether or not the container has isEditingMask(). An empty
    // optional means the container cannot tell, and callers then skip the check instead of reading
    // it as false.
    if constexpr (requires { container.isEditingMask(); })
        return container.isEditingMask();
    else
        return std::nullopt;
}

using commandfixtures::choose;
using commandfixtures::CommandShow;
using commandfixtures::isEnabled;
using commandfixtures::stateOf;
using State = HVMenuItemHandler::State;

TEST(MaskCommands, EveryPresetMasksTheSelectedLayersToItsStageRegionAsOneStep)
{
    const double third = 1.0 / 3.0;
    // Regions are fractions of the stage, with x and y giving the offset of the mask's centre from
    // the stage's centre and y growing upwards. The left half has its centre at -0.25 and width
    // 0.5, so it runs from -0.5, the left edge, to 0, the middle. The right third is centred at
    // 1/3 and runs from 1/6 to 1/2.
    const struct {
        const char *identifier;
        double x, y, width, height;
    } regions[] = {
        {"slideshow.layer.mask.left-half", -0.25, 0, 0.5, 1},
        {"slideshow.layer.mask.right-half", 0.25, 0, 0.5, 1},
        {"slideshow.layer.mask.top-half", 0, 0.25, 1, 0.5},
        {"slideshow.layer.mask.bottom-half", 0, -0.25, 1, 0.5},
        {"slideshow.layer.mask.top-left", -0.25, 0.25, 0.5, 0.5},
        {"slideshow.layer.mask.top-right", 0.25, 0.25, 0.5, 0.5},
        {"slideshow.layer.mask.bottom-left", -0.25, -0.25, 0.5, 0.5},
        {"slideshow.layer.mask.bottom-right", 0.25, -0.25, 0.5, 0.5},
        {"slideshow.layer.mask.left-third", -third, 0, third, 1},
        {"slideshow.layer.mask.middle-third", 0, 0, third, 1},
        {"slideshow.layer.mask.right-third", third, 0, third, 1},
    };
    CommandShow show({2});
    const auto handlers =
        stageMaskMenuItemHandlers(show.document->windowController()->paneContext(),
                                  show.document->windowController()->authoringStageContainerViewController());
    // Two general items come first, then the eleven presets listed above, so a preset added to the
    // menu needs a row in the table too.
    ASSERT_EQ(handlers.size(), 13u);
    EXPECT_EQ(handlers.front().identifier, QStringLiteral("slideshow.mask.none"));
    EXPECT_EQ(handlers[1].identifier, QStringLiteral("slideshow.mask.layer"));
    // Nothing is selected yet, so all the items must be disabled while still supplying a picture
    // for the menu.
    for (const auto &handler : handlers) {
        commandfixtures::MenuItem item(handler.identifier);
        ASSERT_TRUE(handler.image) << handler.identifier.toStdString();
        const auto picture = handler.image(item.action);
        EXPECT_TRUE(picture && !picture->isNull()) << handler.identifier.toStdString();
        EXPECT_FALSE(handler.isEnabled(item.action)) << handler.identifier.toStdString();
    }

    const auto settings = show.controller->settings();
    const double stageWidth = double(settings->width()), stageHeight = double(settings->height());
    const auto layers = show.slide(0)->visualObjects();
    show.selectLayers(layers);
    for (const auto &region : regions) {
        // Asked again on each pass, because the undo that ended the previous pass must leave the
        // layers selected and the command usable.
        ASSERT_TRUE(isEnabled(handlers, region.identifier));
        choose(handlers, region.identifier);
        for (const auto &layer : layers) {
            const auto mask = layer->effectMask();
            ASSERT_TRUE(mask);
            EXPECT_TRUE(mask->enabled()) << region.identifier;
            EXPECT_EQ(mask->maskType(), SVMaskType::rect) << region.identifier;
            // Mask sizes are whole pixels while positions stay fractional. On a stage 1280 wide a
            // third is 426.67, so the width becomes 427, but the left third's x stays at -426.67.
            // That is why sizes are compared through llround and positions as doubles.
            EXPECT_EQ(mask->width(), std::llround(region.width * stageWidth)) << region.identifier;
            EXPECT_EQ(mask->height(), std::llround(region.height * stageHeight)) << region.identifier;
            EXPECT_EQ(mask->feather(), 0.0);
            EXPECT_EQ(mask->opacity(), 1.0);
            // A mask can hold several transforms, and the preset has to place them all alike, or
            // the region would shift between them.
            for (const auto &transform : mask->transforms()) {
                EXPECT_DOUBLE_EQ(transform->x(), region.x * stageWidth) << region.identifier;
                EXPECT_DOUBLE_EQ(transform->y(), region.y * stageHeight) << region.identifier;
            }
        }
        // One undo has to cover both layers. It also switches the masks off again, so the next
        // preset starts from an unmasked layer and cannot pass on what the last one left behind.
        show.undoTheOneStep(QStringLiteral("Mask"));
        EXPECT_FALSE(layers.front()->effectMask()->enabled()) << region.identifier;
    }
}

TEST(MaskCommands, NoMaskSwitchesOnlyTheMaskOffAndTheWholeLayerMaskSwitchesItOn)
{
    CommandShow show({1});
    const auto layer = show.layer(0, 0);
    show.selectLayers({layer});
    const auto handlers =
        stageMaskMenuItemHandlers(show.document->windowController()->paneContext(),
                                  show.document->windowController()->authoringStageContainerViewController());
    choose(handlers, QStringLiteral("slideshow.layer.mask.top-left"));
    // The mask object is held across the commands below, so they must change this same object. Its
    // width and x are noted now because switching the mask off must not reset its shape.
    const auto mask = layer->effectMask();
    const qint64 width = mask->width();
    const double x = mask->transforms().front()->x();
    // Drops the preset's own step, so that the undo further down can meet nothing but the step of
    // the item being tested.
    show.undo().removeAllActions();

    const auto container = show.document->windowController()->authoringStageContainerViewController();
    ASSERT_TRUE(container);
    // Choosing a preset also puts the stage into mask editing, and the item that removes the mask
    // has to take it out again.
    if (const auto editing = editingMask(*container)) {
        EXPECT_TRUE(*editing);
    }
    choose(handlers, QStringLiteral("slideshow.mask.none"));
    EXPECT_FALSE(mask->enabled());
    if (const auto editing = editingMask(*container)) {
        EXPECT_FALSE(*editing);
    }
    EXPECT_EQ(mask->width(), width);
    EXPECT_EQ(mask->maskType(), SVMaskType::rect);
    EXPECT_DOUBLE_EQ(mask->transforms().front()->x(), x);
    show.undoTheOneStep(QStringLiteral("Mask"));
    EXPECT_TRUE(mask->enabled());

    // Switched off directly on the model, not by a command, and the history is emptied afterwards
    // so that this setup cannot be mistaken for the command's step.
    mask->setEnabled(false);
    show.undo().removeAllActions();
    choose(handlers, QStringLiteral("slideshow.mask.layer"));
    EXPECT_TRUE(mask->enabled());
    show.undoTheOneStep(QStringLiteral("Mask"));
    EXPECT_FALSE(mask->enabled());
}

TEST(AnimationCommands, TheToggleFlipsEachSelectedSlideAndTheDefaultFollowsTheLastOne)
{
    // The default for new slides is static and outlives the show. It is saved here and put back
    // after the inner block has destroyed the show, so later tests see the value they would have
    // had without this one.
    const bool savedDefault = SVSlideObject::defaultAnimated();
    {
        CommandShow show({1, 1, 1, 1});
        // Values that differ give the mixed state, and they tell flipping apart from setting all
        // slides alike: true, false, true must become false, true, false. The last selected slide
        // ends up false, which is the value the default takes over.
        const bool before[] = {true, false, true};
        for (int index = 0; index < 3; ++index)
            show.slide(index)->setAnimated(before[index]);
        const auto handlers = stageAnimationMenuItemHandlers(show.document->windowController()->paneContext());
        const QString toggle = QStringLiteral("slideshow.animation.toggle");
        EXPECT_FALSE(isEnabled(handlers, toggle));
        EXPECT_EQ(stateOf(handlers, toggle), State::off);

        show.selectSlides({show.slide(0), show.slide(1), show.slide(2)});
        EXPECT_EQ(stateOf(handlers, toggle), State::mixed);
        choose(handlers, toggle);
        for (int index = 0; index < 3; ++index)
            EXPECT_EQ(show.slide(index)->animated(), !before[index]) << index;
        EXPECT_FALSE(SVSlideObject::defaultAnimated());
        show.undoTheOneStep(QStringLiteral("Animation"));
        for (int index = 0; index < 3; ++index)
            EXPECT_EQ(show.slide(index)->animated(), before[index]) << index;

        // The undo brought slide 0 back to animated, so selected alone it reads as on, not mixed.
        show.selectSlides({show.slide(0)});
        EXPECT_EQ(stateOf(handlers, toggle), State::on);
    }
    SVSlideObject::setDefaultAnimated(savedDefault);
}

TEST(AnimationCommands, LayerAnimationsAndStageZoomsNeedASelectedLayer)
{
    // The slide starts without layers and gets a photo, so the items are first checked with a
    // layer present but not selected.
    CommandShow show({0});
    show.controller->insert(authoringfixtures::photo(*show.document, QStringLiteral("animation-photo.jpg")),
                            show.slide(0), 0);
    const auto animation = stageAnimationMenuItemHandlers(show.document->windowController()->paneContext());
    const auto zoom =
        stageZoomMenuItemHandlers(show.document->windowController()->paneContext(),
                                  show.document->windowController()->authoringStageContainerViewController());
    const char *layerItems[] = {"slideshow.animation.default", "slideshow.animation.zoom-in",
                                "slideshow.animation.zoom-out", "slideshow.animation.pan"};
    const char *zoomItems[] = {"slideshow.zoom.fill-stage", "slideshow.zoom.fit-stage", "slideshow.zoom.increment",
                               "slideshow.zoom.decrement"};
    for (const char *identifier : layerItems)
        EXPECT_FALSE(isEnabled(animation, identifier)) << identifier;
    for (const char *identifier : zoomItems)
        EXPECT_FALSE(isEnabled(zoom, identifier)) << identifier;
    EXPECT_FALSE(isEnabled(animation, QStringLiteral("slideshow.animation.reverse")));

    show.selectLayers({show.layer(0, 0)});
    for (const char *identifier : layerItems)
        EXPECT_TRUE(isEnabled(animation, identifier)) << identifier;
    for (const char *identifier : zoomItems)
        EXPECT_TRUE(isEnabled(zoom, identifier)) << identifier;

    // A zoom animation makes the slide animated, as one named step.
    show.slide(0)->setAnimated(false);
    // Clears the history after the slide was set to not animated, so that undoing the command has
    // to bring back exactly this state.
    show.undo().removeAllActions();
    choose(animation, QStringLiteral("slideshow.animation.zoom-in"));
    EXPECT_TRUE(show.slide(0)->animated());
    show.undoTheOneStep(QStringLiteral("Animation"));
    EXPECT_FALSE(show.slide(0)->animated());
}

TEST(MatchCommands, DurationFitsAndTheLifetimeItemNeedAnAudioItem)
{
    CommandShow show({1, 1});
    const auto handlers = stageMatchMenuItemHandlers(show.document->windowController()->paneContext());
    const char *fits[] = {"slideshow.match.slide-durations-to-audio", "slideshow.match.slide-durations-to-markers"};
    const QString lifetime = QStringLiteral("slideshow.match.audio-lifetime-to-slides");
    for (const char *identifier : fits)
        EXPECT_FALSE(isEnabled(handlers, identifier)) << identifier;
    EXPECT_FALSE(isEnabled(handlers, lifetime));

    auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    audio->setTag(10);
    audio->setLifetime(1);
    show.controller->insert(audio, show.slide(1), 0);
    // The two empty lists leave slides and layers unselected, so the audio item alone must enable
    // the commands.
    show.controller->select({}, {}, {audio}, false);
    show.undo().removeAllActions();
    for (const char *identifier : fits)
        EXPECT_TRUE(isEnabled(handlers, identifier)) << identifier;
    EXPECT_TRUE(isEnabled(handlers, lifetime));

    // An item that spans only the last slide has no slides to time but that one, which it may outlast.
    ASSERT_EQ(audio->slideObjects().size(), 1u);
    // One number serves for both slides because they start with equal durations. The commands may
    // run here, but they must leave the slide under the audio and the one before it as they were.
    const double duration = show.slide(1)->duration();
    for (const char *identifier : fits) {
        choose(handlers, identifier);
        EXPECT_EQ(show.slide(1)->duration(), duration) << identifier;
        EXPECT_EQ(show.slide(0)->duration(), duration) << identifier;
    }
}

} // namespace
