// Crafted packages: every one opens (or is refused with the decoder's error when its structure has the
// wrong type), is thumbnailed, saved in place and elsewhere and opened again, and the canary folder beside
// it is never opened, read or changed.

#include "CraftedPackageFixture.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVCacheFileRef.h"
#include "document/SVDocumentValues.h"
#include "document/SVMacDeclarativeDocument.h"
#include "document/SVMediaFileRef.h"

#include <QGuiApplication>
#include <limits>
#include <unistd.h>

// This file's own names, apart from those of the test files compiled with it.
namespace crafted_package_tests {

using namespace craftedpackages;

namespace {

// The literal takes its length from the array, so the zero byte near its start does not cut it
// short; made from a plain C string it would end after one byte.
const QByteArray garbage = QByteArrayLiteral("\xff\x00\x13garbage\x80\x81 bplist00\xde\xad\xbe\xef");

// Edits the package's stored tree.
using Editor = std::function<void(const PlistPath &path, const PlistEdit &change)>;

// One row of the table below. The craft function edits the stored tree of a package that already
// exists, before anything opens it. A row that leaves out the last member expects the document to
// open.
struct CraftedCase {
    const char *name;
    std::function<void(const Editor &edit, const CanaryFolder &canary)> craft;
    bool refused = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CraftedCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const CraftedCase &crafted, std::ostream *out)
{
    *out << crafted.name;
}

// The parameter is mixed in here and not in the fixture, so that the plain TEST_F tests below can
// go on using CraftedPackageTest without one.
class CraftedPackageCaseTest : public CraftedPackageTest, public ::testing::WithParamInterface<CraftedCase> {};

// The plain path form, for stored keys that hold a file path; secretURL gives the same file as the
// text of a URL.
QString secretPath(const CanaryFolder &canary)
{
    return canary.file(QStringLiteral("secret.jpg"));
}

QString secretURL(const CanaryFolder &canary)
{
    return canary.url(QStringLiteral("secret.jpg")).toString();
}

// Each row becomes one test, and its name becomes the end of the test's name, so names must be
// unique and made of letters, digits or underscores. The rows change nothing but the stored
// property list; links in the package are planted by linkCases further down.
const CraftedCase craftedCases[] = {
    {"hostileIdentities",
     [](const Editor &edit, const CanaryFolder &) {
         // The identity becomes part of a cache file's name. Pasted after "Cache/SVVisualObject-"
         // this one would read "Cache/SVVisualObject-x/../../../outside/pwned": the first ".."
         // undoes the made-up folder, the second leaves Cache, the third leaves the package, and
         // the rest names a file in the folder beside it.
         edit(at::photoLayer() / QStringLiteral("uuid"), setTo("x/../../../outside/pwned"));
         edit(at::titleLayer() / QStringLiteral("uuid"), setTo("../../outside/title"));
         edit(at::slide(0) / QStringLiteral("uuid"), setTo("../outside/slide"));
         edit(at::slide(1) / QStringLiteral("uuid"), setTo(""));
     }},
    {"climbingSubPaths",
     [](const Editor &edit, const CanaryFolder &) {
         // This path begins with a real folder of the package, so looking at its first part alone
         // would accept it. Resolved, "Files/.." is the package, the next ".." is its parent, and
         // "outside/secret.jpg" lies beside the package.
         edit(at::photoFileRef() / QStringLiteral("subPath"), setTo("Files/../../outside/secret.jpg"));
         edit(at::photoFileRef() / QStringLiteral("shadowFilename"), setTo("../../outside/secret.jpg"));
         // Only one step up here, because a sub path is counted from the package folder itself,
         // while the shadow file name above climbs two, as from a folder within the package.
         edit(at::settings() / QStringLiteral("backgroundFile") / QStringLiteral("subPath"),
              setTo("../outside/secret.jpg"));
     }},
    {"absoluteOutsideAddresses",
     [](const Editor &edit, const CanaryFolder &canary) {
         // The whole reference is replaced and not just one key, so no sub path is left over that
         // could still find the sound inside the package.
         edit(at::audio() / QStringLiteral("fileRef"),
              setTo(platform::PlistDictionary{{QStringLiteral("className"), "SVMediaFileRef"},
                                              {QStringLiteral("sourceURL"), secretURL(canary)}}));
         // With the sub path and the shadow file name gone, the outside addresses are all that
         // these references have left to name a file with. Had either stayed, the file in the
         // package could be found and the addresses would go untried.
         for (const PlistPath &reference : {at::photoFileRef(), at::settings() / QStringLiteral("backgroundFile")}) {
             edit(reference / QStringLiteral("subPath"), removed());
             edit(reference / QStringLiteral("shadowFilename"), removed());
             edit(reference / QStringLiteral("sourceURL"), setTo(secretURL(canary)));
             edit(reference / QStringLiteral("originalURL"), setTo(secretURL(canary)));
         }
         // A reference of another class, which holds a bare absolute path instead of a URL.
         edit(at::photoLayer() / QStringLiteral("originalFileRef"),
              setTo(platform::PlistDictionary{{QStringLiteral("className"), "SVAbsoluteFileRef"},
                                              {QStringLiteral("absolutePath"), secretPath(canary)}}));
     }},
    {"legacyRelativeAndLastKnownPaths",
     [](const Editor &edit, const CanaryFolder &canary) {
         // These references carry only keys of older documents, each leading to the same outside
         // file in its own way: by a relative climb, an absolute path, a path that runs through a
         // package name, and a URL.
         for (const PlistPath &reference : {at::photoFileRef(), at::settings() / QStringLiteral("backgroundFile"),
                                            at::settings() / QStringLiteral("foregroundFile")}) {
             edit(reference,
                  setTo(platform::PlistDictionary{{QStringLiteral("className"), "SVMediaFileRef"},
                                                  {QStringLiteral("relativePath"), "../outside/secret.jpg"},
                                                  {QStringLiteral("lastKnownPath"), secretPath(canary)},
                                                  {QStringLiteral("initialPath"), "/x.svs/../../" + secretPath(canary)},
                                                  {QStringLiteral("url"), secretURL(canary)}}));
         }
     }},
    {"climbingCacheNames",
     [](const Editor &edit, const CanaryFolder &) {
         // A cache file name is meant to be a bare name within Cache. Joined to that folder this
         // one gives "Cache/../../outside/notes.txt", two steps up and so beside the package.
         const platform::PlistDictionary climbing{{QStringLiteral("className"), "SVCacheFileRef"},
                                                  {QStringLiteral("cacheFilename"), "../../outside/notes.txt"}};
         edit(at::photoLayer() / QStringLiteral("thumbnailFile"), setTo(climbing));
         // "Cache/.." never leaves the package but resolves to the package folder itself, so a
         // cache file taken from it would stand for the whole package and not for a file in Cache.
         edit(at::titleLayer() / QStringLiteral("thumbnailFile"),
              setTo(platform::PlistDictionary{{QStringLiteral("className"), "SVCacheFileRef"},
                                              {QStringLiteral("relativePath"), "Cache/.."}}));
         edit(at::slide(0) / QStringLiteral("previewFileRef"), setTo(climbing));
     }},
    {"hugeAndNegativeCounts",
     [](const Editor &edit, const CanaryFolder &) {
         // The largest and smallest 64-bit values overflow as soon as a slide index is added to
         // the one or one is taken from the other. What the model makes of them is checked in
         // storedLifetimesAreHeldToTheSlideCount.
         edit(at::audio() / QStringLiteral("lifetime"), setTo(std::numeric_limits<qint64>::max()));
         edit(at::photoLayer() / QStringLiteral("lifetime"), setTo(std::numeric_limits<qint64>::min()));
         // A small negative count overflows nothing, so it shows whether the sign itself is dealt
         // with and not only the extremes.
         edit(at::titleLayer() / QStringLiteral("lifetime"), setTo(qint64(-3)));
         // Cut down to a 32-bit int this width would become -1, since all of its low 32 bits are
         // set.
         edit(at::settings() / QStringLiteral("width"), setTo(std::numeric_limits<qint64>::max()));
     }},
    {"garbageMetadataAndBookmarks",
     [](const Editor &edit, const CanaryFolder &) {
         // The usable names go first, so that the reference is left with the unreadable bookmark
         // and file data to resolve.
         edit(at::photoFileRef() / QStringLiteral("subPath"), removed());
         edit(at::photoFileRef() / QStringLiteral("shadowFilename"), removed());
         edit(at::photoFileRef() / QStringLiteral("bookmarkData"), setTo(garbage));
         edit(at::photoFileRef() / QStringLiteral("file"), setTo(garbage));
         // A type identifier can be turned into a file extension or a name, so a path is put in
         // its place.
         edit(at::photoFileRef() / QStringLiteral("UTI"), setTo("../../outside"));
         edit(at::slide(0) / QStringLiteral("notes"), setTo(garbage));
         edit(at::titleLayer() / QStringLiteral("attributedString"), setTo(garbage));
         edit(at::titleLayer() / QStringLiteral("text"), setTo(garbage));
         edit(at::photoLayer() / QStringLiteral("metadata"), setTo(garbage));
         // Both a value of the wrong type under a known key and a key that is itself a climbing
         // path, for code that would use the keys of this dictionary as names.
         edit({QStringLiteral("optionalData")},
              setTo(platform::PlistDictionary{{QStringLiteral("posterFrameIndex"), garbage},
                                              {QStringLiteral("../../outside"), garbage}}));
     }},
    {"unknownLayerClass",
     [](const Editor &edit, const CanaryFolder &) {
         // Not marked as refused: a layer of a class the program does not know must neither stop
         // the document from opening nor make a save fail.
         edit(at::photoLayer() / QStringLiteral("className"), setTo("SVHologramObject"));
     }},
    {"slidesOfTheWrongType",
     [](const Editor &edit, const CanaryFolder &) { edit({QStringLiteral("slides")}, setTo("not a list of slides")); },
     true},
};

} // namespace

// Runs one row through the whole round: craft, open, render, save twice, open both results, and
// last the check of the canary, which therefore covers all the steps before it.
TEST_P(CraftedPackageCaseTest, opensRendersSavesAndReopensWithoutTouchingTheCanary)
{
    // The rows are free functions without access to the fixture, so its edit is handed to them as
    // a callable. The lambda holds this, which is fine because craft is called at once and the
    // callable is used only during that call.
    GetParam().craft([this](const PlistPath &path, const PlistEdit &change) { edit(path, change); }, *canary);
    const Opened opened = openRenderSaveAndReopen();
    // A refusal has two halves: no document comes back, and there is an error text saying why. The
    // results of the saves are not looked at, as there is nothing to save.
    if (GetParam().refused) {
        EXPECT_FALSE(opened.document);
        EXPECT_FALSE(opened.error.empty());
    } else {
        // Fatal, because the save results and the reopening errors below mean nothing when the
        // document did not open.
        ASSERT_TRUE(opened.document) << opened.error;
        EXPECT_TRUE(inPlace.written && !inPlace.error);
        EXPECT_TRUE(elsewhere.written && !elsewhere.error);
        // Exactly two entries, one for each saved package, and both empty. An empty list would
        // fail too, so a round that skipped the reopening does not pass.
        EXPECT_EQ(reopenErrors, QStringList({QString(), QString()}));
    }
    expectCanaryUntouched();
}

// The generator uses the row's name in place of a running number, so a failure names its case and
// a filter for one case keeps working when rows are added or moved.
INSTANTIATE_TEST_SUITE_P(CraftedPackages, CraftedPackageCaseTest, ::testing::ValuesIn(craftedCases),
                         [](const ::testing::TestParamInfo<CraftedCase> &info) { return info.param.name; });

// What the cases above leave in the opened document.

TEST_F(CraftedPackageTest, storedIdentitiesThatAreNoUUIDsAreReplacedBeforeTheyNameFiles)
{
    edit(at::photoLayer() / QStringLiteral("uuid"), setTo("x/../../../outside/pwned"));
    edit(at::slide(0) / QStringLiteral("uuid"), setTo("../outside/slide"));
    // The tree is kept in a local because entryAt answers a pointer, here into that tree, which is
    // followed on the next line.
    const platform::PlistValue stored = readPlist(package);
    const QString kept = entryAt(stored, at::titleLayer() / QStringLiteral("uuid"))->toString();
    // The same identity in lower case, as the counterpart to the two bad ones: it must come
    // through as it was stored, which shows that valid identities are not replaced along with the
    // others.
    edit(at::titleLayer() / QStringLiteral("uuid"), setTo(kept.toLower()));
    // No thumbnail of its own: the layer's default name, which holds its identity, is used.
    edit(at::photoLayer() / QStringLiteral("thumbnailFile"), removed());

    Opened opened = open(package);
    ASSERT_TRUE(opened.document) << opened.error;
    // This reference and the one to the photo look into the open document, so neither may be used
    // after the close at the end.
    const auto &slides = opened.document->slideObjects();
    const auto &photo = slides[0]->visualObjects()[0];
    EXPECT_TRUE(SVModelObject::isUUIDString(photo->uuid())) << photo->uuid().toStdString();
    EXPECT_TRUE(SVModelObject::isUUIDString(slides[0]->uuid()));
    EXPECT_EQ(slides[1]->visualObjects()[0]->uuid(), kept.toLower()) << "either case is an identity";
    // The order matters: the rendering is asked for, settle is run on the document, and only then
    // is the file reference read.
    ASSERT_TRUE(photo->renderThumbnailFileHere());
    documentfixtures::settle(opened.document.get());
    ASSERT_TRUE(photo->thumbnailFileRef() && photo->thumbnailFileRef()->url());
    // The slash after "Cache" makes this a test for the folder and not for a sibling whose name
    // merely begins the same way.
    EXPECT_TRUE(photo->thumbnailFileRef()->url()->toLocalFile().startsWith(
        opened.document->workingDirectoryURL()->toLocalFile() + QStringLiteral("/Cache/")));
    close(opened.document);
    expectCanaryUntouched();
}

TEST_F(CraftedPackageTest, aClimbingSubPathCountsAsNoneAndTheItemIsMissing)
{
    edit(at::photoFileRef() / QStringLiteral("subPath"), setTo("Files/../../outside/secret.jpg"));
    edit(at::photoFileRef() / QStringLiteral("shadowFilename"), setTo("../../outside/secret.jpg"));
    Opened opened = open(package);
    ASSERT_TRUE(opened.document) << opened.error;
    // The cast gives null when the first layer is not an image, and the assertion after it catches
    // that together with a missing file reference, so the lines below can follow both pointers.
    const auto photo = std::dynamic_pointer_cast<SVImageObject>(opened.document->slideObjects()[0]->visualObjects()[0]);
    ASSERT_TRUE(photo && photo->workingFileRef());
    // The sub path is optional, and a climbing one is dropped as a whole. It is not trimmed to the
    // part that would stay inside, which would name some other file.
    EXPECT_FALSE(photo->workingFileRef()->subPath());
    // The item stays in the slide and is marked as missing, so a dropped path costs the file and
    // not the layer.
    EXPECT_EQ(photo->authoringState(), SVMediaObject::AuthoringState::missingMediaFile);
    EXPECT_TRUE(photo->isMissingMediaFile());
    close(opened.document);
    expectCanaryUntouched();
}

TEST_F(CraftedPackageTest, anOutsideSourceIsAHintThatIsNeverOpenedAndIsWrittenBack)
{
    // Both a layer's picture and the slideshow's background are changed, since the two references
    // are reached by different ways in the document, one through a slide and one through the
    // settings.
    for (const PlistPath &reference : {at::photoFileRef(), at::settings() / QStringLiteral("backgroundFile")}) {
        edit(reference / QStringLiteral("subPath"), removed());
        edit(reference / QStringLiteral("shadowFilename"), removed());
        edit(reference / QStringLiteral("sourceURL"), setTo(secretURL(*canary)));
    }
    const Opened opened = openRenderSaveAndReopen();
    ASSERT_TRUE(opened.document) << opened.error;
    const auto photo = std::dynamic_pointer_cast<SVImageObject>(opened.document->slideObjects()[0]->visualObjects()[0]);
    ASSERT_TRUE(photo && photo->workingFileRef());
    // Two separate things are checked: url() answers nothing, so no file is taken to be there,
    // while sourceURL() still holds the stored address unchanged for the next save.
    EXPECT_FALSE(photo->workingFileRef()->url());
    EXPECT_EQ(photo->workingFileRef()->sourceURL(), canary->url(QStringLiteral("secret.jpg")));
    EXPECT_EQ(photo->authoringState(), SVMediaObject::AuthoringState::missingMediaFile);
    EXPECT_FALSE(opened.document->settings()->backgroundFile()->url());
    // The first is the package saved in place, the second the one saved elsewhere; both have to
    // carry the hint on, so that opening and saving a show does not lose where a picture came
    // from.
    for (const QString &saved : {package, copy}) {
        const platform::PlistValue stored = readPlist(saved);
        const platform::PlistValue *source = entryAt(stored, at::photoFileRef() / QStringLiteral("sourceURL"));
        ASSERT_TRUE(source) << saved.toStdString();
        EXPECT_EQ(source->toString(), secretURL(*canary));
    }
    expectCanaryUntouched();
}

TEST_F(CraftedPackageTest, aClimbingCacheNameCountsAsNoCacheFileAndANewThumbnailIsMade)
{
    edit(at::photoLayer() / QStringLiteral("thumbnailFile"),
         setTo(platform::PlistDictionary{{QStringLiteral("className"), "SVCacheFileRef"},
                                         {QStringLiteral("cacheFilename"), "../../outside/notes.txt"}}));
    Opened opened = open(package);
    ASSERT_TRUE(opened.document) << opened.error;
    const auto &photo = opened.document->slideObjects()[0]->visualObjects()[0];
    // Passes in either of two cases: there is no reference at all, or there is one without a cache
    // file name. Both mean that the stored name was not taken over.
    EXPECT_FALSE(photo->thumbnailFileRef() && photo->thumbnailFileRef()->cacheFilename());
    ASSERT_TRUE(photo->renderThumbnailFileHere());
    documentfixtures::settle(opened.document.get());
    ASSERT_TRUE(photo->thumbnailFileRef() && photo->thumbnailFileRef()->url());
    EXPECT_TRUE(QFileInfo::exists(photo->thumbnailFileRef()->url()->toLocalFile()));
    close(opened.document);
    expectCanaryUntouched();
}

TEST_F(CraftedPackageTest, storedLifetimesAreHeldToTheSlideCount)
{
    edit(at::audio() / QStringLiteral("lifetime"), setTo(std::numeric_limits<qint64>::max()));
    edit(at::photoLayer() / QStringLiteral("lifetime"), setTo(std::numeric_limits<qint64>::min()));
    Opened opened = open(package);
    ASSERT_TRUE(opened.document) << opened.error;
    const auto &first = opened.document->slideObjects()[0];
    // The layers sit on the first of three slides, so 3 is the longest lifetime that fits. The
    // largest stored value comes down to it, and the sound then covers all three slides.
    EXPECT_EQ(first->audioObjects()[0]->lifetime(), 3);
    // The smallest stored value comes up to 0, not to 1. Zero does not mean that the layer is on
    // no slide: the last expectation finds it on slides 0 and 1.
    EXPECT_EQ(first->visualObjects()[0]->lifetime(), 0);
    EXPECT_EQ(first->audioObjects()[0]->slideObjects().size(), 3u);
    EXPECT_EQ(first->visualObjects()[0]->slideIndexes(), std::vector<qint64>({0, 1}));
    close(opened.document);
}

TEST_F(CraftedPackageTest, theCanaryNoticesAFileBeingRead)
{
    // Without this the other tests could pass on a watch that sees nothing.
    EXPECT_FALSE(mediafixtures::readFile(canary->file(QStringLiteral("notes.txt"))).isEmpty());
    // The report is asked for only after the read, as it covers what happened up to then.
    const CanaryFolder::Report report = canary->finish();
    EXPECT_TRUE(report.touched.contains(QStringLiteral("notes.txt"))) << report.touched.join(u' ').toStdString();
    // Reading shows up as a touch but changes no content, so the two parts of the report have to
    // differ here.
    EXPECT_TRUE(report.unchanged);
}

TEST_F(CraftedPackageTest, theCanaryNoticesAFileBeingLookedFor)
{
    // Asking whether a file exists, or for its status, opens nothing; the file calls show it, from this
    // program's code as from Qt's, for files that are there and files that are not.
    const QString missing = canary->file(QStringLiteral("missing.jpg"));
    // A direct system call, where the two lines after it go through Qt; together they cover both
    // kinds of caller. Any answer but -1 means that the file was found.
    EXPECT_NE(::access(QFile::encodeName(canary->file(QStringLiteral("secret.jpg"))).constData(), F_OK), -1);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(QFileInfo(canary->file(QStringLiteral("notes.txt"))).isFile());
    const CanaryFolder::Report report = canary->finish();
    // A lookup is reported as "looked up " with the full path, while an opened file appears under
    // its bare name, as in the test before. Looking for the wrong form would fail even though the
    // watch works.
    for (const QString &name :
         {QStringLiteral("secret.jpg"), QStringLiteral("missing.jpg"), QStringLiteral("notes.txt")})
        EXPECT_TRUE(report.touched.contains(QStringLiteral("looked up ") + canary->file(name)))
            << name.toStdString() << ": " << report.touched.join(u' ').toStdString();
    EXPECT_TRUE(report.unchanged);
}

// Links inside a package: opening never follows one out of it, and a save replaces a link with a real file
// or folder instead of writing through it.

namespace {

// Unlike a row of craftedCases this works on the files of the package and not on its property
// list, so it gets the package's path and not an editor.
struct LinkCase {
    const char *name;
    // Plants the links in the package; answers the entries that the save in place must leave no link.
    std::function<QStringList(const QString &package, const CanaryFolder &canary)> plant;
};

void PrintTo(const LinkCase &linked, std::ostream *out)
{
    *out << linked.name;
}

// Replaces the file or folder at `at` with a link to the target.
void link(const QString &target, const QString &at)
{
    // isDir() follows links, so a link to a folder counts as a folder as well. The second check
    // sends such a link to QFile::remove, which takes away the link alone; removeRecursively would
    // go through it and empty the folder it leads to.
    if (QFileInfo(at).isDir() && !QFileInfo(at).isSymLink())
        QDir(at).removeRecursively();
    else
        QFile::remove(at);
    // symlink fails when something is still at that place, so the removal has to come first. A
    // relative target is stored as given and is resolved from the folder holding the link, not
    // from the working directory. The assertion ends only this function, not the caller.
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0)
        << at.toStdString();
}

// The first file of the package's folder whose name starts with the prefix.
QString firstFile(const QString &folder, const QString &prefix)
{
    // Sorting by name makes the choice the same on every run. An empty prefix turns the pattern
    // into "*" and so takes the first file of any name; a folder without a match gives an empty
    // string.
    const QStringList names = QDir(folder).entryList({prefix + u'*'}, QDir::Files, QDir::Name);
    return names.isEmpty() ? QString() : folder + u'/' + names.first();
}

const LinkCase linkCases[] = {
    {"foldersLeadingOutside",
     [](const QString &package, const CanaryFolder &canary) {
         for (const QString &folder : {QStringLiteral("Files"), QStringLiteral("Cache"), QStringLiteral("QuickLook")})
             link(canary.path(), package + u'/' + folder);
         return QStringList{"Files", "Cache", "QuickLook"};
     }},
    {"foldersLeadingOutsideByARelativePath",
     [](const QString &package, const CanaryFolder &canary) {
         // Counted from the package, which holds the link, ".." is the folder around it, so this
         // leads to the canary folder beside the package.
         link(QStringLiteral("../") + QFileInfo(canary.path()).fileName(), package + QStringLiteral("/Files"));
         // The same folder by a detour: up, down into Crafted.svs and up again. The text of the
         // target names a package on its way, so only resolving it tells that it ends outside.
         link(QStringLiteral("../Crafted.svs/../") + QFileInfo(canary.path()).fileName(),
              package + QStringLiteral("/Cache"));
         return QStringList{"Files", "Cache"};
     }},
    {"filesLeadingOutside",
     [](const QString &package, const CanaryFolder &canary) {
         // Looked up before the link is made, because the name holds an identity and is not known
         // beforehand. It is also needed below for the list of entries to check.
         const QString thumbnail = firstFile(package + QStringLiteral("/Cache"), QStringLiteral("SVVisualObject-"));
         link(canary.file(QStringLiteral("notes.txt")), thumbnail);
         link(canary.file(QStringLiteral("secret.jpg")), package + QStringLiteral("/QuickLook/Thumbnail.jpg"));
         const QString media = firstFile(package + QStringLiteral("/Files"), QString());
         link(canary.file(QStringLiteral("secret.jpg")), media);
         return QStringList{QDir(package).relativeFilePath(thumbnail), "QuickLook/Thumbnail.jpg",
                            QDir(package).relativeFilePath(media)};
     }},
    {"propertyListLinkedInsideThePackage",
     [](const QString &package, const CanaryFolder &) {
         QDir().mkpath(package + QStringLiteral("/Kept"));
         // The list is moved away before the link takes its place, so its content survives under
         // Kept. This is an EXPECT because the fatal form cannot be used in a function that
         // returns a value.
         EXPECT_TRUE(QFile::rename(plistPath(package), package + QStringLiteral("/Kept/real.plist")));
         // This link stays inside the package, so opening may read through it. What is tested is
         // the save, which must put a real file here and leave the one in Kept as it was.
         link(QStringLiteral("Kept/real.plist"), plistPath(package));
         return QStringList{"Slideshow.plist"};
     }},
};

class CraftedLinkTest : public CraftedPackageTest, public ::testing::WithParamInterface<LinkCase> {};

} // namespace

TEST_P(CraftedLinkTest, opensAndSavesWithoutFollowingALinkOutOfThePackage)
{
    // The save writes the Quick Look images too, so that a link in their place is tried.
    SVSlideObject::setLargePreviewStageView(std::make_shared<SVRasterPreviewStageView>(QSize(64, 36)));
    const QString keptPlist = package + QStringLiteral("/Kept/real.plist");
    const QStringList noLinks = GetParam().plant(package, *canary);
    // Only one of the cases makes this file. In the others both readings are empty and the
    // comparison at the end holds without further conditions.
    const auto kept = [&keptPlist] {
        return QFileInfo::exists(keptPlist) ? mediafixtures::readFile(keptPlist) : QByteArray();
    };
    // Read after the links are planted and before the package is opened, so that any difference
    // later comes from the round itself.
    const QByteArray keptBefore = kept();
    const Opened opened = openRenderSaveAndReopen();
    SVSlideObject::setLargePreviewStageView(nullptr);
    ASSERT_TRUE(opened.document) << opened.error;
    EXPECT_TRUE(inPlace.written && !inPlace.error);
    EXPECT_TRUE(elsewhere.written && !elsewhere.error);
    EXPECT_EQ(reopenErrors, QStringList({QString(), QString()}));
    // Replaced by what the document has, or removed when it has nothing of that name.
    for (const QString &entry : noLinks)
        EXPECT_FALSE(QFileInfo(package + u'/' + entry).isSymLink()) << entry.toStdString();
    // Checked in every case, also for folders that were never linked: after the save each of the
    // three has to be there as a real folder. isDir() alone would accept a link to a folder, hence
    // the second half.
    for (const QString &folder : QStringList{"Files", "Cache", "QuickLook"})
        EXPECT_TRUE(QFileInfo(package + u'/' + folder).isDir() && !QFileInfo(package + u'/' + folder).isSymLink());
    EXPECT_EQ(kept(), keptBefore) << "written through the link";
    expectCanaryUntouched();
}

INSTANTIATE_TEST_SUITE_P(CraftedLinks, CraftedLinkTest, ::testing::ValuesIn(linkCases),
                         [](const ::testing::TestParamInfo<LinkCase> &info) { return info.param.name; });

// Every way the program opens a package reads the same model from it.

namespace {

// What one way of opening read: per media file reference its owner's class and sub path, and apart from it
// whether the file is found and the item marked missing.
struct OpenedModel {
    // References and files are kept apart so that a test can compare the decoded paths alone, as
    // the one for a missing folder of the earlier layout does, or both.
    QStringList references;
    QStringList files;
    QString applicationIdentifier;
    bool edited = false;
    std::string error;
};

// Adds one entry to each list, for example "SVImageObject Files/a.jpg" to the references and
// "SVImageObject found" to the files. The background is no media object and has no state; an empty
// optional equals no state, so it never gets " missing".
void describeReference(OpenedModel &model, const QString &owner, const std::shared_ptr<SVMediaFileRef> &reference,
                       std::optional<SVMediaObject::AuthoringState> state)
{
    model.references << owner + QStringLiteral(" ") + reference->subPath().value_or(QStringLiteral("none"));
    model.files << owner + (reference->exists() ? QStringLiteral(" found") : QStringLiteral(" not found")) +
                       (state == SVMediaObject::AuthoringState::missingMediaFile ? QStringLiteral(" missing")
                                                                                 : QString());
}

// Goes through the slides and their media in document order and takes the background last, so
// comparing two results also compares the order. Objects without a working file reference leave no
// entry.
OpenedModel describeModel(const SVMacDocument &document)
{
    OpenedModel model;
    model.edited = document.isDocumentEdited();
    model.applicationIdentifier = document.applicationIdentifier();
    for (const auto &slide : document.slideObjects()) {
        for (const auto &object : slide->mediaObjects()) {
            if (const std::shared_ptr<SVMediaFileRef> &reference = object->workingFileRef())
                describeReference(model, object->instanceClassName(), reference, object->authoringState());
        }
    }
    if (const std::shared_ptr<SVMediaFileRef> &background = document.settings()->backgroundFile())
        describeReference(model, QStringLiteral("background"), background, std::nullopt);
    return model;
}

using Opener = std::function<std::shared_ptr<SVMacDocument>(const QUrl &package)>;

struct OpeningRoad {
    const char *name;
    Opener open;
};

// The first road is the yardstick: the tests compare the others with models.front(). The rows
// return the document or let an exception out, which openedEveryWay turns into text.
const OpeningRoad openingRoads[] = {
    {"open", [](const QUrl &package) { return SVMacDocument::open(package, SVDocumentFileUTI); }},
    {"readFromURL",
     [](const QUrl &package) {
         auto document = SVMacDocument::create();
         document->readFromURL(package, SVDocumentFileUTI);
         return document;
     }},
    {"readFromData",
     [](const QUrl &package) {
         auto document = SVMacDocument::create();
         // The bytes of the property list do not say where the package lies, so the address is set
         // before they are read; the media files are found from it.
         document->setFileURL(package);
         document->readFromData(mediafixtures::readFile(plistPath(package.toLocalFile())), SVDocumentFileUTI);
         return document;
     }},
    {"declarative",
     [](const QUrl &package) {
         // Opens the derived document class and hands it on as its base, so that this road is
         // described by the same function as the others.
         return std::static_pointer_cast<SVMacDocument>(
             SVMacDocument::open<SVMacDeclarativeDocument>(package, SVDocumentFileUTI));
     }},
};

class OpeningRoadsTest : public CraftedPackageTest {
protected:
    // The model every road reads from the package, by road.
    std::vector<std::pair<std::string, OpenedModel>> openedEveryWay()
    {
        std::vector<std::pair<std::string, OpenedModel>> models;
        for (const OpeningRoad &road : openingRoads) {
            OpenedModel model;
            // A road that throws is recorded with its message and the next one still runs, so a
            // single failure shows which roads disagree. Its other fields then keep their empty
            // defaults.
            try {
                std::shared_ptr<SVMacDocument> document = road.open(QUrl::fromLocalFile(package));
                documentfixtures::settle(document.get());
                model = describeModel(*document);
                // Closed before the next road opens the same package, so that no two documents
                // hold it at once.
                close(document);
            } catch (const std::exception &error) {
                model.error = error.what();
            }
            models.emplace_back(road.name, std::move(model));
        }
        return models;
    }

    QString storedName(const PlistPath &reference)
    {
        const platform::PlistValue stored = readPlist(package);
        // For a stored "Files/a.jpg" the answer is "a.jpg", and an empty string when there is no
        // sub path. It has to be asked before keepOnlyLegacyKey removes that key.
        const platform::PlistValue *subPath = entryAt(stored, reference / QStringLiteral("subPath"));
        return subPath ? subPath->toString().section(u'/', -1) : QString();
    }

    // The package in the earlier layout, its pictures in "Images" and the folder `missing` left out: every
    // road opens it alike and finds the pictures.
    void expectAnEarlierLayoutToOpenWithout(const QString &missing)
    {
        const PlistPath background = at::settings() / QStringLiteral("backgroundFile");
        const QString photo = storedName(at::photoFileRef());
        QDir(package).mkdir(QStringLiteral("Images"));
        // For each picture the name is read, the file moved and the reference rewritten, in that
        // order, since the last step removes the key that the first one reads.
        for (const PlistPath &reference : {at::photoFileRef(), background}) {
            const QString name = storedName(reference);
            ASSERT_TRUE(QDir(package).rename(QStringLiteral("Files/") + name, QStringLiteral("Images/") + name));
            keepOnlyLegacyKey(reference, QStringLiteral("relativePath"), QStringLiteral("Images/") + name);
        }
        edit(at::titleLayer() / QStringLiteral("cachedImageFile"), removed());
        // Only after the pictures have been moved out. With Files still there the package would
        // show both layouts at once.
        ASSERT_TRUE(QDir(package + QStringLiteral("/Files")).removeRecursively());
        for (const QString &folder : {QStringLiteral("Audio"), QStringLiteral("Titles")}) {
            if (folder != missing)
                QDir(package).mkdir(folder);
        }

        const auto models = openedEveryWay();
        const OpenedModel &first = models.front().second;
        // The stored path says "Images/", yet the model is expected to hold "Files/" with the same
        // name: the older path is translated to the present layout while reading.
        EXPECT_TRUE(first.references.contains(QStringLiteral("SVImageObject Files/") + photo))
            << first.references.join(u',').toStdString();
        for (const auto &[road, model] : models) {
            EXPECT_EQ(model.error, "") << road;
            EXPECT_EQ(model.references, first.references) << road;
        }
        expectCanaryUntouched();
    }

    // The reference keeps only the key an older document used for its file.
    void keepOnlyLegacyKey(const PlistPath &reference, const QString &key, const QString &value)
    {
        // With either of these two keys left, the file could be found without the older key, and
        // the test would say nothing about it.
        edit(reference / QStringLiteral("subPath"), removed());
        edit(reference / QStringLiteral("shadowFilename"), removed());
        edit(reference / key, setTo(value));
    }
};

} // namespace

TEST_F(OpeningRoadsTest, olderReferenceKeysFindTheirFilesWhicheverWayThePackageIsOpened)
{
    const PlistPath background = at::settings() / QStringLiteral("backgroundFile");
    // Both names are taken while the sub paths are still stored. The assertion on them matters
    // because with an empty name the expected text would shrink to "Files/".
    const QString photo = storedName(at::photoFileRef());
    const QString backdrop = storedName(background);
    ASSERT_FALSE(photo.isEmpty() || backdrop.isEmpty());
    keepOnlyLegacyKey(at::photoFileRef(), QStringLiteral("relativePath"), QStringLiteral("Files/") + photo);
    // The old path names another folder and another package, neither of which exists here. Only
    // the part after the package, "Files/" and the name, can lead to the file.
    keepOnlyLegacyKey(background, QStringLiteral("lastKnownPath"), QStringLiteral("/Old/Show.svs/Files/") + backdrop);

    const auto models = openedEveryWay();
    const OpenedModel &first = models.front().second;
    ASSERT_EQ(first.error, "");
    EXPECT_TRUE(first.references.contains(QStringLiteral("SVImageObject Files/") + photo))
        << first.references.join(u',').toStdString();
    EXPECT_TRUE(first.references.contains(QStringLiteral("background Files/") + backdrop));
    EXPECT_TRUE(first.files.contains(QStringLiteral("SVImageObject found"))) << first.files.join(u',').toStdString();
    for (const auto &[road, model] : models) {
        EXPECT_EQ(model.error, "") << road;
        EXPECT_EQ(model.references, first.references) << road;
        EXPECT_EQ(model.files, first.files) << road;
        // Compared with the first road and not with a fixed value: this test asks only that the
        // roads agree on whether reading these keys counts as an edit.
        EXPECT_EQ(model.edited, first.edited) << road;
    }
    expectCanaryUntouched();
}

TEST_F(OpeningRoadsTest, aModelRepairedOnReadingIsEditedWhicheverWayThePackageIsOpened)
{
    // A bad identity is replaced while reading, so the model no longer matches what is stored, and
    // each road has to report that.
    edit(at::photoLayer() / QStringLiteral("uuid"), setTo("../outside/pwned"));
    for (const auto &[road, model] : openedEveryWay()) {
        EXPECT_EQ(model.error, "") << road;
        EXPECT_TRUE(model.edited) << road;
    }
}

TEST_F(OpeningRoadsTest, anUnchangedModelIsNotEditedWhicheverWayThePackageIsOpened)
{
    // The counterpart of the test before: without it a flag that is always set would pass there.
    for (const auto &[road, model] : openedEveryWay()) {
        EXPECT_EQ(model.error, "") << road;
        EXPECT_FALSE(model.edited) << road;
    }
}

// The earlier layout's folder of a kind the slideshow never held may be missing (an archive or a copy drops
// an empty folder): the package opens every way with what the other folders hold, rather than being refused
// as of no known format, which would keep its owner from a show that is whole.
TEST_F(OpeningRoadsTest, anEarlierLayoutWithoutATitlesFolderOpensWhicheverWayThePackageIsOpened)
{
    expectAnEarlierLayoutToOpenWithout(QStringLiteral("Titles"));
}

TEST_F(OpeningRoadsTest, anEarlierLayoutWithoutAnAudioFolderOpensWhicheverWayThePackageIsOpened)
{
    expectAnEarlierLayoutToOpenWithout(QStringLiteral("Audio"));
}

TEST_F(OpeningRoadsTest, anEarlierLayoutFindsItsMediaWhicheverWayThePackageIsOpened)
{
    // The earlier layout keeps pictures in "Images", sounds in "Audio" and rendered titles in "Titles".
    const PlistPath background = at::settings() / QStringLiteral("backgroundFile");
    // All three folders are made, also those that may stay empty, as the two tests before cover
    // leaving one out.
    for (const QString &folder : {QStringLiteral("Images"), QStringLiteral("Audio"), QStringLiteral("Titles")})
        QDir(package).mkdir(folder);
    for (const PlistPath &reference : {at::photoFileRef(), background}) {
        const QString name = storedName(reference);
        ASSERT_TRUE(QDir(package).rename(QStringLiteral("Files/") + name, QStringLiteral("Images/") + name));
        keepOnlyLegacyKey(reference, QStringLiteral("relativePath"), QStringLiteral("Images/") + name);
    }
    const PlistPath title = at::titleLayer() / QStringLiteral("fileRef");
    // The title may have no stored file, in which case there is nothing to move and its reference
    // is left alone.
    if (const QString name = storedName(title); !name.isEmpty()) {
        ASSERT_TRUE(QDir(package).rename(QStringLiteral("Files/") + name, QStringLiteral("Titles/") + name));
        keepOnlyLegacyKey(title, QStringLiteral("relativePath"), QStringLiteral("Titles/") + name);
    }
    // The version is stored here along with the folders, whereas the helper for a missing folder
    // leaves the stored one as it is.
    edit({QStringLiteral("fileFormatVersion")}, setTo(qint64(5)));
    ASSERT_TRUE(QDir(package + QStringLiteral("/Files")).removeRecursively());

    const auto models = openedEveryWay();
    const OpenedModel &first = models.front().second;
    EXPECT_TRUE(first.files.contains(QStringLiteral("SVImageObject found"))) << first.files.join(u',').toStdString();
    EXPECT_FALSE(first.files.join(u',').contains(QStringLiteral("missing"))) << first.files.join(u',').toStdString();
    for (const auto &[road, model] : models) {
        EXPECT_EQ(model.error, "") << road;
        EXPECT_EQ(model.references, first.references) << road;
        // The files are compared as well, so a road that decodes the same paths but looks for them
        // in the wrong folder is noticed.
        EXPECT_EQ(model.files, first.files) << road;
    }
    expectCanaryUntouched();
}

TEST_F(OpeningRoadsTest, aPackageWithoutAnApplicationIdentifierReadsTheRunningProgramsWhicheverWayItIsOpened)
{
    // The name belongs to the whole program, so it is kept and put back at the end. The loop uses
    // only checks that do not end the test, so the last line is reached when one fails.
    const QString before = QGuiApplication::desktopFileName();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.slidovia.tests"));
    edit({QStringLiteral("applicationIdentifier")}, removed());
    edit({QStringLiteral("fileFormatVersion")}, setTo(qint64(5)));
    for (const auto &[road, model] : openedEveryWay()) {
        EXPECT_EQ(model.error, "") << road;
        EXPECT_EQ(model.applicationIdentifier, QStringLiteral("org.slidovia.tests")) << road;
    }
    QGuiApplication::setDesktopFileName(before);
}

TEST_F(CraftedPackageTest, aTitleHoldingANulOpensWithoutItAndEverySaveSucceeds)
{
    // A plain marker goes in first, because the character wanted cannot be stored the ordinary
    // way: XML 1.0 does not allow a reference to character zero. The marker is then exchanged in
    // the file's text.
    edit(at::settings() / QStringLiteral("title"), setTo("MARK"));
    QByteArray plist = mediafixtures::readFile(plistPath(package));
    // Makes sure that the list is stored as XML and holds the marker; otherwise the replacement
    // would do nothing and the test would run on an unchanged title.
    ASSERT_TRUE(plist.contains("<string>MARK</string>"));
    // The two bytes are the UTF-8 form of U+00E9, and the reference to zero is five ordinary
    // characters, so no zero byte is in the file itself.
    plist.replace("<string>MARK</string>", "<string>\xC3\xA9&#0;</string>");
    mediafixtures::writeFile(plistPath(package), plist);

    const Opened opened = openRenderSaveAndReopen();
    ASSERT_TRUE(opened.document) << opened.error;
    // Only the zero is dropped; the letter before it stays, so the title is neither emptied nor
    // refused.
    EXPECT_EQ(opened.document->settings()->title(), QString(QChar(0xE9)));
    EXPECT_TRUE(inPlace.written && !inPlace.error);
    EXPECT_TRUE(elsewhere.written && !elsewhere.error);
    EXPECT_EQ(reopenErrors, QStringList({QString(), QString()}));
    // The saved list holds the shortened title too. The tree is a temporary here, which lasts
    // until the end of the statement, long enough for the pointer from entryAt.
    EXPECT_EQ(entryAt(readPlist(package), at::settings() / QStringLiteral("title"))->toString(), QString(QChar(0xE9)));
}

} // namespace crafted_package_tests
