// The slideshow settings sheet over a document window: it edits a copy of the show's settings, OK applies
// the copy as one undo step "Settings" (refitting the layers to a new stage size in that step), Cancel
// leaves the show untouched, and the panes edit only the copy.

#include "MenuFixtures.h"
#include "support/LogCapture.h"

#include "preferences/SVPrefs.h"
#include "settingssheet/SVMacSettingsView.h"
#include "settingssheet/SVMacSettingsViewController.h"
#include "settingssheet/SVMacSettingsViewInfo.h"
#include "snippets/SVMacSettingsViewSnippet.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "window/SVMacDocumentWindowController.h"

#include "editingrenderers/SVStageGuidesMixin.h"
#include "guides/SVMacCustomGuidesAssistantView.h"
#include "guides/SVMacSettingsViewGuides.h"
#include "window/SVWindowMenuTable.h"

#include "layers/SVVisualObject.h"
#include "model/SVColor.h"
#include "model/SVCustomGuide.h"
#include "model/SVSnippetInfo.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"

#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using menufixtures::Window;

namespace {

using Controller = SVMacSettingsViewController;
using Transforms = std::vector<std::vector<SVTransform::Values>>;

// A 3840 × 2160 show of two slides (two layers, one layer), every layer at (100, 50) zoomed 2, the
// background at (40, -20) zoomed 1.5.
struct SettingsWindow : Window {
    // The size, crop and transforms are set away from their neutral values, so that a refit has
    // visible numbers to work on: scaling a layer at (0, 0) would leave its position as it was.
    SettingsWindow() : Window({2, 1})
    {
        const auto settings = document->settings();
        // Set outside the undo stack, which is then emptied as well: canUndo() starts out false
        // and afterwards tells only of what the sheet did.
        undo().makeChangesWithoutUndoRegistration([&] {
            settings->setWidth(3840);
            settings->setHeight(2160);
            settings->setResizeBehavior(qint64(SVSettings::ResizeBehavior::crop));
            settings->setBackgroundTransform(std::make_shared<SVTransform>(40.0, -20.0, 1.5));
            for (qsizetype index = 0; index < count(); ++index) {
                for (const auto &layer : slide(index)->visualObjects())
                    layer->setTransforms({std::make_shared<SVTransform>(100.0, 50.0, 2.0)});
            }
        });
        undo().removeAllActions();
    }
    std::shared_ptr<SVSettings> settings() const { return document->settings(); }
    // Flattens the layers in slide order, one entry per layer; this show gives three entries of
    // one value each. It takes values instead of the SVTransform objects, so that snapshots stay
    // comparable even if the objects are replaced.
    Transforms transforms() const
    {
        Transforms all;
        for (qsizetype index = 0; index < count(); ++index) {
            for (const auto &layer : slide(index)->visualObjects())
                all.push_back(layer->transformValues());
        }
        return all;
    }
    SVTransform::Values background() const { return settings()->backgroundTransform()->values(); }
};

// Passes over sheets of other kinds and returns null when no settings sheet is open. The result
// shares ownership, so a test that holds it keeps the controller alive after the sheet has closed.
std::shared_ptr<Controller> presentedSheet()
{
    for (const auto &sheet : SVModalSheetController::presentedSheets()) {
        if (auto settings = std::dynamic_pointer_cast<Controller>(sheet))
            return settings;
    }
    return nullptr;
}

SVMacSettingsView &viewOf(Controller &controller)
{
    return *static_cast<SVMacSettingsView *>(controller.view());
}

// Every value the panes edit, as the show holds it.
struct Shown {
    qint64 width, height, resizeBehavior;
    bool loops;
    double red, foregroundOpacity;
    QString title, notes, url;
    std::vector<double> horizontalGuides;
    QString snippetIdentifier;
    // The doubles are compared exactly, which works because the tests compare values that were
    // copied or put back, not calculated anew.
    bool operator==(const Shown &) const = default;
};

Shown shownOf(const SVSettings &settings)
{
    // Filled by position: a member added to Shown needs its value at the same place here. The
    // empty braces stand for the guides, which the loop below adds. The background colour and the
    // snippet info must exist, as both are dereferenced.
    Shown shown{settings.width(),
                settings.height(),
                settings.resizeBehavior(),
                settings.loops(),
                settings.backgroundColor()->r(),
                settings.foregroundOpacity(),
                settings.title(),
                settings.notes(),
                settings.url(),
                {},
                settings.snippetInfo()->identifier()};
    // Guides are reduced to their numbers; shared pointers would compare by address and could
    // differ even with equal values.
    for (const auto &guide : settings.customHorizontalGuides())
        shown.horizontalGuides.push_back(guide->value());
    return shown;
}

// Edits every value of the copy the way the panes write them.
void editEverything(SVSettings &copy, qint64 width, qint64 height)
{
    // The size is the caller's choice because it decides whether OK refits: 3840 × 2160 is the
    // fixture's own stage, 2160 × 3840 turns it on its side.
    copy.setWidth(width);
    copy.setHeight(height);
    copy.setResizeBehavior(qint64(SVSettings::ResizeBehavior::letterbox));
    copy.setLoops(true);
    // The colour and, further down, the snippet info are changed inside the objects the copy
    // holds. If the copy shared either of them with the show, the edit would reach the show before
    // OK.
    copy.backgroundColor()->setR(0.2);
    copy.setForegroundOpacity(0.25);
    copy.setTitle(QStringLiteral("Summer"));
    copy.setNotes(QStringLiteral("one\ntwo"));
    copy.setUrl(QStringLiteral("https://example.org"));
    copy.setCustomHorizontalGuides({std::make_shared<SVCustomGuide>(-100.0), std::make_shared<SVCustomGuide>(250.0)});
    copy.snippetInfo()->setIdentifier(QStringLiteral("com.example.snippet"));
}

class SettingsSheet : public ::testing::Test {
protected:
    // Closes a sheet left open, also when a failed ASSERT ended the test early. The default has to
    // go too, or the next test's window would open a sheet by itself.
    void TearDown() override
    {
        if (const auto open = presentedSheet())
            open->dismiss();
        platform::prefs().removeObject(Controller::showSettingsSheetKey);
        testsupport::drainMainQueue();
    }
};

TEST_F(SettingsSheet, TheMenuItemOpensTheSheetOnTheWindowAndClosingReleasesIt)
{
    SettingsWindow window;
    QAction &item = menufixtures::itemOf(window, QStringLiteral("slideshow.settings"));
    EXPECT_TRUE(window.document->windowController()->menuTable().validate(item));
    EXPECT_FALSE(item.shortcut().toString().contains(QStringLiteral("Alt"))) << "a shortcut without Alt";
    testsupport::LogCapture log(platform::logGeneral());
    QStringList events;
    // Only reportEvent is replaced, and the old hooks come back right after the trigger, because
    // the replacement refers to the local list of events.
    const SVAuthoringDocumentHooks kept = window.document->hooks();
    SVAuthoringDocumentHooks hooks = kept;
    hooks.reportEvent = [&events](const QString &name, const QVariantMap &) { events << name; };
    window.document->setHooks(hooks);
    item.trigger();
    window.document->setHooks(kept);
    // Held weakly, so that the test does not itself keep the controller alive; each lock() below
    // owns it for one expression.
    std::weak_ptr<Controller> opened = presentedSheet();
    ASSERT_FALSE(opened.expired());
    EXPECT_EQ(events, QStringList{QStringLiteral("show.settings")});
    EXPECT_EQ(opened.lock()->sheet()->parentWidget(), documentWindow(*window.document));
    EXPECT_TRUE(opened.lock()->sheet()->isModal());
    EXPECT_NE(opened.lock()->tmpSettings(), window.settings());
    EXPECT_EQ(opened.lock()->tmpSettings()->document(), nullptr);
    // A click on the button, found by its object name, runs the view's own action; calling
    // cancel() directly would not test what that action holds.
    opened.lock()->view()->findChild<QPushButton *>(QStringLiteral("SVMacSettingsView.cancel"))->click();
    testsupport::drainMainQueue();
    EXPECT_TRUE(opened.expired()) << "the view's actions hold the controller weakly";
    EXPECT_EQ(log.linesContaining(QStringLiteral("SVMacSettingsViewController.deinit")).size(), 1);
}

TEST_F(SettingsSheet, ADocumentWithoutAWindowShowsNothing)
{
    auto document = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
    testsupport::LogCapture log(platform::logGeneral());
    Controller::showSheet(document);
    Controller::showSheet(nullptr);
    EXPECT_EQ(presentedSheet(), nullptr);
    EXPECT_TRUE(log.linesContaining(QStringLiteral("show.settings")).empty());
}

TEST_F(SettingsSheet, TheUserDefaultOpensTheSheetOnceTheWindowHasLoaded)
{
    {
        // The default is not set yet, so asking has no effect. The inner scope closes this window
        // before the second one is made.
        SettingsWindow window;
        Controller::showSheetIfRequested(window.document);
        testsupport::drainMainQueue();
        EXPECT_EQ(presentedSheet(), nullptr);
    }
    // Must be set before the window is constructed, since the window's loading is what acts on it.
    platform::prefs().setValue(Controller::showSettingsSheetKey, true);
    SettingsWindow window;
    testsupport::drainMainQueue();
    ASSERT_NE(presentedSheet(), nullptr) << "the window's loading asks for it";
}

// Cancel after edits of every pane (the snippet info and the guides of the copy included) leaves the show
// and its undo stack as they were.
TEST_F(SettingsSheet, CancelLeavesTheShowUntouched)
{
    SettingsWindow window;
    const Shown before = shownOf(*window.settings());
    // Kept as a pointer, so that the check at the end tells the very same object from one that is
    // merely equal.
    const auto snippetInfo = window.settings()->snippetInfo();
    const auto transforms = window.transforms();
    Controller::showSheet(window.document);
    const auto sheet = presentedSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->tmpSettings()->snippetInfo(), snippetInfo) << "the copy's snippet info is its own";
    editEverything(*sheet->tmpSettings(), 2160, 3840);
    sheet->cancel();
    testsupport::drainMainQueue();
    EXPECT_EQ(presentedSheet(), nullptr);
    EXPECT_EQ(shownOf(*window.settings()), before);
    EXPECT_EQ(window.settings()->snippetInfo(), snippetInfo);
    EXPECT_EQ(window.transforms(), transforms);
    EXPECT_FALSE(window.undo().canUndo());
}

// The controller is made but not presented; ok() works without an open sheet. With an unchanged
// copy it must not even swap the show's snippet info for the copy's equal one, hence the
// comparison by pointer.
TEST_F(SettingsSheet, OkWithoutAChangeAddsNoStepAndRefitsNothing)
{
    SettingsWindow window;
    const auto transforms = window.transforms();
    const auto snippetInfo = window.settings()->snippetInfo();
    const auto sheet = Controller::make(window.document);
    sheet->ok();
    EXPECT_FALSE(window.undo().canUndo());
    EXPECT_EQ(window.transforms(), transforms);
    EXPECT_EQ(window.settings()->snippetInfo(), snippetInfo);
}

// Each value alone, then all together: OK is one step "Settings", and one Undo restores every value; a
// colour, a text or a guide alone refits no layer.
TEST_F(SettingsSheet, OkIsOneStepSettingsAndUndoRestoresEveryValue)
{
    using Edit = std::function<void(SVSettings &)>;
    // The resize case relies on the fixture's crop being another value than 0. The last case
    // passes the fixture's own 3840 × 2160, so the stage size stays the same throughout the table.
    const std::pair<const char *, Edit> edits[] = {
        {"colour", [](SVSettings &copy) { copy.backgroundColor()->setR(0.2); }},
        {"loops", [](SVSettings &copy) { copy.setLoops(true); }},
        {"resize", [](SVSettings &copy) { copy.setResizeBehavior(0); }},
        {"opacity", [](SVSettings &copy) { copy.setForegroundOpacity(0.25); }},
        {"title", [](SVSettings &copy) { copy.setTitle(QStringLiteral("Summer")); }},
        {"notes", [](SVSettings &copy) { copy.setNotes(QStringLiteral("a\nb")); }},
        {"url", [](SVSettings &copy) { copy.setUrl(QStringLiteral("x")); }},
        {"guides", [](SVSettings &copy) { copy.setCustomHorizontalGuides({std::make_shared<SVCustomGuide>(7.0)}); }},
        {"snippet", [](SVSettings &copy) { copy.snippetInfo()->setIdentifier(QStringLiteral("com.example")); }},
        {"everything", [](SVSettings &copy) { editEverything(copy, 3840, 2160); }},
    };
    for (const auto &[name, edit] : edits) {
        SCOPED_TRACE(name);
        // A new window per case, since values or undo steps left by the case before would blur
        // what this one did.
        SettingsWindow window;
        const Shown before = shownOf(*window.settings());
        const auto transforms = window.transforms();
        const auto sheet = Controller::make(window.document);
        edit(*sheet->tmpSettings());
        const Shown edited = shownOf(*sheet->tmpSettings());
        // An edit equal to the fixture's value would let the rest of the case pass without proving
        // anything.
        ASSERT_NE(edited, before);
        sheet->ok();
        EXPECT_EQ(shownOf(*window.settings()), edited);
        EXPECT_EQ(window.transforms(), transforms) << "the stage size stayed";
        EXPECT_EQ(window.undo().undoActionName(), QStringLiteral("Settings"));
        window.undo().undo();
        EXPECT_EQ(shownOf(*window.settings()), before);
        EXPECT_FALSE(window.undo().canUndo()) << "one step";
    }
}

// 3840 × 2160 to 2160 × 3840: letterbox takes the smaller factor, crop the larger, none keeps the layers;
// the background transform is refitted with them, and one Undo restores settings and layers.
TEST_F(SettingsSheet, ANewStageSizeRefitsTheLayersAndTheBackgroundInTheSameStep)
{
    // The width ratio is 0.5625 and the height ratio about 1.778. Under letterbox a layer at (100,
    // 50) with zoom 2 ends at (56.25, 28.125) with zoom 1.125, as position and zoom take the same
    // factor.
    const std::pair<SVSettings::ResizeBehavior, double> cases[] = {
        {SVSettings::ResizeBehavior::letterbox, 2160.0 / 3840.0},
        {SVSettings::ResizeBehavior::crop, 3840.0 / 2160.0},
        {SVSettings::ResizeBehavior::none, 1.0},
    };
    for (const auto &[behavior, factor] : cases) {
        SCOPED_TRACE(SVSettings::Values::resizeBehaviorName(behavior).toStdString());
        SettingsWindow window;
        const Shown before = shownOf(*window.settings());
        const auto transforms = window.transforms();
        const SVTransform::Values background = window.background();
        const auto sheet = Controller::make(window.document);
        sheet->tmpSettings()->setWidth(2160);
        sheet->tmpSettings()->setHeight(3840);
        // The behaviour chosen in the copy has to count, not the one the show still holds: with
        // the fixture's crop the letterbox case would come out at 1.778.
        sheet->tmpSettings()->setResizeBehavior(qint64(behavior));
        sheet->ok();

        EXPECT_EQ(window.settings()->width(), 2160);
        EXPECT_EQ(window.settings()->height(), 3840);
        for (const auto &layer : window.transforms()) {
            ASSERT_EQ(layer.size(), 1u);
            EXPECT_NEAR(layer.front().x, 100.0 * factor, 1e-9);
            EXPECT_NEAR(layer.front().y, 50.0 * factor, 1e-9);
            EXPECT_NEAR(layer.front().zoom, 2.0 * factor, 1e-9);
        }
        EXPECT_NEAR(window.background().x, background.x * factor, 1e-9);
        EXPECT_NEAR(window.background().zoom, background.zoom * factor, 1e-9);
        EXPECT_EQ(window.undo().undoActionName(), QStringLiteral("Settings"));
        window.undo().undo();
        EXPECT_EQ(shownOf(*window.settings()), before);
        // Compared exactly, unlike the refit's results: undo has to put the old numbers back, and
        // dividing by the factor could miss them in the last digits.
        EXPECT_EQ(window.transforms(), transforms);
        EXPECT_EQ(window.background(), background);
        EXPECT_FALSE(window.undo().canUndo());
    }
}

TEST_F(SettingsSheet, OnlyTheHeightChangedStillRefits)
{
    SettingsWindow window;
    const auto sheet = Controller::make(window.document);
    // The width ratio is 1 and the height ratio 0.5, so crop keeps the zoom at 2. This half cannot
    // tell a refit from none; the taller stage below can.
    sheet->tmpSettings()->setHeight(1080);
    sheet->ok();
    // Crop: the larger of 1.0 and 0.5.
    EXPECT_EQ(window.transforms().front().front().zoom, 2.0);
    window.undo().undo();
    // Made after the undo, so that its copy starts from a height of 2160 again: 4320 / 2160 = 2 is
    // the larger ratio and takes the zoom from 2 to 4.
    const auto second = Controller::make(window.document);
    second->tmpSettings()->setHeight(4320);
    second->tmpSettings()->setResizeBehavior(qint64(SVSettings::ResizeBehavior::crop));
    second->ok();
    EXPECT_NEAR(window.transforms().front().front().zoom, 4.0, 1e-9);
}

// A text still being typed when OK comes is committed first and applied; the panes of the shown sheet edit
// the copy only.
TEST_F(SettingsSheet, TheFieldBeingEditedIsCommittedBeforeOkApplies)
{
    SettingsWindow window;
    Controller::showSheet(window.document);
    const auto sheet = presentedSheet();
    ASSERT_NE(sheet, nullptr);
    SVMacSettingsView &view = viewOf(*sheet);
    view.setTab(SVMacSettingsView::Tab::info);
    auto *info = dynamic_cast<SVMacSettingsViewInfo *>(view.pane());
    ASSERT_NE(info, nullptr);
    QLineEdit *title = info->field(QStringLiteral("title"));
    // A line edit has the keyboard focus only in an active window, and the test needs the field in
    // the state of one being typed in.
    sheet->sheet()->activateWindow();
    title->setFocus();
    // setText() emits neither textEdited() nor editingFinished(), so the text is in the field
    // alone until ok() commits it.
    title->setText(QStringLiteral("Typed"));
    EXPECT_EQ(window.settings()->title(), QString());
    EXPECT_EQ(sheet->tmpSettings()->title(), QString()) << "not yet written";
    sheet->ok();
    EXPECT_EQ(window.settings()->title(), QStringLiteral("Typed"));
    EXPECT_EQ(window.undo().undoActionName(), QStringLiteral("Settings"));
}

TEST_F(SettingsSheet, TheGuidesAndSnippetPanesEditTheCopy)
{
    SettingsWindow window;
    const auto sheet = Controller::make(window.document);
    SVMacSettingsView &view = viewOf(*sheet);
    view.setModifierQuery([] { return Qt::AltModifier; });
    view.show();
    view.setTab(SVMacSettingsView::Tab::snippet);
    auto *snippet = dynamic_cast<SVMacSettingsViewSnippet *>(view.pane());
    ASSERT_NE(snippet, nullptr);
    snippet->textField(QStringLiteral("identifier"))->setText(QStringLiteral("com.example.copy"));
    // Typing emits textEdited() but setText() does not, so the signal is sent by hand to make the
    // pane write the copy.
    emit snippet->textField(QStringLiteral("identifier"))->textEdited(QStringLiteral("com.example.copy"));
    view.setTab(SVMacSettingsView::Tab::guides);
    ASSERT_NE(dynamic_cast<SVMacSettingsViewGuides *>(view.pane()), nullptr);
    // Set on the copy while the guides pane is current. The next check makes sure that leaving the
    // snippet pane kept what was entered there.
    sheet->tmpSettings()->setCustomVerticalGuides({std::make_shared<SVCustomGuide>(12.0)});
    EXPECT_EQ(sheet->tmpSettings()->snippetInfo()->identifier(), QStringLiteral("com.example.copy"));
    EXPECT_EQ(window.settings()->snippetInfo()->identifier(), QString());
    EXPECT_TRUE(window.settings()->customVerticalGuides().empty());
    sheet->ok();
    EXPECT_EQ(window.settings()->snippetInfo()->identifier(), QStringLiteral("com.example.copy"));
    ASSERT_EQ(window.settings()->customVerticalGuides().size(), 1u);
    EXPECT_EQ(window.settings()->customVerticalGuides().front()->value(), 12.0);
}

} // namespace

namespace {

// The stages draw the custom guides they read when they were made: applying new guides, undoing and redoing
// that step each rebuild them, so that the grid drawn is the show's.
TEST_F(SettingsSheet, TheStagesDrawTheGuidesOfEachStateOfTheStep)
{
    // These preferences are shared by the whole process, so they are kept here and put back at the
    // end. The inner scope destroys the window before they change again.
    const SVStageGridType gridType = SVPrefs::shared().gridType();
    const SVPrefs::ShowGrid showGrid = SVPrefs::shared().showGrid.value();
    SVPrefs::shared().setGridType(SVStageGridType::custom);
    SVPrefs::shared().showGrid.setValue(SVPrefs::ShowGrid::always);
    {
        SettingsWindow window;
        const auto stage =
            window.document->windowController()->authoringStageContainerViewController()->leftStageViewController();
        ASSERT_NE(stage, nullptr);
        window.document->windowController()->window()->show();
        // The rebuilding goes through the main queue, so it is drained before the vertices are
        // counted, and the stage is asked for its guides afresh on each call.
        const auto drawn = [&] {
            testsupport::drainMainQueue();
            return stage->guides().gridVertices().size();
        };
        EXPECT_EQ(drawn(), 0u);
        const auto sheet = Controller::make(window.document);
        sheet->tmpSettings()->setCustomHorizontalGuides(
            {std::make_shared<SVCustomGuide>(-600.0), std::make_shared<SVCustomGuide>(600.0)});
        sheet->ok();
        // The number itself depends on how the guides are drawn; the test asks for more than none
        // here and for the same number after redo.
        const std::size_t withGuides = drawn();
        EXPECT_GT(withGuides, 0u);
        window.undo().undo();
        EXPECT_EQ(drawn(), 0u);
        window.undo().redo();
        EXPECT_EQ(drawn(), withGuides);
    }
    SVPrefs::shared().setGridType(gridType);
    SVPrefs::shared().showGrid.setValue(showGrid);
}

} // namespace
