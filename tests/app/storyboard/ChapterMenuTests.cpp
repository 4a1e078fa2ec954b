/*
 * Checks the chapter commands and the chapter lists in the menus against real documents. The first
 * test asks the command handlers directly by action name; the others go through the window's menu
 * bar, where triggering a chapter's item moves the playhead to its slide. Opening a chapter menu
 * rebuilds its generated items and takes them from the other chapter menu, so tests fetch
 * generatedItems again after each opening.
 */
#include "InsertCommandFixtures.h"
#include "MenuFixtures.h"

#include "storyboard/SVStoryboardMenuItemHandlers.h"

#include "slideshow/SVChapterObject.h"

namespace {

using commandfixtures::choose;
using commandfixtures::CommandShow;
using commandfixtures::isEnabled;
using menufixtures::generatedItems;
using menufixtures::menuBar;
using menufixtures::open;
using menufixtures::Window;

TEST(ChapterCommands, TheChapterItemsWorkOnTheSlideTheStageShows)
{
    CommandShow show({1, 1, 1});
    show.controller->setPlayhead(1, false, false);
    show.undo().removeAllActions();
    // Built once and asked again after each change, so titles and enabled states have to be worked
    // out when asked, not when the handlers are made.
    const auto handlers = storyboardChapterMenuItemHandlers(
        show.document->windowController()->paneContext(), show.document->windowController()->storyboardViewController(),
        show.document->windowController()->authoringStageContainerViewController());
    const QString add = QStringLiteral("slideshow.chapter.add");
    const QString toggle = QStringLiteral("slideshow.chapter.toggle");
    const QString options = QStringLiteral("slideshow.chapter.options");

    EXPECT_EQ(commandfixtures::titleOf(handlers, add), QStringLiteral("Add…"));
    EXPECT_FALSE(isEnabled(handlers, toggle));
    EXPECT_FALSE(isEnabled(handlers, options));
    EXPECT_FALSE(isEnabled(handlers, QStringLiteral("slideshow.chapter.expand-all")));
    EXPECT_FALSE(isEnabled(handlers, QStringLiteral("slideshow.chapter.collapse-all")));

    // One action both adds and removes; which of the two depends on whether the slide on the stage
    // itself starts a chapter.
    choose(handlers, add);
    ASSERT_TRUE(show.slide(1)->chapterObject());
    EXPECT_FALSE(show.slide(0)->chapterObject());
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Add Chapter"));
    EXPECT_EQ(commandfixtures::titleOf(handlers, add), QStringLiteral("Remove"));
    EXPECT_TRUE(isEnabled(handlers, toggle));
    EXPECT_TRUE(isEnabled(handlers, options));

    // The title names what choosing the item does to the chapter's state.
    const bool expanded = show.slide(1)->chapterObject()->expanded();
    EXPECT_EQ(commandfixtures::titleOf(handlers, toggle),
              expanded ? QStringLiteral("Collapse") : QStringLiteral("Expand"));
    choose(handlers, toggle);
    EXPECT_EQ(show.slide(1)->chapterObject()->expanded(), !expanded);
    EXPECT_EQ(commandfixtures::titleOf(handlers, toggle),
              expanded ? QStringLiteral("Expand") : QStringLiteral("Collapse"));
    // With a chapter in the show both are offered.
    EXPECT_TRUE(isEnabled(handlers, QStringLiteral("slideshow.chapter.expand-all")));
    EXPECT_TRUE(isEnabled(handlers, QStringLiteral("slideshow.chapter.collapse-all")));
    // Picks the command that reverses the toggle: a chapter that began expanded is collapsed by
    // now, so expand-all must bring it back. The other command would leave the state as it is and
    // prove nothing.
    choose(handlers, expanded ? QStringLiteral("slideshow.chapter.expand-all")
                              : QStringLiteral("slideshow.chapter.collapse-all"));
    EXPECT_EQ(show.slide(1)->chapterObject()->expanded(), expanded);

    // The slide after the chapter's start belongs to it: toggling there works on the same chapter.
    show.controller->setPlayhead(2, false, false);
    EXPECT_TRUE(isEnabled(handlers, toggle));
    // Toggling looks back to the chapter that slide 2 belongs to, but adding looks at slide 2
    // alone, which starts none.
    EXPECT_EQ(commandfixtures::titleOf(handlers, add), QStringLiteral("Add…"));

    show.controller->setPlayhead(1, false, false);
    choose(handlers, add);
    EXPECT_FALSE(show.slide(1)->chapterObject());
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Remove Chapter"));
    show.undo().undo();
    EXPECT_TRUE(show.slide(1)->chapterObject());
}

TEST(ChapterMenus, ChapterMenusListTheChaptersWithControlDigits)
{
    // A chapter on each slide makes chapter index and slide index the same, and twelve of them go
    // past the nine digits that can be shortcuts.
    std::initializer_list<int> twelve{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    Window window({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, twelve);
    window.controller->setPlayhead(4, false, false);
    QMenu &menu = *SVMacMainMenu::menu(menuBar(window), QStringLiteral("play.goto"));
    EXPECT_EQ(generatedItems(menu).size(), 0) << "the chapters were added after the window loaded";
    open(window, "play.goto");
    const auto fixedCount = 6;
    auto items = generatedItems(menu);
    ASSERT_EQ(items.size(), 12);
    // Six fixed items, one separator and twelve chapters make 19 actions.
    EXPECT_EQ(menu.actions().size(), fixedCount + 1 + 12);
    for (int index = 0; index < 12; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(items[index]->objectName(), QStringLiteral("play.goto.chapter"));
        // The key codes of the digits follow one another, so index 0 gives Ctrl+1 and index 8
        // gives Ctrl+9. From index 9 on the shortcut is empty.
        EXPECT_EQ(items[index]->shortcut(),
                  index < 9 ? QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + index)) : QKeySequence());
        EXPECT_EQ(items[index]->isChecked(), index == 4);
    }
    // Opened again: replaced, not added to.
    open(window, "play.goto");
    EXPECT_EQ(menu.actions().size(), fixedCount + 1 + 12);
    // Fetched again because the second opening replaced the actions; the earlier pointers must not
    // be used any more.
    items = generatedItems(menu);
    items[7]->trigger();
    EXPECT_EQ(window.controller->playhead(), 7);

    // During playback the check mark follows the engine's slide.
    window.playOn(9);
    open(window, "play.goto");
    EXPECT_TRUE(generatedItems(menu)[9]->isChecked());
    // The trigger above put the controller's playhead at 7, so a menu still following it would
    // have its check mark here.
    EXPECT_FALSE(generatedItems(menu)[7]->isChecked());

    // The other chapter menu takes the items over, so no shortcut is claimed twice.
    QMenu &chapterMenu = open(window, "slideshow.chapter");
    EXPECT_EQ(generatedItems(chapterMenu).size(), 12);
    EXPECT_TRUE(generatedItems(menu).isEmpty());
    for (auto *action : chapterMenu.actions()) {
        if (generatedItems(chapterMenu).contains(action) || action->isSeparator())
            continue;
        // The fixed items need an explicit negative number: an action without data would read as 0
        // and fail.
        EXPECT_LT(action->data().toInt(), 0);
    }
}

TEST(ChapterMenus, ChapterShortcutsWorkBeforeAChapterMenuWasOpened)
{
    // Chapters already in the show when its window loads, as for a document read from disk.
    auto document = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
    document->didOpen(nullptr);
    // Lets work queued by opening the document run before its slides are replaced.
    testsupport::drainMainQueue();
    std::vector<std::shared_ptr<SVSlideObject>> slides{SVModelObject::make<SVSlideObject>(),
                                                       SVModelObject::make<SVSlideObject>()};
    document->setSlideObjects(slides);
    document->attachModelAfterReading();
    for (const auto &slide : slides)
        document->authoringController()->addChapterObject(slide);
    // Has to come after the chapters are added, since the test is about what the menu holds as
    // soon as the window is made.
    document->makeWindowControllers();
    QMenu *menu = SVMacMainMenu::menu(*document->windowController()->window()->menuBar(), QStringLiteral("play.goto"));
    ASSERT_NE(menu, nullptr);
    // No menu is opened before this. The items must exist already, because a shortcut works only
    // while its action does.
    const auto items = generatedItems(*menu);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_2));
    items[1]->trigger();
    EXPECT_EQ(document->authoringController()->playhead(), 1);
    appfixtures::closeWithoutAsking(*document);
}

TEST(ChapterMenus, AChapterlessShowKeepsOnlyTheFixedItems)
{
    Window window({1, 1});
    QMenu &menu = open(window, "play.goto");
    // The separator comes with the chapters, so without any there are just the six fixed items.
    EXPECT_EQ(menu.actions().size(), 6);
    for (auto *action : menu.actions())
        EXPECT_FALSE(action->isSeparator());
}

} // namespace
