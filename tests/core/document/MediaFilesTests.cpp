/*
 * Exercises how a document imports, reuses, lists, links and deletes media files, checking the
 * results on folders on disk. Imports take a file from the outside folder into Files under the
 * working folder, saving places working files in the package, and opening links them back. A
 * document with a package also gets each import there in the background, so tests wait for the IO
 * group before they read the package. Tests that need the document to know a reference first
 * attach it to the settings or to a slide layer.
 */
#include "FileRefFixtures.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVCacheFileRef.h"
#include "document/SVDocumentError.h"
#include "document/SVMediaFileRef.h"
#include "document/SVMediaFileStorage.h"

#include "effects/SVMaskEffectObject.h"
#include "layers/SVImageObject.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/PropertyList.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/FileError.h"
#include "platform/media/MediaFixtures.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using filerefs::readFile;
using filerefs::writeFile;

// Gives the sorted names of files only, so results compare directly with literal lists; subfolders
// are left out. A folder that does not exist gives an empty list too, so an empty result does not
// prove the folder is there.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// Googletest constructs the fixture anew for each test, so the folders member and its document are
// not handed from one test to the next.
class MediaFilesTest : public ::testing::Test {
protected:
    // The default bytes are the "picture" that the import tests read back; other bytes are passed
    // where the contents must tell files apart.
    QUrl outsideFile(const QString &name, const QByteArray &bytes = QByteArrayLiteral("picture"))
    {
        return writeFile(folders.outside + u'/' + name, bytes);
    }
    // Makes the reference one of the document's media files.
    void holdAsBackground(const std::shared_ptr<SVMediaFileRef> &reference)
    {
        folders.document->settings()->setBackgroundFile(reference);
    }
    // Joins the layer to the document: the layer is made with its slide, the slide lists the
    // layer, and the document lists the slide. The listing test relies on this chain to find the
    // layer's references. Each call appends another slide, so layers from earlier calls stay in
    // the document.
    std::shared_ptr<SVImageObject> layerOnNewSlide()
    {
        auto slide = SVModelObject::make<SVSlideObject>(folders.document, nullptr);
        auto layer = SVModelObject::make<SVImageObject>(folders.document, slide);
        slide->setVisualObjects({layer});
        folders.document->slideObjects().push_back(slide);
        return layer;
    }

    filerefs::DocumentFolders folders;
};

// The name is an optional prefix, a dash, the identity, a dot and the lower-case extension.
// Without an identity the dash goes as well, so "mask" with Photo.JPG gives mask.jpg.
TEST_F(MediaFilesTest, NamesAreTheIdentityAndTheLowerCaseExtension)
{
    const QUrl photo = QUrl::fromLocalFile(QStringLiteral("/pics/Photo.JPG"));
    const QString uuid = QStringLiteral("0F8C5D2E-1111-2222-3333-444455556666");
    EXPECT_EQ(SVDocument::uniqueFilename(photo, std::nullopt, uuid), uuid + QStringLiteral(".jpg"));
    EXPECT_EQ(SVDocument::uniqueFilename(photo, QStringLiteral("mask"), uuid), QStringLiteral("mask-") + uuid + ".jpg");
    EXPECT_EQ(SVDocument::uniqueFilename(photo, QStringLiteral("mask"), std::nullopt), QStringLiteral("mask.jpg"));
    // A source without an extension still gets the dot, so README gives the identity followed by a
    // bare ".".
    EXPECT_EQ(SVDocument::uniqueFilename(QUrl::fromLocalFile(QStringLiteral("/pics/README")), std::nullopt, uuid),
              uuid + u'.');
}

TEST_F(MediaFilesTest, ImportPlacesAFreshlyNamedWorkingFile)
{
    const QUrl source = outsideFile(QStringLiteral("Photo.JPG"));
    const auto reference = folders.document->importMediaFile(source);
    ASSERT_TRUE(reference);
    // The sub-path includes the folder, as in Files/name.jpg, so the last section is the bare file
    // name.
    const QString name = reference->subPath()->section(u'/', -1);
    // The identity differs from one import to the next, so only its shape can be checked: 36
    // hexadecimal digits or dashes, then the extension in lower case.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Fa-f-]{36}\\.jpg$")).match(name).hasMatch())
        << name.toStdString();
    EXPECT_EQ(reference->url(), QUrl::fromLocalFile(folders.working + QStringLiteral("/Files/") + name));
    EXPECT_EQ(readFile(reference->url()->toLocalFile()), "picture");
    EXPECT_EQ(reference->originalURL(), source);
    // Without a package there is no second copy to place, so no background work is pending once
    // the import returns.
    EXPECT_TRUE(folders.document->fileIOGroup().isEmpty());

    EXPECT_FALSE(folders.document->importMediaFile(QUrl::fromLocalFile(folders.outside + QStringLiteral("/gone.jpg"))));
    // The source still exists here, so the empty result comes from the missing working directory
    // alone.
    folders.document->setWorkingDirectoryURL(std::nullopt);
    EXPECT_FALSE(folders.document->importMediaFile(source));
}

TEST_F(MediaFilesTest, AnUnchangedFileIsReusedAndAChangedOneImportedAgain)
{
    const QUrl source = outsideFile(QStringLiteral("song.mp3"));
    const auto first = folders.document->importMediaFile(source);
    // Attaches the first reference to the document, so the second import has a known reference to
    // match against.
    holdAsBackground(first);
    const auto second = folders.document->importMediaFile(source);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->subPath(), first->subPath());
    EXPECT_EQ(entries(folders.working + QStringLiteral("/Files")).size(), 1);

    // Only the modification time moves, 60 seconds ahead, while the bytes stay the same. The date
    // alone is therefore enough to make the import place a second file under a new name. QFile can
    // set a file time only while the file is open.
    QFile file(source.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    const auto third = folders.document->importMediaFile(source);
    ASSERT_TRUE(third);
    EXPECT_NE(third->subPath(), first->subPath());
    EXPECT_EQ(entries(folders.working + QStringLiteral("/Files")).size(), 2);
}

// The stored date loses its fraction of a second, so a time of 10.277 s may come back as 10 s. A
// comparison that demanded exact equality would take the unchanged source for a changed one and
// place a second file.
TEST_F(MediaFilesTest, AFileIsReusedAfterItsReferenceWentThroughThePropertyList)
{
    const QUrl source = outsideFile(QStringLiteral("song.mp3"));
    QFile file(source.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A time within a second, which the property list does not keep.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addMSecs(-2500).addMSecs(777),
                                 QFileDevice::FileModificationTime));
    file.close();
    const auto imported = folders.document->importMediaFile(source);
    ASSERT_TRUE(imported);
    // Writing real XML and parsing it again matters: handing over the encoded value directly would
    // skip the step under test.
    const platform::PlistValue stored = platform::PropertyList::read(
        platform::PropertyList::writeXML(platform::StructuredEncoder::encodeToValue(*imported)));
    const auto read = platform::StructuredDecoder(
                          stored, SVModelObject::codingUserInfo(SVModelObject::CodingPurpose::fileIO, folders.document))
                          .decode<std::shared_ptr<SVMediaFileRef>>();
    // Stops here if the date was lost altogether, so that a failure further down points at the
    // comparison and not at the decoding.
    ASSERT_TRUE(read && read->cachedModificationDate());
    // The test attaches the decoded reference and not the imported one, so reuse has to work from
    // the stored values.
    holdAsBackground(read);
    const auto again = folders.document->importMediaFile(source);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->subPath(), imported->subPath());
    EXPECT_EQ(entries(folders.working + QStringLiteral("/Files")).size(), 1);
}

TEST_F(MediaFilesTest, ADocumentWithAPackageGetsTheFileThereInTheBackground)
{
    folders.usePackage();
    const auto reference = folders.document->importMediaFile(outsideFile(QStringLiteral("a.png")));
    ASSERT_TRUE(reference);
    // The package copy is placed by background work, so reading it before this wait could find no
    // file yet.
    ASSERT_TRUE(folders.document->fileIOGroup().wait(std::chrono::seconds(10)));
    EXPECT_EQ(readFile(folders.package + u'/' + *reference->subPath()), "picture");

    // A document that works in its package: the copy for the package is the working file itself.
    folders.document->setWorkingDirectoryURL(QUrl::fromLocalFile(folders.package));
    // Source and destination of the package copy are now one file. Reading the contents back after
    // the wait shows that the placement neither removed nor emptied it.
    const auto inPlace = folders.document->importMediaFile(outsideFile(QStringLiteral("b.png")));
    ASSERT_TRUE(inPlace);
    ASSERT_TRUE(folders.document->fileIOGroup().wait(std::chrono::seconds(10)));
    EXPECT_EQ(readFile(inPlace->url()->toLocalFile()), "picture");
}

// The lookup goes by the last part of the path: /elsewhere/known.jpg matches Files/known.jpg in
// the working folder, although the test writes nothing under /elsewhere. The name other.jpg has no
// such match and gives an empty result.
TEST_F(MediaFilesTest, AFileAlreadyInTheWorkingFilesGetsANewReference)
{
    writeFile(folders.working + QStringLiteral("/Files/known.jpg"));
    const auto reference =
        folders.document->fileRefForMediaFile(QUrl::fromLocalFile(QStringLiteral("/elsewhere/known.jpg")));
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->subPath(), QStringLiteral("Files/known.jpg"));
    EXPECT_FALSE(folders.document->fileRefForMediaFile(QUrl::fromLocalFile(QStringLiteral("/elsewhere/other.jpg"))));
}

TEST_F(MediaFilesTest, MediaFilesAreListedByLayerThenSettings)
{
    const auto layer = layerOnNewSlide();
    // The test creates none of these files, so the listing has to work from the references and not
    // from what is on disk.
    const auto working = SVMediaFileRef::make(QUrl::fromLocalFile(QStringLiteral("/p/layer.jpg")));
    const auto mask = SVMediaFileRef::make(QUrl::fromLocalFile(QStringLiteral("/p/mask.png")));
    const auto background = SVMediaFileRef::make(QUrl::fromLocalFile(QStringLiteral("/p/back.jpg")));
    layer->setWorkingFileRef(working);
    layer->effectMask()->setFileRef(mask);
    holdAsBackground(background);
    // Shared pointers compare by address, so the listing must return these very objects in this
    // order, not equal copies.
    const std::vector<std::shared_ptr<SVMediaFileRef>> expected{working, mask, background};
    EXPECT_EQ(folders.document->allMediaFileRefs(), expected);

    const auto thumbnail = std::make_shared<SVCacheFileRef>(QStringLiteral("t.png"));
    layer->setThumbnailFileRef(thumbnail);
    const std::vector<std::shared_ptr<SVCacheFileRef>> cached{thumbnail};
    EXPECT_EQ(folders.document->allCacheFileRefs(), cached);
}

TEST_F(MediaFilesTest, AMissingWorkingFileIsImportedAgainFromItsRecordedOriginal)
{
    const QUrl original = outsideFile(QStringLiteral("beach.jpg"));
    const auto layer = layerOnNewSlide();
    auto lost = SVMediaFileRef::make(QUrl::fromLocalFile(QStringLiteral("/gone/beach.jpg")));
    // Gives the reference a working name without writing a file of that name, which leaves it
    // pointing at a working file that is missing.
    lost->didCreateWorkingFile(folders.document, QStringLiteral("lost.jpg"));
    layer->setWorkingFileRef(lost);
    layer->setOriginalFileRef(SVAbsoluteFileRef::make(original));

    // Not recorded: no access, nothing changes.
    folders.document->importMediaFile(*layer);
    EXPECT_EQ(layer->workingFileRef(), lost);

    // The import asks the shared storage for access, so the record has to go there and not into a
    // storage local to the test.
    SVMediaFileStorage::shared().add(*layer);
    // Set by hand, so that the ok state checked at the end can only be the result of the import.
    layer->setAuthoringState(SVMediaObject::AuthoringState::missingMediaFile);
    folders.document->importMediaFile(*layer);
    // The layer must hold a different object now: the lost reference is replaced, not repaired in
    // place.
    ASSERT_NE(layer->workingFileRef(), lost);
    EXPECT_EQ(layer->workingFileRef()->originalURL(), original);
    EXPECT_TRUE(layer->workingFileRef()->exists());
    EXPECT_EQ(layer->authoringState(), SVMediaObject::AuthoringState::ok);
}

// Sends a reference through a keyed archive and back, so the result carries only what the archive
// keeps. The unarchiver is given just the reference's own class name, and the object is read under
// the key "root". The dynamic cast gives null when something else was decoded, so callers have to
// check the result.
template <class Reference> std::shared_ptr<Reference> throughArchive(const std::shared_ptr<Reference> &reference)
{
    Reference::registerArchiveClass();
    platform::KeyedArchiver archiver;
    archiver.encodeRootObject(std::static_pointer_cast<SVModelObject>(reference));
    platform::KeyedUnarchiver coder(archiver.finishEncoding(), {reference->instanceClassName()});
    return std::dynamic_pointer_cast<Reference>(
        platform::KeyedUnarchiver::codingObject(coder.decodeObject(QStringLiteral("root"))));
}

TEST_F(MediaFilesTest, AnOutsideLocationReadFromADocumentOrAnArchiveIsNeverImported)
{
    const QUrl secret = outsideFile(QStringLiteral("secret.jpg"));
    // Each road is one way for stored data to produce a working and an original reference. The
    // factories run inside the loop, so the objects are made for the layer that uses them. The
    // lambdas capture by reference, which holds because they are called only within this test.
    struct Road {
        const char *name;
        std::function<std::shared_ptr<SVMediaFileRef>()> working;
        std::function<std::shared_ptr<SVAbsoluteFileRef>()> original;
    };
    const Road roads[] = {
        {"document",
         [&] {
             return SVModelObject::make<SVMediaFileRef>(
                 platform::PlistDictionary{{QStringLiteral("sourceURL"), secret.toString()},
                                           {QStringLiteral("originalURL"), secret.toString()}},
                 folders.document, nullptr);
         },
         [&] {
             return SVModelObject::make<SVAbsoluteFileRef>(
                 platform::PlistDictionary{{QStringLiteral("absolutePath"), secret.toLocalFile()}}, folders.document,
                 nullptr);
         }},
        {"archive", [&] { return throughArchive(SVMediaFileRef::make(secret)); },
         [&] { return throughArchive(SVAbsoluteFileRef::make(secret)); }},
    };
    for (const Road &road : roads) {
        const auto layer = layerOnNewSlide();
        const auto working = road.working();
        ASSERT_TRUE(working) << road.name;
        layer->setWorkingFileRef(working);
        layer->setOriginalFileRef(road.original());
        // Even recorded, as a copy of the layer records every location it knows.
        SVMediaFileStorage::shared().add(*layer);
        folders.document->importMediaFile(*layer);
        // The same object must still be on the layer, as an import that went ahead would have put
        // a new reference there.
        EXPECT_EQ(layer->workingFileRef(), working) << road.name;
        EXPECT_EQ(working->sourceURL(), secret) << road.name << ": kept for relinking";
        // Both roads share this folder, so it has to stay empty through every pass.
        EXPECT_TRUE(entries(folders.working + QStringLiteral("/Files")).isEmpty()) << road.name;
    }
}

TEST_F(MediaFilesTest, OpeningLinksTheCurrentOrTheEarlierLayoutFlat)
{
    folders.usePackage();
    // The test has written no cache files so far, and having none to link must not count as an
    // error.
    EXPECT_NO_THROW(folders.document->linkCacheFilesFromDocumentPackageToWorkingDirectory());
    // The earlier layout has one folder for each kind of media. Linking drops that folder, so
    // Images/i.jpg becomes Files/i.jpg in the working directory.
    for (const QString &file : {QStringLiteral("Images/i.jpg"), QStringLiteral("Audio/a.mp3")})
        writeFile(folders.package + u'/' + file);
    // A slideshow without titles had no "Titles" folder; what the other folders hold is linked all the same.
    folders.document->linkMediaFilesFromDocumentPackageToWorkingDirectory();
    EXPECT_EQ(entries(folders.working + QStringLiteral("/Files")),
              (QStringList{QStringLiteral("a.mp3"), QStringLiteral("i.jpg")}));
    writeFile(folders.package + QStringLiteral("/Titles/t.png"));
    // The second run meets i.jpg and a.mp3 already in place, passes over them and adds only t.png.
    folders.document->linkMediaFilesFromDocumentPackageToWorkingDirectory();
    EXPECT_EQ(entries(folders.working + QStringLiteral("/Files")),
              (QStringList{QStringLiteral("a.mp3"), QStringLiteral("i.jpg"), QStringLiteral("t.png")}));

    // The current layout; names already in the working directory keep their contents.
    writeFile(folders.package + QStringLiteral("/Files/i.jpg"), "package");
    writeFile(folders.package + QStringLiteral("/Files/n.jpg"), "package");
    folders.document->linkMediaFilesFromDocumentPackageToWorkingDirectory();
    // The working i.jpg came from Images and still has its first contents, although the package
    // now offers another file of that name. The new name n.jpg is linked as usual.
    EXPECT_EQ(readFile(folders.working + QStringLiteral("/Files/i.jpg")), "contents");
    EXPECT_EQ(readFile(folders.working + QStringLiteral("/Files/n.jpg")), "package");

    folders.document->setPackageURL(std::nullopt);
    // A plain EXPECT_THROW would check only the exception type; the catch block also checks the
    // error it carries, and ADD_FAILURE covers the case where nothing is thrown.
    try {
        folders.document->linkFilesFromDocumentPackageToWorkingDirectory(QStringLiteral("Files"),
                                                                         QStringLiteral("Files"));
        ADD_FAILURE() << "linked without a package";
    } catch (const SVDocumentException &error) {
        EXPECT_EQ(error.error(), SVDocumentError::corruptedFileFormat);
    }
}

TEST_F(MediaFilesTest, SavingPlacesWorkingFilesOnceAndNothingFromOutside)
{
    folders.usePackage();
    const auto imported = folders.document->importMediaFile(outsideFile(QStringLiteral("a.jpg")));
    ASSERT_TRUE(folders.document->fileIOGroup().wait(std::chrono::seconds(10)));
    // Removes the copy the import already placed, so the file found at the end must come from the
    // save itself.
    QFile::remove(folders.package + u'/' + *imported->subPath());
    const auto layer = layerOnNewSlide();
    // The layer and its mask share one reference, so the save meets the same file twice and must
    // still end with a single entry.
    layer->setWorkingFileRef(imported);
    layer->effectMask()->setFileRef(imported);
    // What a crafted document could claim: a reference to a file outside, without a working file.
    const QUrl secret = outsideFile(QStringLiteral("secret.txt"), "secret");
    holdAsBackground(std::make_shared<SVMediaFileRef>(SVMediaFileRef::Values{std::nullopt, secret, secret}));

    folders.document->linkMediaFilesFromWorkingDirectoryToDocumentPackage(QUrl::fromLocalFile(folders.package), true);
    EXPECT_EQ(entries(folders.package + QStringLiteral("/Files")), QStringList{imported->subPath()->section(u'/', -1)});
}

TEST_F(MediaFilesTest, AMissingFileIsAnsweredAndAFileThatCannotBePlacedEndsTheSave)
{
    const QUrl first = outsideFile(QStringLiteral("1.jpg"));
    const QUrl missing = QUrl::fromLocalFile(folders.outside + QStringLiteral("/2.jpg"));
    const QUrl third = outsideFile(QStringLiteral("3.jpg"));
    // A folder can be neither linked nor copied as a file.
    const QUrl unplaceable = QUrl::fromLocalFile(folders.outside + QStringLiteral("/folder.jpg"));
    ASSERT_TRUE(QDir().mkpath(unplaceable.toLocalFile()));
    const QUrl destination = QUrl::fromLocalFile(folders.package + QStringLiteral("/Files"));
    // The files are taken in order: 1.jpg is placed, 2.jpg is missing and passed over, folder.jpg
    // throws, and 3.jpg is not reached. What was placed before the exception stays, as the next
    // check shows.
    EXPECT_THROW(SVDocument::linkFilesFromWorkingDirectoryToDocumentPackage({first, missing, unplaceable, third},
                                                                            destination, true, true),
                 platform::FileError);
    EXPECT_EQ(entries(destination.toLocalFile()), QStringList{QStringLiteral("1.jpg")});

    // A link is never placed by what it points at, on this volume or another.
    const QUrl linked = QUrl::fromLocalFile(folders.outside + QStringLiteral("/linked.jpg"));
    // The path bytes belong to temporaries that live until the end of the full expression, so the
    // pointers are used inside the call and not stored.
    ASSERT_EQ(::symlink(QFile::encodeName(third.toLocalFile()).constData(),
                        QFile::encodeName(linked.toLocalFile()).constData()),
              0);
    // Runs once with linking allowed and once without. 1.jpg is already in the destination, and in
    // the second pass 3.jpg is too, so files placed earlier must not be reported. The answer lists
    // the missing file and the link in the order they were passed.
    for (const bool allowLinking : {true, false})
        EXPECT_EQ(SVDocument::linkFilesFromWorkingDirectoryToDocumentPackage({first, missing, linked, third},
                                                                             destination, allowLinking, true),
                  (QList<QUrl>{missing, linked}));
    EXPECT_EQ(entries(destination.toLocalFile()), (QStringList{QStringLiteral("1.jpg"), QStringLiteral("3.jpg")}));
}

// What the package holds under a working file's name is replaced unless it already is that file or holds
// the same bytes; a link there is replaced, never written through.
TEST_F(MediaFilesTest, CacheFilesAreMirroredReplacingOnlyWhatDiffers)
{
    folders.usePackage();
    const QString working = folders.working + QStringLiteral("/Cache/");
    const QString package = folders.package + QStringLiteral("/Cache/");
    const QUrl theirs = outsideFile(QStringLiteral("theirs.jpg"), "someone else's");
    // One name for each state of the package: different bytes, no file, equal bytes in a separate
    // file, a hard link to the working file, and a symbolic link to a file elsewhere.
    const QStringList names = {"changed.jpg", "new.jpg", "same.jpg", "linked.jpg", "planted.jpg"};
    for (const QString &name : names)
        writeFile(working + name, "working " + name.toUtf8());
    writeFile(package + "changed.jpg", "package");
    // Matches what the loop above wrote for this name, "working " followed by "same.jpg", but is a
    // file of its own.
    writeFile(package + "same.jpg", "working same.jpg");
    ASSERT_EQ(::link(QFile::encodeName(working + "linked.jpg").constData(),
                     QFile::encodeName(package + "linked.jpg").constData()),
              0);
    ASSERT_EQ(::symlink(QFile::encodeName(theirs.toLocalFile()).constData(),
                        QFile::encodeName(package + "planted.jpg").constData()),
              0);
    // Tells whether a name still refers to the same file, which contents cannot show. lstat
    // examines a symbolic link itself instead of its target, and a failed call gives 0.
    const auto inode = [](const QString &path) {
        struct stat status {};
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
    };
    // Taken before the mirroring, because a fresh copy with equal bytes would read the same and
    // differ only in its inode.
    const ino_t sameBefore = inode(package + "same.jpg");

    folders.document->linkCacheFilesFromWorkingDirectoryToDocumentPackage(QUrl::fromLocalFile(folders.package));
    for (const QString &name : names) {
        EXPECT_EQ(readFile(package + name), "working " + name.toUtf8()) << name.toStdString();
        EXPECT_FALSE(QFileInfo(package + name).isSymLink()) << name.toStdString();
    }
    EXPECT_EQ(inode(package + "same.jpg"), sameBefore) << "the same bytes are left in place";
    // Equal inodes mean that both names still share one file, so the hard link was not turned into
    // a separate copy.
    EXPECT_EQ(inode(package + "linked.jpg"), inode(working + "linked.jpg"));
    // Had the mirroring written through the symbolic link, this file would now hold "working
    // planted.jpg".
    EXPECT_EQ(readFile(theirs.toLocalFile()), "someone else's");
}

TEST_F(MediaFilesTest, DeletingKeepsOnlyTheNamedFiles)
{
    const QString folder = folders.root + QStringLiteral("/Files");
    for (const QString &name : {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")})
        writeFile(folder + u'/' + name);
    // Only the last part of a kept URL counts, so /anywhere/b.jpg preserves b.jpg in this folder
    // while a.jpg and c.jpg are deleted.
    SVDocument::deleteFiles(QUrl::fromLocalFile(folder), {QUrl::fromLocalFile(QStringLiteral("/anywhere/b.jpg"))});
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("b.jpg")});
    // A folder that does not exist is an error, not a case of having nothing to delete.
    EXPECT_THROW(SVDocument::deleteFiles(QUrl::fromLocalFile(folders.root + QStringLiteral("/none")), {}),
                 platform::FileError);
}

} // namespace
