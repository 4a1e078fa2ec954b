// Writing the package: its folders, the property list and its mirror, the Quick Look images.

#include "SVDocument.h"

#include "SVDocumentConstants.h"
#include "SVDocumentFileWriter.h"
#include "SVProgress.h"
#include "controllers/SVSlideshowController.h"
#include "slideshow/SVPreviewStageView.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/PropertyList.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <future>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

const QString SVDocument::plistFileName = QStringLiteral("Slideshow.plist");
const QString SVDocument::filesFolderName = QStringLiteral("Files");
const QString SVDocument::cacheFolderName = QStringLiteral("Cache");
const QString SVDocument::quickLookFolderName = QStringLiteral("QuickLook");
const QString SVDocument::thumbnailFileName = QStringLiteral("Thumbnail.jpg");
const QString SVDocument::previewFileName = QStringLiteral("Preview.jpg");

namespace {

QString localPath(const QUrl &url)
{
    return QDir::cleanPath(url.toLocalFile());
}

// Linux keeps the attributes of ordinary programs in the "user." namespace.
QByteArray pathAttributeName()
{
    return QByteArrayLiteral("user.") + SVDocumentPathExtendedAttributeName.toUtf8();
}

} // namespace

void SVDocument::setPackagePathAttribute(const QString &folder, const QString &packagePath)
{
    const QByteArray bytes = packagePath.toUtf8();
    if (::setxattr(QFile::encodeName(folder).constData(), pathAttributeName().constData(), bytes.constData(),
                   size_t(bytes.size()), 0) != 0)
        throw platform::FileError::fromErrno(errno,
                                             QStringLiteral("Cannot set the attribute ") +
                                                 SVDocumentPathExtendedAttributeName + QStringLiteral(" of"),
                                             folder);
}

std::optional<QString> SVDocument::packagePathAttribute(const QString &folder)
{
    // A path, however long, fits in what one attribute may hold on the common file systems.
    QByteArray bytes(65536, Qt::Uninitialized);
    const ssize_t size = ::lgetxattr(QFile::encodeName(folder).constData(), pathAttributeName().constData(),
                                     bytes.data(), size_t(bytes.size()));
    if (size <= 0)
        return std::nullopt;
    return QString::fromUtf8(bytes.constData(), qsizetype(size));
}

bool SVDocument::isSameFolder(const QString &first, const QString &second)
{
    // By what the paths lead to, not by their text: a link or a ".." may name the same folder.
    struct stat one {};
    struct stat other {};
    if (::stat(QFile::encodeName(first).constData(), &one) == 0 &&
        ::stat(QFile::encodeName(second).constData(), &other) == 0)
        return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
    return QDir::cleanPath(QFileInfo(first).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(second).absoluteFilePath());
}

void SVDocument::createFolderStructureForPackage(const QUrl &packageURL)
{
    const QString package = localPath(packageURL);
    platform::logFileIO().debug(QStringLiteral("SVDocument.createFolderStructureForPackage(at:)    ") + package);
    // The package itself is where the user put it, a link included.
    if (!QFileInfo(package).exists() && !QDir().mkpath(package))
        throw platform::FileError::fromErrno(errno ? errno : EIO, QStringLiteral("Cannot create the folder"), package);
    // A folder inside it that is a link is replaced by a real one: the save must not write through it.
    for (const QString &folder : {filesFolderName, cacheFolderName, quickLookFolderName})
        SVDocumentFileWriter::makeRealFolder(package + u'/' + folder);
}

void SVDocument::performFullSave(const QUrl &packageURL, const QString &typeName, bool encryptImages,
                                 const std::shared_ptr<SVProgress> &progress)
{
    // No caller scrambles the images of a saved package.
    Q_UNUSED(encryptImages);
    const auto describe = [&progress](const char *text) {
        if (progress)
            progress->setLocalizedDescription(
                platform::localized(QString::fromLatin1(text), QStringLiteral("SVDocument")));
    };
    // Each step's own progress attaches to the save's while the save's is current with that step's units.
    const auto step = [&progress](qint64 units, const std::function<void()> &work) {
        if (!progress) {
            work();
            return;
        }
        progress->becomeCurrent(units);
        try {
            work();
        } catch (...) {
            progress->resignCurrent();
            throw;
        }
        progress->resignCurrent();
    };

    // The counts only size the save's progress.
    qint64 titles = 0;
    qint64 mediaFiles = 0;
    qint64 cacheFiles = 0;
    if (progress) {
        titles = countMissingTextObjectFiles();
        mediaFiles = qint64(allMediaFileRefs().size());
        cacheFiles = countMissingCacheFiles();
        progress->setCompletedUnitCount(0);
        progress->setTotalUnitCount(titles + mediaFiles + cacheFiles);
    }
    describe("Saving Slideshow");
    m_missingFilesOfLastSave.clear();
    createFolderStructureForPackage(packageURL);

    describe("Rendering Text");
    step(titles, [this] { renderMissingTextObjectFiles(); });
    describe("Copying Media Files");
    // A document that has never had a working directory has no working files to bring along.
    const bool hasWorkingFiles = workingDirectoryURL().has_value();
    step(mediaFiles, [&] {
        if (hasWorkingFiles)
            m_missingFilesOfLastSave = linkMediaFilesFromWorkingDirectoryToDocumentPackage(packageURL, true);
    });
    describe("Creating Thumbnails");
    step(cacheFiles, [&] {
        renderMissingPreviewsAndThumbnails();
        if (hasWorkingFiles)
            linkCacheFilesFromWorkingDirectoryToDocumentPackage(packageURL);
    });

    if (progress)
        progress->setTotalUnitCount(-1);
    createQuickLookPreviews(packageURL);
    describe("Saving Slideshow");
    performQuickSave(packageURL, typeName);
    // Only now: until the new property list is in place, the old one may still name these files.
    if (hasWorkingFiles) {
        try {
            removeUnreferencedPackageFiles(packageURL);
        } catch (const platform::FileError &error) {
            // The saved version is complete; a file left over only takes room until the next save.
            platform::logFileIO().error(QStringLiteral("SVDocument.removeUnreferencedPackageFiles(in:)    ") +
                                        QString::fromUtf8(error.what()));
        }
    }
}

void SVDocument::performQuickSave(const QUrl &packageURL, const QString &typeName)
{
    try {
        if (!shouldUseCodableFileIO()) {
            writePlistFile(checkedReadable(platform::PropertyList::writeXML(plist(typeName))), packageURL);
        } else if (writeStreamedPropertyListData(localPath(packageURL) + u'/' + plistFileName)) {
            mirrorPlistFile(packageURL);
        } else {
            writePlistFile(encodeToPropertyListData(), packageURL);
        }
    } catch (const std::exception &error) {
        platform::logFileIO().error(QStringLiteral("Saving document failed with error: ") +
                                    QString::fromUtf8(error.what()));
        throw;
    }
}

void SVDocument::writePlistFile(const QByteArray &xmlData, const QUrl &packageURL)
{
    // A temporary file in the package, renamed over the old one: readers see the old or the new file, and a
    // link planted under the name is replaced, not written through.
    SVDocumentFileWriter::write(localPath(packageURL) + u'/' + plistFileName, xmlData);
    mirrorPlistFile(packageURL);
}

void SVDocument::mirrorPlistFile(const QUrl &packageURL)
{
    // The package is complete now; the working directory's copy only saves a copy when it is next opened.
    try {
        linkPlistFileToWorkingDirectory(packageURL);
    } catch (const std::exception &error) {
        platform::logFileIO().error(QStringLiteral("SVDocument.linkPlistFileToWorkingDirectory(from:)    ") +
                                    QString::fromUtf8(error.what()));
    }
}

void SVDocument::linkPlistFileToWorkingDirectory(const QUrl &packageURL)
{
    const QString package = localPath(packageURL);
    platform::logFileIO().debug(QStringLiteral("SVDocument.linkPlistFileToWorkingDirectory(from:)    ") + package);
    const std::optional<QUrl> workingDirectory = workingDirectoryURL();
    if (!workingDirectory)
        return;
    const QString working = localPath(*workingDirectory);
    // A document that works in its package has nothing to mirror: removing the "copy" would remove the file.
    if (isSameFolder(working, package))
        return;
    const QString source = package + u'/' + plistFileName;
    const QString mirror = working + u'/' + plistFileName;
    QFile::remove(mirror);
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(mirror).constData()) != 0)
        SVDocumentFileWriter::copyFile(source, mirror);
    markWorkingDirectoryWithPackage(packageURL);
}

void SVDocument::markWorkingDirectoryWithPackage(const QUrl &packageURL)
{
    const std::optional<QUrl> workingDirectory = workingDirectoryURL();
    if (!workingDirectory)
        return;
    // Nothing reads the mark back; a file system without extended attributes loses only the mark.
    try {
        setPackagePathAttribute(localPath(*workingDirectory), localPath(packageURL));
    } catch (const platform::FileError &error) {
        platform::logFileIO().error(QStringLiteral("SVDocument.markWorkingDirectoryWithPackage(_:)    ") +
                                    QString::fromUtf8(error.what()));
    }
}

std::optional<SVDocument::QuickLookChoice> SVDocument::quickLookChoice()
{
    using Type = platform::PlistValue::Type;
    const qsizetype count = qsizetype(m_slideObjects.size());
    const auto integer = [](const platform::PlistDictionary &dictionary, const char *key) -> std::optional<qint64> {
        const platform::PlistValue *value = dictionary.find(QString::fromLatin1(key));
        if (value && value->type() == Type::integer)
            return value->toInteger();
        return std::nullopt;
    };
    const std::optional<qint64> posterIndex = integer(m_optionalData, "posterFrameIndex");
    std::optional<double> posterTime;
    if (const platform::PlistValue *value = m_optionalData.find(QStringLiteral("posterFrameTime"));
        value && value->type() == Type::real)
        posterTime = value->toReal();
    std::optional<qint64> currentSlide;
    std::optional<qint64> keyframe;
    if (const platform::PlistValue *stage = m_optionalData.find(QStringLiteral("SViPadStageContainerViewController"));
        stage && stage->dictionaryIf()) {
        currentSlide = integer(*stage->dictionaryIf(), "slideIndex");
        keyframe = integer(*stage->dictionaryIf(), "keyframeIndex");
    } else if (m_slideshowController) {
        currentSlide = m_slideshowController->playhead();
    }

    qint64 index = 0;
    double fraction = 0.5;
    if (posterIndex) {
        // A stored index below the first slide means the first slide.
        index = std::max<qint64>(*posterIndex, 0);
        if (posterTime) {
            updateCheckpointTimesIfNeeded();
            const SVCheckpointTimes times = checkpointTimes();
            if (size_t(index) + 1 >= times.size()) {
                fraction = 1.0;
            } else {
                const double start = times[size_t(index)].time;
                const double length = times[size_t(index) + 1].time - start;
                // A slide of no length shows its start.
                fraction = length > 0.0 ? std::clamp((*posterTime - start) / length, 0.0, 1.0) : 0.0;
                if (!std::isfinite(fraction))
                    fraction = 0.0;
            }
        }
    } else if (currentSlide && *currentSlide >= 0 && *currentSlide < count) {
        index = *currentSlide;
        fraction = keyframe ? double(*keyframe) : 0.5;
    } else {
        const auto firstShown = std::find_if(m_slideObjects.begin(), m_slideObjects.end(),
                                             [](const auto &slide) { return !slide->isBlankSlide(); });
        if (firstShown != m_slideObjects.end()) {
            index = firstShown - m_slideObjects.begin();
        } else {
            index = 0;
            fraction = keyframe ? double(*keyframe) : 0.5;
        }
    }
    if (count == 0)
        return std::nullopt;
    return QuickLookChoice{qsizetype(std::clamp<qint64>(index, 0, count - 1)), fraction};
}

void SVDocument::createQuickLookPreviews(const QUrl &packageURL)
{
    const QString package = localPath(packageURL);
    platform::logFileIO().debug(QStringLiteral("SVDocument.createQuickLookPreviews(in:)    ") + package);
    const std::shared_ptr<SVPreviewStageView> thumbnailView = SVSlideObject::previewStageView();
    const std::shared_ptr<SVPreviewStageView> previewView = SVSlideObject::largePreviewStageView();
    if (!thumbnailView || !previewView)
        return;
    const std::optional<QuickLookChoice> choice = quickLookChoice();
    if (!choice)
        return;
    const std::shared_ptr<SVSlideObject> slide = m_slideObjects[size_t(choice->slideIndex)];
    const std::optional<QUrl> workingDirectory = workingDirectoryURL();
    const auto write = [&](const std::shared_ptr<SVPreviewStageView> &view, const QString &name) {
        const std::optional<QImage> image = renderSlideImage(slide, choice->fraction, view);
        if (!image)
            return;
        // Encoded once; a write that fails keeps the image that was there, and leaves no empty file.
        QByteArray bytes;
        try {
            bytes = SVDocumentFileWriter::encodeImage(*image, "JPEG", quickLookJPEGQuality);
        } catch (const platform::FileError &error) {
            platform::logFileIO().error(QStringLiteral("SVDocument.createQuickLookPreviews(in:)    ") +
                                        QString::fromUtf8(error.what()));
            return;
        }
        const QString target = package + u'/' + quickLookFolderName + u'/' + name;
        std::optional<QString> mirror;
        if (workingDirectory) {
            const QString working = localPath(*workingDirectory) + u'/' + quickLookFolderName;
            if (!isSameFolder(working, package + u'/' + quickLookFolderName))
                mirror = working + u'/' + name;
        }
        for (const std::optional<QString> &path : {std::optional(target), mirror}) {
            if (!path)
                continue;
            try {
                SVDocumentFileWriter::makeRealFolder(QFileInfo(*path).absolutePath());
                SVDocumentFileWriter::write(*path, bytes);
            } catch (const platform::FileError &error) {
                platform::logFileIO().error(QStringLiteral("SVDocument.createQuickLookPreviews(in:)    ") +
                                            QString::fromUtf8(error.what()));
            }
        }
    };
    write(thumbnailView, thumbnailFileName);
    write(previewView, previewFileName);
}

std::optional<QImage> SVDocument::renderSlideImage(const std::shared_ptr<SVSlideObject> &slide, double fraction,
                                                   const std::shared_ptr<SVPreviewStageView> &stageView)
{
    // The completion may come on any thread; the promise outlives a wait that gave up.
    auto rendered = std::make_shared<std::promise<std::optional<QImage>>>();
    std::future<std::optional<QImage>> result = rendered->get_future();
    SVSlideObject::renderImage(slide, fraction, stageView,
                               [rendered](std::optional<QImage> image) { rendered->set_value(std::move(image)); });
    // A render that never reports must not hold the save for ever.
    if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
        return std::nullopt;
    return result.get();
}

void SVDocument::rebuildAllPreviews()
{
    for (const auto &slide : m_slideObjects) {
        std::weak_ptr<platform::Object> weak = slide;
        slide->renderPreviewImageIfNeeded(0.5, true, [weak](const QImage &image) {
            if (auto strong = std::static_pointer_cast<SVSlideObject>(weak.lock()))
                strong->savePreview(image, strong->previewFileRef());
        });
    }
}
