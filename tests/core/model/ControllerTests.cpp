/*
 * Tests how a document keeps its controllers by key, links to its slideshow controller, passes on
 * mode changes and calls the hooks for opening, saving and closing. A recording controller writes
 * down each hook call as text, so order and repetition can be compared as one list. The last tests
 * cover the checkpoint times, which the document computes later on request or at once when asked
 * to catch up.
 */
#include "ControllerTestFixture.h"

#include "controllers/SVControllerProtocol.h"
#include "slideshow/SVAudioObject.h"

#include "support/TestSupport.h"

#include "platform/foundation/NotificationCenter.h"

#include <QStringList>
#include <stdexcept>

namespace {

// Records the hooks the document calls.
class RecordingController : public platform::Object, public SVControllerProtocol {
public:
    // The link to the document is weak because the document holds its controllers; a strong link
    // back would keep both alive. Once the document is gone this returns null.
    std::shared_ptr<SVDocument> document() const override { return m_document.lock(); }
    void setDocument(const std::shared_ptr<SVDocument> &document) override { m_document = document; }
    SVControllerMode mode() const override { return m_mode; }
    void setMode(SVControllerMode mode) override { m_mode = mode; }
    bool isClosing() const override { return m_isClosing; }
    void setIsClosing(bool closing) override { m_isClosing = closing; }
    // The text tells a failed open from a successful one.
    void documentDidOpen(const std::exception_ptr &error) override { calls << (error ? "open(error)" : "open"); }
    void documentWillSave() override { calls << "willSave"; }
    void documentDidSave(const std::exception_ptr &) override { calls << "didSave"; }
    void prepareForClosing() override { calls << "prepare"; }
    // Records the closing flag as it stands during the call, which shows whether the document set
    // it before calling this hook.
    void documentWillClose() override { calls << (m_isClosing ? "close(closing)" : "close"); }

    QStringList calls;

private:
    std::weak_ptr<SVDocument> m_document;
    SVControllerMode m_mode = SVControllerMode::authoring;
    bool m_isClosing = false;
};

// Adds nothing but a class name of its own, since the class name is the default key.
class OtherController : public RecordingController {};

class AuthoringController : public SVSlideshowController {
public:
    using SVSlideshowController::SVSlideshowController;
};

} // namespace

using ControllerRegistryTest = ControllerTestFixture;

// Both recording controllers get the same default key, so the second replaces the first. Their
// class sits in an unnamed namespace, yet the key holds just the class name. An explicit key is
// used as given.
TEST_F(ControllerRegistryTest, keysAreBareClassNamesUnlessGiven)
{
    auto first = std::make_shared<RecordingController>();
    auto second = std::make_shared<RecordingController>();
    auto other = std::make_shared<OtherController>();
    document->addController(first);
    document->addController(second);
    document->addController(other, QStringLiteral("custom"));

    EXPECT_EQ(document->controllers().keys(), QStringList({"RecordingController", "SVSlideshowController", "custom"}));
    EXPECT_EQ(document->controllers().value("RecordingController"), second);
    EXPECT_EQ(document->controllers().value("SVSlideshowController"), controller);
    EXPECT_EQ(document->slideshowController(), controller);
}

TEST_F(ControllerRegistryTest, slideshowSubclassUnderExplicitKeyBecomesTheSlideshowController)
{
    // Under its default key this controller would be stored by its own class name. The explicit
    // key makes it take the place of the fixture's controller, so the registry still has one
    // entry.
    auto authoring = std::make_shared<AuthoringController>(document);
    document->addController(authoring, QStringLiteral("SVSlideshowController"));
    EXPECT_EQ(document->slideshowController(), authoring);
    EXPECT_EQ(document->controllers().size(), 1);

    document->removeController(*authoring, QStringLiteral("SVSlideshowController"));
    EXPECT_EQ(document->slideshowController(), nullptr);
    EXPECT_TRUE(document->controllers().isEmpty());
}

// The default key comes from the class of the controller passed in. The unrelated object was never
// added, but it has the same class as the stored one, so the stored one is removed.
TEST_F(ControllerRegistryTest, removalGoesByKeyWhateverIsStored)
{
    auto stored = std::make_shared<RecordingController>();
    auto unrelated = std::make_shared<RecordingController>();
    document->addController(stored);
    document->removeController(*unrelated);
    EXPECT_FALSE(document->controllers().contains("RecordingController"));

    // Nothing under the key: the dictionary stays as it is, and a slideshow controller that is not the
    // current one leaves the link alone.
    auto stray = std::make_shared<SVSlideshowController>(document);
    document->removeController(*stray, QStringLiteral("nothing here"));
    EXPECT_EQ(document->controllers().size(), 1);
    EXPECT_EQ(document->slideshowController(), controller);
}

// The constructor receives the document but leaves the registry alone. Calling the setter with
// that same document registers the controller, and setting null takes out both the entry and the
// slideshow link.
TEST_F(ControllerRegistryTest, slideshowControllerRegistersThroughItsDocumentSetter)
{
    auto fresh = std::make_shared<SVDocument>();
    auto created = std::make_shared<SVSlideshowController>(fresh);
    EXPECT_TRUE(fresh->controllers().isEmpty()) << "construction does not register";

    created->setDocument(fresh);
    EXPECT_EQ(fresh->slideshowController(), created);
    created->setDocument(nullptr);
    EXPECT_EQ(fresh->slideshowController(), nullptr);
    EXPECT_TRUE(fresh->controllers().isEmpty());
}

// The mode is set on the document alone; the controllers get it from there, whether they came from
// the fixture or were added later.
TEST_F(ControllerRegistryTest, modeReachesEveryController)
{
    auto recording = std::make_shared<RecordingController>();
    document->addController(recording);
    EXPECT_EQ(recording->mode(), SVControllerMode::authoring);
    document->setMode(SVControllerMode::export_);
    EXPECT_EQ(document->mode(), SVControllerMode::export_);
    EXPECT_EQ(recording->mode(), SVControllerMode::export_);
    EXPECT_EQ(controller->mode(), SVControllerMode::export_);
}

// A failed open does not use up the hook, so it is called again for the next attempt. After the
// first success a further call no longer reaches the controllers: three calls give two entries.
// Two notifications are posted in all.
TEST_F(ControllerRegistryTest, openHooksRepeatUntilAnOpenSucceeds)
{
    auto recording = std::make_shared<RecordingController>();
    document->addController(recording);
    int posted = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        SVDocument::didOpenNotification, document.get(), [&](const auto &) { ++posted; });
    document->setOpening(true);
    document->didOpen(std::make_exception_ptr(std::runtime_error("unreadable")));
    document->didOpen(nullptr);
    document->didOpen(nullptr);
    EXPECT_EQ(recording->calls, QStringList({"open(error)", "open"}));
    EXPECT_FALSE(document->isOpening());
    EXPECT_TRUE(document->hasOpened());
    EXPECT_EQ(posted, 0) << "posted on the main queue, not at once";
    // The notifications arrive later through the main queue, so the test has to wait for them;
    // right after the calls the count is still 0.
    EXPECT_TRUE(testsupport::spinUntil([&] { return posted == 2; }));
}

TEST_F(ControllerRegistryTest, saveAndCloseHooksInOrder)
{
    auto recording = std::make_shared<RecordingController>();
    document->addController(recording);
    appendSlides({5});
    // The slides were appended without undo steps, so one is registered here. Otherwise the last
    // check, that closing clears the undo history, would pass without proving anything.
    undoManager->registerUndo(this, "step", [] {});

    document->willSave();
    document->didSave(nullptr);
    document->prepareForClosing();
    document->documentWillClose();

    EXPECT_EQ(recording->calls, QStringList({"willSave", "didSave", "prepare", "close(closing)"}));
    EXPECT_TRUE(recording->isClosing());
    EXPECT_TRUE(controller->isClosing());
    EXPECT_TRUE(document->isClosing());
    EXPECT_TRUE(document->controllers().isEmpty());
    // Closing empties the registry but leaves the slideshow link in place, so the controller can
    // still be reached through the document.
    EXPECT_EQ(document->slideshowController(), controller);
    EXPECT_FALSE(undoManager->canUndo());
}

// ---- Checkpoint times kept by the document ----

TEST_F(ControllerRegistryTest, checkpointRequestsAreCoalesced)
{
    // Two slides of 5 seconds give three checkpoints: the starts at 0 and 5 and the end at 10. The
    // list is still empty straight after the requests because the work is put off.
    appendSlides({5, 5});
    document->setNeedsUpdateCheckpointTimes();
    document->setNeedsUpdateCheckpointTimes();
    EXPECT_TRUE(document->checkpointTimes().empty());
    EXPECT_TRUE(testsupport::spinUntil([&] { return document->checkpointTimes().size() == 3; }));
    EXPECT_DOUBLE_EQ(document->checkpointTimes().back().time, 10.0);
}

TEST_F(ControllerRegistryTest, checkpointComputationDoesNotReenterItself)
{
    // The second slide waits for a marker of an audio item whose span is computed from the checkpoints,
    // so the computation asks for the list it is computing.
    appendSlides({5, 5});
    slide(1)->setContinueType(SVSlideObject::ContinueType::audioMarker);
    auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    // The item reaches to 20, past the end of the slides at 10, yet the last checkpoint expected
    // below is 10.
    item->setOutPoint(20.0);
    slide(0)->setAudioObjects({item});

    document->setNeedsUpdateCheckpointTimes();
    // Carries out the pending request at once, so no waiting is needed here.
    document->updateCheckpointTimesIfNeeded();
    const SVCheckpointTimes expected{{0, true}, {5, true}, {10, false}};
    EXPECT_EQ(document->checkpointTimes(), expected);

    // Nothing pending: a second call leaves the list alone.
    document->setCheckpointTimes({});
    // The list was emptied by hand as a marker: a new computation would fill it with three entries
    // again.
    document->updateCheckpointTimesIfNeeded();
    EXPECT_TRUE(document->checkpointTimes().empty());
}
