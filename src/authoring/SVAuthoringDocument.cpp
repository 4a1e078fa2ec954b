#include "SVAuthoringDocument.h"

#include "SVAuthoringDocumentError.h"
#include "SVAuthoringPreferences.h"
#include "SVAuthoringSlideshowController.h"
#include "SVUndoManager.h"

#include "controllers/SVControllerProtocol.h"
#include "document/SVDocumentConstants.h"
#include "document/SVMacDeclarativeDocument.h"
#include "document/SVMediaFileRef.h"
#include "document/SVProgress.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QSet>
#include <QThread>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <unistd.h>
#include <utility>

std::atomic<bool> SVAuthoringDocument::s_isCreatingDocument{false};

namespace {

// Undo steps kept by a document.
constexpr int maxUndoSteps = 150;

const QString authoringDidSaveNotification = QStringLiteral("SVMacAuthoringDocument.didSave");

QString localPath(const QUrl &url)
{
    return QDir::cleanPath(url.toLocalFile());
}

QString messageOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

// A save that did not happen, though nothing failed.
SVMacDocument::SaveResult notWritten(SVAuthoringDocumentError::Code code, const char *message)
{
    return {false, std::make_exception_ptr(SVAuthoringDocumentError(code, QString::fromUtf8(message))), {}};
}

} // namespace

// Hears the document's mode as its controllers do, for the copy elsewhere to know when a show begins.
class SVAuthoringDocumentModeWatch final : public SVControllerProtocol {
public:
    static const QString key;

    explicit SVAuthoringDocumentModeWatch(const std::shared_ptr<SVAuthoringDocument> &document)
        : m_document(document), m_mode(document->mode())
    {
    }
    std::shared_ptr<SVDocument> document() const override { return m_document.lock(); }
    void setDocument(const std::shared_ptr<SVDocument> &document) override
    {
        m_document = std::dynamic_pointer_cast<SVAuthoringDocument>(document);
    }
    SVControllerMode mode() const override { return m_mode; }
    void setMode(SVControllerMode mode) override
    {
        const SVControllerMode previous = std::exchange(m_mode, mode);
        if (const auto document = m_document.lock())
            document->modeDidChange(previous, mode);
    }
    bool isClosing() const override { return m_closing; }
    void setIsClosing(bool closing) override { m_closing = closing; }

private:
    std::weak_ptr<SVAuthoringDocument> m_document;
    SVControllerMode m_mode;
    bool m_closing = false;
};

const QString SVAuthoringDocumentModeWatch::key = QStringLiteral("SVAuthoringDocumentModeWatch");

bool SVAuthoringDocument::volumeSupportsHardLinks(const QString &folder) const
{
    QByteArray scratch = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".Slidovia-link-test-XXXXXX")));
    const int descriptor = ::mkstemp(scratch.data());
    if (descriptor < 0)
        return true;
    ::close(descriptor);
    const QByteArray linked = scratch + ".link";
    const bool links = ::link(scratch.constData(), linked.constData()) == 0 || (errno != EPERM && errno != ENOTSUP
#if defined(EOPNOTSUPP) && EOPNOTSUPP != ENOTSUP
                                                                                && errno != EOPNOTSUPP
#endif
                                                                                && errno != EXDEV);
    ::unlink(linked.constData());
    ::unlink(scratch.constData());
    return links;
}

SVAuthoringDocument::SVAuthoringDocument() : m_openTimestamp(QDateTime::currentMSecsSinceEpoch() / 1000.0)
{
    setAllowSaving(true);
}

SVAuthoringDocument::~SVAuthoringDocument()
{
    // The writer reads the working folder, which goes next.
    m_recoveryWriter.reset();
    removeNewDocumentFolder();
}

std::optional<QUrl> SVAuthoringDocument::workingDirectoryURL() const
{
    if (std::optional<QUrl> known = SVMacDocument::workingDirectoryURL())
        return known;
    if (packageURL())
        return std::nullopt;
    const std::lock_guard lock(m_newDocumentFolderLock);
    if (!m_newDocumentFolder) {
        m_newDocumentFolder = makeWorkingFolder(std::nullopt);
        if (!m_newDocumentFolder)
            return std::nullopt;
        // The folder stays the working directory through the first save.
        const_cast<SVAuthoringDocument *>(this)->setWorkingDirectoryURL(QUrl::fromLocalFile(*m_newDocumentFolder));
    }
    return SVMacDocument::workingDirectoryURL();
}

void SVAuthoringDocument::removeNewDocumentFolder()
{
    const std::lock_guard lock(m_newDocumentFolderLock);
    // Only the folder this document made; removed in this process before it returns.
    if (m_newDocumentFolder)
        removeWorkingFolder(*m_newDocumentFolder, instanceIdentifier());
    m_newDocumentFolder.reset();
}

void SVAuthoringDocument::initialize()
{
    s_isCreatingDocument.store(true);
    auto undoManager = std::make_shared<SVUndoManager>();
    // Building the document is no change; recording starts when the window has loaded (or the package
    // has been read).
    undoManager->disableUndoRegistration();
    undoManager->setMaxTopLevelSteps(maxUndoSteps);
    // Every closed top-level group is one change of the document, unless it is discardable; undo and redo
    // count back and forth.
    auto &center = platform::NotificationCenter::defaultCenter();
    const std::weak_ptr<platform::Object> weak = weak_from_this();
    const auto count = [weak](ChangeType change) {
        return [weak, change](const platform::Notification &) {
            if (const auto strong = std::static_pointer_cast<SVAuthoringDocument>(weak.lock()))
                strong->updateChangeCount(change, std::exchange(strong->m_performingDiscardableStep, false));
        };
    };
    const SVUndoManager *manager = undoManager.get();
    m_undoObservers.push_back(center.addObserver(
        QString::fromLatin1(platform::UndoManager::didCloseUndoGroupNotification), manager,
        [weak, manager](const platform::Notification &notification) {
            const auto strong = std::static_pointer_cast<SVAuthoringDocument>(weak.lock());
            if (strong && manager->groupingLevel() == 0 && !manager->isUndoing() && !manager->isRedoing())
                strong->updateChangeCount(
                    ChangeType::done,
                    notification.userInfo.value(QLatin1String(platform::UndoManager::groupIsDiscardableKey)).toBool());
        }));
    // Undoing or redoing a discardable step is no change either: whether it is one is known before it runs.
    const auto note = [weak, manager](bool undoing) {
        return [weak, manager, undoing](const platform::Notification &) {
            if (const auto strong = std::static_pointer_cast<SVAuthoringDocument>(weak.lock()))
                strong->m_performingDiscardableStep =
                    undoing ? manager->undoActionIsDiscardable() : manager->redoActionIsDiscardable();
        };
    };
    m_undoObservers.push_back(center.addObserver(QString::fromLatin1(platform::UndoManager::willUndoChangeNotification),
                                                 manager, note(true)));
    m_undoObservers.push_back(center.addObserver(QString::fromLatin1(platform::UndoManager::willRedoChangeNotification),
                                                 manager, note(false)));
    m_undoObservers.push_back(center.addObserver(QString::fromLatin1(platform::UndoManager::didUndoChangeNotification),
                                                 manager, count(ChangeType::undone)));
    m_undoObservers.push_back(center.addObserver(QString::fromLatin1(platform::UndoManager::didRedoChangeNotification),
                                                 manager, count(ChangeType::redone)));
    undoManager->setRefusalHandler([weak](const QString &message) {
        const auto strong = std::static_pointer_cast<SVAuthoringDocument>(weak.lock());
        if (strong && strong->m_hooks.showUndoMessage)
            strong->m_hooks.showUndoMessage(message);
    });
    setUndoManager(std::move(undoManager));
    SVMacDocument::initialize();
    platform::logFileIO().debug(instanceIdentifier() + QStringLiteral(".init()"));
}

void SVAuthoringDocument::makeBackendControllers()
{
    const auto self = std::static_pointer_cast<SVAuthoringDocument>(shared_from_this());
    SVAuthoringSlideshowController::makeAndRegister(self);
    addController(std::make_shared<SVAuthoringDocumentModeWatch>(self), SVAuthoringDocumentModeWatch::key);
}

std::shared_ptr<SVAuthoringSlideshowController> SVAuthoringDocument::authoringController() const
{
    return authoringSlideshowController(*this);
}

SVUndoManager *SVAuthoringDocument::authoringUndoManager() const
{
    return dynamic_cast<SVUndoManager *>(undoManager());
}

void SVAuthoringDocument::report(const QString &name, const QVariantMap &properties) const
{
    if (m_hooks.reportEvent)
        m_hooks.reportEvent(name, properties);
}

// ---- Opening ----

void SVAuthoringDocument::windowControllerDidLoad()
{
    SVMacDocument::windowControllerDidLoad();
    if (platform::UndoManager *manager = undoManager(); manager && !manager->isUndoRegistrationEnabled())
        manager->enableUndoRegistration();
    if (const auto &controller = slideshowController())
        controller->enableObjectControllerUndo();
    s_isCreatingDocument.store(false);
}

void SVAuthoringDocument::readFromURL(const QUrl &url, const QString &typeName)
{
    platform::UndoManager *manager = undoManager();
    if (manager && manager->isUndoRegistrationEnabled())
        manager->disableUndoRegistration();
    QElapsedTimer reading;
    reading.start();
    try {
        SVMacDocument::readFromURL(url, typeName);
        // Reading a show costs more than encoding it: until a snapshot has been timed, this says whether the
        // first step may take one of its own (a show of thousands of slides would encode for seconds).
        m_lastSnapshotCost = std::chrono::nanoseconds(reading.nsecsElapsed());
    } catch (...) {
        // The application may open an untitled document again; the flag is atomic, as this may be the
        // reading thread.
        s_isCreatingDocument.store(false);
        throw;
    }
}

void SVAuthoringDocument::didOpen(const std::exception_ptr &error)
{
    platform::logFileIO().debug(instanceIdentifier() + QStringLiteral(".didOpen(with:)"));
    SVMacDocument::didOpen(error);
    if (const auto controller = authoringController())
        // Counted without undo: the media browser learns which files the show uses.
        controller->initUseCount();
    if (platform::UndoManager *manager = undoManager(); manager && !manager->isUndoRegistrationEnabled())
        manager->enableUndoRegistration();
    if (const auto controller = authoringController();
        !error && controller && m_hooks.showMissingMediaAlert && controller->hasMissingMediaFiles())
        m_hooks.showMissingMediaAlert();
    QVariantMap properties;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &failure) {
            properties.insert(QStringLiteral("error"), QString::fromUtf8(failure.what()));
        } catch (...) {
            properties.insert(QStringLiteral("error"), QStringLiteral("unknown error"));
        }
    }
    report(QStringLiteral("document.open"), properties);
}

// ---- Saving ----

bool SVAuthoringDocument::shouldDoFullSave(SaveOperation operation) const
{
    if (m_performFullSave.load() || m_documentPackageNeedsCompacting)
        return true;
    if (operation == SaveOperation::saveAs || isCopyElsewhere(operation))
        return true;
    const std::optional<QUrl> package = fileURL();
    if (!package)
        return true;
    return !QFileInfo(QDir(localPath(*package)).filePath(filesFolderName)).isDir();
}

void SVAuthoringDocument::save(const QUrl &url, const QString &typeName, SaveOperation operation,
                               SaveCompletion completion)
{
    platform::logFileIO().debug(QStringLiteral("save(to:ofType:for:completionHandler:)    path=\"%1\"    uti=%2    "
                                               "operation=%3")
                                    .arg(localPath(url), typeName)
                                    .arg(static_cast<int>(operation)));
    if (operation == SaveOperation::autosaveElsewhere &&
        (isClosing() || !isDocumentEdited() || !m_autosaveCopy || m_autosaveCopy->url() != url)) {
        // Put off behind other file work, and no longer wanted by now: the document closed, was saved, or
        // gave its copy up meanwhile.
        if (completion)
            completion(SaveResult{});
        return;
    }
    const QString folder = QFileInfo(localPath(url)).absolutePath();
    // The program's own copy asks the user nothing.
    if (operation != SaveOperation::autosaveElsewhere && m_hooks.confirmSaveToSlowVolume &&
        !volumeSupportsHardLinks(folder) && !m_hooks.confirmSaveToSlowVolume(QUrl::fromLocalFile(folder))) {
        // Not written, and said so: the caller must not take the changes for saved.
        if (completion)
            completion(notWritten(SVAuthoringDocumentError::Code::userCancelled,
                                  "The user cancelled saving onto a slow volume."));
        return;
    }
    if (operation == SaveOperation::saveAs && settings())
        settings()->resetUUID();
    SVMacDocument::save(url, typeName, operation, std::move(completion));
}

void SVAuthoringDocument::fullSave(SaveCompletion completion)
{
    const auto controller = authoringController();
    if (!controller)
        return;
    const auto finish = [&completion](SVAuthoringDocumentError::Code code, const char *message) {
        if (completion)
            completion(notWritten(code, message));
    };
    if (controller->hasMissingMediaFiles() && m_hooks.askBeforeSavingWithMissingMedia) {
        switch (m_hooks.askBeforeSavingWithMissingMedia()) {
        case SVAuthoringDocumentHooks::MissingMediaChoice::saveAnyway:
            break;
        case SVAuthoringDocumentHooks::MissingMediaChoice::locateMissingFiles:
            if (m_hooks.showMissingMediaAssistant)
                m_hooks.showMissingMediaAssistant();
            return finish(SVAuthoringDocumentError::Code::userCancelled, "The user chose to locate missing files.");
        case SVAuthoringDocumentHooks::MissingMediaChoice::cancel:
            return finish(SVAuthoringDocumentError::Code::userCancelled, "The user cancelled the full save.");
        }
    }
    const std::optional<QUrl> package = fileURL();
    if (!package)
        return finish(SVAuthoringDocumentError::Code::noPackage, "The document has not been saved yet.");
    forceFullSave();
    for (const auto &slide : controller->slideObjects())
        if (slide)
            slide->discardPreview();
    save(*package, fileType().isEmpty() ? SVDocumentFileUTI : fileType(), SaveOperation::save, std::move(completion));
}

bool SVAuthoringDocument::quickSaveWritesFiles() const
{
    return (filesNeedsSaving() || cacheNeedsSaving()) && SVMacDocument::workingDirectoryURL().has_value();
}

bool SVAuthoringDocument::quickSaveWritesPreviews() const
{
    return SVSlideObject::previewStageView() && SVSlideObject::largePreviewStageView() && !slideObjects().empty();
}

bool SVAuthoringDocument::writesBesidePlace(const QUrl &url, SaveOperation operation) const
{
    // A full save in place is written beside the package too, so that a save cut off leaves the old one;
    // so is a quick save that brings files or previews: a title drawn again or a thumbnail made again keeps
    // its name, as do the previews, and none may replace the old version's file before the new property
    // list is in place.
    return SVMacDocument::writesBesidePlace(url, operation) ||
           (fileURL() && (shouldDoFullSave(operation) || quickSaveWritesFiles() || quickSaveWritesPreviews()));
}

void SVAuthoringDocument::writeSafely(const QUrl &url, const QString &typeName, SaveOperation operation)
{
    platform::logFileIO().debug(
        QStringLiteral("writeSafely(to:ofType:for:)    path=\"%1\"    uti=%2").arg(localPath(url), typeName));
    workingDirectoryURL();
    if (shouldDoQuickSave(operation)) {
        quickSave(url, typeName);
        return;
    }
    const bool elsewhere = operation == SaveOperation::autosaveElsewhere;
    // The copy elsewhere is written without showing its progress: the user did not ask for it.
    fullSave(url, typeName, !elsewhere);
    // Written beside its place: the record goes in with the copy, in one step.
    if (elsewhere)
        SVAutosaveRecovery::setOrigin(localPath(url), fileURL() ? fileURL() : m_recoveredPackageURL);
}

void SVAuthoringDocument::fullSave(const QUrl &url, const QString &typeName, bool showsProgress)
{
    platform::logFileIO().verbose(QStringLiteral("\t-> FULL SAVE (atomic via temp folder)"));
    report(QStringLiteral("document.save"), {{QStringLiteral("type"), QStringLiteral("full")}});
    const std::shared_ptr<SVProgress> progress = SVProgress::make(0);
    const auto hide = [this, showsProgress] {
        if (showsProgress && m_hooks.hideSaveProgress)
            m_hooks.hideSaveProgress();
    };
    if (showsProgress && m_hooks.showSaveProgress)
        m_hooks.showSaveProgress(progress);
    try {
        performFullSave(url, typeName, false, progress);
    } catch (...) {
        hide();
        throw;
    }
    hide();
    ++m_fullSaveCount;
}

void SVAuthoringDocument::quickSave(const QUrl &url, const QString &typeName)
{
    platform::logFileIO().verbose(QStringLiteral("\t-> QUICK SAVE (in-place)"));
    report(QStringLiteral("document.save"), {{QStringLiteral("type"), QStringLiteral("quick")}});
    platform::DispatchGroup group = fileIOGroup();
    group.enter();
    try {
        const std::optional<QUrl> working = workingDirectoryURL();
        const bool files = filesNeedsSaving() && working;
        const bool cache = cacheNeedsSaving() && working;
        const bool previews = quickSaveWritesPreviews();
        if (files || cache || previews) {
            // Written beside the package (writesBesidePlace()), which goes on unchanged until the new one
            // takes its place in one step: the package's own entries as links, the changed folders
            // mirrored from the working directory, the previews drawn again, then the property list.
            const std::optional<QUrl> current = fileURL();
            const QString package = localPath(url);
            const auto mirror = [&](const QString &folder) {
                fastCopyFiles(QUrl::fromLocalFile(QDir(working->toLocalFile()).filePath(folder)),
                              QUrl::fromLocalFile(QDir(package).filePath(folder)), true);
            };
            if (current) {
                const QDir saved(localPath(*current));
                QList<QUrl> kept;
                for (const QString &name :
                     saved.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
                    if (name == plistFileName || (files && name == filesFolderName) ||
                        (cache && name == cacheFolderName) || QFileInfo(saved.filePath(name)).isSymLink())
                        continue;
                    kept.push_back(QUrl::fromLocalFile(saved.filePath(name)));
                }
                fastCopyFiles(kept, url);
            }
            if (files)
                mirror(filesFolderName);
            if (cache)
                mirror(cacheFolderName);
            // Each replaces its link, never the old version's file.
            if (previews)
                createQuickLookPreviews(url);
        }
        performQuickSave(url, typeName);
        // Cleared now and set again by didSave() should the package not take the new version's place.
        m_savedFolders = {files, cache};
        if (files)
            setFilesNeedsSaving(false);
        if (cache)
            setCacheNeedsSaving(false);
    } catch (...) {
        group.leave();
        throw;
    }
    ++m_quickSaveCount;
    group.leave();
}

void SVAuthoringDocument::willSave()
{
    SVMacDocument::willSave();
    // Slide previews rendered during the save use these two stage views.
    if (const std::shared_ptr<SVSettings> &current = settings()) {
        SVSlideObject::setPreviewStageView(SVMacDeclarativeDocument::stageView(*current, 512));
        SVSlideObject::setLargePreviewStageView(SVMacDeclarativeDocument::stageView(*current, 1920));
    }
}

void SVAuthoringDocument::didSave(const std::exception_ptr &error)
{
    const auto [files, cache] = std::exchange(m_savedFolders, {false, false});
    if (error && files)
        setFilesNeedsSaving(true);
    if (error && cache)
        setCacheNeedsSaving(true);
    SVMacDocument::didSave(error);
    SVSlideObject::setPreviewStageView(nullptr);
    SVSlideObject::setLargePreviewStageView(nullptr);
    m_performFullSave.store(false);
    platform::NotificationCenter::defaultCenter().post(authoringDidSaveNotification, this);
}

bool SVAuthoringDocument::autosaveIsSuppressed(const SaveCompletion &completion) const
{
    platform::logFileIO().debug(instanceIdentifier() +
                                QStringLiteral(".autosave(withDelegate:didAutosave:contextInfo:)"));
    // The end of the session keeps the changes whatever plays: the show ends with the program anyway.
    if (mode() == SVControllerMode::authoring || m_sessionEnds)
        return false;
    platform::logFileIO().warning(
        QStringLiteral("autosave(withDelegate:didAutosave:contextInfo:): Suppressed autosaving during playback!"));
    // Answered, so that whoever drives autosaving does not wait for it.
    if (completion)
        completion(notWritten(SVAuthoringDocumentError::Code::autosaveSuppressed,
                              "Autosaving is put off while the slideshow plays."));
    return true;
}

void SVAuthoringDocument::autosave(SaveCompletion completion)
{
    if (autosaveIsSuppressed(completion)) {
        // The package waits for the end of the show; a crash meanwhile finds the changes in the copy
        // elsewhere, which the writer's thread writes beside the show.
        if (hasUnautosavedChanges() && !(m_recoveryWriter && m_submittedSerial == changeSerial())) {
            const std::weak_ptr<platform::Object> weak = weak_from_this();
            autosaveElsewhere([weak](const SaveResult &result) {
                const auto strong = weak.lock();
                if (strong && result.error)
                    platform::logFileIO().error(strong->instanceIdentifier() +
                                                QStringLiteral(".autosaveElsewhere    ") + messageOf(result.error));
            });
        }
        return;
    }
    const std::weak_ptr<platform::Object> weak = weak_from_this();
    SVMacDocument::autosave([weak, completion = std::move(completion)](const SaveResult &result) {
        // Kept in the package now: a copy elsewhere of older changes is nothing to offer the next start.
        const auto strong = std::static_pointer_cast<SVAuthoringDocument>(weak.lock());
        if (strong && result.written && !result.error && !strong->autosavesElsewhere())
            strong->discardAutosaveCopy();
        if (completion)
            completion(result);
    });
}

void SVAuthoringDocument::autosaveElsewhere(SaveCompletion completion)
{
    if (isClosing())
        return;
    // Behind file work in flight, as every save is: a thumbnail drawn meanwhile is then in the copy.
    if (isFileIOBusy()) {
        const std::weak_ptr<platform::Object> weak = weak_from_this();
        fileIOGroup().notify(platform::DispatchQueue::main(), [weak, completion] {
            if (const auto strong = std::static_pointer_cast<SVAuthoringDocument>(weak.lock()))
                strong->autosaveElsewhere(completion);
        });
        return;
    }
    // Saved or undone meanwhile: nothing to keep.
    if (!isDocumentEdited()) {
        if (completion)
            completion(SaveResult{});
        return;
    }
    try {
        submitRecoverySnapshot(true);
    } catch (...) {
        if (completion)
            completion(SaveResult{false, std::current_exception(), {}});
        return;
    }
    if (completion)
        m_recoveryWaiters.emplace_back(changeSerial(), std::move(completion));
}

void SVAuthoringDocument::writeRecoveryCopyNow()
{
    if (isClosing() || isOpening())
        return;
    if (!autosavesElsewhere()) {
        // A save waits for file work in flight (an import, a save), and the program may end before that
        // is over: the copy elsewhere, which waits for nothing, keeps the changes then.
        if (!isFileIOBusy()) {
            const QScopedValueRollback ending(m_sessionEnds, true);
            autosaveIfNeeded();
        }
        if (!hasUnautosavedChanges())
            return;
    }
    if (!isDocumentEdited())
        return;
    try {
        submitRecoverySnapshot(true);
    } catch (const std::exception &error) {
        // The snapshot taken before, if any, is still written.
        platform::logFileIO().error(instanceIdentifier() + QStringLiteral(".autosaveElsewhere    ") +
                                    QString::fromUtf8(error.what()));
    }
    if (m_recoveryWriter)
        m_recoveryWriter->flush();
}

SVRecoveryCopyWriter::Snapshot SVAuthoringDocument::recoverySnapshot()
{
    QElapsedTimer timer;
    timer.start();
    SVRecoveryCopyWriter::Snapshot snapshot;
    snapshot.serial = changeSerial();
    snapshot.workingDirectory = workingDirectoryURL();
    snapshot.propertyList = data(fileType().isEmpty() ? SVDocumentFileUTI : fileType());
    snapshot.mediaFiles = workingMediaFilesToSave();
    snapshot.origin = fileURL() ? fileURL() : m_recoveredPackageURL;
    m_lastSnapshotCost = std::chrono::nanoseconds(timer.nsecsElapsed());
    return snapshot;
}

void SVAuthoringDocument::submitRecoverySnapshot(bool now)
{
    if (!m_autosaveCopy)
        m_autosaveCopy = SVAutosaveRecovery::claim(settings() ? settings()->uuid() : QString());
    if (!m_autosaveCopy)
        throw std::runtime_error("There is no place for the autosaved copy in " +
                                 SVAutosaveRecovery::folder().toStdString());
    // While a show plays, the document as it is is encoded once: at the show's start, or at the first
    // moment after a change made during it.
    const bool playing = mode() != SVControllerMode::authoring;
    if (playing && (!m_playbackSnapshot || m_playbackSnapshot->serial != changeSerial()))
        m_playbackSnapshot = recoverySnapshot();
    SVRecoveryCopyWriter::Snapshot snapshot = playing ? *m_playbackSnapshot : recoverySnapshot();
    if (!m_recoveryWriter) {
        const std::weak_ptr<platform::Object> weak = weak_from_this();
        const quint64 generation = ++m_recoveryWriterGeneration;
        m_recoveryWriter = std::make_unique<SVRecoveryCopyWriter>(
            m_autosaveCopy->path(), m_autosaveDelay,
            [weak, generation](quint64 serial, const std::exception_ptr &error) {
                platform::DispatchQueue::main().async([weak, generation, serial, error] {
                    const auto strong = std::static_pointer_cast<SVAuthoringDocument>(weak.lock());
                    if (strong && strong->m_recoveryWriterGeneration == generation && strong->m_recoveryWriter)
                        strong->recoveryCopyWritten(serial, error);
                });
            });
    }
    m_submittedSerial = snapshot.serial;
    m_recoveryWriter->submit(std::move(snapshot), now);
}

void SVAuthoringDocument::modeDidChange(SVControllerMode previous, SVControllerMode mode)
{
    if (mode == SVControllerMode::authoring) {
        m_playbackSnapshot.reset();
        return;
    }
    if (previous != SVControllerMode::authoring || !isDocumentEdited() || !hasUnautosavedChanges() || isOpening() ||
        isClosing())
        return;
    try {
        m_playbackSnapshot = recoverySnapshot();
    } catch (const std::exception &error) {
        // The autosave moments during the show try again.
        platform::logFileIO().error(instanceIdentifier() + QStringLiteral(".autosaveElsewhere    ") +
                                    QString::fromUtf8(error.what()));
    }
}

void SVAuthoringDocument::takeStepSnapshot()
{
    m_stepSnapshotQueued = false;
    if (!autosavesElsewhere() || !isDocumentEdited() || isOpening() || isClosing() ||
        (m_recoveryWriter && m_submittedSerial == changeSerial()))
        return;
    try {
        submitRecoverySnapshot(false);
    } catch (const std::exception &error) {
        platform::logFileIO().error(instanceIdentifier() + QStringLiteral(".autosaveElsewhere    ") +
                                    QString::fromUtf8(error.what()));
    }
}

void SVAuthoringDocument::recoveryCopyWritten(quint64 serial, const std::exception_ptr &error)
{
    // A document that autosaves in place still owes its package these changes once the show is over.
    if (!error && serial == changeSerial() && autosavesElsewhere())
        updateChangeCount(ChangeType::autosaved);
    // An autosave that waited for the write hears of its failure and logs it; one the writer's own timer
    // made is logged here.
    if (!completeRecoveryWrites(serial, SaveResult{!error, error, {}}) && error)
        platform::logFileIO().error(instanceIdentifier() + QStringLiteral(".autosaveElsewhere    ") + messageOf(error));
}

bool SVAuthoringDocument::completeRecoveryWrites(quint64 upTo, const SaveResult &result)
{
    std::vector<SaveCompletion> done;
    std::erase_if(m_recoveryWaiters, [&](std::pair<quint64, SaveCompletion> &waiter) {
        if (waiter.first > upTo)
            return false;
        done.push_back(std::move(waiter.second));
        return true;
    });
    for (const SaveCompletion &completion : done)
        completion(result);
    return !done.empty();
}

void SVAuthoringDocument::setAutosaveDelay(std::chrono::milliseconds delay)
{
    m_autosaveDelay = delay;
    if (m_recoveryWriter)
        m_recoveryWriter->setDelay(delay);
}

std::optional<QUrl> SVAuthoringDocument::autosaveCopyURL() const
{
    return m_autosaveCopy ? std::optional(m_autosaveCopy->url()) : std::nullopt;
}

void SVAuthoringDocument::adoptAutosaveCopy(std::unique_ptr<SVAutosaveRecovery::Claim> copy,
                                            const std::optional<QUrl> &origin)
{
    discardAutosaveCopy();
    m_autosaveCopy = std::move(copy);
    m_recoveredPackageURL = origin;
}

void SVAuthoringDocument::discardAutosaveCopy()
{
    // No write may bring a copy into the place once it is given up.
    if (const auto writer = std::exchange(m_recoveryWriter, nullptr))
        writer->cancel();
    completeRecoveryWrites(std::numeric_limits<quint64>::max(), SaveResult{});
    if (const auto copy = std::exchange(m_autosaveCopy, nullptr))
        copy->discard();
}

void SVAuthoringDocument::documentEditedDidTurn()
{
    if (isDocumentEdited() || !m_autosaveCopy)
        return;
    discardAutosaveCopy();
    // Undone back to the saved state: a change from here on is one the copy no longer holds.
    forgetAutosavedChanges();
}

void SVAuthoringDocument::updateChangeCount(ChangeType change, bool discardable)
{
    if (discardable)
        return;
    SVMacDocument::updateChangeCount(change);
    // Each step's own snapshot, once the turn that made it is over (the model is whole again then, and the
    // steps of one turn share it), lets the writer keep it should the main thread stop answering after it.
    const bool step = change == ChangeType::done || change == ChangeType::undone || change == ChangeType::redone;
    if (step && !m_stepSnapshotQueued && m_lastSnapshotCost < m_cheapSnapshotLimit) {
        m_stepSnapshotQueued = true;
        const std::weak_ptr<platform::Object> weak = weak_from_this();
        platform::DispatchQueue::main().async([weak] {
            if (const auto strong = std::static_pointer_cast<SVAuthoringDocument>(weak.lock()))
                strong->takeStepSnapshot();
        });
    }
    scheduleAutosave();
}

const QString SVAuthoringDocument::autoSavingEnabledKey = QStringLiteral("isAutoSavingEnabled");

bool SVAuthoringDocument::autosavesInPlace()
{
    return platform::prefs().boolValue(SVAuthoringPreferences::shared().autoSavingEnabled);
}

bool SVAuthoringDocument::autosavesElsewhere() const
{
    return !autosavesInPlace() || !fileURL();
}

void SVAuthoringDocument::scheduleAutosave()
{
    if (m_autosaveScheduled || !hasUnautosavedChanges() || (autosavesElsewhere() && !isDocumentEdited()))
        return;
    // One autosave for the changes of the delay, however many there are.
    m_autosaveScheduled = true;
    const std::weak_ptr<platform::Object> weak = weak_from_this();
    platform::DispatchQueue::main().asyncAfter(m_autosaveDelay, [weak] {
        if (const auto strong = std::static_pointer_cast<SVAuthoringDocument>(weak.lock())) {
            strong->m_autosaveScheduled = false;
            // The writer has this very state already, and writes it when its own delay is over.
            if (strong->autosavesElsewhere() && strong->m_recoveryWriter &&
                strong->m_submittedSerial == strong->changeSerial())
                return;
            strong->autosaveIfNeeded();
        }
    });
}

void SVAuthoringDocument::autosaveIfNeeded()
{
    const bool elsewhere = autosavesElsewhere();
    if (!hasUnautosavedChanges() || isOpening() || isClosing() || (elsewhere && !isDocumentEdited()))
        return;
    const std::weak_ptr<platform::Object> weak = weak_from_this();
    const SaveCompletion done = [weak, elsewhere](const SaveResult &result) {
        const auto strong = std::static_pointer_cast<SVAuthoringDocument>(weak.lock());
        if (!strong || !result.error)
            return;
        try {
            std::rethrow_exception(result.error);
        } catch (const SVAuthoringDocumentError &error) {
            // Put off during a playback: the next change or deactivation autosaves.
            if (error.code() == SVAuthoringDocumentError::Code::autosaveSuppressed)
                return;
        } catch (...) {
        }
        const QString message = messageOf(result.error);
        platform::logFileIO().error(
            strong->instanceIdentifier() +
            (elsewhere ? QStringLiteral(".autosaveElsewhere    ") : QStringLiteral(".autosave    ")) + message);
        // The copy elsewhere is the program's own business; only the user's package is worth a message.
        if (!elsewhere && strong->m_hooks.showAutosaveError)
            strong->m_hooks.showAutosaveError(message);
    };
    if (elsewhere)
        autosaveElsewhere(done);
    else
        autosave(done);
}

// ---- Closing ----

bool SVAuthoringDocument::documentPackageNeedsCompacting()
{
    const std::optional<QUrl> package = fileURL();
    if (!package)
        return false;
    const QDir files(QDir(localPath(*package)).filePath(filesFolderName));
    const qsizetype entries =
        files.exists() ? files.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size()
                       : 0;
    QSet<QString> inUse;
    for (const auto &reference : allMediaFileRefs())
        if (reference)
            if (const std::optional<QUrl> url = reference->url())
                inUse.insert(QFileInfo(url->toLocalFile()).fileName());
    m_documentPackageNeedsCompacting = entries > inUse.size();
    return m_documentPackageNeedsCompacting;
}

bool SVAuthoringDocument::canClose()
{
    if (isDocumentEdited() && documentPackageNeedsCompacting())
        m_performFullSave.store(true);
    if (m_hooks.stopPlayback) {
        try {
            m_hooks.stopPlayback();
        } catch (const std::exception &error) {
            platform::logFileIO().debug(instanceIdentifier() + QStringLiteral(".canClose()    ") +
                                        QString::fromUtf8(error.what()));
        }
    }
    return true;
}

QVariantMap SVAuthoringDocument::closeReport() const
{
    const auto &controller = slideshowController();
    const auto size = [&controller](auto list) { return controller ? static_cast<int>(list().size()) : 0; };
    const double seconds = QDateTime::currentMSecsSinceEpoch() / 1000.0 - m_openTimestamp;
    // Coarse buckets: the report says how long documents stay open, not exactly how long.
    static const std::pair<double, const char *> buckets[] = {
        {60, "< 1 min"}, {300, "1-5 min"}, {1800, "5-30 min"}, {3600, "30-60 min"}, {14400, "1-4 h"}};
    QString duration = QStringLiteral("> 4 h");
    for (const auto &[limit, text] : buckets)
        if (seconds < limit) {
            duration = QString::fromLatin1(text);
            break;
        }
    return {
        {QStringLiteral("count.slideObjects"), size([&] { return controller->slideObjects(); })},
        {QStringLiteral("count.imageObjects"), size([&] { return controller->imageObjects(); })},
        {QStringLiteral("count.videoObjects"), size([&] { return controller->videoObjects(); })},
        {QStringLiteral("count.textObjects"), size([&] { return controller->textObjects(); })},
        {QStringLiteral("count.mapObjects"), size([&] { return controller->mapObjects(); })},
        {QStringLiteral("count.audioObjects"), size([&] { return controller->audioObjects(); })},
        {QStringLiteral("session.duration"), duration},
        {QStringLiteral("session.fullSave"), fullSaveCount()},
        {QStringLiteral("session.quickSave"), quickSaveCount()},
    };
}

void SVAuthoringDocument::prepareForClosing()
{
    SVMacDocument::prepareForClosing();
    report(QStringLiteral("document.close"), closeReport());
}

void SVAuthoringDocument::documentWillClose()
{
    // Saves and reads still working in the working directory finish first; on the main thread the work
    // they hand to it goes on meanwhile.
    const platform::DispatchGroup group = fileIOGroup();
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        while (!group.wait(std::chrono::milliseconds(20)))
            QCoreApplication::processEvents();
    else
        group.wait();
    // Saved, or given up (discardAutosaveCopy()), there is nothing left to recover; closed with its changes
    // and nobody asked, the copy stays for the next start, which this process no longer keeps from it.
    // Before the working folder goes: the copy's write reads it.
    if (isDocumentEdited()) {
        if (const auto writer = std::exchange(m_recoveryWriter, nullptr))
            writer->flush();
        completeRecoveryWrites(std::numeric_limits<quint64>::max(), SaveResult{});
        // A place no copy came to is nothing to offer the next start.
        if (m_autosaveCopy && !QFileInfo::exists(m_autosaveCopy->path()))
            discardAutosaveCopy();
        m_autosaveCopy.reset();
    } else {
        discardAutosaveCopy();
    }
    SVMacDocument::documentWillClose();
    if (platform::UndoManager *manager = undoManager())
        manager->removeAllActions();
    removeNewDocumentFolder();
}

// ---- Debug actions ----

void SVAuthoringDocument::setTestProperty(int value)
{
    const int previous = m_testProperty;
    m_testProperty = value;
    if (platform::UndoManager *manager = undoManager()) {
        const auto self = std::static_pointer_cast<SVAuthoringDocument>(shared_from_this());
        manager->registerUndoOperation<SVAuthoringDocument>(
            self, QStringLiteral("testProperty"),
            [previous](SVAuthoringDocument &document) { document.setTestProperty(previous); });
        manager->setActionIsDiscardable(true);
    }
}

void SVAuthoringDocument::testNonDirtyUndo()
{
    platform::UndoManager *manager = undoManager();
    if (!manager)
        return;
    manager->withLocalUndoGroup([&] {
        setTestProperty(m_testProperty + 1);
        manager->setActionIsDiscardable(true);
    });
    manager->setActionName(QStringLiteral("Non Dirty"));
}
