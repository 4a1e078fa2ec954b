/*
 * Keeps the open slideshow documents and the start window, the chooser, and carries out new, open,
 * duplicate, save, revert, close and quit for them. Documents that are made, opened or recovered
 * pass through addDocument, which ties each to its window and closeHandler; removeDocument undoes
 * that when the document closes. Opening or making a document closes the chooser first, and a
 * failure brings it back through presentChooserIfNeeded. Decisions about what is left on screen
 * wait for a later turn of the main queue, so that one window can replace another without a gap
 * being noticed. m_quitting and m_chooserPending hold back those queued decisions. The tab, the
 * recent documents and the zoom wish live in the user defaults.
 */
#include "SVMacDocumentController.h"

#include "HVAppRatingController.h"
#include "SVMacWindowedAuthoringDocument.h"
#include "chooser/SVMacNewSlideshowDefaults.h"
#include "pane/SVMacModalPrompts.h"

#include "chooser/SVMacContentPackageWidgets.h"
#include "chooser/SVMacDemoSlideshowsController.h"
#include "chooser/SVMacDocumentChooserSamplesView.h"
#include "chooser/SVMacDocumentChooserView.h"
#include "chooser/SVMacTutorialSlideshowsController.h"
#include "content/HVRemoteResourcesController.h"
#include "onboarding/HVDiagnostics.h"
#include "preferences/SVAppPreferences.h"
#include "window/SVDocumentWindowHooks.h"
#include "window/SVMacDocumentWindowController.h"

#include "controls/SVModalSheetController.h"

#include "SVAppearance.h"
#include "SVAuthoringDocumentError.h"
#include "SVAutosaveRecovery.h"
#include "document/SVDocumentConstants.h"
#include "document/SVDocumentError.h"
#include "document/SVTypeIdentifier.h"
#include "import/SVMediaImporter.h"
#include "slideshow/SVSettings.h"
#include "theme/SVColorTheme.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/KVO.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/widgets/FileViewer.h"
#include "platform/widgets/HVBorderlessWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPalette>
#include <QStorageInfo>
#include <QThread>
#include <algorithm>
#include <cerrno>

// Shared by the whole process: the samples view switches it through its setAutoCloseChooserWindow
// action, and windowDidBecomeKey leaves the chooser open while it is false.
bool SVMacDocumentController::autoCloseChooserWindow = true;
// Holds a package only while duplicateDocument reads it, and is empty at other times.
std::optional<QUrl> SVMacDocumentController::s_duplicateDocumentURL;

namespace {

// Keys are read as UTF-8 because several contain typographic quotation marks; a Latin-1 conversion
// would garble them and the lookup would miss its entry.
QString text(const char *key)
{
    return platform::localized(QString::fromUtf8(key), QStringLiteral("SVMacDocumentController"));
}

// Makes paths comparable as text: "/Shows/../Shows/Trip/" and "/Shows/Trip" both give
// "/Shows/Trip". Symbolic links are not followed here, unlike in isContentPackage, and the file
// need not exist.
QString cleanPath(const QUrl &url)
{
    return QDir::cleanPath(QFileInfo(url.toLocalFile()).absoluteFilePath());
}

// What the log keeps of a failure.
QString technicalDescription(const std::exception_ptr &error)
{
    // An exception_ptr can be looked into only by throwing it again. A null pointer skips the
    // throw, and a thrown object that is no std::exception is swallowed below; both end as
    // "unknown error".
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

// The log keeps the technical text; the user reads a sentence.
void presentFailure(QWidget *parent, const QString &message, const std::exception_ptr &error)
{
    // The two texts differ on purpose of use: what() goes to the log together with the message,
    // while the prompt gets the wording of SVMacModalPrompts::describe. A null parent is passed
    // when no document window exists.
    platform::logFileIO().error(message + u' ' + technicalDescription(error));
    SVMacModalPrompts::presentError(parent, message, SVMacModalPrompts::describe(error));
}

// The type the package is opened as, as the file manager tells it: a folder that neither is a package nor
// holds a slideshow's property list is a plain folder, which the document refuses as no slideshow.
QString typeOfPackage(const QUrl &package)
{
    // The property list is looked for before the type is asked, so a folder that holds one opens
    // as a slideshow whatever its name says. A path that is no folder also gets the slideshow type
    // and is left to the reader to judge.
    const QFileInfo info(package.toLocalFile());
    if (!info.isDir() || QFileInfo(QDir(info.filePath()).filePath(SVDocument::plistFileName)).isFile())
        return SVDocumentFileUTI;
    // A folder whose type cannot be told falls back to the slideshow type as well.
    return SVTypeIdentifier::forFile(info.filePath()).value_or(SVDocumentFileUTI);
}

// The errno of a failed file operation; 0 for any other failure.
int fileErrorCode(const std::exception_ptr &error)
{
    // The error must not be null, since rethrowing a null exception_ptr is undefined.
    // presentSaveFailure is called only with an error that is set.
    try {
        std::rethrow_exception(error);
    } catch (const platform::FileError &failure) {
        return failure.code();
    } catch (...) {
        return 0;
    }
}

// What a whole package of the document takes: the media and cache files it holds and its property list.
qint64 bytesOfPackage(SVMacAuthoringDocument &document)
{
    // The property list is produced anew to measure it, as it may not exist on disk in its present
    // state. This makes the call costly for a large show; here it runs only after a save has
    // failed.
    qint64 bytes = document.data(document.fileType().isEmpty() ? SVDocumentFileUTI : document.fileType()).size();
    // A document without a working directory counts with its property list alone. Hidden files and
    // subfolders are included, and a folder that is missing adds nothing.
    if (const std::optional<QUrl> working = document.workingDirectoryURL()) {
        for (const QString &folder : {SVDocument::filesFolderName, QStringLiteral("Cache")}) {
            QDirIterator files(QDir(working->toLocalFile()).filePath(folder), QDir::Files | QDir::Hidden,
                               QDirIterator::Subdirectories);
            while (files.hasNext())
                bytes += files.nextFileInfo().size();
        }
    }
    return bytes;
}

// A save that failed, in words: a full disk is named with what the show needs there and what is free.
void presentSaveFailure(const std::shared_ptr<SVMacAuthoringDocument> &document, const QUrl &target,
                        const std::exception_ptr &error)
{
    // The document may be gone by the time a save reports back, so a null one is accepted: the
    // message then has no parent window and names no sizes.
    QWidget *window = document ? documentWindow(*document) : nullptr;
    const QString message = text("The slideshow could not be saved.");
    const int code = fileErrorCode(error);
    // ENOSPC means a full disk and EDQUOT a used-up quota; both are told as lack of room. Any
    // other code, and the 0 of a failure that is no FileError, gets the general message.
    if (!document || (code != ENOSPC && code != EDQUOT)) {
        presentFailure(window, message, error);
        return;
    }
    platform::logFileIO().error(message + u' ' + technicalDescription(error));
    // The nearest folder that is there: the package's own may be gone with the failed save.
    QString folder = QFileInfo(target.toLocalFile()).absolutePath();
    // Climbs until a folder exists: for "/Volumes/A/Shows/Trip" with "Shows" missing it starts at
    // "/Volumes/A/Shows" and stops at "/Volumes/A". The root check ends the loop when nothing on
    // the way is there.
    while (!QFileInfo(folder).isDir() && folder != QDir::rootPath())
        folder = QFileInfo(folder).absolutePath();
    // QStorageInfo reports -1 bytes for a volume it cannot read, which is why the free space is
    // raised to at least 0 before it is put into words.
    const QStorageInfo disk(folder);
    SVMacModalPrompts::presentError(
        window, message,
        text("The disk is full: the slideshow needs %1 on the disk of “%2”, which has %3 "
             "free. Make room there, or save the slideshow somewhere else.")
            .arg(SVMacContentPackageWidgets::fileSizeText(bytesOfPackage(*document)), QDir::toNativeSeparators(folder),
                 SVMacContentPackageWidgets::fileSizeText(std::max<qint64>(disk.bytesAvailable(), 0))));
}

// Tells a file that is no slideshow from a slideshow that failed to open, so that presentOpenError
// can choose its wording. The error must not be null.
bool isUnknownFileFormat(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SVDocumentException &failure) {
        return failure.error() == SVDocumentError::unknownFileFormat;
    } catch (...) {
        return false;
    }
}

// A cancelled save arrives as an error too. The save callbacks use this to stay silent about it
// while still reporting that nothing was saved. The error must not be null.
bool isUserCancelled(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SVAuthoringDocumentError &failure) {
        return failure.code() == SVAuthoringDocumentError::Code::userCancelled;
    } catch (...) {
        return false;
    }
}

} // namespace

// The instance is made at the first call and not deleted, so no destructor runs during static
// teardown, when the application object is already gone. The callbacks that capture "this" rely on
// that lifetime.
SVMacDocumentController &SVMacDocumentController::shared()
{
    static SVMacDocumentController *controller = new SVMacDocumentController;
    return *controller;
}

SVMacDocumentController::SVMacDocumentController() : m_selectedTab(storedSelectedTab())
{
    // The areas read the open documents through the program's document, which knows no controller.
    SVMacAuthoringDocument::setOpenDocuments([] {
        // This runs when somebody asks for the documents, not now: calling shared() during the
        // constructor would re-enter the initialisation of its static. The copy into a vector of
        // the base type also spares callers from a list that changes while they walk it.
        const auto &open = shared().documents();
        return std::vector<std::shared_ptr<SVMacAuthoringDocument>>(open.begin(), open.end());
    });
    // Without an application object there are no focus or state signals to connect to; the
    // controller still works, but nothing closes the chooser or autosaves by itself.
    if (qApp) {
        // Which window is active: the chooser gives way to others, and a document window that becomes
        // active recounts its media.
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [this](QWidget *before, QWidget *now) {
            // "now" is null when the focus leaves the program, and a move between two fields of
            // one window is no change of window; neither goes further. Only a change to another
            // window reaches the chooser and the documents.
            QWidget *window = now ? now->window() : nullptr;
            if (!window || (before && before->window() == window))
                return;
            windowDidBecomeKey(window);
            for (const auto &document : m_documents)
                if (documentWindow(*document) == window)
                    document->windowController()->windowDidBecomeMain();
        });
        // Leaving the program is a moment to autosave what was changed since (when autosaving is on).
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [this](Qt::ApplicationState state) {
            // Inactive, hidden and suspended all count as leaving. autosaveIfNeeded is asked of
            // every open document, not just the one in front.
            if (state != Qt::ApplicationActive)
                for (const auto &document : m_documents)
                    document->autosaveIfNeeded();
        });
    }
    // The subscription lasts as long as its entry in m_observers; dropping that entry would end
    // the updates of the chooser's theme.
    m_observers.push_back(SVAppearance::shared().objectWillChange().sink([this] {
        // Announced before the change: the new theme is read on the next turn.
        platform::DispatchQueue::main().async([this] { updateAppearance(); });
    }));
}

// Falls back to the document added last when the active window belongs to none, as with the
// chooser, a panel or a program in the background. The result is therefore null only when no
// document is open, and callers must not take it as proof that its window is active.
std::shared_ptr<SVMacWindowedAuthoringDocument> SVMacDocumentController::currentDocument() const
{
    const QWidget *active = QApplication::activeWindow();
    for (const auto &document : m_documents)
        if (active && documentWindow(*document) == active)
            return document;
    return m_documents.empty() ? nullptr : m_documents.back();
}

// Untitled documents have no file URL and so never match; two of them can be open side by side.
// Both paths go through cleanPath first, so different spellings of one path find the same
// document.
std::shared_ptr<SVMacWindowedAuthoringDocument> SVMacDocumentController::documentForURL(const QUrl &url) const
{
    const QString wanted = cleanPath(url);
    for (const auto &document : m_documents)
        if (const auto file = document->fileURL(); file && cleanPath(*file) == wanted)
            return document;
    return nullptr;
}

// Choosing the property list inside a package means the package: the file "/Shows/Trip/" plus
// plistFileName gives "/Shows/Trip". A folder that happens to bear that name is kept as it is, and
// any other path is merely made absolute and clean.
QUrl SVMacDocumentController::packageURL(const QString &path)
{
    const QFileInfo chosen(path);
    if (chosen.fileName() == SVDocument::plistFileName && !chosen.isDir())
        return QUrl::fromLocalFile(QDir::cleanPath(chosen.absolutePath()));
    return QUrl::fromLocalFile(QDir::cleanPath(chosen.absoluteFilePath()));
}

// ---- New documents and the chooser ----

void SVMacDocumentController::showChooser()
{
    // One chooser at a time. This also makes repeated requests harmless, for instance when two
    // queued turns of presentChooserIfNeeded follow each other.
    if (m_chooserWindow)
        return;
    auto *window = new HVBorderlessWindow;
    window->setObjectName(QStringLiteral("SVMacDocumentChooserWindow"));
    // The window deletes itself when it closes, so the controller does not own it;
    // chooserWillClose has to clear m_chooserWindow at that moment.
    window->setAttribute(Qt::WA_DeleteOnClose);
    SVDocumentChooserActions actions;
    actions.selectedTab = [this] { return selectedTab(); };
    actions.setSelectedTab = [this](int tab) { setSelectedTab(tab); };
    actions.recentDocumentURLs = [this] { return recentDocumentURLsIncludingMissing(); };
    actions.newDocument = [this] { newDocument(); };
    actions.openDocument = [this] { openDocument(); };
    actions.openDocumentAt = [this](const QUrl &url) { openRecentDocument(url); };
    auto *chooser = new SVMacDocumentChooserView(std::move(actions), *window);
    addSampleSlideshows(*chooser);
    window->setContentView(chooser);
    // Set before the window can be shown, so that however it closes, the observers are dropped and
    // the check for open windows runs.
    window->willClose = [this] { chooserWillClose(); };
    // Assigned before updateAppearance, which does nothing without a chooser, and before the turn
    // queued below, which compares against it.
    m_chooserWindow = window;
    updateAppearance();
    // The guarded pointer turns null if the window is deleted before the queued turn. The
    // comparison with the current chooser covers the other case: closed and replaced, but not yet
    // deleted.
    const QPointer<HVBorderlessWindow> shown = window;
    platform::DispatchQueue::main().async([shown] {
        SVMacNewSlideshowDefaults::setTitle(QString());
        // A chooser closed before this turn (a document was made or opened at once) stays closed.
        if (!shown || shown != shared().chooserWindow())
            return;
        shown->adjustSize();
        shown->center();
        shown->makeKeyAndOrderFront();
    });
}

void SVMacDocumentController::closeChooser()
{
    if (m_chooserWindow)
        m_chooserWindow->close();
}

void SVMacDocumentController::addSampleSlideshows(SVMacDocumentChooserView &chooser)
{
    SVMacSamplesViewActions actions;
    actions.openDocument = [this](const QString &path) { openDocumentPresentingError(QUrl::fromLocalFile(path)); };
    actions.setAutoCloseChooserWindow = [](bool close) { autoCloseChooserWindow = close; };
    actions.reportEvent = [](const QString &name, const QVariantMap &properties) {
        HVDiagnostics::shared().reportEvent(name, properties);
    };
    actions.reveal = [](const QString &path) { platform::FileViewer::reveal(QUrl::fromLocalFile(path)); };
    // Subscriptions made for an earlier chooser go first, so that each list reports to one view.
    m_chooserObservers.clear();
    const std::pair<SVMacDocumentChooserView::Tab, SVMacSampleSlideshowsController *> lists[] = {
        {SVMacDocumentChooserView::demos, &SVMacDemoSlideshowsController::shared()},
        {SVMacDocumentChooserView::tutorials, &SVMacTutorialSlideshowsController::shared()}};
    // The sample controllers outlive the chooser, and their change signals may come after the view
    // is deleted; the guarded pointer makes such a call do nothing.
    const QPointer<SVMacDocumentChooserView> shown = &chooser;
    for (const auto &[tab, samples] : lists) {
        chooser.setSamplesView(tab, new SVMacDocumentChooserSamplesView(*samples, actions));
        // The counts known now are set at once, because a list that loaded earlier may send no
        // further change.
        chooser.setSampleCounts(tab, samples->count(), samples->newCount());
        // A segment appears once its index has loaded and counted packages.
        m_chooserObservers.push_back(samples->changed().sink([shown, tab, samples] {
            if (shown)
                shown->setSampleCounts(tab, samples->count(), samples->newCount());
        }));
    }
}

void SVMacDocumentController::chooserWillClose()
{
    // The observers go before the window does, and the pointer is cleared at once so that
    // showChooser can make a new window even while the old one awaits deletion.
    m_chooserObservers.clear();
    m_chooserWindow.clear();
    checkWhetherAnythingIsOpen();
}

void SVMacDocumentController::checkWhetherAnythingIsOpen()
{
    // On a later turn: a chooser that closes to make a document, or a last document whose close brings the
    // chooser back, leaves something open by then.
    platform::DispatchQueue::main().async([this] {
        // Each condition stands for something that is open or about to be: a document, the
        // chooser, or a chooser already asked for by presentChooserIfNeeded. Without a
        // nothingLeftOpen callback there is nobody to tell.
        if (!m_documents.empty() || m_chooserWindow || m_chooserPending || !nothingLeftOpen)
            return;
        // A panel or message still on screen (the open panel the chooser made way for) is something open.
        const auto widgets = QApplication::topLevelWidgets();
        if (std::any_of(widgets.begin(), widgets.end(), [](const QWidget *widget) { return widget->isVisible(); }))
            return;
        nothingLeftOpen();
    });
}

void SVMacDocumentController::presentChooserIfNeeded()
{
    // Set now and cleared on the queued turn: in between, checkWhetherAnythingIsOpen would
    // otherwise find no window and report that nothing is left, just before the chooser appears.
    shared().m_chooserPending = true;
    platform::DispatchQueue::main().async([] {
        auto &controller = shared();
        controller.m_chooserPending = false;
        // Checked on the later turn, because a document may have been opened or quitting begun
        // since the request. While the rating controller is asking, the chooser stays away too.
        if (controller.m_quitting || !controller.m_documents.empty() ||
            HVAppRatingController::shared().isCurrentlyAsking())
            return;
        if (controller.presentsChooser)
            controller.showChooser();
        else
            controller.checkWhetherAnythingIsOpen();
    });
}

int SVMacDocumentController::storedSelectedTab()
{
    // A stored value that is not a whole number (a text, a list) reads as the first segment.
    const QVariant stored = platform::prefs().checkedValue(SVAppPreferences::shared().chooserSelectedTab);
    // The value is read as 64 bits and then checked against the range of int, so that an oversized
    // one does not wrap around: 5000000000 gives 0, the first segment, and 2 gives 2.
    bool ok = false;
    const qint64 tab = stored.toLongLong(&ok);
    return ok && tab >= std::numeric_limits<int>::min() && tab <= std::numeric_limits<int>::max()
               ? static_cast<int>(tab)
               : 0;
}

void SVMacDocumentController::setSelectedTab(int tab)
{
    // Kept in memory for the running program and written to the defaults at once, where
    // storedSelectedTab finds it at the next start.
    m_selectedTab = tab;
    platform::prefs().setValue(SVAppPreferences::shared().chooserSelectedTab, tab);
}

void SVMacDocumentController::windowDidBecomeKey(const QWidget *window)
{
    // A hidden window (a document that has just closed) taking the focus is no choice of the user's, nor is
    // a utility window (the Media Browser) that the window manager hands the keys as the chooser comes.
    if (!autoCloseChooserWindow || !window || !window->isVisible() || !m_chooserWindow ||
        window == m_chooserWindow.data() || window->windowType() == Qt::Tool)
        return;
    // Dialogs the chooser itself opens (the open panel) are its own; they do not close it.
    for (const QWidget *owner = window->parentWidget(); owner; owner = owner->parentWidget())
        if (owner == m_chooserWindow.data())
            return;
    // Reached only for a visible window that is neither the chooser, nor a tool window, nor a
    // descendant of the chooser.
    closeChooser();
}

void SVMacDocumentController::updateAppearance()
{
    // Called on every change of the theme, mostly without a chooser on screen. showChooser calls
    // it again for a new window, so a change missed in the meantime is not lost.
    if (!m_chooserWindow)
        return;
    // The start window takes the program's theme in the appearance chosen, as every window does.
    SVColorTheme::apply(m_chooserWindow);
    m_chooserWindow->setAutoFillBackground(true);
}

std::shared_ptr<SVMacWindowedAuthoringDocument> SVMacDocumentController::newDocument()
{
    const QString stageSize =
        QStringLiteral("%1 x %2").arg(SVMacNewSlideshowDefaults::width()).arg(SVMacNewSlideshowDefaults::height());
    // Usage events stay in the log; nothing is sent anywhere.
    platform::logGeneral().debug(QStringLiteral("usage event document.new    stageSize=") + stageSize);
    // The chooser's closing queues a check for open windows; it runs after this method has added
    // the document and so finds one.
    closeChooser();
    // Has to be set before the document is created and its window shown. If that fails, the catch
    // removes it, so that the wish does not carry over to a document opened later.
    platform::prefs().setValue(SVAppPreferences::shared().windowShouldZoom, true);
    try {
        auto document = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
        addDocument(document);
        return document;
    } catch (...) {
        platform::prefs().removeObject(SVAppPreferences::shared().windowShouldZoom);
        presentFailure(nullptr, text("A new slideshow could not be made."), std::current_exception());
        presentChooserIfNeeded();
        return nullptr;
    }
}

// ---- Opening ----

void SVMacDocumentController::openDocument()
{
    // The check queued by this close may run while the panel is up; the visible panel then counts
    // as something open and keeps nothingLeftOpen from being called.
    closeChooser();
    const std::optional<QString> chosen =
        SVMacModalPrompts::chooseSlideshowToOpen(currentDocument() ? documentWindow(*currentDocument()) : nullptr);
    // No value means that the panel was cancelled. A failure to open is shown by the called
    // method, which also asks for the chooser; the second request below finds it already there.
    if (chosen)
        openDocumentPresentingError(packageURL(*chosen));
    // Nothing opened from the panel: the chooser it made way for comes back.
    if (m_documents.empty())
        presentChooserIfNeeded();
}

std::shared_ptr<SVMacWindowedAuthoringDocument> SVMacDocumentController::openDocument(const QUrl &url)
{
    // Failures leave this method as exceptions, with the chooser already closed. A caller that
    // does not go through openDocumentPresentingError has to bring it back itself.
    closeChooser();
    const QUrl package = packageURL(url.toLocalFile());
    // A package that is already open is brought forward instead of being read twice, since two
    // documents would save over each other in one place.
    if (auto open = documentForURL(package)) {
        open->showWindows();
        return open;
    }
    // Nothing there is no damaged slideshow.
    if (!QFileInfo::exists(package.toLocalFile()))
        throw platform::FileError::fromErrno(ENOENT, QStringLiteral("open"), package.toLocalFile());
    // A show from the program's content opens as an untitled, unedited copy. It has no file URL,
    // so saving asks for a place, and it does not enter the recent documents.
    if (isContentPackage(package)) {
        auto copy = readUntitled(package, false);
        // Another slideshow than the content's, as a duplicate is.
        if (copy->settings())
            copy->settings()->resetUUID();
        addDocument(copy);
        return copy;
    }
    // The order matters: if reading throws, neither the list of documents nor the recent documents
    // has been touched.
    auto document = SVMacDocument::open<SVMacWindowedAuthoringDocument>(package, typeOfPackage(package));
    addDocument(document);
    noteNewRecentDocumentURL(package);
    return document;
}

bool SVMacDocumentController::isContentPackage(const QUrl &package)
{
    const auto resolved = [](const QString &path) {
        const QFileInfo info(path);
        // canonicalFilePath resolves symbolic links but is empty for a path that does not exist,
        // such as a new target of Save As; the cleaned absolute path stands in then.
        const QString canonical = info.canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    };
    const QString content = resolved(HVRemoteResourcesController::shared().installFolder());
    // The slash keeps neighbours out: with content in "/Data/Content", "/Data/Content/Trip"
    // matches and "/Data/Content2/Trip" does not. The content folder itself does not match either.
    return resolved(package.toLocalFile()).startsWith(content + u'/');
}

std::shared_ptr<SVMacWindowedAuthoringDocument> SVMacDocumentController::openDocumentPresentingError(const QUrl &url)
{
    // Turns the exceptions of openDocument into a message and a null result, which suits callers
    // such as the chooser that have no handling of their own.
    try {
        return openDocument(url);
    } catch (...) {
        presentOpenError(url, std::current_exception());
    }
    return nullptr;
}

void SVMacDocumentController::openRecentDocument(const QUrl &url)
{
    const QUrl package = packageURL(url.toLocalFile());
    // An open document is accepted even if its package has vanished from the disk: its window
    // comes forward, and the question below would make no sense for it.
    if (documentForURL(package) || QFileInfo::exists(package.toLocalFile())) {
        openDocumentPresentingError(package);
        return;
    }
    SVMacModalPrompts::Alert alert;
    alert.identifier = QStringLiteral("SVMacDocumentController.recentNotFound");
    alert.message = text("The slideshow “%1” cannot be found.").arg(QFileInfo(package.toLocalFile()).fileName());
    alert.informativeText = text("It may have been moved, renamed or deleted. Remove it from the recent slideshows?");
    alert.buttons = {text("Remove"), text("Cancel")};
    alert.parent = m_chooserWindow.data();
    // The result is the index of the button in the list above: 0 is "Remove", and anything else
    // leaves the entry in place.
    if (SVMacModalPrompts::runAlert(alert) == 0)
        removeRecentDocumentURL(package);
}

void SVMacDocumentController::presentOpenError(const QUrl &url, const std::exception_ptr &error)
{
    // What is no slideshow at all is not called one.
    const char *message =
        isUnknownFileFormat(error) ? "“%1” could not be opened." : "The slideshow “%1” could not be opened.";
    // The message is translated first and the name filled in afterwards, so the lookup sees the
    // key with its "%1" still in it.
    presentFailure(currentDocument() ? documentWindow(*currentDocument()) : nullptr,
                   text(message).arg(QFileInfo(url.toLocalFile()).fileName()), error);
    // The chooser made way for the document that did not open: it comes back when nothing else is open.
    presentChooserIfNeeded();
}

std::shared_ptr<SVMacWindowedAuthoringDocument> SVMacDocumentController::duplicateDocument(const QUrl &url)
{
    const QUrl package = packageURL(url.toLocalFile());
    // Set before reading and cleared on both ways out; the catch is needed because an exception
    // would skip the reset that follows. The exception then goes on to the caller, who has to
    // present it.
    s_duplicateDocumentURL = package;
    std::shared_ptr<SVMacWindowedAuthoringDocument> duplicate;
    try {
        duplicate = readUntitled(package);
    } catch (...) {
        s_duplicateDocumentURL.reset();
        throw;
    }
    // Cleared at once: a later document without a file of its own must never take this package for its
    // place and save into it.
    s_duplicateDocumentURL.reset();
    // The duplicate holds the same settings as its source, its identifier included; a new one
    // makes it a slideshow of its own.
    if (duplicate->settings())
        duplicate->settings()->resetUUID();
    addDocument(duplicate);
    return duplicate;
}

std::shared_ptr<SVMacWindowedAuthoringDocument> SVMacDocumentController::readUntitled(const QUrl &package, bool edited)
{
    // The document returned is not yet in m_documents and has no window; the caller passes it to
    // addDocument after its own adjustments.
    auto document = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
    document->readFromURL(package, SVDocumentFileUTI);
    // Without a file URL the document counts as untitled, and saveDocument sends it to
    // saveDocumentAs instead of writing into the package it was read from.
    document->setFileURL(std::nullopt);
    document->setFileType(SVDocumentFileUTI);
    // Untitled, but not empty: closing it asks whether to keep it.
    if (edited)
        document->updateChangeCount(SVMacDocument::ChangeType::done);
    return document;
}

std::vector<std::shared_ptr<SVMacWindowedAuthoringDocument>> SVMacDocumentController::reopenAutosavedDocuments()
{
    std::vector<std::shared_ptr<SVMacWindowedAuthoringDocument>> reopened;
    // Each claim is owned by this loop until a document adopts it. One that cannot be read does
    // not stop the others.
    for (std::unique_ptr<SVAutosaveRecovery::Claim> &copy : SVAutosaveRecovery::claimAbandonedCopies()) {
        std::shared_ptr<SVMacWindowedAuthoringDocument> document;
        try {
            document = readUntitled(copy->url());
        } catch (...) {
            // The unreadable copy is put aside with the reason instead of being adopted, and the
            // remaining copies are still tried.
            copy->setAside(technicalDescription(std::current_exception()));
            continue;
        }
        platform::logFileIO().warning(QStringLiteral("SVMacDocumentController    reopened the autosaved copy ") +
                                      copy->path());
        // Read before the claim is moved away in the next statement, after which "copy" is null
        // and its path can no longer be asked for. The origin later lets saveDocumentAs suggest
        // the folder and name of the original show.
        const std::optional<QUrl> origin = SVAutosaveRecovery::originOf(copy->path());
        document->adoptAutosaveCopy(std::move(copy), origin);
        // The copy holds these changes already.
        document->updateChangeCount(SVMacDocument::ChangeType::autosaved);
        addDocument(document);
        reopened.push_back(document);
    }
    return reopened;
}

// ---- Recent documents ----

QList<QUrl> SVMacDocumentController::recentDocumentURLs() const
{
    // Filters only the list it returns. The stored entries stay, so a show on a disk that is not
    // connected appears again once the disk is back.
    QList<QUrl> urls = recentDocumentURLsIncludingMissing();
    urls.removeIf([](const QUrl &url) {
        return !QFileInfo(QDir(url.toLocalFile()).filePath(SVDocument::plistFileName)).isFile();
    });
    return urls;
}

QList<QUrl> SVMacDocumentController::recentDocumentURLsIncludingMissing() const
{
    // A stored value that is not a list of paths reads as no list.
    const QVariant stored = platform::prefs().value(SVAppPreferences::shared().recentDocuments);
    QList<QUrl> urls;
    // Both list types are accepted, since the defaults may hand back a list of strings or a list
    // of variants. In the latter, entries that are no text or are empty are skipped one by one.
    if (stored.metaType().id() != QMetaType::QStringList && stored.metaType().id() != QMetaType::QVariantList)
        return urls;
    for (const QVariant &path : stored.toList())
        if (path.metaType().id() == QMetaType::QString && !path.toString().isEmpty())
            urls.append(QUrl::fromLocalFile(path.toString()));
    return urls;
}

void SVMacDocumentController::noteNewRecentDocumentURL(const QUrl &url)
{
    const QString path = cleanPath(url);
    QStringList paths;
    for (const QUrl &recent : recentDocumentURLsIncludingMissing())
        paths.append(recent.toLocalFile());
    // Removing before prepending moves a known show to the front instead of listing it twice: A,
    // B, C with B opened becomes B, A, C.
    paths.removeAll(path);
    paths.prepend(path);
    // A loop instead of a single removal, so that a stored list that is longer than the limit by
    // several entries is also cut down to it.
    while (paths.size() > maximumRecentDocumentCount)
        paths.removeLast();
    platform::prefs().setValue(SVAppPreferences::shared().recentDocuments, paths);
}

void SVMacDocumentController::removeRecentDocumentURL(const QUrl &url)
{
    const QString path = cleanPath(url);
    QStringList paths;
    // Compares cleaned paths but writes back the others as they were stored; every entry that
    // leads to this path goes, not just the first.
    for (const QUrl &recent : recentDocumentURLsIncludingMissing())
        if (cleanPath(recent) != path)
            paths.append(recent.toLocalFile());
    platform::prefs().setValue(SVAppPreferences::shared().recentDocuments, paths);
}

void SVMacDocumentController::clearRecentDocuments()
{
    platform::prefs().removeObject(SVAppPreferences::shared().recentDocuments);
}

// ---- Saving and closing ----

void SVMacDocumentController::saveDocument(const std::shared_ptr<SVMacAuthoringDocument> &document,
                                           std::function<void(bool saved)> done)
{
    if (!document)
        return;
    const std::optional<QUrl> package = document->fileURL();
    // Nothing is saved into the program's content: such a document asks for a place of the user's.
    if (!package || isContentPackage(*package)) {
        // saveDocumentAs takes over the callback and with it the duty to report, so the return
        // must follow directly.
        saveDocumentAs(document, std::move(done));
        return;
    }
    // The callback holds the document weakly, so a save in progress does not keep a closed
    // document alive through it; presentSaveFailure copes with the null that lock() then gives.
    const std::weak_ptr<SVMacAuthoringDocument> weak = document;
    const QString type = document->fileType().isEmpty() ? SVDocumentFileUTI : document->fileType();
    document->save(*package, type, SVMacDocument::SaveOperation::save,
                   [weak, done, target = *package](const SVMacDocument::SaveResult &result) {
                       if (result.error && !isUserCancelled(result.error))
                           presentSaveFailure(weak.lock(), target, result.error);
                       // Success needs both: something written and no error. A cancelled save
                       // shows no message but still arrives here as false.
                       if (done)
                           done(result.written && !result.error);
                   });
}

void SVMacDocumentController::saveDocumentAs(const std::shared_ptr<SVMacAuthoringDocument> &document,
                                             std::function<void(bool saved)> done)
{
    // Captures the callback by reference and may therefore be used only before this method
    // returns. The save below gets its own copy of "done", as it may finish later.
    const auto finish = [&done](bool saved) {
        if (done)
            done(saved);
    };
    if (!document)
        return finish(false);
    QString suggested = document->settings() ? document->settings()->title() : QString();
    if (suggested.isEmpty())
        suggested = text("Untitled");
    // With a package the suggestion is its folder plus the title. A recovered document takes the
    // original's folder and name without the last suffix: "/Shows/Trip.2.x" suggests
    // "/Shows/Trip.2".
    if (const auto package = document->fileURL()) {
        suggested = QFileInfo(package->toLocalFile()).absolutePath() + u'/' + suggested;
    } else if (const std::optional<QUrl> &origin = document->recoveredPackageURL()) {
        const QFileInfo place(origin->toLocalFile());
        suggested = place.absolutePath() + u'/' + place.completeBaseName();
    }
    const std::optional<QString> chosen = SVMacModalPrompts::chooseSaveLocation(documentWindow(*document), suggested);
    if (!chosen)
        return finish(false);
    const QUrl target = QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(*chosen).absoluteFilePath()));
    const QFileInfo place(target.toLocalFile());
    // Only a slideshow may be replaced, and not one that another window has open.
    if (place.exists() && !QFileInfo(QDir(place.filePath()).filePath(SVDocument::plistFileName)).isFile()) {
        SVMacModalPrompts::presentError(documentWindow(*document),
                                        text("“%1” already exists and is not a slideshow.").arg(place.fileName()),
                                        text("Choose another name."));
        return finish(false);
    }
    if (isContentPackage(target)) {
        SVMacModalPrompts::presentError(
            documentWindow(*document),
            text("“%1” would go among Slidovia’s content, which its downloads replace and remove.")
                .arg(place.fileName()),
            text("Choose a place of your own."));
        return finish(false);
    }
    // Finding this very document is fine: saving it over its own package is allowed. Another
    // document there would go on working with a package replaced underneath it.
    if (const auto other = documentForURL(target); other && other != document) {
        SVMacModalPrompts::presentError(documentWindow(*document),
                                        text("“%1” is open in another window.").arg(place.fileName()),
                                        text("Close it first, or choose another name."));
        return finish(false);
    }
    const std::weak_ptr<SVMacAuthoringDocument> weak = document;
    const QString type = document->fileType().isEmpty() ? SVDocumentFileUTI : document->fileType();
    document->save(target, type, SVMacDocument::SaveOperation::saveAs,
                   [this, weak, done, target](const SVMacDocument::SaveResult &result) {
                       const bool saved = result.written && !result.error;
                       if (result.error && !isUserCancelled(result.error))
                           presentSaveFailure(weak.lock(), target, result.error);
                       // Noted only after success, so a failed or cancelled save leaves no entry
                       // for a package that may not exist.
                       if (saved)
                           noteNewRecentDocumentURL(target);
                       if (done)
                           done(saved);
                   });
}

void SVMacDocumentController::revertDocument(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    // Reverting needs a saved version and changes to give up; otherwise nothing happens and
    // nothing is asked.
    if (!document || !document->fileURL() || !document->isDocumentEdited())
        return;
    SVMacModalPrompts::Alert alert;
    alert.identifier = QStringLiteral("SVMacAuthoringDocument.revert");
    alert.message = text("Do you want to revert to the saved version of this slideshow?");
    alert.informativeText = text("Your current changes will be lost.");
    alert.buttons = {text("Revert"), text("Cancel")};
    alert.parent = documentWindow(*document);
    // 0 is the "Revert" button; any other answer keeps the changes.
    if (SVMacModalPrompts::runAlert(alert) != 0)
        return;
    try {
        document->revert(*document->fileURL(),
                         document->fileType().isEmpty() ? SVDocumentFileUTI : document->fileType());
        // The changes are gone, and so are the steps that led to them.
        if (platform::UndoManager *undo = document->undoManager())
            undo->removeAllActions();
        // Comes last, after reading succeeded. If revert throws, neither the undo steps nor the
        // edited mark have been cleared here.
        document->updateChangeCount(SVMacDocument::ChangeType::cleared);
    } catch (...) {
        presentFailure(documentWindow(*document), text("The slideshow could not be reverted."),
                       std::current_exception());
    }
}

void SVMacDocumentController::closeDocument(const std::shared_ptr<SVMacWindowedAuthoringDocument> &document)
{
    // windowShouldClose may refuse, and the document then stays open. Calling close() directly, as
    // closeEverythingAtExit does, skips that question.
    if (document && document->windowShouldClose())
        document->close();
}

bool SVMacDocumentController::closeAllDocuments()
{
    // A copy is walked because the closeHandler removes each document from m_documents, which
    // would invalidate the iterators. The copy also keeps each document alive until the loop is
    // done.
    const auto open = m_documents;
    for (const auto &document : open) {
        // The first refusal ends the loop: documents closed before it stay closed, and the chooser
        // is left as it is.
        if (!document->windowShouldClose())
            return false;
        document->close();
    }
    closeChooser();
    return m_documents.empty();
}

void SVMacDocumentController::quit()
{
    // Set before the first document closes, so that a chooser asked for along the way does not
    // appear while the program is leaving. A refused close sets it back, and the program goes on
    // as before.
    m_quitting = true;
    if (closeAllDocuments()) {
        QCoreApplication::quit();
        return;
    }
    m_quitting = false;
}

void SVMacDocumentController::closeEverythingAtExit()
{
    // Stays set, unlike in quit: there is no way back from here, and the turns delivered below
    // must not open a new chooser.
    m_quitting = true;
    SVModalSheetController::dismissAll();
    // Closes without asking windowShouldClose, so no document can hold up the exit. As in
    // closeAllDocuments, a copy is walked because closing changes the list.
    const auto open = m_documents;
    for (const auto &document : open)
        document->close();
    closeChooser();
    // A window deleted now may queue a last turn for what it held; two rounds see to that too.
    for (int round = 0; round < 2; ++round) {
        // Deferred deletions are asked for by their type, because a plain sendPostedEvents leaves
        // them waiting when no event loop is running. The second call delivers the rest, including
        // turns queued by those deletions.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
    }
}

void SVMacDocumentController::keepDocumentsAsTheSessionEnds(std::chrono::milliseconds allowance)
{
    const auto open = m_documents;
    std::vector<std::shared_ptr<SVMediaImporter>> importers;
    for (const auto &document : open) {
        // All importers are told to stop before any waiting begins, so they wind down together and
        // share one allowance instead of using it up one after another.
        if (SVMacDocumentWindowController *window = document->windowController())
            if (const auto importer = window->mediaImporter()) {
                importer->stopAtNextFile();
                importers.push_back(importer);
            }
    }
    // The file in hand is copied and its layer made, the analyses stop and the layers are inserted on the
    // main queue: it runs meanwhile.
    const QDeadlineTimer deadline(allowance);
    const auto importing = [&importers] {
        return std::any_of(importers.begin(), importers.end(),
                           [](const auto &importer) { return importer->isImporting(); });
    };
    // Each pass handles events for up to about 10 ms and then sleeps 2 ms, so waiting does not
    // keep a processor busy. With an allowance of zero the loop is not entered at all.
    while (importing() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    if (importing())
        platform::logGeneral().warning(QStringLiteral("SVMacDocumentController    an import did not stop in time: what "
                                                      "it brought in is not kept"));
    // Runs for every document, whether it was importing or not and whether the imports ended in
    // time. The copied list still holds documents that were closed while events were handled.
    for (const auto &document : open)
        document->writeRecoveryCopyNow();
}

void SVMacDocumentController::addDocument(const std::shared_ptr<SVMacWindowedAuthoringDocument> &document)
{
    if (!document)
        return;
    // The hooks and the closeHandler are in place before the window shows, so its first events
    // already find them. The handler captures no document, which would otherwise keep itself
    // alive.
    document->setHooks(documentWindowHooks(document));
    document->closeHandler = [](SVMacWindowedAuthoringDocument &closed) { shared().removeDocument(closed); };
    // Added before showing: the window's activation is looked up in m_documents by the focus
    // handler, which would otherwise not recognise it.
    m_documents.push_back(document);
    document->showWindows();
    // Comes after showWindows because the first title can only be set on a window that exists.
    followWindowTitle(document);
}

void SVMacDocumentController::followWindowTitle(const std::shared_ptr<SVMacWindowedAuthoringDocument> &document)
{
    // The observers are stored in this controller, so a strong reference in them would hold the
    // document beyond its closing.
    const std::weak_ptr<SVMacWindowedAuthoringDocument> weak = document;
    const auto apply = [weak] {
        const auto strong = weak.lock();
        QWidget *window = strong ? documentWindow(*strong) : nullptr;
        if (!window)
            return;
        // "[*]" is where the platform marks unsaved changes; the program's name follows on its own.
        window->setWindowTitle(strong->displayName() + QStringLiteral("[*]"));
        // Shows or hides the mark at the "[*]" placeholder, which has to be in the title already
        // when this is called.
        window->setWindowModified(strong->isDocumentEdited());
    };
    std::vector<platform::Cancellable> observers;
    for (const QString &key : {SVMacDocument::displayNameKey, SVMacDocument::documentEditedKey})
        observers.push_back(platform::Cancellable::holding(platform::KVO(
            document, key, platform::KVO::Options(), [apply](platform::Object &, const auto &) { apply(); })));
    // The raw pointer is only a key for removeDocument and is not dereferenced. The entry has to
    // go with the document, or a later one at the same address would share it.
    m_windowTitles.emplace_back(document.get(), std::move(observers));
    // The observers report changes only, so the title is set once by hand for the present state.
    apply();
}

void SVMacDocumentController::removeDocument(const SVMacAuthoringDocument &document)
{
    // The observers go first, while the document still exists. The erase that follows may release
    // its last reference, after which the argument must not be touched; both lines compare nothing
    // but its address.
    std::erase_if(m_windowTitles, [&](const auto &entry) { return entry.first == &document; });
    const auto removed = std::erase_if(m_documents, [&](const auto &open) { return open.get() == &document; });
    // The count guards against a second call for the same document: it removes nothing and so does
    // not announce the last closing again.
    if (removed && m_documents.empty() && lastDocumentClosed)
        lastDocumentClosed();
}
