/*
 * Runs the chapter commands on a three-slide show and checks, after each step, both the chapter
 * object on the starting slide and the undo action name. A second test repeats commands with null
 * controllers or a null slide, where they must return false and leave the undo stack empty.
 */
#include "AuthoringFixtures.h"

#include "SVChapterCommands.h"

#include "slideshow/SVChapterObject.h"

namespace {

using authoringfixtures::Show;

TEST(ChapterCommandsModel, AChapterIsAddedRemovedAndToggledAsOneNamedStepEach)
{
    Show show;
    show.build({1, 1, 1});
    SVChapterCommands commands(*show.document);
    const auto start = show.slide(1);
    EXPECT_FALSE(SVChapterCommands::canToggle(start));
    EXPECT_FALSE(commands.canExpandAll());
    EXPECT_FALSE(commands.canCollapseAll());
    EXPECT_FALSE(commands.toggle(start));

    // One call does both jobs: it adds a chapter to a slide that has none, and the same call near
    // the end removes it again.
    ASSERT_TRUE(commands.addRemoveChapter(start));
    ASSERT_TRUE(start->chapterObject());
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Add Chapter"));
    // The slide after the chapter's start belongs to it.
    EXPECT_TRUE(SVChapterCommands::canToggle(show.slide(2)));
    EXPECT_FALSE(SVChapterCommands::canToggle(show.slide(0)));

    // With a chapter both are offered, whatever state it is in.
    const bool expanded = start->chapterObject()->expanded();
    EXPECT_TRUE(commands.canCollapseAll());
    EXPECT_TRUE(commands.canExpandAll());
    // Slide 2 only belongs to the chapter, so the toggle has to find the chapter object on slide
    // 1.
    ASSERT_TRUE(commands.toggle(show.slide(2)));
    EXPECT_EQ(start->chapterObject()->expanded(), !expanded);
    EXPECT_EQ(show.undo().undoActionName(), expanded ? QStringLiteral("Collapse") : QStringLiteral("Expand"));
    // Passing the initial state reverses the toggle, which is why the expected action names are
    // swapped here.
    ASSERT_TRUE(commands.setAllExpanded(expanded));
    EXPECT_EQ(start->chapterObject()->expanded(), expanded);
    EXPECT_EQ(show.undo().undoActionName(), expanded ? QStringLiteral("Expand") : QStringLiteral("Collapse"));

    ASSERT_TRUE(commands.addRemoveChapter(start));
    EXPECT_FALSE(start->chapterObject());
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Remove Chapter"));
    // The four steps are add, toggle, set all and remove; the refused toggle at the start must not
    // have registered one.
    EXPECT_EQ(show.undoAll(), 4);
    EXPECT_FALSE(start->chapterObject());
}

TEST(ChapterCommandsModel, WithoutAControllerOrASlideNothingChanges)
{
    Show show;
    show.build({1});
    SVChapterCommands none(nullptr, nullptr);
    EXPECT_FALSE(none.addRemoveChapter(show.slide(0)));
    EXPECT_FALSE(none.setAllExpanded(true));
    EXPECT_FALSE(none.canExpandAll());
    EXPECT_FALSE(SVChapterCommands(*show.document).addRemoveChapter(nullptr));
    EXPECT_FALSE(show.slide(0)->chapterObject());
    EXPECT_FALSE(show.undo().canUndo());
}

} // namespace
