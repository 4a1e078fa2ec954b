/*
 * Gives the document its media importer and connects it to the storyboard and to file drops on the
 * window. mediaImporter() builds the importer on first use, and the promise, single-file and
 * insert methods all pass through it, so they share one importer. Dropped files and importFiles go
 * to SVWindowFileDrop instead, which receives the document itself.
 */
#include "SVMacAuthoringDocument.h"

#include "storyboard/SVMacStoryboardViewController.h"
#include "window/SVMacDocumentWindowController.h"
#include "window/SVWindowFileDrop.h"

namespace {

// True once the document has closed or gone.
std::function<bool()> closedTest(const std::weak_ptr<SVMacAuthoringDocument> &weak)
{
    // The test keeps only a weak pointer, so holding on to it does not keep the document alive.
    return [weak] {
        const auto document = weak.lock();
        return !document || document->isClosed();
    };
}

} // namespace

// ---- The importer ----

SVMediaImporter &SVMacAuthoringDocument::mediaImporter()
{
    if (!m_mediaImporter) {
        // shared_from_this needs a shared_ptr that already owns the document, so this must not be
        // reached from the constructor.
        auto self = std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
        std::weak_ptr<SVMacAuthoringDocument> weak = self;
        m_mediaImporter = SVMediaImporter::make(self, closedTest(weak));
        // The storyboard lays its row out again for the new slides.
        m_mediaImporter->didInsertLayers = [weak](qsizetype index) {
            const auto document = weak.lock();
            // The document or its storyboard may have gone by the time layers are inserted; the
            // layout call is then skipped.
            if (const auto storyboard =
                    document ? windowPane(*document, &SVMacDocumentWindowController::storyboardViewController)
                             : nullptr)
                storyboard->invalidateHorizontalLayout(index);
        };
    }
    return *m_mediaImporter;
}

bool SVMacAuthoringDocument::refusesImports() const
{
    // Refuses as soon as closing begins, whereas the test given to the importer turns true only
    // once the document is closed or gone.
    return isClosing() || isClosed();
}

SVPromise<SVMacAuthoringDocument::VisualObjects>
SVMacAuthoringDocument::visualObjectsPromise(const std::vector<DraggedFilePointer> &items,
                                             const std::shared_ptr<SVImportProgress> &progress,
                                             const std::shared_ptr<QStringList> &refused)
{
    return mediaImporter().visualObjectsPromise(items, progress, refused);
}

std::shared_ptr<SVVisualObject> SVMacAuthoringDocument::visualObject(const QUrl &url)
{
    return mediaImporter().visualObject(url);
}

std::vector<std::shared_ptr<SVModelObject>> SVMacAuthoringDocument::insertImportedLayers(const VisualObjects &layers,
                                                                                         qsizetype index)
{
    return mediaImporter().insertImportedLayers(layers, index);
}

// ---- Files dropped from the file manager ----

void SVMacAuthoringDocument::installMediaFileHandlers()
{
    std::weak_ptr<SVMacAuthoringDocument> weak = std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    // Without a window nothing is installed and nothing here tries again, so call this once the
    // window exists.
    if (SVMacDocumentWindow *window = windowController() ? windowController()->window() : nullptr)
        SVWindowFileDrop::install(*window, weak);
}

SVPromise<std::vector<std::shared_ptr<SVModelObject>>> SVMacAuthoringDocument::importFiles(const QList<QUrl> &urls)
{
    return SVWindowFileDrop::importFiles(*this, urls);
}
