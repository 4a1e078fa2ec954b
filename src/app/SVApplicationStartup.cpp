#include "SVApplicationStartup.h"

#include "SVBuildInfo.h"

#include "SVAppearance.h"
#include "SVAuthoringPreferences.h"
#include "animation/SVAnalysisPreferences.h"
#include "controls/SVSheetAppearance.h"
#include "document/SVWorkingFolderSweep.h"
#include "engine/SVPreviewEngine.h"
#include "gpustage/SVMetalFilter.h"
#include "gpustage/SVMetalRendererFactory.h"
#include "model/SVModelPreferences.h"
#include "platform/gpu/Device.h"
#include "preferences/SVAppPreferences.h"
#include "preferences/SVLoggerConfig.h"
#include "preferences/SVMacServerDefaults.h"
#include "preferences/SVPrefs.h"
#include "shell/SVMacAppDelegate.h"
#include "shell/SVMacDocumentController.h"
#include "stageview/SVMetalPreviewStageView.h"
#include "theme/SVColorTheme.h"

#include "platform/foundation/HVLogger.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/mediabrowser/MediaBrowserLogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

const char *const SVApplicationStartup::applicationIdentifier = "com.halvorn.Slidovia";

void SVApplicationStartup::prepareEnvironment()
{
    platform::gpu::Device::prepareWindowSystemEnvironment();
}

void SVApplicationStartup::run()
{
    QCoreApplication::setApplicationName(QStringLiteral("Slidovia"));
    QCoreApplication::setApplicationVersion(SVBuildInfo::version());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(applicationIdentifier));
    // The defaults of every layer, before anything reads them.
    registerPreferenceTables(platform::prefs());
    openLog();
    // What the version server supplies, with the program's own file standing in: before the rest of the
    // launch reads the defaults.
    SVMacServerDefaults::load();
    // Before anything asks for the shared appearance, which reads its environment once.
    installAppearanceEnvironment();
    // Sheets wear the program's colour theme in the scheme they are shown in.
    setSheetAppearanceApplier([](QWidget &sheet, std::optional<SVAppearance::Appearance> appearance) {
        const HVColorScheme scheme = !appearance ? SVColorTheme::currentColorScheme()
                                     : *appearance == SVAppearance::Appearance::dark ? HVColorScheme::dark
                                                                                     : HVColorScheme::light;
        SVColorTheme::slidovia().apply(&sheet, scheme);
    });
    SVMetalRendererFactory::install();
    // Slide and document previews render on the GPU, through the stage's own renderers, with the slide's
    // media loaded.
    SVMetalPreviewStageView::install();
    SVPreviewEngine::install();
    // Layer thumbnails show the layer's colour correction, grayscale and sepia.
    SVMetalFilter::installThumbnailFilter();
    // The background contexts go on the windows' display before any of them is made.
    if (qGuiApp)
        platform::gpu::Device::useWindowSystemDisplay();
    // Working folders of sessions that were killed hold megabytes each; no running process holds them.
    SVWorkingFolderSweep::sweepAtStart();
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // What a session that was killed or crashed had not saved comes back first, in windows of its own.
        SVMacDocumentController::shared().reopenAutosavedDocuments();
        SVMacAppDelegate::shared().applicationDidFinishLaunching();
    }
}

void SVApplicationStartup::registerPreferenceTables(platform::UserDefaults &defaults)
{
    defaults.registerDefaults(SVModelPreferences::shared());
    defaults.registerDefaults(SVAnalysisPreferences::shared());
    defaults.registerDefaults(SVAuthoringPreferences::shared());
    defaults.registerDefaults(SVAppPreferences::shared());
}

SVAppearance::UserInterfaceTheme SVApplicationStartup::appearanceTheme(SVPrefs::UserInterfaceTheme theme)
{
    switch (theme) {
    case SVPrefs::UserInterfaceTheme::light:
        return SVAppearance::UserInterfaceTheme::light;
    case SVPrefs::UserInterfaceTheme::system:
        return SVAppearance::UserInterfaceTheme::system;
    case SVPrefs::UserInterfaceTheme::dark:
    case SVPrefs::UserInterfaceTheme::count_:
        break;
    }
    return SVAppearance::UserInterfaceTheme::dark;
}

void SVApplicationStartup::openLog()
{
    try {
        platform::HVLogger::openLogFile();
    } catch (const platform::HVLogger::Error &error) {
        // The program runs without its log file rather than not at all.
        qWarning("%s", error.what());
    }
    // Every logger takes its level from the preferences; the media browser's own follow the media level.
    SVLoggerConfig::shared().setMediaBrowserLoggers(platform::mediabrowser::loggers());
}

void SVApplicationStartup::installAppearanceEnvironment()
{
    SVAppearance::Environment environment;
    environment.preference = [] { return appearanceTheme(SVPrefs::shared().userInterfaceTheme.value()); };
    environment.subscribeToPreferences = [](std::function<void()> handler) {
        return SVPrefs::shared().objectWillChange().sink([handler = std::move(handler)] { handler(); });
    };
    // The system's own scheme, read before the theme replaces the application's palette.
    static const bool systemIsDark = qGuiApp && QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    // The whole application, menus and dialogs included, takes the theme's palette.
    environment.setApplicationAppearance = [](std::optional<SVAppearance::Appearance> appearance) {
        if (auto *application = QCoreApplication::instance()) {
            application->setProperty("appearance", !appearance ? QVariant()
                                                   : *appearance == SVAppearance::Appearance::dark
                                                       ? QStringLiteral("dark")
                                                       : QStringLiteral("light"));
        }
        const bool dark = appearance ? *appearance == SVAppearance::Appearance::dark : systemIsDark;
        SVColorTheme::applyToApplication(dark ? HVColorScheme::dark : HVColorScheme::light);
    };
    environment.systemIsDark = [] { return systemIsDark; };
    SVAppearance::setSharedEnvironment(std::move(environment));
}
