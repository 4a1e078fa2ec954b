// The child of the interrupted-save tests: opens a package as the saving document, edits it the way a user
// does (a title's text, a newly imported photo, the last slide deleted, the title's slide shown) and saves
// it with the kind named on the command line, with the file faults of its environment armed for the save
// alone. Built twice: with the declarative document, and (as authoring_save_child) with the program's own
// authoring document, whose "save" is the program's Save. "arrange" is a Save after the slides alone
// changed (no title, no photo). "elsewhere" (authoring only), with autosaving in place off, first has the
// copy elsewhere (into "Autosave Information" beside the package) written of the document before the edit,
// then makes the same edit a change the document counts and writes the copy again, as an autosave moment
// does, with the faults armed; it then prints "copy <path>" and ends without closing the document, as a
// session that crashed, or with "hold" prints "holding" and waits to be killed.
//
//     save_child quick|save|full|autosave|saveAs|arrange|elsewhere <package> <photo to import> [<Save As target>|hold]
//
// Prints "operations N" and "bytes B" (what the save changed below the fault root), and "error <text>"
// with exit code 3 when the save failed; 2 for a package that did not open or bad arguments.

#include "FileFaults.h"

#include "controllers/SVSlideshowController.h"
#include "document/SVCacheFileRef.h"
#include "document/SVDocumentConstants.h"
#include "document/SVMacDeclarativeDocument.h"
#ifdef SLIDOVIA_AUTHORING_SAVE_CHILD
#include "SVAuthoringDocument.h"
#include "SVAutosaveRecovery.h"
#endif
#include "layers/SVImageObject.h"
#include "layers/SVTextObject.h"

#include "core/text/TextTestSupport.h"
#include "support/TestSupport.h"

#include "platform/foundation/SharedQueues.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// The slides alone change: the last one deleted, and the user stays on the title's slide, which the
// package's previews then show. No media file changes.
void arrange(Document &document)
{
    const auto controller = document.slideshowController();
    controller->removeObjectFromSlideObjectsAtIndex(controller->countOfSlideObjects() - 1);
    controller->setPlayhead(1);
}

// Answers the layers it changed, whose thumbnails are drawn anew.
std::vector<std::shared_ptr<SVVisualObject>> edit(Document &document, const QUrl &photo)
{
    std::vector<std::shared_ptr<SVVisualObject>> changed;
    const std::vector<std::shared_ptr<SVSlideObject>> slides = document.slideObjects();
    for (const auto &slide : slides) {
        for (const auto &layer : slide->visualObjects()) {
            if (const auto text = std::dynamic_pointer_cast<SVTextObject>(layer)) {
                text->setText(texttest::title(QStringLiteral("After the edit")));
                changed.push_back(text);
            }
        }
    }
    auto layer = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    slides.front()->insertObjectInVisualObjects(layer, slides.front()->countOfVisualObjects());
    layer->setWorkingFileRef(document.importMediaFile(photo));
    changed.push_back(layer);
    arrange(document);
    return changed;
}

// The changed layers' thumbnails drawn and their cache files named: every run then saves the same version.
// The draw starts on a worker and counts as the document's file work only once its image is made, so a save
// started before that holds the version without the file (a whole version too, but not the one the runs
// are held against); a slow machine shows that now and then.
void waitForThumbnails(const Document &document, const std::vector<std::shared_ptr<SVVisualObject>> &layers)
{
    testsupport::spinUntil(
        [&layers] {
            return std::ranges::all_of(layers, [](const std::shared_ptr<SVVisualObject> &layer) {
                const std::shared_ptr<SVCacheFileRef> &file = layer->thumbnailFileRef();
                return layer->isThumbnailImageLoaded() && file && file->cacheFilename();
            });
        },
        std::chrono::seconds(60));
    settle(document);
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

#ifdef SLIDOVIA_AUTHORING_SAVE_CHILD
// A change counted, and the copy elsewhere written as an autosave moment writes it (the autosave delay is
// too long to run out here, so that the write comes while the faults are armed).
std::optional<QString> autosaveElsewhere(Document &document)
{
    document.updateChangeCount(SVMacDocument::ChangeType::done, false);
    std::optional<SVMacDocument::SaveResult> result;
    document.autosaveElsewhere([&result](const SVMacDocument::SaveResult &answer) { result = answer; });
    testsupport::spinUntil([&result] { return result.has_value(); }, std::chrono::seconds(60));
    if (!result)
        return QStringLiteral("the autosave elsewhere never finished");
    if (const std::optional<QString> error = errorText(result->error))
        return error;
    if (!result->written || !document.autosaveCopyURL())
        return QStringLiteral("the autosave elsewhere wrote nothing");
    return std::nullopt;
}
#endif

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
    if (kind == QStringLiteral("elsewhere"))
        return autosaveElsewhere(document);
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
    QStringList kinds{QStringLiteral("quick"),    QStringLiteral("save"),   QStringLiteral("full"),
                      QStringLiteral("autosave"), QStringLiteral("saveAs"), QStringLiteral("arrange")};
#ifdef SLIDOVIA_AUTHORING_SAVE_CHILD
    kinds << QStringLiteral("elsewhere");
#endif
    if (arguments.size() < 4 || !kinds.contains(arguments[1]) ||
        (arguments[1] == QStringLiteral("saveAs") && arguments.size() < 5)) {
        std::fprintf(stderr, "usage: save_child quick|save|full|autosave|saveAs|arrange|elsewhere <package> <photo> "
                             "[<target>|hold]\n");
        return 2;
    }
    const QString kind = arguments[1];
    const QUrl package = QUrl::fromLocalFile(arguments[2]);
    const QUrl photo = QUrl::fromLocalFile(arguments[3]);
    const QUrl target = arguments.size() > 4 ? QUrl::fromLocalFile(arguments[4]) : QUrl();

#ifdef SLIDOVIA_AUTHORING_SAVE_CHILD
    if (kind == QStringLiteral("elsewhere"))
        SVAutosaveRecovery::setFolder(QFileInfo(package.toLocalFile()).dir().filePath(SVAutosaveRecovery::folderName));
#endif
    std::shared_ptr<Document> document;
    try {
        document = SVMacDocument::open<Document>(package, SVDocumentFileUTI);
    } catch (const std::exception &error) {
        std::printf("error %s\n", error.what());
        return 2;
    }
    testsupport::spinUntil([&document] { return document->hasOpened(); });
#ifdef SLIDOVIA_AUTHORING_SAVE_CHILD
    document->setAutosaveDelay(std::chrono::hours(1));
#endif
    settle(*document);
#ifdef SLIDOVIA_AUTHORING_SAVE_CHILD
    // The copy the interrupted write is to replace.
    if (kind == QStringLiteral("elsewhere")) {
        if (const std::optional<QString> error = autosaveElsewhere(*document)) {
            std::printf("error %s\n", error->toUtf8().constData());
            return 2;
        }
    }
#endif
    if (kind == QStringLiteral("arrange")) {
        arrange(*document);
        settle(*document);
    } else {
        const std::vector<std::shared_ptr<SVVisualObject>> changed = edit(*document, photo);
        settle(*document);
        waitForThumbnails(*document, changed);
    }
    // The saving document keeps no undo history, so the edit is counted here as the program's undo would
    // (by the autosave elsewhere itself, which its count sets going).
    if (kind != QStringLiteral("elsewhere"))
        document->updateChangeCount(SVMacDocument::ChangeType::done);

    armFileFaults();
    const std::optional<QString> error = save(*document, kind, package, target);
    settle(*document);
    disarmFileFaults();

    std::printf("operations %ld\nbytes %lld\n", fileFaultOperations(), fileFaultBytesWritten());
    if (error)
        std::printf("error %s\n", error->toUtf8().constData());
#ifdef SLIDOVIA_AUTHORING_SAVE_CHILD
    if (kind == QStringLiteral("elsewhere") && !error) {
        std::printf("copy %s\n", document->autosaveCopyURL()->toLocalFile().toUtf8().constData());
        // Gone without closing the document, as a session that crashed: the copy stays.
        if (arguments.value(4) != QStringLiteral("hold")) {
            std::fflush(stdout);
            std::_Exit(0);
        }
        std::printf("holding\n");
        std::fflush(stdout);
        for (;;)
            testsupport::spinUntil([] { return false; }, std::chrono::seconds(60));
    }
#endif
    std::fflush(stdout);
    document->prepareForClosing();
    document->documentWillClose();
    document.reset();
    return error ? 3 : 0;
}
