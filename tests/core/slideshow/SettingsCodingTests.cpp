#include "SettingsTestFixture.h"

#include "document/SVMediaFileRef.h"
#include "effects/SVBackgroundRemovalEffectObject.h"
#include "effects/SVStrokeEffectObject.h"
#include "model/SVColor.h"
#include "model/SVCustomGuide.h"
#include "model/SVSnippetInfo.h"
#include "model/SVTransform.h"

#include "platform/coding/PropertyList.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

namespace {

using SettingsCodingTests = SettingsTestFixture;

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
    EXPECT_EQ(plist.value("cameraLayerSize").toString(), "{1280, 720}");
    EXPECT_FALSE(plist.contains("playbackVariant"));
    EXPECT_FALSE(plist.contains("displayInfo"));
    EXPECT_FALSE(plist.contains("customHorizontalGuides"));
    EXPECT_FALSE(plist.contains("backgroundFile"));

    const auto read = readPlist(plist, document);
    // displayInfo is compared but not carried by this road.
    EXPECT_FALSE(read->displayInfo());
    EXPECT_FALSE(*read == *settings);
    read->setDisplayInfo(true);
    EXPECT_TRUE(*read == *settings);
    EXPECT_EQ(read->identifier(), settings->identifier());
    EXPECT_EQ(read->cameraLayerSize(), QSizeF(1280, 720));
    EXPECT_EQ(read->playbackVariant(), std::nullopt);
    EXPECT_EQ(read->countOfCustomHorizontalGuides(), 0);
    EXPECT_EQ(read->backgroundTransform()->parent(), read);
    EXPECT_EQ(read->backgroundTransform()->document(), document);
    EXPECT_EQ(read->snippetInfo()->parent(), read);
}

TEST_F(SettingsCodingTests, MissingKeysTakeTheUserDefaults)
{
    SVSettings::setDefaultValue(QStringLiteral("From defaults"), "title");
    SVSettings::setDefaultValue(qint64(1024), "width");
    platform::PlistDictionary plist = settings->plist();
    plist.remove("title");
    plist.remove("width");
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
    const Case cases[] = {
        {"resizeBehavior", qint64(3)}, {"width", "wide"},
        {"loops", qint64(1)},          {"title", qint64(4)},
        {"cameraLayerSize", "640x1"},  {"backgroundColor", "black"},
    };
    const auto reference = readPlist(platform::PlistDictionary());
    for (const Case &c : cases) {
        const auto read = readPlist(platform::PlistDictionary{{c.key, c.value}});
        EXPECT_EQ(read->resizeBehavior(), 1) << c.key;
        EXPECT_EQ(read->width(), 3840) << c.key;
        EXPECT_FALSE(read->loops()) << c.key;
        EXPECT_TRUE(read->title().isEmpty()) << c.key;
        EXPECT_EQ(read->cameraLayerSize(), QSizeF(640, 480)) << c.key;
        EXPECT_EQ(read->backgroundColor()->values(), reference->backgroundColor()->values()) << c.key;
    }
    EXPECT_EQ(readPlist(platform::PlistDictionary{{"height", 720.9}})->height(), 720);
}

TEST_F(SettingsCodingTests, EveryPropertyListRaisesTheSnippetRevision)
{
    const qint64 before = settings->snippetInfo()->revision();
    settings->plist();
    const platform::PlistDictionary plist = settings->plist();
    EXPECT_EQ(settings->snippetInfo()->revision(), before + 2);
    EXPECT_EQ(readPlist(plist)->snippetInfo()->revision(), before + 2);
}

TEST_F(SettingsCodingTests, BackgroundRemovalNeverTravels)
{
    const auto removal = std::make_shared<SVBackgroundRemovalEffectObject>();
    settings->setCameraLayerBackgroundRemovalEffect(removal);
    const auto read = readPlist(settings->plist());
    EXPECT_NE(read->cameraLayerBackgroundRemovalEffect(), removal);
    EXPECT_NE(read->cameraLayerBackgroundRemovalEffect(), nullptr);
}

TEST(SettingsSizeText, ParsesTheWrittenFormAndRejectsOthers)
{
    EXPECT_EQ(SVSettings::sizeString(QSizeF(640, 480)), "{640, 480}");
    EXPECT_EQ(SVSettings::sizeString(QSizeF(0.5, 1e-3)), "{0.5, 0.001}");
    EXPECT_EQ(SVSettings::sizeFromString("{1280, 720}"), QSizeF(1280, 720));
    EXPECT_EQ(SVSettings::sizeFromString(" {1.5,2} "), QSizeF(1.5, 2));
    for (const char *bad : {"", "{1280}", "1280, 720", "{a, b}", "{1, 2, 3}"})
        EXPECT_EQ(SVSettings::sizeFromString(bad), std::nullopt) << bad;
}

TEST_F(SettingsCodingTests, EqualityIgnoresGuidesVariantAndEffectParameters)
{
    const auto other = readPlist(settings->plist());
    settings->snippetInfo()->setRevision(other->snippetInfo()->revision());
    EXPECT_TRUE(*settings == *other);
    other->setPlaybackVariant(QStringLiteral("C"));
    other->setCustomVerticalGuides({std::make_shared<SVCustomGuide>(1.0)});
    other->cameraLayerStrokeEffect()->setWidth(42.0);
    EXPECT_TRUE(*settings == *other);
    other->setEmail("a@b.example");
    EXPECT_FALSE(*settings == *other);
}

TEST_F(SettingsCodingTests, DescriptionShowsEveryLineInOrder)
{
    settings->setMutedAudioTracks({10, 30});
    const QStringList lines = settings->description().split('\n');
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
    for (qsizetype i = 0; i < expectedInOrder.size(); ++i)
        EXPECT_EQ(lines.value(i), expectedInOrder[i]) << i;
    EXPECT_EQ(lines.value(expectedInOrder.size()), "    snippetInfo = SVSnippetInfo");
    EXPECT_EQ(lines.value(lines.size() - 2), "}");
    EXPECT_EQ(lines.last(), "");
}

TEST_F(SettingsCodingTests, UpgradeAsksTheChildren)
{
    EXPECT_FALSE(settings->upgrade(SVModelObject::modelVersion, settings));
    EXPECT_FALSE(settings->index().has_value());
}

TEST_F(SettingsCodingTests, SavedPackagesAreReadWithoutOpeningTheDocument)
{
    const QString folder = testsupport::temporaryFolder();
    const QUrl package = QUrl::fromLocalFile(folder);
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
    EXPECT_EQ(SVSettings::settingsForDocument(package), nullptr);

    settings->setWidth(1000);
    write(platform::PlistDictionary{{"settings", settings->plist()}, {"slides", platform::PlistArray{}}});
    const auto read = SVSettings::settingsForDocument(package);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->width(), 1000);
    EXPECT_EQ(read->document(), nullptr);

    QFile garbage(QDir(folder).filePath("Slideshow.plist"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    garbage.write("not a property list");
    garbage.close();
    EXPECT_EQ(SVSettings::plistForDocument(package), std::nullopt);
}

} // namespace
