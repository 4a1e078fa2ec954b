#include "SVMacDocument.h"

#include "SVDocumentConstants.h"
#include "SVDocumentError.h"
#include "model/SVSlideshowController.h"
#include "slideshow/SVSettings.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/PropertyList.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

SVMacDocument::SVMacDocument()
{
    setAllowSaving(false);
}

SVMacDocument::~SVMacDocument() = default;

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

void SVMacDocument::setFileURL(const std::optional<QUrl> &url)
{
    setPackageURL(url);
    if (!m_usesSeparateWorkingDirectory)
        setWorkingDirectoryURL(url);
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
    bool repaired = false;
    if (shouldUseCodableFileIO()) {
        repaired = decodeFromPropertyListData(data);
    } else {
        const platform::PlistValue root = platform::PropertyList::read(data);
        const platform::PlistDictionary *dictionary = root.dictionaryIf();
        if (!dictionary)
            throw SVDocumentException(SVDocumentError::unknownFileFormat,
                                      QStringLiteral("the property list holds no dictionary"));
        repaired = read(*dictionary, typeName);
    }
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
        writeSafely(url, typeName, operation);
    } catch (...) {
        error = std::current_exception();
    }
    if (!error) {
        if (operation != SaveOperation::saveTo) {
            setFileURL(url);
            setFileType(typeName);
        }
        updateChangeCount(operation == SaveOperation::autosaveInPlace ? ChangeType::autosaved : ChangeType::cleared);
    }
    if (completion)
        completion(SaveResult{!error, error});
    didSave(error);
    group.leave();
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
    return platform::PropertyList::writeXML(plist(typeName));
}

void SVMacDocument::updateChangeCount(ChangeType change)
{
    switch (change) {
    case ChangeType::done:
    case ChangeType::redone:
        ++m_changeCount;
        break;
    case ChangeType::undone:
        --m_changeCount;
        break;
    case ChangeType::cleared:
        m_changeCount = 0;
        m_autosavedChangeCount = 0;
        break;
    case ChangeType::autosaved:
        m_autosavedChangeCount = m_changeCount;
        break;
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
