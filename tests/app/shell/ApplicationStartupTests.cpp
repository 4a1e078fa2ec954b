/*
 * Runs the program's start-up once for the whole suite, then checks what it leaves in process-wide
 * state: the log file, palette, identifier, transition defaults, thumbnail filter and logger
 * levels. Set-up first writes an oversized log and saves the palette, since both must happen
 * before start-up. The tests share the result, so one that changes it, as the media logging test
 * does with its preference, has to put it back. Tear-down clears the sheet appearance applier,
 * restores the palette and closes the log for the suites that follow.
 */
#include "SVApplicationStartup.h"
#include "controls/SVSheetAppearance.h"
#include "theme/SVColorTheme.h"

#include "document/SVDocumentValues.h"
#include "effects/SVGrayscaleEffectObject.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVTransitionObject.h"
#include "support/TestSupport.h"

#include "platform/coding/PlistDictionary.h"
#include "platform/foundation/HVLogger.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/mediabrowser/Container.h"
#include "platform/mediabrowser/MediaBrowserLogs.h"
#include "preferences/SVLoggerConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>

namespace {

class ApplicationStartupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A log left long by earlier runs, which start-up must cut.
        const QString log = platform::HVLogger::defaultLogFilePath();
        // QFile creates the file but not missing folders, so the path has to exist before the open
        // below.
        QDir().mkpath(QFileInfo(log).absolutePath());
        QFile file(log);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // With its newline a line is 100 bytes, so 25,000 of them make 2,500,000 bytes,
            // 500,000 over the limit.
            const QByteArray line(99, 'x');
            for (int i = 0; i < 25'000; ++i)
                file.write(line + '\n');
        }
        // Closing flushes what QFile still buffers, so start-up meets the file at its full length.
        file.close();
        paletteBefore() = QApplication::palette();
        SVApplicationStartup::run();
    }
    // The program's theme stays with this suite: the other suites draw on the platform's palette.
    static void TearDownTestSuite()
    {
        setSheetAppearanceApplier({});
        QApplication::setPalette(paletteBefore());
        platform::HVLogger::closeLogFile();
    }
    static QPalette &paletteBefore()
    {
        // Constructed at the first call, from set-up, not during static initialisation before
        // main. The reference lets set-up assign to it and tear-down read it.
        static QPalette palette;
        return palette;
    }
};

TEST_F(ApplicationStartupTest, StartingOpensTheLogFileCutToItsLimit)
{
    ASSERT_TRUE(platform::HVLogger::isLogFileOpen());
    EXPECT_EQ(platform::HVLogger::logFilePath(), platform::HVLogger::defaultLogFilePath());
    EXPECT_TRUE(platform::HVLogger::logFilePath().endsWith(QStringLiteral("/Slidovia/SlidoviaLog.txt")));
    // Read back below through a second file handle without waiting, so the check relies on the
    // line being in the file when error() returns.
    platform::HVLogger::log().error("written after start-up");
    QFile file(platform::HVLogger::logFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    EXPECT_TRUE(contents.endsWith("ERROR written after start-up\n"));
    // The 100,000 bytes on either side leave room for what is logged after the cut. An uncut log
    // of 2,500,000 bytes fails here, and one emptied outright fails the next check.
    EXPECT_LT(contents.size(), 2'100'000) << "cut to 2,000,000 bytes before start-up wrote to it";
    EXPECT_GT(contents.size(), 1'900'000) << "the newest lines stay";
}

TEST_F(ApplicationStartupTest, TheWholeApplicationWearsTheThemeOfTheAppearance)
{
    // Asking for the current scheme lets the test hold on a light and on a dark desktop.
    const HVColorScheme scheme = SVColorTheme::currentColorScheme();
    const QPalette expected = SVColorTheme::slidovia().palette(scheme);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), expected.color(QPalette::Window));
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), expected.color(QPalette::Base));
    // A dialog the program does not theme itself starts from it.
    QWidget dialog(nullptr, Qt::Dialog);
    EXPECT_EQ(dialog.palette().color(QPalette::WindowText), expected.color(QPalette::WindowText));
}

TEST_F(ApplicationStartupTest, SheetsWearTheProgramsThemeInTheirScheme)
{
    // One of the two appearances differs from the application's current scheme, so a sheet that
    // merely inherited the application palette fails as long as the two backgrounds differ.
    for (const auto &[appearance, scheme] : {std::pair{SVAppearance::Appearance::dark, HVColorScheme::dark},
                                             std::pair{SVAppearance::Appearance::light, HVColorScheme::light}}) {
        QWidget sheet;
        applySheetAppearance(sheet, appearance);
        EXPECT_EQ(sheet.palette().color(QPalette::Window), SVColorTheme::slidovia().backgroundColor(scheme));
    }
}

TEST_F(ApplicationStartupTest, DocumentsRecordTheProgramsIdentifier)
{
    const QString identifier = QString::fromLatin1(SVApplicationStartup::applicationIdentifier);
    EXPECT_FALSE(identifier.isEmpty());
    EXPECT_EQ(QGuiApplication::desktopFileName(), identifier);
    // A default-constructed value already carries the identifier; nothing here passes it in.
    EXPECT_EQ(SVDocumentValues().applicationIdentifier, identifier);
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Slidovia"));
}

TEST_F(ApplicationStartupTest, TransitionsReadFromDocumentsGetThePageCurlDefaults)
{
    // A stored transition without page-curl keys, as every document written before page curls was.
    const auto transition = SVModelObject::make<SVTransitionObject>(platform::PlistDictionary(), nullptr, nullptr);
    EXPECT_DOUBLE_EQ(transition->pageCurlAngle(), 285.0);
    EXPECT_DOUBLE_EQ(transition->pageCurlShadow(), 0.5);
}

TEST_F(ApplicationStartupTest, LayerThumbnailsGoThroughTheGpuFilterOfTheirEffects)
{
    auto layer = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    auto grayscale = SVModelObject::make<SVGrayscaleEffectObject>(nullptr, nullptr);
    // This is a local copy: enabling the effect reaches the object only through setValues.
    SVGrayscaleEffectValues values = grayscale->values();
    values.enabled = true;
    grayscale->setValues(values);
    layer->setEffectGrayscale(grayscale);
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    std::mutex mutex;
    // The outer optional tells whether the callback has come, the inner one whether it brought an
    // image.
    std::optional<std::optional<QImage>> result;
    SVVisualObject::thumbnailEffectsFilterFunction()(layer, red, [&](std::optional<QImage> filtered) {
        std::lock_guard lock(mutex);
        // An empty image still fills the outer optional, so a failed filter ends the wait at once
        // and is reported by the check on the inner one.
        result = std::move(filtered);
    });
    ASSERT_TRUE(testsupport::spinUntil([&] {
        // Held only for one look, so that a callback on another thread can store its result
        // between polls.
        std::lock_guard lock(mutex);
        return result.has_value();
    }));
    std::lock_guard lock(mutex);
    ASSERT_TRUE(*result) << "the filter ran";
    const QColor grey = (*result)->pixelColor(4, 4);
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_EQ(grey.green(), grey.blue());
    // Equal channels alone would also pass for a black pixel.
    EXPECT_GT(grey.red(), 20) << "red's share of the grey";
}

// The media browser's own loggers are the program's: after start-up they take the media level (and follow it
// when the preferences change), and what the browser does reaches the log file.
TEST_F(ApplicationStartupTest, TheMediaBrowserLogsAtTheMediaLevelIntoTheLogFile)
{
    using Level = platform::HVLogger::Level;
    const QString key = QStringLiteral("logLevelMedia");
    // An invalid variant stands for an absent key, so the end can remove the key again rather than
    // store a value that was not there.
    const QVariant stored = platform::prefs().contains(key) ? platform::prefs().value(key) : QVariant();
    for (const Level level : {Level::debug, Level::error}) {
        platform::prefs().setValue(key, static_cast<qint64>(level));
        SVLoggerConfig::shared().configureLogging();
        for (platform::HVLogger *logger : platform::mediabrowser::loggers())
            EXPECT_EQ(logger->maxLevel(), level);
    }
    // The loop ends at the error level; the more verbose debug level has to be back before the
    // folder loads, for its lines to be logged.
    platform::prefs().setValue(key, static_cast<qint64>(Level::debug));
    SVLoggerConfig::shared().configureLogging();

    const QTemporaryDir folder;
    const auto container = std::make_shared<platform::mediabrowser::FolderContainer>(
        QUrl::fromLocalFile(folder.path()), QStringLiteral("Logged Folder"),
        std::make_shared<platform::mediabrowser::FolderFilter>());
    container->load();
    // Loading may finish after load() returns, so the log is read only once the state says loaded.
    // The new folder is empty, hence the 0 objects expected below.
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return container->loadState() == platform::mediabrowser::Container::LoadState::loaded; }));
    QFile file(platform::HVLogger::logFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    EXPECT_TRUE(contents.contains("Container Logged Folder loaded 0 objects"));
    EXPECT_TRUE(contents.contains("Listing the folder " + folder.path().toUtf8()));

    if (stored.isValid())
        platform::prefs().setValue(key, stored);
    else
        platform::prefs().removeObject(key);
    // Applies the restored preference to the loggers, which still have the debug level set above.
    SVLoggerConfig::shared().configureLogging();
}

} // namespace
