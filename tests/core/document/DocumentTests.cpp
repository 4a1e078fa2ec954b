/*
 * Exercises the document object without saving anything: its default state, how controllers are
 * registered and told of changes, closing, checkpoint times and the thread of its destruction.
 * Most tests start from SVMacDocument::create(), which brings settings and a slideshow controller,
 * while a plain SVDocument serves where that controller must be absent or added by hand.
 * Checkpoint updates are followed through a pair of request and done counters. Deletion is
 * observed through a subclass that reports from its destructor.
 */
#include "DocumentFixtures.h"

#include "controllers/SVSlideshowController.h"
#include "document/SVDocument.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "support/TestSupport.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UndoManager.h"

#include <QStringList>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<SVSlideObject> slideOf(double duration)
{
    auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
    slide->setDuration(duration);
    return slide;
}

} // namespace

TEST(DocumentTest, aNewDocumentHasItsSettingsAndOneSlideshowController)
{
    const auto document = SVMacDocument::create();
    ASSERT_EQ(document->controllers().size(), 1);
    const auto registered = document->controllers().value(QStringLiteral("SVSlideshowController"));
    ASSERT_NE(registered, nullptr);
    // The cast to the interface type lets both pointers be compared as the same object.
    EXPECT_EQ(registered, std::static_pointer_cast<SVControllerProtocol>(document->slideshowController()));
    ASSERT_NE(document->settings(), nullptr);
    EXPECT_EQ(document->settings()->document(), document);
    EXPECT_FALSE(document->allowSaving());
    EXPECT_EQ(document->packageURL(), std::nullopt);
    EXPECT_EQ(document->workingDirectoryURL(), std::nullopt);
    EXPECT_FALSE(document->isOpening());
    EXPECT_FALSE(document->hasOpened());

    const QUrl package = QUrl::fromLocalFile(testsupport::temporaryFolder() + "/Show.svs");
    // Without a separate working directory, setting the file URL makes the package its own working
    // directory.
    document->setFileURL(package);
    EXPECT_EQ(document->workingDirectoryURL(), package);
    document->setUsesSeparateWorkingDirectory(true);
    document->setWorkingDirectoryURL(SVMacDocument::separateWorkingDirectoryURL(package));
    // Setting the same URL again must not put the package back as working directory. For
    // /tmp/a/Show.svs it stays /tmp/a/.Show.svs.working, a hidden sibling of the package.
    document->setFileURL(package);
    EXPECT_EQ(document->workingDirectoryURL()->toLocalFile(),
              package.adjusted(QUrl::RemoveFilename).toLocalFile() + ".Show.svs.working");
}

TEST(DocumentTest, removingAStaleSlideshowControllerKeepsTheCurrentOne)
{
    const auto document = std::make_shared<SVDocument>();
    const auto first = std::make_shared<SVSlideshowController>(document);
    const auto second = std::make_shared<SVSlideshowController>(document);
    document->addController(first);
    document->addController(second, QStringLiteral("second"));
    EXPECT_EQ(document->slideshowController(), second) << "the last one added is current";

    // The first controller is no longer the current one, so removing it takes away its entry under
    // the default name but must not clear slideshowController().
    document->removeController(*first);
    EXPECT_EQ(document->slideshowController(), second);
    EXPECT_EQ(document->controllers().keys(), QStringList{"second"});

    document->removeController(*second, QStringLiteral("second"));
    EXPECT_EQ(document->slideshowController(), nullptr);
    EXPECT_TRUE(document->controllers().isEmpty());
}

TEST(DocumentTest, closingTellsControllersThenReleasesWhatTheDocumentHolds)
{
    const auto document = SVMacDocument::create();
    const auto undoManager = std::make_shared<platform::UndoManager>();
    document->setUndoManager(undoManager);
    // Gives the undo manager something to undo, without which the canUndo() check after closing
    // would prove nothing.
    undoManager->registerUndo(document.get(), "step", [] {});
    const auto noting = std::make_shared<documentfixtures::RecordingController>();
    document->addController(noting);
    const auto slideshow = document->slideshowController();
    int cleanups = 0;
    document->addCleanup([&] { ++cleanups; });
    document->setVisualTracksDidChangeHandler([] {});
    document->observers().push_back(std::make_shared<int>(1));

    // Preparing does not yet mark the document as closing; documentWillClose() does that.
    document->prepareForClosing();
    EXPECT_FALSE(document->isClosing());
    document->documentWillClose();

    EXPECT_TRUE(document->isClosing());
    // The recorder writes this text only if its own closing flag was set before the hook ran. A
    // single entry also shows that the hook came once.
    EXPECT_EQ(noting->calls, QStringList{"close(closing)"});
    EXPECT_TRUE(document->controllers().isEmpty());
    EXPECT_TRUE(document->observers().empty());
    EXPECT_FALSE(document->visualTracksDidChangeHandler());
    // The slideshow controller can still be reached through its own accessor although the list of
    // controllers has been emptied.
    EXPECT_EQ(document->slideshowController(), slideshow);
    EXPECT_FALSE(undoManager->canUndo());
    EXPECT_EQ(cleanups, 1);
    document->documentWillClose();
    EXPECT_EQ(cleanups, 1) << "cleanups run once";
}

TEST(DocumentTest, checkpointTimesNeedASlideshowControllerAndServeEveryPendingRequest)
{
    const auto bare = std::make_shared<SVDocument>();
    bare->setNeedsUpdateCheckpointTimes();
    // With no slideshow controller the request stays unserved: the list remains empty and the done
    // count does not move.
    bare->updateCheckpointTimes();
    EXPECT_TRUE(bare->checkpointTimes().empty());
    EXPECT_EQ(bare->updateCheckpointTimesDoneCount(), 0u);

    const auto document = SVMacDocument::create();
    document->setSlideObjects({slideOf(2.0), slideOf(3.0)});
    document->attachModelAfterReading();
    // Slides of 2 and 3 seconds give checkpoints at 0, at 0 + 2 = 2 and at 2 + 3 = 5, the last
    // being the end of the show.
    const SVCheckpointTimes expected{{0, true}, {2, true}, {5, true}};
    EXPECT_EQ(document->checkpointTimes(), expected);

    const quint64 done = document->updateCheckpointTimesDoneCount();
    for (int request = 0; request < 10; ++request)
        document->setNeedsUpdateCheckpointTimes();
    // Changed after the ten requests and before the update, so the end moves to 2 + 4 = 6. One
    // update then brings the done count level with the request count.
    document->slideObjects()[1]->setDuration(4.0);
    document->updateCheckpointTimesIfNeeded();
    EXPECT_EQ(document->checkpointTimes().back().time, 6.0);
    EXPECT_EQ(document->updateCheckpointTimesDoneCount(), document->updateCheckpointTimesRequestCount());
    EXPECT_GT(document->updateCheckpointTimesDoneCount(), done);

    // Served: asking again computes nothing.
    document->setCheckpointTimes({});
    // The emptied list acts as a marker: a needless computation would fill it again.
    document->updateCheckpointTimesIfNeeded();
    EXPECT_TRUE(document->checkpointTimes().empty());
}

TEST(DocumentTest, checkpointLogLines)
{
    // Each line gives the start and the length up to the next checkpoint, so #1 is 9 - 5 = 4 and
    // the last is 0. The false flag of the third entry puts "maybe" on its own line and on the one
    // before. Lines without it keep their trailing space.
    const QStringList three = SVDocument::checkpointTimesLines({{0, true}, {5, true}, {9, false}});
    EXPECT_EQ(three, QStringList({"Checkpoints:", "    #0 = 0s - 5s ", "    #1 = 5s - 4s - maybe",
                                  "    #2 = 9s - 0s - maybe"}));
    EXPECT_EQ(SVDocument::checkpointTimesLines({{0, true}}), QStringList({"Checkpoints:", "    #0 = 0s - 0s "}));
    EXPECT_EQ(SVDocument::checkpointTimesLines({{0, true}, {1.23456, true}}),
              QStringList({"Checkpoints:", "    #0 = 0s - 1.235s ", "    #1 = 1.235s - 0s "}));
}

TEST(DocumentTest, modeReachesEveryControllerEvenWhenUnchanged)
{
    const auto document = SVMacDocument::create();
    const auto noting = std::make_shared<documentfixtures::RecordingController>();
    document->addController(noting);
    // Set behind the document's back, so the controller differs while the document has seen no
    // change of mode. A setter that skipped equal values would leave this controller in playback.
    noting->setMode(SVControllerMode::playback);
    document->setMode(SVControllerMode::authoring);
    EXPECT_EQ(noting->mode(), SVControllerMode::authoring);
    EXPECT_EQ(document->slideshowController()->mode(), SVControllerMode::authoring);
}

namespace {

// Records the thread its destructor runs on.
class WatchedDocument : public SVMacDocument {
public:
    std::function<void()> onDelete;
    ~WatchedDocument() override
    {
        // Runs before the base class destructors, and does nothing if no callback was set.
        if (onDelete)
            onDelete();
    }
};

} // namespace

TEST(DocumentTest, theLastReferenceDroppedOnAWorkerDeletesTheDocumentOnTheMainThread)
{
    // Atomic because the destructor may write them from the worker if the rule is broken, while
    // the main thread reads them.
    std::atomic<bool> deleted = false;
    std::atomic<bool> deletedOnMain = false;
    auto document = SVMacDocument::create<WatchedDocument>();
    document->onDelete = [&] {
        deletedOnMain = platform::DispatchQueue::isMainThread();
        deleted = true;
    };
    // The move leaves the worker with the only reference, so its reset() is what drops the last
    // one.
    std::thread worker([held = std::move(document)]() mutable { held.reset(); });
    worker.join();
    // The join has ended the worker, and the main queue has not run since. The deletion can
    // therefore only be pending, and spinUntil lets it happen.
    EXPECT_FALSE(deleted) << "not on the worker";
    ASSERT_TRUE(testsupport::spinUntil([&] { return deleted.load(); }));
    EXPECT_TRUE(deletedOnMain);

    deleted = false;
    auto onMain = SVMacDocument::create<WatchedDocument>();
    onMain->onDelete = [&] { deleted = true; };
    // No event loop runs between this and the check, so a deletion that was queued here too would
    // be noticed.
    onMain.reset();
    EXPECT_TRUE(deleted) << "at once on the main thread";
}
