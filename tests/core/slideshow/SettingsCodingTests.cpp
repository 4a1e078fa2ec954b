/*
 * Checks how slide show settings are written, read back, compared and described. They travel by
 * two roads, a property list and a structured tree, which carry different fields and react
 * differently to a value they cannot read. Missing or unusable entries in a property list fall
 * back to defaults, and a stage size must be positive whichever way it arrives. The last tests
 * save a Slideshow.plist in a temporary folder and read the settings from there without a
 * document. The fixture provides the settings, their document and the undo manager that the tests
 * share.
 */
#include "SettingsTestFixture.h"

#include "core/model/ValueObjectsTestSupport.h"

#include "document/SVMediaFileRef.h"
#include "effects/SVBackgroundRemovalEffectObject.h"
#include "effects/SVStrokeEffectObject.h"
#include "model/SVColor.h"
#include "model/SVCustomGuide.h"
#include "model/SVSnippetInfo.h"
#include "model/SVTransform.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/PropertyList.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

namespace {

using SettingsCodingTests = SettingsTestFixture;

// Builds a new settings object from the list, leaving the fixture's own untouched for comparison.
// Callers that leave the document out read detached settings.
std::shared_ptr<SVSettings> readPlist(const platform::PlistDictionary &plist,
                                      const std::shared_ptr<SVDocument> &document = {})
{
    return SVModelObject::make<SVSettings>(plist, document, nullptr);
}

TEST_F(SettingsCodingTests, PropertyListRoundTripKeepsWhatTheRoadCarries)
{
    settings->setWidth(1280);
    settings->setHeight(720);
    settings->setResizeBehavior(2);
    settings->setLoops(true);
    settings->setTitle("Title");
    settings->setUrl("https://example.org");
    settings->setWatermarkString(QStringLiteral("mark"));
    settings->setMutedAudioTracks({10, 30});
    settings->setCameraLayerSize(QSizeF(1280, 720));
    settings->setBackgroundTransform(std::make_shared<SVTransform>(1.0, 2.0, 3.0, 4.0));
    settings->setPlaybackVariant(QStringLiteral("B"));
    settings->setDisplayInfo(true);
    settings->setCustomHorizontalGuides({std::make_shared<SVCustomGuide>(5.0)});

    const platform::PlistDictionary plist = settings->plist();
    EXPECT_EQ(plist.value("URL").toString(), "https://example.org");
    // On this road a size is stored as text, with a space after the comma.
    EXPECT_EQ(plist.value("cameraLayerSize").toString(), "{1280, 720}");
    // The variant, the info flag and the guides were all set above and are left out by this road.
    // The background file is absent because none was set.
    EXPECT_FALSE(plist.contains("playbackVariant"));
    EXPECT_FALSE(plist.contains("displayInfo"));
    EXPECT_FALSE(plist.contains("customHorizontalGuides"));
    EXPECT_FALSE(plist.contains("backgroundFile"));

    const auto read = readPlist(plist, document);
    // displayInfo is compared but not carried by this road.
    EXPECT_FALSE(read->displayInfo());
    EXPECT_FALSE(*read == *settings);
    read->setDisplayInfo(true);
    // Equal although the variant and the guides were lost, since equality does not look at them.
    // The snippet revision agrees as well: plist() raises it before writing it down.
    EXPECT_TRUE(*read == *settings);
    EXPECT_EQ(read->identifier(), settings->identifier());
    EXPECT_EQ(read->cameraLayerSize(), QSizeF(1280, 720));
    EXPECT_EQ(read->playbackVariant(), std::nullopt);
    EXPECT_EQ(read->countOfCustomHorizontalGuides(), 0);
    // The children must belong to the settings just read, not to those they were written from.
    EXPECT_EQ(read->backgroundTransform()->parent(), read);
    EXPECT_EQ(read->backgroundTransform()->document(), document);
    EXPECT_EQ(read->snippetInfo()->parent(), read);
}

TEST_F(SettingsCodingTests, MissingKeysTakeTheUserDefaults)
{
    // The defaults have to be stored before the read, because the reader looks them up for each
    // key it does not find.
    SVSettings::setDefaultValue(QStringLiteral("From defaults"), "title");
    SVSettings::setDefaultValue(qint64(1024), "width");
    platform::PlistDictionary plist = settings->plist();
    plist.remove("title");
    plist.remove("width");
    // An absent author has a source of its own, the current user's full name.
    plist.remove("author");
    const auto read = readPlist(plist);
    EXPECT_EQ(read->title(), "From defaults");
    EXPECT_EQ(read->width(), 1024);
    EXPECT_EQ(read->author(), SVSettings::currentUserFullName());
}

TEST_F(SettingsCodingTests, PropertyListReaderSkipsValuesOfAnotherKind)
{
    struct Case {
        const char *key;
        platform::PlistValue value;
    };
    // Each entry is unusable for its key. A whole number does not pass for a flag, text does not
    // pass for a width, and 3 is a number but is not taken as a resize behaviour.
    const Case cases[] = {
        {"resizeBehavior", qint64(3)}, {"width", "wide"},
        {"loops", qint64(1)},          {"title", qint64(4)},
        {"cameraLayerSize", "640x1"},  {"backgroundColor", "black"},
    };
    // Read from an empty list, this shows the colour that applies when none is stored.
    const auto reference = readPlist(platform::PlistDictionary());
    for (const Case &c : cases) {
        // Each list holds nothing but the bad entry, so every field below should show its default,
        // and one bad value must not disturb the others.
        const auto read = readPlist(platform::PlistDictionary{{c.key, c.value}});
        EXPECT_EQ(read->resizeBehavior(), 1) << c.key;
        EXPECT_EQ(read->width(), 3840) << c.key;
        EXPECT_FALSE(read->loops()) << c.key;
        EXPECT_TRUE(read->title().isEmpty()) << c.key;
        EXPECT_EQ(read->cameraLayerSize(), QSizeF(640, 480)) << c.key;
        EXPECT_EQ(read->backgroundColor()->values(), reference->backgroundColor()->values()) << c.key;
    }
    // A real is accepted for a whole number and cut, not rounded: 720.9 gives 720.
    EXPECT_EQ(readPlist(platform::PlistDictionary{{"height", 720.9}})->height(), 720);
}

TEST_F(SettingsCodingTests, EveryPropertyListRaisesTheSnippetRevision)
{
    const qint64 before = settings->snippetInfo()->revision();
    // Called only for its side effect, the raised revision.
    settings->plist();
    const platform::PlistDictionary plist = settings->plist();
    EXPECT_EQ(settings->snippetInfo()->revision(), before + 2);
    // The second list already holds the value raised twice, so the counter goes up before it is
    // written.
    EXPECT_EQ(readPlist(plist)->snippetInfo()->revision(), before + 2);
}

TEST_F(SettingsCodingTests, BackgroundRemovalNeverTravels)
{
    const auto removal = std::make_shared<SVBackgroundRemovalEffectObject>();
    settings->setCameraLayerBackgroundRemovalEffect(removal);
    const auto read = readPlist(settings->plist());
    // The reader creates an effect of its own: not the one that was set, but not null either.
    EXPECT_NE(read->cameraLayerBackgroundRemovalEffect(), removal);
    EXPECT_NE(read->cameraLayerBackgroundRemovalEffect(), nullptr);
}

TEST(SettingsSizeText, ParsesTheWrittenFormAndRejectsOthers)
{
    EXPECT_EQ(SVSettings::sizeString(QSizeF(640, 480)), "{640, 480}");
    // Fractions are written in plain decimals, so 1e-3 becomes 0.001 with no exponent.
    EXPECT_EQ(SVSettings::sizeString(QSizeF(0.5, 1e-3)), "{0.5, 0.001}");
    EXPECT_EQ(SVSettings::sizeFromString("{1280, 720}"), QSizeF(1280, 720));
    // Parsing is looser than writing: outer spaces and a missing space after the comma are
    // accepted.
    EXPECT_EQ(SVSettings::sizeFromString(" {1.5,2} "), QSizeF(1.5, 2));
    // In turn: no text, one number, no braces, no digits and one number too many. Each gives an
    // empty result instead of a partly filled size.
    for (const char *bad : {"", "{1280}", "1280, 720", "{a, b}", "{1, 2, 3}"})
        EXPECT_EQ(SVSettings::sizeFromString(bad), std::nullopt) << bad;
}

TEST_F(SettingsCodingTests, EqualityIgnoresGuidesVariantAndEffectParameters)
{
    const auto other = readPlist(settings->plist());
    // The revision takes part in the comparison, so it is made equal first and cannot decide the
    // result.
    settings->snippetInfo()->setRevision(other->snippetInfo()->revision());
    EXPECT_TRUE(*settings == *other);
    other->setPlaybackVariant(QStringLiteral("C"));
    other->setCustomVerticalGuides({std::make_shared<SVCustomGuide>(1.0)});
    // The stroke effect's width may differ without the settings counting as different.
    other->cameraLayerStrokeEffect()->setWidth(42.0);
    EXPECT_TRUE(*settings == *other);
    // One field that does count is enough to make them unequal, which shows that the earlier
    // matches were not automatic.
    other->setEmail("a@b.example");
    EXPECT_FALSE(*settings == *other);
}

TEST_F(SettingsCodingTests, DescriptionShowsEveryLineInOrder)
{
    settings->setMutedAudioTracks({10, 30});
    const QStringList lines = settings->description().split('\n');
    // Position in this list equals line number in the text, so the loop checks the order as well
    // as the wording. An unset file prints two spaces before nil, and the resize behaviour appears
    // as a word, not as its number.
    const QStringList expectedInOrder = {
        "SVSettings",
        "{",
        "    identifier = " + settings->identifier(),
        "    width = 3840",
        "    height = 2160",
        "    loops = false",
        "    resizeBehavior = crop",
        "    backgroundColor = " + settings->backgroundColor()->description(),
        "    backgroundFile =  nil",
        "    backgroundTransform = " + settings->backgroundTransform()->description(),
        "    backgroundOpacity = 1.0",
        "    backgroundLocked = false",
        "    backgroundHidden = false",
        "    foregroundFile =  nil",
        "    foregroundTransform = " + settings->foregroundTransform()->description(),
        "    foregroundOpacity = 1.0",
        "    foregroundLocked = false",
        "    foregroundHidden = false",
        "    title = \"\"",
        "    subtitle = \"\"",
        "    notes = \"\"",
        "    author = \"" + settings->author() + "\"",
        "    organization = \"\"",
        "    copyright = \"\"",
        "    url = \"\"",
        "    email = \"\"",
        "    mutedAudioTracks = [10, 30]",
    };
    // value() returns an empty string beyond the end, so a description that is too short fails the
    // comparison instead of reading out of range.
    for (qsizetype i = 0; i < expectedInOrder.size(); ++i)
        EXPECT_EQ(lines.value(i), expectedInOrder[i]) << i;
    EXPECT_EQ(lines.value(expectedInOrder.size()), "    snippetInfo = SVSnippetInfo");
    // The text ends with a line break, so splitting leaves an empty last item and the closing
    // brace is second to last.
    EXPECT_EQ(lines.value(lines.size() - 2), "}");
    EXPECT_EQ(lines.last(), "");
}

TEST_F(SettingsCodingTests, UpgradeAsksTheChildren)
{
    EXPECT_FALSE(settings->upgrade(SVModelObject::modelVersion, settings));
    EXPECT_FALSE(settings->index().has_value());
}

// Nothing can be drawn on a stage without area: such a size is ignored wherever it comes from.
TEST_F(SettingsCodingTests, StageSizeStaysPositive)
{
    for (const qint64 bad : {qint64(0), qint64(-1920)}) {
        // The setters ignore these sizes entirely: the old values stay and no undo step is
        // recorded.
        settings->setWidth(bad);
        settings->setHeight(bad);
    }
    EXPECT_EQ(settings->width(), 3840);
    EXPECT_EQ(settings->height(), 2160);
    EXPECT_FALSE(undoManager->canUndo());

    SVSettings::setDefaultValue(QVariant(qlonglong(0)), QStringLiteral("width"));
    SVSettings::setDefaultValue(QVariant(qlonglong(-5)), QStringLiteral("height"));
    // A bad stored default must be passed over as well, or new settings would start with a width
    // of 0.
    EXPECT_EQ(SVModelObject::make<SVSettings>(nullptr)->width(), 3840);
    EXPECT_EQ(SVModelObject::make<SVSettings>(nullptr)->height(), 2160);
    // Removed before the reads below, so that their fallback cannot come from the bad defaults.
    clearDefaults();

    platform::PlistDictionary plist = settings->plist();
    plist.insert(QStringLiteral("width"), qint64(0));
    plist.insert(QStringLiteral("height"), -2.0);
    platform::PlistDictionary tree = valuetests::structuredTree(*settings);
    tree.insert(QStringLiteral("width"), qint64(-1));
    tree.insert(QStringLiteral("height"), qint64(0));
    // Both readers replace a number that is not positive. The structured one does not throw here,
    // as it does for a camera size it cannot read.
    for (const auto &read : {readPlist(plist), valuetests::decodeStructured<SVSettings>(tree)}) {
        EXPECT_EQ(read->width(), 3840);
        EXPECT_EQ(read->height(), 2160);
    }
}

TEST_F(SettingsCodingTests, CameraLayerSizeIsReadInEitherRoadsForm)
{
    const platform::PlistValue text(QStringLiteral("{1280, 720}"));
    // Reals and whole numbers may be mixed in the array form.
    const platform::PlistValue array(platform::PlistArray{1280.0, qint64(720)});
    for (const platform::PlistValue &stored : {text, array}) {
        platform::PlistDictionary plist = settings->plist();
        plist.insert(QStringLiteral("cameraLayerSize"), stored);
        platform::PlistDictionary tree = valuetests::structuredTree(*settings);
        tree.insert(QStringLiteral("cameraLayerSize"), stored);
        // Each reader has to understand both forms, not just the one its own road writes.
        EXPECT_EQ(readPlist(plist)->cameraLayerSize(), QSizeF(1280, 720));
        EXPECT_EQ(valuetests::decodeStructured<SVSettings>(tree)->cameraLayerSize(), QSizeF(1280, 720));
    }
    for (const platform::PlistValue &bad :
         {platform::PlistValue(QStringLiteral("{1280}")), platform::PlistValue(platform::PlistArray{1.0}),
          platform::PlistValue(true)}) {
        platform::PlistDictionary plist = settings->plist();
        plist.insert(QStringLiteral("cameraLayerSize"), bad);
        // The roads part on bad input: the property-list reader falls back to 640 by 480, while
        // the structured reader below rejects the whole tree.
        EXPECT_EQ(readPlist(plist)->cameraLayerSize(), QSizeF(640, 480));
        platform::PlistDictionary tree = valuetests::structuredTree(*settings);
        tree.insert(QStringLiteral("cameraLayerSize"), bad);
        EXPECT_THROW(valuetests::decodeStructured<SVSettings>(tree), platform::CodingError);
    }
}

TEST_F(SettingsCodingTests, SavedPackagesOfEitherRoadKeepWhatTheyStore)
{
    const QString folder = testsupport::temporaryFolder();
    const QUrl package = QUrl::fromLocalFile(folder);
    // Truncate lets a later call replace the earlier package content completely. The file is
    // closed when the lambda ends, so the data is on disk before it is read. An ASSERT needs a
    // function that returns void, which this lambda does.
    const auto write = [&](const platform::PlistDictionary &stored) {
        QFile file(QDir(folder).filePath("Slideshow.plist"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(platform::PropertyList::writeXML(
            platform::PlistDictionary{{"settings", stored}, {"slides", platform::PlistArray{}}}));
    };
    settings->setCameraLayerSize(QSizeF(1280, 720));
    settings->setPlaybackVariant(QStringLiteral("B"));
    settings->setCustomVerticalGuides({std::make_shared<SVCustomGuide>(120.0)});

    // This road does carry the variant and the guides, so finding them after the read shows that
    // the structured form was understood as such.
    write(valuetests::structuredTree(*settings));
    const auto structured = SVSettings::settingsForDocument(package);
    ASSERT_TRUE(structured);
    EXPECT_EQ(structured->cameraLayerSize(), QSizeF(1280, 720));
    EXPECT_EQ(structured->playbackVariant(), QStringLiteral("B"));
    ASSERT_EQ(structured->countOfCustomVerticalGuides(), 1);
    EXPECT_EQ(structured->objectInCustomVerticalGuides(0)->value(), 120.0);

    // The property-list form, with a width that only that reader takes (a real is cut).
    platform::PlistDictionary plist = settings->plist();
    plist.insert(QStringLiteral("width"), 1500.5);
    // The same file now holds the other form. Getting 1500 from 1500.5 shows that the
    // property-list reader took over, and the camera size arrives as text this time.
    write(plist);
    const auto fromPlist = SVSettings::settingsForDocument(package);
    ASSERT_TRUE(fromPlist);
    EXPECT_EQ(fromPlist->width(), 1500);
    EXPECT_EQ(fromPlist->cameraLayerSize(), QSizeF(1280, 720));
}

TEST_F(SettingsCodingTests, SavedPackagesAreReadWithoutOpeningTheDocument)
{
    const QString folder = testsupport::temporaryFolder();
    const QUrl package = QUrl::fromLocalFile(folder);
    // A folder without the file is an ordinary case, answered with an empty result and not with an
    // exception.
    EXPECT_EQ(SVSettings::plistForDocument(package), std::nullopt);
    EXPECT_EQ(SVSettings::settingsForDocument(package), nullptr);

    const auto write = [&](const platform::PlistValue &root) {
        QFile file(QDir(folder).filePath("Slideshow.plist"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(platform::PropertyList::writeXML(root));
    };
    write(platform::PlistDictionary{{"slides", platform::PlistArray{}}});
    ASSERT_TRUE(SVSettings::plistForDocument(package).has_value());
    EXPECT_TRUE(SVSettings::plistForDocument(package)->contains("slides"));
    // The file can be read but has no settings entry. That gives null, not settings filled with
    // defaults.
    EXPECT_EQ(SVSettings::settingsForDocument(package), nullptr);

    settings->setWidth(1000);
    write(platform::PlistDictionary{{"settings", settings->plist()}, {"slides", platform::PlistArray{}}});
    const auto read = SVSettings::settingsForDocument(package);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->width(), 1000);
    // The settings come straight from the file, so they belong to no document.
    EXPECT_EQ(read->document(), nullptr);

    QFile garbage(QDir(folder).filePath("Slideshow.plist"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    garbage.write("not a property list");
    // Closed by hand because the object is still alive during the check below, and buffered text
    // might not have reached the disk yet.
    garbage.close();
    EXPECT_EQ(SVSettings::plistForDocument(package), std::nullopt);
}

} // namespace
