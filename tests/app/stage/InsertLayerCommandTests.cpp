/*
 * Drives menu item handlers without a menu: a show is built with a given number of layers on each
 * slide, layers are selected, and handlers made from the window controller's pane context are
 * asked by identifier whether they are enabled and which state they show, or are run. The effects
 * are then read back from the layers, the selection and the undo stack. Handlers hold no snapshot
 * of the selection, so one list can be made early and used through later changes. Two tests look
 * at the handler lists themselves: what is left of them once the document is gone, and which
 * identifiers each group holds and in what order.
 */
#include "InsertCommandFixtures.h"

#include "options/SVOptionsMenuItemHandlers.h"
#include "sharing/SVSharingMenuItemHandlers.h"
#include "stage/SVStageMenuItemHandlers.h"
#include "storyboard/SVStoryboardInsertMenuItemHandlers.h"
#include "storyboard/SVStoryboardMenuItemHandlers.h"
#include "window/SVWindowMenuItemHandlers.h"

#include "layers/SVTextObject.h"

namespace {

using commandfixtures::choose;
using commandfixtures::CommandShow;
using commandfixtures::isEnabled;
using commandfixtures::stateOf;
using State = HVMenuItemHandler::State;

// A higher index is nearer the front: among four layers, sending to the front ends at index 3 and
// sending to the back at index 0.
const QString front = QStringLiteral("slideshow.layer.send-to-front");
const QString forward = QStringLiteral("slideshow.layer.send-forward");
const QString backward = QStringLiteral("slideshow.layer.send-backward");
const QString back = QStringLiteral("slideshow.layer.send-to-back");

// The two upward items are expected to agree with each other, and so are the two downward ones, so
// a case needs just one flag for each direction.
TEST(LayerCommands, OrderItemsNeedOneLayerOfAnUnlockedSlideThatCanMoveThatWay)
{
    // With three layers the indexes run from 0 to 2. Layer 2 is already on top, so it can only go
    // down; layer 0 can only go up; layer 1 can do both. A locked slide disables even the middle
    // layer, which could otherwise move either way, and two selected layers disable the four items
    // although layer 1 alone would have room.
    const struct {
        const char *name;
        std::vector<int> selectedIndexes;
        bool lockedSlide;
        bool upward, downward;
    } cases[] = {
        {"top layer", {2}, false, false, true},      {"bottom layer", {0}, false, true, false},
        {"middle layer", {1}, false, true, true},    {"locked slide", {1}, true, false, false},
        {"two layers", {0, 1}, false, false, false}, {"nothing selected", {}, false, false, false},
    };
    for (const auto &c : cases) {
        // Built anew for each case, so the lock set on the slide in one case cannot disable the
        // items in the next.
        CommandShow show({3});
        std::vector<std::shared_ptr<SVVisualObject>> layers;
        for (const int index : c.selectedIndexes)
            layers.push_back(show.layer(0, index));
        show.selectLayers(layers);
        if (c.lockedSlide)
            show.slide(0)->setLocked(true);
        const auto handlers = stageLayerMenuItemHandlers(show.document->windowController()->paneContext());
        EXPECT_EQ(isEnabled(handlers, front), c.upward) << c.name;
        EXPECT_EQ(isEnabled(handlers, forward), c.upward) << c.name;
        EXPECT_EQ(isEnabled(handlers, backward), c.downward) << c.name;
        EXPECT_EQ(isEnabled(handlers, back), c.downward) << c.name;
    }
}

// Starting indexes are chosen so that a jump and a single step end in different places: from 0,
// Send to Front must reach 3, where one step would stop at 1, while Send Forward from 1 must stop
// at 2 and not go on to 3.
TEST(LayerCommands, EachOrderCommandMovesTheLayerAsOneNamedStepThatUndoes)
{
    const struct {
        QString identifier;
        int from, to;
        const char *name;
    } cases[] = {
        {front, 0, 3, "Send to Front"},
        {forward, 1, 2, "Send Forward"},
        {backward, 2, 1, "Send Backward"},
        {back, 3, 0, "Send to Back"},
    };
    for (const auto &c : cases) {
        CommandShow show({4});
        // Copied before the command runs, so that the comparison after the undo covers the order
        // of the whole slide and not just the layer that moved.
        const auto original = show.slide(0)->visualObjects();
        const auto moving = show.layer(0, c.from);
        show.selectLayers({moving});
        choose(stageLayerMenuItemHandlers(show.document->windowController()->paneContext()), c.identifier);
        // The layer is followed through its own pointer, so the command has to move this very
        // object; replacing it with a copy would fail here or in the selection check below.
        EXPECT_EQ(moving->index(), c.to) << c.name;
        EXPECT_EQ(show.slide(0)->countOfVisualObjects(), 4) << c.name;
        EXPECT_TRUE(show.controller->isSelected(moving)) << c.name;
        show.undoTheOneStep(QString::fromLatin1(c.name));
        EXPECT_EQ(show.slide(0)->visualObjects(), original) << c.name;
    }
}

// The rule is that a mixed or off selection turns on for each layer, and only a selection that is
// already on throughout turns off. One layer hidden out of three therefore goes from mixed to on,
// then to off with the second choice.
TEST(LayerCommands, FlagItemsShowTheSharedValueAndSetEveryLayerToTheOppositeOfAllOn)
{
    CommandShow show({3});
    const std::vector<std::shared_ptr<SVVisualObject>> layers{show.layer(0, 0), show.layer(0, 1), show.layer(0, 2)};
    // Made while nothing is selected and used to the end of the test, which works only because the
    // handlers read the selection when they are asked.
    const auto handlers = stageLayerMenuItemHandlers(show.document->windowController()->paneContext());
    const QString hidden = QStringLiteral("slideshow.layer.hidden");
    EXPECT_FALSE(isEnabled(handlers, hidden));
    EXPECT_EQ(stateOf(handlers, hidden), State::off);

    // Set on the layer directly and not through a command, so it leaves no undo step. The stack
    // being empty after two undos, further down, depends on this.
    layers[1]->setHidden(true);
    show.selectLayers(layers);
    EXPECT_EQ(stateOf(handlers, hidden), State::mixed);
    choose(handlers, hidden);
    for (const auto &layer : layers)
        EXPECT_TRUE(layer->hidden());
    EXPECT_EQ(stateOf(handlers, hidden), State::on);
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Hidden"));
    choose(handlers, hidden);
    for (const auto &layer : layers)
        EXPECT_FALSE(layer->hidden());
    // Two choices made two steps. The first undo brings back hidden on the three layers, the
    // second the mixed values from before: layer 1 hidden, layer 0 not. An undo that wrote one
    // shared value to the whole selection would fail on one of them.
    show.undo().undo();
    show.undo().undo();
    EXPECT_FALSE(layers[0]->hidden());
    EXPECT_TRUE(layers[1]->hidden());
    EXPECT_FALSE(show.undo().canUndo());

    // Lambdas that capture nothing convert to plain function pointers, which lets the table hold a
    // reader for each flag.
    const struct {
        QString identifier;
        bool (*read)(const SVVisualObject &);
        const char *name;
    } flags[] = {
        {QStringLiteral("slideshow.layer.mirrored"), [](const SVVisualObject &l) { return l.mirrored(); }, "Mirrored"},
        {QStringLiteral("slideshow.layer.discardable"), [](const SVVisualObject &l) { return l.isDiscardable(); },
         "Discardable"},
        {QStringLiteral("slideshow.layer.locked"), [](const SVVisualObject &l) { return l.locked(); }, "Locked"},
    };
    // Every pass has to undo its own step, since the next one expects to start with its flag off
    // and a single step on the stack.
    for (const auto &flag : flags) {
        EXPECT_EQ(stateOf(handlers, flag.identifier), State::off) << flag.name;
        choose(handlers, flag.identifier);
        for (const auto &layer : layers)
            EXPECT_TRUE(flag.read(*layer)) << flag.name;
        EXPECT_EQ(stateOf(handlers, flag.identifier), State::on) << flag.name;
        show.undoTheOneStep(QString::fromLatin1(flag.name));
        for (const auto &layer : layers)
            EXPECT_FALSE(flag.read(*layer)) << flag.name;
    }
}

// Locked has to stay enabled here, as it is the item that can unlock the layers again; the others
// would change a locked layer.
TEST(LayerCommands, AnAllLockedSelectionKeepsOnlyLockedEnabled)
{
    CommandShow show({2});
    show.layer(0, 0)->setLocked(true);
    show.layer(0, 1)->setLocked(true);
    show.selectLayers({show.layer(0, 0), show.layer(0, 1)});
    const auto handlers = stageLayerMenuItemHandlers(show.document->windowController()->paneContext());
    EXPECT_TRUE(isEnabled(handlers, QStringLiteral("slideshow.layer.locked")));
    EXPECT_EQ(stateOf(handlers, QStringLiteral("slideshow.layer.locked")), State::on);
    for (const char *identifier : {"slideshow.layer.hidden", "slideshow.layer.mirrored", "slideshow.layer.discardable",
                                   "slideshow.layer.smart-group"})
        EXPECT_FALSE(isEnabled(handlers, QString::fromLatin1(identifier))) << identifier;

    // One unlocked layer makes the selection mixed, which may be changed.
    show.layer(0, 1)->setLocked(false);
    // With one of the two layers unlocked, the state goes from on to mixed, and Hidden is
    // available again although the other layer is still locked.
    EXPECT_EQ(stateOf(handlers, QStringLiteral("slideshow.layer.locked")), State::mixed);
    EXPECT_TRUE(isEnabled(handlers, QStringLiteral("slideshow.layer.hidden")));
}

TEST(LayerCommands, ASmartGroupOfLayersOfOneKindIsMadeAndUndoneAsOneStep)
{
    // Two slides with one layer each, so the group made below spans slides.
    CommandShow show({1, 1});
    const auto handlers = stageLayerMenuItemHandlers(show.document->windowController()->paneContext());
    const QString group = QStringLiteral("slideshow.layer.smart-group");
    show.selectLayers({show.layer(0, 0), show.layer(1, 0)});
    EXPECT_TRUE(isEnabled(handlers, group));
    EXPECT_EQ(stateOf(handlers, group), State::off);

    choose(handlers, group);
    EXPECT_EQ(stateOf(handlers, group), State::on);
    EXPECT_TRUE(show.layer(0, 0)->isInSmartGroup());
    show.undoTheOneStep(QStringLiteral("Smart Group"));
    EXPECT_EQ(stateOf(handlers, group), State::off);

    // Layers of different kinds make no group.
    auto text = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    // Inserted at index 1, above the layer the second slide already has. The selection then pairs
    // it with a layer of another kind, which is enough to disable the item.
    show.controller->insert(text, show.slide(1), 1);
    show.selectLayers({show.layer(0, 0), text});
    EXPECT_FALSE(isEnabled(handlers, group));
}

// Handlers can outlive the document they were made for, so asking or running them afterwards must
// be harmless: they report disabled and off, and the action simply returns.
TEST(LayerCommands, HandlersOfAClosedDocumentAreDisabledOffAndInert)
{
    // Declared outside the inner block, so that the list survives when the show is destroyed at
    // the block's end.
    HVMenuItemHandlers handlers;
    {
        CommandShow show({2});
        show.selectLayers({show.layer(0, 0)});
        handlers = stageLayerMenuItemHandlers(show.document->windowController()->paneContext());
        auto insert = storyboardInsertMenuItemHandlers(show.document->windowController()->paneContext(),
                                                       show.document->windowController()->insertCommands());
        handlers.insert(handlers.end(), insert.begin(), insert.end());
        auto mask =
            stageMaskMenuItemHandlers(show.document->windowController()->paneContext(),
                                      show.document->windowController()->authoringStageContainerViewController());
        handlers.insert(handlers.end(), mask.begin(), mask.end());
        const auto context = show.document->windowController()->paneContext();
        const auto container = show.document->windowController()->authoringStageContainerViewController();
        // The remaining groups are appended to the same list, so the loop after the block covers
        // them too. A new group of handlers has to be added here to be checked against a closed
        // document.
        for (auto group :
             {storyboardChapterMenuItemHandlers(context, show.document->windowController()->storyboardViewController(),
                                                container),
              stageAnimationMenuItemHandlers(context), stageZoomMenuItemHandlers(context, container),
              optionsTransitionMenuItemHandlers(context), stageMatchMenuItemHandlers(context),
              sharingMenuItemHandlers(context),
              windowViewMenuItemHandlers(context, show.document->windowController()->toolbarViewController())})
            handlers.insert(handlers.end(), group.begin(), group.end());
        // Shows that a handler did work while the document was open; without it, handlers that
        // were never enabled would pass the checks below.
        EXPECT_TRUE(isEnabled(handlers, QStringLiteral("slideshow.layer.locked")));
    }
    for (const auto &handler : handlers) {
        commandfixtures::MenuItem item(handler.identifier);
        EXPECT_FALSE(handler.isEnabled(item.action)) << handler.identifier.toStdString();
        EXPECT_EQ(handler.state(item.action), State::off) << handler.identifier.toStdString();
        // Nothing is expected of the result. The check is that the call returns without touching
        // the destroyed show.
        handler.action(item.action);
    }
}

} // namespace

namespace {

// The lists are compared whole, so a missing, additional or reordered handler fails, and adding a
// menu command means extending its group here in the same position.
TEST(CommandGroups, EachGroupServesItsIdentifiersInMenuOrder)
{
    commandfixtures::CommandShow show({1});
    auto &document = *show.document;
    const struct {
        const char *group;
        HVMenuItemHandlers handlers;
        QStringList identifiers;
    } groups[] = {
        {"insert",
         storyboardInsertMenuItemHandlers(document.windowController()->paneContext(),
                                          document.windowController()->insertCommands()),
         {"slideshow.insert.images", "slideshow.insert.videos", "slideshow.insert.text", "slideshow.insert.map",
          "slideshow.insert.audio", "slideshow.insert.blank-slide", "slideshow.insert.text-layer"}},
        {"chapter",
         storyboardChapterMenuItemHandlers(document.windowController()->paneContext(),
                                           document.windowController()->storyboardViewController(),
                                           document.windowController()->authoringStageContainerViewController()),
         {"slideshow.chapter.add", "slideshow.chapter.options", "slideshow.chapter.toggle",
          "slideshow.chapter.expand-all", "slideshow.chapter.collapse-all"}},
        {"layer",
         stageLayerMenuItemHandlers(document.windowController()->paneContext()),
         {"slideshow.layer.send-to-front", "slideshow.layer.send-forward", "slideshow.layer.send-backward",
          "slideshow.layer.send-to-back", "slideshow.layer.locked", "slideshow.layer.hidden",
          "slideshow.layer.mirrored", "slideshow.layer.discardable", "slideshow.layer.smart-group",
          "slideshow.layer.pseudo3D"}},
        {"animation",
         stageAnimationMenuItemHandlers(document.windowController()->paneContext()),
         {"slideshow.animation.toggle", "slideshow.animation.reverse", "slideshow.animation.default",
          "slideshow.animation.zoom-in", "slideshow.animation.zoom-out", "slideshow.animation.pan"}},
        {"zoom",
         stageZoomMenuItemHandlers(document.windowController()->paneContext(),
                                   document.windowController()->authoringStageContainerViewController()),
         {"slideshow.zoom.fill-stage", "slideshow.zoom.fit-stage", "slideshow.zoom.increment",
          "slideshow.zoom.decrement"}},
        {"transition",
         optionsTransitionMenuItemHandlers(document.windowController()->paneContext()),
         {"slideshow.transition.random", "slideshow.transition.*"}},
        {"match",
         stageMatchMenuItemHandlers(document.windowController()->paneContext()),
         {"slideshow.match.slide-durations-to-audio", "slideshow.match.slide-durations-to-markers",
          "slideshow.match.audio-lifetime-to-slides"}},
    };
    for (const auto &group : groups) {
        QStringList identifiers;
        for (const auto &handler : group.handlers) {
            identifiers << handler.identifier;
            // A handler needs its three functions set, because callers such as the closed document
            // test call them without looking first.
            EXPECT_TRUE(handler.action && handler.isEnabled && handler.state) << handler.identifier.toStdString();
        }
        EXPECT_EQ(identifiers, group.identifiers) << group.group;
    }
}

} // namespace
