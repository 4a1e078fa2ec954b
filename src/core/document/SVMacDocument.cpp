#include "SVMacDocument.h"

#include "SVDocumentConstants.h"
#include "SVDocumentError.h"
#include "SVWorkingFolderSweep.h"
#include "controllers/SVSlideshowController.h"
#include "layers/SVCreditsUpdateBatch.h"
#include "slideshow/SVSettings.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/PropertyList.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FreedMemory.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

const QString rootFolder = QStringLiteral("/");

// The path itself when it exists, else its nearest existing parent: a package not yet written lies on
// the volume of its folder.
QByteArray existingAncestor(const QString &path)
{
    QString candidate = QDir::cleanPath(path);
    while (!QFileInfo::exists(candidate) && candidate != rootFolder && !candidate.isEmpty())
        candidate = QFileInfo(candidate).absolutePath();
    return QFile::encodeName(candidate.isEmpty() ? rootFolder : candidate);
}

std::optional<dev_t> deviceOf(const QString &path)
{
    struct stat status {};
    if (::stat(existingAncestor(path).constData(), &status) != 0)
        return std::nullopt;
    return status.st_dev;
}

bool isOnReadOnlyVolume(const QString &path)
{
    struct statvfs facts {};
    return ::statvfs(existingAncestor(path).constData(), &facts) == 0 && (facts.f_flag & ST_RDONLY) != 0;
}

// A fresh folder below `parent`; none when it cannot be made there.
std::optional<QString> makeUniqueFolder(const QString &parent, const QString &prefix)
{
    QByteArray pattern = QFile::encodeName(QDir(parent).filePath(prefix + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(pattern.data()))
        return std::nullopt;
    return QFile::decodeName(pattern);
}

QString cleanLocalPath(const QUrl &url)
{
    return QDir::cleanPath(url.toLocalFile());
}

void removeTree(const QString &path)
{
    std::error_code error;
    std::filesystem::remove_all(QFile::encodeName(path).toStdString(), error);
    if (error)
        platform::logFileIO().error(QStringLiteral("SVMacDocument: cannot remove ") + path + QStringLiteral("    ") +
                                    QString::fromStdString(error.message()));
}

} // namespace

SVMacDocument::SVMacDocument()
{
    setAllowSaving(false);
}

SVMacDocument::~SVMacDocument()
{
    // A document dropped without closing still takes its working folder with it.
    removeOwnWorkingFolder();
}

void SVMacDocument::deleteOnMainThread(SVMacDocument *document)
{
    // Not the main queue's asyncIfNeeded: a document let go on the main thread while the program's statics
    // are destroyed must not reach for the main queue, which may be gone by then.
    if (platform::DispatchQueue::isMainThread()) {
        delete document;
        return;
    }
    platform::DispatchQueue::main().async([document] { delete document; });
}

std::optional<QString> SVMacDocument::makeWorkingFolder(const std::optional<QUrl> &packageURL)
{
    QString base = packageURL ? QDir::cleanPath(packageURL->toLocalFile()) : rootFolder;
    if (isOnReadOnlyVolume(base))
        base = rootFolder;
    const QString temporary = QDir::tempPath();
    std::optional<QString> created;
    if (base != rootFolder && !isOnSameVolume(base, temporary))
        created = makeUniqueFolder(QFileInfo(base).absolutePath(), QStringLiteral(".Slidovia-working-"));
    if (!created)
        created = makeUniqueFolder(temporary, QStringLiteral("Slidovia-working-"));
    // Held for the life of the process, so that a later start tells it from one a killed session left.
    if (created)
        SVWorkingFolderSweep::claim(*created, packageURL);
    return created;
}

void SVMacDocument::removeWorkingFolder(const QString &path, const QString &owner)
{
    // Removed at once, not by a process left running: the path may be handed out again right away.
    std::error_code error;
    std::filesystem::remove_all(QFile::encodeName(path).toStdString(), error);
    if (error)
        platform::logFileIO().error(owner + QStringLiteral(".deleteWorkingDirectory()    ") + path +
                                    QStringLiteral("    ") + QString::fromStdString(error.message()));
    SVWorkingFolderSweep::release(path);
}

bool SVMacDocument::isOnSameVolume(const QString &first, const QString &second)
{
    const std::optional<dev_t> device = deviceOf(first);
    return device && device == deviceOf(second);
}

void SVMacDocument::initialize()
{
    const auto self = std::static_pointer_cast<SVDocument>(shared_from_this());
    setSettings(SVModelObject::make<SVSettings>(self));
    makeBackendControllers();
}

void SVMacDocument::makeBackendControllers()
{
    addController(std::make_shared<SVSlideshowController>(std::static_pointer_cast<SVDocument>(shared_from_this())));
}

void SVMacDocument::makeWindowControllers()
{
    makeRouters();
    windowControllerDidLoad();
}

const QString SVMacDocument::documentEditedKey = QStringLiteral("documentEdited");
const QString SVMacDocument::displayNameKey = QStringLiteral("displayName");

QString SVMacDocument::displayName() const
{
    if (const std::optional<QUrl> url = fileURL())
        return QFileInfo(url->toLocalFile()).completeBaseName();
    return platform::localized(QStringLiteral("Untitled"), QStringLiteral("SVMacDocument"));
}

void SVMacDocument::setFileURL(const std::optional<QUrl> &url)
{
    willChangeValue(displayNameKey);
    setPackageURL(url);
    didChangeValue(displayNameKey);
    const std::lock_guard lock(m_ownWorkingFolderLock);
    if (!m_usesSeparateWorkingDirectory && !m_ownWorkingFolder)
        setWorkingDirectoryURL(url);
}

std::optional<QUrl> SVMacDocument::workingDirectoryURL() const
{
    const std::lock_guard lock(m_ownWorkingFolderLock);
    const std::optional<QUrl> known = SVDocument::workingDirectoryURL();
    const std::optional<QUrl> package = packageURL();
    if (m_usesSeparateWorkingDirectory || m_ownWorkingFolder || m_closed || !allowSaving() || !package ||
        known != package)
        return known;
    // Saving is allowed from here on: edits go to a working folder of the document's own, so that the
    // package changes only when a save writes it.
    const std::optional<QString> created = makeWorkingFolder(package);
    if (!created) {
        platform::logFileIO().error(instanceIdentifier() +
                                    QStringLiteral(".workingDirectoryURL()    no working folder could be made for ") +
                                    package->toLocalFile());
        // Never the package: an edit would change the saved version.
        return std::nullopt;
    }
    m_ownWorkingFolder = *created;
    auto &self = const_cast<SVMacDocument &>(*this);
    const QUrl working = QUrl::fromLocalFile(*created);
    self.setWorkingDirectoryURL(working);
    try {
        self.linkMediaFilesFromDocumentPackageToWorkingDirectory();
    } catch (const std::exception &error) {
        // A package without media folders has nothing to bring along.
        platform::logFileIO().debug(instanceIdentifier() + QStringLiteral(".workingDirectoryURL()    ") +
                                    QString::fromUtf8(error.what()));
    }
    self.linkCacheFilesFromDocumentPackageToWorkingDirectory();
    return working;
}

void SVMacDocument::documentWillClose()
{
    SVDocument::documentWillClose();
    // Work still in flight after closing must not make the folder again.
    {
        const std::lock_guard lock(m_ownWorkingFolderLock);
        m_closed = true;
    }
    removeOwnWorkingFolder();
}

void SVMacDocument::removeOwnWorkingFolder()
{
    const std::lock_guard lock(m_ownWorkingFolderLock);
    if (!m_ownWorkingFolder)
        return;
    removeWorkingFolder(*m_ownWorkingFolder, instanceIdentifier());
    m_ownWorkingFolder.reset();
    setWorkingDirectoryURL(std::nullopt);
}

QUrl SVMacDocument::separateWorkingDirectoryURL(const QUrl &packageURL)
{
    const QFileInfo package(QDir::cleanPath(packageURL.toLocalFile()));
    return QUrl::fromLocalFile(package.absolutePath() + QStringLiteral("/.") + package.fileName() +
                               QStringLiteral(".working"));
}

// ---- Reading ----

void SVMacDocument::readFromURL(const QUrl &url, const QString &typeName)
{
    const QString path = QDir::cleanPath(url.toLocalFile());
    platform::logFileIO().debug(QStringLiteral("read(from:ofType:)    path=\"%1\"    uti=%2").arg(path, typeName));
    setOpening(true);
    platform::DispatchGroup group = fileIOGroup();
    group.enter();
    // The model is read with the package in place: references look their files up in it while they are
    // read, and a failed read leaves the document where it was.
    const std::optional<QUrl> previousURL = fileURL();
    try {
        if (!isDocumentUTI(typeName) && !isPlayerUTI(typeName))
            throw SVDocumentException(SVDocumentError::unknownFileFormat, typeName);
        // A document that saves tidies what its killed saves left; one that only reads changes nothing.
        if (allowSaving())
            SVWorkingFolderSweep::sweepSaveLeftovers(path);
        setFileURL(url);
        QFile file(path + u'/' + plistFileName);
        if (!file.open(QIODevice::ReadOnly))
            throw SVDocumentException(SVDocumentError::corruptedFileFormat,
                                      file.fileName() + QStringLiteral(": ") + file.errorString());
        // Mapped when the file allows it; the decoder copies what it keeps.
        QByteArray data;
        if (uchar *mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr)
            data = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), file.size());
        else
            data = file.readAll();
        if (data.isEmpty() && file.error() != QFileDevice::NoError)
            throw SVDocumentException(SVDocumentError::corruptedFileFormat,
                                      file.fileName() + QStringLiteral(": ") + file.errorString());
        try {
            readFromData(data, typeName);
        } catch (const SVDocumentException &) {
            throw;
        } catch (const std::exception &error) {
            // Whatever else a damaged or crafted property list makes the model refuse is a corrupted file.
            throw SVDocumentException(SVDocumentError::corruptedFileFormat, QString::fromUtf8(error.what()));
        }
    } catch (const std::exception &error) {
        setFileURL(previousURL);
        group.leave();
        setOpening(false);
        platform::logFileIO().error(QStringLiteral("Reading document failed with error: ") +
                                    QString::fromUtf8(error.what()));
        throw;
    }
    std::weak_ptr<platform::Object> weak = weak_from_this();
    group.notify(platform::DispatchQueue::main(), [weak] {
        if (auto strong = weak.lock())
            static_cast<SVMacDocument &>(*strong).didOpen(nullptr);
    });
    group.leave();
    setOpening(false);
}

void SVMacDocument::readFromData(const QByteArray &data, const QString &typeName)
{
    platform::logFileIO().debug(QStringLiteral("read(from:ofType:)    uti=") + typeName);
    if (!isDocumentUTI(typeName) && !isPlayerUTI(typeName))
        throw SVDocumentException(SVDocumentError::unknownFileFormat, typeName);
    // The layers read and attached post one credits notification between them.
    const SVCreditsUpdateBatch credits;
    bool repaired = false;
    if (shouldUseCodableFileIO()) {
        repaired = decodeFromPropertyListData(data);
    } else {
        const platform::PlistValue root = platform::PropertyList::read(data, propertyListLimits());
        const platform::PlistDictionary *dictionary = root.dictionaryIf();
        if (!dictionary)
            throw SVDocumentException(SVDocumentError::unknownFileFormat,
                                      QStringLiteral("the property list holds no dictionary"));
        repaired = read(*dictionary, typeName);
    }
    // The parse trees of a large show are hundreds of megabytes that the allocator would otherwise keep.
    platform::returnFreedMemoryToSystem();
    attachModelAfterReading();
    // What the upgrade changed (identities replaced, entries dropped or held) is not on disk yet.
    if (repaired)
        updateChangeCount(ChangeType::done);
}

void SVMacDocument::revert(const QUrl &url, const QString &typeName)
{
    const bool wasOpen = hasOpened();
    const bool wasOpening = isOpening();
    setOpening(true);
    setHasOpened(false);
    try {
        readFromURL(url, typeName);
    } catch (...) {
        // A reader that refuses the package before it starts must not leave the document held as opening.
        setOpening(wasOpening);
        setHasOpened(wasOpen);
        throw;
    }
    std::weak_ptr<platform::Object> weak = weak_from_this();
    fileIOGroup().notify(platform::DispatchQueue::main(), [weak] {
        if (auto strong = weak.lock())
            static_cast<SVMacDocument &>(*strong).didOpen(nullptr);
    });
}

// ---- Saving ----

void SVMacDocument::save(const QUrl &url, const QString &typeName, SaveOperation operation, SaveCompletion completion)
{
    platform::logFileIO().debug(instanceIdentifier() + QStringLiteral(".save(to:ofType:for:completionHandler:)    ") +
                                QDir::cleanPath(url.toLocalFile()));
    if (!allowSaving()) {
        if (completion)
            completion(SaveResult{});
        return;
    }
    if (isFileIOBusy()) {
        platform::logFileIO().debug(
            m_fileType + QStringLiteral(".save(to:ofType:for:completionHandler:) fileIOGroup is still busy"));
        // Asked again once the group is empty; a save that started meanwhile makes this one wait once more.
        std::weak_ptr<platform::Object> weak = weak_from_this();
        fileIOGroup().notify(platform::DispatchQueue::main(), [weak, url, typeName, operation, completion] {
            if (auto strong = weak.lock())
                static_cast<SVMacDocument &>(*strong).save(url, typeName, operation, completion);
        });
        return;
    }
    performSaveSteps(url, typeName, operation, completion);
}

void SVMacDocument::performSaveSteps(const QUrl &url, const QString &typeName, SaveOperation operation,
                                     const SaveCompletion &completion)
{
    platform::DispatchGroup group = fileIOGroup();
    group.enter();
    willSave();
    std::exception_ptr error;
    try {
        writeToPlace(url, typeName, operation);
    } catch (...) {
        error = std::current_exception();
    }
    if (!error) {
        const bool copy = isCopyElsewhere(operation);
        if (!copy) {
            setFileURL(url);
            setFileType(typeName);
        }
        // A copy autosaved elsewhere keeps the changes of the document, which are not saved yet; a copy
        // saved to another place (the player's) leaves the document as edited as it was.
        if (operation == SaveOperation::autosaveInPlace || operation == SaveOperation::autosaveElsewhere)
            updateChangeCount(ChangeType::autosaved);
        else if (operation != SaveOperation::saveTo)
            updateChangeCount(ChangeType::cleared);
    }
    if (completion)
        completion(SaveResult{!error, error, error ? QList<QUrl>() : missingFilesOfLastSave()});
    didSave(error);
    group.leave();
}

void SVMacDocument::writeToPlace(const QUrl &url, const QString &typeName, SaveOperation operation)
{
    const QString target = cleanLocalPath(url);
    // What killed saves of this package left goes first, so that it never accumulates.
    SVWorkingFolderSweep::sweepSaveLeftovers(target);
    if (!writesBesidePlace(url, operation)) {
        writeSafely(url, typeName, operation);
        return;
    }
    // Written beside the place under a hidden name, held by this process until it is gone, so that a save
    // that fails or is cut off never leaves a half-written package under the chosen name.
    const SVWorkingFolderSweep::SavingFolder staged(target);
    try {
        writeSafely(QUrl::fromLocalFile(staged.path()), typeName, operation);
        movePackageIntoPlace(staged.path(), target);
        // The working directory mirrors the document's own package, not a copy written elsewhere.
        const std::optional<QUrl> mirrored = isCopyElsewhere(operation) && fileURL() ? fileURL() : std::optional(url);
        markWorkingDirectoryWithPackage(*mirrored);
    } catch (...) {
        removeTree(staged.path());
        throw;
    }
}

void SVMacDocument::movePackageIntoPlace(const QString &staged, const QString &target)
{
    const QByteArray from = QFile::encodeName(staged);
    const QByteArray to = QFile::encodeName(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return;
    int code = errno;
    if (code == EEXIST) {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
            // The old package now lies under the hidden name.
            removeTree(staged);
            return;
        }
        code = errno;
    }
    if (code == EINVAL || code == ENOSYS) {
        // A file system without exchanging renames: the old package steps aside first.
        struct stat status {};
        const bool occupied = ::lstat(to.constData(), &status) == 0;
        const QByteArray aside = from + ".old";
        if ((!occupied || ::rename(to.constData(), aside.constData()) == 0) &&
            ::rename(from.constData(), to.constData()) == 0) {
            if (occupied)
                removeTree(QFile::decodeName(aside));
            return;
        }
        code = errno;
        if (occupied)
            ::rename(aside.constData(), to.constData());
    }
    throw platform::FileError::fromErrno(code, QStringLiteral("Cannot move the saved package into place"), target);
}

bool SVMacDocument::writesBesidePlace(const QUrl &url, SaveOperation operation) const
{
    return (operation == SaveOperation::saveAs || isCopyElsewhere(operation)) &&
           (!fileURL() || cleanLocalPath(*fileURL()) != cleanLocalPath(url));
}

bool SVMacDocument::isCopyElsewhere(SaveOperation operation)
{
    return operation == SaveOperation::saveTo || operation == SaveOperation::autosaveElsewhere;
}

void SVMacDocument::writeSafely(const QUrl &url, const QString &typeName, SaveOperation operation)
{
    Q_UNUSED(operation);
    performFullSave(url, typeName);
}

QByteArray SVMacDocument::data(const QString &typeName)
{
    platform::logFileIO().debug(instanceIdentifier() + QStringLiteral(".data(ofType:)    uti=") + typeName);
    if (shouldUseCodableFileIO())
        return encodeToPropertyListData();
    return checkedReadable(platform::PropertyList::writeXML(plist(typeName)));
}

void SVMacDocument::updateChangeCount(ChangeType change)
{
    qint64 count = m_changeCount;
    switch (change) {
    case ChangeType::done:
    case ChangeType::redone:
        ++count;
        ++m_changeSerial;
        break;
    case ChangeType::undone:
        --count;
        ++m_changeSerial;
        break;
    case ChangeType::cleared:
        count = 0;
        m_autosavedChangeCount = 0;
        break;
    case ChangeType::autosaved:
        m_autosavedChangeCount = m_changeCount;
        break;
    }
    const bool turns = (count != 0) != isDocumentEdited();
    if (turns)
        willChangeValue(documentEditedKey);
    m_changeCount = count;
    if (turns) {
        didChangeValue(documentEditedKey);
        documentEditedDidTurn();
    }
}

void SVMacDocument::autosave(SaveCompletion completion)
{
    const std::optional<QUrl> url = fileURL();
    if (!url || !hasUnautosavedChanges()) {
        if (completion)
            completion(SaveResult{});
        return;
    }
    save(*url, m_fileType, SaveOperation::autosaveInPlace, std::move(completion));
}
