#include "InsertCommandFixtures.h"
#include "StoryboardFixtures.h"

#include "optionsviews/HVMultiValueInspectors.h"
#include "optionsviews/SVMacChapterOptionsPopoverView.h"
#include "pane/SVMacAuthoringDocument.h"
#include "slideshow/SVChapterObject.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "window/SVMacDocumentWindowController.h"

#include "platform/widgets/HVPopover.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// The chapter options forms shown now. (The form has no meta-object of its own, so it is told by its type.)
std::vector<SVMacChapterOptionsPopoverView *> shownChapterOptions()
{
    std::vector<SVMacChapterOptionsPopoverView *> shown;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *form = dynamic_cast<SVMacChapterOptionsPopoverView *>(widget); form && form->isVisible())
            shown.push_back(form);
    }
    return shown;
}

TEST(StoryboardChapterOptions, TheChapterOfASlideOpensItsOptionsInAPopover)
{
    commandfixtures::CommandShow show({1, 1, 1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    storyboardfixtures::showScene(show.document, *storyboard, QSize(600, 300));
    storyboardfixtures::settle(*storyboard);
    show.controller->addChapterObject(show.slide(0));
    storyboardfixtures::settle(*storyboard);
    const auto chapter = show.slide(0)->chapterObject();
    ASSERT_TRUE(chapter);

    storyboard->selection().showChapterOptions(show.slide(2));
    ASSERT_EQ(shownChapterOptions().size(), 1u);
    SVMacChapterOptionsPopoverView *form = shownChapterOptions().front();
    EXPECT_EQ(form->nameRow()->field()->text(), chapter->name());
    form->nameRow()->field()->setText(QStringLiteral("Harbour"));
    emit form->nameRow()->field()->editingFinished();
    EXPECT_EQ(chapter->name(), QStringLiteral("Harbour"));
    EXPECT_EQ(show.document->sharedUndoManager()->undoActionName(), QStringLiteral("Chapter Options"));

    // Asked again, it takes the place of the first. (Checked at once: a transient popover also closes when
    // the window system moves the focus, which a loaded test machine may do at any later turn.)
    storyboard->selection().showChapterOptions(show.slide(1));
    EXPECT_EQ(shownChapterOptions().size(), 1u);
    platform::HVPopover::closeAll();
}

} // namespace
