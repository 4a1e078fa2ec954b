#include "SVMacAuthoringDocument.h"
#include "platform/widgets/HVPopover.h"

#include "SVAuthoringSlideshowController.h"
#include "analysis/SVImageAIPointOfInterestAnalyzer.h"
#include "analysis/SVImageAIPrefs.h"
#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "document/SVTypeIdentifier.h"
#include "import/SVImportProgress.h"
#include "import/SVMediaFileInfoView.h"
#include "import/SVMediaPreviewWindow.h"
#include "layers/SVImageObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "slideshow/SVAudioObject.h"
#include "text/SVRTFCodec.h"
#include "window/SVMacDocumentWindowController.h"

#include "platform/coding/PlistValue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/MetadataKeys.h"
#include "platform/foundation/SharedQueues.h"
#include "platform/foundation/UndoManager.h"
#include "platform/media/AssetReader.h"
#include "platform/media/ImageFactsReader.h"
#include "platform/media/PdfFacts.h"

#include <QDesktopServices>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString documentTable = QStringLiteral("SVMacAuthoringDocument");

QString describe(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

std::exception_ptr importError(SVMacAuthoringDocument::ImportError error, const QString &item = QString())
{
    return std::make_exception_ptr(SVMacAuthoringDocument::ImportException(error, item));
}

// The entries of the item's dictionary added to the object's (an entry the object has keeps its value).
void mergeItemMetadata(SVVisualObject &object, const platform::PlistDictionary &itemMetadata)
{
    platform::PlistDictionary merged = object.metadata();
    for (const auto &[key, value] : itemMetadata) {
        if (!merged.contains(key))
            merged.insert(key, value);
    }
    object.setMetadata(merged);
}

enum class LayerKind { image, pdf, video, rtf };

// Decided from the file itself before anything is copied: a file that gives no layer, or that its reader
// cannot open, never reaches the package.
std::optional<LayerKind> layerKind(const QUrl &url)
{
    if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    const std::optional<QString> uti = SVTypeIdentifier::forFile(path);
    if (SVDraggedFile::isImageType(uti))
        return platform::media::ImageFactsReader::facts(path).isReadable() ? std::optional(LayerKind::image)
                                                                           : std::nullopt;
    if (SVDraggedFile::isPDFType(uti))
        return platform::media::PdfFacts::pageSize(path) ? std::optional(LayerKind::pdf) : std::nullopt;
    if (SVDraggedFile::isVideoType(uti)) {
        const platform::media::AssetFacts facts = platform::media::AssetReader::facts(path);
        return facts.isReadable() && facts.hasVideo ? std::optional(LayerKind::video) : std::nullopt;
    }
    if (SVDraggedFile::isRTFType(uti))
        return LayerKind::rtf;
    return std::nullopt;
}

bool givesLayer(const QString &path)
{
    const std::optional<QString> uti = SVTypeIdentifier::forFile(path);
    return SVDraggedFile::isImageType(uti) || SVDraggedFile::isPDFType(uti) || SVDraggedFile::isVideoType(uti) ||
           SVDraggedFile::isRTFType(uti);
}

// Dropped folders stand for the files in them that give layers, in path order; hidden entries are left out.
// Any thread.
QList<QUrl> expandFolders(const QList<QUrl> &urls)
{
    QList<QUrl> files;
    for (const QUrl &url : urls) {
        const QFileInfo info(url.toLocalFile());
        if (!info.isDir() || SVDraggedFile::isSnippetType(SVTypeIdentifier::forFile(info.filePath()))) {
            files << url;
            continue;
        }
        QStringList paths;
        QDirIterator entries(info.filePath(), QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString path = entries.next();
            if (givesLayer(path))
                paths << path;
        }
        std::sort(paths.begin(), paths.end());
        for (const QString &path : paths)
            files << QUrl::fromLocalFile(path);
    }
    return files;
}

} // namespace

// ---- Errors ----

QString SVMacAuthoringDocument::toString(ImportError error)
{
    switch (error) {
    case ImportError::documentIsClosing:
        return QStringLiteral("documentIsClosing");
    case ImportError::documentLoadingFailed:
        return QStringLiteral("documentLoadingFailed");
    case ImportError::unsupportedType:
        return QStringLiteral("unsupportedType");
    case ImportError::invalidLocation:
        return QStringLiteral("invalidLocation");
    case ImportError::invalidState:
        return QStringLiteral("invalidState");
    case ImportError::fileNotFound:
        return QStringLiteral("fileNotFound");
    case ImportError::userCancelled:
        return QStringLiteral("userCancelled");
    }
    return QString();
}

bool SVMacAuthoringDocument::refusesImports() const
{
    return isClosing() || isClosed();
}

void SVMacAuthoringDocument::logImportFailure(const QString &operation, const std::exception_ptr &error) const
{
    const QString message =
        instanceIdentifier() + QStringLiteral(".") + operation + QStringLiteral(" error = ") + describe(error);
    platform::logStoryboard().error(message);
}

// ---- Layers from files ----

std::optional<SVMacAuthoringDocument::PreparedLayer> SVMacAuthoringDocument::prepareVisualObject(const QUrl &url)
{
    const std::optional<LayerKind> kind = layerKind(url);
    if (!kind)
        return std::nullopt;

    if (*kind == LayerKind::rtf) {
        // A text layer keeps its text, not the file: nothing is copied.
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        std::optional<SVAttributedString> text = SVRTFCodec::read(file.readAll());
        if (!text)
            return std::nullopt;
        auto object = SVModelObject::make<SVTextObject>(nullptr, nullptr);
        object->setText(text);
        return PreparedLayer{object, nullptr, nullptr};
    }

    const MediaFileRefPointer existing = fileRefForMediaFile(url);
    const std::optional<QUrl> existingURL = existing ? existing->url() : std::nullopt;
    MediaFileRefPointer reference;
    try {
        reference = importMediaFile(url);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    if (!reference)
        return std::nullopt;

    std::shared_ptr<SVMediaObject> media;
    std::shared_ptr<SVImageObject> image;
    if (*kind == LayerKind::video) {
        media = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
    } else {
        image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        media = image;
    }
    media->setWorkingFileRef(reference);
    media->setOriginalFileRef(SVAbsoluteFileRef::make(url));
    media->setMediaFileIdentifier(url.toString(QUrl::FullyEncoded));

    PreparedLayer prepared;
    prepared.object = std::dynamic_pointer_cast<SVVisualObject>(media);
    if (reference->url() != existingURL)
        prepared.freshCopy = reference;
    if (*kind != LayerKind::pdf)
        loadMetadata(prepared.object, url);
    if (*kind == LayerKind::image &&
        SVImageAI::prefs().panAndZoomStrategy() != SVImageAI::Prefs::PanAndZoomStrategy::imageCenter) {
        // The original file, not the package copy: its name and folder may matter to the analysis.
        prepared.analyzer = std::make_shared<SVImageAI::PointOfInterestAnalyzer>(url);
        image->setPoiAnalyzer(prepared.analyzer);
    }
    return prepared;
}

std::shared_ptr<SVVisualObject> SVMacAuthoringDocument::visualObject(const QUrl &url)
{
    std::optional<PreparedLayer> prepared = prepareVisualObject(url);
    if (!prepared)
        return nullptr;
    if (prepared->analyzer) {
        prepared->analyzer->process(false);
        std::static_pointer_cast<SVImageObject>(prepared->object)->setImagePOI(prepared->analyzer->pointOfInterest());
    }
    return prepared->object;
}

void SVMacAuthoringDocument::loadMetadata(const std::shared_ptr<SVVisualObject> &object, const QUrl &url)
{
    std::weak_ptr<SVVisualObject> weakObject = object;
    platform::SharedQueues::serial().async([weakObject, url] {
        platform::PlistDictionary fileMetadata = SVDraggedFile::mediaMetadata(url);
        platform::DispatchQueue::main().async([weakObject, fileMetadata = std::move(fileMetadata)] {
            const auto target = weakObject.lock();
            if (!target)
                return;
            platform::PlistDictionary metadata = target->metadata();
            for (const auto &[key, value] : fileMetadata)
                metadata.insert(key, value);
            target->setMetadata(metadata);
        });
    });
}

void SVMacAuthoringDocument::removeImportedCopies(const std::vector<std::shared_ptr<SVMediaFileRef>> &copies)
{
    const std::optional<QUrl> package = packageURL();
    const std::optional<QUrl> working = workingDirectoryURL();
    const bool separatePackage =
        package && working &&
        QFileInfo(package->toLocalFile()).canonicalFilePath() != QFileInfo(working->toLocalFile()).canonicalFilePath();
    for (const std::shared_ptr<SVMediaFileRef> &copy : copies) {
        const std::optional<QUrl> url = copy ? copy->url() : std::nullopt;
        if (!url)
            continue;
        QFile::remove(url->toLocalFile());
        if (separatePackage) {
            // The package copy is made on the serial queue; removing it there too comes after it.
            const QString packaged =
                QDir(package->toLocalFile()).filePath(SVDocument::filesFolderName + u'/' + url->fileName());
            platform::SharedQueues::serial().async([packaged] { QFile::remove(packaged); });
        }
    }
}

// ---- Promises ----

SVPromise<SVDraggedFile::Local> SVMacAuthoringDocument::urlPromise(const DraggedFilePointer &item)
{
    if (refusesImports())
        throw ImportException(ImportError::documentIsClosing);
    auto self = std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    return SVPromise<SVDraggedFile::Local>::make([self, item](SVPromise<SVDraggedFile::Local>::Resolver resolver) {
        item->local().then([resolver](const SVDraggedFile::Local &local) { resolver.fulfill(local); },
                           [self, resolver](std::exception_ptr error) {
                               self->logImportFailure(QStringLiteral("urlPromise(for:)"), error);
                               resolver.reject(error);
                           });
    });
}

SVPromise<SVMacAuthoringDocument::FileRefResult> SVMacAuthoringDocument::fileRefPromise(const DraggedFilePointer &item)
{
    if (refusesImports())
        throw ImportException(ImportError::documentIsClosing);
    auto self = std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    return SVPromise<FileRefResult>::make([self, item](SVPromise<FileRefResult>::Resolver resolver) {
        const QString operation = QStringLiteral("fileRefPromise(for:)");
        auto fail = [self, resolver, operation](std::exception_ptr error) {
            self->logImportFailure(operation, error);
            resolver.reject(error);
        };
        item->local().then(
            [self, item, resolver, fail](const SVDraggedFile::Local &local) {
                if (self->refusesImports())
                    return fail(importError(ImportError::documentIsClosing, item->identifier()));
                MediaFileRefPointer reference;
                try {
                    reference = self->importMediaFile(local.url);
                } catch (...) {
                    return fail(std::current_exception());
                }
                if (!reference)
                    return fail(importError(ImportError::fileNotFound, item->identifier()));
                resolver.fulfill(FileRefResult{local.url, reference});
            },
            fail);
    });
}

SVPromise<std::shared_ptr<SVDocument>> SVMacAuthoringDocument::snippetDocumentPromise(const QUrl &url)
{
    using Promise = SVPromise<std::shared_ptr<SVDocument>>;
    if (refusesImports())
        throw ImportException(ImportError::documentIsClosing);
    if (!authoringController())
        throw ImportException(ImportError::invalidState);
    return Promise::make([url](Promise::Resolver resolver) {
        SVAuthoringSlideshowController::loadSnippetDocument(
            url, [resolver, url](const std::shared_ptr<SVDocument> &document, const std::exception_ptr &) {
                if (document)
                    resolver.fulfill(document);
                else
                    resolver.reject(importError(ImportError::documentLoadingFailed, url.toString()));
            });
    });
}

// One batch of dragged items on its way to layers: each item on a turn of the main queue of its own, the
// point-of-interest analysis of an image off the main thread, so that a drop of thousands of files leaves
// the window responsive.
struct SVMediaImportBatch : std::enable_shared_from_this<SVMediaImportBatch> {
    using Resolver = SVPromise<SVMacAuthoringDocument::VisualObjects>::Resolver;
    using ImportError = SVMacAuthoringDocument::ImportError;

    std::weak_ptr<SVMacAuthoringDocument> document;
    std::vector<SVMacAuthoringDocument::DraggedFilePointer> items;
    std::weak_ptr<SVImportProgress> progress;
    QString operation;
    std::optional<Resolver> resolver;
    size_t next = 0;
    SVMacAuthoringDocument::VisualObjects results;
    std::vector<std::shared_ptr<SVMediaFileRef>> copies;
    platform::Cancellable analysis;

    void step()
    {
        const auto owner = document.lock();
        // An import begun before the document started closing stops there: nothing more is written.
        if (!owner || owner->refusesImports())
            return fail(importError(ImportError::documentIsClosing));
        if (next == items.size())
            return resolver->fulfill(results);
        if (const auto current = progress.lock(); current && current->isCancelled())
            return fail(importError(ImportError::userCancelled));
        auto self = shared_from_this();
        items[next]->local().then([self](const SVDraggedFile::Local &local) { self->make(local); },
                                  [self](std::exception_ptr error) { self->fail(error); });
    }

    void make(const SVDraggedFile::Local &local)
    {
        const auto owner = document.lock();
        if (!owner || owner->refusesImports())
            return fail(importError(ImportError::documentIsClosing));
        // Progresses that the copy makes while ours is current become its children.
        const auto current = progress.lock();
        const bool madeCurrent = current && SVProgress::current() != current;
        if (madeCurrent)
            current->becomeCurrent(0);
        std::optional<SVMacAuthoringDocument::PreparedLayer> prepared = owner->prepareVisualObject(local.url);
        if (madeCurrent)
            current->resignCurrent();
        const auto &item = items[next];
        if (!prepared)
            return fail(importError(ImportError::unsupportedType, item->identifier()));
        if (prepared->freshCopy)
            copies.push_back(prepared->freshCopy);
        if (const auto media = std::dynamic_pointer_cast<SVMediaObject>(prepared->object))
            media->setMediaFileIdentifier(item->identifier());
        mergeItemMetadata(*prepared->object, local.metadata);
        const std::shared_ptr<SVVisualObject> object = prepared->object;
        if (!prepared->analyzer)
            return finish(object);
        auto self = shared_from_this();
        analysis = prepared->analyzer->processAsync(
            false, [self, object, analyzer = prepared->analyzer](const SVImageAI::PointOfInterestAnalyzer::Result &) {
                std::static_pointer_cast<SVImageObject>(object)->setImagePOI(analyzer->pointOfInterest());
                self->finish(object);
            });
    }

    void finish(const std::shared_ptr<SVVisualObject> &object)
    {
        results.push_back(object);
        ++next;
        // The finished analysis's token holds its completion, which holds this batch: let it go on a later
        // turn, outside the completion that may be running now.
        if (!analysis.isEmpty()) {
            auto finished = std::make_shared<platform::Cancellable>(std::move(analysis));
            platform::DispatchQueue::main().async([finished] {});
        }
        if (const auto current = progress.lock(); current && current->totalUnitCount() > 0)
            current->setCompletedUnitCount(static_cast<qint64>(next));
        platform::DispatchQueue::main().async([self = shared_from_this()] { self->step(); });
    }

    void fail(const std::exception_ptr &error)
    {
        if (const auto owner = document.lock()) {
            owner->removeImportedCopies(copies);
            owner->logImportFailure(operation, error);
        }
        copies.clear();
        results.clear();
        resolver->reject(error);
    }
};

SVPromise<std::shared_ptr<SVVisualObject>> SVMacAuthoringDocument::visualObjectPromise(const DraggedFilePointer &item)
{
    using Promise = SVPromise<std::shared_ptr<SVVisualObject>>;
    if (refusesImports())
        throw ImportException(ImportError::documentIsClosing);
    auto batch = std::make_shared<SVMediaImportBatch>();
    batch->document = std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    batch->items = {item};
    batch->operation = QStringLiteral("visualObjectPromise(for:)");
    auto [promise, resolver] = Promise::pending();
    auto [many, manyResolver] = SVPromise<VisualObjects>::pending();
    batch->resolver = manyResolver;
    many.then([resolver](const VisualObjects &objects) { resolver.fulfill(objects.front()); },
              [resolver](std::exception_ptr error) { resolver.reject(error); });
    platform::DispatchQueue::main().async([batch] { batch->step(); });
    return promise;
}

SVPromise<SVMacAuthoringDocument::VisualObjects>
SVMacAuthoringDocument::visualObjectsPromise(const std::vector<DraggedFilePointer> &items,
                                             const std::shared_ptr<SVImportProgress> &progress)
{
    if (refusesImports())
        throw ImportException(ImportError::documentIsClosing);
    auto batch = std::make_shared<SVMediaImportBatch>();
    batch->document = std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    batch->items = items;
    batch->progress = progress;
    batch->operation = QStringLiteral("visualObjectsPromise(for:progress:)");
    auto [promise, resolver] = SVPromise<VisualObjects>::pending();
    batch->resolver = resolver;
    platform::DispatchQueue::main().async([batch] { batch->step(); });
    return promise;
}

// ---- Files dropped from the file manager ----

void SVMacAuthoringDocument::installMediaFileHandlers()
{
    std::weak_ptr<SVMacAuthoringDocument> weak = std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    if (SVMacDocumentWindow *window = windowController() ? windowController()->window() : nullptr) {
        window->canAcceptDrop = [weak](const QMimeData &data) {
            const auto document = weak.lock();
            return document && document->canAcceptFileDrop(data);
        };
        window->performDrop = [weak](const QMimeData &data, const QPointF &) {
            if (const auto document = weak.lock())
                document->performFileDrop(data);
        };
    }
    m_showInfoObserver = platform::NotificationCenter::defaultCenter().addObserver(
        showInfoNotification, nullptr, [weak](const platform::Notification &notification) {
            if (const auto document = weak.lock())
                document->showInfo(notification);
        });
}

bool SVMacAuthoringDocument::canAcceptFileDrop(const QMimeData &data) const
{
    if (refusesImports() || !data.hasUrls() || !authoringController())
        return false;
    const QList<QUrl> urls = data.urls();
    return !urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

void SVMacAuthoringDocument::performFileDrop(const QMimeData &data)
{
    if (!canAcceptFileDrop(data))
        return;
    // The outcome is told through showImportFailure and the undo step; nobody waits for the promise.
    importFiles(data.urls());
}

SVPromise<std::vector<std::shared_ptr<SVModelObject>>> SVMacAuthoringDocument::importFiles(const QList<QUrl> &urls)
{
    using Inserted = std::vector<std::shared_ptr<SVModelObject>>;
    auto [promise, resolver] = SVPromise<Inserted>::pending();
    auto self = std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    std::weak_ptr<SVMacAuthoringDocument> weak = self;

    auto fail = [weak, resolver](std::exception_ptr error) {
        const auto document = weak.lock();
        if (document && !document->refusesImports()) {
            QString message;
            QString item;
            ImportError kind = ImportError::unsupportedType;
            try {
                std::rethrow_exception(error);
            } catch (const ImportException &exception) {
                kind = exception.error();
                item = exception.item();
            } catch (...) {
                kind = ImportError::fileNotFound;
            }
            const QString name = QUrl(item).isLocalFile() ? QUrl(item).fileName() : item;
            if (kind == ImportError::userCancelled)
                message.clear();
            else if (kind == ImportError::unsupportedType && !name.isEmpty())
                message = platform::localized(
                              QStringLiteral("The file “%1” cannot be used in a slideshow. Nothing was imported."),
                              documentTable)
                              .arg(name);
            else if (kind == ImportError::unsupportedType)
                message = platform::localized(
                    QStringLiteral("The dropped items contain no file that can be used in a slideshow."),
                    documentTable);
            else
                message = platform::localized(QStringLiteral("The files could not be imported. Nothing was imported."),
                                              documentTable) +
                          QStringLiteral("\n\n") + describe(error);
            if (!message.isEmpty()) {
                if (document->showImportFailure) {
                    document->showImportFailure(message);
                } else {
                    auto *box =
                        new QMessageBox(QMessageBox::Warning, QString(), message, QMessageBox::Ok, document->window());
                    box->setAttribute(Qt::WA_DeleteOnClose);
                    box->open();
                }
            }
        }
        resolver.reject(error);
    };

    if (refusesImports()) {
        resolver.reject(importError(ImportError::documentIsClosing));
        return promise;
    }

    // Listing a folder of thousands of files and reading their types happens off the main thread.
    platform::SharedQueues::concurrent().async([weak, urls, resolver, fail] {
        QList<QUrl> files = expandFolders(urls);
        platform::DispatchQueue::main().async([weak, files = std::move(files), resolver, fail] {
            const auto document = weak.lock();
            if (!document || document->refusesImports())
                return fail(importError(ImportError::documentIsClosing));
            if (files.isEmpty())
                return fail(importError(ImportError::unsupportedType));
            std::vector<DraggedFilePointer> items;
            for (const QUrl &file : files)
                items.push_back(std::make_shared<SVURLDraggedFile>(file));

            auto progress = SVImportProgress::make(static_cast<qint64>(items.size()));
            QPointer<QProgressDialog> dialog;
            std::shared_ptr<platform::Cancellable> progressObservation;
            if (items.size() > 1) {
                dialog = new QProgressDialog(platform::localized(QStringLiteral("Importing Files…"), documentTable),
                                             platform::localized(QStringLiteral("Cancel"), documentTable), 0,
                                             static_cast<int>(items.size()), document->window());
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                dialog->setMinimumDuration(500);
                dialog->setAutoReset(false);
                dialog->setAutoClose(false);
                std::weak_ptr<SVImportProgress> weakProgress = progress;
                QObject::connect(dialog, &QProgressDialog::canceled, [weakProgress] {
                    if (const auto current = weakProgress.lock())
                        current->cancel();
                });
                progressObservation = std::make_shared<platform::Cancellable>(progress->observe([dialog, weakProgress] {
                    const auto current = weakProgress.lock();
                    if (dialog && current)
                        dialog->setValue(static_cast<int>(current->completedUnitCount()));
                }));
            }
            auto closeDialog = [dialog, progressObservation]() mutable {
                progressObservation.reset();
                if (dialog)
                    dialog->close();
            };

            SVPromise<VisualObjects> objects = document->visualObjectsPromise(items, progress);
            objects.then(
                [weak, resolver, fail, closeDialog, progress](const VisualObjects &layers) mutable {
                    closeDialog();
                    const auto owner = weak.lock();
                    const auto controller = owner ? owner->authoringController() : nullptr;
                    if (!owner || owner->refusesImports() || !controller)
                        return fail(importError(ImportError::documentIsClosing));
                    const qsizetype index = controller->playhead();
                    platform::UndoManager *undo = owner->undoManager();
                    if (undo)
                        undo->beginUndoGrouping();
                    const Inserted inserted =
                        controller->insert(layers, index, 0,
                                           SVAuthoringSlideshowController::Options::fillBlankSlides |
                                               SVAuthoringSlideshowController::Options::fillPlaceholders |
                                               SVAuthoringSlideshowController::Options::breakAtChapter |
                                               SVAuthoringSlideshowController::Options::initializeAnimations |
                                               SVAuthoringSlideshowController::Options::adjustSlideDurationToMovies);
                    controller->select(inserted, true);
                    controller->setPlayhead(index, false, true);
                    if (undo) {
                        undo->endUndoGrouping();
                        undo->setActionName(platform::localized(QStringLiteral("Insert"), documentTable));
                    }
                    resolver.fulfill(inserted);
                },
                [fail, closeDialog](std::exception_ptr error) mutable {
                    closeDialog();
                    fail(error);
                });
        });
    });
    return promise;
}

// ---- Media file information, preview, reveal and replace ----

namespace {

const QString optionsTable = QStringLiteral("SVMacOptionsView");

// The name filter of a file dialog for the files of a kind, from the type table.
QString nameFilter(const QString &typeIdentifier)
{
    QStringList patterns;
    for (const SVTypeIdentifier::Row &row : SVTypeIdentifier::table()) {
        if (row.identifier != typeIdentifier && SVTypeIdentifier::conforms(row.identifier, typeIdentifier)) {
            for (const QString &extension : row.extensions)
                patterns << QStringLiteral("*.") + extension;
        }
    }
    return QStringLiteral("(%1)").arg(patterns.join(u' '));
}

} // namespace

const QString SVMacAuthoringDocument::showInfoNotification = QStringLiteral("SVMacAuthoringDocument.showInfo");

void SVMacAuthoringDocument::postShowInfo(const QUrl &url)
{
    platform::NotificationCenter::defaultCenter().postOnMain(showInfoNotification, nullptr,
                                                             {{QStringLiteral("object"), url}});
}

void SVMacAuthoringDocument::showInfo(const std::shared_ptr<SVMediaObject> &object, QWidget *attachedToView)
{
    if (!object)
        return;
    const std::optional<QUrl> url = object->bestOriginalURL();
    if (!url)
        return;
    platform::PlistDictionary metadata;
    if (const auto visual = std::dynamic_pointer_cast<SVVisualObject>(object)) {
        metadata = visual->metadata();
    } else if (const auto audio = std::dynamic_pointer_cast<SVAudioObject>(object)) {
        auto strings = [](const QStringList &list) {
            platform::PlistArray array;
            for (const QString &entry : list)
                array.emplace_back(entry);
            return platform::PlistValue(std::move(array));
        };
        metadata.insert(QString::fromLatin1(SVMediaFileInfoView::titleKey), platform::PlistValue(audio->name()));
        metadata.insert(platform::metadata::authorsKey, strings(audio->artists()));
        metadata.insert(QString::fromLatin1(SVMediaFileInfoView::albumKey), platform::PlistValue(audio->album()));
        metadata.insert(platform::metadata::whereFromsKey, strings(audio->urls()));
    }
    showInfo(object, *url, metadata, attachedToView);
}

void SVMacAuthoringDocument::showInfo(const std::shared_ptr<SVMediaObject> &object, const QUrl &url,
                                      const platform::PlistDictionary &metadata, QWidget *attachedToView)
{
    auto *info = new SVMediaFileInfoView(object, url, metadata);
    if (!attachedToView) {
        auto *panel = new QWidget(window(), Qt::Tool);
        panel->setObjectName(QStringLiteral("SVMediaFileInfoPanel"));
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->setWindowTitle(platform::localized(QStringLiteral("Info"), documentTable));
        auto *layout = new QVBoxLayout(panel);
        layout->addWidget(info);
        // Each new panel steps down and right of the last, so that none hides another.
        const QPoint origin = window() ? window()->geometry().topLeft() : QPoint(80, 80);
        panel->move(origin + QPoint(40, 40) * (1 + m_infoWindowCascade++ % 8));
        panel->show();
        panel->raise();
        panel->activateWindow();
        m_infoWindow = panel;
        return;
    }
    platform::HVPopover::closeAll();
    for (QWidget *ancestor = attachedToView->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *scrollArea = qobject_cast<QScrollArea *>(ancestor)) {
            scrollArea->ensureWidgetVisible(attachedToView, 0, 0);
            break;
        }
    }
    // A new popover takes the place of the last.
    m_infoPopover = std::make_unique<platform::HVPopover>(info);
    QFrame *frame = m_infoPopover->frame();
    frame->setObjectName(QStringLiteral("SVMediaFileInfoPopover"));
    frame->setPalette(attachedToView->palette());
    m_infoPopover->show(*attachedToView);
    m_infoWindow = frame;
}

void SVMacAuthoringDocument::showInfo(const platform::Notification &notification)
{
    const QVariant object = notification.userInfo.value(QStringLiteral("object"));
    if (object.typeId() != QMetaType::QUrl)
        return;
    const QUrl url = object.toUrl();
    QString identifier = QStringLiteral("SVMacAuthoringDocument.showInfo.") + url.toString();
    identifier.replace(u'.', u'-');
    std::weak_ptr<SVMacAuthoringDocument> weak = std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    platform::DispatchQueue::main().coalesce(identifier, std::chrono::milliseconds(0), [weak, url] {
        if (const auto document = weak.lock(); document && !document->isClosed())
            document->showInfo(nullptr, url, {}, nullptr);
    });
}

QWidget *SVMacAuthoringDocument::infoWindow() const
{
    return qobject_cast<QWidget *>(m_infoWindow.data());
}

void SVMacAuthoringDocument::showQuicklookPanel()
{
    if (!storyboardViewController())
        return;
    const auto controller = authoringController();
    if (!controller)
        return;
    QList<QUrl> urls;
    auto collect = [&urls](const platform::ObjectList &objects) {
        for (const auto &entry : objects) {
            const auto media = std::dynamic_pointer_cast<SVMediaObject>(entry);
            if (const std::optional<QUrl> url = media ? media->bestOriginalURL() : std::nullopt)
                urls << *url;
        }
    };
    collect(controller->visualObjectsController()->selectedObjects());
    collect(controller->audioObjectsController()->selectedObjects());
    if (!urls.isEmpty())
        SVMediaPreviewWindow::show(urls);
}

void SVMacAuthoringDocument::revealMediaFile(const std::shared_ptr<SVMediaObject> &object)
{
    revealMediaFile(object, QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
}

void SVMacAuthoringDocument::revealMediaFile(const std::shared_ptr<SVMediaObject> &object, bool optionKeyDown)
{
    if (!object)
        return;
    const std::shared_ptr<SVMediaFileRef> &working = object->workingFileRef();
    std::optional<QUrl> original = object->originalFileRef() ? object->originalFileRef()->url() : std::nullopt;
    if (!original && working)
        original = working->originalURL();
    if (original && original->isLocalFile() && QFileInfo::exists(original->toLocalFile()) && !optionKeyDown) {
        revealMediaFile(original);
        return;
    }
    revealMediaFile(working ? working->url() : std::nullopt);
}

void SVMacAuthoringDocument::revealMediaFile(const std::optional<QUrl> &url)
{
    if (!url)
        return;
    // File managers differ in how they select an item; each opens the folder that holds it.
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(url->toLocalFile()).absolutePath());
    if (openInFileManager)
        openInFileManager(folder);
    else
        QDesktopServices::openUrl(folder);
}

void SVMacAuthoringDocument::replaceMediaFile(const std::shared_ptr<SVMediaObject> &object,
                                              std::function<void(std::exception_ptr)> completionHandler)
{
    const auto controller = authoringController();
    if (!object || !controller)
        return;
    const std::shared_ptr<SVMediaFileRef> working = object->workingFileRef();
    std::optional<QUrl> previous = object->originalFileRef() ? object->originalFileRef()->url() : std::nullopt;
    if (!previous && working)
        previous = working->originalURL();
    if (!previous && working)
        previous = working->sourceURL();

    MediaFileChoice choice;
    if (previous)
        choice.startFolder = QUrl::fromLocalFile(QFileInfo(previous->toLocalFile()).absolutePath());
    if (std::dynamic_pointer_cast<SVVideoObject>(object))
        choice.allowedType = SVTypeIdentifier::movie;
    else if (std::dynamic_pointer_cast<SVImageObject>(object))
        choice.allowedType = SVTypeIdentifier::image;
    else if (std::dynamic_pointer_cast<SVAudioObject>(object))
        choice.allowedType = SVTypeIdentifier::audio;
    else
        choice.allowedType = SVTypeIdentifier::image;
    choice.message = platform::localized(QStringLiteral("Select New Media File"), optionsTable);
    choice.buttonTitle = platform::localized(QStringLiteral("Replace"), optionsTable);

    std::optional<QUrl> chosen;
    if (chooseMediaFile) {
        chosen = chooseMediaFile(choice);
    } else {
        QFileDialog dialog(window(), choice.message, choice.startFolder ? choice.startFolder->toLocalFile() : QString(),
                           nameFilter(choice.allowedType));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setLabelText(QFileDialog::Accept, choice.buttonTitle);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedUrls().isEmpty())
            chosen = dialog.selectedUrls().first();
    }
    if (!chosen)
        return;

    try {
        // A file of another kind, or one that cannot be read, would leave the object pointing at nothing.
        const std::optional<QString> uti = SVTypeIdentifier::forFile(chosen->toLocalFile());
        if (!uti || !SVTypeIdentifier::conforms(*uti, choice.allowedType) ||
            !QFileInfo(chosen->toLocalFile()).isReadable())
            throw ImportException(ImportError::unsupportedType, chosen->toString());
        controller->replaceMediaFile(object, *chosen);
        if (object->workingFileRef() == working)
            throw ImportException(ImportError::fileNotFound, chosen->toString());
        if (platform::UndoManager *undo = undoManager())
            undo->setActionName(platform::localized(QStringLiteral("File"), optionsTable));
        if (completionHandler)
            completionHandler(nullptr);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        platform::logFileIO().error(
            QStringLiteral("replaceMediaFile(of:completionHandler:) - Failed to import media file. Error:\n\n") +
            describe(error));
        if (completionHandler)
            completionHandler(error);
        if (presentError) {
            presentError(error);
        } else {
            auto *box = new QMessageBox(
                QMessageBox::Warning, QString(),
                platform::localized(QStringLiteral("The media file could not be replaced."), optionsTable) +
                    QStringLiteral("\n\n") + describe(error),
                QMessageBox::Ok, window());
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        }
    }
}
