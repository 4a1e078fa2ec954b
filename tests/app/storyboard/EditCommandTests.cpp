/*
 * Drives the storyboard's cut, copy, paste, paste-on-top and delete commands through their menu
 * handlers and checks the show, the selection, the undo stack and the clipboard afterwards.
 * EditShow sets up slides with given layer counts and supplies helpers that select, move the
 * playhead and add audio while leaving the undo stack empty or untouched, so what a test finds
 * there came from the command it performed. The system clipboard is the state that shows share:
 * constructing or destroying an EditShow empties it, so a show has to exist before anything is
 * copied for it. Later tests paste from one document into another and from hand-built clipboard
 * contents, where refusals are read from the document's list of problems.
 */
#include "AudioFixtures.h"
#include "InsertCommandFixtures.h"

#include "pasteboard/SVPasteboardTypes.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "storyboard/SVStoryboardEditCommands.h"

#include "SVSlideshowSelectionController.h"

#include "document/SVMediaFileRef.h"
#include "layers/SVTransparentObject.h"

#include "platform/coding/PlistDictionary.h"
#include "platform/coding/PlistValue.h"
#include "platform/coding/PropertyList.h"
#include "platform/media/MediaFixtures.h"
#include "platform/widgets/HVProgressWindowController.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <map>

namespace {

using commandfixtures::choose;
using commandfixtures::CommandShow;
using commandfixtures::isEnabled;
namespace Type = SVPasteboardType;
using Layers = std::vector<std::shared_ptr<SVVisualObject>>;

// A show with its window whose storyboard's Edit menu is driven as the user drives it. The clipboard is
// emptied when the test ends.
struct EditShow : CommandShow {
    // Held as a shared pointer so that a test can let go of it early and check what the menu
    // handlers do afterwards.
    std::shared_ptr<SVMacStoryboardViewController> storyboard;

    // Each number makes one slide with that many layers: {5, 2} gives slide 0 five layers and
    // slide 1 two.
    explicit EditShow(std::initializer_list<int> layerCounts) : CommandShow(layerCounts)
    {
        storyboard = document->windowController()->storyboardViewController();
        // The clipboard belongs to the whole process, so contents left by an earlier test would
        // otherwise enable the paste commands here.
        QGuiApplication::clipboard()->clear();
    }
    ~EditShow() { QGuiApplication::clipboard()->clear(); }

    // The handlers are fetched anew on each call and looked up by identifier, so a test goes the
    // way of the menu and does not call the command class directly.
    void perform(const char *identifier) const
    {
        choose(storyboard->menuItemHandlers(), QString::fromLatin1(identifier));
    }
    bool enabled(const char *identifier) const
    {
        return isEnabled(storyboard->menuItemHandlers(), QString::fromLatin1(identifier));
    }
    // Selects without an undo step.
    void select(const std::vector<std::shared_ptr<SVSlideObject>> &slides, const Layers &layers = {},
                const std::vector<std::shared_ptr<SVAudioObject>> &audio = {}) const
    {
        controller->select(slides, layers, audio, false);
        // Emptying the stack here means that a later canUndo() or step name speaks only of the
        // command under test. It also drops steps made before the selection, so a test that needs
        // an earlier step to survive must select through the controller itself.
        undo().removeAllActions();
    }
    void playheadAt(qint64 index) const
    {
        controller->setPlayhead(index, true, false);
        undo().removeAllActions();
    }
    // Appends the item after the slide's existing audio. No undo step is registered, so undoing a
    // command later leaves this item in place.
    std::shared_ptr<SVAudioObject> addAudio(qsizetype slideIndex, qint64 track, qint64 lifetime) const
    {
        auto audio = audiofixtures::audioItem(track, lifetime);
        undo().makeChangesWithoutUndoRegistration(
            [&] { slide(slideIndex)->insertObjectInAudioObjects(audio, slide(slideIndex)->countOfAudioObjects()); });
        return audio;
    }
    // Slide count, then each slide's layer and audio counts.
    std::vector<qsizetype> shape() const
    {
        // For slides with 1, 2 and 3 layers and no audio this gives {3, 1, 0, 2, 0, 3, 0}. Only
        // counts are compared, so a change that swaps one layer for another does not show.
        std::vector<qsizetype> counts{controller->countOfSlideObjects()};
        for (const auto &slide : controller->slideObjects()) {
            counts.push_back(slide->countOfVisualObjects());
            counts.push_back(slide->countOfAudioObjects());
        }
        return counts;
    }
    // Start slides of the audio items, slide by slide in storyboard order. An item without an
    // incoming slide index is listed as -1, which no real slide has.
    std::vector<qsizetype> audioStarts() const
    {
        std::vector<qsizetype> starts;
        for (const auto &slide : controller->slideObjects())
            for (const auto &audio : slide->audioObjects())
                starts.push_back(audio->incomingSlideIndex().value_or(-1));
        return starts;
    }
    // The items the clipboard holds, as a paste reads them.
    static std::vector<SVPasteboardItem> clipboardItems()
    {
        return SVPasteboardItem::items(QGuiApplication::clipboard()->mimeData());
    }
};

// Answers the next locked-items alert with the button whose text the index names (1 to 3), noting the
// alert's texts.
struct AlertAnswer {
    QStringList seenButtons;
    bool shown = false;

    // Must be constructed before the command that raises the alert, because that command does not
    // return until the alert closes. The zero timer fires once an event loop runs, which is the
    // alert's own loop. The lambda writes to this object, so the object has to outlive the timer.
    explicit AlertAnswer(int button)
    {
        QTimer::singleShot(0, [this, button] {
            auto *alert = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // With no message box open nothing is clicked and shown stays false, which the test
            // then reports.
            if (!alert)
                return;
            shown = true;
            for (QAbstractButton *entry : alert->buttons())
                seenButtons << entry->text();
            // The index picks a text and the text picks the button, so the order in which the
            // platform lays out the buttons does not matter. The button number is 1-based: 2 gives
            // "Delete All".
            const QString wanted = QStringList{QStringLiteral("Delete Unlocked Items"), QStringLiteral("Delete All"),
                                               QStringLiteral("Cancel")}[button - 1];
            for (QAbstractButton *entry : alert->buttons())
                if (entry->text() == wanted)
                    entry->click();
        });
    }
};

// A slide counts as whole when all its layers are selected: five of five give one item {1, 5, 1},
// while two of five give {0, 2, 0}, a layer group with no slide. Audio on a slide copied whole
// travels inside that slide's item, so selecting it as well must not add a second item.
TEST(StoryboardEdit, CopyWritesAWholeSlideAsOneItemAPartOfOneAsALayerGroupAndLoneAudioOnItsOwn)
{
    struct Case {
        const char *what;
        std::function<void(EditShow &)> select;
        // Per item: slide, layer and audio counts.
        std::vector<std::array<qint64, 3>> items;
    };
    const std::vector<Case> table{
        {"a whole slide with its audio",
         [](EditShow &show) {
             show.select({show.slide(1)}, show.slide(1)->visualObjects(), show.slide(1)->audioObjects());
         },
         {{1, 5, 1}}},
        {"two of five layers",
         [](EditShow &show) {
             show.select({show.slide(1)}, {show.layer(1, 1), show.layer(1, 3)});
         },
         {{0, 2, 0}}},
        {"a blank slide carries its audio, which is not written again",
         [](EditShow &show) { show.select({show.slide(0)}, {}, show.slide(0)->audioObjects()); },
         {{1, 0, 1}}},
        {"an audio item alone",
         [](EditShow &show) { show.select({}, {}, show.slide(1)->audioObjects()); },
         {{0, 0, 1}}},
    };
    for (const Case &test : table) {
        SCOPED_TRACE(test.what);
        // Slide 0 is blank, slide 1 has five layers, and both receive one audio item below.
        EditShow show({0, 5, 1});
        show.addAudio(0, 0, 1);
        show.addAudio(1, 2, 1);
        // The cases select from slides 0 and 1, so a clicked index of 2 can come only from the
        // playhead and not from the selected slide.
        show.playheadAt(2);
        test.select(show);
        ASSERT_TRUE(show.enabled("edit.copy"));
        show.perform("edit.copy");
        EXPECT_FALSE(show.undo().canUndo()) << "a copy changes nothing";
        const auto items = EditShow::clipboardItems();
        // Has to stop the test on a mismatch, since the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(items.size(), test.items.size());
        for (size_t index = 0; index < items.size(); ++index) {
            EXPECT_EQ(items[index].integer(Type::slideObjectCount), test.items[index][0]);
            EXPECT_EQ(items[index].integer(Type::visualObjectCount), test.items[index][1]);
            EXPECT_EQ(items[index].integer(Type::audioObjectCount), test.items[index][2]);
            EXPECT_EQ(items[index].integer(Type::clickedIndex), 2) << "the playhead is every item's clicked index";
        }
    }
}

// Cut shares the step name "Delete" with the delete command, as its copying half changes nothing
// in the show. The shapes show the round trip: cutting the middle slide takes {3, 1, 0, 2, 0, 3,
// 0} to {2, 1, 0, 3, 0}, and the undo must bring the first list back.
TEST(StoryboardEdit, EachCommandIsOneNamedUndoStepAndItsUndoRestoresTheShow)
{
    struct Case {
        const char *command;
        const char *step;
        std::function<void(EditShow &)> prepare;
    };
    // Copies slide 1 with both its layers, then moves the playhead to slide 0. Paste then adds a
    // fourth slide, while paste on top raises slide 0 from one layer to three, so both change the
    // shape.
    const auto copyMiddleSlide = [](EditShow &show) {
        show.select({show.slide(1)}, show.slide(1)->visualObjects());
        show.perform("edit.copy");
        show.playheadAt(0);
    };
    const std::vector<Case> table{
        {"edit.cut", "Delete", [](EditShow &show) { show.select({show.slide(1)}, show.slide(1)->visualObjects()); }},
        {"edit.delete", "Delete", [](EditShow &show) { show.select({}, {show.layer(2, 0)}); }},
        {"edit.paste", "Paste", copyMiddleSlide},
        {"edit.paste-on-top", "Paste on Top", copyMiddleSlide},
    };
    for (const Case &test : table) {
        SCOPED_TRACE(test.command);
        EditShow show({1, 2, 3});
        test.prepare(show);
        show.undo().removeAllActions();
        const auto before = show.shape();
        ASSERT_TRUE(show.enabled(test.command));
        show.perform(test.command);
        // Without this check a command that did nothing would still pass the comparison after the
        // undo.
        EXPECT_NE(show.shape(), before);
        show.undoTheOneStep(QString::fromLatin1(test.step));
        EXPECT_EQ(show.shape(), before);
        EXPECT_TRUE(show.problems.isEmpty()) << show.problems.join(u'\n').toStdString();
    }
}

// The layer counts identify the slides: the copied ones have 2 and 3 layers, so finding 2 at index
// 4 and 3 at index 5 proves storyboard order, although the selection was handed over in reverse.
TEST(StoryboardEdit, PasteInsertsInStoryboardOrderAtThePlayheadAndSelectsWhatItInserted)
{
    EditShow show({1, 2, 3, 4});
    const auto second = show.slide(1), third = show.slide(2);
    // Selected last to first, each with all its layers.
    Layers layers = third->visualObjects();
    layers.insert(layers.end(), second->visualObjects().begin(), second->visualObjects().end());
    show.select({third, second}, layers);
    show.perform("edit.copy");
    // The show has slides 0 to 3, so 4 is the position after the last slide and the paste appends.
    show.playheadAt(4);
    show.perform("edit.paste");
    ASSERT_EQ(show.controller->countOfSlideObjects(), 6);
    EXPECT_EQ(show.slide(4)->countOfVisualObjects(), 2);
    EXPECT_EQ(show.slide(5)->countOfVisualObjects(), 3);
    EXPECT_NE(show.slide(4), second) << "a paste inserts copies";
    EXPECT_TRUE(show.controller->isSelected(show.slide(4)));
    EXPECT_TRUE(show.controller->isSelected(show.slide(5)));
    EXPECT_FALSE(show.controller->isSelected(second));
    // The playhead stays at the insertion index, which is now the first pasted slide.
    EXPECT_EQ(show.controller->playhead(), 4);
}

// The landing slide is the paste playhead plus the distance at copy time, audioAt - copyPlayhead.
// Row one: 10 + (6 - 4) = 12. Row two: 0 + (1 - 3) = -2, which is held at 0. Row three: 13 + (6 -
// 2) = 17, which needs 18 slides, so four blank ones join the fourteen.
TEST(StoryboardEdit, PastedAudioKeepsItsDistanceFromTheSlideThatWasCurrentWhenItWasCopied)
{
    struct Case {
        const char *what;
        qint64 copyPlayhead, audioAt, pastePlayhead;
        qsizetype landsAt, slideCount;
    };
    const std::vector<Case> table{
        {"later in the show", 4, 6, 10, 12, 14},
        {"before the first slide it starts at the first", 3, 1, 0, 0, 14},
        {"beyond the end blank slides are appended", 2, 6, 13, 17, 18},
    };
    for (const Case &test : table) {
        SCOPED_TRACE(test.what);
        EditShow show({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
        const auto audio = show.addAudio(qsizetype(test.audioAt), 1, 1);
        show.playheadAt(test.copyPlayhead);
        show.select({}, {}, {audio});
        show.perform("edit.copy");
        show.playheadAt(test.pastePlayhead);
        show.perform("edit.paste");
        const auto starts = show.audioStarts();
        // One start is the original item's and the other the pasted one's. In each row landsAt
        // differs from audioAt, so the search below cannot be satisfied by the original.
        ASSERT_EQ(starts.size(), 2u);
        EXPECT_TRUE(std::find(starts.begin(), starts.end(), test.landsAt) != starts.end());
        EXPECT_EQ(show.controller->countOfSlideObjects(), test.slideCount);
        // The appended slides and the pasted audio have to form one step, so a single undo returns
        // to fourteen slides.
        show.undoTheOneStep(QStringLiteral("Paste"));
        EXPECT_EQ(show.controller->countOfSlideObjects(), 14) << "the appended blank slides go with the undo";
    }
}

// Audio by itself can be pasted into the show but gives paste on top no layer to place, so that
// command stays disabled until layers are copied.
TEST(StoryboardEdit, PasteOnTopPutsTheLayersAboveTheCurrentSlidesAndAudioAloneCannot)
{
    EditShow show({5, 2});
    const auto audio = show.addAudio(1, 0, 1);
    show.select({}, {}, {audio});
    show.perform("edit.copy");
    EXPECT_TRUE(show.enabled("edit.paste"));
    EXPECT_FALSE(show.enabled("edit.paste-on-top"));

    const auto second = show.layer(0, 1), fourth = show.layer(0, 3);
    show.select({show.slide(0)}, {second, fourth});
    show.perform("edit.copy");
    show.playheadAt(1);
    ASSERT_TRUE(show.enabled("edit.paste-on-top"));
    // A copy of the list taken before the paste, so it still names the two original layers once
    // the slide holds four.
    const auto bottom = show.slide(1)->visualObjects();
    show.perform("edit.paste-on-top");
    ASSERT_EQ(show.slide(1)->countOfVisualObjects(), 4);
    // A higher index is nearer the top: the originals keep 0 and 1, and the pasted layers follow
    // at 2 and 3.
    EXPECT_EQ(show.layer(1, 0), bottom[0]);
    EXPECT_EQ(show.layer(1, 1), bottom[1]);
    EXPECT_TRUE(show.controller->isSelected(show.layer(1, 2)));
    EXPECT_TRUE(show.controller->isSelected(show.layer(1, 3)));
    EXPECT_FALSE(show.controller->isSelected(bottom[0]));
    EXPECT_EQ(show.controller->countOfSlideObjects(), 2);
}

// Layer 0 of three is locked and layer 1 is selected with it in some rows. "Delete Unlocked Items"
// removes 0 or 1 layers, "Delete All" removes 1 or 2, and "Cancel" removes none. A row that leaves
// three layers has deleted nothing, so the undo name must still be the earlier one.
TEST(StoryboardEdit, ALockedSelectionAsksAndTheNameDeleteComesOnlyWithADeletion)
{
    struct Case {
        int button;
        bool withUnlocked;
        // Layers left of the slide's three.
        qsizetype left;
    };
    const std::vector<Case> table{
        {1, false, 3}, {2, false, 2}, {3, false, 3}, {1, true, 2}, {2, true, 1}, {3, true, 3},
    };
    for (const Case &test : table) {
        SCOPED_TRACE(testing::Message() << "button " << test.button
                                        << (test.withUnlocked ? " with an unlocked layer" : ""));
        EditShow show({3});
        // Locked without an undo step, so that the named earlier step is the only thing on the
        // stack when the command runs.
        show.undo().makeChangesWithoutUndoRegistration([&] { show.layer(0, 0)->setLocked(true); });
        // An earlier step whose name must stay when nothing is deleted.
        show.document->undoManager()->registerUndo(nullptr, QStringLiteral("earlier"), [] {});
        show.undo().setActionName(QStringLiteral("Earlier"));
        Layers selected{show.layer(0, 0)};
        if (test.withUnlocked)
            selected.push_back(show.layer(0, 1));
        // Goes to the controller directly because EditShow::select would empty the undo stack and
        // with it the earlier step.
        show.controller->select({}, selected, {}, false);
        // The answer has to be waiting before the command runs, since perform blocks in the alert.
        AlertAnswer answer(test.button);
        show.perform("edit.delete");
        EXPECT_TRUE(answer.shown);
        EXPECT_EQ(answer.seenButtons.size(), 3);
        EXPECT_EQ(show.slide(0)->countOfVisualObjects(), test.left);
        EXPECT_EQ(show.undo().undoActionName(), test.left == 3 ? QStringLiteral("Earlier") : QStringLiteral("Delete"));
    }
}

// Below progressWindowSlideCount the slides are gone when the command returns. From that count on,
// the command only shows the window, and the deletion follows when the event loop runs, so code
// that relies on the result must wait for it.
TEST(StoryboardEdit, ElevenSelectedSlidesShowTheDeletingWindowFirstAndTenDeleteAtOnce)
{
    for (const qsizetype selected : {10, 11}) {
        SCOPED_TRACE(selected);
        EditShow show({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
        // The range is given by its first and last index, both included: {0, 9} selects ten slides
        // and leaves two of the twelve.
        show.controller->selectionController()->selectSlideObjectsInRange({0, selected - 1});
        show.undo().removeAllActions();
        auto &progress = platform::HVProgressWindowController::shared();
        // The progress window is shared by the whole process, so one still visible from elsewhere
        // would spoil the visibility checks.
        progress.hide();
        show.perform("edit.delete");
        if (selected < SVStoryboardEditCommands::progressWindowSlideCount) {
            EXPECT_FALSE(progress.isVisible());
            EXPECT_EQ(show.controller->countOfSlideObjects(), 12 - selected);
        } else {
            ASSERT_TRUE(progress.isVisible());
            ASSERT_TRUE(progress.window());
            EXPECT_EQ(progress.window()->windowTitle(), QStringLiteral("Deleting"));
            EXPECT_TRUE(progress.isIndeterminate());
            EXPECT_EQ(show.controller->countOfSlideObjects(), 12) << "the deletion waits for the window to show";
            // Runs the event loop until the window closes, which gives the delayed deletion its
            // turn. The slide count is checked only after that.
            ASSERT_TRUE(testsupport::spinUntil([&] { return !progress.isVisible(); }));
            EXPECT_EQ(show.controller->countOfSlideObjects(), 12 - selected);
        }
        // Both ways of deleting must end in the same single step.
        show.undoTheOneStep(QStringLiteral("Delete"));
        EXPECT_EQ(show.controller->countOfSlideObjects(), 12);
    }
}

// The handlers are copied out and outlive the storyboard, as a menu may still hold them. After
// that they must report themselves disabled, and calling their actions must do nothing harmful.
TEST(StoryboardEdit, TheFiveEditItemsGoQuietOnceTheStoryboardHasGone)
{
    HVMenuItemHandlers handlers;
    {
        EditShow show({2});
        show.select({show.slide(0)}, show.slide(0)->visualObjects());
        handlers = show.storyboard->menuItemHandlers();
        QStringList identifiers;
        for (const auto &handler : handlers)
            identifiers << handler.identifier;
        EXPECT_EQ(identifiers,
                  (QStringList{"edit.cut", "edit.copy", "edit.paste", "edit.paste-on-top", "edit.delete"}));
        // The constructor emptied the clipboard, so without this copy the two paste commands would
        // be disabled and the check below would fail.
        show.perform("edit.copy");
        for (const char *identifier : {"edit.cut", "edit.copy", "edit.paste", "edit.paste-on-top", "edit.delete"})
            EXPECT_TRUE(isEnabled(handlers, QString::fromLatin1(identifier))) << identifier;
        // Drops the test's own reference, so that it does not keep the storyboard alive past its
        // document.
        show.storyboard.reset();
    }
    // Lets work still queued on the main queue finish before the handlers are tried.
    testsupport::drainMainQueue();
    for (const auto &handler : handlers) {
        commandfixtures::MenuItem item(handler.identifier);
        EXPECT_FALSE(handler.isEnabled(item.action)) << handler.identifier.toStdString();
        // Nothing is asserted about the result: the call passes by returning without touching the
        // storyboard that is gone.
        handler.action(item.action);
    }
}

// ---- Between documents ----

// Two shows, the first holding a photo layer over a slide with a music item, their files imported into
// the first document's working folder.
struct TwoShows : ::testing::Test {
    QString folder = testsupport::temporaryFolder();
    std::unique_ptr<EditShow> source, destination;
    std::shared_ptr<SVVisualObject> photo;
    std::shared_ptr<SVAudioObject> music;

    // Both shows are made before any test copies, because constructing the second one later would
    // empty the clipboard. The slide is selected with its only layer and its audio, so a copy
    // writes it as a whole slide.
    void SetUp() override
    {
        source = std::make_unique<EditShow>(std::initializer_list<int>{1});
        destination = std::make_unique<EditShow>(std::initializer_list<int>{1});
        const QString photoPath = QDir(folder).filePath(QStringLiteral("harbour.jpg"));
        mediafixtures::writeFile(photoPath, mediafixtures::jpegWithOrientation(32, 24, 1));
        const QString tonePath = QDir(folder).filePath(QStringLiteral("waltz.wav"));
        mediafixtures::writeTone(tonePath, 0.2);
        photo = source->layer(0, 0);
        music = source->addAudio(0, 0, 1);
        // The imports are kept off the undo stack, so the source starts without steps of its own.
        source->undo().makeChangesWithoutUndoRegistration([&] {
            photo->setWorkingFileRef(source->document->importMediaFile(QUrl::fromLocalFile(photoPath)));
            music->setWorkingFileRef(source->document->importMediaFile(QUrl::fromLocalFile(tonePath)));
        });
        ASSERT_TRUE(photo->workingFileRef() && music->workingFileRef());
        source->select({source->slide(0)}, {photo}, {music});
    }
    void TearDown() override
    {
        destination.reset();
        source.reset();
    }

    // True only if the object's file lies under the document's working folder and exists on disk.
    // The added slash keeps a sibling with the same beginning out: /tmp/show does not match
    // /tmp/show2/a.jpg. An object without a file reference, or one whose URL is missing, gives
    // false.
    static bool isIn(const SVMediaObject &object, const SVDocument &document)
    {
        const auto reference = object.workingFileRef();
        const std::optional<QUrl> url = reference ? reference->url() : std::nullopt;
        const std::optional<QUrl> working = document.workingDirectoryURL();
        return url && working && url->toLocalFile().startsWith(working->toLocalFile() + u'/') &&
               QFile::exists(url->toLocalFile());
    }
};

TEST_F(TwoShows, APastedSlideBringsTheFilesOfItsLayersAndItsAudioIntoThePastingDocument)
{
    source->perform("edit.copy");
    destination->perform("edit.paste");
    ASSERT_EQ(destination->controller->countOfSlideObjects(), 2);
    // The paste lands at the destination's playhead at the start, so slide 0 is the pasted one and
    // the show's own slide moves to 1.
    const auto pasted = destination->slide(0);
    ASSERT_EQ(pasted->countOfVisualObjects(), 1);
    ASSERT_EQ(pasted->countOfAudioObjects(), 1);
    EXPECT_TRUE(isIn(*pasted->visualObjects().front(), *destination->document));
    EXPECT_TRUE(isIn(*pasted->audioObjects().front(), *destination->document))
        << "the audio of a pasted slide reads its file from this document";
    EXPECT_TRUE(destination->problems.isEmpty());
}

TEST_F(TwoShows, AFileThatCannotBeBroughtInLeavesItsObjectOutAndIsTold)
{
    source->perform("edit.copy");
    // The path is taken from the imported file, not from the one written in SetUp, because the
    // copied layer refers to the import. Removing it between copy and paste leaves the clipboard
    // naming a file that is no longer there.
    const QString photoFile = photo->workingFileRef()->url()->toLocalFile();
    ASSERT_TRUE(QFile::remove(photoFile));
    destination->perform("edit.paste");
    // One missing file costs only its own layer: the slide and its audio still arrive, and a
    // single problem names the file.
    ASSERT_EQ(destination->controller->countOfSlideObjects(), 2);
    EXPECT_EQ(destination->slide(0)->countOfVisualObjects(), 0) << "the layer without its file stays out";
    EXPECT_EQ(destination->slide(0)->countOfAudioObjects(), 1);
    ASSERT_EQ(destination->problems.size(), 1);
    EXPECT_TRUE(destination->problems.front().contains(QFileInfo(photoFile).fileName()));
}

// ---- Another program's clipboard ----

platform::PlistDictionary itemRecord(const std::map<QString, platform::PlistValue> &values)
{
    platform::PlistDictionary record;
    for (const auto &[type, value] : values)
        record.insert(type, value);
    return record;
}

void putOnClipboard(const platform::PlistArray &items)
{
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    auto *contents = new QMimeData;
    contents->setData(Type::itemList, platform::PropertyList::writeBinary(platform::PlistValue(items)));
    QGuiApplication::clipboard()->setMimeData(contents);
}

// Copied items that cannot be read are left out of the paste, and the user is told how many, in words that
// agree with the count; the readable ones are pasted.
TEST(StoryboardEdit, UnreadableCopiedItemsAreCountedInWordsThatAgree)
{
    // Describes one audio item and no slide or layer. The records differ only in their audio
    // bytes, so those alone decide whether an item can be read.
    const auto record = [](const QByteArray &audio) {
        return itemRecord({{Type::slideObjectCount, platform::PlistValue(qint64(0))},
                           {Type::visualObjectCount, platform::PlistValue(qint64(0))},
                           {Type::audioObjectCount, platform::PlistValue(qint64(1))},
                           {Type::trackIndex, platform::PlistValue(qint64(0))},
                           {Type::lifetime, platform::PlistValue(qint64(1))},
                           {Type::slideIndex, platform::PlistValue(qint64(0))},
                           {Type::clickedIndex, platform::PlistValue(qint64(0))},
                           {Type::audioObject, platform::PlistValue(audio)}});
    };
    const QByteArray readable = SVPasteboardItem::encode(*audiofixtures::audioItem(0, 1));
    const struct {
        int unreadable;
        const char *told;
    } cases[] = {{1, "One of the copied items could not be read and was left out."},
                 {2, "2 of the copied items could not be read and were left out."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.unreadable);
        platform::PlistArray items{record(readable)};
        for (int index = 0; index < c.unreadable; ++index)
            items.push_back(record(QByteArray("no audio item")));
        // The show comes first, since its constructor would clear contents put on the clipboard
        // earlier.
        EditShow show({1, 1});
        putOnClipboard(items);
        ASSERT_TRUE(show.enabled("edit.paste"));
        show.perform("edit.paste");
        // Compares the whole list, so two unreadable items must give one message with a count and
        // not a message each.
        EXPECT_EQ(show.problems, QStringList{QString::fromUtf8(c.told)});
        EXPECT_TRUE(show.undo().canUndo()) << "the readable item is not pasted";
    }
}

TEST(StoryboardEdit, ForeignClipboardContentsAreRefusedWithAMessageAndChangeNothing)
{
    // The fields of an audio item except its bytes, so that a row can vary one index, or supply
    // its own audio, while the rest stays valid.
    const auto counts = [](qint64 slideIndex, qint64 clickedIndex) {
        return std::map<QString, platform::PlistValue>{
            {Type::slideObjectCount, platform::PlistValue(qint64(0))},
            {Type::visualObjectCount, platform::PlistValue(qint64(0))},
            {Type::audioObjectCount, platform::PlistValue(qint64(1))},
            {Type::trackIndex, platform::PlistValue(qint64(0))},
            {Type::lifetime, platform::PlistValue(qint64(1))},
            {Type::slideIndex, platform::PlistValue(slideIndex)},
            {Type::clickedIndex, platform::PlistValue(clickedIndex)},
        };
    };
    const auto audioItem = [&counts](qint64 slideIndex, qint64 clickedIndex) {
        auto values = counts(slideIndex, clickedIndex);
        values[Type::audioObject] = platform::PlistValue(SVPasteboardItem::encode(*audiofixtures::audioItem(0, 1)));
        return itemRecord(values);
    };
    const QString outsideFile = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("private.wav"));
    // The file really exists, so the refusal in the last row comes from where it lies and not from
    // its being missing.
    mediafixtures::writeTone(outsideFile, 0.1);
    struct Case {
        const char *what;
        std::function<void()> fill;
    };
    const std::vector<Case> table{
        {"bytes that are no property list",
         [] {
             auto *contents = new QMimeData;
             contents->setData(Type::itemList, QByteArray("bplist00 truncated"));
             QGuiApplication::clipboard()->setMimeData(contents);
         }},
        {"a layer group of a class outside the family",
         [] {
             const auto item =
                 SVPasteboardItem::with(Layers{SVModelObject::make<SVTransparentObject>(nullptr, nullptr)}, 0);
             auto *contents = new QMimeData;
             SVPasteboardItem::write({*item}, *contents);
             QGuiApplication::clipboard()->setMimeData(contents);
         }},
        {"a slide index beyond the largest show",
         [&] { putOnClipboard({audioItem(SVStoryboardEditCommands::largestSlideIndex() + 1, 0)}); }},
        {"a clicked index beyond the largest show",
         [&] { putOnClipboard({audioItem(0, SVStoryboardEditCommands::largestSlideIndex() + 1)}); }},
        {"a negative clicked index", [&] { putOnClipboard({audioItem(3, -1)}); }},
        {"a negative slide index as text",
         [] {
             // The single-item form: each value sits under its own type, with the numbers as text,
             // instead of in the item list. The index limits have to hold for this form too.
             auto *contents = new QMimeData;
             contents->setData(Type::audioObject, SVPasteboardItem::encode(*audiofixtures::audioItem(0, 1)));
             contents->setData(Type::slideIndex, QByteArray("-40"));
             contents->setData(Type::clickedIndex, QByteArray("0"));
             QGuiApplication::clipboard()->setMimeData(contents);
         }},
        {"media outside any slideshow",
         [&] {
             auto audio = audiofixtures::audioItem(0, 1);
             audio->setWorkingFileRef(SVMediaFileRef::make(QUrl::fromLocalFile(outsideFile)));
             auto values = counts(0, 0);
             values[Type::audioObject] = platform::PlistValue(SVPasteboardItem::encode(*audio));
             putOnClipboard({itemRecord(values)});
         }},
    };
    // Makes sure that largestSlideIndex() + 1 does not exceed maximumInteger, so the two rows that
    // use it are refused for lying beyond the largest show and not for being too large a number to
    // hold.
    ASSERT_GT(SVPasteboardItem::maximumInteger, SVStoryboardEditCommands::largestSlideIndex())
        << "an index the clipboard may hold can still be beyond every show";
    for (const Case &test : table) {
        SCOPED_TRACE(test.what);
        EditShow show({1, 1});
        // Filled after the show is built, for the constructor empties the clipboard.
        test.fill();
        const auto before = show.shape();
        // Paste is enabled even for these contents, so they are refused only when the command is
        // performed, which is when the user can be told why.
        ASSERT_TRUE(show.enabled("edit.paste"));
        show.perform("edit.paste");
        show.perform("edit.paste-on-top");
        EXPECT_EQ(show.shape(), before);
        // A refused paste must not leave an empty step behind, which an unchanged shape alone
        // would not reveal.
        EXPECT_FALSE(show.undo().canUndo());
        EXPECT_FALSE(show.problems.isEmpty()) << "the user is told why nothing was pasted";
    }
}

} // namespace
