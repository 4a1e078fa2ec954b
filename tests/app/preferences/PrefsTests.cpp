/*
 * Checks what the preferences write to the settings store and what they make of the values they
 * find there, including numbers and types that fit no choice. The tests work on the shared
 * SVPrefs, SVLoggerConfig and platform::prefs(), so a key that a test writes is first covered by a
 * RestoredDefault, which puts the earlier state back. The registration test fills a UserDefaults
 * of its own instead and compares it with a full list of keys, types and values. Logger levels are
 * a second state beside the store: a stored level reaches the area loggers through
 * configureLogging.
 */
#include "MenuFixtures.h"

#include "SVApplicationStartup.h"
#include "SVExportSettingsFields.h"
#include "model/SVColor.h"
#include "model/SVModelPreferences.h"
#include "preferences/SVAppPreferences.h"
#include "preferences/SVLinkKeys.h"
#include "preferences/SVLoggerConfig.h"
#include "preferences/SVPrefs.h"

#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/foundation/LogCategories.h"
#include "support/TestSupport.h"

#include <QDir>
#include <algorithm>

#include <gtest/gtest.h>

namespace {

using menufixtures::RestoredDefault;

template <class Enum> Enum readBack(SVRawUserDefault<Enum> &preference, const QVariant &stored)
{
    // The value goes into the store under the preference's key, past its typed setter, so that
    // numbers and strings matching no enumerator can be stored as well. The key stays changed
    // afterwards; the caller has to hold a RestoredDefault for it.
    platform::prefs().setValue(preference.key(), stored);
    return preference.value();
}

TEST(Prefs, EnumerationsAreStoredByPositionAndUnknownNumbersReadAsTheDefault)
{
    auto &prefs = SVPrefs::shared();
    RestoredDefault grid(prefs.showGrid.key());
    RestoredDefault space(prefs.spaceKeyBehavior.key());
    RestoredDefault theme(prefs.userInterfaceTheme.key());
    // The stored number is the enumerator's position, so reordering an enumeration would change
    // the meaning of settings already stored. The number 3, the number -1 and a string all read as
    // the default, which here is the same choice as position 2.
    const struct {
        QVariant stored;
        SVPrefs::ShowGrid expected;
    } grids[] = {
        {0, SVPrefs::ShowGrid::never},
        {1, SVPrefs::ShowGrid::always},
        {2, SVPrefs::ShowGrid::whileDraggingLayer},
        {3, SVPrefs::ShowGrid::whileDraggingLayer},
        {-1, SVPrefs::ShowGrid::whileDraggingLayer},
        {QStringLiteral("always"), SVPrefs::ShowGrid::whileDraggingLayer},
    };
    for (const auto &row : grids) {
        SCOPED_TRACE(row.stored.toString().toStdString());
        EXPECT_EQ(readBack(prefs.showGrid, row.stored), row.expected);
    }
    EXPECT_EQ(readBack(prefs.spaceKeyBehavior, 1), SVPrefs::SpaceKeyBehavior::playPause);
    EXPECT_EQ(readBack(prefs.spaceKeyBehavior, 2), SVPrefs::SpaceKeyBehavior::playStop);
    EXPECT_EQ(readBack(prefs.userInterfaceTheme, 2), SVPrefs::UserInterfaceTheme::system);

    prefs.showGrid.setValue(SVPrefs::ShowGrid::always);
    // The opposite direction: the typed setter has to leave the plain number 1 in the store, the
    // same form that the table above reads.
    EXPECT_EQ(platform::prefs().value(prefs.showGrid.key()).toLongLong(), 1);
    // fromRaw itself reports an unknown number as std::nullopt. It is the preference's value()
    // that puts the default in its place.
    EXPECT_EQ(SVRawUserDefault<SVPrefs::ShowGrid>::fromRaw(3), std::nullopt);
    EXPECT_EQ(SVRawUserDefault<SVPrefs::PanDirection>::fromRaw(-1), std::nullopt);
}

TEST(Prefs, DefaultsOfTheEnumeratedPreferences)
{
    auto &prefs = SVPrefs::shared();
    // defaultValue() does not depend on what is stored, so these checks need no RestoredDefault.
    // Only the vertical pan below is written, and therefore covered.
    EXPECT_EQ(prefs.userInterfaceTheme.defaultValue(), SVPrefs::UserInterfaceTheme::dark);
    EXPECT_EQ(prefs.audioLinkingPolicy.defaultValue(), SVPrefs::AudioLinkingPolicy::smart);
    EXPECT_EQ(prefs.imageHorizontalZoomDirection.defaultValue(), SVPrefs::ZoomDirection::alternating);
    EXPECT_EQ(prefs.videoZoomDirection.defaultValue(), SVPrefs::ZoomDirection::in);
    EXPECT_EQ(prefs.imagePanoramaPanDirection.defaultValue(), SVPrefs::PanDirection::right);
    // The vertical pan's "up" is stored as 0 and reads back as "right".
    RestoredDefault vertical(prefs.imageVerticalPanDirection.key());
    prefs.imageVerticalPanDirection.setValue(SVPrefs::PanDirection::up);
    EXPECT_EQ(platform::prefs().value(prefs.imageVerticalPanDirection.key()).toLongLong(), 0);
    EXPECT_EQ(prefs.imageVerticalPanDirection.value(), SVPrefs::PanDirection::right);
}

TEST(Prefs, ChangesArePublishedAndTheThemeFollowsThem)
{
    auto &prefs = SVPrefs::shared();
    RestoredDefault theme(prefs.userInterfaceTheme.key());
    std::vector<SVPrefs::UserInterfaceTheme> published;
    int changes = 0;
    // Both tokens are declared after the variables their callbacks write to and after the
    // RestoredDefault. They are destroyed first, so restoring the key at the end comes after they
    // are gone.
    auto themeToken = prefs.userInterfaceTheme.didChange().sink(
        [&](SVPrefs::UserInterfaceTheme value) { published.push_back(value); });
    auto storeToken = prefs.objectWillChange().sink([&] { ++changes; });
    prefs.userInterfaceTheme.setValue(SVPrefs::UserInterfaceTheme::light);
    // A write straight into the store is noticed too, and subscribers get the value as it would be
    // read: 7 names no theme, so dark, the default, is published. Together with the typed write
    // this makes two changes.
    platform::prefs().setValue(prefs.userInterfaceTheme.key(), 7);
    EXPECT_EQ(published, (std::vector{SVPrefs::UserInterfaceTheme::light, SVPrefs::UserInterfaceTheme::dark}));
    EXPECT_EQ(changes, 2);

    // The preference and the appearance each have an enumeration of their own with the same three
    // names. The table ties them by name, so a different order in one of them does not matter as
    // long as the mapping holds.
    const struct {
        SVPrefs::UserInterfaceTheme stored;
        SVAppearance::UserInterfaceTheme shown;
    } themes[] = {{SVPrefs::UserInterfaceTheme::dark, SVAppearance::UserInterfaceTheme::dark},
                  {SVPrefs::UserInterfaceTheme::light, SVAppearance::UserInterfaceTheme::light},
                  {SVPrefs::UserInterfaceTheme::system, SVAppearance::UserInterfaceTheme::system}};
    for (const auto &row : themes)
        EXPECT_EQ(SVApplicationStartup::appearanceTheme(row.stored), row.shown);
}

TEST(Prefs, LinkKeysNameTheirUserDefaults)
{
    // The key need not match the constant's name, as the 2 at the end shows. Values already stored
    // are found under the key, so it is the string that must stay as it is.
    EXPECT_EQ(SVLinkKeys::helpURL, QStringLiteral("helpURL2"));
    EXPECT_EQ(SVLinkKeys::halvornRatingSurveyURL, QStringLiteral("halvornRatingSurveyURL"));
    EXPECT_EQ(SVLinkKeys::introVideoURL, QStringLiteral("introVideoURL"));
}

// The export defaults are the stored fields' rows that name a default key, under the keys stored before.
TEST(PreferenceTables, EveryExportDefaultKeyIsOneFieldsRow)
{
    const QStringList stored{"defaultExportWidth",
                             "defaultExportHeight",
                             "defaultExportPixelAspectRatio",
                             "defaultExportRenderMode",
                             "defaultExportFramerate",
                             "defaultReduceAliasingArtefacts",
                             "defaultExportVideoCodec",
                             "defaultExportFileFormat",
                             "defaultExportProfileLevel",
                             "defaultExportVideoBitrate",
                             "defaultExportAutomaticBitrate",
                             "defaultExportKeyframeInterval",
                             "defaultExportAutomaticKeyframeInterval",
                             "defaultExportVideoQuality",
                             "defaultExportAudioCodec",
                             "defaultExportAudioChannels",
                             "defaultExportAudioSampleRate",
                             "defaultExportAudioBitrate",
                             "defaultExportAudioBitdepth"};
    QStringList keys = SVPrefs::exportDefaultKeys();
    // Both lists are sorted because the order of the rows is no part of the rule. Lists and not
    // sets are compared, so a key that occurs twice fails as well.
    keys.sort();
    QStringList expected = stored;
    expected.sort();
    EXPECT_EQ(keys, expected);
    for (const QString &key : SVPrefs::exportDefaultKeys()) {
        const auto &rows = SVExportSettingsField::storedFields();
        // A count of 0 would mean a key that belongs to no field, and 2 would mean two fields
        // sharing one stored value. Each row's stored part is read without a check, so
        // storedFields may hold only rows that have one.
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                                [&](const SVExportSettingsField &row) { return row.stored->defaultKey == key; }),
                  1)
            << key.toStdString();
    }
}

// A stored default is read within what the movie writer makes where the page offers a few choices (the
// page shows it as the nearest), and within the page's own bounds where the page takes any number.
TEST(Prefs, ExportDefaultsAreReadWithinTheWritersOrThePagesBounds)
{
    const struct {
        const char *key;
        QVariant stored;
        // A plain function pointer is enough, since the lambdas capture nothing. Each picks one
        // field out of the whole settings and returns it as a double, which lets one table cover
        // numbers, counts and the render mode.
        double (*read)(const SVExportSettings &);
        double expected;
    } cases[] = {
        {"defaultExportFramerate", 120.0, [](const SVExportSettings &s) { return s.render.framerate.stored(); }, 120},
        {"defaultExportFramerate", 240.5, [](const SVExportSettings &s) { return s.render.framerate.stored(); }, 30},
        {"defaultExportFramerate", 0.5, [](const SVExportSettings &s) { return s.render.framerate.stored(); }, 30},
        {"defaultExportAudioChannels", qint64(6),
         [](const SVExportSettings &s) { return double(s.audio.numberOfChannels); }, 6},
        {"defaultExportAudioChannels", qint64(9),
         [](const SVExportSettings &s) { return double(s.audio.numberOfChannels); }, 2},
        // The page takes any ratio above 0 up to 10: a default it wrote must read back.
        {"defaultExportPixelAspectRatio", 0.05, [](const SVExportSettings &s) { return s.render.pixelAspectRatio; },
         0.05},
        {"defaultExportPixelAspectRatio", 10.0, [](const SVExportSettings &s) { return s.render.pixelAspectRatio; },
         10},
        {"defaultExportPixelAspectRatio", 0.0, [](const SVExportSettings &s) { return s.render.pixelAspectRatio; }, 1},
        {"defaultExportPixelAspectRatio", 10.5, [](const SVExportSettings &s) { return s.render.pixelAspectRatio; }, 1},
        {"defaultExportRenderMode", qint64(1), [](const SVExportSettings &s) { return double(s.render.mode); }, 1},
        {"defaultExportRenderMode", qint64(2), [](const SVExportSettings &s) { return double(s.render.mode); }, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.stored.toString().toStdString());
        // Made anew for each row, so that the key is put back before the next row, which often
        // uses the same key.
        RestoredDefault restored(QString::fromLatin1(c.key));
        platform::prefs().setValue(QString::fromLatin1(c.key), c.stored);
        // A value outside the bounds is replaced by the field's default and not moved to the
        // nearest bound: a frame rate of 240.5 reads as 30, nine channels read as 2, and a ratio
        // of 10.5 reads as 1. Values on or inside the bounds, such as the ratio 10, come back
        // unchanged.
        EXPECT_DOUBLE_EQ(c.read(SVPrefs::shared().exportDefaults()), c.expected);
    }
}

TEST(PreferenceTables, EveryLayerRegistersExactlyTheDefaultsItRegisteredBefore)
{
    // What the registrations of the preferences store, the logger configuration, the text defaults, the file
    // encryption, the audio player, the transitions and the automatic animation put in, value and type.
    QVariantMap before{
        {"gridType", qint64(0)},
        {"showPseudo3D", false},
        {"showDebugMenu", false},
        {"playFromBeginning", true},
        {"remotePort", qint64(50000)},
        {"logEnabled", true},
        {"default-text-fontFamily", QStringLiteral("Gill Sans")},
        {"default-text-fontFace", QStringLiteral("Regular")},
        {"default-text-fontSize", 120.0},
        {"default-text-alignment", qint64(0)},
        {"SVFileEncryptionController-firstSeed", qlonglong(0x5D1D0F1A)},
        {"SVFileEncryptionController-secondSeed", qlonglong(0x9E3779B9)},
        {"masterVolume", 1.0},
        {"SVTransitionObject-pageCurlAngle", 285.0},
        {"SVTransitionObject-pageCurlShadow", 0.5},
        {"SVTransitionObject-pageCurlBacksideColor",
         platform::KeyedArchiver::archivedData(
             platform::KeyedArchiver::objectVariant(std::make_shared<SVColor>(0.8, 0.8, 0.8, 0.7)))},
        {"animationEnabled", true},
        {"animationFactorPerSecond", 1.02},
        {"imageHorizontalKeepVisible", false},
        {"imageHorizontalZoomEnabled", true},
        {"imageHorizontalZoomDirection", 2},
        {"imagePanoramaKeepVisible", false},
        {"imagePanoramaPanEnabled", true},
        {"imagePanoramaPanDirection", 0},
        {"imageSquareKeepVisible", true},
        {"imageSquareZoomEnabled", false},
        {"imageSquareZoomDirection", 2},
        {"imageVerticalKeepVisible", true},
        {"imageVerticalZoomEnabled", true},
        {"imageVerticalZoomDirection", 2},
        {"imageVerticalPanEnabled", false},
        {"imageVerticalPanDirection", 0},
        {"videoKeepVisible", true},
        {"videoZoomEnabled", false},
        {"videoZoomDirection", 0},
        {"textScrollEnabled", true},
        {"textZoomEnabled", false},
        {"textZoomDirection", 0},
    };
    // Each of the eleven areas has its own key, such as logLevelGeneral, and starts at 1, the
    // number of the warning level.
    for (const char *area : {"General", "FileIO", "Stage", "Storyboard", "Authoring", "Playback", "Render", "Export",
                             "Text", "Media", "Audio"})
        before.insert(QStringLiteral("logLevel") + QString::fromLatin1(area), qint64(1));

    // Every table at once, as at start-up: no key is declared by two rows, or registering would throw.
    platform::UserDefaults defaults(QDir(testsupport::temporaryFolder()).filePath("tables/Slidovia.ini"));
    // The rows are registered in a store of this test's own, backed by a file in a temporary
    // folder, so defaults that other tests have registered in the shared one cannot hide a missing
    // row.
    SVApplicationStartup::registerPreferenceTables(defaults);
    const QVariantMap after = defaults.registeredDefaults();
    // QMap returns its keys sorted, so the order of registration plays no part. Comparing the
    // whole lists finds an additional key as well as a missing one, where the loop below would
    // only find the missing ones.
    EXPECT_EQ(after.keys(), before.keys());
    // An archived colour carries the identity of the object archived: the colour is what must be the same.
    const auto colour = [](const QVariant &archived) -> std::optional<SVColor::Values> {
        // The class has to be registered before the bytes are read, so that the archived class
        // name can be turned back into an SVColor. The names passed below are the classes accepted
        // from the archive: the colour itself and the numbers and strings it is made of.
        SVColor::registerArchiveClass();
        const auto color = std::dynamic_pointer_cast<SVColor>(
            platform::KeyedUnarchiver::codingObject(platform::KeyedUnarchiver::unarchivedObject(
                archived.toByteArray(),
                {QStringLiteral("SVColor"), QStringLiteral("NSNumber"), QStringLiteral("NSString")})));
        // If the archive yields something other than an SVColor, the cast gives null and the
        // result is std::nullopt instead of a crash.
        return color ? std::optional(color->values()) : std::nullopt;
    };
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // The type is checked on its own because QVariant converts between number types when it
        // compares: an int 1 and a qint64 1 are equal as variants. A key without a value gives an
        // invalid variant and fails here too.
        EXPECT_EQ(after.value(it.key()).metaType(), it->metaType());
        if (it.key() == u"SVTransitionObject-pageCurlBacksideColor") {
            // The expected colour must be readable first. Otherwise two archives that both fail to
            // decode would give std::nullopt twice and pass as equal.
            ASSERT_TRUE(colour(*it));
            EXPECT_EQ(colour(after.value(it.key())), colour(*it));
        } else {
            EXPECT_EQ(after.value(it.key()), *it);
        }
    }
}

TEST(PreferenceTables, KeysMadePerItemKeepTheirStoredForm)
{
    const auto &rows = SVAppPreferences::shared();
    // The item's name goes into the key in a different place for each row: at the end for the
    // window frame, in front for the sample slideshows. It is taken over unchanged; the %20 in one
    // of them looks like a place marker of QString::arg, so a further arg call on the finished key
    // would spoil it.
    const struct {
        QString made;
        const char *stored;
    } keys[] = {
        {rows.windowFrame.keyFor(QStringLiteral("SVMacDocumentWindowController-1")),
         "NSWindow Frame SVMacDocumentWindowController-1"},
        {rows.sampleSlideshowsIgnored.keyFor(QStringLiteral("SVMacDemoSlideshowsController")),
         "SVMacDemoSlideshowsController.ignored"},
        {rows.sampleSlideshowsBookmarks.keyFor(QStringLiteral("SVMacDemoSlideshowsController")),
         "SVMacDemoSlideshowsController.bookmarks"},
        {rows.newsFeedURL.keyFor(QStringLiteral("news")), "HVWebsnippetFeed:URL:news"},
        {rows.newsFeedReadDate.keyFor(QStringLiteral("https://example.org/a%20b")),
         "HVWebsnippetFeed:ReadDate:https://example.org/a%20b"},
        {SVModelPreferences::shared().slideshowSettings.keyFor(QStringLiteral("width")), "SVSettings-width"},
    };
    for (const auto &key : keys)
        EXPECT_EQ(key.made, QString::fromLatin1(key.stored));
}

TEST(LoggerConfig, EachAreaLogsAtItsOwnStoredLevel)
{
    using Level = platform::HVLogger::Level;
    const QString keys[] = {QStringLiteral("logLevelMedia"), QStringLiteral("logLevelGeneral"),
                            QStringLiteral("logLevelRender"), QStringLiteral("logLevelText"),
                            SVLoggerConfig::logEnabledKey};
    // The guards are held by pointer in a vector so that clear() can put all five keys back in the
    // middle of the test, before the defaults are checked.
    std::vector<std::unique_ptr<RestoredDefault>> restored;
    for (const QString &key : keys)
        restored.push_back(std::make_unique<RestoredDefault>(key));
    auto &prefs = platform::prefs();
    prefs.setValue(keys[0], static_cast<qint64>(Level::debug));
    prefs.setValue(keys[1], static_cast<qint64>(Level::warning));
    prefs.setValue(keys[2], 7); // names no level
    // Text is no level either. Like the unknown number 7 above, it leads to the error level, while
    // a key that was never set gives the warning level.
    prefs.setValue(keys[3], QStringLiteral("verbose"));
    prefs.setValue(SVLoggerConfig::logEnabledKey, false);
    // Storing a level changes no logger by itself; the values written above take effect with this
    // call. Switching logging off acts on the general HVLogger::log(), while the areas keep the
    // levels stored for them, as the media area shows by still passing debug.
    SVLoggerConfig::shared().configureLogging();
    EXPECT_TRUE(platform::logMedia().passes(Level::debug));
    // A logger passes its own level and the more severe ones: at warning, a warning gets through
    // and a debug message does not.
    EXPECT_FALSE(platform::logGeneral().passes(Level::debug));
    EXPECT_TRUE(platform::logGeneral().passes(Level::warning));
    EXPECT_EQ(platform::logRender().maxLevel(), Level::error);
    EXPECT_EQ(platform::logText().maxLevel(), Level::error);
    EXPECT_EQ(platform::logStage().maxLevel(), Level::warning) << "an unset level is the warning level";
    EXPECT_EQ(platform::HVLogger::log().maxLevel(), Level::error) << "logging off passes errors only";

    // The keys are restored first and the loggers configured afterwards. In the other order they
    // would keep this test's levels, because they outlive the test and do not follow the store by
    // themselves.
    restored.clear();
    SVLoggerConfig::shared().configureLogging();
    EXPECT_EQ(platform::logMedia().maxLevel(), Level::warning);
    EXPECT_EQ(platform::HVLogger::log().maxLevel(), platform::HVLogger::allLevels);
}

TEST(LoggerConfig, StoredNumbersBecomeLevelsAndTheComponentsFollowTheMediaLevel)
{
    using Level = platform::HVLogger::Level;
    const std::pair<qint64, Level> levels[] = {
        {0, Level::error},
        {1, Level::warning},
        {2, Level::debug},
        {3, Level::verbose},
        {4, Level::all},
        // A number that names no level is the error level.
        {-1, Level::error},
        {5, Level::error},
        {qint64(1) << 40, Level::error},
    };
    for (const auto &[raw, level] : levels)
        EXPECT_EQ(SVLoggerConfig::logLevel(raw), level) << raw;

    RestoredDefault media(QStringLiteral("logLevelMedia"));
    RestoredDefault general(QStringLiteral("logLevelGeneral"));
    // The configuration is handed pointers to these loggers, so they are static and outlive the
    // test. Their starting levels differ from the debug level expected below, one lower and one
    // higher, so that both raising and lowering a level is seen.
    static platform::HVLogger packages(Level::error);
    static platform::HVLogger browser(Level::error);
    static platform::HVLogger browserDragging(Level::verbose);
    platform::prefs().setValue(QStringLiteral("logLevelMedia"), static_cast<qint64>(Level::debug));
    platform::prefs().setValue(QStringLiteral("logLevelGeneral"), static_cast<qint64>(Level::warning));
    // Handing over the loggers applies the stored media level to them at once, without a call to
    // configureLogging. The media level therefore has to be in the store before this line.
    SVLoggerConfig::shared().setContentPackageLoggers({&packages});
    SVLoggerConfig::shared().setMediaBrowserLoggers({&browser, &browserDragging});
    EXPECT_EQ(packages.maxLevel(), Level::debug);
    EXPECT_TRUE(browser.passes(Level::debug));
    EXPECT_FALSE(browserDragging.passes(Level::verbose));
    // The debug level set for media reaches the loggers handed over but not the general area,
    // which has a key of its own.
    EXPECT_FALSE(platform::logGeneral().passes(Level::debug));

    // A later change reaches them at the next configuration.
    platform::prefs().setValue(QStringLiteral("logLevelMedia"), static_cast<qint64>(Level::verbose));
    EXPECT_EQ(browser.maxLevel(), Level::debug);
    SVLoggerConfig::shared().configureLogging();
    EXPECT_EQ(browser.maxLevel(), Level::verbose);
    EXPECT_EQ(packages.maxLevel(), Level::verbose);
    // Empty lists make the configuration let go of the three loggers, so that later tests which
    // configure logging no longer change them.
    SVLoggerConfig::shared().setContentPackageLoggers({});
    SVLoggerConfig::shared().setMediaBrowserLoggers({});
}

} // namespace
