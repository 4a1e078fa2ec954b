/*
 * These tests drive the media layer base class through ProbeMediaObject, whose loads can be held
 * back, made to fail and counted. The storage tests encode an object, often edit the resulting
 * tree, decode it and compare the fields. The loading tests give the object a working file, start
 * a load through a document and wait for it before they look at counts or results. Files live in
 * the fixture's folder, and a test decides by creating or leaving out a file whether the object
 * finds its media there.
 */
#include "ProbeMediaObject.h"
#include "support/TestSupport.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/UndoManager.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <limits>

// This file's own names, apart from those of the test files compiled with it.
namespace media_object_tests {

using platform::PlistDictionary;
using platform::PlistValue;
using AuthoringState = SVMediaObject::AuthoringState;

namespace {

// Puts a small file on disk so that checks for an existing, readable file succeed. The content is
// not real media, which is enough because the probe's load records the URL without opening it.
QUrl touch(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("media");
    return QUrl::fromLocalFile(path);
}

// The order is the file's own URL, then the recorded original, then the source. One left out stays
// an empty optional.
std::shared_ptr<SVMediaFileRef> workingRef(const std::optional<QUrl> &url, const std::optional<QUrl> &original = {},
                                           const std::optional<QUrl> &source = {})
{
    return SVModelObject::make<SVMediaFileRef>(SVMediaFileRef::Values{url, original, source});
}

// The tree is a plain value, so a test can remove or replace entries before handing it to
// fromStructured.
PlistDictionary structuredTree(const SVMediaObject &object)
{
    return platform::StructuredEncoder::encodeToValue(object).toDictionary();
}

std::shared_ptr<ProbeMediaObject> fromStructured(const PlistDictionary &tree)
{
    return platform::StructuredDecoder(PlistValue(tree)).decode<std::shared_ptr<ProbeMediaObject>>();
}

class MediaObjectTest : public ::testing::Test {
protected:
    // Only builds the name. Nothing exists there until touch is called, so path("gone.mov") by
    // itself stands for a missing file.
    QString path(const QString &name) const { return QDir(folder).filePath(name); }

    QString folder = testsupport::temporaryFolder();
    // GoogleTest constructs the fixture anew for each test, so pending loads and the undo manager
    // of one test's document do not reach another test.
    std::shared_ptr<SVDocument> document = std::make_shared<SVDocument>();
};

TEST_F(MediaObjectTest, NewObjectHasTheDefaults)
{
    const auto media = SVModelObject::make<ProbeMediaObject>(nullptr, nullptr);
    EXPECT_EQ(media->lifetime(), 1);
    EXPECT_EQ(media->tag(), 0);
    // The default 0 is a stored number that names no tag, hence the empty optional.
    EXPECT_FALSE(SVMediaObject::MediaValues::tagFromRaw(media->tag()));
    EXPECT_FALSE(media->isDiscardable());
    EXPECT_FALSE(media->originalFileRef());
    EXPECT_FALSE(media->workingFileRef());
    EXPECT_EQ(media->authoringState(), AuthoringState::ok);
    // Having no working file counts as missing media here, although the authoring state above is
    // still ok. The two answers are separate.
    EXPECT_TRUE(media->isMissingMediaFile());
    EXPECT_DOUBLE_EQ(media->duration(), 0.0);
}

TEST_F(MediaObjectTest, OnlyTheFourTagValuesNameATag)
{
    for (const qint64 raw : {10, 20, 25, 30})
        EXPECT_TRUE(SVMediaObject::MediaValues::tagFromRaw(raw)) << raw;
    // The default, two direct neighbours of valid values and a negated valid value: a range check
    // or a comparison of magnitudes would let some of these through.
    for (const qint64 raw : {0, 11, 26, -10})
        EXPECT_FALSE(SVMediaObject::MediaValues::tagFromRaw(raw)) << raw;
    const auto media = SVModelObject::make<ProbeMediaObject>(nullptr, nullptr);
    // The setter keeps a number that names no tag instead of rejecting or resetting it. Only
    // tagFromRaw judges whether it has a meaning.
    media->setTag(17);
    EXPECT_EQ(media->tag(), 17);
}

TEST_F(MediaObjectTest, SlideSpanFollowsTheParentSlideAndLifetime)
{
    // A slide has an index only while it belongs to a document.
    const auto document = std::make_shared<SVDocument>();
    for (int count = 0; count < 8; ++count)
        document->slideObjects().push_back(SVModelObject::make<SVSlideObject>(document, document));
    const auto slide = SVModelObject::make<SVSlideObject>(document, document);
    // This slide is not added to slideObjects. Its index is set by hand, and the expected numbers
    // below count from this 4.
    slide->updateCachedIndex(4);
    const auto media = SVModelObject::make<ProbeMediaObject>(nullptr, nullptr);
    // Without a parent slide there is no starting index, so both ends are empty and the list has
    // no entries.
    EXPECT_FALSE(media->incomingSlideIndex());
    EXPECT_FALSE(media->outgoingSlideIndex());
    EXPECT_TRUE(media->slideIndexes().empty());

    media->setParent(slide);
    media->setLifetime(3);
    EXPECT_EQ(media->incomingSlideIndex(), 4);
    // The outgoing index is 4 + 3 = 7. The list includes both ends, so a lifetime of 3 gives four
    // indexes.
    EXPECT_EQ(media->outgoingSlideIndex(), 7);
    EXPECT_EQ(media->slideIndexes(), (std::vector<qsizetype>{4, 5, 6, 7}));
    // A lifetime of 0 spans as much as a lifetime of 1: the outgoing index is 4 + 1 = 5, not 4.
    media->setLifetime(0);
    EXPECT_EQ(media->outgoingSlideIndex(), 5);
    media->setLifetime(1);
    EXPECT_EQ(media->slideIndexes(), (std::vector<qsizetype>{4, 5}));

    // A stored lifetime of any size neither overflows nor lists slides beyond the show.
    media->setLifetime(std::numeric_limits<qint64>::max());
    // 4 plus the largest qint64 would overflow, so the sum stays at that maximum. The list has its
    // own limit and ends at 8.
    EXPECT_EQ(media->outgoingSlideIndex(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(media->slideIndexes(), (std::vector<qsizetype>{4, 5, 6, 7, 8}));
}

TEST_F(MediaObjectTest, StructuredLifetimeFallsBackToLength)
{
    const auto media = SVModelObject::make<ProbeMediaObject>(nullptr, nullptr);
    const PlistDictionary base = structuredTree(*media);
    // A null lifetime or length means that the key is left out of the tree, not that a null is
    // stored under it.
    struct Case {
        const char *name;
        PlistValue lifetime;
        PlistValue length;
        qint64 expected;
    };
    // A usable lifetime wins over length, length steps in when lifetime is absent or is text, and
    // with neither the default 1 remains. The text "two" therefore gives 5 and no error.
    const Case cases[] = {
        {"both", PlistValue(qint64(2)), PlistValue(qint64(5)), 2},
        {"length only", PlistValue(), PlistValue(qint64(5)), 5},
        {"neither", PlistValue(), PlistValue(), 1},
        {"mistyped lifetime", PlistValue(QStringLiteral("two")), PlistValue(qint64(5)), 5},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        PlistDictionary tree = base;
        // The encoder writes these entries itself, so both go first. A leftover length would
        // otherwise answer for the "neither" case.
        tree.remove(QStringLiteral("lifetime"));
        tree.remove(QStringLiteral("length"));
        if (!entry.lifetime.isNull())
            tree.insert(QStringLiteral("lifetime"), entry.lifetime);
        if (!entry.length.isNull())
            tree.insert(QStringLiteral("length"), entry.length);
        EXPECT_EQ(fromStructured(tree)->lifetime(), entry.expected);
    }
}

// Unlike a mistyped lifetime, which falls back, byte data under any of these four keys makes the
// whole decoding fail.
TEST_F(MediaObjectTest, StructuredMistypedEntryThrows)
{
    const auto media = SVModelObject::make<ProbeMediaObject>(nullptr, nullptr);
    for (const char *key : {"tag", "discardable", "mediaFileIdentifier", "fileRef"}) {
        SCOPED_TRACE(key);
        // Encoded again for each key, so exactly one entry is wrong at a time and the exception
        // can be put down to it.
        PlistDictionary tree = structuredTree(*media);
        tree.insert(QString::fromLatin1(key), PlistValue(QByteArray("x")));
        EXPECT_THROW(fromStructured(tree), platform::CodingError);
    }
}

TEST_F(MediaObjectTest, PlistLifetimeReadsTheOlderDictionary)
{
    const auto media = SVModelObject::make<ProbeMediaObject>(nullptr, nullptr);
    PlistDictionary plist = media->plist();
    PlistDictionary kinds;
    kinds.insert(QStringLiteral("lifetimeDiscrete"), qint64(3));
    // Here lifetime is a dictionary holding the number, not the number itself. Its 3 is preferred
    // to the 4 under length.
    plist.insert(QStringLiteral("lifetime"), PlistValue(kinds));
    plist.insert(QStringLiteral("length"), qint64(4));
    EXPECT_EQ(ProbeMediaObject(plist, nullptr, nullptr).lifetime(), 3);

    // A dictionary without the expected entry counts as no lifetime at all, so length supplies the
    // 4.
    plist.insert(QStringLiteral("lifetime"), PlistValue(PlistDictionary()));
    EXPECT_EQ(ProbeMediaObject(plist, nullptr, nullptr).lifetime(), 4);

    // Property list reading is lenient where structured decoding throws: a text tag reads as 0,
    // and the integer 1 is not accepted as true for discardable.
    plist.insert(QStringLiteral("tag"), QStringLiteral("music"));
    plist.insert(QStringLiteral("discardable"), qint64(1));
    const ProbeMediaObject lenient(plist, nullptr, nullptr);
    EXPECT_EQ(lenient.tag(), 0);
    EXPECT_FALSE(lenient.isDiscardable());
}

TEST_F(MediaObjectTest, EveryRoadKeepsTheStoredFields)
{
    // Each field gets a value that differs from its default, so a field lost on the way shows up
    // as a mismatch.
    const auto media = SVModelObject::make<ProbeMediaObject>(nullptr, nullptr);
    media->setOriginalFileRef(SVAbsoluteFileRef::make(QUrl::fromLocalFile(QStringLiteral("/photos/beach.mov"))));
    media->setWorkingFileRef(workingRef(QUrl::fromLocalFile(path("beach.mov"))));
    media->setMediaFileIdentifier(QStringLiteral("library-42"));
    media->setDiscardable(true);
    media->setTag(30);
    media->setLifetime(4);

    // Shared by the three formats. A failing ASSERT leaves only this lambda, so the test goes on
    // with the next format, and the SCOPED_TRACE text tells which one failed.
    const auto check = [&](const SVMediaObject &read) {
        ASSERT_TRUE(read.originalFileRef());
        EXPECT_EQ(read.originalFileRef()->path(), QStringLiteral("/photos/beach.mov"));
        ASSERT_TRUE(read.workingFileRef());
        // A location outside any document comes back as the stored source, which the document roads only
        // keep as a hint.
        const SVMediaFileRef &working = *read.workingFileRef();
        EXPECT_EQ(working.url() ? working.url() : working.sourceURL(), media->workingFileRef()->url());
        EXPECT_EQ(read.mediaFileIdentifier(), QStringLiteral("library-42"));
        EXPECT_TRUE(read.isDiscardable());
        EXPECT_EQ(read.tag(), 30);
        EXPECT_EQ(read.lifetime(), 4);
    };

    const PlistDictionary tree = structuredTree(*media);
    // The lifetime is written a second time as length, with the same number. The property list
    // below does likewise.
    EXPECT_EQ(tree.value(QStringLiteral("length")).toInteger(), 4);
    {
        SCOPED_TRACE("structured");
        check(*fromStructured(tree));
    }

    const PlistDictionary plist = media->plist();
    EXPECT_EQ(plist.value(QStringLiteral("length")).toInteger(), 4);
    {
        SCOPED_TRACE("property list");
        const auto read = SVModelObject::make<ProbeMediaObject>(plist, nullptr, nullptr);
        check(*read);
        // Reading has to link both references back to the object that holds them, not merely
        // restore their paths.
        EXPECT_EQ(read->workingFileRef()->parent(), read);
        EXPECT_EQ(read->originalFileRef()->parent(), read);
    }

    {
        SCOPED_TRACE("keyed archive");
        // The names run from the class itself up through its ancestors to NSObject. The unarchiver
        // below is given the first of them.
        SVModelObject::registerArchiveClass<ProbeMediaObject>(
            {QStringLiteral("ProbeMediaObject"), QStringLiteral("SVMediaObject"), QStringLiteral("SVModelObject"),
             QStringLiteral("NSObject")});
        platform::KeyedArchiver archiver;
        archiver.encodeRootObject(std::static_pointer_cast<SVModelObject>(media));
        const PlistValue archive = archiver.finishEncoding();
        const PlistDictionary &objects = archive.toDictionary();
        ASSERT_FALSE(objects.isEmpty());
        platform::KeyedUnarchiver coder(archive, {QStringLiteral("ProbeMediaObject")});
        // The cast gives null if the archive yields an object of another class, which the ASSERT
        // below catches before the fields are read.
        const auto read = std::dynamic_pointer_cast<ProbeMediaObject>(
            platform::KeyedUnarchiver::codingObject(coder.decodeObject(QStringLiteral("root"))));
        ASSERT_TRUE(read);
        check(*read);
    }
}

TEST_F(MediaObjectTest, KeyedArchiveWritesNoLength)
{
    const auto media = SVModelObject::make<ProbeMediaObject>(nullptr, nullptr);
    platform::KeyedArchiver archiver;
    archiver.encodeRootObject(std::static_pointer_cast<SVModelObject>(media));
    // Written out as XML so that the key can be searched for as text, wherever in the archive it
    // might lie.
    const QString dump = QString::fromUtf8(
        platform::PropertyList::write(archiver.finishEncoding(), platform::PropertyList::Format::xml));
    EXPECT_TRUE(dump.contains(QStringLiteral("<key>lifetime</key>")));
    EXPECT_FALSE(dump.contains(QStringLiteral("<key>length</key>")));
}

TEST_F(MediaObjectTest, MissingWorkingFileIsMarkedAndANewReferenceClearsIt)
{
    const auto media = SVModelObject::make<ProbeMediaObject>(nullptr, nullptr);
    media->setWorkingFileRef(workingRef(QUrl::fromLocalFile(path("gone.mov"))));
    // The file was never created, and the decoded object already carries the missing state without
    // a further call.
    const auto read = fromStructured(structuredTree(*media));
    EXPECT_EQ(read->authoringState(), AuthoringState::missingMediaFile);

    const QUrl present = touch(path("here.mov"));
    read->setWorkingFileRef(workingRef(present));
    // The setter does not clear the state at once. That happens in work on the main queue, so the
    // state changes only after the drain below.
    EXPECT_EQ(read->authoringState(), AuthoringState::missingMediaFile);
    testsupport::drainMainQueue();
    EXPECT_EQ(read->authoringState(), AuthoringState::ok);

    // The same path again is no change: the loaded facts stay.
    read->setAuthoringState(AuthoringState::missingMediaFile);
    // Kept to compare pointers: given a second reference with an equal path, the setter must leave
    // the first object in place, and so the state set by hand survives the drain.
    const auto before = read->workingFileRef();
    read->setWorkingFileRef(workingRef(present));
    testsupport::drainMainQueue();
    EXPECT_EQ(read->workingFileRef(), before);
    EXPECT_EQ(read->authoringState(), AuthoringState::missingMediaFile);
}

TEST_F(MediaObjectTest, AuthoringStateOutsideTheStatesIsIgnored)
{
    const auto media = SVModelObject::make<ProbeMediaObject>(nullptr, nullptr);
    // A state other than the default, so that ignoring a bad number can be told apart from falling
    // back to ok.
    media->setAuthoringState(AuthoringState::mediaSizeWarning);
    for (const qint64 raw : {9, -1}) {
        media->setValue(QVariant(qlonglong(raw)), QStringLiteral("authoringState"));
        EXPECT_EQ(media->authoringState(), AuthoringState::mediaSizeWarning) << raw;
    }
    // The raw value 8 is a real state, which shows that setValue does reach the field and that 9
    // and -1 were turned away for their value.
    media->setValue(QVariant(qlonglong(8)), QStringLiteral("authoringState"));
    EXPECT_EQ(media->authoringState(), AuthoringState::missingMediaFile);
}

TEST_F(MediaObjectTest, BestOriginalURLTakesTheFirstExistingCandidate)
{
    const QUrl original = touch(path("original.jpg"));
    const QUrl recorded = touch(path("recorded.jpg"));
    const QUrl source = touch(path("source.jpg"));
    const QUrl copy = touch(path("copy.jpg"));
    const auto media = SVModelObject::make<ProbeMediaObject>(nullptr, nullptr);
    media->setOriginalFileRef(SVAbsoluteFileRef::make(original));
    // The arguments are not in search order. The working copy comes first here but is the last
    // candidate to be tried.
    media->setWorkingFileRef(workingRef(copy, recorded, source));

    EXPECT_EQ(media->bestOriginalURL(), original);
    // Each round deletes the current winner: without original the answer is recorded, then source,
    // then copy. Files deleted earlier stay gone, so each answer rests on the order of those left.
    for (const auto &[removed, next] : {std::pair{original, recorded}, {recorded, source}, {source, copy}}) {
        QFile::remove(removed.toLocalFile());
        EXPECT_EQ(media->bestOriginalURL(), next);
    }
    QFile::remove(copy.toLocalFile());
    EXPECT_FALSE(media->bestOriginalURL());
}

TEST_F(MediaObjectTest, RequestsWhileLoadingStartOneLoad)
{
    const QUrl file = touch(path("clip.mov"));
    const auto media = SVModelObject::make<ProbeMediaObject>(document, nullptr);
    media->setWorkingFileRef(workingRef(file));
    // Without the gate the first load could finish before the second request, which would then
    // rightly start another load and make the count depend on timing.
    media->holdLoads();

    media->loadAsyncValuesWith(document);
    media->loadAsyncValuesWith(document);
    EXPECT_EQ(media->asyncValuesRequestCount(), 1);
    // A save would wait for the running load.
    EXPECT_FALSE(document->fileIOGroup().isEmpty());
    // The running load cannot finish while the gate is closed, so it is opened before the wait.
    media->releaseLoads();
    media->waitForAsyncValues();
    EXPECT_EQ(media->asyncValuesReceiveCount(), 1);
    EXPECT_EQ(media->loadedURL(), file);
    EXPECT_TRUE(document->fileIOGroup().wait(std::chrono::seconds(5)));

    // Only a load in progress absorbs a request. Once it has finished, asking again reads the same
    // file a second time.
    media->loadAsyncValuesWith(document);
    media->waitForAsyncValues();
    EXPECT_EQ(media->asyncValuesRequestCount(), 2);
    EXPECT_EQ(media->loads(), 2);
}

TEST_F(MediaObjectTest, NothingLoadsWithoutDocumentOrReadableFile)
{
    const auto media = SVModelObject::make<ProbeMediaObject>(nullptr, nullptr);
    // The file exists, so the null document alone keeps the load from starting. The second half
    // turns this round, with a document but no file.
    media->setWorkingFileRef(workingRef(touch(path("clip.mov"))));
    media->loadAsyncValuesWith(nullptr);
    media->waitForAsyncValues();
    EXPECT_EQ(media->asyncValuesRequestCount(), 0);

    const auto missing = SVModelObject::make<ProbeMediaObject>(document, nullptr);
    missing->setWorkingFileRef(workingRef(QUrl::fromLocalFile(path("absent.mov"))));
    EXPECT_FALSE(missing->urlForAsyncValues());
    missing->loadAsyncValuesWith(document);
    EXPECT_EQ(missing->asyncValuesRequestCount(), 0);
}

TEST_F(MediaObjectTest, OriginalFileServesWhenTheWorkingCopyIsUnreadable)
{
    const QUrl original = touch(path("original.mov"));
    const auto media = SVModelObject::make<ProbeMediaObject>(document, nullptr);
    // This path is never created, so the choice falls to the original file, which exists.
    media->setWorkingFileRef(workingRef(QUrl::fromLocalFile(path("absent.mov"))));
    media->setOriginalFileRef(SVAbsoluteFileRef::make(original));
    EXPECT_EQ(media->urlForAsyncValues(), original);
}

TEST_F(MediaObjectTest, FailingLoadStillFinishes)
{
    const auto media = SVModelObject::make<ProbeMediaObject>(document, nullptr);
    media->setWorkingFileRef(workingRef(touch(path("clip.mov"))));
    media->failLoads = true;
    media->loadAsyncValuesWith(document);
    media->waitForAsyncValues();
    // A load that throws is still counted as received, and it leaves the document's file group.
    // Otherwise a wait on that group would run into its time limit.
    EXPECT_EQ(media->asyncValuesReceiveCount(), media->asyncValuesRequestCount());
    EXPECT_TRUE(document->fileIOGroup().wait(std::chrono::seconds(5)));
    EXPECT_FALSE(media->loadedURL());
}

TEST_F(MediaObjectTest, ChangingTheWorkingFileDiscardsLoadedValues)
{
    const auto media = SVModelObject::make<ProbeMediaObject>(document, nullptr);
    media->setWorkingFileRef(workingRef(touch(path("first.mov"))));
    media->loadAsyncValuesWith(document);
    media->waitForAsyncValues();
    // Without a value loaded first, the final check would pass even if the setter discarded
    // nothing.
    ASSERT_TRUE(media->loadedURL());
    media->setWorkingFileRef(workingRef(touch(path("second.mov"))));
    EXPECT_FALSE(media->loadedURL());
}

TEST_F(MediaObjectTest, SettersRegisterUndoUnderTheirKeys)
{
    auto undo = std::make_shared<platform::UndoManager>();
    // Attached before the changes, since the test expects each setter call to be registered with
    // it.
    document->setUndoManager(undo);
    const auto media = SVModelObject::make<ProbeMediaObject>(document, nullptr);
    media->setLifetime(5);
    media->setMediaFileIdentifier(QStringLiteral("x"));
    // Undo runs backwards through the two changes: first the identifier becomes empty again, then
    // the lifetime goes from 5 back to 1.
    undo->undo();
    EXPECT_FALSE(media->mediaFileIdentifier());
    undo->undo();
    EXPECT_EQ(media->lifetime(), 1);
}

TEST_F(MediaObjectTest, UpgradeAsksBothReferences)
{
    const auto media = SVModelObject::make<ProbeMediaObject>(nullptr, nullptr);
    // With the references unset, upgrade has to cope with both being null. It reports false here
    // and again once both are set, as nothing needed changing.
    EXPECT_FALSE(media->upgrade(SVModelObject::modelVersion, nullptr));
    media->setOriginalFileRef(SVAbsoluteFileRef::make(QUrl::fromLocalFile(QStringLiteral("/a"))));
    media->setWorkingFileRef(workingRef(QUrl::fromLocalFile(QStringLiteral("/b"))));
    EXPECT_FALSE(media->upgrade(SVModelObject::modelVersion, nullptr));
}

TEST(MediaObjectParent, AnythingButASlideIsRefusedUnlinked)
{
    const auto media = SVModelObject::make<ProbeMediaObject>(nullptr, nullptr);
    const auto other = SVModelObject::make<ProbeMediaObject>(nullptr, nullptr);
    EXPECT_THROW(media->setParent(other), SVModelObject::Error);
    // The refusal leaves no half-made link behind: the parent is still null after the exception.
    EXPECT_EQ(media->parent(), nullptr);
}

} // namespace

} // namespace media_object_tests
