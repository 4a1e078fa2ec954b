/*
 * Takes local files dropped on a document window into its document. The window's two drop
 * callbacks lead to canAccept and perform; perform starts importFiles, which hands the URLs to the
 * window controller's importer and settles a promise with the outcome. A failed import passes
 * through reportImportFailure before its promise is rejected. The callbacks hold the document
 * weakly, so neither the window nor a running import keeps it alive through them.
 */
#include "window/SVWindowFileDrop.h"

#include "import/SVMediaImporter.h"
#include "importviews/SVImportProgressWindow.h"
#include "pane/SVMacAuthoringDocument.h"
#include "window/SVMacDocumentWindowController.h"

#include "platform/foundation/Localization.h"

#include <QMessageBox>
#include <QMimeData>
#include <algorithm>

namespace {

const QString documentTable = QStringLiteral("SVMacAuthoringDocument");
const QString storyboardTable = QStringLiteral("SVMacStoryboardViewController");
using ImportError = SVMediaImporter::ImportError;
using ImportException = SVMediaImporter::ImportException;

} // namespace

void SVWindowFileDrop::install(SVMacDocumentWindow &window, const std::weak_ptr<SVMacAuthoringDocument> &document)
{
    window.canAcceptDrop = [document](const QMimeData &data) {
        const auto owner = document.lock();
        return owner && canAccept(*owner, data);
    };
    // The drop's position is ignored, so where the pointer lets go has no effect on the import.
    window.performDrop = [document](const QMimeData &data, const QPointF &) {
        if (const auto owner = document.lock())
            perform(*owner, data);
    };
}

bool SVWindowFileDrop::canAccept(const SVMacAuthoringDocument &document, const QMimeData &data)
{
    // While the show plays or exports nothing is dropped into it.
    if (document.isClosing() || document.isClosed() || document.mode() != SVControllerMode::authoring ||
        !data.hasUrls() || !document.authoringController())
        return false;
    const QList<QUrl> urls = data.urls();
    // all_of is true for an empty list, hence the separate test. One URL that is not local refuses
    // the whole drop: two files and a web link give false.
    return !urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

void SVWindowFileDrop::perform(SVMacAuthoringDocument &document, const QMimeData &data)
{
    // Tested again because perform can be called on its own, and the document may have left
    // authoring since the drag was accepted.
    if (!canAccept(document, data))
        return;
    // The outcome is told through showImportFailure and the undo step; nobody waits for the promise.
    importFiles(document, data.urls());
}

// The error must hold an exception, since rethrowing a null pointer is undefined. It is rethrown
// here to read the kind, item and reason from its type.
void SVWindowFileDrop::reportImportFailure(SVMacAuthoringDocument &document, std::exception_ptr error)
{
    if (!document.isClosing() && !document.isClosed()) {
        QString message;
        QString item;
        QString reason;
        ImportError kind = ImportError::unsupportedType;
        bool damaged = false;
        try {
            std::rethrow_exception(error);
        } catch (const ImportException &exception) {
            kind = exception.error();
            item = exception.item();
            damaged = exception.isDamaged();
            reason = exception.reason();
        } catch (...) {
            // Other exceptions carry no item or reason. This kind leads to the last branch below,
            // where describe(error) supplies the text.
            kind = ImportError::fileNotFound;
        }
        const QString name = QUrl(item).isLocalFile() ? QUrl(item).fileName() : item;
        // The order matters. Cancelling leaves the message empty, so nothing is shown; damage is
        // tested before the kind, so a damaged file is not called unsupported. Damage without a
        // name falls through to the message for its kind.
        if (kind == ImportError::userCancelled)
            message.clear();
        else if (damaged && !name.isEmpty())
            message =
                platform::localized(QStringLiteral("The file “%1” is damaged or incomplete. Nothing was imported."),
                                    documentTable)
                    .arg(name);
        else if (kind == ImportError::unsupportedType && !name.isEmpty())
            message =
                platform::localized(
                    QStringLiteral("The file “%1” cannot be used in a slideshow. Nothing was imported."), documentTable)
                    .arg(name) +
                (reason.isEmpty() ? QString() : QStringLiteral("\n\n") + reason);
        else if (kind == ImportError::unsupportedType)
            message = platform::localized(
                QStringLiteral("The dropped items contain no file that can be used in a slideshow."), documentTable);
        else
            message = platform::localized(QStringLiteral("The files could not be imported. Nothing was imported."),
                                          documentTable) +
                      QStringLiteral("\n\n") + SVMediaImporter::describe(error);
        if (!message.isEmpty()) {
            auto *windowController = document.windowController();
            if (windowController && windowController->showImportFailure) {
                windowController->showImportFailure(message);
            } else {
                // open() returns at once, so the box lives on the heap and deletes itself when
                // closed.
                auto *box = new QMessageBox(QMessageBox::Warning, QString(), message, QMessageBox::Ok,
                                            documentWindow(document));
                box->setAttribute(Qt::WA_DeleteOnClose);
                box->open();
            }
        }
    }
}

SVPromise<std::vector<std::shared_ptr<SVModelObject>>> SVWindowFileDrop::importFiles(SVMacAuthoringDocument &document,
                                                                                     const QList<QUrl> &urls)
{
    using Inserted = std::vector<std::shared_ptr<SVModelObject>>;
    auto [promise, resolver] = SVPromise<Inserted>::pending();
    // The document must already be owned by a shared_ptr, or shared_from_this throws.
    std::weak_ptr<SVMacAuthoringDocument> weak =
        std::static_pointer_cast<SVMacAuthoringDocument>(document.shared_from_this());

    // The user is told only while the document lives, but the promise is rejected either way, so a
    // caller waiting on it still gets the error.
    auto fail = [weak, resolver](std::exception_ptr error) {
        if (const auto document = weak.lock())
            reportImportFailure(*document, error);
        resolver.reject(error);
    };

    // The progress window, shown once the files are known.
    auto window = std::make_shared<std::shared_ptr<SVImportProgressWindow>>();
    SVMediaImporter::ImportSteps steps;
    // The three steps share one slot for the progress window: began fills it, inserting and ended
    // read it. Both test it first, so they do nothing if began has not run.
    steps.began = [weak, window](const std::shared_ptr<SVImportProgress> &progress) {
        const auto document = weak.lock();
        *window = SVImportProgressWindow::begin(progress, document ? documentWindow(*document) : nullptr);
    };
    steps.inserting = [window] {
        if (!*window)
            return;
        (*window)->setMessage(platform::localized(QStringLiteral("Inserting Files"), storyboardTable));
        (*window)->setIndeterminate();
    };
    steps.ended = [window] {
        if (*window)
            (*window)->end();
    };
    const auto importer = document.windowController() ? document.windowController()->mediaImporter() : nullptr;
    if (!importer) {
        // This rejection bypasses fail, so no message is shown and none of the steps run; the
        // caller learns of it from the promise alone.
        resolver.reject(std::make_exception_ptr(ImportException(ImportError::documentIsClosing)));
        return promise;
    }
    importer->importFiles(urls, std::move(steps))
        .then([resolver](const Inserted &inserted) { resolver.fulfill(inserted); }, fail);
    return promise;
}
