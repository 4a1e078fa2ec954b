// The child of the interrupted-save tests: opens a package as the saving document, edits it the way a user
// does (a title's text, a newly imported photo, the last slide deleted) and saves it with the kind named on
// the command line, with the file faults of its environment armed for the save alone. Built twice: with the
// declarative document, and (as authoring_save_child) with the program's own authoring document, whose
// "save" is the program's Save.
//
//     save_child quick|save|full|autosave|saveAs <package> <photo to import> [<Save As target>]
//
// Prints "operations N" and "bytes B" (what the save changed below the fault root), and "error <text>"
// with exit code 3 when the save failed; 2 for a package that did not open or bad arguments.

#include "FileFaults.h"

#include "controllers/SVSlideshowController.h"
#include "document/SVDocumentConstants.h"
#include "document/SVMacDeclarativeDocument.h"
#ifdef SLIDOVIA_AUTHORING_SAVE_CHILD
#include "SVAuthoringDocument.h"
#endif
#include "layers/SVImageObject.h"
#include "layers/SVTextObject.h"

#include "core/text/TextTestSupport.h"
#include "support/TestSupport.h"

#include "platform/foundation/SharedQueues.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

#ifdef SLIDOVIA_AUTHORING_SAVE_CHILD
using Document = SVAuthoringDocument;
#else
using Document = SVMacDeclarativeDocument;
#endif

void settle(const Document &document)
{
    for (int round = 0; round < 3; ++round) {
        testsupport::drainMainQueue();
        platform::SharedQueues::serial().sync([] {});
        platform::SharedQueues::concurrent().sync([] {});
    }
    testsupport::spinUntil([&document] { return document.fileIOGroup().isEmpty(); }, std::chrono::seconds(20));
    testsupport::drainMainQueue();
}

void edit(Document &document, const QUrl &photo)
{
    const std::vector<std::shared_ptr<SVSlideObject>> slides = document.slideObjects();
    for (const auto &slide : slides) {
        for (const auto &layer : slide->visualObjects()) {
            if (const auto text = std::dynamic_pointer_cast<SVTextObject>(layer))
                text->setText(texttest::title(QStringLiteral("After the edit")));
        }
    }
    auto layer = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    slides.front()->insertObjectInVisualObjects(layer, slides.front()->countOfVisualObjects());
    layer->setWorkingFileRef(document.importMediaFile(photo));
    document.slideshowController()->removeObjectFromSlideObjectsAtIndex(qsizetype(slides.size()) - 1);
}

std::optional<QString> errorText(const std::exception_ptr &error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return QString::fromUtf8(caught.what());
    } catch (...) {
        return QStringLiteral("an error that is no std::exception");
    }
}

// Answers the error of a failed save.
std::optional<QString> save(Document &document, const QString &kind, const QUrl &package, const QUrl &target)
{
    if (kind == QStringLiteral("quick")) {
        // The quick save is the property list alone, inside the file-I/O group as a document's own save.
        platform::DispatchGroup group = document.fileIOGroup();
        group.enter();
        std::exception_ptr error;
        try {
            document.performQuickSave(package, SVDocumentFileUTI);
        } catch (...) {
            error = std::current_exception();
        }
        group.leave();
        return errorText(error);
    }
    std::optional<SVMacDocument::SaveResult> result;
    const auto done = [&result](const SVMacDocument::SaveResult &answer) { result = answer; };
#ifdef SLIDOVIA_AUTHORING_SAVE_CHILD
    // The program's full save command, without its questions.
    if (kind == QStringLiteral("full"))
        document.forceFullSave();
#endif
    if (kind == QStringLiteral("autosave"))
        document.autosave(done);
    else if (kind == QStringLiteral("saveAs"))
        document.save(target, SVDocumentFileUTI, SVMacDocument::SaveOperation::saveAs, done);
    else
        document.save(package, SVDocumentFileUTI, SVMacDocument::SaveOperation::save, done);
    testsupport::spinUntil([&result] { return result.has_value(); }, std::chrono::seconds(60));
    if (!result)
        return QStringLiteral("the save never finished");
    if (!result->written && !result->error)
        return QStringLiteral("the save wrote nothing");
    return errorText(result->error);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QStringList kinds{QStringLiteral("quick"), QStringLiteral("save"), QStringLiteral("full"),
                            QStringLiteral("autosave"), QStringLiteral("saveAs")};
    if (arguments.size() < 4 || !kinds.contains(arguments[1]) ||
        (arguments[1] == QStringLiteral("saveAs") && arguments.size() < 5)) {
        std::fprintf(stderr, "usage: save_child quick|save|full|autosave|saveAs <package> <photo> [<target>]\n");
        return 2;
    }
    const QString kind = arguments[1];
    const QUrl package = QUrl::fromLocalFile(arguments[2]);
    const QUrl photo = QUrl::fromLocalFile(arguments[3]);
    const QUrl target = arguments.size() > 4 ? QUrl::fromLocalFile(arguments[4]) : QUrl();

    std::shared_ptr<Document> document;
    try {
        document = SVMacDocument::open<Document>(package, SVDocumentFileUTI);
    } catch (const std::exception &error) {
        std::printf("error %s\n", error.what());
        return 2;
    }
    testsupport::spinUntil([&document] { return document->hasOpened(); });
    settle(*document);
    edit(*document, photo);
    settle(*document);
    // The saving document keeps no undo history, so the edit is counted here as the program's undo would.
    document->updateChangeCount(SVMacDocument::ChangeType::done);

    armFileFaults();
    const std::optional<QString> error = save(*document, kind, package, target);
    settle(*document);
    disarmFileFaults();

    std::printf("operations %ld\nbytes %lld\n", fileFaultOperations(), fileFaultBytesWritten());
    if (error)
        std::printf("error %s\n", error->toUtf8().constData());
    std::fflush(stdout);
    document->prepareForClosing();
    document->documentWillClose();
    document.reset();
    return error ? 3 : 0;
}
