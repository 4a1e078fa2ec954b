/*
 * Checks what is read from snippet packages on disk: counts and sizes, the error for broken ones,
 * the info rows, the icon, and which entries of a folder are listed. Tests write into the emptied
 * snippets tree and then either wrap a package path in a snippet object or give a folder to a
 * source or container. Reading on the spot reports failure by throwing, whereas the asynchronous
 * loads finish later, so tests spin until the error or the loaded state appears.
 */
#include "SnippetFixtures.h"

#include "snippets/SVSnippetFolderContainer.h"
#include "snippets/SVSnippetFolderSource.h"
#include "snippets/SVSnippetObject.h"
#include "snippets/SVSnippetPackage.h"
#include "snippets/SVVisualSnippetObject.h"

#include "platform/foundation/MetadataKeys.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::PlistArray;
using platform::PlistDictionary;
using platform::PlistValue;
using platform::mediabrowser::Metadata;
using platform::mediabrowser::ObjectError;
using snippetfixtures::SnippetTreeTest;

namespace {

// A layer without values is still a dictionary, and so still counts as a layer.
PlistValue layer(const PlistDictionary &values = {})
{
    return PlistValue(values);
}

// Without sounds the "audioItems" key is left out altogether, so tests also cover a slide that
// lacks the key and not just one with an empty list.
PlistValue slide(const PlistArray &layers, std::optional<PlistArray> sounds = std::nullopt)
{
    PlistDictionary dictionary{{QStringLiteral("visualItems"), layers}};
    if (sounds)
        dictionary.insert(QStringLiteral("audioItems"), *sounds);
    return PlistValue(dictionary);
}

// Turns a thrown error into a value that can be compared. Success gives nullopt, so a check for a
// code fails when the load unexpectedly works. Other kinds of exception pass through and fail the
// test.
std::optional<ObjectError::Code> metadataError(const SVSnippetObject &object)
{
    try {
        object.loadMetadata();
    } catch (const ObjectError &error) {
        return error.code();
    }
    return std::nullopt;
}

// Joins label and value to one string per row, so a single comparison covers the texts, their
// order and the number of rows.
QStringList labels(const std::vector<platform::mediabrowser::ObjectMetadataEntry> &rows)
{
    QStringList list;
    for (const auto &row : rows)
        list.append(row.label + QStringLiteral(": ") + row.value);
    return list;
}

class SnippetObjectTest : public SnippetTreeTest {};

TEST_F(SnippetObjectTest, MetadataCountsComeFromThePropertyListAlone)
{
    const PlistDictionary discardable{{QStringLiteral("discardable"), true}};
    const PlistDictionary placeholder{{QStringLiteral("placeholder"), true}};
    struct Case {
        const char *name;
        PlistArray slides;
        // slideCount, visual, discardable, placeholder, audio, audio length
        std::array<qint64, 6> counts;
        // The expected sum of the sounds' durations. The audio length, the last of the counts, is
        // the sum of their lifetimes instead.
        double duration;
    };
    // Stored types decide what counts. In the first row three layers and one give 4, with one of
    // each flag, and the sound adds lifetime 2 and duration 12.5. A flag must be a real boolean,
    // so the text "true" and the number 1 are ignored. Lifetimes are summed only when whole and
    // durations only when real: in the fourth row 2.5 and 3 are skipped, leaving 0 and 1.25, yet
    // both sounds are counted. A slide with unusable layers still counts as a slide.
    const std::vector<Case> cases{
        {"two slides of three and one layers, one sound",
         {slide({layer(discardable), layer(), layer()},
                PlistArray{PlistValue(
                    PlistDictionary{{QStringLiteral("duration"), 12.5}, {QStringLiteral("lifetime"), qint64(2)}})}),
          slide({layer(placeholder)})},
         {2, 4, 1, 1, 1, 2},
         12.5},
        {"flags stored as text or number count nothing",
         {slide({layer({{QStringLiteral("discardable"), QStringLiteral("true")}}),
                 layer({{QStringLiteral("placeholder"), qint64(1)}})})},
         {1, 2, 0, 0, 0, 0},
         0.0},
        {"no sound anywhere", {slide({}), slide({layer()})}, {2, 1, 0, 0, 0, 0}, 0.0},
        {"a real lifetime and a whole-number duration are not summed",
         {slide({}, PlistArray{PlistValue(PlistDictionary{{QStringLiteral("duration"), qint64(3)},
                                                          {QStringLiteral("lifetime"), 2.5}}),
                               PlistValue(PlistDictionary{{QStringLiteral("duration"), 1.25}})})},
         {1, 0, 0, 0, 2, 0},
         1.25},
        {"layers that are not a list of dictionaries count nothing",
         {PlistValue(PlistDictionary{{QStringLiteral("visualItems"), QStringLiteral("many")}}),
          PlistValue(PlistDictionary{{QStringLiteral("visualItems"), PlistArray{PlistValue(qint64(1))}}})},
         {2, 0, 0, 0, 0, 0},
         0.0},
    };
    const QString folder = this->folder(QStringLiteral("Titles"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        snippetfixtures::Snippet snippet;
        snippet.slides = c.slides;
        // A size other than the fixture's default of 1920 by 1080, so that the width and height
        // read back must come from this package.
        snippet.width = 1280;
        snippet.height = 720;
        snippet.creatorURL = QStringLiteral("https://example.com/me");
        // Each case overwrites the same package, and a new object is made each time so that
        // nothing read for the previous case is carried over.
        const QString package = snippetfixtures::write(folder + QStringLiteral("/Counted.svs"), snippet);
        const Metadata metadata = SVSnippetObject(QUrl::fromLocalFile(package)).loadMetadata();
        const std::array<qint64, 6> counts{metadata.value(QStringLiteral("slideCount")).toLongLong(),
                                           metadata.value(QStringLiteral("visualItemCount")).toLongLong(),
                                           metadata.value(QStringLiteral("discardableVisualItemCount")).toLongLong(),
                                           metadata.value(QStringLiteral("placeholderVisualItemCount")).toLongLong(),
                                           metadata.value(QStringLiteral("audioItemCount")).toLongLong(),
                                           metadata.value(QStringLiteral("audioItemLength")).toLongLong()};
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(metadata.value(QStringLiteral("audioItemDuration")).typeId(), QMetaType::Double);
        EXPECT_DOUBLE_EQ(metadata.value(QStringLiteral("audioItemDuration")).toDouble(), c.duration);
        EXPECT_EQ(metadata.value(platform::metadata::widthKey), QVariant(qint64(1280)));
        EXPECT_EQ(metadata.value(platform::metadata::heightKey), QVariant(qint64(720)));
        EXPECT_EQ(metadata.value(QStringLiteral("universal")), QVariant(false));
        EXPECT_EQ(metadata.value(QStringLiteral("creatorURL")), QVariant(QStringLiteral("https://example.com/me")));
        // The exact size depends on how the XML is written, so only a size above zero is required.
        EXPECT_GT(metadata.value(platform::metadata::fileSizeKey).toLongLong(), 0);
    }
}

// Snippets come from downloads and other people: every broken property list is the object's metadata
// error, and the object then shows its "File" row alone.
TEST_F(SnippetObjectTest, BrokenPropertyListsGiveTheMetadataErrorAndNoMetadata)
{
    const QString folder = this->folder(QStringLiteral("Broken"));
    // Lies outside the snippets tree and holds the target for the case with the link.
    const QString outside = testsupport::temporaryFolder();
    // Takes any value as the root, which lets a case write a well-formed property list whose top
    // level is not a dictionary.
    const auto plist = [](const PlistValue &root) { return platform::PropertyList::writeXML(root); };
    // Valid settings, taken from the fixture, so that in the cases about slides only the slides
    // are wrong.
    const PlistDictionary settings = snippetfixtures::propertyList({}).value(QStringLiteral("settings")).toDictionary();
    struct Case {
        const char *name;
        std::function<void(const QString &package)> write;
    };
    // Each writer gets the package path and breaks one thing: the file is absent, cannot be
    // parsed, is too large, has the wrong shape or is a link. Everything has to end in the same
    // error code.
    const std::vector<Case> cases{
        {"missing", [](const QString &package) { QDir().mkpath(package); }},
        {"malformed",
         [](const QString &p) {
             snippetfixtures::writeBytes(p + QStringLiteral("/Slideshow.plist"), "<plist><dict><key>");
         }},
        {"huge",
         [](const QString &p) {
             // Starts with the signature of a binary property list and is then stretched to one
             // byte above the limit, the smallest size that must be refused.
             snippetfixtures::writeBytes(p + QStringLiteral("/Slideshow.plist"), "bplist00");
             QFile file(p + QStringLiteral("/Slideshow.plist"));
             ASSERT_TRUE(file.resize(SVSnippetPackage::largestPropertyList + 1));
         }},
        {"an array at the top",
         [&](const QString &p) {
             snippetfixtures::writeBytes(p + QStringLiteral("/Slideshow.plist"), plist(PlistValue(PlistArray{})));
         }},
        {"settings that are text",
         [&](const QString &p) {
             snippetfixtures::writeBytes(
                 p + QStringLiteral("/Slideshow.plist"),
                 plist(PlistValue(PlistDictionary{{QStringLiteral("settings"), QStringLiteral("wide")},
                                                  {QStringLiteral("slides"), PlistArray{}}})));
         }},
        {"slides that are a dictionary",
         [&](const QString &p) {
             snippetfixtures::writeBytes(
                 p + QStringLiteral("/Slideshow.plist"),
                 plist(PlistValue(PlistDictionary{{QStringLiteral("settings"), settings},
                                                  {QStringLiteral("slides"), PlistDictionary{}}})));
         }},
        {"no slides",
         [&](const QString &p) {
             snippetfixtures::writeBytes(p + QStringLiteral("/Slideshow.plist"),
                                         plist(PlistValue(PlistDictionary{{QStringLiteral("settings"), settings}})));
         }},
        {"a link to a property list elsewhere",
         [&](const QString &p) {
             // The target is a complete, valid package, so the refusal can only come from the
             // property list being a link. A package that is itself a link is accepted, as a later
             // test shows.
             snippetfixtures::write(outside + QStringLiteral("/Real.svs"));
             QDir().mkpath(p);
             QFile::link(outside + QStringLiteral("/Real.svs/Slideshow.plist"), p + QStringLiteral("/Slideshow.plist"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString package = folder + QStringLiteral("/Broken.svs");
        // The cases share one path. What an earlier case wrote must go first: an old property list
        // would make the "missing" case pass for the wrong reason, and a link cannot be created
        // where a file exists.
        QDir(package).removeRecursively();
        c.write(package);
        const auto object = std::make_shared<SVSnippetObject>(QUrl::fromLocalFile(package));
        EXPECT_EQ(metadataError(*object), ObjectError::Code::metadataFailed);
        // The same failure is checked a second time through the asynchronous load, which keeps the
        // error in the object instead of throwing it. The metadata must then stay unset, and the
        // rows shrink to the file name.
        object->loadMetadataAsync();
        ASSERT_TRUE(testsupport::spinUntil([&] { return object->metadataError() != nullptr; }));
        EXPECT_FALSE(object->metadata());
        EXPECT_EQ(labels(object->localizedMetadata()), QStringList{QStringLiteral("File: Broken.svs")});
    }
    // Here not even the package folder exists, and the error is still the same one.
    EXPECT_EQ(metadataError(SVSnippetObject(QUrl::fromLocalFile(folder + QStringLiteral("/Gone.svs")))),
              ObjectError::Code::metadataFailed);
}

TEST_F(SnippetObjectTest, InfoRowsShowStageSizeAndFileSize)
{
    const QString package = snippetfixtures::write(folder(QStringLiteral("Titles")) + QStringLiteral("/Rows.svs"));
    SVSnippetObject object(QUrl::fromLocalFile(package));
    // The metadata is set by hand, so the rows show these values whatever the package holds.
    // 2500000 bytes read as 2.5 MB because the units are decimal.
    object.setMetadata(Metadata{{platform::metadata::widthKey, qint64(1920)},
                                {platform::metadata::heightKey, qint64(1080)},
                                {platform::metadata::fileSizeKey, qint64(2500000)}});
    const auto rows = object.localizedMetadata();
    EXPECT_EQ(labels(rows),
              (QStringList{QStringLiteral("File: Rows.svs"), QStringLiteral("Stage Size: 1920 \u00d7 1080 Pixels"),
                           QStringLiteral("File Size: 2.5 MB")}));
    // Rows need distinct identifiers to be told apart. The file row also carries an action.
    EXPECT_NE(rows[0].identifier, rows[1].identifier);
    EXPECT_TRUE(rows[0].action);
    EXPECT_EQ(object.localFileUTI(), QStringLiteral("com.halvorn.slidovia.file.svs"));
}

TEST_F(SnippetObjectTest, EverySnippetSharesOneIcon)
{
    const QString first = snippetfixtures::write(folder(QStringLiteral("A")) + QStringLiteral("/One.svs"));
    const QString second = snippetfixtures::write(folder(QStringLiteral("B")) + QStringLiteral("/Two.svs"));
    const QImage one = SVSnippetObject(QUrl::fromLocalFile(first)).loadThumbnail();
    const QImage two = SVSnippetObject(QUrl::fromLocalFile(second)).loadThumbnail();
    EXPECT_FALSE(one.isNull());
    // Equal cache keys mean that both images share the same pixel data, which is more than looking
    // alike: the icon is made once and not per snippet. A missing package throws and does not fall
    // back to the icon.
    EXPECT_EQ(one.cacheKey(), two.cacheKey());
    EXPECT_THROW(SVSnippetObject(QUrl::fromLocalFile(root + QStringLiteral("/Gone.svs"))).loadThumbnail(), ObjectError);
}

TEST_F(SnippetObjectTest, FolderSourceListsPlainFoldersUnderTheirDisplayNames)
{
    folder(QStringLiteral("Intros"));
    folder(QStringLiteral("Split Screens"));
    folder(QStringLiteral(".hidden"));
    // A package is a folder on disk as well, so the source has to tell it from a plain folder. The
    // hidden folder, the loose file and the link to a folder elsewhere must be left out too.
    snippetfixtures::write(root + QStringLiteral("/Loose.svs"));
    snippetfixtures::writeBytes(root + QStringLiteral("/notes.txt"), "x");
    const QString outside = testsupport::temporaryFolder();
    QFile::link(outside, root + QStringLiteral("/Elsewhere"));

    const auto source = std::make_shared<SVSnippetFolderSource>();
    QStringList names;
    for (const auto &container : source->loadSnippetContainers(std::nullopt, source->filter()))
        names.append(container->name());
    // Sorted here because the order in which the source answers is not part of this check.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Intros"), QStringLiteral("Split Screens")}));
    // The source accepts its own kind of filter. A plain base filter is an error and not a request
    // for everything.
    EXPECT_THROW(
        source->loadSnippetContainers(std::nullopt, std::make_shared<platform::mediabrowser::Object::Filter>()),
        platform::mediabrowser::ContainerError);
}

// The pack installer links snippets into the tree: such a link stands for its package, whose inside is then
// read as any package's.
TEST_F(SnippetObjectTest, LinkedPackageIsListedAndReadLikeItsTarget)
{
    // The real package lies outside the tree, and only a link to it is placed in the folder that
    // the container reads.
    const QString pack = testsupport::temporaryFolder();
    const QString target = snippetfixtures::write(pack + QStringLiteral("/Journey.svs"));
    const QString titles = folder(QStringLiteral("Titles"));
    ASSERT_TRUE(QFile::link(target, titles + QStringLiteral("/Journey.svs")));
    const auto container =
        std::make_shared<SVSnippetFolderContainer>(QUrl::fromLocalFile(titles), std::nullopt, nullptr);
    container->load();
    // load() finishes later, so the objects may be counted only once the state is loaded.
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return container->loadState() == platform::mediabrowser::Container::LoadState::loaded; }));
    ASSERT_EQ(container->objects().size(), 1u);
    // Casting to a reference throws when the listed object is of another type, which ends the test
    // at this point.
    const auto &object = dynamic_cast<const SVSnippetObject &>(*container->objects().front());
    // The object keeps the path of the link, not of its target, so it stays a member of the folder
    // it was listed in. Its contents are still read through the link: one slide, as the fixture
    // writes by default, and a file size above zero.
    EXPECT_EQ(object.path(), titles + QStringLiteral("/Journey.svs"));
    const Metadata metadata = object.loadMetadata();
    EXPECT_EQ(metadata.value(QStringLiteral("slideCount")), QVariant(qint64(1)));
    EXPECT_GT(metadata.value(platform::metadata::fileSizeKey).toLongLong(), 0);
}

TEST_F(SnippetObjectTest, FolderContainerTakesSnippetsOnly)
{
    const QString titles = folder(QStringLiteral("Titles"));
    snippetfixtures::write(titles + QStringLiteral("/One.svs"));
    // A file without the snippet extension, which the container must pass over.
    snippetfixtures::writeBytes(titles + QStringLiteral("/photo.jpg"), "not really");
    // A name that is not UTF-8 cannot be opened by the name it shows under: it is passed over unharmed.
    const QByteArray strange = QFile::encodeName(titles) + "/\xff\xfe.svs";
    // Made with the system call because Qt takes paths as QString and could not pass these bytes
    // on unchanged. 0xff and 0xfe never occur in valid UTF-8.
    ASSERT_EQ(::mkdir(strange.constData(), 0700), 0);

    const auto container =
        std::make_shared<SVSnippetFolderContainer>(QUrl::fromLocalFile(titles), std::nullopt, nullptr);
    container->load();
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return container->loadState() == platform::mediabrowser::Container::LoadState::loaded; }));
    // Asserted and not merely expected, because front() below needs an object to be there. Of
    // three entries in the folder only One.svs may remain, and the count text then uses the
    // singular.
    ASSERT_EQ(container->objects().size(), 1u);
    EXPECT_EQ(container->objects().front()->name(), QStringLiteral("One.svs"));
    EXPECT_EQ(container->localizedObjectCount(), QStringLiteral("1 file"));
    // The name has the right extension but nothing exists at the path, so creating the object
    // throws and does not answer an empty one.
    EXPECT_THROW(
        container->createObject(QUrl::fromLocalFile(titles + QStringLiteral("/Gone.svs")), *container->filter()),
        ObjectError);
    // Qt cannot name it to remove it.
    ::rmdir(strange.constData());
}

} // namespace
