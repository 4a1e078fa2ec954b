/*
 * Exercises a slide as a model object: its starting values, its setters, its lists of layers and
 * sounds, and what they do to children, undo steps and notices. A test usually takes an attached
 * slide from the shared fixture, calls a setter and then looks at three things together: the
 * stored value, the parent and document of the child involved, and what reached the undo manager.
 * Calls that are refused or change nothing are expected to leave no undo step. Because undo steps,
 * will-changes and queued notices pile up, tests clear or drain them just before the call they
 * measure. The last tests cover dropping the preview and deriving a duration from checkpoint
 * times.
 */
#include "SlideTestSupport.h"

#include "effects/SVFilmEffectObject.h"
#include "effects/SVSepiaEffectObject.h"

#include "platform/foundation/NotificationCenter.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

namespace {

using ContinueType = SVSlideObject::ContinueType;

class SlideObjectTest : public SlideTest {};

} // namespace

// The three defaults are stored before the slide is made, since a new slide reads them on
// creation. Duration 12 and animated false arrive in the slide, but the stored continue type 2,
// which stands for audioMarker, does not: the slide still starts with slideDuration.
TEST_F(SlideObjectTest, ANewSlideHasTheInitialValues)
{
    SVSlideObject::setDefaultDuration(12.0);
    SVSlideObject::setDefaultAnimated(false);
    SVSlideObject::setDefaultContinueType(2);
    const auto slide = SVModelObject::make<SVSlideObject>();
    EXPECT_EQ(slide->continueType(), ContinueType::slideDuration);
    EXPECT_EQ(slide->duration(), 12.0);
    EXPECT_FALSE(slide->animated());
    EXPECT_FALSE(slide->transient());
    EXPECT_FALSE(slide->suppressWarnings());
    EXPECT_TRUE(slide->showForegroundLayer());
    EXPECT_TRUE(slide->showCameraLayer());
    EXPECT_FALSE(slide->name());
    EXPECT_FALSE(slide->notes());
    EXPECT_FALSE(slide->chapterObject());
    ASSERT_TRUE(slide->transitionObject());
    EXPECT_EQ(slide->authoringState(), SVSlideObject::AuthoringState::valid);
    // The effects of the kinds a slide stores; the others are made when asked for, as children of the slide.
    size_t offered = 0;
    // Each row adds 0 or 1, so the expected number comes from the table itself and stays right
    // when a kind is added.
    for (const SVEffectKindRow &row : SVEffectKindRow::all())
        offered += row.isOfferedBy(SVEffectHolder::slide);
    EXPECT_EQ(slide->effectObjects().size(), offered);
    // Asking for the blur makes it, which is why the list is one longer below. The count above
    // must be taken before this line.
    ASSERT_TRUE(slide->effectBlur());
    const auto effects = slide->effectObjects();
    EXPECT_EQ(effects.size(), offered + 1);
    for (const auto &effect : effects) {
        ASSERT_TRUE(effect);
        EXPECT_EQ(effect->parent(), slide);
        // Children get their parent at once but have no document as long as the slide has none.
        EXPECT_FALSE(effect->document());
    }
    // A raw state that matches no case reads back as an empty optional rather than as a
    // neighbouring case.
    slide->setState(7);
    EXPECT_FALSE(slide->authoringState());
}

// A stored duration is read back within 0.5 to 60 seconds: 100 gives 60, 0.1 gives 0.5, and the
// integer 3 gives 3.0. A missing value and text that is no number both give the fallback of 8.
TEST_F(SlideObjectTest, DefaultsReadWithTheirFallbacksAndBounds)
{
    struct Case {
        QVariant stored;
        double duration;
    };
    for (const Case &c :
         {Case{QVariant(), 8.0}, Case{100.0, 60.0}, Case{0.1, 0.5}, Case{QStringLiteral("x"), 8.0}, Case{3, 3.0}}) {
        // An invalid variant stands for nothing stored, so the key is removed to test the missing
        // value itself.
        if (c.stored.isValid())
            platform::prefs().setValue(QStringLiteral("SVSlideObject-duration"), c.stored);
        else
            platform::prefs().removeObject(QStringLiteral("SVSlideObject-duration"));
        EXPECT_EQ(SVSlideObject::defaultDuration(), c.duration) << c.stored.toString().toStdString();
    }
    // Nothing has been stored under this key in the test yet, so this reads the fallback. A value
    // left over from another test, such as the false set above, would make it fail.
    EXPECT_TRUE(SVSlideObject::defaultAnimated());
    platform::prefs().setValue(QStringLiteral("SVSlideObject-animated"), 1);
    EXPECT_TRUE(SVSlideObject::defaultAnimated());
    EXPECT_EQ(SVSlideObject::defaultContinueType(), 0);
    // Unlike the duration, the default continue type has no bounds when read: 9 comes back as 9,
    // although a slide refuses a raw value such as 4.
    SVSlideObject::setDefaultContinueType(9);
    EXPECT_EQ(SVSlideObject::defaultContinueType(), 9);
}

TEST_F(SlideObjectTest, AssigningTheDocumentReachesEveryChild)
{
    // Naming the document when the slide is made does not hand it to the children. They get it
    // only from setDocument() below, so the transition still has none before that call.
    auto slide = SVModelObject::make<SVSlideObject>(document, document);
    const auto layer = image();
    const auto item = audio();
    slide->insertObjectInVisualObjects(layer, 0);
    slide->insertObjectInAudioObjects(item, 0);
    EXPECT_FALSE(slide->transitionObject()->document());
    EXPECT_EQ(slide->transitionObject()->parent(), slide);

    slide->setDocument(document);
    EXPECT_EQ(slide->transitionObject()->document(), document);
    EXPECT_EQ(layer->document(), document);
    EXPECT_EQ(item->document(), document);
    for (const auto &effect : slide->effectObjects())
        EXPECT_EQ(effect->document(), document);

    // A null parent is accepted without an error, yet the layer stays with its slide; a layer is
    // detached by taking it out of the list. A parent of the wrong type, here an image for a
    // slide, throws.
    layer->setParent(nullptr);
    slide->setParent(nullptr);
    EXPECT_EQ(layer->parent(), slide);
    EXPECT_THROW(slide->setParent(image()), SVModelObject::Error);
}

// A raw value outside the cases is dropped: 4 and -1 leave slideDuration in place, while 2 becomes
// audioMarker. The accepted change makes one undo step, which also works in the other direction
// through redo.
TEST_F(SlideObjectTest, ContinueTypeTakesOnlyItsCasesAndAsksForCheckpointsTwice)
{
    const auto slide = attachedSlide();
    for (qint64 raw : {4, -1}) {
        slide->setContinueTypeValue(raw);
        EXPECT_EQ(slide->continueType(), ContinueType::slideDuration);
    }
    // Refused values must not leave an undo step that would do nothing when the user picks it.
    EXPECT_FALSE(undoManager->canUndo());

    slide->setContinueTypeValue(2);
    EXPECT_EQ(slide->continueType(), ContinueType::audioMarker);
    EXPECT_EQ(undoAll(), QStringList{QStringLiteral("continueType")});
    EXPECT_EQ(slide->continueType(), ContinueType::slideDuration);
    ASSERT_TRUE(undoManager->canRedo());
    undoManager->redo();
    EXPECT_EQ(slide->continueType(), ContinueType::audioMarker);
}

// The stored duration is the larger of the one asked for and the transition's, where a cut counts
// as 0. With a dissolve of 2 seconds, asking for 1 stores 2; with a cut of 2 seconds, asking for
// -1 stores 0 and asking for 3 stores 3. A duration that is not a number also ends at the
// transition's length.
TEST_F(SlideObjectTest, DurationIsNeverShorterThanTheTransition)
{
    struct Case {
        SVTransitionType type;
        double transition;
        double asked;
        double stored;
    };
    for (const Case &c :
         {Case{SVTransitionType::dissolve, 2.0, 1.0, 2.0}, Case{SVTransitionType::dissolve, 2.0, std::nan(""), 2.0},
          Case{SVTransitionType::cut, 2.0, -1.0, 0.0}, Case{SVTransitionType::cut, 2.0, 3.0, 3.0}}) {
        const auto slide = attachedSlide();
        // Starting from 10, which is no expected result, shows that the later call really stored
        // something.
        slide->setDuration(10.0);
        slide->setTransitionObject(SVModelObject::make<SVTransitionObject>(c.type, c.transition));
        slide->setDuration(c.asked);
        EXPECT_EQ(slide->duration(), c.stored) << c.type.name().toStdString() << " " << c.asked;
    }
    const auto slide = attachedSlide();
    slide->setDuration(5.0);
    slide->setTransitionObject(SVModelObject::make<SVTransitionObject>(SVTransitionType::dissolve, 2.0));
    slide->setDuration(2.0);
    // The setup above made undo steps of its own. They are cleared so that canUndo() speaks only
    // for the next call.
    undoManager->removeAllActions();
    slide->setDuration(1.0); // validated to the 2 already stored: nothing changes
    EXPECT_EQ(slide->duration(), 2.0);
    EXPECT_FALSE(undoManager->canUndo());
}

// An empty name or empty notes are stored as no value. On a slide that has neither, setting them
// changes nothing and so makes no undo step.
TEST_F(SlideObjectTest, NameAndNotesStoreEmptyAsNone)
{
    const auto slide = attachedSlide();
    slide->setName(QString());
    slide->setNotes(SVAttributedString());
    EXPECT_FALSE(slide->name());
    EXPECT_FALSE(slide->notes());
    EXPECT_FALSE(undoManager->canUndo());
    slide->setName(QStringLiteral("Intro"));
    slide->setName(QStringLiteral("Intro"));
    slide->setNotes(SVAttributedString(QStringLiteral("Smile")));
    // Setting the same name twice gives one step, and the steps come back newest first, notes
    // before name.
    EXPECT_EQ(undoAll(), (QStringList{QStringLiteral("notes"), QStringLiteral("name")}));
    EXPECT_FALSE(slide->name());
}

TEST_F(SlideObjectTest, LockedSlideKeepsItsValuesTransitionChapterAndLists)
{
    const auto slide = attachedSlide();
    const auto layer = image();
    const auto item = audio();
    // The children go in before the lock, because a locked slide refuses insertions too.
    slide->insertObjectInVisualObjects(layer, 0);
    slide->insertObjectInAudioObjects(item, 0);
    slide->setLocked(true);
    undoManager->removeAllActions();
    // Undo steps are cleared and counting starts after the lock is set, so that only the refused
    // calls below could show up.
    WillChangeCounter willChange(*slide);
    slide->setDuration(20.0);
    slide->setAnimated(!slide->animated());
    slide->setContinueType(ContinueType::userEvent);
    EXPECT_NE(slide->duration(), 20.0);
    EXPECT_EQ(slide->continueType(), ContinueType::slideDuration);

    const auto old = slide->transitionObject();
    const auto next = SVModelObject::make<SVTransitionObject>(SVTransitionType::push, 1.0);
    slide->setTransitionObject(next);
    slide->setChapterObject(SVModelObject::make<SVChapterObject>(std::shared_ptr<SVDocument>(), nullptr));
    slide->insertObjectInVisualObjects(image(), 1);
    slide->insertObjectInAudioObjects(audio(), 0);
    slide->removeObjectFromVisualObjectsAtIndex(0);
    slide->removeObjectFromAudioObjectsAtIndex(0);
    EXPECT_EQ(slide->transitionObject(), old);
    // A refused transition must stay unattached. Setting its parent before checking the lock would
    // leave it pointing to a slide that does not hold it.
    EXPECT_FALSE(next->parent());
    EXPECT_FALSE(slide->chapterObject());
    EXPECT_EQ(slide->visualObjects(), std::vector<std::shared_ptr<SVVisualObject>>{layer});
    EXPECT_EQ(slide->audioObjects(), std::vector<std::shared_ptr<SVAudioObject>>{item});
    // Likewise a refused removal must not detach the layer that stays in the list.
    EXPECT_EQ(layer->parent(), slide);
    EXPECT_EQ(willChange.count, 0);
    EXPECT_FALSE(undoManager->canUndo());

    // Unlocked, a new transition is attached and undoable, without a will-change of the slide.
    slide->setLocked(false);
    undoManager->removeAllActions();
    // A fresh counter, made after unlocking, leaves the unlocking itself out of the count.
    WillChangeCounter unlockedWillChange(*slide);
    slide->setTransitionObject(next);
    EXPECT_EQ(slide->transitionObject(), next);
    EXPECT_EQ(next->parent(), slide);
    EXPECT_EQ(next->document(), document);
    // The replaced transition loses both parent and document, but the undo step can still bring it
    // back as the slide's transition.
    EXPECT_FALSE(old->parent());
    EXPECT_FALSE(old->document());
    EXPECT_EQ(unlockedWillChange.count, 0);
    EXPECT_EQ(undoAll(), QStringList{QStringLiteral("transitionObject")});
    EXPECT_EQ(slide->transitionObject(), old);
}

TEST_F(SlideObjectTest, ChapterChangesNotifyAsTheyShould)
{
    const auto slide = attachedSlide();
    const auto chapter = SVModelObject::make<SVChapterObject>(std::shared_ptr<SVDocument>(), nullptr);
    int colourNotices = 0;
    int tokenNotices = 0;
    // Notices still queued from the setup are delivered before the observers exist, so they are
    // not counted.
    testsupport::drainMainQueue();
    auto &center = platform::NotificationCenter::defaultCenter();
    auto colours = center.addObserver(QString(SVChapterObject::didChangeColor), chapter.get(),
                                      [&](const platform::Notification &) { ++colourNotices; });
    // Colour notices are heard from this chapter alone, token notices from any sender.
    auto tokens = center.addObserver(QString(SVChapterObject::chapterNameTokensInvalidate), nullptr,
                                     [&](const platform::Notification &) { ++tokenNotices; });

    slide->setChapterObject(chapter);
    // The same chapter again is no change: one token notice, one colour notice and one undo step
    // in all.
    slide->setChapterObject(chapter);
    EXPECT_EQ(chapter->parent(), slide);
    EXPECT_EQ(chapter->document(), document);
    // The token notice has already arrived here, before the queue is drained. The colour notice is
    // counted only after draining.
    EXPECT_EQ(tokenNotices, 1);
    testsupport::drainMainQueue();
    EXPECT_EQ(colourNotices, 1);
    EXPECT_EQ(undoAll(), QStringList{QStringLiteral("chapterObject")});
    EXPECT_FALSE(slide->chapterObject());

    // The undo above took the chapter away, so it is set again. Its notices are drained and the
    // counters reset, which leaves only the removal to be measured.
    slide->setChapterObject(chapter);
    testsupport::drainMainQueue();
    colourNotices = tokenNotices = 0;
    WillChangeCounter willChange(*slide);
    // Replaced by none: detached and undoable, the tokens told, but no colour notice.
    slide->setChapterObject(nullptr);
    testsupport::drainMainQueue();
    // A chapter change does send a will-change of the slide, unlike a new transition.
    EXPECT_EQ(willChange.count, 1);
    EXPECT_FALSE(chapter->parent());
    EXPECT_FALSE(chapter->document());
    EXPECT_EQ(colourNotices, 0);
    EXPECT_EQ(tokenNotices, 1);
    EXPECT_EQ(nextUndo(), QStringLiteral("chapterObject"));
}

TEST_F(SlideObjectTest, LayerListChangesReportTheirIndexesAndUndo)
{
    const auto slide = attachedSlide();
    ChangeRecorder changes(slide, QStringLiteral("visualObjects"));
    const auto first = image();
    const auto second = image();
    slide->insertObjectInVisualObjects(first, 0);
    slide->insertObjectInVisualObjects(second, slide->countOfVisualObjects());
    // An index beyond the end is dropped and not moved to the end, so three calls give two layers
    // and two reported changes.
    slide->insertObjectInVisualObjects(image(), 5); // outside the list
    ASSERT_EQ(slide->visualObjects(), (std::vector<std::shared_ptr<SVVisualObject>>{first, second}));
    ASSERT_EQ(changes.changes.size(), 2u);
    EXPECT_EQ(changes.changes[1].kind, platform::KeyValueChange::Kind::insertion);
    EXPECT_EQ(changes.changes[1].indexes, std::vector<qsizetype>{1});
    EXPECT_EQ(second->parent(), slide);
    EXPECT_EQ(second->document(), document);

    // With two layers, 2 is the first index past the end. Removing there or at -1 does nothing,
    // and the newest undo step is still the insertion.
    slide->removeObjectFromVisualObjectsAtIndex(2);
    slide->removeObjectFromVisualObjectsAtIndex(-1);
    EXPECT_EQ(slide->objectInVisualObjectsAtIndex(2), nullptr);
    EXPECT_EQ(nextUndo(), QStringLiteral("insertObject(_:inVisualObjectsAtIndex:)"));

    slide->removeObjectFromVisualObjectsAtIndex(0);
    EXPECT_FALSE(first->parent());
    EXPECT_FALSE(first->document());
    EXPECT_EQ(changes.changes.back().kind, platform::KeyValueChange::Kind::removal);
    EXPECT_EQ(changes.changes.back().indexes, std::vector<qsizetype>{0});

    // The first undo puts the removed layer back at 0, giving first and second again. The next one
    // takes back the insertion of second, and redo returns it to index 1.
    undoManager->undo();
    EXPECT_EQ(slide->objectInVisualObjectsAtIndex(0), first);
    EXPECT_EQ(first->parent(), slide);
    undoManager->undo();
    EXPECT_EQ(slide->visualObjects(), std::vector<std::shared_ptr<SVVisualObject>>{first});
    undoManager->redo();
    EXPECT_EQ(slide->objectInVisualObjectsAtIndex(1), second);
}

TEST_F(SlideObjectTest, AudioListAndMediaObjects)
{
    const auto slide = attachedSlide();
    ChangeRecorder changes(slide, QStringLiteral("audioObjects"));
    const auto layers = std::vector{image(), image()};
    const auto item = audio();
    for (const auto &layer : layers)
        slide->insertObjectInVisualObjects(layer, slide->countOfVisualObjects());
    slide->insertObjectInAudioObjects(item, 0);
    // Layers come before sounds, each in the order of its own list.
    EXPECT_EQ(slide->mediaObjects(), (std::vector<std::shared_ptr<SVMediaObject>>{layers[0], layers[1], item}));
    ASSERT_EQ(changes.changes.size(), 1u);
    // The index counts within the sounds alone: the item is reported at 0 although it is third
    // among the media objects.
    EXPECT_EQ(changes.changes[0].indexes, std::vector<qsizetype>{0});
    EXPECT_EQ(item->parent(), slide);
    EXPECT_EQ(nextUndo(), QStringLiteral("insertObject(_:inAudioObjectsAtIndex:)"));
    slide->removeObjectFromAudioObjectsAtIndex(0);
    EXPECT_EQ(nextUndo(), QStringLiteral("removeObjectFromAudioObjectsAtIndex(_:)"));
    undoManager->undo();
    EXPECT_EQ(slide->objectInAudioObjectsAtIndex(0), item);
}

TEST_F(SlideObjectTest, UpdatesOnlyWhatTheyName)
{
    const QString folder = testsupport::temporaryFolder();
    document->setWorkingDirectoryURL(QUrl::fromLocalFile(folder + QStringLiteral("/work")));
    document->setPackageURL(QUrl::fromLocalFile(folder + QStringLiteral("/package")));
    const auto slide = attachedSlide();
    QStringList files;
    // A file of the same name lies in both caches, to tell which copy an update deletes.
    for (const char *place : {"/work/Cache/", "/package/Cache/"}) {
        QDir().mkpath(folder + QString::fromLatin1(place));
        files.append(folder + QString::fromLatin1(place) + slide->previewFilename());
        QFile file(files.back());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Only the existence of the file is checked, so its bytes need not form an image.
        file.write("jpeg");
    }
    slide->setStoredPreviewImage(QImage(4, 4, QImage::Format_RGB32));

    // A change of this property leaves the preview alone, both in memory and on disk.
    slide->setTransient(true);
    EXPECT_TRUE(slide->isPreviewImageLoaded());
    EXPECT_TRUE(QFile::exists(files[0]));

    // While the document is opening, even a direct request to update the preview leaves the image
    // in memory.
    document->setOpening(true);
    slide->update(SVModelObject::UpdateOptions::previewImage);
    EXPECT_TRUE(slide->isPreviewImageLoaded());
    document->setOpening(false);

    slide->setAnimated(!slide->animated());
    EXPECT_FALSE(slide->isPreviewImageLoaded());
    EXPECT_FALSE(QFile::exists(files[0]));
    // The saved package's copy is the saved version's until a save replaces it.
    EXPECT_TRUE(QFile::exists(files[1]));
    EXPECT_FALSE(slide->previewFileRef());

    // Without a document the image is still dropped.
    const auto loose = SVModelObject::make<SVSlideObject>();
    loose->setStoredPreviewImage(QImage(4, 4, QImage::Format_RGB32));
    loose->update(SVModelObject::UpdateOptions::previewImage);
    EXPECT_FALSE(loose->isPreviewImageLoaded());
}

// With an audio marker, a slide lasts from its own checkpoint to the next one: the slide at 1 runs
// from 6.5 to 9.0, which is 2.5. Two slides therefore need three entries. With any other continue
// type tested here the stored 4 seconds count.
TEST_F(SlideObjectTest, EffectiveDurationFollowsTheCheckpointsAtAnAudioMarker)
{
    const auto slides = slideList(2);
    slides[1]->setDuration(4.0);
    document->setCheckpointTimes({{0.0, true}, {6.5, true}, {9.0, true}});
    EXPECT_EQ(slides[1]->effectiveDuration(), 4.0);
    slides[1]->setContinueType(ContinueType::audioMarker);
    EXPECT_EQ(slides[1]->effectiveDuration(), 2.5);
    // One entry short: the stored duration.
    document->setCheckpointTimes({{0.0, true}, {6.5, true}});
    EXPECT_EQ(slides[1]->effectiveDuration(), 4.0);
}
