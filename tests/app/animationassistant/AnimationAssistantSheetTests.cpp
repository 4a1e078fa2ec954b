/*
 * Runs the animation assistant against a real document window and checks its two effects
 * separately: the preferences it stores and the transforms it gives to layers. A test selects
 * pictures, makes or presents the assistant, picks values in its cells, then confirms or cancels.
 * Snapshots of the transforms and preferences taken beforehand are compared with the state
 * afterwards. Some tests build the controller with make() and call ok() directly; others present
 * the sheet and close it by button or key.
 */
#include "AnimationAssistantFixture.h"
#include "MenuFixtures.h"
#include "support/LogCapture.h"

#include "platform/widgets/HVPicker.h"
#include "platform/widgets/HVSlider.h"
#include "window/SVWindowMenuTable.h"

#include "controllers/SVVisualObjectsController.h"
#include "model/SVTransform.h"

#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManager.h"

#include <QPushButton>

using namespace animationassistant;
using menufixtures::Window;

namespace {

using Transforms = std::vector<SVTransform::Values>;

// A window over one slide of four pictures (wide, wide, tall, square), the zoom aimed at the picture's
// centre so that no analysis runs.
struct PictureWindow : Window {
    // In the order of the slide, so an index here, in select() and in transforms() means the same
    // picture: 0 and 1 are horizontal, 2 is vertical and 3 is square.
    std::vector<std::shared_ptr<SVVisualObject>> layers;

    PictureWindow() : Window({0})
    {
        const std::pair<int, int> sizes[] = {{64, 48}, {80, 48}, {48, 64}, {50, 50}};
        int index = 0;
        for (const auto &[width, height] : sizes) {
            const QString name = QStringLiteral("picture%1.jpg").arg(index);
            auto layer = authoringfixtures::mediaFrom<SVImageObject>(*document,
                                                                     authoringfixtures::photoFile(name, width, height));
            // The index is passed before it is raised, so each picture goes in behind the ones
            // already there.
            slide(0)->insertObjectInVisualObjects(layer, index++);
            layers.push_back(layer);
        }
        // Drops undo steps left by building the slide, so that canUndo() in a test speaks only for
        // what the test did.
        undo().removeAllActions();
    }
    // Clears the undo stack as well, so a test has to select before it makes the change whose undo
    // it checks.
    void select(std::initializer_list<std::size_t> indexes) const
    {
        platform::ObjectList selected;
        for (const std::size_t index : indexes)
            selected.push_back(layers[index]);
        controller->visualObjectsController()->setSelectedObjects(selected, false);
        undo().removeAllActions();
    }
    // A copy of the values per layer, in layer order, which stays as it was when the layers change
    // and so can serve as the "before" of a comparison.
    std::vector<Transforms> transforms() const
    {
        std::vector<Transforms> all;
        for (const auto &layer : layers)
            all.push_back(layer->transformValues());
        return all;
    }
};

// Returns the first assistant among the presented sheets, or null when there is none. The pointer
// is an owning one, so a caller that keeps it keeps the controller alive.
std::shared_ptr<SVMacAnimationAssistantViewController> presentedAssistant()
{
    for (const auto &sheet : SVModalSheetController::presentedSheets()) {
        if (auto assistant = std::dynamic_pointer_cast<SVMacAnimationAssistantViewController>(sheet))
            return assistant;
    }
    return nullptr;
}

// The cast is unchecked and relies on the assistant's view being of this type.
SVMacAnimationAssistantView &viewOf(SVMacAnimationAssistantViewController &assistant)
{
    return *static_cast<SVMacAnimationAssistantView *>(assistant.view());
}

class AnimationAssistantSheet : public PrefsTest {
protected:
    void SetUp() override
    {
        PrefsTest::SetUp();
        // Set after the base class has cleared the preferences; done before, the clearing could
        // take it away again.
        platform::prefs().setValue(strategyKey(), qint64(Strategy::imageCenter));
    }
    void TearDown() override
    {
        // A failed assertion can leave a test with its sheet still open. It is dismissed and the
        // queue drained before the preferences are cleared, so that late work from the sheet
        // doesn't write into the next test's state.
        if (const auto open = presentedAssistant())
            open->dismiss();
        testsupport::drainMainQueue();
        PrefsTest::TearDown();
    }
};

TEST_F(AnimationAssistantSheet, TheMenuItemOpensTheSheetOnTheWindowAndClosingReleasesIt)
{
    PictureWindow window;
    QAction &item = menufixtures::itemOf(window, QStringLiteral("slideshow.animation-assistant"));
    EXPECT_TRUE(window.document->windowController()->menuTable().validate(item));
    testsupport::LogCapture log(platform::logGeneral());
    item.trigger();
    // Held weakly so that the test itself doesn't keep the controller alive; the final check for
    // expiry would otherwise fail whatever the sheet does.
    std::weak_ptr<SVMacAnimationAssistantViewController> opened = presentedAssistant();
    ASSERT_FALSE(opened.expired());
    EXPECT_EQ(log.linesContaining(QStringLiteral("show.animationAssistant")).size(), 1);
    EXPECT_EQ(opened.lock()->sheet()->parentWidget(), documentWindow(*window.document));
    EXPECT_TRUE(opened.lock()->sheet()->isModal());
    opened.lock()->view()->findChild<QPushButton *>(QStringLiteral("SVMacAnimationAssistantView.cancel"))->click();
    // The release may wait for work on the main queue, so expiry is checked only after it has run.
    testsupport::drainMainQueue();
    EXPECT_TRUE(opened.expired()) << "the view's actions hold the controller weakly";
}

TEST_F(AnimationAssistantSheet, ADocumentWithoutAWindowShowsNothing)
{
    // Covers a document that was never given a window and, below, no document at all. Neither may
    // present a sheet or write the log line that marks an opening.
    auto document = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
    testsupport::LogCapture log(platform::logGeneral());
    SVMacAnimationAssistantViewController::showSheet(document);
    SVMacAnimationAssistantViewController::showSheet(nullptr);
    EXPECT_EQ(presentedAssistant(), nullptr);
    EXPECT_TRUE(log.linesContaining(QStringLiteral("show.animationAssistant")).empty());
}

TEST_F(AnimationAssistantSheet, ApplyAnimatesExactlyTheSelectedLayersAsOneStep)
{
    PictureWindow window;
    // Picture 1 is left out on purpose. It is horizontal like picture 0, so the settings chosen
    // below fit it too and only the selection keeps it unchanged.
    window.select({0, 2, 3});
    const auto before = window.transforms();
    // make() builds the assistant without presenting it, which is enough to work its cells and
    // call ok().
    const auto assistant = SVMacAnimationAssistantViewController::make(window.document);
    EXPECT_EQ(viewOf(*assistant).okButton()->text(), QStringLiteral("Apply"));
    // Zoom in on everything that can zoom, so that each selected picture moves.
    for (const Kind kind : {Kind::horizontalImages, Kind::verticalImages, Kind::squareImages})
        ASSERT_TRUE(dynamic_cast<HVPicker *>(viewOf(*assistant).shownCell(kind, Column::zoomAnimation))->choose(0));
    assistant->ok();

    const auto after = window.transforms();
    for (const std::size_t selected : {0u, 2u, 3u})
        EXPECT_NE(after[selected], before[selected]) << selected;
    EXPECT_EQ(after[1], before[1]) << "a layer not selected keeps its animation";
    EXPECT_EQ(window.undo().undoActionName(), QStringLiteral("Animation"));
    // A single undo has to bring back all three pictures, and nothing may be left to undo after
    // it.
    window.undo().undo();
    EXPECT_EQ(window.transforms(), before);
    EXPECT_FALSE(window.undo().canUndo()) << "one step";
    // Read after the undo: undoing takes back the layers' animation but not the stored
    // preferences.
    EXPECT_EQ(stored(Key::imageSquareZoomEnabled), QVariant(true)) << "the settings stay";
}

TEST_F(AnimationAssistantSheet, SaveWithoutASelectionKeepsTheSettingsAndChangesNoLayer)
{
    PictureWindow window;
    const auto before = window.transforms();
    const auto assistant = SVMacAnimationAssistantViewController::make(window.document);
    // With nothing selected there are no layers to apply to, and the button's text changes to
    // match.
    EXPECT_FALSE(assistant->applies());
    EXPECT_EQ(viewOf(*assistant).okButton()->text(), QStringLiteral("Save"));
    ASSERT_TRUE(
        dynamic_cast<HVPicker *>(viewOf(*assistant).shownCell(Kind::squareImages, Column::zoomAnimation))->choose(1));
    assistant->ok();
    EXPECT_EQ(window.transforms(), before);
    EXPECT_FALSE(window.undo().canUndo());
    // One choice in the cell is kept as two preferences: picking 1 stores enabled as true and the
    // direction as 1.
    EXPECT_EQ(stored(Key::imageSquareZoomEnabled), QVariant(true));
    EXPECT_EQ(stored(Key::imageSquareZoomDirection).toLongLong(), 1);
}

// Cancel puts back every preference the sheet changed: values the user had stored, keys that held only
// their registered default (they hold none again), the zoom target, and values stored outside the program.
TEST_F(AnimationAssistantSheet, CancelRestoresEverythingTheSheetChanged)
{
    PictureWindow window;
    window.select({0});
    store(Key::imageHorizontalZoomDirection, qint64(1));
    store(Key::imagePanoramaPanDirection, qint64(9)); // hand-edited junk
    const auto before = window.transforms();
    // Keeps only keys that really hold a value. Reading a key without one would give its default,
    // and the check below could not tell an untouched key from one that had the default written
    // into it.
    const QVariantMap storedBefore = [] {
        QVariantMap values;
        for (const QString &key : SVMacAnimationAssistantViewController::editedKeys())
            if (platform::prefs().contains(key))
                values.insert(key, platform::prefs().value(key));
        return values;
    }();

    SVMacAnimationAssistantViewController::showSheet(window.document);
    const auto assistant = presentedAssistant();
    ASSERT_NE(assistant, nullptr);
    SVMacAnimationAssistantView &view = viewOf(*assistant);
    const auto menu = [&view](Kind kind, Column column) {
        return dynamic_cast<HVPicker *>(view.shownCell(kind, column));
    };
    // Each choice is asserted to succeed, since a cell that refused it would leave nothing for
    // Cancel to restore and the test would prove little.
    ASSERT_TRUE(menu(Kind::horizontalImages, Column::zoomAnimation)->choose(View::offValue));
    ASSERT_TRUE(menu(Kind::panoramaImages, Column::panAnimation)->choose(1));
    ASSERT_TRUE(menu(Kind::videos, Column::layerZoom)->choose(0));
    ASSERT_TRUE(menu(Kind::text, Column::panAnimation)->choose(0));
    ASSERT_TRUE(view.zoomTargetPicker()->choose(2));
    view.speedSlider()->setDoubleValue(1.1);
    platform::prefs().setValue(keyOf(Key::animationEnabled), false); // not the sheet's to restore

    // The key goes to a picker inside the sheet, so it has to find its way from there to the
    // sheet's cancel action.
    pressKey(menu(Kind::videos, Column::layerZoom), Qt::Key_Escape);
    testsupport::drainMainQueue();

    EXPECT_EQ(presentedAssistant(), nullptr);
    for (const QString &key : SVMacAnimationAssistantViewController::editedKeys()) {
        SCOPED_TRACE(key.toStdString());
        // Presence is compared before the value: a key that held nothing must be removed again,
        // not filled with its default.
        EXPECT_EQ(platform::prefs().contains(key), storedBefore.contains(key));
        if (storedBefore.contains(key)) {
            EXPECT_EQ(platform::prefs().value(key), storedBefore.value(key));
        }
    }
    // Written while the sheet was open and kept after Cancel, so restoring must be limited to the
    // edited keys and not put back every preference.
    EXPECT_EQ(platform::prefs().value(keyOf(Key::animationEnabled)), QVariant(false));
    EXPECT_EQ(window.transforms(), before);
    EXPECT_FALSE(window.undo().canUndo());
}

TEST_F(AnimationAssistantSheet, ReturnInTheSheetApplies)
{
    PictureWindow window;
    // Picture 1 is 80 by 48, so the zoom cell for horizontal images is the one that governs it.
    window.select({1});
    const auto before = window.transforms();
    SVMacAnimationAssistantViewController::showSheet(window.document);
    const auto assistant = presentedAssistant();
    ASSERT_NE(assistant, nullptr);
    ASSERT_TRUE(dynamic_cast<HVPicker *>(viewOf(*assistant).shownCell(Kind::horizontalImages, Column::zoomAnimation))
                    ->choose(0));
    // Return is sent to a picker other than the one just changed, and must confirm the sheet from
    // there instead of being used up by the picker.
    pressKey(viewOf(*assistant).zoomTargetPicker(), Qt::Key_Return);
    testsupport::drainMainQueue();
    EXPECT_EQ(presentedAssistant(), nullptr);
    EXPECT_NE(window.transforms()[1], before[1]);
    EXPECT_EQ(window.undo().undoActionName(), QStringLiteral("Animation"));
}

} // namespace
