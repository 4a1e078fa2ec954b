/*
 * Works the debug preferences pane through its widgets, found by object name, and checks what each
 * click does to the preferences, the loggers, the mipmap builder and the actions it was given.
 * What would leave the process, such as the mail program, the file manager and the archive dialog,
 * is replaced by recording functions set on the classes. Those functions, the preferences and the
 * loggers are shared by the whole process, so a test puts them back before it ends. Changes made
 * behind the pane's back are checked only after the pending events have run.
 */
#include "ContentTestSupport.h"
#include "MenuFixtures.h"

#include "audio/SVAudioPlayer.h"
#include "engine/SVEngineLogs.h"
#include "preferences/SVAppPreferences.h"
#include "preferences/SVLoggerConfig.h"
#include "preferences/SVPrefs.h"
#include "preferenceswindow/SVMacPrefsView.h"
#include "preferenceswindow/SVMacPrefsViewDebug.h"
#include "shell/SVPrefsDebugActions.h"

#include "gpustage/SVMetalMipmapBuilder.h"

#include "support/TestSupport.h"

#include "platform/foundation/ChildObjects.h"
#include "platform/foundation/HVLogger.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/widgets/FileViewer.h"
#include "platform/widgets/HVPicker.h"

#include <QCheckBox>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Level = platform::HVLogger::Level;
using menufixtures::RestoredDefault;

// Every preference the pane writes, put back as it was after each test.
struct RestoredDebugPreferences {
    // Each RestoredDefault is made before its key is removed, so what it puts back is the state
    // from before the test. The level keys come from the pane's own rows, so a new row is covered
    // without a change here, while a new switch has to be added to both lists. After this the test
    // starts from the defaults.
    RestoredDebugPreferences()
    {
        for (const char *key : {"showDebugMenu", "showPseudo3D", "exportRenderDebug", "logEnabled"})
            restored.push_back(std::make_unique<RestoredDefault>(QString::fromLatin1(key)));
        for (const auto &rows : {SVMacPrefsViewDebug::leftLevelRows(), SVMacPrefsViewDebug::rightLevelRows()})
            for (const platform::PreferenceRow *row : rows) {
                restored.push_back(std::make_unique<RestoredDefault>(row->key));
                platform::prefs().removeObject(row->key);
            }
        for (const char *key : {"showDebugMenu", "showPseudo3D", "exportRenderDebug", "logEnabled"})
            platform::prefs().removeObject(QString::fromLatin1(key));
    }
    ~RestoredDebugPreferences()
    {
        // Cleared by hand because members are destroyed only after this body has run; the loggers
        // would otherwise be configured from the test's values and keep them.
        restored.clear();
        SVLoggerConfig::shared().configureLogging();
        // The mipmap flag lives in the builder and not in the preferences, so no RestoredDefault
        // covers it.
        SVMetalMipmapBuilder::shared().setDebugMipmap(false);
    }
    std::vector<std::unique_ptr<RestoredDefault>> restored;
};

// The lookup needs both the widget type and the object name. A miss is recorded with the name and
// null is returned, since ASSERT cannot be used in a function with a return value.
template <class Widget> Widget *child(QWidget &pane, const QString &name)
{
    auto *widget = platform::childOfType<Widget>(pane, name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
}

// Clicks each box and reads the result past the pane, from the place where the setting lives.
TEST(PrefsDebug, TheSwitchesStoreTheirPreferencesAndTheMipmapFlagIsTheBuildersAlone)
{
    RestoredDebugPreferences restored;
    SVMacPrefsDebugActions actions;
    SVMacPrefsViewDebug pane(SVPrefs::shared(), actions);
    // Pairs a box's object name with a reader of the stored setting. The last reader asks the
    // builder, the others the preferences.
    const struct {
        const char *toggle;
        std::function<bool()> stored;
    } cases[] = {
        {"Show Debug Menu", [] { return SVPrefs::shared().showDebugMenu(); }},
        {"Pseudo3D.checkbox", [] { return SVPrefs::shared().showPseudo3D(); }},
        {"Export.debugRender", [] { return platform::prefs().value(QStringLiteral("exportRenderDebug")).toBool(); }},
        {"logEnabled.enabled", [] { return platform::prefs().value(QStringLiteral("logEnabled")).toBool(); }},
        {"Debug Mipmaps", [] { return SVMetalMipmapBuilder::shared().debugMipmap(); }},
    };
    for (const auto &row : cases) {
        QCheckBox *box = child<QCheckBox>(pane, QString::fromLatin1(row.toggle));
        ASSERT_NE(box, nullptr);
        // The defaults: every switch off but logging.
        const bool initial = QString::fromLatin1(row.toggle) == QStringLiteral("logEnabled.enabled");
        EXPECT_EQ(box->isChecked(), initial) << row.toggle;
        // Two clicks cover both directions and leave the switch as it was. For logging, which
        // starts on, the stored value goes to false and back to true; for the others it goes to
        // true and back to false.
        box->click();
        EXPECT_EQ(row.stored(), !initial) << row.toggle;
        box->click();
        EXPECT_EQ(row.stored(), initial) << row.toggle;
    }
    // The mipmap box has been clicked twice by now, so a value written to the preferences would
    // show here.
    EXPECT_FALSE(platform::prefs().contains(QStringLiteral("debugMipmap")));

    // Another writer: the pane shows it on the next turn.
    SVMetalMipmapBuilder::shared().setDebugMipmap(true);
    SVPrefs::shared().setShowDebugMenu(true);
    // The setters were called on the builder and the preferences, not on the boxes. The main queue
    // and the Qt events are both run so that the change has reached the pane before it is read.
    testsupport::drainMainQueue();
    QCoreApplication::processEvents();
    EXPECT_TRUE(child<QCheckBox>(pane, QStringLiteral("Debug Mipmaps"))->isChecked());
    EXPECT_TRUE(child<QCheckBox>(pane, QStringLiteral("Show Debug Menu"))->isChecked());
}

// Each action appends a word to one list, so a row checks which actions ran, how often and in
// which order.
TEST(PrefsDebug, TheResetButtonsRunTheirActionsAndTheInstallReloadsTheLibraryWhateverTheOutcome)
{
    RestoredDebugPreferences restored;
    QStringList calls;
    std::optional<QString> installError;
    SVMacPrefsDebugActions actions;
    actions.resetOnboarding = [&calls] { calls << QStringLiteral("onboarding"); };
    actions.resetContentPackages = [&calls] { calls << QStringLiteral("packages"); };
    actions.resetNews = [&calls] { calls << QStringLiteral("news"); };
    // Calls its completion at once, inside the click, so the calls and the message can be checked
    // without waiting. installError is captured by reference and decides the outcome row by row.
    actions.installPackage = [&](const QString &archive, auto completion) {
        calls << QStringLiteral("install ") + archive;
        completion(installError);
    };
    actions.reloadSnippetLibrary = [&calls] { calls << QStringLiteral("reload"); };
    SVMacPrefsViewDebug pane(SVPrefs::shared(), actions);
    std::optional<QString> chosen;
    // The chooser is set on the class, not on this pane, and returns whatever the current row has
    // put into chosen. An empty optional stands for a dialog closed without a choice.
    SVMacPrefsViewDebug::setArchiveChooser([&chosen] { return chosen; });

    // Without a chosen archive nothing is installed, reloaded or said. With one, the reload
    // follows the install even when the install reports an error, and the error text goes into the
    // message.
    const struct {
        const char *button;
        std::optional<QString> chosen;
        std::optional<QString> error;
        QStringList calls;
        const char *message;
    } cases[] = {
        {"Onboarding.reset1", {}, {}, {"onboarding"}, ""},
        {"Onboarding.reset2", {}, {}, {"packages"}, ""},
        {"Onboarding.reset3", {}, {}, {"news"}, ""},
        {"Snippets.button.install", std::nullopt, {}, {}, ""},
        {"Snippets.button.install",
         QStringLiteral("/tmp/pack.zip"),
         {},
         {"install /tmp/pack.zip", "reload"},
         "The package is installed."},
        {"Snippets.button.install",
         QStringLiteral("/tmp/other.zip"),
         QStringLiteral("No package.json."),
         {"install /tmp/other.zip", "reload"},
         "Nothing was installed: No package.json."},
    };
    for (const auto &row : cases) {
        calls.clear();
        chosen = row.chosen;
        installError = row.error;
        child<QPushButton>(pane, QString::fromLatin1(row.button))->click();
        EXPECT_EQ(calls, row.calls) << row.button;
        EXPECT_EQ(pane.snippetsMessage()->text(), QString::fromUtf8(row.message)) << row.button;
    }
    // Twice in a row does what once does.
    calls.clear();
    child<QPushButton>(pane, QStringLiteral("Onboarding.reset2"))->click();
    child<QPushButton>(pane, QStringLiteral("Onboarding.reset2"))->click();
    EXPECT_EQ(calls, QStringList({"packages", "packages"}));
    // The chooser refers to a local of this test, so it is taken out before that local is gone.
    SVMacPrefsViewDebug::setArchiveChooser({});
}

// Goes through the program's own install action instead of a recording one, with two files that
// must be turned down.
TEST(PrefsDebug, AZipThatIsNoContentPackageInstallsNothingAndSaysSo)
{
    RestoredDebugPreferences restored;
    // Comes before the pane is built, because that pane is given no actions of its own.
    SVPrefsDebugActions::install();
    QTemporaryDir folder;
    // The file is closed when the lambda returns, so the path it hands back names a complete file.
    const auto write = [&folder](const QString &name, const QByteArray &bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // The first is a readable archive with one slideshow file and nothing that describes a
    // package; the second is plain text under a zip name.
    const QString cases[] = {
        write(QStringLiteral("undescribed.zip"),
              contenttest::zipArchive({{QStringLiteral("Pack/one.svs/Slideshow.plist"), "plist"}})),
        write(QStringLiteral("text.zip"), "not an archive"),
    };
    SVMacPrefsViewDebug pane(SVPrefs::shared());
    for (const QString &archive : cases) {
        SVMacPrefsViewDebug::setArchiveChooser([archive] { return archive; });
        child<QPushButton>(pane, QStringLiteral("Snippets.button.install"))->click();
        // The outcome need not be there when click() returns, so the test waits for the message to
        // fill.
        ASSERT_TRUE(testsupport::spinUntil([&pane] { return !pane.snippetsMessage()->text().isEmpty(); }))
            << archive.toStdString();
        EXPECT_TRUE(pane.snippetsMessage()->text().startsWith(QStringLiteral("Nothing was installed: ")))
            << pane.snippetsMessage()->text().toStdString();
        EXPECT_FALSE(pane.snippetsMessage()->isHidden());
    }
    SVMacPrefsViewDebug::setArchiveChooser({});
}

// Follows a level from the picker to the stored number and on to the loggers, then through an
// unknown number and the main logging switch.
TEST(PrefsDebug, TheLevelPickersStoreRawLevelsThatReachTheLoggersAtOnce)
{
    RestoredDebugPreferences restored;
    SVMacPrefsDebugActions none;
    SVMacPrefsViewDebug pane(SVPrefs::shared(), none);
    // Fresh: logging on and every picker on "Warnings"; the entries are the five levels by raw value.
    std::vector<HVPicker *> pickers;
    // Collects the pickers of both columns, left before right; each is named by the preference key
    // of its row.
    for (const auto &rows : {SVMacPrefsViewDebug::leftLevelRows(), SVMacPrefsViewDebug::rightLevelRows()})
        for (const platform::PreferenceRow *row : rows)
            pickers.push_back(child<HVPicker>(pane, row->key));
    ASSERT_EQ(pickers.size(), 11u);
    for (HVPicker *picker : pickers) {
        EXPECT_EQ(picker->currentText(), QStringLiteral("Warnings")) << picker->objectName().toStdString();
        // The value behind an entry is the number that is stored, and here it equals the entry's
        // position: "Errors" is 0, "Warnings" 1 and "Annoying" 4.
        EXPECT_EQ(picker->itemValues(), (std::vector<std::optional<int>>{0, 1, 2, 3, 4}));
        EXPECT_EQ(picker->width(), 140);
    }
    QStringList titles;
    for (int index = 0; index < pickers.front()->count(); ++index)
        titles << pickers.front()->itemText(index);
    EXPECT_EQ(titles, QStringList({"Errors", "Warnings", "Debug", "Verbose", "Annoying"}));

    // One key can drive several loggers: the playback level reaches the platform's playback logger
    // and those of the engine. It is set to 4 and then to 3, so a second change has to get through
    // as well.
    const struct {
        const char *key;
        int level;
        std::vector<platform::HVLogger *> loggers;
    } cases[] = {
        {"logLevelPlayback", 4, {&platform::logPlayback(), &SVEngineLogs::log(), &SVEngineLogs::logState()}},
        {"logLevelPlayback", 3, {&platform::logPlayback(), &SVEngineLogs::logRender()}},
        {"logLevelAudio", 2, {&SVAudioPlayer::log()}},
        {"logLevelMedia", 0, {&platform::logMedia()}},
        {"logLevelStoryboard", 4, {&platform::logStoryboard()}},
    };
    for (const auto &row : cases) {
        // Choosing 2 for the audio key stores 2 and leaves the audio logger at Level(2), with no
        // event processing in between.
        ASSERT_TRUE(child<HVPicker>(pane, QString::fromLatin1(row.key))->choose(row.level));
        EXPECT_EQ(platform::prefs().value(QString::fromLatin1(row.key)).toLongLong(), row.level) << row.key;
        for (platform::HVLogger *logger : row.loggers)
            EXPECT_EQ(logger->maxLevel(), Level(row.level)) << row.key;
    }

    // A stored number that names no level reads as the error level, and the loggers take that.
    platform::prefs().setValue(QStringLiteral("logLevelText"), qint64(9));
    QCoreApplication::processEvents();
    EXPECT_EQ(child<HVPicker>(pane, QStringLiteral("logLevelText"))->shownValue(), 0);
    EXPECT_EQ(platform::logText().maxLevel(), Level::error);

    // Logging off: the buttons and both columns greyed, the pickers still showing their levels, the levels
    // still applying; only the main logger drops to errors.
    child<QCheckBox>(pane, QStringLiteral("logEnabled.enabled"))->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(child<QPushButton>(pane, QStringLiteral("Show Logfile"))->isEnabled());
    EXPECT_FALSE(child<QPushButton>(pane, QStringLiteral("Clear Logfile"))->isEnabled());
    EXPECT_FALSE(child<QPushButton>(pane, QStringLiteral("Send Logfile"))->isEnabled());
    EXPECT_FALSE(pane.levelColumns()->isEnabled());
    for (HVPicker *picker : pickers)
        EXPECT_FALSE(picker->isEnabled());
    // Level 4 was chosen in the last row above. Switching logging off changes neither the picker's
    // value nor the level its logger has.
    EXPECT_EQ(child<HVPicker>(pane, QStringLiteral("logLevelStoryboard"))->shownValue(), 4);
    EXPECT_EQ(platform::logStoryboard().maxLevel(), Level::all);
    EXPECT_EQ(platform::HVLogger::log().maxLevel(), Level::error);
    child<QCheckBox>(pane, QStringLiteral("logEnabled.enabled"))->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(pane.levelColumns()->isEnabled());
    // Switching logging on again takes the main logger straight from errors to all levels; no
    // picker is involved.
    EXPECT_EQ(platform::HVLogger::log().maxLevel(), Level::all);
}

// Covers the three logfile buttons with a real file first and then with a path where no file
// exists.
TEST(PrefsDebug, SendLogfileHandsXdgEmailItsArgumentsAsAListAndAMissingMailerIsSaid)
{
    RestoredDebugPreferences restored;
    QTemporaryDir folder;
    // The log path belongs to the whole process and is not a preference of the pane, so the test
    // keeps it and sets it back itself.
    const QString savedPath = platform::HVLogger::logFilePath();
    // A path and a name that a shell would take apart: they must arrive as they are.
    const QString logPath = folder.filePath(QStringLiteral("my log; rm -rf ~ $(x).txt"));
    // The path is set before the file is opened, and one line is logged so that there is a file
    // with content to send.
    platform::HVLogger::setLogFilePath(logPath);
    platform::HVLogger::openLogFile();
    platform::HVLogger::log().error(QStringLiteral("something to send"));

    // Each value is a list element of its own, so the quotes in the name and the semicolon and
    // $(x) in the path stay plain characters. The recipient comes last.
    EXPECT_EQ(SVMacPrefsViewDebug::logfileMailArguments(logPath, QStringLiteral("Ada \"Q\" O'Neil"),
                                                        QStringLiteral("logs@example.org")),
              QStringList({"--utf8", "--subject", "Slidovia (Linux) logfile from Ada \"Q\" O'Neil", "--body",
                           "Please describe what you did before the problem occurred. The log file is attached.",
                           "--attach", logPath, "logs@example.org"}));
    // With an empty address the recipient is dropped, not passed as an empty argument.
    EXPECT_FALSE(SVMacPrefsViewDebug::logfileMailArguments(logPath, QStringLiteral("A"), QString()).contains(QString()))
        << "no empty recipient";
    EXPECT_FALSE(SVMacPrefsViewDebug::userFullName().isEmpty());

    std::vector<std::pair<QString, QStringList>> launched;
    std::optional<QString> answer;
    // Records the call instead of starting a program. An empty optional means it was started, a
    // text is the error to show. answer is captured by reference, so the second click below can
    // fail without a new launcher.
    SVMacPrefsViewDebug::setLauncher([&](const QString &program, const QStringList &arguments) {
        launched.emplace_back(program, arguments);
        return answer;
    });
    SVMacPrefsDebugActions none;
    SVMacPrefsViewDebug pane(SVPrefs::shared(), none);
    child<QPushButton>(pane, QStringLiteral("Send Logfile"))->click();
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].first, QStringLiteral("xdg-email"));
    EXPECT_EQ(launched[0].second,
              SVMacPrefsViewDebug::logfileMailArguments(logPath, SVMacPrefsViewDebug::userFullName(),
                                                        SVMacPrefsViewDebug::supportAddress()));
    EXPECT_TRUE(pane.logfileMessage()->isHidden());
    answer = QStringLiteral("cannot start");
    child<QPushButton>(pane, QStringLiteral("Send Logfile"))->click();
    EXPECT_EQ(pane.logfileMessage()->text(), QStringLiteral("cannot start"));
    SVMacPrefsViewDebug::setLauncher({});

    // The real launcher without xdg-email on the PATH says what is missing, and starts nothing.
    const QByteArray path = qgetenv("PATH");
    // The temporary folder becomes the whole search path, and it holds no xdg-email, so the lookup
    // fails even on a machine that has it installed.
    qputenv("PATH", QFile::encodeName(folder.path()));
    const std::optional<QString> missing =
        SVMacPrefsViewDebug::launchDetached(QStringLiteral("xdg-email"), {QStringLiteral("--help")});
    // Put back before the assertions, because a failing ASSERT leaves the function at once and
    // later tests would run with the changed PATH.
    qputenv("PATH", path);
    ASSERT_TRUE(missing.has_value());
    EXPECT_TRUE(missing->contains(QStringLiteral("xdg-email"))) << missing->toStdString();

    // Show Logfile asks the file manager to show the file itself.
    std::vector<QDBusMessage> shown;
    // Records the D-Bus message and answers it at once with an empty reply, so neither a session
    // bus nor a file manager is needed.
    platform::FileViewer::setBusCall([&shown](const QDBusMessage &call, const auto &answered) {
        shown.push_back(call);
        answered(call.createReply());
    });
    child<QPushButton>(pane, QStringLiteral("Show Logfile"))->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].member(), QStringLiteral("ShowItems"));
    ASSERT_FALSE(shown[0].arguments().isEmpty());
    // The file is passed as a file URL, so the expected text is built by QUrl from the same path
    // and the special characters in the name are treated alike on both sides.
    EXPECT_EQ(shown[0].arguments().first().toStringList(), QStringList({QUrl::fromLocalFile(logPath).toString()}));

    // Clear Logfile empties the file; the file stays.
    child<QPushButton>(pane, QStringLiteral("Clear Logfile"))->click();
    EXPECT_EQ(QFileInfo(logPath).size(), 0);
    EXPECT_TRUE(pane.logfileMessage()->isHidden());

    platform::HVLogger::setLogFilePath(savedPath);
    // Without a log file there is nothing to send: said, and nothing started.
    platform::HVLogger::setLogFilePath(folder.filePath(QStringLiteral("missing/none.txt")));
    // The earlier launches are dropped, so an empty list below shows that this click started
    // nothing.
    launched.clear();
    // This launcher reports success, so a message that appears can only come from the pane having
    // found no file.
    SVMacPrefsViewDebug::setLauncher([&](const QString &program, const QStringList &arguments) {
        launched.emplace_back(program, arguments);
        return std::optional<QString>();
    });
    child<QPushButton>(pane, QStringLiteral("Send Logfile"))->click();
    EXPECT_TRUE(launched.empty());
    EXPECT_FALSE(pane.logfileMessage()->isHidden());
    // The recording bus call is still in place: a request to the file manager would land in this
    // list.
    shown.clear();
    child<QPushButton>(pane, QStringLiteral("Show Logfile"))->click();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(pane.logfileMessage()->text(), QStringLiteral("There is no log file yet."));
    // Both functions refer to local lists and have to be taken out before the test returns.
    platform::FileViewer::setBusCall({});
    SVMacPrefsViewDebug::setLauncher({});
    platform::HVLogger::setLogFilePath(savedPath);
}

// Opens the whole preferences window instead of a single pane and checks which pane it starts on.
TEST(PrefsDebug, AltOpensTheWindowOnTheDebugPane)
{
    RestoredDebugPreferences restored;
    SVMacPrefsView view(SVMacPrefsEnvironment::shared());
    // Pretends that Alt is held, so no real keyboard state is needed. It has to be in place before
    // show(), which opens the window with the pane already chosen.
    view.setModifierQuery([] { return Qt::AltModifier; });
    view.show();
    EXPECT_EQ(view.tab(), SVMacPrefsView::Tab::debug);
    // The cast gives null for any other kind of pane, so it checks the class of the widget shown
    // and not just the tab value.
    auto *pane = dynamic_cast<SVMacPrefsViewDebug *>(view.pane());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->width(), 620 - 2 * 32);
    EXPECT_NE(platform::childOfType<HVPicker>(*pane, QStringLiteral("logLevelMedia")), nullptr);
}

} // namespace
