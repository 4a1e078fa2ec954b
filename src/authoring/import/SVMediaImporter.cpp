#include "import/SVMediaImporter.h"

#include "SVAuthoringDocument.h"
#include "SVAuthoringSlideshowController.h"
#include "analysis/SVImageAIPointOfInterestAnalyzer.h"
#include "analysis/SVImageAIPrefs.h"
#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "document/SVTypeIdentifier.h"
#include "editingrenderers/SVGpxDocument.h"
#include "editingrenderers/SVMapRouteImport.h"
#include "import/SVImportProgress.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "slideshow/SVSettings.h"
#include "text/SVRTFCodec.h"

#include "platform/coding/PlistValue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/SharedQueues.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UndoManager.h"
#include "platform/media/AssetReader.h"
#include "platform/media/ImageFactsReader.h"
#include "platform/media/PdfFacts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>

namespace {

const QString storyboardTable = QStringLiteral("SVMacStoryboardViewController");
// The JPEG quality of a map's picture, as the map assistant writes its own.
constexpr int mapPictureQuality = 50;

std::exception_ptr importError(SVMediaImporter::ImportError error, const QString &item = QString())
{
    return std::make_exception_ptr(SVMediaImporter::ImportException(error, item));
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
    if (!url.isLocalFile())
        return std::nullopt;
    const QFileInfo info(url.toLocalFile());
    // Of folders only an RTFD is one file: its text.
    if (!info.isFile() && !(info.isDir() && SVDraggedFile::isRTFType(SVTypeIdentifier::forFile(info.filePath()))))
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
        const std::optional<QString> type = SVTypeIdentifier::forFile(info.filePath());
        if (!info.isDir() || SVDraggedFile::isSnippetType(type) || SVDraggedFile::isRTFType(type)) {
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

QString SVMediaImporter::describe(const std::exception_ptr &error)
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

QString SVMediaImporter::toString(ImportError error)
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

SVMediaImporter::SVMediaImporter(Token, const std::shared_ptr<SVAuthoringDocument> &document,
                                 std::function<bool()> isClosed)
    : m_document(document), m_isClosed(std::move(isClosed))
{
}

std::shared_ptr<SVMediaImporter> SVMediaImporter::make(const std::shared_ptr<SVAuthoringDocument> &document,
                                                       std::function<bool()> isClosed)
{
    return std::make_shared<SVMediaImporter>(Token(), document, std::move(isClosed));
}

std::shared_ptr<SVAuthoringDocument> SVMediaImporter::openDocument() const
{
    auto document = m_document.lock();
    if (!document || document->isClosing() || (m_isClosed && m_isClosed()))
        return nullptr;
    return document;
}

bool SVMediaImporter::refusesImports() const
{
    return !openDocument();
}

void SVMediaImporter::endImportAfterItsContinuations()
{
    // A settlement's continuations run on the main queue in the turn it was posted for: this turn comes after.
    platform::DispatchQueue::main().async([weak = weak_from_this()] {
        if (const auto importer = weak.lock())
            --importer->m_importsUnderWay;
    });
}

void SVMediaImporter::logImportFailure(const QString &operation, const std::exception_ptr &error) const
{
    const auto document = m_document.lock();
    const QString message = (document ? document->instanceIdentifier() : QString()) + QStringLiteral(".") + operation +
                            QStringLiteral(" error = ") + describe(error);
    platform::logStoryboard().error(message);
}

// ---- Layers from files ----

struct SVMediaImporter::LayerFileWork {
    explicit LayerFileWork(QUrl file) : url(std::move(file)) {}

    QUrl url;
    std::optional<LayerKind> kind;
    // A text layer's file, read with the rest.
    QByteArray rtf;
    // A map's route and named locations, from its track file.
    SVMapObject::RoutePoints route;
    SVMapObject::RoutePoints locations;
    // The map's area on a stage of the slideshow's proportions, and how its picture is drawn; planned with
    // the document. The picture is drawn beside the other copies into a folder of its own, which goes with
    // the work once the document holds its copy.
    platform::MapRect mapArea;
    QSizeF stage;
    SVMapType mapType = SVMapObject::MapLayerValues().mapType;
    std::function<QImage(const platform::MapRect &, SVMapType, const QSizeF &)> drawMapPicture;
    std::shared_ptr<QTemporaryDir> mapPictureFolder;
    QString mapPicture;
    std::optional<SVDocument::PlannedMediaFileImport> mapPictureCopy;
    std::optional<SVDocument::PlannedMediaFileImport> copy;
    std::optional<SVImageAI::PointOfInterestAnalyzer::Options> analysis;
    std::shared_ptr<SVImageAI::PointOfInterestAnalyzer> analyzer;
    // In a batch, whose analyses run beside its items: the analysis is still running; the batch has gone
    // past the item; the layer made of it.
    bool analysing = false;
    bool passed = false;
    // The batch stopped the analysis before it ended.
    bool analysisStopped = false;
    std::shared_ptr<SVVisualObject> layer;
    std::exception_ptr copyError;
    // A picture whose file is cut short or otherwise broken: it gives no layer.
    bool damaged = false;
    // Why the file gives no layer, when its reader said.
    QString refusal;

    // Any thread: what the file is, before anything is copied.
    void read()
    {
        kind = layerKind(url);
        if (kind == LayerKind::image && !platform::media::ImageFactsReader::holdsWholePicture(url.toLocalFile())) {
            kind.reset();
            damaged = true;
        }
        if (kind == LayerKind::track)
            return readTrack();
        if (kind != LayerKind::rtf)
            return;
        QString path = url.toLocalFile();
        // An RTFD folder holds its text as TXT.rtf.
        if (QFileInfo(path).isDir())
            path = QDir(path).filePath(QStringLiteral("TXT.rtf"));
        QFile file(path);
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
            refusal = QString::fromUtf8(error.what());
            platform::logStoryboard().warning(
                QStringLiteral("The track %1 gives no map: %2").arg(url.toLocalFile(), refusal));
        }
        if (route.empty() && locations.empty()) {
            if (refusal.isEmpty())
                refusal = platform::localized(QStringLiteral("The GPX file holds neither waypoints nor tracks."),
                                              storyboardTable);
            kind.reset();
        }
    }

    // Any thread: the planned copy. The caller has entered the group; it is left once the copy is made, so
    // that closing waits for the copy but not for the analysis.
    void copyPlanned(platform::DispatchGroup group)
    {
        try {
            if (copy)
                SVDocument::copyPlannedMediaFile(*copy, group);
        } catch (...) {
            copyError = std::current_exception();
        }
        if (kind == LayerKind::track)
            drawPicture();
        group.leave();
    }

    // Any thread: the map's picture as the map assistant's OK draws one, else plain in its style's colour
    // (no map data), so that the stage shows the map at once rather than nothing.
    void drawPicture()
    {
        QImage picture;
        try {
            if (drawMapPicture && !mapArea.isNull())
                picture = drawMapPicture(mapArea, mapType, stage);
        } catch (const std::exception &error) {
            platform::logStoryboard().warning(QStringLiteral("The map of %1 is not drawn: %2")
                                                  .arg(url.toLocalFile(), QString::fromUtf8(error.what())));
        }
        if (picture.isNull()) {
            const QSize size = stage.toSize();
            if (size.isEmpty())
                return;
            picture = QImage(size, QImage::Format_RGB32);
            picture.fill(SVMapObject::plainColor(mapType));
        }
        auto folder = std::make_shared<QTemporaryDir>();
        const QString path = QDir(folder->path()).filePath(QStringLiteral("Map.jpg"));
        QImageWriter writer(path, "jpg");
        writer.setQuality(mapPictureQuality);
        if (!folder->isValid() || !writer.write(picture)) {
            platform::logStoryboard().warning(
                QStringLiteral("The map of %1 has no picture: %2").arg(url.toLocalFile(), writer.errorString()));
            return;
        }
        mapPictureFolder = std::move(folder);
        mapPicture = path;
    }

    // Any thread: the planned analysis, none when none was planned or it was cancelled.
    std::shared_ptr<SVImageAI::PointOfInterestAnalyzer> analyse(const std::atomic<bool> *cancelled) const
    {
        // One waiting for its thread when the batch ended costs nothing.
        if (!analysis || (cancelled && cancelled->load()))
            return nullptr;
        // The original file, not the package copy: its name and folder may matter to the analysis.
        auto analyzer = std::make_shared<SVImageAI::PointOfInterestAnalyzer>(url);
        analyzer->process(*analysis, cancelled);
        return cancelled && cancelled->load() ? nullptr : analyzer;
    }

    // Main thread: the analysis's point on the image layer made from the file.
    void attachAnalysis(SVVisualObject &object) const
    {
        auto *image = dynamic_cast<SVImageObject *>(&object);
        if (!image || !analyzer)
            return;
        image->setPoiAnalyzer(analyzer);
        image->setImagePOI(analyzer->pointOfInterest());
    }
};

bool SVMediaImporter::planLayerFile(LayerFileWork &work) const
{
    if (!work.kind)
        return false;
    // A text layer keeps its text: nothing is copied.
    if (*work.kind == LayerKind::rtf)
        return true;
    const auto document = m_document.lock();
    if (!document)
        return false;
    // A map keeps its route; its picture is drawn for the area that shows it.
    if (*work.kind == LayerKind::track) {
        constexpr double padding = 0.1;
        const SVSettings::Values stage = document->settings() ? document->settings()->values() : SVSettings::Values();
        work.mapArea =
            SVMapRouteImport::enclosingMapRect(work.route.empty() ? work.locations : work.route, stage, padding);
        work.stage = QSizeF(stage.width, stage.height);
        work.drawMapPicture = document->hooks().drawMapPicture;
        return true;
    }
    work.copy = document->planMediaFileImport(work.url);
    if (!work.copy)
        return false;
    if (*work.kind == LayerKind::image &&
        SVImageAI::prefs().panAndZoomStrategy() != SVImageAI::Prefs::PanAndZoomStrategy::imageCenter)
        work.analysis = SVImageAI::PointOfInterestAnalyzer::Options::current(false);
    return true;
}

std::shared_ptr<SVVisualObject> SVMediaImporter::makeLayer(LayerFileWork &work)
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
    const auto document = m_document.lock();
    const SVDocument::MediaFileRefPointer reference =
        work.copy && document ? document->finishMediaFileImport(*work.copy) : nullptr;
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
    work.attachAnalysis(*object);
    return object;
}

// The map area shows the whole route (else every location) on a stage of the slideshow's proportions; the
// map comes with its picture of that area.
std::shared_ptr<SVVisualObject> SVMediaImporter::makeMapLayer(LayerFileWork &work) const
{
    const platform::MapRect &area = work.mapArea;
    auto map = SVModelObject::make<SVMapObject>(nullptr, nullptr);
    map->setMinX(area.minX());
    map->setMaxX(area.maxX());
    map->setMinY(area.minY());
    map->setMaxY(area.maxY());
    if (!work.route.empty())
        map->setPoints(work.route);
    if (!work.locations.empty())
        map->setLocations(work.locations);
    const auto document = m_document.lock();
    if (document && !work.mapPicture.isEmpty()) {
        // The picture is copied into the document here, as the assistant's picture is.
        try {
            work.mapPictureCopy = document->planMediaFileImport(QUrl::fromLocalFile(work.mapPicture));
            if (work.mapPictureCopy) {
                platform::DispatchGroup group = document->fileIOGroup();
                group.enter();
                try {
                    SVDocument::copyPlannedMediaFile(*work.mapPictureCopy, group);
                } catch (...) {
                    group.leave();
                    throw;
                }
                map->setWorkingFileRef(document->finishMediaFileImport(*work.mapPictureCopy));
                group.leave();
            }
        } catch (const std::exception &error) {
            work.mapPictureCopy.reset();
            platform::logStoryboard().warning(QStringLiteral("The map of %1 has no picture: %2")
                                                  .arg(work.url.toLocalFile(), QString::fromUtf8(error.what())));
        }
    }
    return map;
}

std::shared_ptr<SVVisualObject> SVMediaImporter::visualObject(const QUrl &url)
{
    LayerFileWork work(url);
    work.read();
    const auto document = m_document.lock();
    if (!document || !planLayerFile(work))
        return nullptr;
    platform::DispatchGroup group = document->fileIOGroup();
    group.enter();
    work.copyPlanned(group);
    if (!work.copyError)
        work.analyzer = work.analyse(nullptr);
    return makeLayer(work);
}

void SVMediaImporter::loadMetadata(const std::shared_ptr<SVVisualObject> &object, const QUrl &url)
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

void SVMediaImporter::removeImportedCopies(const std::vector<SVDocument::PlannedMediaFileImport> &copies)
{
    for (const SVDocument::PlannedMediaFileImport &copy : copies) {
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

SVPromise<SVDraggedFile::Local> SVMediaImporter::urlPromise(const DraggedFilePointer &item)
{
    if (refusesImports())
        throw ImportException(ImportError::documentIsClosing);
    auto self = shared_from_this();
    return SVPromise<SVDraggedFile::Local>::make([self, item](SVPromise<SVDraggedFile::Local>::Resolver resolver) {
        item->local().then([resolver](const SVDraggedFile::Local &local) { resolver.fulfill(local); },
                           [self, resolver](std::exception_ptr error) {
                               self->logImportFailure(QStringLiteral("urlPromise(for:)"), error);
                               resolver.reject(error);
                           });
    });
}

SVPromise<SVMediaImporter::FileRefResult> SVMediaImporter::fileRefPromise(const DraggedFilePointer &item)
{
    if (refusesImports())
        throw ImportException(ImportError::documentIsClosing);
    auto self = shared_from_this();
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
                SVDocument::MediaFileRefPointer reference;
                try {
                    const auto document = self->openDocument();
                    if (!document)
                        return fail(importError(ImportError::documentIsClosing, item->identifier()));
                    reference = document->importMediaFile(local.url);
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

SVPromise<std::shared_ptr<SVDocument>> SVMediaImporter::snippetDocumentPromise(const QUrl &url)
{
    using Promise = SVPromise<std::shared_ptr<SVDocument>>;
    if (refusesImports())
        throw ImportException(ImportError::documentIsClosing);
    if (!m_document.lock()->authoringController())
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

// One batch of dragged items on its way to layers, one item after the other. Reading a file and copying it
// into the package run on the shared concurrent queue; every step that touches the document or makes a
// model object runs on the main queue, so that the window keeps answering while thousands of files come
// in. The analyses of the images run beside the items, several at once under the thread limit, and the
// batch settles once the last of them has ended: each costs far more than its item's copy.
struct SVMediaImportBatch : std::enable_shared_from_this<SVMediaImportBatch> {
    using Resolver = SVPromise<SVMediaImporter::VisualObjects>::Resolver;
    using ImportError = SVMediaImporter::ImportError;
    using Work = SVMediaImporter::LayerFileWork;

    std::weak_ptr<SVMediaImporter> importer;
    std::vector<SVMediaImporter::DraggedFilePointer> items;
    std::weak_ptr<SVImportProgress> progress;
    QString operation;
    std::optional<Resolver> resolver;
    // Set: an item that gives no layer is left out and named here instead of failing the batch; one whose
    // file is damaged in `damaged`, when that is set too, and why in `reasons`, when its reader said.
    std::shared_ptr<QStringList> refused;
    std::shared_ptr<QStringList> damaged;
    std::shared_ptr<QStringList> reasons;
    std::function<void(const QUrl &)> willWork;
    std::function<void(const QUrl &)> willAnalyse;
    // An item's file as it is read ahead of the item being made.
    struct ReadFile {
        std::optional<SVDraggedFile::Local> local;
        std::shared_ptr<Work> work;
        std::exception_ptr error;
        bool ready = false;
    };
    // Each read holds a whole file in memory for a moment; a few at once keep the items coming.
    static constexpr size_t readsAhead = 4;
    std::vector<ReadFile> reads;
    size_t asked = 0;
    bool waiting = false;
    size_t next = 0;
    // Items whose layer is made or refused and whose analysis has ended: the progress's completed units.
    qint64 done = 0;
    int analysing = 0;
    bool settled = false;
    // Set once the importer stopped it at the end of the session: the items made by then are all it makes.
    bool cutShort = false;
    // From the step that takes up an item until the item is made or refused.
    bool itemInHand = false;
    // Counted among the importer's imports under way until it settles.
    bool counted = false;
    // Set once the batch fails or is cut short: the analyses still running stop at their next step.
    std::shared_ptr<std::atomic<bool>> stopAnalyses = std::make_shared<std::atomic<bool>>(false);
    SVMediaImporter::VisualObjects results;
    // What each of the results was made of.
    std::vector<std::shared_ptr<Work>> madeWorks;
    std::vector<SVDocument::PlannedMediaFileImport> copies;

    static std::shared_ptr<SVMediaImportBatch> make(SVMediaImporter &owner, QString operation,
                                                    std::vector<SVMediaImporter::DraggedFilePointer> items,
                                                    const std::shared_ptr<SVImportProgress> &progress)
    {
        auto batch = std::make_shared<SVMediaImportBatch>();
        batch->importer = owner.shared_from_this();
        batch->items = std::move(items);
        batch->progress = progress;
        batch->operation = std::move(operation);
        batch->willWork = owner.willImportFileInBackground;
        batch->willAnalyse = owner.willAnalyseFileInBackground;
        return batch;
    }

    SVPromise<SVMediaImporter::VisualObjects> start()
    {
        auto [promise, pending] = SVPromise<SVMediaImporter::VisualObjects>::pending();
        resolver = pending;
        if (const auto owner = importer.lock()) {
            owner->beginImport();
            counted = true;
            std::erase_if(owner->m_batches, [](const auto &batch) { return batch.expired(); });
            owner->m_batches.push_back(weak_from_this());
            if (owner->m_stopsAtNextFile)
                cutShort = true;
        }
        platform::DispatchQueue::main().async([self = shared_from_this()] { self->step(); });
        return promise;
    }

    // The importer, unless it or its document is gone or the document closes: an import begun before then
    // stops, nothing more written.
    std::shared_ptr<SVMediaImporter> openImporter() const
    {
        auto owner = importer.lock();
        return owner && !owner->refusesImports() ? owner : nullptr;
    }

    bool isCancelled() const
    {
        const auto current = progress.lock();
        return current && current->isCancelled();
    }

    // The importer stops the batch (the session ends): the item in hand is made, the analyses stop, and the
    // batch settles with what it has.
    void stop()
    {
        if (settled || std::exchange(cutShort, true))
            return;
        stopAnalyses->store(true);
        platform::logStoryboard().warning(QStringLiteral("%1 stops at item %2 of %3, its analyses at their next step: "
                                                         "the session ends")
                                              .arg(operation)
                                              .arg(next + (itemInHand ? 1 : 0))
                                              .arg(items.size()));
        if (!itemInHand)
            finishIfDone();
    }
    // No item is on its way and none is to come.
    bool madeAll() const { return !itemInHand && (next == items.size() || cutShort); }

    void step()
    {
        if (!openImporter())
            return fail(importError(ImportError::documentIsClosing));
        if (next == items.size() || cutShort)
            return finishIfDone();
        itemInHand = true;
        if (isCancelled())
            return fail(importError(ImportError::userCancelled));
        readAhead();
        if (reads[next].ready)
            return proceed();
        waiting = true;
    }

    // Each item's file is asked for and read once, a few items ahead of the one being made, so that
    // reading the next ones overlaps with the copy and the analysis of this one.
    void readAhead()
    {
        if (reads.empty())
            reads.resize(items.size());
        while (asked < items.size() && asked < next + readsAhead) {
            const size_t index = asked++;
            auto self = shared_from_this();
            items[index]->local().then([self, index](const SVDraggedFile::Local &local) { self->read(index, local); },
                                       [self, index](std::exception_ptr error) {
                                           self->reads[index].error = error;
                                           self->didRead(index);
                                       });
        }
    }

    void read(size_t index, const SVDraggedFile::Local &local)
    {
        if (settled)
            return;
        reads[index].local = local;
        auto work = std::make_shared<Work>(local.url);
        platform::SharedQueues::concurrent().async([self = shared_from_this(), index, work] {
            work->read();
            platform::DispatchQueue::main().async([self, index, work] {
                self->reads[index].work = work;
                self->didRead(index);
            });
        });
    }

    void didRead(size_t index)
    {
        reads[index].ready = true;
        if (!settled && waiting && index == next) {
            waiting = false;
            proceed();
        }
    }

    // The current item, once its file is read.
    void proceed()
    {
        ReadFile &file = reads[next];
        if (file.error)
            return fail(file.error);
        if (!openImporter())
            return fail(importError(ImportError::documentIsClosing));
        plan(*file.local, file.work);
    }

    void plan(const SVDraggedFile::Local &local, const std::shared_ptr<Work> &work)
    {
        const auto owner = openImporter();
        if (!owner)
            return fail(importError(ImportError::documentIsClosing));
        if (!owner->planLayerFile(*work))
            return refuse(*work);
        if (work->analysis)
            analyse(work);
        platform::DispatchGroup group = owner->m_document.lock()->fileIOGroup();
        group.enter();
        platform::SharedQueues::concurrent().async([self = shared_from_this(), local, work, group] {
            if (self->willWork)
                self->willWork(work->url);
            work->copyPlanned(group);
            platform::DispatchQueue::main().async([self, local, work] { self->make(local, work); });
        });
    }

    void analyse(const std::shared_ptr<Work> &work)
    {
        work->analysing = true;
        ++analysing;
        platform::SharedQueues::async(
            platform::SharedQueues::concurrent(), platform::SharedQueues::Option::limitThreads,
            [self = shared_from_this(), work, stop = stopAnalyses] {
                if (self->willAnalyse)
                    self->willAnalyse(work->url);
                auto analyzer = work->analyse(stop.get());
                platform::DispatchQueue::main().async(
                    [self, work, analyzer = std::move(analyzer)] { self->analysed(*work, analyzer); });
            });
    }

    void analysed(Work &work, const std::shared_ptr<SVImageAI::PointOfInterestAnalyzer> &analyzer)
    {
        --analysing;
        work.analysing = false;
        if (settled)
            return;
        work.analyzer = analyzer;
        work.analysisStopped = !analyzer && stopAnalyses->load();
        // The layer waits for its point in the batch, out of any document, until the batch delivers it.
        if (work.layer)
            work.attachAnalysis(*work.layer);
        if (work.passed)
            countDone();
        if (madeAll())
            finishIfDone();
    }

    void countDone()
    {
        ++done;
        if (const auto current = progress.lock(); current && current->totalUnitCount() > 0)
            current->setCompletedUnitCount(done);
    }

    // After the last item: settles once the analyses have ended; a cancel or a closing document meanwhile
    // fails the batch.
    void finishIfDone()
    {
        if (settled)
            return;
        if (!openImporter())
            return fail(importError(ImportError::documentIsClosing));
        if (isCancelled())
            return fail(importError(ImportError::userCancelled));
        if (analysing > 0)
            return;
        settled = true;
        if (cutShort)
            keepWholeLayersOnly();
        resolver->fulfill(results);
        endImport();
    }

    // Cut short, the batch keeps the layers whose analyses ended; one whose analysis was stopped goes with its
    // copies, since its insert would analyse it on the spot, which the end of a session leaves no time for.
    void keepWholeLayersOnly()
    {
        const auto owner = importer.lock();
        SVMediaImporter::VisualObjects kept;
        for (size_t index = 0; index < results.size(); ++index) {
            const Work &work = *madeWorks[index];
            if (!work.analysisStopped) {
                kept.push_back(results[index]);
                continue;
            }
            std::vector<SVDocument::PlannedMediaFileImport> itsCopies;
            for (const auto &copy : {work.copy, work.mapPictureCopy})
                if (copy)
                    itsCopies.push_back(*copy);
            if (owner)
                owner->removeImportedCopies(itsCopies);
        }
        platform::logStoryboard().warning(
            QStringLiteral("%1 keeps %2 of the %3 layers it made").arg(operation).arg(kept.size()).arg(results.size()));
        results = std::move(kept);
    }

    void endImport()
    {
        if (std::exchange(counted, false))
            if (const auto owner = importer.lock())
                owner->endImportAfterItsContinuations();
    }

    void make(const SVDraggedFile::Local &local, const std::shared_ptr<Work> &work)
    {
        const bool copied = work->copy && !work->copyError;
        if (copied)
            copies.push_back(*work->copy);
        const auto owner = openImporter();
        if (!owner)
            return fail(importError(ImportError::documentIsClosing));
        const std::shared_ptr<SVVisualObject> object = owner->makeLayer(*work);
        // A map's picture is copied as its layer is made, and goes with the batch's other copies.
        if (work->mapPictureCopy)
            copies.push_back(*work->mapPictureCopy);
        if (!object) {
            // A copy that gave no layer goes at once, also when the batch goes on without the item.
            if (copied) {
                owner->removeImportedCopies({copies.back()});
                copies.pop_back();
            }
            return refuse(*work);
        }
        // Chosen files are items of their own: the layer keeps what the file gave it.
        if (!refused) {
            if (const auto media = std::dynamic_pointer_cast<SVMediaObject>(object))
                media->setMediaFileIdentifier(items[next]->identifier());
            mergeItemMetadata(*object, local.metadata);
        }
        results.push_back(object);
        madeWorks.push_back(work);
        work->layer = object;
        advance(*work);
    }

    void refuse(Work &work)
    {
        const auto &item = items[next];
        if (!refused)
            return fail(std::make_exception_ptr(SVMediaImporter::ImportException(
                ImportError::unsupportedType, item->identifier(), work.damaged, work.refusal)));
        const QUrl url(item->identifier());
        const QString name = url.isLocalFile() ? url.fileName() : item->identifier();
        *(work.damaged && damaged ? damaged : refused) << name;
        if (reasons && !work.refusal.isEmpty())
            *reasons << name + QStringLiteral(": ") + work.refusal;
        advance(work);
    }

    void advance(Work &work)
    {
        itemInHand = false;
        ++next;
        work.passed = true;
        if (!work.analysing)
            countDone();
        platform::DispatchQueue::main().async([self = shared_from_this()] { self->step(); });
    }

    void fail(const std::exception_ptr &error)
    {
        settled = true;
        stopAnalyses->store(true);
        if (const auto owner = importer.lock()) {
            owner->removeImportedCopies(copies);
            owner->logImportFailure(operation, error);
        }
        copies.clear();
        results.clear();
        madeWorks.clear();
        resolver->reject(error);
        endImport();
    }
};

void SVMediaImporter::stopAtNextFile()
{
    m_stopsAtNextFile = true;
    const auto batches = std::exchange(m_batches, {});
    for (const auto &weak : batches)
        if (const auto batch = weak.lock())
            batch->stop();
}

SVPromise<std::shared_ptr<SVVisualObject>> SVMediaImporter::visualObjectPromise(const DraggedFilePointer &item)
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

SVPromise<SVMediaImporter::VisualObjects>
SVMediaImporter::visualObjectsPromise(const std::vector<DraggedFilePointer> &items,
                                      const std::shared_ptr<SVImportProgress> &progress)
{
    return visualObjectsPromise(items, progress, nullptr);
}

SVPromise<SVMediaImporter::VisualObjects> SVMediaImporter::visualObjectsPromise(
    const std::vector<DraggedFilePointer> &items, const std::shared_ptr<SVImportProgress> &progress,
    const std::shared_ptr<QStringList> &refused, const std::shared_ptr<QStringList> &damaged,
    const std::shared_ptr<QStringList> &reasons)
{
    if (refusesImports())
        throw ImportException(ImportError::documentIsClosing);
    auto batch =
        SVMediaImportBatch::make(*this, QStringLiteral("visualObjectsPromise(for:progress:)"), items, progress);
    batch->refused = refused;
    batch->damaged = refused ? damaged : nullptr;
    batch->reasons = refused ? reasons : nullptr;
    return batch->start();
}

SVMediaImporter::Inserted SVMediaImporter::insertImportedLayers(const VisualObjects &layers, qsizetype index)
{
    const auto document = m_document.lock();
    const auto controller = document ? document->authoringController() : nullptr;
    if (!controller || layers.empty())
        return {};
    platform::UndoGroupGuard group(document->undoManager(),
                                   platform::localized(QStringLiteral("Insert"), storyboardTable));
    using Options = SVAuthoringSlideshowController::Options;
    const Options options = Options(Options::fillBlankSlides) | Options::fillPlaceholders | Options::breakAtChapter |
                            Options::initializeAnimations | Options::adjustSlideDurationToMovies;
    const auto inserted = controller->insert(layers, index, 0, options);
    if (didInsertLayers)
        didInsertLayers(index);
    controller->select(inserted, true);
    controller->setPlayhead(index, false, true);
    return inserted;
}

// ---- Files and folders ----

SVPromise<SVMediaImporter::Inserted> SVMediaImporter::importFiles(const QList<QUrl> &urls, ImportSteps steps)
{
    auto [promise, resolver] = SVPromise<Inserted>::pending();
    if (refusesImports()) {
        resolver.reject(importError(ImportError::documentIsClosing));
        return promise;
    }
    std::weak_ptr<SVMediaImporter> weak = shared_from_this();
    beginImport();
    const auto release = [weak] {
        if (const auto importer = weak.lock())
            importer->endImportAfterItsContinuations();
    };
    auto end = [steps, release](const std::function<void()> &settle) {
        if (steps.ended)
            steps.ended();
        settle();
        release();
    };
    // Listing a folder of thousands of files and reading their types happens off the main thread.
    platform::SharedQueues::concurrent().async([weak, urls, resolver, end, release, steps] {
        QList<QUrl> files = expandFolders(urls);
        platform::DispatchQueue::main().async([weak, files = std::move(files), resolver, end, release, steps] {
            const auto importer = weak.lock();
            const bool open = importer && !importer->refusesImports();
            if (!open || files.isEmpty()) {
                resolver.reject(importError(open ? ImportError::unsupportedType : ImportError::documentIsClosing));
                return release();
            }
            std::vector<DraggedFilePointer> items;
            for (const QUrl &file : files)
                items.push_back(std::make_shared<SVURLDraggedFile>(file));

            auto progress = SVImportProgress::make(static_cast<qint64>(items.size()));
            if (steps.began)
                steps.began(progress);
            importer->visualObjectsPromise(items, progress)
                .then(
                    [weak, resolver, end, steps](const VisualObjects &layers) {
                        if (steps.inserting)
                            steps.inserting();
                        const auto owner = weak.lock();
                        const auto document = owner ? owner->openDocument() : nullptr;
                        const auto controller = document ? document->authoringController() : nullptr;
                        const auto inserted =
                            controller ? std::optional(owner->insertImportedLayers(layers, controller->playhead()))
                                       : std::nullopt;
                        end([&] {
                            if (inserted)
                                resolver.fulfill(*inserted);
                            else
                                resolver.reject(importError(ImportError::documentIsClosing));
                        });
                    },
                    [resolver, end](std::exception_ptr error) { end([&] { resolver.reject(error); }); });
        });
    });
    return promise;
}
