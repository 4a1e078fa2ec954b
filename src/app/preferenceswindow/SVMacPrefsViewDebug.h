#pragma once

#include "SVMacPrefsPane.h"

#include "platform/foundation/Cancellable.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// What the debug pane does to other parts of the program, which this area does not include: the shell
// fills it at start-up, tests put theirs in its place. An action left empty does nothing.
struct SVMacPrefsDebugActions {
    // Forgets the first-run state, so that the onboarding window shows again.
    std::function<void()> resetOnboarding;
    // Forgets the installed and rejected content packages and the demo and tutorial lists' records.
    std::function<void()> resetContentPackages;
    // Marks the news unread and loads them again.
    std::function<void()> resetNews;
    // Installs the content package of a ZIP archive; the completion runs once, on the main thread, with
    // none or the error's description.
    std::function<void(const QString &archive, std::function<void(const std::optional<QString> &error)> completion)>
        installPackage;
    // Shows what the snippet tree holds now in the media browser's snippet library.
    std::function<void()> reloadSnippetLibrary;

    static SVMacPrefsDebugActions &shared();
};

// The debug pane, offered when the preferences window opens with Alt held: the Debug menu and pseudo-3D
// switches, the first-run resets, a content package from a ZIP archive, the export render switch, tinted
// mipmap levels, and logging (the global switch, showing, clearing and mailing the log file, a level per
// area).
// Every change is stored at once; while the pane exists, each change of a preference sets the loggers'
// levels again, so a picked level takes effect at once.
class SVMacPrefsViewDebug : public SVMacPrefsPane {
public:
    explicit SVMacPrefsViewDebug(SVPrefs &prefs, SVMacPrefsDebugActions &actions = SVMacPrefsDebugActions::shared(),
                                 QWidget *parent = nullptr);

    // The level pickers' entries, from the level preferences' options: Errors … Annoying, by raw level.
    static HVMenuItemSpecs logLevelItems();
    // The level preferences in the order of the pickers: six on the left, five on the right.
    static std::vector<const platform::PreferenceRow *> leftLevelRows();
    static std::vector<const platform::PreferenceRow *> rightLevelRows();

    // Answers the archive the user picked, or none; tests put theirs in place of the dialog.
    using ArchiveChooser = std::function<std::optional<QString>()>;
    static void setArchiveChooser(ArchiveChooser chooser);
    // Starts a program with its arguments, each handed over as it is (no shell reads them); answers none when
    // it started, else why not. Tests put theirs in place of the real one.
    using Launcher = std::function<std::optional<QString>(const QString &program, const QStringList &arguments)>;
    static void setLauncher(Launcher launcher);
    // The real launcher: finds the program on the PATH and starts it detached.
    static std::optional<QString> launchDetached(const QString &program, const QStringList &arguments);

    // xdg-email's arguments for a new message with the log file attached: subject, body, attachment and,
    // when there is one, the recipient.
    static QStringList logfileMailArguments(const QString &logPath, const QString &fullName, const QString &address);
    // The logged-in user's full name from the user database, the login name without one.
    static QString userFullName();
    // The address log files are sent to (the build's SLIDOVIA_SUPPORT_EMAIL; empty: none).
    static QString supportAddress();

    // The buttons' actions.
    void installSnippetsPackage();
    // Shows the log file in the file manager.
    void showLogfile();
    void clearLogfile();
    void sendLogfile();

    // The texts under the package button and the log file buttons: what went wrong, or what was done.
    QLabel *snippetsMessage() const { return m_snippetsMessage; }
    QLabel *logfileMessage() const { return m_logfileMessage; }
    // The two picker columns, disabled while logging is off, as the log file buttons are.
    QWidget *levelColumns() const { return m_levelColumns; }

    void refresh() override;

private:
    QPushButton *button(const QString &key, const QString &english, std::function<void()> action);
    QWidget *levelColumn(const std::vector<const platform::PreferenceRow *> &rows);
    void showMessage(QLabel *label, const QString &text);

    SVPrefs &m_prefs;
    SVMacPrefsDebugActions &m_actions;
    QLabel *m_snippetsMessage = nullptr;
    QLabel *m_logfileMessage = nullptr;
    QPushButton *m_showLogfile = nullptr;
    QPushButton *m_clearLogfile = nullptr;
    QPushButton *m_sendLogfile = nullptr;
    QWidget *m_levelColumns = nullptr;
    platform::Cancellable m_logging;
    platform::Cancellable m_mipmap;
};
