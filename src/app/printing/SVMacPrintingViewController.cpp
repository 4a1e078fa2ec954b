/*
 * Makes the printed pages as HTML, shows them in a text browser and prints them, after making sure
 * the preview files they refer to exist. renderHTML() stores the page and its style sheet, and
 * print() works from that stored pair, so rendering must come first. preflightPrinting() runs in
 * stages: texts are drawn on a worker, the document's file work is awaited, then missing previews
 * are rendered and saved. The stages share a progress and a cancel flag kept in one process-wide
 * state, which the progress window functions also use.
 */
#include "SVMacPrintingViewController.h"

#include "SVContactSheetHTML.h"
#include "SVHTMLElement.h"
#include "SVPrintedPages.h"
#include "SVScriptHTML.h"
#include "SVShotListHTML.h"
#include "SVSlideObjectThumbnailHTML.h"

#include "document/SVCacheFileRef.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "document/SVProgress.h"
#include "engine/SVPreviewEngine.h"
#include "layers/SVTextObject.h"
#include "preferences/SVAppPreferences.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/AbsoluteTime.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileFacts.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/SharedQueues.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/widgets/HVProgressWindowController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <atomic>

namespace {

const QString className = QStringLiteral("SVMacPrintingViewController");

// One preparation at a time, for the whole process.
struct Preparation {
    // Set while a preparation runs and reset by hideProgress(); isPreparing() looks at nothing
    // else.
    std::shared_ptr<SVProgress> progress;
    // Shared with the queued jobs, so they keep their own flag when a later preparation installs a
    // new one. The pointer also identifies the run a job belongs to.
    std::shared_ptr<std::atomic<bool>> cancelled;
    // The progress window's one-second delay is measured from here.
    double startTime = 0.0;
    platform::Cancellable observer;
};

// The pages show the preview files, so an image in memory alone is not enough.
bool previewNeedsFile(const SVSlideObject &slide)
{
    return !QFileInfo::exists(SVSlideObjectThumbnailHTML::previewImagePath(slide));
}

Preparation &preparation()
{
    static Preparation state;
    return state;
}

} // namespace

const QString SVMacPrintingViewController::layoutKey = QStringLiteral("layout");

SVMacPrintingViewController::Error::Error(Code code)
    : std::runtime_error("The printed pages cannot be made: the style sheet SVMacPrinting.css is missing."),
      m_code(code)
{
}

std::shared_ptr<SVMacPrintingViewController> SVMacPrintingViewController::make()
{
    return std::shared_ptr<SVMacPrintingViewController>(new SVMacPrintingViewController);
}

SVMacPrintingViewController::Layout SVMacPrintingViewController::layout()
{
    // 1 is the contact sheet and 2 the shot list; 0 and any unknown number fall back to the
    // script.
    switch (platform::prefs().integerValue(SVAppPreferences::shared().printLayout)) {
    case 1:
        return Layout::contactSheet;
    case 2:
        return Layout::shotList;
    default:
        return Layout::script;
    }
}

QString SVMacPrintingViewController::styleSheetPath()
{
    return QStringLiteral(":/slidovia/printing/SVMacPrinting.css");
}

QWidget *SVMacPrintingViewController::loadView()
{
    if (!m_printInfo)
        return ViewController::loadView();
    // The size is in points with the margin taken off both sides, so the view is as wide as the
    // printable area: A4, 595 points wide, gives 595 - 2 * margin.
    const QSizeF paper = m_printInfo->pageLayout().fullRect(QPageLayout::Point).size();
    auto *view = new QTextBrowser;
    view->setObjectName(QStringLiteral("SVMacPrintingViewController.webView"));
    // A click on a link must not replace the page preview.
    view->setOpenLinks(false);
    view->resize(static_cast<int>(paper.width() - 2 * margin), static_cast<int>(paper.height() - 2 * margin));
    // renderHTML() fills the view through this pointer, so it has to be set before the call.
    m_webView = view;
    try {
        renderHTML();
    } catch (const std::exception &error) {
        // A missing style sheet is logged here, and the view is still returned, without a page.
        platform::logGeneral().error(className + QStringLiteral(".loadView() ERROR ") +
                                     QString::fromUtf8(error.what()));
    }
    return view;
}

QString SVMacPrintingViewController::renderHTML()
{
    // Cleared first, so that a failed rendering leaves no earlier page behind for print().
    m_html.clear();
    m_styleSheet.clear();
    QFile styleSheet(styleSheetPath());
    if (!styleSheet.open(QIODevice::ReadOnly))
        throw Error(Error::Code::notAvailable);
    const QString css = QString::fromUtf8(styleSheet.readAll());
    const auto document = this->document();
    const QString title = document && document->settings() ? document->settings()->title() : QString();
    const QString head =
        svhtml::textElement(QStringLiteral("title"), title) +
        svhtml::voidElement(QStringLiteral("link"), {{QStringLiteral("rel"), QStringLiteral("stylesheet")},
                                                     {QStringLiteral("href"), styleSheetPath()}});
    const QString html =
        QStringLiteral("<!DOCTYPE html>") + svhtml::element(QStringLiteral("html"), {},
                                                            svhtml::element(QStringLiteral("head"), {}, head) +
                                                                svhtml::element(QStringLiteral("body"), {}, body()));
    if (QTextBrowser *view = m_webView.data()) {
        // The text view reads no linked style sheets: the sheet goes in as the document's default.
        QTextDocument *text = view->document();
        // Has to precede setHtml(), because the default sheet applies only to HTML that is set
        // after it.
        text->setDefaultStyleSheet(css);
        // The style sheet is built in; a file base lets the pictures' absolute paths load as local files.
        text->setBaseUrl(QUrl::fromLocalFile(QDir::rootPath()));
        text->setHtml(SVPrintedPages::textEngineHTML(html));
    }
    // The full page is kept, not the text engine's variant shown in the view.
    m_html = html;
    m_styleSheet = css;
    return html;
}

void SVMacPrintingViewController::print(QPrinter &printer) const
{
    if (!isRendered())
        throw Error(Error::Code::notAvailable);
    SVPrintedPages(m_html, m_styleSheet, printer).print();
}

QString SVMacPrintingViewController::body() const
{
    const auto document = this->document();
    const auto settings = document ? document->settings() : nullptr;
    const QString title = settings ? settings->title() : QString();
    const QString subtitle = settings ? settings->subtitle() : QString();
    const QString notes = settings ? settings->notes() : QString();
    const auto slides = document ? document->slideObjects() : std::vector<std::shared_ptr<SVSlideObject>>{};
    switch (layout()) {
    case Layout::contactSheet:
        // Cells are 149 wide here, which overrides the struct's default of 144.
        return SVContactSheetHTML{title, subtitle, notes, slides, 149}.body();
    case Layout::shotList:
        return SVShotListHTML{title, subtitle, notes, slides}.body();
    case Layout::script:
        break;
    }
    return SVScriptHTML{title, subtitle, notes, slides}.body();
}

// Returns before the work is done; completionHandler runs once the files are dealt with. It is not
// called after a cancel, nor when there is no document, settings or slideshow controller. Call it
// on the main thread, since it reads the texts' file references directly.
void SVMacPrintingViewController::preflightPrinting(const std::shared_ptr<SVDocument> &document,
                                                    std::function<void()> completionHandler)
{
    const auto settings = document ? document->settings() : nullptr;
    if (!settings || !document->slideshowController())
        return;
    const std::vector<std::shared_ptr<SVSlideObject>> slides = document->slideObjects();
    // A text is due only if it has neither a picture file on disk nor a picture in memory.
    const auto textNeedsRendering = [](const SVTextObject &text) {
        const auto &working = text.workingFileRef();
        const std::optional<QUrl> url = working ? working->url() : std::nullopt;
        return (!url || !platform::FileFacts::exists(*url)) && !text.storedBitmapImage();
    };
    // The file references are the main thread's: a text's finished save sets its reference there while the
    // worker draws. So the texts to draw are chosen here, and the worker skips only those whose picture
    // arrived in the meantime (the picture in memory has its own lock).
    std::vector<std::shared_ptr<SVTextObject>> due;
    for (const auto &slide : slides) {
        for (const auto &layer : slide->visualObjects()) {
            if (auto text = std::dynamic_pointer_cast<SVTextObject>(layer); text && textNeedsRendering(*text))
                due.push_back(std::move(text));
        }
    }
    // One unit for each text to draw and one for each missing preview: 2 texts and 3 previews make
    // 5.
    qint64 count = static_cast<qint64>(due.size());
    for (const auto &slide : slides)
        count += previewNeedsFile(*slide) ? 1 : 0;
    // With nothing to prepare, the handler runs within this call and no progress state is created.
    if (count == 0) {
        if (completionHandler)
            completionHandler();
        return;
    }

    const std::shared_ptr<SVProgress> progress = prepareProgress(count);
    // Taken after prepareProgress(), which creates the flag for this run.
    const std::shared_ptr<std::atomic<bool>> cancelled = preparation().cancelled;
    // Every preview is drawn on one stage; the one the slides had is put back afterwards.
    const std::shared_ptr<SVPreviewStageView> previousStage = SVSlideObject::previewStageView();
    if (!previousStage)
        SVSlideObject::setPreviewStageView(SVPreviewEngine::stageView(*settings, 512));
    // Counted across both stages and raised from several threads, hence shared and atomic.
    const auto done = std::make_shared<std::atomic<qint64>>(0);
    const auto finish = [cancelled, previousStage, completionHandler = std::move(completionHandler)] {
        // Only a stage installed by this run is removed; one that was already there was never
        // replaced.
        if (!previousStage)
            SVSlideObject::setPreviewStageView(nullptr);
        // The handler runs before hideProgress(), so it may start another preparation; the flags
        // then differ, and the new run's progress stays.
        if (!cancelled->load() && completionHandler)
            completionHandler();
        // A later preparation has its own state; this one only ends its own.
        if (preparation().cancelled == cancelled)
            hideProgress();
    };
    // A rendered text changes its slide on the main queue, and so does its picture's file once written (the
    // file's reference is set there); each drops the slide's preview file. So the previews are rendered only
    // once those changes have run and the document's file work is done. This runs on the main thread, where the slides'
    // layers are read for their renders; the drawing and the files are the queues' work, and the pages are
    // made once the last file is written.
    const auto renderPreviews = [slides, progress, cancelled, done, finish] {
        // Holds what a job needs of its slide, read on the main thread before the job starts.
        struct Due {
            std::shared_ptr<SVSlideObject> slide;
            std::optional<QImage> inMemory;
            std::shared_ptr<SVCacheFileRef> fileRef;
        };
        std::vector<Due> due;
        // The slides are checked again rather than remembered from the count, since drawing texts
        // may have dropped preview files.
        for (const auto &slide : slides) {
            if (previewNeedsFile(*slide))
                due.push_back({slide, slide->storedPreviewImage(), slide->previewFileRef()});
        }
        // A cancelled run still goes through finish, which removes the temporary stage.
        if (due.empty() || cancelled->load()) {
            platform::DispatchQueue::main().async(finish);
            return;
        }
        // Set to the full number before any job starts, so it cannot reach zero early: with 3
        // slides it goes 3, 2, 1, 0, and the job that reaches 0 queues finish.
        const auto remaining = std::make_shared<std::atomic<std::size_t>>(due.size());
        const auto written = [progress, done, remaining, finish] {
            progress->setCompletedUnitCount(++*done);
            if (--*remaining == 0)
                platform::DispatchQueue::main().async(finish);
        };
        const std::shared_ptr<SVPreviewStageView> stageView = SVSlideObject::previewStageView();
        for (Due &item : due) {
            // A preview already in memory only needs writing, so it skips the renderer.
            if (item.inMemory) {
                platform::SharedQueues::concurrent().async([item, cancelled, written] {
                    if (!cancelled->load())
                        item.slide->savePreview(item.inMemory, item.fileRef);
                    // Has to run once for each item, cancelled or not; one call too few and finish
                    // would never be queued.
                    written();
                });
                continue;
            }
            SVSlideObject::renderImage(item.slide, 0.5, stageView,
                                       [item, cancelled, written](const std::optional<QImage> &image) {
                                           if (!cancelled->load())
                                               item.slide->savePreview(image, item.fileRef);
                                           written();
                                       });
        }
    };
    // The file work group is fetched here, on the calling thread, so the worker does not touch the
    // document.
    platform::SharedQueues::concurrent().async(
        [due, progress, cancelled, done, renderPreviews, fileIO = document->fileIOGroup()] {
            for (const auto &text : due) {
                // Cancelling ends only the loop; the steps after it still run and lead to finish.
                if (cancelled->load())
                    break;
                if (text->storedBitmapImage())
                    continue;
                text->render(false, std::chrono::milliseconds(10));
                progress->setCompletedUnitCount(++*done);
            }
            // The pictures' saves entered the file work group as their notices ran, before this job.
            platform::DispatchQueue::main().async(
                [fileIO, renderPreviews]() mutable { fileIO.notify(platform::DispatchQueue::main(), renderPreviews); });
        });
}

// Replaces the state of any earlier run with a new progress, flag and start time. The jobs of the
// earlier run keep the objects they captured.
std::shared_ptr<SVProgress> SVMacPrintingViewController::prepareProgress(qint64 count)
{
    Preparation &state = preparation();
    state.progress = SVProgress::makeDiscrete(count);
    state.cancelled = std::make_shared<std::atomic<bool>>(false);
    state.startTime = platform::absoluteTime();
    // Weak, so that the observer's closure does not itself keep the progress alive.
    const std::weak_ptr<SVProgress> weak = state.progress;
    const std::shared_ptr<std::atomic<bool>> cancelled = state.cancelled;
    state.observer = state.progress->observe([weak, cancelled] {
        const auto progress = weak.lock();
        // After a cancel no more updates pass, so late jobs do not bring the window back.
        if (progress && !cancelled->load())
            updateProgress(progress->fractionCompleted());
    });
    platform::HVProgressWindowController::shared().setCancelAction([] { cancel(); });
    return state.progress;
}

void SVMacPrintingViewController::updateProgress(double fraction)
{
    // Progress advances on worker threads, while the window and the shared state belong to the
    // main queue.
    platform::DispatchQueue::main().asyncIfNeeded([fraction] {
        const double elapsed = platform::absoluteTime() - preparation().startTime;
        const int percent = static_cast<int>(fraction * 100);
        platform::logFileIO().verbose(
            className + QStringLiteral(".updateProgress(_:)  progress=%1%%  duration=%2s").arg(percent).arg(elapsed));
        auto &window = platform::HVProgressWindowController::shared();
        window.setIndeterminate(false);
        window.setValue(fraction);
        // The window appears only if the work has taken over a second and is less than 60 percent
        // done. At 2 seconds and 0.3 it opens; at 2 seconds and 0.7 it stays hidden, as little
        // remains.
        if (window.isVisible() || elapsed <= 1.0 || fraction >= 0.6)
            return;
        platform::logFileIO().debug(className + QStringLiteral(".updateProgress(_:)  show progress window"));
        window.setTitle(platform::localized(QStringLiteral("Preparing.title"), className, QStringLiteral("-custom"),
                                            QString(), QStringLiteral("Preparing to Print")));
        window.setMessage(platform::localized(QStringLiteral("Preparing.message"), className, QStringLiteral("-custom"),
                                              QString(),
                                              QStringLiteral("The slide previews are being rendered\u2026")));
        window.show();
    });
}

void SVMacPrintingViewController::hideProgress()
{
    platform::DispatchQueue::main().asyncIfNeeded([] {
        platform::logFileIO().debug(className + QStringLiteral(".hideProgress()"));
        auto &window = platform::HVProgressWindowController::shared();
        window.setCancelAction({});
        window.hide();
        // The cancel flag is left in place, because finish compares it to tell whether the state
        // is still its own.
        Preparation &state = preparation();
        state.observer = platform::Cancellable();
        state.progress.reset();
    });
}

void SVMacPrintingViewController::cancel()
{
    platform::logFileIO().debug(className + QStringLiteral(".cancel()"));
    // The flag is null until the first preparation. Jobs read it between steps, so work already
    // under way runs to its end, but its preview is not saved if the flag is seen first.
    if (const auto &cancelled = preparation().cancelled)
        cancelled->store(true);
    hideProgress();
}

bool SVMacPrintingViewController::isPreparing()
{
    return preparation().progress != nullptr;
}

double SVMacPrintingViewController::progressStartTime()
{
    return preparation().startTime;
}

void SVMacPrintingViewController::setProgressStartTime(double time)
{
    // Moves the origin of the elapsed time: set 2 seconds back, the next update below 60 percent
    // opens the window at once.
    preparation().startTime = time;
}
