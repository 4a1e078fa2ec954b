#pragma once

#include "import/SVDraggedFile.h"
#include "import/SVPromise.h"

#include "document/SVDocument.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

class SVAuthoringDocument;
class SVImportProgress;
struct SVMediaImportBatch;
class SVMediaFileRef;
class SVModelObject;
class SVVisualObject;

// Brings files and dragged items into an authoring document as layers: the type checks, the copies into
// the package, the image analysis and the insert at the playhead. Reading, copying and analysing a file run
// off the main thread; everything that touches the document or makes a model object runs on the main
// queue. Made over a document it holds weakly; every import stops once the document is gone or closes.
class SVMediaImporter : public std::enable_shared_from_this<SVMediaImporter> {
    struct Token {};

public:
    // Why material could not be brought into the document; the order is the case index.
    enum class ImportError {
        documentIsClosing,
        documentLoadingFailed,
        unsupportedType,
        invalidLocation,
        invalidState,
        fileNotFound,
        userCancelled
    };
    static QString toString(ImportError error);
    // Compared by its case; the item is the identifier of the dragged item concerned, when known.
    // `damaged`: the item's file is of a kind that gives a layer, but broken or cut short. `reason`: why
    // the file gives no layer, in words for the user, when its reader said (a track file's problem).
    class ImportException : public std::runtime_error {
    public:
        explicit ImportException(ImportError error, const QString &item = QString(), bool damaged = false,
                                 const QString &reason = QString())
            : std::runtime_error(SVMediaImporter::toString(error).toStdString()), m_error(error), m_item(item),
              m_damaged(damaged), m_reason(reason)
        {
        }
        ImportError error() const { return m_error; }
        const QString &item() const { return m_item; }
        bool isDamaged() const { return m_damaged; }
        const QString &reason() const { return m_reason; }

    private:
        ImportError m_error;
        QString m_item;
        bool m_damaged;
        QString m_reason;
    };
    // The error's text for a message or the log.
    static QString describe(const std::exception_ptr &error);

    using DraggedFilePointer = std::shared_ptr<const SVDraggedFile>;
    using FileRefResult = std::pair<QUrl, std::shared_ptr<SVMediaFileRef>>;
    using VisualObjects = std::vector<std::shared_ptr<SVVisualObject>>;
    using Inserted = std::vector<std::shared_ptr<SVModelObject>>;

    // `isClosed`, when set, refuses imports as the document's own closing does (a window's document is
    // closed before the document begins closing).
    static std::shared_ptr<SVMediaImporter> make(const std::shared_ptr<SVAuthoringDocument> &document,
                                                 std::function<bool()> isClosed = {});
    SVMediaImporter(Token, const std::shared_ptr<SVAuthoringDocument> &document, std::function<bool()> isClosed);

    // True once the document is gone or closing.
    bool refusesImports() const;

    // The session ends: every import under way stops at its next file and settles with the layers made so
    // far, their copies in the package kept, as if they were all its files (importFiles inserts them). Its
    // analyses still running stop at their next step. Imports begun later stop at their first file.
    void stopAtNextFile();
    // Whether an import has not settled yet, or has and its continuations (the insert of importFiles
    // included) have not run. Main thread.
    bool isImporting() const { return m_importsUnderWay > 0; }

    // Each throws ImportException(documentIsClosing) at once while the document closes; otherwise failures
    // reject the promise. The objects made belong to no document: the caller inserts them.
    SVPromise<SVDraggedFile::Local> urlPromise(const DraggedFilePointer &item);
    // The item's file imported into the package; fileNotFound when the import gives no reference.
    SVPromise<FileRefResult> fileRefPromise(const DraggedFilePointer &item);
    // Also throws invalidState without an authoring slideshow controller.
    SVPromise<std::shared_ptr<SVDocument>> snippetDocumentPromise(const QUrl &url);
    // unsupportedType when the file gives no layer.
    SVPromise<std::shared_ptr<SVVisualObject>> visualObjectPromise(const DraggedFilePointer &item);
    // In the order of the items, one after the other; reading and copying a file run off the main thread,
    // the analyses of the images beside the items, several at once, and the batch settles once they have
    // ended. One failing item rejects the batch, and the files the batch copied into the package are
    // removed again. The progress is held weakly and tested for cancellation before each item; a total set
    // by the caller counts one unit per item.
    SVPromise<VisualObjects> visualObjectsPromise(const std::vector<DraggedFilePointer> &items,
                                                  const std::shared_ptr<SVImportProgress> &progress = nullptr);
    // The same, except that an item that gives no layer is left out and its file name added to `refused`,
    // or to `damaged` (when given) for a picture whose file is broken or cut short. When its reader said
    // why, "<file name>: <why>" goes to `reasons` (when given).
    SVPromise<VisualObjects> visualObjectsPromise(const std::vector<DraggedFilePointer> &items,
                                                  const std::shared_ptr<SVImportProgress> &progress,
                                                  const std::shared_ptr<QStringList> &refused,
                                                  const std::shared_ptr<QStringList> &damaged = nullptr,
                                                  const std::shared_ptr<QStringList> &reasons = nullptr);
    // Called off the main thread before each file of an import is copied there (tests hold the work with
    // it). Set before the import starts.
    std::function<void(const QUrl &url)> willImportFileInBackground;
    // The same before each image of an import is analysed.
    std::function<void(const QUrl &url)> willAnalyseFileInBackground;
    // A layer for an image, PDF, movie or RTF file: none for any other file, which is then not copied.
    std::shared_ptr<SVVisualObject> visualObject(const QUrl &url);

    // Inserts imported layers at the slide index as one undo step "Insert", selected, the playhead there.
    Inserted insertImportedLayers(const VisualObjects &layers, qsizetype index);
    // Called once imported layers are in at the slide index, before they are selected.
    std::function<void(qsizetype index)> didInsertLayers;

    // What importFiles tells while it works, each on the main thread: the progress once the files are
    // known (a total of one unit per file; cancelling it stops the import), the start of the insert, and
    // the end of the work before the promise settles (not called when no file was found).
    struct ImportSteps {
        std::function<void(const std::shared_ptr<SVImportProgress> &progress)> began;
        std::function<void()> inserting;
        std::function<void()> ended;
    };
    // The files as layers at the playhead, folders by the files in them that give layers, in name order;
    // one undo step "Insert". Settles with the inserted objects, or the import's error.
    SVPromise<Inserted> importFiles(const QList<QUrl> &urls, ImportSteps steps = {});

private:
    // One file on its way to a layer.
    struct LayerFileWork;
    friend struct SVMediaImportBatch;
    // The document, unless it is gone or closing.
    std::shared_ptr<SVAuthoringDocument> openDocument() const;
    // Main thread, after the file was read: false when it gives no layer. Plans the copy and the analysis.
    bool planLayerFile(LayerFileWork &work) const;
    // Main thread, after the copy and the analysis: the layer, none when the copy failed.
    std::shared_ptr<SVVisualObject> makeLayer(LayerFileWork &work);
    // A map layer with the route and locations of a track file.
    std::shared_ptr<SVVisualObject> makeMapLayer(LayerFileWork &work) const;
    static void loadMetadata(const std::shared_ptr<SVVisualObject> &object, const QUrl &url);
    void logImportFailure(const QString &operation, const std::exception_ptr &error) const;
    static void removeImportedCopies(const std::vector<SVDocument::PlannedMediaFileImport> &copies);

    // Counts an import from its start to the turn after it settled.
    void beginImport() { ++m_importsUnderWay; }
    void endImportAfterItsContinuations();

    std::weak_ptr<SVAuthoringDocument> m_document;
    std::function<bool()> m_isClosed;
    bool m_stopsAtNextFile = false;
    int m_importsUnderWay = 0;
    // The batches begun, as long as they live.
    std::vector<std::weak_ptr<SVMediaImportBatch>> m_batches;
};
