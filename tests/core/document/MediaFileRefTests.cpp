/*
 * Checks where a reference to a media file points. A recorded working file, named by a sub-path of
 * "Files", resolves against the document's folders; without one the source location counts, but a
 * source merely read from storage is a hint and opens just when it lies inside those folders.
 * References come from a file, the structured decoder, the property-list constructor, a copy or a
 * keyed archive, and the tests compare what these roads keep. Stored input is made by encoding a
 * bare reference and adding the entries under test. Tests that need a saved package call
 * usePackage() first.
 */
#include "FileRefFixtures.h"

#include "document/SVDocumentError.h"
#include "document/SVMediaFileRef.h"

#include "effects/SVMaskEffectObject.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/media/MediaFixtures.h"

#include <gtest/gtest.h>

using platform::PlistDictionary;
using platform::PlistValue;

namespace {

using filerefs::writeFile;

// The framework builds a new fixture for each test, so a test may take the working folder from the
// document or release the document altogether without disturbing the others.
class MediaFileRefTest : public ::testing::Test {
protected:
    std::shared_ptr<SVMediaFileRef> decoded(const PlistDictionary &tree,
                                            SVModelObject::CodingPurpose purpose = SVModelObject::CodingPurpose::fileIO)
    {
        // The document travels in the coding information, so a reference read here resolves its
        // sub-path at once, with no call of setDocument. An entry of the wrong type makes this
        // throw a CodingError.
        return platform::StructuredDecoder(PlistValue(tree), SVModelObject::codingUserInfo(purpose, folders.document))
            .decode<std::shared_ptr<SVMediaFileRef>>();
    }
    static PlistDictionary stored(const SVMediaFileRef &reference,
                                  SVModelObject::CodingPurpose purpose = SVModelObject::CodingPurpose::fileIO)
    {
        return platform::StructuredEncoder::encodeToValue(reference, SVModelObject::codingUserInfo(purpose))
            .toDictionary();
    }
    // The stored form of a bare reference with the given entries.
    static PlistDictionary storedWith(const std::vector<std::pair<QString, PlistValue>> &entries)
    {
        // Starting from an encoded bare reference, a test names just the entries it is about. An
        // entry given here takes the place of one already in the tree under the same key.
        PlistDictionary tree = stored(SVMediaFileRef());
        for (const auto &[key, value] : entries)
            tree.insert(key, value);
        return tree;
    }
    QUrl working(const QString &subPath) const { return QUrl::fromLocalFile(folders.working + u'/' + subPath); }
    // A reference whose working file "Files/<name>" was recorded for the fixture's document.
    std::shared_ptr<SVMediaFileRef> recorded(const QString &name)
    {
        // The file is written to the outside folder and the working file is recorded, not copied,
        // so checks on it compare locations. The reference gets the document to resolve against
        // but is not attached; setDocument is left to the tests that need it.
        const QUrl source = writeFile(folders.outside + u'/' + name, mediafixtures::jpegWithOrientation(4, 4, 0));
        auto reference = SVMediaFileRef::make(source);
        reference->didCreateWorkingFile(folders.document, name);
        return reference;
    }

    filerefs::DocumentFolders folders;
};

TEST_F(MediaFileRefTest, AReferenceMadeFromAFileIsThatFileUntilAWorkingFileIsRecorded)
{
    EXPECT_FALSE(SVMediaFileRef::make(QUrl(QStringLiteral("https://example.org/a.jpg"))));
    const QUrl source =
        writeFile(folders.outside + QStringLiteral("/a.jpg"), mediafixtures::jpegWithOrientation(4, 4, 0));
    const auto reference = SVMediaFileRef::make(source);
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->url(), source);
    EXPECT_EQ(reference->sourceURL(), source);
    EXPECT_EQ(reference->originalURL(), source);
    EXPECT_FALSE(reference->subPath());
    EXPECT_EQ(reference->cachedUTI(), QStringLiteral("public.jpeg"));
    EXPECT_TRUE(reference->cachedModificationDate());
    EXPECT_EQ(reference->description(), QStringLiteral("nil"));

    reference->setCreatingWorkingFile(true);
    reference->didCreateWorkingFile(folders.document, QStringLiteral("Files"), QStringLiteral("a.jpg"));
    // Recording the file sets the sub-path, which url() and description() then follow, and ends
    // the creating state set by hand above. The document isn't marked as needing a save, because
    // the reference was not attached to it with setDocument.
    EXPECT_EQ(reference->subPath(), QStringLiteral("Files/a.jpg"));
    EXPECT_EQ(reference->url(), working(QStringLiteral("Files/a.jpg")));
    EXPECT_EQ(reference->description(), QStringLiteral("Files/a.jpg"));
    EXPECT_FALSE(reference->isCreatingWorkingFile());
    EXPECT_FALSE(folders.document->filesNeedsSaving());

    // A document without a working folder gives no location, not the source: the sub-path still
    // counts while the document lives. Once the document is released the source answers again,
    // which also shows that the reference does not keep the document alive.
    folders.document->setWorkingDirectoryURL(std::nullopt);
    EXPECT_FALSE(reference->url());
    folders.document.reset();
    EXPECT_EQ(reference->url(), source);
}

TEST_F(MediaFileRefTest, OnlyAFlatNameInFilesBecomesAWorkingFile)
{
    const auto reference = SVMediaFileRef::make(QUrl::fromLocalFile(QStringLiteral("/x/a.jpg")));
    // Refused are a folder other than Files, a name that climbs out and a sub-path with a further
    // folder in it. A refused call stores nothing, so the reference still has no sub-path
    // afterwards.
    EXPECT_THROW(reference->didCreateWorkingFile(folders.document, QStringLiteral("Images"), QStringLiteral("a.jpg")),
                 SVDocumentException);
    EXPECT_THROW(reference->didCreateWorkingFile(folders.document, QStringLiteral("../../etc")), SVDocumentException);
    EXPECT_THROW(reference->setSubPath(QStringLiteral("Files/a/b.jpg")), SVDocumentException);
    EXPECT_FALSE(reference->subPath());
}

TEST_F(MediaFileRefTest, AnAttachedReferenceAsksForTheFilesToBeSaved)
{
    const auto reference = SVMediaFileRef::make(QUrl::fromLocalFile(QStringLiteral("/x/a.jpg")));
    // Attached before the working file is recorded: this is what lets the recording mark the
    // document's files as needing a save.
    reference->setDocument(folders.document);
    reference->didCreateWorkingFile(folders.document, QStringLiteral("a.jpg"));
    EXPECT_TRUE(folders.document->filesNeedsSaving());
    EXPECT_FALSE(reference->urlInSavedPackage());
    // The saved location is the package folder joined with the sub-path, so there is none until
    // the document has a package.
    folders.usePackage();
    EXPECT_EQ(reference->urlInSavedPackage(), QUrl::fromLocalFile(folders.package + QStringLiteral("/Files/a.jpg")));
}

TEST_F(MediaFileRefTest, FileIOKeepsEveryStoredField)
{
    const auto reference = recorded(QStringLiteral("a.jpg"));
    const PlistDictionary tree = stored(*reference);
    // The bare file name is written beside the sub-path: Files/a.jpg gives a.jpg.
    EXPECT_EQ(tree.value(QStringLiteral("shadowFilename")).toString(), QStringLiteral("a.jpg"));

    const auto read = decoded(tree);
    EXPECT_EQ(read->subPath(), reference->subPath());
    EXPECT_EQ(read->sourceURL(), reference->sourceURL());
    EXPECT_EQ(read->originalURL(), reference->originalURL());
    EXPECT_EQ(read->cachedUTI(), reference->cachedUTI());
    EXPECT_EQ(read->cachedModificationDate(), reference->cachedModificationDate());
    EXPECT_EQ(read->url(), working(QStringLiteral("Files/a.jpg")));

    const SVMediaFileRef fromPlist(reference->plist(), folders.document, nullptr);
    EXPECT_EQ(fromPlist.subPath(), reference->subPath());
    EXPECT_EQ(fromPlist.sourceURL(), reference->sourceURL());
    EXPECT_EQ(fromPlist.cachedUTI(), reference->cachedUTI());
    EXPECT_EQ(fromPlist.cachedModificationDate(), reference->cachedModificationDate());
}

TEST_F(MediaFileRefTest, ACopyRefersToTheFileByItsLocation)
{
    const auto reference = recorded(QStringLiteral("a.jpg"));
    reference->setDocument(folders.document);
    const PlistDictionary unsaved = stored(*reference, SVModelObject::CodingPurpose::deepCopy);
    // A sub-path has meaning just within one document's folders, so the copy does not carry it.
    // The file's full location is written instead, and the copy resolves to that without a
    // sub-path.
    EXPECT_FALSE(unsaved.contains(QStringLiteral("subPath")));
    EXPECT_FALSE(unsaved.contains(QStringLiteral("shadowFilename")));
    const auto copy = decoded(unsaved, SVModelObject::CodingPurpose::deepCopy);
    EXPECT_FALSE(copy->subPath());
    EXPECT_EQ(copy->url(), working(QStringLiteral("Files/a.jpg")));

    // Once there is a package, the copy names the file there instead of the one in the working
    // folder.
    folders.usePackage();
    const auto savedCopy = reference->deepCopyAs<SVMediaFileRef>();
    ASSERT_TRUE(savedCopy);
    EXPECT_EQ(savedCopy->url(), QUrl::fromLocalFile(folders.package + QStringLiteral("/Files/a.jpg")));
}

std::shared_ptr<SVMediaFileRef> throughArchive(const std::shared_ptr<SVMediaFileRef> &reference)
{
    // Registered on every call, so the tests can run alone and in any order. The root goes in as
    // an SVModelObject and is read back under the key "root"; the unarchiver is given the one
    // class name expected, and the cast gives null if something else comes back.
    SVMediaFileRef::registerArchiveClass();
    platform::KeyedArchiver archiver;
    archiver.encodeRootObject(std::static_pointer_cast<SVModelObject>(reference));
    platform::KeyedUnarchiver coder(archiver.finishEncoding(), {QStringLiteral("SVMediaFileRef")});
    return std::dynamic_pointer_cast<SVMediaFileRef>(
        platform::KeyedUnarchiver::codingObject(coder.decodeObject(QStringLiteral("root"))));
}

TEST_F(MediaFileRefTest, TheArchiveKeepsTheWorkingFilesLocation)
{
    const auto reference = recorded(QStringLiteral("a.jpg"));
    const auto read = throughArchive(reference);
    ASSERT_TRUE(read);
    // The archive turned the working file into a plain source location, so the sub-path is gone.
    // Without a document that source stays a hint; once attached, it is seen to lie in the working
    // folder and resolves.
    EXPECT_FALSE(read->subPath());
    EXPECT_TRUE(read->sourceIsHint());
    EXPECT_FALSE(read->url()) << "a hint until a document holds the file";
    read->setDocument(folders.document);
    EXPECT_EQ(read->url(), working(QStringLiteral("Files/a.jpg")));
    EXPECT_EQ(read->cachedUTI(), QStringLiteral("public.jpeg"));
    EXPECT_EQ(read->cachedModificationDate(), reference->cachedModificationDate());
}

TEST_F(MediaFileRefTest, ArchivesAndCopiesKeepAnOutsideSourceAsAHint)
{
    const QUrl outside = writeFile(folders.outside + QStringLiteral("/private.jpg"));
    const auto archived = throughArchive(SVMediaFileRef::make(outside));
    ASSERT_TRUE(archived);
    // Attaching is enough for a file in the document's folders, but not for this one: the location
    // stays known while url() stays empty.
    archived->setDocument(folders.document);
    EXPECT_FALSE(archived->url()) << "an archive may name any file of the user's";
    EXPECT_EQ(archived->sourceURL(), outside);
    EXPECT_EQ(throughArchive(archived)->sourceURL(), outside) << "archived again, the hint is kept";

    // Two references to the same file: one read from storage, one made from the file itself. Their
    // copies must stay apart, the first a hint and the second one to open, whereas an archive
    // makes a hint of both.
    const auto hint = decoded(storedWith({{QStringLiteral("sourceURL"), outside.toString()}}));
    const auto chosen = SVMediaFileRef::make(outside);
    for (const auto &reference : {hint, chosen})
        reference->setDocument(folders.document);
    const auto hintCopy = hint->deepCopyAs<SVMediaFileRef>();
    const auto chosenCopy = chosen->deepCopyAs<SVMediaFileRef>();
    ASSERT_TRUE(hintCopy && chosenCopy);
    EXPECT_EQ(hintCopy->sourceURL(), outside) << "kept for relinking";
    EXPECT_TRUE(hintCopy->sourceIsHint());
    hintCopy->setDocument(folders.document);
    EXPECT_FALSE(hintCopy->url());
    EXPECT_EQ(stored(*hintCopy).value(QStringLiteral("sourceURL")), PlistValue(outside.toString()));
    EXPECT_FALSE(chosenCopy->sourceIsHint());
    EXPECT_EQ(chosenCopy->url(), outside);
}

TEST_F(MediaFileRefTest, OlderDocumentsKeysBecomeASubPathOfFiles)
{
    folders.usePackage();
    // An older relative path counts just when its file is there: Images/c.jpg gives Files/c.jpg,
    // Images/gone.jpg gives nothing. The source in the first case is taken by its path alone, as
    // no z.jpg is written.
    for (const QString &file : {QStringLiteral("Files/b.png"), QStringLiteral("Images/c.jpg"),
                                QStringLiteral("Audio/d.mp3"), QStringLiteral("Titles/t.png")})
        writeFile(folders.package + u'/' + file);
    struct Case {
        const char *name;
        std::vector<std::pair<QString, PlistValue>> entries;
        std::optional<QString> expected;
    };
    // The older folder is dropped and the file name kept: Audio/d.mp3 becomes Files/d.mp3. The
    // crafted path is refused although b.png exists, because of its ".." step, and "My Files" in
    // the last case must not be taken for a folder called Files.
    const Case cases[] = {
        {"source inside a package",
         {{QStringLiteral("sourceURL"), QStringLiteral("file:///old/Show.svs/Files/z.jpg")}},
         QStringLiteral("Files/z.jpg")},
        {"working file name",
         {{QStringLiteral("shadowFilename"), QStringLiteral("b.png")}},
         QStringLiteral("Files/b.png")},
        {"relative path",
         {{QStringLiteral("relativePath"), QStringLiteral("Images/c.jpg")}},
         QStringLiteral("Files/c.jpg")},
        {"last known path",
         {{QStringLiteral("lastKnownPath"), QStringLiteral("/Users/x/Old Show.svs/Audio/d.mp3")}},
         QStringLiteral("Files/d.mp3")},
        {"url",
         {{QStringLiteral("url"), QUrl::fromLocalFile(folders.package + QStringLiteral("/Titles/t.png")).toString()}},
         QStringLiteral("Files/t.png")},
        {"missing file", {{QStringLiteral("relativePath"), QStringLiteral("Images/gone.jpg")}}, std::nullopt},
        {"crafted relative path",
         {{QStringLiteral("relativePath"), QStringLiteral("Images/../Files/b.png")}},
         std::nullopt},
        {"outside files",
         {{QStringLiteral("sourceURL"), QStringLiteral("file:///home/u/My Files/trip/a.jpg")}},
         std::nullopt},
    };
    for (const Case &entry : cases)
        EXPECT_EQ(decoded(storedWith(entry.entries))->subPath(), entry.expected) << entry.name;

    // Only the original location known: it stands in for the source.
    const auto original = decoded(storedWith({{QStringLiteral("originalURL"), QStringLiteral("file:///pics/o.jpg")}}));
    EXPECT_EQ(original->sourceURL(), QUrl(QStringLiteral("file:///pics/o.jpg")));
    // A number where text belongs fails the whole reading, unlike a well-typed path that leads
    // nowhere, which counts as none.
    EXPECT_THROW(decoded(storedWith({{QStringLiteral("relativePath"), qint64(1)}})), platform::CodingError);
}

TEST_F(MediaFileRefTest, StoredSubPathsThatLeaveFilesCountAsNone)
{
    // One bad entry costs its own file, not the document: the reference reads as one without a working file.
    for (const QString &crafted :
         {QStringLiteral("Files/../../etc/passwd"), QStringLiteral("Images/a.jpg"), QStringLiteral("Files/a/b.jpg"),
          QStringLiteral("/etc/passwd"), QStringLiteral("Files/..")}) {
        // The source is set as well, to show that a rejected sub-path does not fall back to it:
        // read from storage and outside the folders, it stays a hint.
        const PlistDictionary tree = storedWith({{QStringLiteral("subPath"), crafted},
                                                 {QStringLiteral("sourceURL"), QStringLiteral("file:///etc/passwd")}});
        const auto structured = decoded(tree);
        const SVMediaFileRef listed(tree, folders.document, nullptr);
        for (const SVMediaFileRef *read : std::initializer_list<const SVMediaFileRef *>{structured.get(), &listed}) {
            EXPECT_FALSE(read->subPath()) << crafted.toStdString();
            EXPECT_FALSE(read->url()) << crafted.toStdString();
        }
    }
    // A climbing file name is refused like a climbing sub-path. In the next case the bad sub-path
    // counts as absent, and the good name k.png is used in its place, giving Files/k.png.
    const SVMediaFileRef shadow(storedWith({{QStringLiteral("shadowFilename"), QStringLiteral("../x")}}),
                                folders.document, nullptr);
    EXPECT_FALSE(shadow.subPath());
    const SVMediaFileRef shadowAndBadSubPath(storedWith({{QStringLiteral("shadowFilename"), QStringLiteral("k.png")},
                                                         {QStringLiteral("subPath"), QStringLiteral("Files/../k")}}),
                                             folders.document, nullptr);
    EXPECT_EQ(shadowAndBadSubPath.subPath(), QStringLiteral("Files/k.png"));
}

TEST_F(MediaFileRefTest, AStoredSourceIsOnlyAHintOutsideTheDocumentsFolders)
{
    folders.usePackage();
    const QUrl outside = writeFile(folders.outside + QStringLiteral("/private.jpg"));
    const QUrl inPackage = writeFile(folders.package + QStringLiteral("/Other/inside.jpg"));
    const auto hint = decoded(storedWith({{QStringLiteral("sourceURL"), outside.toString()}}));
    const SVMediaFileRef listedHint(storedWith({{QStringLiteral("sourceURL"), outside.toString()}}), folders.document,
                                    nullptr);
    for (const SVMediaFileRef *read : std::initializer_list<const SVMediaFileRef *>{hint.get(), &listedHint}) {
        EXPECT_FALSE(read->url());
        EXPECT_FALSE(read->exists());
        EXPECT_EQ(read->sourceURL(), outside) << "kept for relinking";
    }
    EXPECT_EQ(stored(*hint).value(QStringLiteral("sourceURL")), PlistValue(outside.toString())) << "written back";
    // The text of this location begins with the package folder, so a plain comparison of prefixes
    // would let it pass; the ".." has to be resolved first.
    EXPECT_FALSE(
        decoded(
            storedWith({{QStringLiteral("sourceURL"),
                         QUrl::fromLocalFile(folders.package + QStringLiteral("/../outside/private.jpg")).toString()}}))
            ->url())
        << "a climbing path is outside";
    EXPECT_EQ(decoded(storedWith({{QStringLiteral("sourceURL"), inPackage.toString()}}))->url(), inPackage);

    // A copy by value keeps the hint a hint; a source the user chose is one to open.
    const auto copied = std::make_shared<SVMediaFileRef>(
        SVMediaFileRef::Values{hint->url(), hint->originalURL(), hint->sourceURL(), hint->sourceIsHint()});
    // The values carry the hint flag along with the location; without it the copy would open the
    // file. Setting the source anew clears the flag, so the same reference then opens what it
    // refused before.
    EXPECT_FALSE(copied->url());
    hint->setSourceURL(outside);
    EXPECT_EQ(hint->url(), outside);
    EXPECT_EQ(SVMediaFileRef::make(outside)->url(), outside);
}

TEST_F(MediaFileRefTest, ThePropertyListRoadPrefersTheSubPath)
{
    const SVMediaFileRef both(storedWith({{QStringLiteral("shadowFilename"), QStringLiteral("old.png")},
                                          {QStringLiteral("subPath"), QStringLiteral("Files/new.png")}}),
                              folders.document, nullptr);
    // With both keys present the sub-path wins: new.png, not old.png.
    EXPECT_EQ(both.subPath(), QStringLiteral("Files/new.png"));
    const SVMediaFileRef shadowOnly(storedWith({{QStringLiteral("shadowFilename"), QStringLiteral("old.png")}}),
                                    folders.document, nullptr);
    EXPECT_EQ(shadowOnly.url(), working(QStringLiteral("Files/old.png")));
    const SVMediaFileRef originalOnly(storedWith({{QStringLiteral("originalURL"), QStringLiteral("file:///p/o.jpg")}}),
                                      nullptr, nullptr);
    EXPECT_EQ(originalOnly.sourceURL(), QUrl(QStringLiteral("file:///p/o.jpg")));
}

TEST_F(MediaFileRefTest, AReferenceReadWithoutDocumentResolvesOnceAttached)
{
    // Older masks build their file reference before they belong to a document.
    const auto reference = std::make_shared<SVMediaFileRef>(
        storedWith({{QStringLiteral("subPath"), QStringLiteral("Files/mask.png")},
                    {QStringLiteral("sourceURL"), QStringLiteral("file:///old/mask.png")}}),
        nullptr, nullptr);
    EXPECT_FALSE(reference->url()) << "the stored source is a hint";
    // Setting the document is all it takes: the sub-path was kept while there was nothing to
    // resolve it against, and it goes before the source.
    reference->setDocument(folders.document);
    EXPECT_EQ(reference->url(), working(QStringLiteral("Files/mask.png")));
}

TEST_F(MediaFileRefTest, AnOlderMasksFileIsFoundOnceTheMaskJoinsADocument)
{
    const auto mask = SVModelObject::make<SVMaskEffectObject>();
    platform::PlistDictionary legacy;
    legacy.insert(QStringLiteral("file"), storedWith({{QStringLiteral("shadowFilename"), QStringLiteral("m.png")}}));
    // The mask reads its reference before it has a document. Attaching the mask hands the document
    // on to the reference, without which url() would stay empty.
    mask->readFromLegacyPlist(legacy);
    ASSERT_TRUE(mask->fileRef());
    EXPECT_FALSE(mask->fileRef()->url());
    mask->setDocument(folders.document);
    EXPECT_EQ(mask->fileRef()->url(), working(QStringLiteral("Files/m.png")));
    // Its description is the one the reference has when read with its document, after a save.
    EXPECT_EQ(mask->fileRef()->description(), QStringLiteral("Files/m.png"));
}

TEST_F(MediaFileRefTest, ThePackageIsSearchedInTheCurrentAndEarlierLayouts)
{
    const auto reference = recorded(QStringLiteral("w.jpg"));
    reference->setDocument(folders.document);
    folders.usePackage();
    // Nothing has been put in the package yet, so nothing is found. The copy under Images is found
    // next, and once one lies under Files too, that one is preferred: the current layout goes
    // before the earlier one.
    EXPECT_FALSE(reference->urlForFileInDocumentPackage());
    writeFile(folders.package + QStringLiteral("/Images/w.jpg"));
    EXPECT_EQ(reference->urlForFileInDocumentPackage(),
              QUrl::fromLocalFile(folders.package + QStringLiteral("/Images/w.jpg")));
    writeFile(folders.package + QStringLiteral("/Files/w.jpg"));
    EXPECT_EQ(reference->urlForFileInDocumentPackage(),
              QUrl::fromLocalFile(folders.package + QStringLiteral("/Files/w.jpg")));

    // By the imported file's own name, but only while that name is known.
    const auto renamed = SVMediaFileRef::make(QUrl::fromLocalFile(QStringLiteral("/pics/holiday.jpg")));
    // The working file is 0A.jpg, so holiday.jpg is found by the original location's name. After
    // that location is cleared the source still names holiday.jpg, but it is not used for the
    // search.
    renamed->didCreateWorkingFile(folders.document, QStringLiteral("0A.jpg"));
    renamed->setDocument(folders.document);
    writeFile(folders.package + QStringLiteral("/Images/holiday.jpg"));
    EXPECT_EQ(renamed->urlForFileInDocumentPackage(),
              QUrl::fromLocalFile(folders.package + QStringLiteral("/Images/holiday.jpg")));
    renamed->setOriginalURL(std::nullopt);
    EXPECT_FALSE(renamed->urlForFileInDocumentPackage());
}

TEST(MediaFileRefPathTest, PackageRelativePartsOfOlderAbsolutePaths)
{
    // The part kept begins after the package folder, and with two packages in the path the inner
    // one counts. Player.app and Show.ssp serve as package folders as well, and so does a folder
    // whose name goes on after ".svs". A path with no such folder gives nothing.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {QStringLiteral("/Users/x/Show.svs/Audio/d.mp3"), QStringLiteral("Audio/d.mp3")},
        {QStringLiteral("/a/One.svs/b/Two.svs/Images/c.jpg"), QStringLiteral("Images/c.jpg")},
        {QStringLiteral("/Apps/Player.app/Images/e.jpg"), QStringLiteral("Images/e.jpg")},
        {QStringLiteral("/old/Show.ssp/Titles/t.png"), QStringLiteral("Titles/t.png")},
        {QStringLiteral("/x/Show.svsbackup/Images/f.jpg"), QStringLiteral("Images/f.jpg")},
        {QStringLiteral("/pictures/lake.jpg"), std::nullopt},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(SVMediaFileRef::relativePathComponent(path), expected) << path.toStdString();
}

} // namespace

TEST_F(MediaFileRefTest, LegacyAliasAndBookmarkRecordsAreCheckedAndSkipped)
{
    folders.usePackage();
    // Records of another system's file manager: they resolve to nothing here and fail nothing.
    const QByteArray record("book\x00\x00\x00\x00mark", 12);
    // The record has zero bytes in the middle, hence its explicit length: 4 + 4 + 4 = 12. Taken as
    // a plain C string it would end after four bytes.
    for (const char *key : {"file", "bookmarkData", "bookmark"}) {
        std::shared_ptr<SVMediaFileRef> read;
        EXPECT_NO_THROW(read = decoded(storedWith({{QString::fromLatin1(key), record}}))) << key;
        ASSERT_TRUE(read) << key;
        EXPECT_EQ(read->subPath(), std::nullopt) << key;
        // Skipping covers data that resolves to nothing; text under the same keys has the wrong
        // type and is an error.
        EXPECT_THROW(decoded(storedWith({{QString::fromLatin1(key), QStringLiteral("not data")}})),
                     platform::CodingError)
            << key;
    }
}
