/*
 * Drives the transition menu items against a small show and reads the outcome back from the
 * slides' transition objects, the item states and the undo history. The handlers are built from
 * the window's pane context while the selection is set through the transition objects controller,
 * so the two meet in the running window. The tests go from showing a state, through writing a type
 * as one undoable step, to the random item, which opens a panel instead of writing.
 */
#include "InsertCommandFixtures.h"

#include "options/SVOptionsMenuItemHandlers.h"

#include "slideshow/SVTransitionObject.h"

#include <QCheckBox>
#include <QDialog>

namespace {

using commandfixtures::choose;
using commandfixtures::CommandShow;
using commandfixtures::isEnabled;
using commandfixtures::stateOf;
using commandfixtures::titleOf;
using State = HVMenuItemHandler::State;

TEST(TransitionCommands, TheTypeItemsShowWhichTypesTheSelectedTransitionsHave)
{
    CommandShow show({1, 1, 1});
    show.slide(0)->transitionObject()->setType(SVTransitionType::fade);
    show.slide(1)->transitionObject()->setType(SVTransitionType::fade);
    show.slide(2)->transitionObject()->setType(SVTransitionType::cube);
    const auto handlers = optionsTransitionMenuItemHandlers(show.document->windowController()->paneContext());
    const QString item = QStringLiteral("slideshow.transition.type");
    // Nothing is selected yet, so the item is disabled. The same handlers are asked again after
    // each selection below, so they have to look the selection up when asked, not when built.
    EXPECT_FALSE(isEnabled(handlers, item, SVTransitionType::fade));

    const auto select = [&](std::vector<int> slides) {
        platform::ObjectList transitions;
        for (const int index : slides)
            transitions.push_back(show.slide(index)->transitionObject());
        show.controller->transitionObjectsController()->setSelectedObjects(transitions, false);
    };
    // Slides 0 and 1 fade and slide 2 cubes, so {0, 1, 2} holds two types and both show as mixed,
    // while push, which no slide has, stays off. A uniform selection turns its own type on.
    const struct {
        std::vector<int> slides;
        State fade, cube, push;
    } cases[] = {
        {{0, 1, 2}, State::mixed, State::mixed, State::off},
        {{0, 1}, State::on, State::off, State::off},
        {{2}, State::off, State::on, State::off},
    };
    for (const auto &c : cases) {
        select(c.slides);
        EXPECT_TRUE(isEnabled(handlers, item, SVTransitionType::fade));
        EXPECT_EQ(stateOf(handlers, item, SVTransitionType::fade), c.fade);
        EXPECT_EQ(stateOf(handlers, item, SVTransitionType::cube), c.cube);
        EXPECT_EQ(stateOf(handlers, item, SVTransitionType::push), c.push);
    }
    EXPECT_EQ(titleOf(handlers, item, SVTransitionType::cube), SVTransitionType(SVTransitionType::cube).displayName());
    EXPECT_EQ(titleOf(handlers, item, 99), std::nullopt);
}

TEST(TransitionCommands, ATypeItemWritesItsTypeAndAnItemOfNoTypeWritesNothing)
{
    CommandShow show({1, 1});
    show.controller->transitionObjectsController()->setSelectedObjects(
        {show.slide(0)->transitionObject(), show.slide(1)->transitionObject()}, false);
    const auto handlers = optionsTransitionMenuItemHandlers(show.document->windowController()->paneContext());
    const auto before = show.slide(0)->transitionObject()->typeValue();
    // These tags name no type. Besides leaving the type alone they must register no undo step, or
    // the user would be offered an undo that changes nothing.
    for (const int tag : {99, -1, int(SVTransitionType::count)}) {
        choose(handlers, QStringLiteral("slideshow.transition.type"), tag);
        EXPECT_EQ(show.slide(0)->transitionObject()->typeValue(), before) << tag;
        EXPECT_FALSE(show.undo().canUndo()) << tag;
    }
    choose(handlers, QStringLiteral("slideshow.transition.type"), SVTransitionType::push);
    EXPECT_EQ(show.slide(0)->transitionObject()->typeValue(), SVTransitionType::push);
    EXPECT_EQ(show.slide(1)->transitionObject()->typeValue(), SVTransitionType::push);
    show.undoTheOneStep(QStringLiteral("Transition"));
    EXPECT_EQ(show.slide(1)->transitionObject()->typeValue(), before);
}

TEST(TransitionCommands, TheRandomItemHasItsOwnHandlerThatOpensThePanelOfTypes)
{
    CommandShow show({1});
    show.controller->transitionObjectsController()->setSelectedObjects({show.slide(0)->transitionObject()}, false);
    const auto handlers = optionsTransitionMenuItemHandlers(show.document->windowController()->paneContext());
    const auto *random = commandfixtures::handlerFor(handlers, QStringLiteral("slideshow.transition.random"));
    ASSERT_TRUE(random);
    EXPECT_EQ(random->identifier, QStringLiteral("slideshow.transition.random"));
    const auto before = show.slide(0)->transitionObject()->typeValue();
    // The item carries a real type as its tag, yet choosing it leaves the slide's type as it was
    // and puts up the panel.
    choose(handlers, QStringLiteral("slideshow.transition.random"), SVTransitionType::random);
    EXPECT_EQ(show.slide(0)->transitionObject()->typeValue(), before);
    auto *panel =
        show.document->windowController()->window()->findChild<QDialog *>(QStringLiteral("SVMacRandomTransitionPanel"));
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->findChildren<QCheckBox *>().size(), qsizetype(SVTransitionType::count));
    panel->close();
    // Work queued by the close runs here, while the show still exists.
    testsupport::drainMainQueue();
}

} // namespace
