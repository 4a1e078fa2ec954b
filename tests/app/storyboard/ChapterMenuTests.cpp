#include "InsertCommandFixtures.h"

#include "storyboard/SVStoryboardMenuItemHandlers.h"

#include "slideshow/SVChapterObject.h"

namespace {

using commandfixtures::choose;
using commandfixtures::CommandShow;
using commandfixtures::isEnabled;

TEST(ChapterCommands, TheChapterItemsWorkOnTheSlideTheStageShows)
{
    CommandShow show({1, 1, 1});
    show.controller->setPlayhead(1, false, false);
    show.undo().removeAllActions();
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
    EXPECT_EQ(isEnabled(handlers, QStringLiteral("slideshow.chapter.expand-all")), expanded);
    EXPECT_EQ(isEnabled(handlers, QStringLiteral("slideshow.chapter.collapse-all")), !expanded);
    choose(handlers, expanded ? QStringLiteral("slideshow.chapter.expand-all")
                              : QStringLiteral("slideshow.chapter.collapse-all"));
    EXPECT_EQ(show.slide(1)->chapterObject()->expanded(), expanded);

    // The slide after the chapter's start belongs to it: toggling there works on the same chapter.
    show.controller->setPlayhead(2, false, false);
    EXPECT_TRUE(isEnabled(handlers, toggle));
    EXPECT_EQ(commandfixtures::titleOf(handlers, add), QStringLiteral("Add…"));

    show.controller->setPlayhead(1, false, false);
    choose(handlers, add);
    EXPECT_FALSE(show.slide(1)->chapterObject());
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Remove Chapter"));
    show.undo().undo();
    EXPECT_TRUE(show.slide(1)->chapterObject());
}

} // namespace
