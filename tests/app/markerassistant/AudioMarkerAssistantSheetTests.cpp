/*
 * Checks when the menu item is enabled, what it opens, and that a closed sheet is released. The
 * tests select songs in the document's controller, build the menu handlers from the pane context
 * and look at the list of presented sheets. That list is shared by the whole program, so SheetShow
 * dismisses what is left in it when a test ends.
 */
#include "AudioMarkerAssistantFixture.h"
#include "InsertCommandFixtures.h"

#include "document/SVMediaFileRef.h"

#include <QDialog>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace markerfixtures;
using commandfixtures::choose;
using commandfixtures::CommandShow;
using commandfixtures::isEnabled;

// The identifier by which isEnabled() and choose() find the menu item among the handlers.
const QString item = QStringLiteral("slideshow.audiomarker-assistant");

// Three slides with two audio objects made from one file: `music` starts on the first slide with a
// lifetime of two, `effect` sits on the last.
struct SheetShow : CommandShow {
    std::shared_ptr<SVAudioObject> music;
    std::shared_ptr<SVAudioObject> effect;

    SheetShow() : CommandShow({1, 1, 1})
    {
        static int songs = 0;
        const QString path = testsupport::temporaryFolder() + QStringLiteral("/sheet-song-%1.wav").arg(++songs);
        beatsignals::writeWav(path, beatsignals::clickTrack(120.0, 4.0));
        music = authoringfixtures::mediaFrom<SVAudioObject>(*document, path);
        music->setLifetime(2);
        effect = authoringfixtures::mediaFrom<SVAudioObject>(*document, path);
        effect->setLifetime(1);
        undo().makeChangesWithoutUndoRegistration([&] {
            slide(0)->insertObjectInAudioObjects(music, 0);
            slide(2)->insertObjectInAudioObjects(effect, 0);
        });
        undo().removeAllActions();
    }
    // A failed ASSERT leaves a test with its sheet still presented. The destructor body runs
    // before the members and the base are destroyed, so the sheets close while the document still
    // exists.
    ~SheetShow()
    {
        for (const auto &sheet : SVModalSheetController::presentedSheets())
            sheet->dismiss();
        testsupport::drainMainQueue();
    }
    void select(const platform::ObjectList &items) const
    {
        controller->audioObjectsController()->setSelectedObjects(items, false);
    }
    // Built anew on each call, so the tests ask again after every change of the selection.
    HVMenuItemHandlers handlers() const
    {
        return Assistant::menuItemHandlers(document->windowController()->paneContext());
    }
};

TEST(AudioMarkerAssistantSheetTest, TheMenuItemOpensTheSheetForTheOneSelectedItem)
{
    SheetShow show;
    // Nothing is selected yet. The next check selects two objects, which must leave the item
    // disabled as well.
    EXPECT_FALSE(isEnabled(show.handlers(), item));
    show.select({show.music, show.effect});
    EXPECT_FALSE(isEnabled(show.handlers(), item));
    show.select({show.music});
    ASSERT_TRUE(isEnabled(show.handlers(), item));
    choose(show.handlers(), item);

    ASSERT_EQ(SVModalSheetController::presentedSheets().size(), 1u);
    const auto sheet = std::dynamic_pointer_cast<Assistant>(SVModalSheetController::presentedSheets()[0]);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->audioObject(), show.music);
    EXPECT_GE(sheet->view()->width(), 1000);
    EXPECT_EQ(sheet->view()->height(), 500);
    sheet->cancel();
    EXPECT_TRUE(SVModalSheetController::presentedSheets().empty());
}

// A sheet closed at once, just after it opened or a marker flashed, is let go with the turn: no delayed step
// of it (the keys taken half a second after opening, the flash put out after 0.13 s) keeps it alive, so that a
// program ending then has no sheet left to go after the application.
TEST(AudioMarkerAssistantSheetTest, AClosedSheetIsLetGoAtOnceWhateverWaitsForIt)
{
    for (const bool flashed : {false, true}) {
        SCOPED_TRACE(flashed ? "after a marker flashed" : "just opened");
        SheetShow show;
        show.select({show.music});
        choose(show.handlers(), item);
        ASSERT_EQ(SVModalSheetController::presentedSheets().size(), 1u);
        // Held weakly, so that the test does not keep the sheet alive itself. The strong pointer
        // below ends with its block, and each lock() with its statement.
        std::weak_ptr<SVModalSheetController> closed = SVModalSheetController::presentedSheets()[0];
        if (flashed) {
            const auto sheet = std::dynamic_pointer_cast<Assistant>(closed.lock());
            ASSERT_TRUE(sheet && sheet->playback().audioPlayer);
            // Calls the player's callback directly, so the flash starts without playing up to a
            // marker.
            sheet->didFireAudioMarker(*sheet->playback().audioPlayer);
        }
        closed.lock()->cancel();
        testsupport::drainMainQueue();
        // Checked without spinUntil, since a sheet released only after some delay would pass a
        // waiting check.
        EXPECT_TRUE(closed.expired()) << "the closed sheet is still held";
    }
}

TEST(AudioMarkerAssistantSheetTest, ASongThatCannotBePlayedIsNamedAndOpensNothing)
{
    SheetShow show;
    // Read before the file is removed, because the alert's text is compared with its name
    // afterwards.
    const auto url = show.music->workingFileRef()->url();
    ASSERT_TRUE(url);
    QFile::remove(url->toLocalFile());
    AlertLog alerts;
    QString shown;
    // Replaces the handler that AlertLog installed, in order to keep the informative text too.
    // AlertLog's destructor still restores the earlier handler, so this lambda and its references
    // to locals do not outlast the test.
    SVMacModalPrompts::answerers().alert = [&](const SVMacModalPrompts::Alert &alert) {
        alerts.identifiers << alert.identifier;
        shown = alert.informativeText;
        return 0;
    };
    Assistant::showSheet(show.music);
    EXPECT_TRUE(SVModalSheetController::presentedSheets().empty());
    EXPECT_EQ(alerts.identifiers, QStringList{QStringLiteral("audiomarkerAssistant.unplayable")});
    EXPECT_TRUE(shown.contains(url->fileName())) << shown.toStdString();
}

TEST(AudioMarkerAssistantSheetTest, NoItemWithoutAnAuthoringController)
{
    // A default context carries no authoring controller, and the handlers must then be empty, not
    // merely disabled.
    SVPaneContext context;
    EXPECT_TRUE(Assistant::menuItemHandlers(context).empty());
}

} // namespace
