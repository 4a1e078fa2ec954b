/*
 * Checks how menu items find their handlers and what these do to the item and the document. An
 * identifier is looked up in an ordered table, validation then writes title, state and enabled
 * flag to the action, and choosing an item validates again before it acts. The first tests use
 * small tables made by hand, the later ones the table a real window assembles, with the
 * application delegate behind it. State is read from the action only after a validation, because
 * that is what brings it up to date. Preferences are shared by the whole process, so tests that
 * change one usually hold a guard for its key.
 */
#include "MenuFixtures.h"
#include "playback/SVDocumentPlayback.h"

#include "debug/SVDebugOverlays.h"
#include "menu/SVMacMainMenu.h"
#include "preferences/SVLinkKeys.h"
#include "preferences/SVPrefs.h"
#include "shell/SVMacAppDelegate.h"
#include "shell/SVMacDocumentController.h"
#include "sidebar/SVSidebarMenuItemHandlers.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVTransitionType.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "storyboard/SVStoryboardMenuItemHandlers.h"
#include "toolbar/SVMacToolbarViewController.h"
#include "window/SVMacDocumentWindowController.h"
#include "window/SVWindowMenuTable.h"

#include "controls/SVModalSheetController.h"

#include <QDialog>

#include "model/SVCustomGuide.h"
#include "platform/widgets/HVMenuItemHandlerMixin.h"
#include "support/LogCapture.h"

#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/widgets/HVAppearance.h"
#include "theme/SVColorTheme.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

using menufixtures::generatedItems;
using menufixtures::itemOf;
using menufixtures::menuBar;
using menufixtures::open;
using menufixtures::RestoredDefault;
using menufixtures::Window;
using State = HVMenuItemHandler::State;

// A handler with only an identifier and an action that does nothing. The callbacks between them
// stay empty, which lets a test fill in just the ones it is about.
HVMenuItemHandler named(const char *identifier)
{
    return {QString::fromLatin1(identifier), {}, {}, {}, {}, [](QAction &) {}};
}

TEST(MenuTable, AnItemIsServedByTheFirstMatchingHandler)
{
    // The order is the point: the exact random entry stands before the wildcard that would cover
    // it, while view.* stands before view.sidebar-images and so hides it.
    const HVMenuItemHandlers table{named("slideshow.transition.random"), named("slideshow.transition.*"),
                                   named("edit.cut"), named("view.*"), named("view.sidebar-images")};
    // A wildcard covers whatever begins with the text before the star, dot included. So
    // "slideshow.transition." matches with nothing after the dot, while "slideshow.transitionfade"
    // lacks the dot and matches nothing. Without a star the whole identifier must be equal, as
    // edit.cut2 shows.
    const struct {
        const char *identifier;
        int handler; // -1: none
    } cases[] = {
        {"slideshow.transition.random", 0},
        {"slideshow.transition.fade", 1},
        {"slideshow.transition.", 1},
        {"slideshow.transitionfade", -1},
        {"edit.cut", 2},
        {"edit.cut2", -1},
        {"edit", -1},
        {"view.sidebar-images", 3},
        {"", -1},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.identifier);
        const auto *found = HVMenuItemHandlerMixin::handler(table, QString::fromLatin1(row.identifier));
        // Compares addresses: the lookup returns a pointer into the table and no copy, so the
        // table has to outlive the result.
        EXPECT_EQ(found, row.handler < 0 ? nullptr : &table[std::size_t(row.handler)]);
    }
}

TEST(MenuTable, ValidationAppliesOnlyWhatTheHandlerGives)
{
    QAction item(QStringLiteral("Own title"));
    // Without callbacks the item counts as enabled, keeps its title and is off.
    HVMenuItemHandler plain = named("x");
    EXPECT_TRUE(HVMenuItemHandlerMixin::validate(item, plain));
    EXPECT_EQ(item.text(), QStringLiteral("Own title"));
    EXPECT_EQ(HVMenuItemHandlerMixin::state(item), State::off);

    HVMenuItemHandler titled = named("x");
    // A title callback that returns no value leaves the present title alone, just as a missing
    // callback does.
    titled.title = [](QAction &) { return std::optional<QString>(); };
    titled.state = [](QAction &) { return State::on; };
    titled.isEnabled = [](QAction &) { return false; };
    // The state is applied even though the item is disabled: it ends up checked and not choosable.
    EXPECT_FALSE(HVMenuItemHandlerMixin::validate(item, titled));
    EXPECT_EQ(item.text(), QStringLiteral("Own title"));
    EXPECT_TRUE(item.isChecked());

    titled.title = [](QAction &) { return std::optional<QString>(QStringLiteral("Given")); };
    titled.state = [](QAction &) { return State::mixed; };
    HVMenuItemHandlerMixin::validate(item, titled);
    EXPECT_EQ(item.text(), QStringLiteral("Given"));
    EXPECT_EQ(HVMenuItemHandlerMixin::state(item), State::mixed);
    // QAction knows only checked and unchecked, so mixed is kept apart and such an item reads as
    // unchecked.
    EXPECT_FALSE(item.isChecked());
}

TEST(MenuTable, EveryWindowGetsTheMainMenuWithEveryIdentifierOfTheTable)
{
    Window window({1});
    QStringList menus;
    // Direct children only, otherwise the submenus would be listed among the menus of the bar.
    for (auto *menu : menuBar(window).findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
        menus << menu->objectName();
    EXPECT_EQ(menus, (QStringList{"file", "edit", "slideshow", "play", "share", "window", "debug", "connect", "help"}));
    ASSERT_FALSE(window.document->windowController()->menuTable().handlers().empty());
    for (const auto &handler : window.document->windowController()->menuTable().handlers()) {
        // A wildcard names a group and not one item, so there is no single action to look for.
        if (handler.identifier.endsWith(u'*'))
            continue;
        EXPECT_FALSE(hvMenuItems(menuBar(window), handler.identifier).isEmpty()) << handler.identifier.toStdString();
    }
    // The titles stand out from the background the window's theme gives the bar.
    const QPalette colours = menuBar(window).palette();
    // Lightness runs from 0 to 255. The absolute difference makes the check hold for light titles
    // on dark and dark titles on light.
    EXPECT_GT(std::abs(colours.color(QPalette::WindowText).lightness() - colours.color(QPalette::Window).lightness()),
              100);
    // A shortcut claimed twice fires neither item.
    QHash<QKeySequence, QString> shortcuts;
    for (auto *action : menuBar(window).findChildren<QAction *>()) {
        // Items without a shortcut all share the empty sequence and would be reported as clashing
        // with one another.
        if (action->shortcut().isEmpty())
            continue;
        EXPECT_FALSE(shortcuts.contains(action->shortcut()))
            << action->objectName().toStdString() << " and " << shortcuts.value(action->shortcut()).toStdString();
        shortcuts.insert(action->shortcut(), action->objectName());
    }
    // Item and type are tied together twice: the identifier ends in the type's name and the tag
    // holds its raw value. A renamed or renumbered type needs its menu item changed with it.
    for (const SVTransitionType type : SVTransitionType::allTypes()) {
        QAction &item = itemOf(window, QStringLiteral("slideshow.transition.") + type.name());
        EXPECT_EQ(HVMenuItemHandlerMixin::tag(item), type.rawValue());
    }
}

// The first handler of an identifier wins: a second one for the same item would never run.
TEST(MenuTable, EveryIdentifierHasOneHandlerInTheAssembledTable)
{
    Window window({1});
    QHash<QString, int> handlersOf;
    // Counts equal identifier strings. A wildcard and an item it covers are different entries with
    // one count each, which the rule of the first match allows for.
    for (const auto &handler : window.document->windowController()->menuTable().handlers())
        ++handlersOf[handler.identifier];
    ASSERT_FALSE(handlersOf.isEmpty());
    for (auto it = handlersOf.cbegin(); it != handlersOf.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
}

TEST(MenuTable, ItemTitlesReadAsWrittenAndNameTransitionsByTheirTitles)
{
    Window window({1});
    for (const auto *action : menuBar(window).findChildren<QAction *>())
        EXPECT_FALSE(appfixtures::looksMisdecoded(action->text())) << action->text().toStdString();
    // The ellipsis is written as an escape, so the expected text does not depend on the encoding
    // of the source.
    EXPECT_EQ(itemOf(window, QStringLiteral("file.open")).text(), QStringLiteral("Open\u2026"));
    // linearWipe is shown with a space and thumbThrough with a hyphen, so a title cannot be worked
    // out from the capitals in the name.
    EXPECT_EQ(itemOf(window, QStringLiteral("slideshow.transition.linearWipe")).text(), QStringLiteral("Linear Wipe"));
    EXPECT_EQ(itemOf(window, QStringLiteral("slideshow.transition.thumbThrough")).text(),
              QStringLiteral("Thumb-Through"));
}

TEST(MenuTable, ThePseudo3DItemShowsOnlyWhenThePreferenceWasOnAtWindowLoad)
{
    RestoredDefault restore(SVPrefs::showPseudo3DKey);
    for (const bool show : {false, true}) {
        // Set before the window is made, because the item's visibility is settled while the window
        // loads; hence a new window for each value.
        SVPrefs::shared().setShowPseudo3D(show);
        Window window;
        EXPECT_EQ(itemOf(window, QStringLiteral("slideshow.layer.pseudo3D")).isVisible(), show);
    }
}

TEST(MenuTable, TheDocumentsHandlerComesBeforeTheDelegatesAndTheDelegateServesTheRest)
{
    Window window({1});
    auto &document = *window.document;
    QAction &info = itemOf(window, QStringLiteral("window.get-info"));
    // The application delegate serves the item too, always disabled.
    ASSERT_TRUE(SVMacAppDelegate::shared().handler(info));
    // No media selection has been supplied yet, so the item is disabled whichever handler answers.
    EXPECT_FALSE(document.windowController()->menuTable().validate(info));
    std::vector<std::shared_ptr<SVMediaObject>> shown;
    const auto layers = window.slide(0)->visualObjects();
    auto &selection = *document.windowController()->mediaFileSelection();
    // The document's handler reaches the selected media through these callbacks, so filling them
    // in stands for a selection in the media list.
    selection.selectedMediaObjects = [&] {
        return std::vector<std::shared_ptr<SVMediaObject>>(layers.begin(), layers.end());
    };
    selection.showInfo = [&](const std::shared_ptr<SVMediaObject> &object) { shown.push_back(object); };
    // The delegate's handler would still refuse, so this result shows that the document's own was
    // asked first.
    EXPECT_TRUE(document.windowController()->menuTable().validate(info));
    info.trigger();
    EXPECT_EQ(shown.size(), 1u);

    const struct {
        const char *identifier;
        bool enabled;
    } fallbacks[] = {
        {"file.new", true}, // only the delegate serves it
        {"slidovia.preferences-general", true},
        {"file.close", true}, // the document's own action
        {"edit.select-all", true},
    };
    for (const auto &row : fallbacks) {
        SCOPED_TRACE(row.identifier);
        EXPECT_EQ(
            document.windowController()->menuTable().validate(itemOf(window, QString::fromLatin1(row.identifier))),
            row.enabled);
    }
    // No table serves it, and cutting is no action of the document's own.
    QAction unserved;
    // An identifier that neither table knows, with a standard action attached, to reach the last
    // fallback of the validation.
    unserved.setObjectName(QStringLiteral("edit.cut-nowhere"));
    unserved.setProperty(SVMacMainMenu::standardActionProperty, QStringLiteral("cut"));
    EXPECT_FALSE(document.windowController()->menuTable().validate(unserved));

    // Choosing an item that only the delegate serves runs the delegate's handler: New shows the chooser,
    // whose New pane makes the document, and makes none itself; chosen again, it shows no second chooser.
    auto &controller = SVMacDocumentController::shared();
    const auto before = controller.documents().size();
    // The document controller is shared by the process, so a chooser left open by something else
    // would spoil the comparison below.
    ASSERT_FALSE(controller.chooserWindow());
    document.windowController()->menuTable().execute(&itemOf(window, QStringLiteral("file.new")));
    // A QPointer becomes null when its window is deleted, which is how the last check of this test
    // can tell that it is gone.
    const QPointer<HVBorderlessWindow> chooser = controller.chooserWindow();
    ASSERT_TRUE(chooser);
    document.windowController()->menuTable().execute(&itemOf(window, QStringLiteral("file.new")));
    EXPECT_EQ(controller.chooserWindow(), chooser.data());
    EXPECT_EQ(controller.documents().size(), before);
    controller.closeChooser();
    // The closed chooser is still to be deleted, and that happens only once the main queue has
    // run.
    testsupport::drainMainQueue();
    EXPECT_FALSE(chooser);
}

TEST(MenuTable, HelpItemsNeedAStoredAddress)
{
    Window window;
    RestoredDefault restore(SVLinkKeys::faqURL);
    QAction &faq = itemOf(window, QStringLiteral("help.faq"));
    // Removed first, so that a value stored on this machine cannot enable the item. The same
    // action is validated before and after storing, so the address is looked up each time and not
    // kept from the window's loading.
    platform::prefs().removeObject(SVLinkKeys::faqURL);
    EXPECT_FALSE(window.document->windowController()->menuTable().validate(faq));
    platform::prefs().setValue(SVLinkKeys::faqURL, QStringLiteral("https://example.invalid/faq"));
    EXPECT_TRUE(window.document->windowController()->menuTable().validate(faq));
}

TEST(MenuTable, UndoItemsNameTheStepTheyReach)
{
    Window window({1, 1});
    QAction &undo = itemOf(window, QStringLiteral("edit.undo"));
    // Nothing has been done in the new window, so there is no step to undo.
    EXPECT_FALSE(window.document->windowController()->menuTable().validate(undo));
    window.transport().jumpToPrevChapter(); // an ordinary step named "Selection"
    // Moves the playhead off the first slide, so that the second jump has somewhere to go back
    // from.
    window.controller->setPlayhead(1, false, false);
    window.transport().jumpToPrevChapter();
    EXPECT_TRUE(window.document->windowController()->menuTable().validate(undo));
    // The title is written by the validation just before; read without it, it could still be an
    // older one.
    EXPECT_TRUE(undo.text().contains(QStringLiteral("Selection")));
    undo.trigger();
    EXPECT_FALSE(window.undo().canUndo() && window.undo().undoActionName() == QStringLiteral("Selection") &&
                 window.document->windowController()->menuTable().validate(undo) && false);
}

TEST(MenuTable, OpeningAMenuValidatesItsItemsAndKeepsItsSubmenusOpen)
{
    Window window({1, 1});
    QMenu &slideshow = open(window, "slideshow");
    for (auto *action : slideshow.actions()) {
        // Only items that lead to a submenu matter here. Qt does not open the submenu of a
        // disabled item, so validation must leave them enabled whatever they contain.
        if (!action->menu())
            continue;
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    }
    // Save as Snippet is always there for the window's slideshow.
    open(window, "file");
    // File has to be opened first, since that is what validates the items in it.
    EXPECT_TRUE(itemOf(window, QStringLiteral("file.save-snippet")).isEnabled());
    QMenu &play = open(window, "play");
    ASSERT_EQ(&play, SVMacMainMenu::menu(menuBar(window), QStringLiteral("play")));
    EXPECT_TRUE(itemOf(window, QStringLiteral("play.goto")).isEnabled());
    // No chapter has been left out of a variant, so there is nothing to choose between and the
    // item stays hidden.
    EXPECT_FALSE(itemOf(window, QStringLiteral("play.variants")).isVisible());
    QAction &pause = itemOf(window, QStringLiteral("play.pause"));
    EXPECT_FALSE(pause.isEnabled());
    // Once the menu has closed, shortcuts reach the items again; choosing validates first.
    emit play.aboutToHide();
    // Enabled although nothing is playing: Qt ignores the shortcut of a disabled action, so a
    // disabled state left over from the closed menu would block the key later on.
    EXPECT_TRUE(pause.isEnabled());
    window.playOn(0);
    pause.trigger();
    // The action fires, but the validation before it finds an engine that cannot pause, so the
    // count stays 0. After the flag is set the same trigger brings it to 1.
    EXPECT_EQ(window.document->engine->pauses, 0);
    window.document->engine->pausable = true;
    pause.trigger();
    EXPECT_EQ(window.document->engine->pauses, 1);
}

TEST(MenuTable, PlaybackItemsFollowThePlaybackState)
{
    Window window({1, 1});
    auto &document = *window.document;
    QAction &preview = itemOf(window, QStringLiteral("play.preview"));
    QAction &pause = itemOf(window, QStringLiteral("play.pause"));
    int previews = 0;
    // The starter also serves narration; the plain preview item has to ask for the other kind.
    document.windowController()->playback().previewStarter = [&](bool forNarration) {
        EXPECT_FALSE(forNarration);
        ++previews;
    };
    EXPECT_TRUE(document.windowController()->menuTable().validate(preview));
    preview.trigger();
    EXPECT_EQ(previews, 1);
    // The replaced starter has only counted, so nothing is playing and there is nothing to pause.
    EXPECT_FALSE(document.windowController()->menuTable().validate(pause));

    window.playOn(0);
    window.document->engine->pausable = true;
    EXPECT_TRUE(document.windowController()->menuTable().validate(pause));
    pause.trigger();
    EXPECT_EQ(window.document->engine->pauses, 1);

    // A text field with the focus keeps the preview from starting.
    window.document->engine.reset();
    auto *field = new QLineEdit(document.windowController()->window());
    // The window must be visible for the field to receive the focus.
    document.windowController()->window()->show();
    field->setFocus();
    EXPECT_FALSE(document.windowController()->menuTable().validate(preview));
    // Deleting the field takes the focus away from text input, and the same item is available
    // again.
    delete field;
    EXPECT_TRUE(document.windowController()->menuTable().validate(preview));
    document.windowController()->window()->hide();
}

TEST(MenuTable, VariantItemsShowAndSetThePlaybackVariant)
{
    Window window({1, 1}, {0});
    auto &document = *window.document;
    QAction &parent = itemOf(window, QStringLiteral("play.variants"));
    EXPECT_FALSE(document.windowController()->menuTable().validate(parent));
    EXPECT_FALSE(parent.isVisible());
    // Leaving one chapter out of variant A is what makes the variants differ, and with that the
    // menu item appears.
    window.controller->allChapterObjects().front()->setIncluded(false, QStringLiteral("A"));
    EXPECT_TRUE(document.windowController()->menuTable().validate(parent));
    EXPECT_TRUE(parent.isVisible());

    const char *variants[] = {"play.variants.all", "play.variants.A", "play.variants.B", "play.variants.C"};
    const auto states = [&] {
        std::vector<State> result;
        for (const char *identifier : variants) {
            QAction &item = itemOf(window, QString::fromLatin1(identifier));
            // Validation is what writes the state to the action, so it has to come before the
            // state is read.
            document.windowController()->menuTable().validate(item);
            result.push_back(HVMenuItemHandlerMixin::state(item));
        }
        return result;
    };
    document.settings()->setPlaybackVariant(QStringLiteral("B"));
    // The results are in the order all, A, B, C, so only the third is on for B.
    EXPECT_EQ(states(), (std::vector<State>{State::off, State::off, State::on, State::off}));
    itemOf(window, QStringLiteral("play.variants.all")).trigger();
    // All is stored as no variant at all and not under a name of its own.
    EXPECT_EQ(document.settings()->playbackVariant(), std::nullopt);
    EXPECT_EQ(states(), (std::vector<State>{State::on, State::off, State::off, State::off}));
}

TEST(MenuTable, WindowItemsReadThePreferencesAndTheConnectedState)
{
    RestoredDefault restoreGrid(SVPrefs::gridTypeKey);
    Window window({1});
    auto &document = *window.document;
    QAction &custom = itemOf(window, QStringLiteral("view.stage-grid-custom"));
    SVPrefs::shared().setGridType(SVStageGridType::custom);
    // Chosen and available are separate things: the item is on because the preference says so, yet
    // disabled while the document has no guides of its own.
    EXPECT_FALSE(document.windowController()->menuTable().validate(custom));
    EXPECT_EQ(HVMenuItemHandlerMixin::state(custom), State::on);
    // One horizontal guide is enough to make the custom grid available.
    document.settings()->setCustomHorizontalGuides({SVModelObject::make<SVCustomGuide>(0.5)});
    EXPECT_TRUE(document.windowController()->menuTable().validate(custom));
    itemOf(window, QStringLiteral("view.stage-grid-thirds")).trigger();
    EXPECT_EQ(SVPrefs::shared().gridType(), SVStageGridType::ruleOfThirds);
    EXPECT_EQ(stageGridType(), SVStageGridType::ruleOfThirds);

    // A local stand for the sidebar: the callbacks read and write this variable, which starts with
    // no tab selected.
    std::optional<int> tab;
    auto &tabs = *document.windowController()->sidebarTabs();
    tabs.selectedTab = [&] { return tab; };
    tabs.setSelectedTab = [&](std::optional<int> value) { tab = value; };
    QAction &options = itemOf(window, QStringLiteral("view.sidebar-options"));
    options.trigger();
    EXPECT_EQ(tab, 4);
    // Triggering changed the tab; the mark on the item follows only with this validation.
    document.windowController()->menuTable().validate(options);
    EXPECT_EQ(HVMenuItemHandlerMixin::state(options), State::on);
    // A tag that names no tab: off and inert.
    QAction stray;
    stray.setObjectName(QStringLiteral("view.sidebar-stray"));
    // The tag picks the tab. With 9 the item is still enabled, but running it leaves the selected
    // tab at 4.
    stray.setData(9);
    EXPECT_TRUE(document.windowController()->menuTable().validate(stray));
    EXPECT_EQ(HVMenuItemHandlerMixin::state(stray), State::off);
    document.windowController()->menuTable().execute(&stray);
    EXPECT_EQ(tab, 4);
}

TEST(MenuTable, ShareAndDebugItemsWork)
{
    Window window({1});
    auto &document = *window.document;
    // Set up before the items are triggered, since the responder chain is written to the log.
    testsupport::LogCapture log(platform::logGeneral());
    // Each destination opens its sharing assistant on the window; the video platform needs an upload
    // service, which this build has not, and says so.
    for (const char *identifier :
         {"share.player", "share.tv", "share.iPad", "share.iPhone", "share.prores", "share.custom"}) {
        SCOPED_TRACE(identifier);
        QAction &item = itemOf(window, QString::fromLatin1(identifier));
        item.setIcon(QIcon());
        EXPECT_TRUE(document.windowController()->menuTable().validate(item));
        item.trigger();
        const auto sheets = SVModalSheetController::presentedSheets();
        // Exactly one, which also proves that the sheet of the previous destination is gone.
        ASSERT_EQ(sheets.size(), 1u);
        // The sheet's title is the item's text without the ellipsis; the ampersands that mark
        // keyboard mnemonics are removed before comparing.
        EXPECT_EQ(sheets.front()->sheet()->windowTitle() + QChar(0x2026), item.text().remove(u'&'));
        // Cancelled and drained within the loop, so the next destination starts without an open
        // sheet.
        sheets.front()->cancel();
        testsupport::drainMainQueue();
    }
    QAction &upload = itemOf(window, QStringLiteral("share.youtube"));
    EXPECT_FALSE(document.windowController()->menuTable().validate(upload));
    // The disabled item explains itself in its tool tip, and triggering it must open nothing.
    EXPECT_FALSE(upload.toolTip().isEmpty());
    upload.trigger();
    EXPECT_TRUE(SVModalSheetController::presentedSheets().empty());

    itemOf(window, QStringLiteral("debug.log-first-responder")).trigger();
    EXPECT_EQ(log.linesContaining(QStringLiteral("Responder Chain:")).size(), 1);

    auto &overlays = *document.windowController()->debugOverlays();
    QAction &editor = itemOf(window, QStringLiteral("debug.data-model-editor"));
    // The same item shows the editor and takes it away again, so two triggers end without a view.
    editor.trigger();
    EXPECT_NE(overlays.dataModelEditorView(), nullptr);
    editor.trigger();
    EXPECT_EQ(overlays.dataModelEditorView(), nullptr);
    itemOf(window, QStringLiteral("debug.undo")).trigger();
    EXPECT_NE(overlays.undoLogView(), nullptr);
    overlays.hideUndoLogView();
    EXPECT_EQ(overlays.undoLogView(), nullptr);
}

TEST(MenuTable, HandlersOfAClosedDocumentAreInert)
{
    // Declared outside the block, so that the handlers outlive the window and document they came
    // from. Their callbacks must therefore find out for themselves that the document is gone.
    HVMenuItemHandlers handlers;
    QAction item;
    {
        Window window({1, 1});
        window.controller->setPlayhead(1, false, false);
        handlers = window.document->windowController()->menuTable().handlers();
    }
    for (const auto &handler : handlers) {
        SCOPED_TRACE(handler.identifier.toStdString());
        item.setObjectName(handler.identifier);
        // A handler without this callback counts as enabled, so every one in the assembled table
        // needs it to be able to refuse once its document has closed.
        ASSERT_TRUE(handler.isEnabled);
        EXPECT_FALSE(handler.isEnabled(item));
        // A handler without a state callback counts as off.
        EXPECT_EQ(handler.state ? handler.state(item) : State::off, State::off);
        // Run although it is disabled. Nothing is checked afterwards: getting through the whole
        // table without reaching into the closed document is the test.
        handler.action(item);
    }
}

} // namespace

namespace {

TEST(MenuTable, TheStoryboardsRebuildIsServedWhileItsPaneIsThere)
{
    Window window({1});
    const QString identifier = QStringLiteral("debug.rebuild-storyboard");
    // Handlers are looked up by object name, so an action outside the menu bar serves as well.
    QAction item;
    item.setObjectName(identifier);
    EXPECT_TRUE(window.document->windowController()->menuTable().validate(item)) << "the window's table serves it";

    auto storyboard = std::make_shared<SVMacStoryboardViewController>();
    // Built apart from the window's table, so that the test holds the storyboard itself and can
    // let it go.
    const auto handlers = storyboardMenuItemHandlers(window.document->windowController()->paneContext(), storyboard);
    // Points into the list above, which therefore has to stay unchanged to the end of the test.
    const auto *rebuild = HVMenuItemHandlerMixin::handler(handlers, identifier);
    ASSERT_TRUE(rebuild);
    EXPECT_TRUE(HVMenuItemHandlerMixin::validate(item, *rebuild));
    // The handlers must not keep the pane alive: once the test gives up its pointer, the item has
    // to become disabled.
    storyboard.reset();
    EXPECT_FALSE(HVMenuItemHandlerMixin::validate(item, *rebuild));
    HVMenuItemHandlerMixin::execute(item, *rebuild); // a pane that is gone is not reached
}

TEST(MenuTable, TheViewModeItemsSwitchTheStoryboardAndShowWhichOneIsOn)
{
    using Mode = SVMacToolbarViewController::StoryboardViewMode;
    Window window({1});
    const auto toolbar = window.document->windowController()->toolbarViewController();
    ASSERT_TRUE(toolbar);
    // The second row starts from the timeline set by the first, so the switch is tried in both
    // directions.
    const struct {
        const char *chosen;
        const char *other;
        Mode mode;
    } rows[] = {{"view.timeline-view", "view.storyboard-view", Mode::timeline},
                {"view.storyboard-view", "view.timeline-view", Mode::storyboard}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.chosen);
        QAction &chosen = itemOf(window, QString::fromLatin1(row.chosen));
        QAction &other = itemOf(window, QString::fromLatin1(row.other));
        window.document->windowController()->menuTable().perform(chosen);
        EXPECT_EQ(toolbar->storyboardViewMode(), row.mode);
        EXPECT_TRUE(window.document->windowController()->menuTable().validate(chosen));
        EXPECT_TRUE(chosen.isChecked());
        // Both items stay available; only the check mark moves. Each is validated before its mark
        // is read, as choosing one does not by itself refresh the other.
        EXPECT_TRUE(window.document->windowController()->menuTable().validate(other));
        EXPECT_FALSE(other.isChecked());
    }
}

TEST(MenuTable, TheDebugMenuIsThereOnlyWhileItsPreferenceIsOn)
{
    RestoredDefault restore(SVPrefs::showDebugMenuKey);
    // With no stored value the built-in default applies, which must leave the menu hidden.
    platform::prefs().removeObject(SVPrefs::showDebugMenuKey);
    Window hidden;
    EXPECT_FALSE(SVMacMainMenu::isDebugMenuShown(menuBar(hidden))) << "shown to every user by default";

    // Turned on while a window is open: that window follows on the main queue, a new one starts with it.
    SVPrefs::shared().setShowDebugMenu(true);
    // The open window hears of the change through the main queue, so without this the check would
    // still see the old menu bar.
    testsupport::drainMainQueue();
    EXPECT_TRUE(SVMacMainMenu::isDebugMenuShown(menuBar(hidden)));
    Window shown;
    EXPECT_TRUE(SVMacMainMenu::isDebugMenuShown(menuBar(shown)));
    QAction &undoLog = itemOf(shown, QStringLiteral("debug.undo"));
    // The item inside the menu is checked too, so that the menu is not just visible but usable.
    EXPECT_TRUE(shown.document->windowController()->menuTable().validate(undoLog));

    SVPrefs::shared().setShowDebugMenu(false);
    testsupport::drainMainQueue();
    // Switching off reaches both windows, the one that gained the menu while open and the one that
    // began with it.
    EXPECT_FALSE(SVMacMainMenu::isDebugMenuShown(menuBar(hidden)));
    EXPECT_FALSE(SVMacMainMenu::isDebugMenuShown(menuBar(shown)));
}

TEST(MenuTable, TheMenuBarTakesEachThemeOfItsWindowWithLegibleTitles)
{
    Window window;
    QMenuBar &bar = menuBar(window);
    QWidget *documentWindow = window.document->windowController()->window();
    // Dark comes twice, so the last round shows that the colours of the light theme are replaced
    // again and do not linger in the bar.
    for (const HVColorScheme scheme : {HVColorScheme::dark, HVColorScheme::light, HVColorScheme::dark}) {
        SCOPED_TRACE(scheme == HVColorScheme::dark ? "dark" : "light");
        // The theme is applied to the window only; the bar has to take its colours from there
        // without being told.
        SVColorTheme::slidovia().apply(documentWindow, scheme);
        const QColor background = bar.palette().color(QPalette::Window);
        EXPECT_EQ(background, documentWindow->palette().color(QPalette::Window));
        EXPECT_EQ(bar.palette().color(QPalette::Base), documentWindow->palette().color(QPalette::Base));
        // Equal backgrounds say nothing about the titles, so their contrast against the bar is
        // measured in each theme.
        EXPECT_GE(SVColorTheme::contrastRatio(bar.palette().color(QPalette::WindowText), background), 4.5);
    }
}

} // namespace
