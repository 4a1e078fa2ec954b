/*
 * Checks the context object that a document window hands to its panes, and the menu handlers built
 * on that context. Most tests open a real window in an inner block, compare what the context
 * answers with the window's own objects, then let the window go and ask the same copy again. The
 * copy must not keep the document alive: after the block its accessors answer null, its commands
 * answer false and its setters do nothing. Commands run by identifier are judged by their effect,
 * such as the number of slides or the selected sidebar tab.
 */
#include "MenuFixtures.h"

#include "bottombar/SVMacBottomBarViewController.h"
#include "importviews/SVMediaFileCommands.h"
#include "pane/SVPaneContext.h"
#include "pane/SVPaneHandlers.h"
#include "playback/SVDocumentPlayback.h"
#include "playback/SVDocumentTransport.h"
#include "sidebar/SVMacSidebarSplitViewController.h"
#include "sidebar/SVMacSidebarViewController.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "stage/SVStageTextEditingEnd.h"
#include "storyboard/SVMacStoryboardRootView.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "toolbar/SVMacToolbarViewController.h"
#include "window/SVMacDocumentRootViewController.h"

#include "animation/SVSlideshowAnimationController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "platform/widgets/HVModifierKeys.h"

#include <QRect>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using menufixtures::Window;
using State = HVMenuItemHandler::State;

// What each accessor of the authoring controller's parts answers, as the address of the part within its
// object (a command group is a base of the controller, so its address may differ from the controller's).
std::vector<std::pair<const char *, const void *>> partsOf(const SVPaneContext &context)
{
    // Only raw addresses are kept, so the list can be built with no document left, each entry then
    // being null. The addresses are for comparing and must not be dereferenced once the window is
    // gone.
    return {
        {"slideshow", context.slideshowController().get()},
        {"animation", context.animationController().get()},
        {"editing", context.editingCommands().get()},
        {"insertion", context.insertionCommands().get()},
        {"audio", context.audioCommands().get()},
        {"music snippets", context.musicSnippetCommands().get()},
        {"selection", context.selectionCommands().get()},
        {"chapters", context.chapterCommands().get()},
        {"smart groups", context.smartGroupCommands().get()},
        {"clones", context.cloneCommands().get()},
        {"media", context.mediaCommands().get()},
        {"text formatting", context.textFormattingCommands().get()},
    };
}

// The expected side of the comparison, taken from the controller itself. Its rows must stay in the
// same order as those of the overload above, because the test pairs the two lists by index.
std::vector<std::pair<const char *, const void *>> partsOf(SVAuthoringSlideshowController &controller)
{
    // Each cast has to come before the conversion to a void pointer. Casting to a base moves the
    // address to that base within the object, while converting the controller directly would give
    // the address of the whole object and match the wrong part. The animation controller is
    // fetched through its accessor, not cast to.
    return {
        {"slideshow", static_cast<SVSlideshowController *>(&controller)},
        {"animation", controller.animationController().get()},
        {"editing", static_cast<SVSlideshowEditingCommands *>(&controller)},
        {"insertion", static_cast<SVSlideshowInsertionCommands *>(&controller)},
        {"audio", static_cast<SVSlideshowAudioCommands *>(&controller)},
        {"music snippets", static_cast<SVSlideshowMusicSnippetCommands *>(&controller)},
        {"selection", static_cast<SVSlideshowSelectionCommands *>(&controller)},
        {"chapters", static_cast<SVSlideshowChapterCommands *>(&controller)},
        {"smart groups", static_cast<SVSlideshowSmartGroupCommands *>(&controller)},
        {"clones", static_cast<SVSlideshowCloneCommands *>(&controller)},
        {"media", static_cast<SVSlideshowMediaCommands *>(&controller)},
        {"text formatting", static_cast<SVSlideshowTextFormattingCommands *>(&controller)},
    };
}

TEST(PaneContext, AnswersTheDocumentsControllersAndNoneOnceTheDocumentIsGone)
{
    // Declared outside the block so that it outlives the window and can be asked again afterwards.
    SVPaneContext context;
    {
        Window window({1, 2});
        context = window.document->windowController()->paneContext();
        EXPECT_EQ(context.lockedDocument(), window.document);
        ASSERT_TRUE(context.window);
        EXPECT_EQ(context.window.data(), window.document->windowController()->window());
        EXPECT_EQ(context.modifierKeys, &HVModifierKeys::shared());
        EXPECT_EQ(context.undoManager(), window.document->undoManager());
        EXPECT_EQ(context.sharedUndoManager().get(), window.document->undoManager());
        EXPECT_EQ(context.authoringController(), window.controller);
        EXPECT_EQ(context.selectionController(), window.controller->selectionController());
        EXPECT_EQ(context.slideSelection(), window.controller->slideObjectsController());
        EXPECT_EQ(context.layerSelection(), window.controller->visualObjectsController());
    }
    // If the context held an owning reference, the document would still be found here. Panes may
    // therefore keep a context without prolonging the document's life.
    EXPECT_FALSE(context.lockedDocument());
    EXPECT_EQ(context.undoManager(), nullptr);
    EXPECT_FALSE(context.sharedUndoManager());
    EXPECT_FALSE(context.authoringController());
    EXPECT_FALSE(context.selectionController());
    EXPECT_FALSE(context.slideSelection());
    EXPECT_FALSE(context.layerSelection());
    // The copy still holds its function, which finds no document and answers false. This differs
    // from a pane whose window has given up its document: there the function itself is empty.
    EXPECT_FALSE(context.perform(QStringLiteral("slideshow.insert.blank-slide")));
}

TEST(PaneContext, TheWindowsServicesReachItsPanesAndAnswerNoneOnceTheWindowIsGone)
{
    SVPaneContext context;
    {
        Window window({1, 2});
        auto *controller = window.document->windowController();
        // The document hands out the same services to code outside the window.
        for (const SVPaneContext &each : {controller->paneContext(), window.document->paneContext()}) {
            // These members are callables, so each is checked for being set before the lines below
            // call it. A failed assertion ends the test at this point.
            ASSERT_TRUE(each.playback && each.transport && each.stageContainer && each.mediaFileCommands &&
                        each.mediaImporter && each.reportImportFailure && each.endTextEditing && each.setMasterVolume &&
                        each.playheadAnchor);
            EXPECT_EQ(each.playback().get(), &controller->playback());
            EXPECT_EQ(each.transport().get(), &controller->transport());
            EXPECT_EQ(each.stageContainer(), controller->authoringStageContainerViewController());
            EXPECT_EQ(each.mediaFileCommands(), controller->mediaFileCommands());
            EXPECT_EQ(each.mediaImporter(), controller->mediaImporter());
        }
        context = controller->paneContext();
        // The volume goes in through the context and is read back from the bottom bar, which shows
        // that the setter reaches the window's own control.
        context.setMasterVolume(0.25);
        EXPECT_DOUBLE_EQ(controller->bottomBarViewController()->masterVolume(), 0.25);
        QRect handle;
        QWidget *viewport = context.playheadAnchor(handle);
        // Asserted first because the next line goes through the scroll view to its viewport.
        ASSERT_TRUE(controller->storyboardViewController()->scrollView());
        EXPECT_EQ(viewport, controller->storyboardViewController()->scrollView()->viewport());
    }
    // The callables themselves are still set in this copy, so they can be called, and each finds
    // its target gone and answers null.
    EXPECT_FALSE(context.playback());
    EXPECT_FALSE(context.transport());
    EXPECT_FALSE(context.stageContainer());
    EXPECT_FALSE(context.mediaFileCommands());
    EXPECT_FALSE(context.mediaImporter());
    QRect handle;
    EXPECT_EQ(context.playheadAnchor(handle), nullptr);
    // Nothing to reach: these do nothing.
    context.setMasterVolume(0.5);
    context.endTextEditing({});
    context.reportImportFailure(std::make_exception_ptr(std::runtime_error("gone")));
}

TEST(PaneContext, HandsOutTheAuthoringControllersCommandGroupsAndNoneOnceTheDocumentIsGone)
{
    SVPaneContext context;
    {
        Window window({1, 2});
        context = window.document->windowController()->paneContext();
        const auto answered = partsOf(context);
        const auto expected = partsOf(*window.controller);
        // The loop indexes both lists with one counter, so unequal lengths must stop the test
        // before it reads past the shorter one.
        ASSERT_EQ(answered.size(), expected.size());
        for (std::size_t index = 0; index < answered.size(); ++index) {
            SCOPED_TRACE(answered[index].first);
            // Checked apart from the comparison below, since two null entries would compare equal
            // and hide a missing part.
            EXPECT_NE(answered[index].second, nullptr);
            EXPECT_EQ(answered[index].second, expected[index].second);
        }
        // A group acts on the document: the insertion group's blank slide is the show's third.
        ASSERT_EQ(context.insertionCommands()->insertBlankSlide(2).size(), 1u);
        // The window starts with two slides, so one insertion at index 2 makes three.
        EXPECT_EQ(window.count(), 3);
    }
    for (const auto &[name, part] : partsOf(context)) {
        SCOPED_TRACE(name);
        EXPECT_EQ(part, nullptr);
    }
}

TEST(PaneContext, EveryPaneOfTheWindowHasTheWindowsContextWhileTheWindowHasTheDocument)
{
    Window window({1, 2});
    auto *controller = window.document->windowController();
    // The list shares ownership of the panes, so the same objects can be examined again after the
    // document is taken away.
    const std::vector<std::pair<const char *, std::shared_ptr<SVMacDocumentViewController>>> panes = {
        {"root", controller->rootViewController()},
        {"sidebar split", controller->sidebarSplitViewController()},
        {"sidebar", controller->sidebarViewController()},
        {"toolbar", controller->toolbarViewController()},
        {"storyboard", controller->storyboardViewController()},
        {"bottom bar", controller->bottomBarViewController()},
        {"stage container", controller->authoringStageContainerViewController()},
        {"left stage", controller->leftStageViewController()},
        {"right stage", controller->rightStageViewController()},
    };
    for (const auto &[name, pane] : panes) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(pane);
        EXPECT_EQ(pane->context().lockedDocument(), window.document);
        EXPECT_EQ(pane->context().window.data(), controller->window());
        EXPECT_EQ(pane->context().modifierKeys, &HVModifierKeys::shared());
        // Asserted because the first pane's function is called after the loop.
        ASSERT_TRUE(pane->context().perform);
    }
    // A pane's command by identifier runs the window's table.
    EXPECT_TRUE(panes.front().second->context().perform(QStringLiteral("slideshow.insert.blank-slide")));
    EXPECT_EQ(window.count(), 3);

    // The window object stays while its document is taken away, so this covers detaching, not
    // destruction.
    controller->setDocument(nullptr);
    for (const auto &[name, pane] : panes) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(pane->context().lockedDocument());
        // The function is now empty, so code in a pane has to test it before calling it.
        EXPECT_FALSE(pane->context().perform);
    }
}

TEST(PaneContext, PerformRunsOnlyAnEnabledHandlerOfTheWindowsTable)
{
    const struct {
        const char *identifier;
        bool performed;
    } cases[] = {
        {"slideshow.insert.blank-slide", true},
        {"view.stage-grid-custom", false}, // a show without guides of its own
        {"no.such.item", false},
        {"", false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.identifier);
        // Each row gets a fresh window with one slide, so a slide inserted by one row cannot
        // disturb the count of the next.
        Window window({1});
        const SVPaneContext context = window.document->windowController()->paneContext();
        EXPECT_EQ(context.perform(QString::fromLatin1(row.identifier)), row.performed);
        // A performed insertion takes the count from 1 to 2, and a refused command must leave it
        // at 1.
        EXPECT_EQ(window.count(), row.performed ? 2 : 1);
    }
}

TEST(PaneContext, ModifiersAreThoseOfItsKeysAndNoneWithoutKeys)
{
    // A local set of keys is used, so the shared one keeps its state. It is declared before the
    // context that will point to it and so is destroyed after it.
    HVModifierKeys keys;
    keys.setModifierFlags(Qt::AltModifier | Qt::ShiftModifier);
    SVPaneContext context;
    EXPECT_EQ(context.modifiers(), Qt::NoModifier);
    context.modifierKeys = &keys;
    EXPECT_EQ(context.modifiers(), Qt::AltModifier | Qt::ShiftModifier);
}

TEST(PaneHandlers, RunOnTheContextWhileItsDocumentIsThereAndAreInertAfter)
{
    // Both handlers are declared outside the block so that they can be run after their document
    // has gone.
    HVMenuItemHandler full;
    HVMenuItemHandler bare;
    int runs = 0;
    QAction item;
    {
        Window window({1});
        // The action captures a plain pointer on purpose: a captured shared pointer would keep the
        // document alive inside the handler, and the checks after the block would fail.
        const SVAuthoringDocument *document = window.document.get();
        full = panehandlers::handler(
            window.document->windowController()->paneContext(), QStringLiteral("test.full"),
            [&runs, document](const SVPaneContext &context, QAction &) {
                EXPECT_EQ(context.lockedDocument().get(), document);
                ++runs;
            },
            [](const SVPaneContext &, QAction &) { return true; },
            [](const SVPaneContext &, QAction &) { return State::mixed; },
            [](const SVPaneContext &, QAction &) { return std::optional<QString>(QStringLiteral("Given")); });
        // Given only an action, the handler is enabled while the document exists, its state is off
        // and its title function stays empty.
        bare = panehandlers::handler(window.document->windowController()->paneContext(), QStringLiteral("test.bare"),
                                     [&runs](const SVPaneContext &, QAction &) { ++runs; });

        EXPECT_TRUE(full.isEnabled(item));
        EXPECT_EQ(full.state(item), State::mixed);
        EXPECT_EQ(full.title(item).value_or(QString()), QStringLiteral("Given"));
        full.action(item);
        EXPECT_TRUE(bare.isEnabled(item));
        EXPECT_EQ(bare.state(item), State::off);
        EXPECT_FALSE(bare.title);
        bare.action(item);
        // One run from each handler makes two.
        EXPECT_EQ(runs, 2);
    }
    // The full handler's own functions would answer true and mixed, so false and off here show
    // that the document is checked before they are consulted.
    for (const auto *handler : {&full, &bare}) {
        SCOPED_TRACE(handler->identifier.toStdString());
        EXPECT_FALSE(handler->isEnabled(item));
        EXPECT_EQ(handler->state(item), State::off);
        // Called directly although the handler is disabled, so the action must itself do nothing
        // without a document.
        handler->action(item);
    }
    // Only the full handler is asked, as the bare one has no title function to call.
    EXPECT_FALSE(full.title(item).has_value());
    // Still the two runs made inside the block.
    EXPECT_EQ(runs, 2);
}

} // namespace

// The sidebar's tab items share one handler that reads the tab from the item's tag: performed by identifier,
// each opens its own tab, not the first.
TEST(PaneContext, PerformingASidebarTabItemOpensThatTab)
{
    using Tab = SVMacSidebarViewController::Tab;
    const struct {
        const char *identifier;
        Tab tab;
    } cases[] = {
        {"view.sidebar-audio", Tab::audio},
        {"view.sidebar-options", Tab::options},
        {"view.sidebar-videos", Tab::videos},
        {"view.sidebar-images", Tab::images},
    };
    // All rows share one window, so each tab is opened from the one the previous row left
    // selected.
    Window window({1});
    auto *controller = window.document->windowController();
    const SVPaneContext context = controller->paneContext();
    for (const auto &row : cases) {
        SCOPED_TRACE(row.identifier);
        EXPECT_TRUE(context.perform(QString::fromLatin1(row.identifier)));
        EXPECT_EQ(controller->sidebarViewController()->selectedTab(), std::optional<Tab>(row.tab));
    }
}
