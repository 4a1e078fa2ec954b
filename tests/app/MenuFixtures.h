/*
 * Gives menu tests a document window with slides and chapters, and an engine that can stand in for
 * playback. Window opens a PlayingDocument, fills it and empties the undo stack. Until playOn
 * installs a FakeEngine, navigationEngine returns null and the document counts as authoring. After
 * that, jumps are checked against the fake's fields and recorded there. RestoredDefault works on
 * its own and protects a user default that a test changes.
 */
#pragma once

#include "AppFixtures.h"
#include "AuthoringFixtures.h"

#include "SVAuthoringSlideshowController.h"
#include "audio/SVEngineError.h"
#include "engine/SVEnginePublicAPI.h"
#include "engine/SVEngineSlideObject.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QVariant>
#include <vector>

namespace menufixtures {

// An engine that answers from its fields and records the jumps it is asked for.
class FakeEngine : public SVEnginePublicAPI {
public:
    SVEngineValues values;
    int count = 0;
    // Makes canJumpTo false for every index and, through it, canJumpBy as well, so both kinds of
    // jump throw.
    bool refuseJumps = false;
    bool pausable = false;
    // Jumps are recorded but not carried out: values.currentSlideIndex stays as the test set it,
    // so a second jumpBy counts from the same slide. A refused jump throws before it is recorded.
    std::vector<int> jumpsTo;
    std::vector<int> jumpsBy;
    int pauses = 0;

    const std::vector<std::shared_ptr<SVEngineSlideObject>> &slideObjects() const override { return m_slides; }
    SVEngineValues currentValues() const override { return values; }
    void preload(int) override {}
    bool canPlay() const override { return false; }
    void play() override {}
    bool canPause() const override { return pausable; }
    // Counts every call, even while pausable is false.
    void pause() override { ++pauses; }
    bool canStop() const override { return true; }
    void stop() override {}
    bool canJumpTo(int index) const override { return !refuseJumps && index >= 0 && index < count; }
    void jumpTo(int index) override
    {
        if (!canJumpTo(index))
            throw SVEngineError(SVEngineError::Code::invalidIndex, QStringLiteral("refused"));
        jumpsTo.push_back(index);
    }
    // With count 3 and the current slide 2, a delta of 1 asks for index 3 and is refused, while -2
    // reaches index 0.
    bool canJumpBy(int delta) const override { return canJumpTo(values.currentSlideIndex + delta); }
    void jumpBy(int delta) override
    {
        if (!canJumpBy(delta))
            throw SVEngineError(SVEngineError::Code::invalidIndex, QStringLiteral("refused"));
        jumpsBy.push_back(delta);
    }
    void jumpWithUserEvent() override {}
    void jumpWithAudioMarker() override {}
    void jumpWithNetworkEvent() override {}
    void setMuted(bool, SVMediaObject::MediaValues::Tag) override {}

private:
    // Stays empty; the range checks use count instead.
    std::vector<std::shared_ptr<SVEngineSlideObject>> m_slides;
};

// A document whose playback runs on the engine the test gives it (none: authoring).
class PlayingDocument : public SVMacAuthoringDocument {
public:
    std::shared_ptr<FakeEngine> engine;
    std::shared_ptr<SVEnginePublicAPI> navigationEngine() const override { return engine; }
};

// A document window over slides with the given numbers of image layers, with chapters on the slides at
// the given indexes; undo starts empty.
struct Window {
    std::shared_ptr<PlayingDocument> document;
    std::shared_ptr<SVAuthoringSlideshowController> controller;

    explicit Window(std::initializer_list<int> layerCounts = {}, std::initializer_list<int> chapterSlides = {})
    {
        document = SVMacDocument::create<PlayingDocument>();
        document->makeWindowControllers();
        document->didOpen(nullptr);
        testsupport::drainMainQueue();
        controller = document->authoringController();
        // Each registration outside a command is a step of its own, as in a test nothing ends the turn.
        undo().setGroupsByEvent(false);
        document->setSlideObjects(authoringfixtures::slidesWithLayers(layerCounts));
        document->attachModelAfterReading();
        // Chapters are looked up by slide index, so the slides have to be in place first.
        for (const int index : chapterSlides)
            controller->addChapterObject(controller->objectInSlideObjectsAtIndex(index));
        // Comes last so that neither the slides nor the chapters can be undone by a test.
        undo().removeAllActions();
    }
    ~Window() { appfixtures::closeWithoutAsking(*document); }
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    platform::UndoManager &undo() const { return *document->undoManager(); }
    qsizetype count() const { return controller->countOfSlideObjects(); }
    std::shared_ptr<SVSlideObject> slide(qsizetype index) const
    {
        return controller->objectInSlideObjectsAtIndex(index);
    }
    void playOn(int currentSlide)
    {
        // Each call starts a new engine with empty records. Its count is a copy, so slides added
        // later need another call.
        document->engine = std::make_shared<FakeEngine>();
        document->engine->count = static_cast<int>(count());
        document->engine->values.currentSlideIndex = currentSlide;
    }
};

// Restores a user default when the test ends.
class RestoredDefault {
public:
    explicit RestoredDefault(QString key) : m_key(std::move(key))
    {
        // A key that is not set leaves m_value invalid, which tells the destructor to remove the
        // key instead of writing a value.
        if (platform::prefs().contains(m_key))
            m_value = platform::prefs().value(m_key);
    }
    ~RestoredDefault()
    {
        if (m_value.isValid())
            platform::prefs().setValue(m_key, m_value);
        else
            platform::prefs().removeObject(m_key);
    }
    RestoredDefault(const RestoredDefault &) = delete;
    RestoredDefault &operator=(const RestoredDefault &) = delete;

private:
    QString m_key;
    QVariant m_value;
};

} // namespace menufixtures
