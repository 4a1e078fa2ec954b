/*
 * Builds the debug pane and carries out its actions: installing a content package and showing,
 * clearing and mailing the log file. The constructor binds each switch and picker to a preference
 * or a shared object's flag, and the buttons to methods or to the functions in m_actions. Changes
 * of preferences and of the mipmap flag lead to refresh(), which also enables or disables the log
 * controls. The archive chooser and the launcher are slots shared by the whole process; while one
 * is empty, the real dialog or launcher runs. The SVPrefs and the actions are held by reference
 * and must outlive the pane.
 */
#include "SVMacPrefsViewDebug.h"

#include "preferences/SVAppPreferences.h"
#include "preferences/SVLoggerConfig.h"
#include "preferences/SVPrefs.h"

#include "gpustage/SVMetalMipmapBuilder.h"

#include "platform/foundation/HVLogger.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserAccount.h"
#include "platform/widgets/FileViewer.h"
#include "platform/widgets/HVLabelGroup.h"
#include "platform/widgets/HVLabelView.h"
#include "platform/widgets/HVPicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUuid>
#include <QVBoxLayout>

#ifndef SLIDOVIA_SUPPORT_EMAIL
// A value defined by the build wins; this one keeps the file compiling without it.
#define SLIDOVIA_SUPPORT_EMAIL ""
#endif

namespace {

// The slot setArchiveChooser() fills. It is created empty on first use and handed out by
// reference, so that an assignment to the result replaces the chooser for every pane.
SVMacPrefsViewDebug::ArchiveChooser &archiveChooser()
{
    static SVMacPrefsViewDebug::ArchiveChooser chooser;
    return chooser;
}

// The same arrangement for the launcher. Callers test the slot before they call it, since an empty
// std::function throws std::bad_function_call.
SVMacPrefsViewDebug::Launcher &launcher()
{
    static SVMacPrefsViewDebug::Launcher installed;
    return installed;
}

// Runs the dialog modally and returns once the user has closed it. Cancelling gives nullopt, which
// installSnippetsPackage() takes as "do nothing".
std::optional<QString> chooseArchiveWithDialog()
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("ZIP (*.zip)"));
    dialog.setWindowTitle(SVMacPrefsPane::text(QStringLiteral("Snippets.title.install"),
                                               QStringLiteral("Choose a content package (a ZIP archive)")));
    dialog.setLabelText(QFileDialog::Accept,
                        SVMacPrefsPane::text(QStringLiteral("Snippets.install"), QStringLiteral("Install")));
    // The list is checked as well as the answer, because first() needs a list that is not empty.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

// Sets the widgets side by side without margins. With stretch, a trailing spacer takes the surplus
// width and keeps them together at the leading edge. Callers that pass false insert a spacer at
// index 1 themselves, which separates the first widget from the rest.
QWidget *row(std::initializer_list<QWidget *> widgets, QWidget *parent, bool stretch = true)
{
    auto *widget = new QWidget(parent);
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *child : widgets)
        layout->addWidget(child, 0, Qt::AlignVCenter);
    if (stretch)
        layout->addStretch(1);
    return widget;
}

// Starts hidden, so that it takes no room until showMessage() gives it a text. The format is plain
// because error descriptions are put into it: anything in them that looks like markup is then
// shown as written.
QLabel *messageLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->hide();
    return label;
}

} // namespace

// One instance for the whole program, also the constructor's default argument.
SVMacPrefsDebugActions &SVMacPrefsDebugActions::shared()
{
    static SVMacPrefsDebugActions actions;
    return actions;
}

SVMacPrefsViewDebug::SVMacPrefsViewDebug(SVPrefs &prefs, SVMacPrefsDebugActions &actions, QWidget *parent)
    : SVMacPrefsPane(parent), m_prefs(prefs), m_actions(actions)
{
    const SVAppPreferences &rows = SVAppPreferences::shared();

    // Row 1 reaches 30 points further to the trailing edge than the others.
    QWidget *interface = row(
        {toggle(QStringLiteral("Show Debug Menu"), QStringLiteral("Show Debug Menu"),
                {[&prefs] { return prefs.showDebugMenu(); }, [&prefs](const bool &on) { prefs.setShowDebugMenu(on); }}),
         toggle(QStringLiteral("Pseudo3D.checkbox"), QStringLiteral("Offer the Pseudo 3D effect"),
                {[&prefs] { return prefs.showPseudo3D(); }, [&prefs](const bool &on) { prefs.setShowPseudo3D(on); }})},
        this);
    interface->layout()->setContentsMargins(0, 0, -30, 0);
    addSection(text(QStringLiteral("User Interface"), QStringLiteral("User Interface:")), interface);

    addSection(text(QStringLiteral("Onboarding.label"), QStringLiteral("First Start:")),
               row({button(QStringLiteral("Onboarding.reset1"), QStringLiteral("Reset Onboarding"),
                           [this] {
                               // Tested at the click and not when the button is made: m_actions is
                               // a reference, so an action filled in after the pane was built
                               // still works.
                               if (m_actions.resetOnboarding)
                                   m_actions.resetOnboarding();
                           }),
                    button(QStringLiteral("Onboarding.reset2"), QStringLiteral("Reset Downloads"),
                           [this] {
                               if (m_actions.resetContentPackages)
                                   m_actions.resetContentPackages();
                           }),
                    button(QStringLiteral("Onboarding.reset3"), QStringLiteral("Reset News"),
                           [this] {
                               if (m_actions.resetNews)
                                   m_actions.resetNews();
                           })},
                   this));

    m_snippetsMessage = messageLabel(QStringLiteral("Snippets.message"), this);
    addSection(text(QStringLiteral("Snippets.label"), QStringLiteral("Content:")),
               stack({row({button(QStringLiteral("Snippets.button.install"),
                                  QStringLiteral("Install Package from ZIP…"), [this] { installSnippetsPackage(); })},
                          this),
                      m_snippetsMessage},
                     this));

    addSection(text(QStringLiteral("Export.label"), QStringLiteral("Export:")),
               leftAligned(toggle(QStringLiteral("Export.debugRender"), QStringLiteral("Debug rendering"),
                                  flagBinding(prefs, rows.exportRenderDebug))));

    // Not stored: the shared builder's flag, off at every start.
    auto *mipmaps = toggle(QStringLiteral("Debug Mipmaps"), QStringLiteral("Debug Mipmaps"),
                           {[] { return SVMetalMipmapBuilder::shared().debugMipmap(); },
                            [](const bool &on) { SVMetalMipmapBuilder::shared().setDebugMipmap(on); }});
    // Replaces the title that toggle() was given with the entry of the Localizable table, so it
    // has to follow the creation of the control.
    mipmaps->setText(platform::localized(QStringLiteral("Debug Mipmaps"), QStringLiteral("Localizable")));
    // "Render:" is shown as written, never looked up.
    addSection(QStringLiteral("Render:"), leftAligned(mipmaps));

    // The global logging row: the switch, then the two log file buttons at the trailing end.
    auto *logging = new HVLabelView(text(QStringLiteral("logEnabled.label"), QStringLiteral("Logging:")),
                                    leftAligned(toggle(QStringLiteral("logEnabled.enabled"), QStringLiteral("Enabled"),
                                                       flagBinding(prefs, rows.logEnabled))),
                                    Qt::AlignRight, this);
    m_clearLogfile =
        button(QStringLiteral("Clear Logfile"), QStringLiteral("Clear Logfile"), [this] { clearLogfile(); });
    m_sendLogfile = button(QStringLiteral("Send Logfile"), QStringLiteral("Send Logfile"), [this] { sendLogfile(); });
    // Beside the two buttons of the row, one that shows the log file in the file manager, where the platform's
    // own log viewer is not at hand.
    m_showLogfile = button(QStringLiteral("Show Logfile"), QStringLiteral("Show Logfile"), [this] { showLogfile(); });
    // One width for the three, whatever their captions; a translation has to fit into it.
    for (QPushButton *logButton : {m_showLogfile, m_clearLogfile, m_sendLogfile})
        logButton->setFixedWidth(116);
    m_logfileMessage = messageLabel(QStringLiteral("Logfile.message"), this);
    auto *globalRow = row({logging, m_showLogfile, m_clearLogfile, m_sendLogfile}, this, false);
    // The spacer goes in at index 1, between the logging switch and the first button, and so
    // pushes the three buttons to the trailing end. The cast holds because row() gives its widget
    // a QHBoxLayout.
    static_cast<QHBoxLayout *>(globalRow->layout())->insertStretch(1, 1);
    auto *global = stack({globalRow, m_logfileMessage}, this);

    // The left column shares the window's label column; the right one lines its labels up among
    // themselves. Its group's maximum is the window's own 150 points: a maximum of 0 would leave its labels
    // no room.
    auto *right = new HVLabelGroup(QUuid::createUuid().toString(QUuid::WithoutBraces), 150, 60, this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    // Adding the column to this layout moves it from the pane into the group, which is how its
    // labels come to be inside that group and not the window's.
    rightLayout->addWidget(levelColumn(rightLevelRows()));
    m_levelColumns = row({levelColumn(leftLevelRows()), right}, this, false);
    // Index 1 again: the spacer lies between the two columns and holds them at opposite edges.
    static_cast<QHBoxLayout *>(m_levelColumns->layout())->insertStretch(1, 1);
    m_levelColumns->setObjectName(QStringLiteral("levelColumns"));

    auto *loggingBlock = stack({global, m_levelColumns}, this);
    loggingBlock->layout()->setSpacing(20);
    // Added to the layout directly and not through addSection(), because the rows of this block
    // bring their own labels in HVLabelView.
    layout()->addWidget(loggingBlock);

    follow(prefs.objectWillChange());
    // A change of any preference sets the loggers' levels again, at once.
    m_logging = prefs.objectWillChange().sink([] { SVLoggerConfig::shared().configureLogging(); });
    // The mipmap flag is no preference, so prefs.objectWillChange() does not cover it; without
    // this subscription the checkbox would miss a change made elsewhere.
    m_mipmap = SVMetalMipmapBuilder::shared().debugMipmapPublisher().sink([this](bool) { scheduleRefresh(); });
    // Has to come last: refresh() uses the log file buttons and m_levelColumns, which are null
    // until they are built above.
    refresh();
}

// Collects the titles of logLevelGeneral's options by raw value and turns them into menu entries.
// All eleven pickers use this one list, so the other level preferences need the same raw values.
// Were a value listed twice, emplace() would keep the first title.
HVMenuItemSpecs SVMacPrefsViewDebug::logLevelItems()
{
    const platform::PreferenceRow &row = SVAppPreferences::shared().logLevelGeneral;
    std::map<qint64, QString> keys;
    for (const auto &[value, title] : row.traits.options)
        keys.emplace(value, title);
    return optionItems(row, keys);
}

// The pointers lead into the shared preferences object. The pickers' bindings keep them, so that
// object has to outlive the panes.
std::vector<const platform::PreferenceRow *> SVMacPrefsViewDebug::leftLevelRows()
{
    const SVAppPreferences &rows = SVAppPreferences::shared();
    return {&rows.logLevelGeneral, &rows.logLevelFileIO, &rows.logLevelPlayback,
            &rows.logLevelRender,  &rows.logLevelAudio,  &rows.logLevelExport};
}

std::vector<const platform::PreferenceRow *> SVMacPrefsViewDebug::rightLevelRows()
{
    const SVAppPreferences &rows = SVAppPreferences::shared();
    return {&rows.logLevelAuthoring, &rows.logLevelStage, &rows.logLevelStoryboard, &rows.logLevelText,
            &rows.logLevelMedia};
}

// Builds one labelled picker for each row, in the order given. The entries are made once, before
// the loop, and used for every picker in the column.
QWidget *SVMacPrefsViewDebug::levelColumn(const std::vector<const platform::PreferenceRow *> &rows)
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const HVMenuItemSpecs items = logLevelItems();
    for (const platform::PreferenceRow *level : rows) {
        // The bindings capture the pointer by value, since the loop variable is gone by the time
        // they run. Reading goes through SVLoggerConfig and writing straight to the stored
        // preferences; the int of the picker is widened to qint64 for storing.
        HVPicker *control = picker(level->key,
                                   {[level] { return int(SVLoggerConfig::storedLevel(*level)); },
                                    [level](const int &raw) { platform::prefs().setValue(*level, qint64(raw)); }},
                                   items);
        control->setFixedWidth(140);
        // The English label is the key without its first eight characters, the length of
        // "logLevel", plus a colon: a key "logLevelFileIO" gives "FileIO:". A new level preference
        // therefore needs a key with that prefix.
        const QString english = level->key.mid(QStringLiteral("logLevel").size()) + u':';
        layout->addWidget(
            new HVLabelView(text(level->key + QStringLiteral(".label"), english), control, Qt::AlignRight, column));
    }
    return column;
}

// The key serves both as the lookup key of the title and as the object name, by which the button
// can be found. The action is called without a test, so it must not be empty; optional actions are
// tested inside the lambda passed in. With the pane as context, the connection ends with the pane.
QPushButton *SVMacPrefsViewDebug::button(const QString &key, const QString &english, std::function<void()> action)
{
    auto *control = new QPushButton(text(key, english), this);
    control->setObjectName(key);
    connect(control, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    return control;
}

// An empty text hides the label, so passing QString() is the way to take back an earlier message.
void SVMacPrefsViewDebug::showMessage(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

// Disabling m_levelColumns disables the pickers inside it too. The logging switch itself lies
// outside everything disabled here, so logging can be turned on again.
void SVMacPrefsViewDebug::refresh()
{
    SVMacPrefsPane::refresh();
    const bool logging = m_prefs.flag(SVAppPreferences::shared().logEnabled);
    m_showLogfile->setEnabled(logging);
    m_clearLogfile->setEnabled(logging);
    m_sendLogfile->setEnabled(logging);
    m_levelColumns->setEnabled(logging);
}

// Passing an empty function brings the dialog back, which a test can use to undo its replacement.
void SVMacPrefsViewDebug::setArchiveChooser(ArchiveChooser chooser)
{
    archiveChooser() = std::move(chooser);
}

// Here too an empty function restores the default, launchDetached().
void SVMacPrefsViewDebug::setLauncher(Launcher installed)
{
    launcher() = std::move(installed);
}

// Asks for an archive, hands it to the install action and reports the outcome under the button
// when the completion runs. Cancelling the choice leaves an earlier message standing; picking an
// archive clears it.
void SVMacPrefsViewDebug::installSnippetsPackage()
{
    // The first pair of parentheses fetches the slot, the second calls the function in it.
    const std::optional<QString> archive = archiveChooser() ? archiveChooser()() : chooseArchiveWithDialog();
    if (!archive)
        return;
    showMessage(m_snippetsMessage, QString());
    if (!m_actions.installPackage)
        return;
    // The pane may be gone (the window closed) when the installation ends; the library reloads all the same.
    QPointer<SVMacPrefsViewDebug> pane(this);
    // A copy, because the completion may run after the pane is gone and must not reach m_actions
    // through it.
    std::function<void()> reload = m_actions.reloadSnippetLibrary;
    m_actions.installPackage(*archive, [pane, reload](const std::optional<QString> &error) {
        if (reload)
            reload();
        // QPointer turns null when the pane is destroyed. This test comes after the reload, so
        // that the library is reloaded either way.
        if (!pane)
            return;
        // A value in error means failure, and its text takes the place of %1; a translation has to
        // keep that mark.
        pane->showMessage(
            pane->m_snippetsMessage,
            error ? text(QStringLiteral("Snippets.install.failed"), QStringLiteral("Nothing was installed: %1"))
                        .arg(*error)
                  : text(QStringLiteral("Snippets.install.done"), QStringLiteral("The package is installed.")));
    });
}

// An empty path and a path without a file count the same: the pane says that there is no log file,
// and the file manager is not asked.
void SVMacPrefsViewDebug::showLogfile()
{
    const QString path = platform::HVLogger::logFilePath();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        showMessage(m_logfileMessage,
                    text(QStringLiteral("ShowLogfile.missing"), QStringLiteral("There is no log file yet.")));
        return;
    }
    // Takes back a "no log file yet" left by an earlier click.
    showMessage(m_logfileMessage, QString());
    platform::FileViewer::reveal(QUrl::fromLocalFile(path));
}

// Runs from a button's click, and exceptions must not pass through Qt's signal delivery. A failure
// is therefore caught here and its description shown, while success clears the label.
void SVMacPrefsViewDebug::clearLogfile()
{
    try {
        platform::HVLogger::clearLogFile();
        showMessage(m_logfileMessage, QString());
    } catch (const std::exception &error) {
        showMessage(m_logfileMessage, QString::fromUtf8(error.what()));
    }
}

// Falls back in steps: the full name, then the login name if the full name is blank, and the USER
// variable if there is no account entry. A full name of two spaces is trimmed to nothing and so
// gives the login name.
QString SVMacPrefsViewDebug::userFullName()
{
    const std::optional<platform::UserAccount> account = platform::UserAccount::current();
    if (!account)
        return qEnvironmentVariable("USER");
    const QString name = account->fullName.trimmed();
    return name.isEmpty() ? account->loginName : name;
}

// Trimmed, so that a value of blanks alone counts as no address and logfileMailArguments() adds no
// recipient.
QString SVMacPrefsViewDebug::supportAddress()
{
    return QString::fromUtf8(SLIDOVIA_SUPPORT_EMAIL).trimmed();
}

// Gives seven entries, and the address as an eighth if there is one. Each option and each value is
// an entry of its own, so blanks in the name or the path need no quoting.
QStringList SVMacPrefsViewDebug::logfileMailArguments(const QString &logPath, const QString &fullName,
                                                      const QString &address)
{
    // The text of the body is looked up under SVUndoManager and not with text() like the pane's
    // other strings, so a change of that entry changes this mail as well.
    const QString message = platform::localized(
        QStringLiteral("InconsistentState.email.message"), QStringLiteral("SVUndoManager"), QStringLiteral("-custom"),
        QString(),
        QStringLiteral("Please describe what you did before the problem occurred. The log file is attached."));
    QStringList arguments = {QStringLiteral("--utf8"),
                             QStringLiteral("--subject"),
                             QStringLiteral("Slidovia (Linux) logfile from ") + fullName,
                             QStringLiteral("--body"),
                             message,
                             QStringLiteral("--attach"),
                             logPath};
    if (!address.isEmpty())
        arguments << address;
    return arguments;
}

// Tells two failures apart: the program is not found, or it is found but does not start. None
// means that the process was started, not that a mail was sent, since nobody waits for its end.
std::optional<QString> SVMacPrefsViewDebug::launchDetached(const QString &program, const QStringList &arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        return text(QStringLiteral("SendLogfile.noMailer"),
                    QStringLiteral("Sending the log file needs %1 (of the xdg-utils package), which is not installed."))
            .arg(program);
    }
    if (!QProcess::startDetached(path, arguments))
        return text(QStringLiteral("SendLogfile.failed"), QStringLiteral("%1 could not be started.")).arg(program);
    return std::nullopt;
}

void SVMacPrefsViewDebug::sendLogfile()
{
    try {
        // Of what the logger hands over, the path alone is used: xdg-email attaches the file by
        // its path.
        platform::HVLogger::sendLogFile([this](const QString &path, const QByteArray &, const QString &) {
            const QStringList arguments = logfileMailArguments(path, userFullName(), supportAddress());
            const QString program = QStringLiteral("xdg-email");
            const std::optional<QString> problem =
                launcher() ? launcher()(program, arguments) : launchDetached(program, arguments);
            // No problem becomes an empty text, which hides a message from an earlier attempt.
            showMessage(m_logfileMessage, problem.value_or(QString()));
        });
    } catch (const std::exception &error) {
        showMessage(m_logfileMessage, QString::fromUtf8(error.what()));
    }
}
