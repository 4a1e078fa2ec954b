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
#include "import/SVDraggedFile.h"
#include "import/SVImportProgress.h"
#include "import/SVImportProgressWindow.h"
#include "import/SVMediaFileInfoView.h"
#include "import/SVMediaPreviewWindow.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "renderers/SVGpxDocument.h"
#include "renderers/SVMapRouteImport.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSettings.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "text/SVRTFCodec.h"
#include "window/SVMacDocumentWindowController.h"

#include "platform/coding/PlistValue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/MetadataKeys.h"
#include "platform/foundation/SharedQueues.h"
#include "platform/foundation/UndoGroupGuard.h"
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
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString documentTable = QStringLiteral("SVMacAuthoringDocument");
const QString storyboardTable = QStringLiteral("SVMacStoryboardViewController");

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

enum class LayerKind { image, pdf, video, rtf, track };

// Decided from the file itself before anything is copied: a file that gives no layer, or that its reader
// cannot open, never reaches the package.
std::optional<LayerKind> layerKind(const QUrl &url)
{
    if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile())
        return std::nullopt;
    // A GPX track becomes a map with its route; its reader decides whether it is one.
    if (SVURLDraggedFile(url).isTrackType())
        return LayerKind::track;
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

struct SVMacAuthoringDocument::LayerFileWork {
    explicit LayerFileWork(QUrl file) : url(std::move(file)) {}

    QUrl url;
    std::optional<LayerKind> kind;
    // A text layer's file, read with the rest.
    QByteArray rtf;
    // A map's route and named locations, from its track file.
    SVMapObject::RoutePoints route;
    SVMapObject::RoutePoints locations;
    std::optional<PlannedMediaFileImport> copy;
    std::optional<SVImageAI::PointOfInterestAnalyzer::Options> analysis;
    std::shared_ptr<SVImageAI::PointOfInterestAnalyzer> analyzer;
    std::exception_ptr copyError;

    // Any thread: what the file is, before anything is copied.
    void read()
    {
        kind = layerKind(url);
        if (kind == LayerKind::track)
            return readTrack();
        if (kind != LayerKind::rtf)
            return;
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly))
            kind.reset();
        else
            rtf = file.readAll();
    }

    // Only the route points are kept of the track: a long one is thinned as it is read.
    void readTrack()
    {
        try {
            const SVGpxDocument track = SVGpxDocument::read(url.toLocalFile());
            route = SVMapRouteImport::routePoints(track);
            locations = SVMapRouteImport::locations(track);
        } catch (const SVGpxDocument::Error &error) {
            platform::logStoryboard().warning(QStringLiteral("The track %1 gives no map: %2")
                                                  .arg(url.toLocalFile(), QString::fromUtf8(error.what())));
        }
        if (route.empty() && locations.empty())
            kind.reset();
    }

    // Any thread: the planned copy, then the analysis. The caller has entered the group; it is left once
    // the copy is made, so that closing waits for the copy but not for the analysis.
    void copyAndAnalyse(platform::DispatchGroup group)
    {
        try {
            if (copy)
                copyPlannedMediaFile(*copy, group);
        } catch (...) {
            copyError = std::current_exception();
        }
        group.leave();
        if (copyError || !analysis)
            return;
        // The original file, not the package copy: its name and folder may matter to the analysis.
        analyzer = std::make_shared<SVImageAI::PointOfInterestAnalyzer>(url);
        analyzer->process(*analysis, nullptr);
    }
};

bool SVMacAuthoringDocument::planLayerFile(LayerFileWork &work) const
{
    if (!work.kind)
        return false;
    // A text layer keeps its text and a map its route: nothing is copied.
    if (*work.kind == LayerKind::rtf || *work.kind == LayerKind::track)
        return true;
    work.copy = planMediaFileImport(work.url);
    if (!work.copy)
        return false;
    if (*work.kind == LayerKind::image &&
        SVImageAI::prefs().panAndZoomStrategy() != SVImageAI::Prefs::PanAndZoomStrategy::imageCenter)
        work.analysis = SVImageAI::PointOfInterestAnalyzer::Options::current(false);
    return true;
}

std::shared_ptr<SVVisualObject> SVMacAuthoringDocument::makeLayer(LayerFileWork &work)
{
    if (!work.kind || work.copyError)
        return nullptr;
    if (*work.kind == LayerKind::rtf) {
        // A text layer keeps its text, not the file: nothing is copied.
        std::optional<SVAttributedString> text = SVRTFCodec::read(work.rtf);
        if (!text)
            return nullptr;
        auto object = SVModelObject::make<SVTextObject>(nullptr, nullptr);
        object->setText(text);
        return object;
    }
    if (*work.kind == LayerKind::track)
        return makeMapLayer(work);
    const MediaFileRefPointer reference = work.copy ? finishMediaFileImport(*work.copy) : nullptr;
    if (!reference)
        return nullptr;

    std::shared_ptr<SVMediaObject> media;
    std::shared_ptr<SVImageObject> image;
    if (*work.kind == LayerKind::video) {
        media = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
    } else {
        image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        media = image;
    }
    media->setWorkingFileRef(reference);
    media->setOriginalFileRef(SVAbsoluteFileRef::make(work.url));
    media->setMediaFileIdentifier(work.url.toString(QUrl::FullyEncoded));
    auto object = std::dynamic_pointer_cast<SVVisualObject>(media);
    if (*work.kind != LayerKind::pdf)
        loadMetadata(object, work.url);
    if (image && work.analyzer) {
        image->setPoiAnalyzer(work.analyzer);
        image->setImagePOI(work.analyzer->pointOfInterest());
    }
    return object;
}

// The map area shows the whole route (else every location) on a stage of the slideshow's proportions.
std::shared_ptr<SVVisualObject> SVMacAuthoringDocument::makeMapLayer(const LayerFileWork &work) const
{
    constexpr double padding = 0.1;
    const SVSettings::Values stage = settings() ? settings()->values() : SVSettings::Values();
    const platform::MapRect area =
        SVMapRouteImport::enclosingMapRect(work.route.empty() ? work.locations : work.route, stage, padding);
    auto map = SVModelObject::make<SVMapObject>(nullptr, nullptr);
    map->setMinX(area.minX());
    map->setMaxX(area.maxX());
    map->setMinY(area.minY());
    map->setMaxY(area.maxY());
    if (!work.route.empty())
        map->setPoints(work.route);
    if (!work.locations.empty())
        map->setLocations(work.locations);
    return map;
}

std::shared_ptr<SVVisualObject> SVMacAuthoringDocument::visualObject(const QUrl &url)
{
    LayerFileWork work(url);
    work.read();
    if (!planLayerFile(work))
        return nullptr;
    platform::DispatchGroup group = fileIOGroup();
    group.enter();
    work.copyAndAnalyse(group);
    return makeLayer(work);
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

void SVMacAuthoringDocument::removeImportedCopies(const std::vector<PlannedMediaFileImport> &copies)
{
    for (const PlannedMediaFileImport &copy : copies) {
        if (copy.reusesCopy)
            continue;
        QFile::remove(copy.destination.toLocalFile());
        // The package copy is made on the serial queue; removing it there too comes after it.
        if (copy.packaged)
            platform::SharedQueues::serial().async(
                [packaged = copy.packaged->toLocalFile()] { QFile::remove(packaged); });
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

// One batch of dragged items on its way to layers, one item after the other. Reading a file, copying it
// into the package and analysing an image run on the shared concurrent queue; every step that touches the
// document or makes a model object runs on the main queue, so that the window keeps answering while
// thousands of files come in.
struct SVMediaImportBatch : std::enable_shared_from_this<SVMediaImportBatch> {
    using Resolver = SVPromise<SVMacAuthoringDocument::VisualObjects>::Resolver;
    using ImportError = SVMacAuthoringDocument::ImportError;
    using Work = SVMacAuthoringDocument::LayerFileWork;

    std::weak_ptr<SVMacAuthoringDocument> document;
    std::vector<SVMacAuthoringDocument::DraggedFilePointer> items;
    std::weak_ptr<SVImportProgress> progress;
    QString operation;
    std::optional<Resolver> resolver;
    // Set: an item that gives no layer is left out and named here instead of failing the batch.
    std::shared_ptr<QStringList> refused;
    std::function<void(const QUrl &)> willWork;
    size_t next = 0;
    SVMacAuthoringDocument::VisualObjects results;
    std::vector<SVDocument::PlannedMediaFileImport> copies;

    static std::shared_ptr<SVMediaImportBatch> make(SVMacAuthoringDocument &owner, QString operation,
                                                    std::vector<SVMacAuthoringDocument::DraggedFilePointer> items,
                                                    const std::shared_ptr<SVImportProgress> &progress)
    {
        auto batch = std::make_shared<SVMediaImportBatch>();
        batch->document = std::static_pointer_cast<SVMacAuthoringDocument>(owner.shared_from_this());
        batch->items = std::move(items);
        batch->progress = progress;
        batch->operation = std::move(operation);
        batch->willWork = owner.willImportFileInBackground;
        return batch;
    }

    SVPromise<SVMacAuthoringDocument::VisualObjects> start()
    {
        auto [promise, pending] = SVPromise<SVMacAuthoringDocument::VisualObjects>::pending();
        resolver = pending;
        platform::DispatchQueue::main().async([self = shared_from_this()] { self->step(); });
        return promise;
    }

    // The document, unless it is gone or closing: an import begun before then stops, nothing more written.
    std::shared_ptr<SVMacAuthoringDocument> openDocument() const
    {
        auto owner = document.lock();
        return owner && !owner->refusesImports() ? owner : nullptr;
    }

    void step()
    {
        if (!openDocument())
            return fail(importError(ImportError::documentIsClosing));
        if (next == items.size())
            return resolver->fulfill(results);
        if (const auto current = progress.lock(); current && current->isCancelled())
            return fail(importError(ImportError::userCancelled));
        auto self = shared_from_this();
        items[next]->local().then([self](const SVDraggedFile::Local &local) { self->read(local); },
                                  [self](std::exception_ptr error) { self->fail(error); });
    }

    void read(const SVDraggedFile::Local &local)
    {
        if (!openDocument())
            return fail(importError(ImportError::documentIsClosing));
        auto work = std::make_shared<Work>(local.url);
        platform::SharedQueues::concurrent().async([self = shared_from_this(), local, work] {
            work->read();
            platform::DispatchQueue::main().async([self, local, work] { self->plan(local, work); });
        });
    }

    void plan(const SVDraggedFile::Local &local, const std::shared_ptr<Work> &work)
    {
        const auto owner = openDocument();
        if (!owner)
            return fail(importError(ImportError::documentIsClosing));
        if (!owner->planLayerFile(*work))
            return refuse();
        platform::DispatchGroup group = owner->fileIOGroup();
        group.enter();
        platform::SharedQueues::concurrent().async([self = shared_from_this(), local, work, group] {
            if (self->willWork)
                self->willWork(work->url);
            work->copyAndAnalyse(group);
            platform::DispatchQueue::main().async([self, local, work] { self->make(local, work); });
        });
    }

    void make(const SVDraggedFile::Local &local, const std::shared_ptr<Work> &work)
    {
        const bool copied = work->copy && !work->copyError;
        if (copied)
            copies.push_back(*work->copy);
        const auto owner = openDocument();
        if (!owner)
            return fail(importError(ImportError::documentIsClosing));
        const std::shared_ptr<SVVisualObject> object = owner->makeLayer(*work);
        if (!object) {
            // A copy that gave no layer goes at once, also when the batch goes on without the item.
            if (copied) {
                owner->removeImportedCopies({copies.back()});
                copies.pop_back();
            }
            return refuse();
        }
        // Chosen files are items of their own: the layer keeps what the file gave it.
        if (!refused) {
            if (const auto media = std::dynamic_pointer_cast<SVMediaObject>(object))
                media->setMediaFileIdentifier(items[next]->identifier());
            mergeItemMetadata(*object, local.metadata);
        }
        results.push_back(object);
        advance();
    }

    void refuse()
    {
        const auto &item = items[next];
        if (!refused)
            return fail(importError(ImportError::unsupportedType, item->identifier()));
        const QUrl url(item->identifier());
        *refused << (url.isLocalFile() ? url.fileName() : item->identifier());
        advance();
    }

    void advance()
    {
        ++next;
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
    auto [promise, resolver] = Promise::pending();
    SVMediaImportBatch::make(*this, QStringLiteral("visualObjectPromise(for:)"), {item}, nullptr)
        ->start()
        .then([resolver](const VisualObjects &objects) { resolver.fulfill(objects.front()); },
              [resolver](std::exception_ptr error) { resolver.reject(error); });
    return promise;
}

SVPromise<SVMacAuthoringDocument::VisualObjects>
SVMacAuthoringDocument::visualObjectsPromise(const std::vector<DraggedFilePointer> &items,
                                             const std::shared_ptr<SVImportProgress> &progress)
{
    return visualObjectsPromise(items, progress, nullptr);
}

SVPromise<SVMacAuthoringDocument::VisualObjects>
SVMacAuthoringDocument::visualObjectsPromise(const std::vector<DraggedFilePointer> &items,
                                             const std::shared_ptr<SVImportProgress> &progress,
                                             const std::shared_ptr<QStringList> &refused)
{
    if (refusesImports())
        throw ImportException(ImportError::documentIsClosing);
    auto batch =
        SVMediaImportBatch::make(*this, QStringLiteral("visualObjectsPromise(for:progress:)"), items, progress);
    batch->refused = refused;
    return batch->start();
}

std::vector<std::shared_ptr<SVModelObject>> SVMacAuthoringDocument::insertImportedLayers(const VisualObjects &layers,
                                                                                         qsizetype index)
{
    const auto controller = authoringController();
    if (!controller || layers.empty())
        return {};
    platform::UndoGroupGuard group(undoManager(), platform::localized(QStringLiteral("Insert"), storyboardTable));
    using Options = SVAuthoringSlideshowController::Options;
    const Options options = Options(Options::fillBlankSlides) | Options::fillPlaceholders | Options::breakAtChapter |
                            Options::initializeAnimations | Options::adjustSlideDurationToMovies;
    const auto inserted = controller->insert(layers, index, 0, options);
    if (const auto storyboard = storyboardViewController())
        storyboard->invalidateHorizontalLayout(index);
    controller->select(inserted, true);
    controller->setPlayhead(index, false, true);
    return inserted;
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
            auto window = SVImportProgressWindow::begin(progress, document->window());
            document->visualObjectsPromise(items, progress)
                .then(
                    [weak, resolver, fail, window](const VisualObjects &layers) {
                        window->setMessage(platform::localized(QStringLiteral("Inserting Files"), storyboardTable));
                        window->setIndeterminate();
                        const auto owner = weak.lock();
                        const auto controller = owner ? owner->authoringController() : nullptr;
                        const auto inserted =
                            owner && !owner->refusesImports() && controller
                                ? std::optional(owner->insertImportedLayers(layers, controller->playhead()))
                                : std::nullopt;
                        window->end();
                        if (!inserted)
                            return fail(importError(ImportError::documentIsClosing));
                        resolver.fulfill(*inserted);
                    },
                    [fail, window](std::exception_ptr error) {
                        window->end();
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
