// The drops of files on the storyboard: images, videos and PDF files, audio files and snippets, each
// marked where it would land while the drag moves and imported and inserted at the drop.
#include "SVStoryboardFileDrops.h"

#include "SVMacStoryboardRootView.h"
#include "SVMacStoryboardViewController.h"
#include "pane/SVMacAuthoringDocument.h"

#include "SVAuthoringSlideshowController.h"
#include "analysis/SVImageAIPrefs.h"
#include "animation/SVSlideshowAnimationController.h"
#include "document/SVAbsoluteFileRef.h"
#include "document/SVDocument.h"
#include "import/SVDraggedFile.h"
#include "import/SVImportProgress.h"
#include "import/SVMediaImporter.h"
#include "importviews/SVImportProgressWindow.h"
#include "layers/SVMediaObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVisualObject.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/media/AssetReader.h"
#include "platform/media/AudioMetadataReader.h"
#include "preferences/SVPrefs.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVLocalizedStringParser.h"

#include <algorithm>
#include <cmath>

namespace {

using Options = SVAuthoringSlideshowController::Options;

// Turns files dragged onto the storyboard into slides, layers or audio items. Each public drop
// builds one handler from three parts: a test that recognizes the drag's files, a locator that
// marks landing places, and a perform function that runs at the drop. A perform function takes a
// FileDrop, starts an asynchronous import through chainImport and leaves the insertion to the
// continuation, so its answer true means no more than that the import started. Continuations may
// run long after the drag, hence the checks of the alive token, of weak pointers and of the
// closing document. Failures, early or late, go through importFailure, and changes to the show go
// through insertAsOneStep.
const QString storyboardTable = QStringLiteral("SVMacStoryboardViewController");

// What a drop does when its import fails: logs the failure and tells it to the user unless it was
// cancelled, then ends what the drop shows of its progress, where it shows any.
std::function<void(std::exception_ptr)> importFailure(const std::shared_ptr<SVMacAuthoringDocument> &owner,
                                                      const QString &handlerName,
                                                      std::function<void()> endProgress = {})
{
    // The closure holds the document strongly, so the document and its pane context still exist
    // when an import fails late. The handler name appears in the log line only, as
    // "SVMacStoryboardRootView.<name>.onPerform".
    return [owner, handlerName, endProgress = std::move(endProgress)](std::exception_ptr error) {
        platform::logStoryboard().error(QStringLiteral("SVMacStoryboardRootView.") + handlerName +
                                        QStringLiteral(".onPerform error = ") + SVMediaImporter::describe(error));
        // Reporting comes before endProgress, and both are optional. A pane without a reporter
        // still gets the log line and still has its progress display ended.
        if (const auto report = owner->paneContext().reportImportFailure)
            report(error);
        if (endProgress)
            endProgress();
    };
}

// Starts an import and hands its result to `use` unless the document began to close meanwhile; a failure,
// thrown at once or reported later, goes to `fail`. False when the import could not even start.
template <class T>
bool chainImport(const std::shared_ptr<SVMacAuthoringDocument> &owner, const std::function<SVPromise<T>()> &start,
                 std::function<void(const T &)> use, const std::function<void(std::exception_ptr)> &fail)
{
    // The try block covers the call of `start` and the registration of the continuations. An
    // exception from either goes to `fail` exactly like a later rejection, so callers have one
    // path for failures and must not report again when they get false.
    try {
        start().then(
            [owner, use = std::move(use), fail](const T &value) {
                // The document can begin to close while the import runs. The result is then
                // dropped and `fail` receives documentIsClosing, which also lets a caller's
                // progress display end; returning silently here would leave that display standing.
                if (owner->isClosing() || owner->isClosed())
                    return fail(std::make_exception_ptr(
                        SVMediaImporter::ImportException(SVMediaImporter::ImportError::documentIsClosing)));
                use(value);
            },
            fail);
    } catch (...) {
        fail(std::current_exception());
        return false;
    }
    return true;
}

// Opens the snippet of a dragged file: the file received, then read as a snippet document, which goes to
// `use`; each step fails with documentIsClosing once the document closes. False when it could not even start.
bool openSnippet(const std::shared_ptr<SVMacAuthoringDocument> &owner, const std::shared_ptr<SVMediaImporter> &importer,
                 const std::shared_ptr<SVDraggedFile> &file,
                 std::function<void(const std::shared_ptr<SVDocument> &)> use,
                 const std::function<void(std::exception_ptr)> &fail)
{
    // Two imports run in a chain: the first yields a local file, the second reads that file as a
    // snippet. The answer covers the start of the first one alone. When the second cannot start,
    // the caller has long had its true and learns of the failure through `fail`.
    return chainImport<SVDraggedFile::Local>(
        owner, [importer, file] { return importer->urlPromise(file); },
        [owner, importer, use = std::move(use), fail](const SVDraggedFile::Local &local) {
            chainImport<std::shared_ptr<SVDocument>>(
                owner, [importer, url = local.url] { return importer->snippetDocumentPromise(url); }, use, fail);
        },
        fail);
}

// What the metadata of the drag's one snippet file counts: a missing key, a value that is no integer or a
// negative one reads 0. None unless the drag holds exactly one file, a snippet.
struct SnippetCounts {
    // These numbers come from the dragged file's metadata and not from its content, so they serve
    // recognition and marking. audioLength is measured in slides, the other four count objects.
    qint64 slides = 0, layers = 0, discardableLayers = 0, audioItems = 0, audioLength = 0;
};
std::optional<SnippetCounts> snippetCounts(const SVDraggedFileCache::Files &files)
{
    // The size is tested first, so that front() is not reached on an empty drag. Two snippets in
    // one drag also answer none, which leaves them to dropMultipleSnippetFiles.
    if (files.size() != 1 || !files.front()->isSnippetType())
        return std::nullopt;
    const platform::PlistDictionary metadata = files.front()->mediaMetadata();
    const auto count = [&metadata](const char *key) {
        // For example, a stored "slideCount" of 3 reads 3, while -2 or a missing key reads 0. The
        // handlers can therefore compare counts without testing for missing values.
        return std::max<qint64>(0, metadata.decodeIfPresent<qint64>(QString::fromLatin1(key)).value_or(0));
    };
    return SnippetCounts{count("slideCount"), count("visualItemCount"), count("discardableVisualItemCount"),
                         count("audioItemCount"), count("audioItemLength")};
}

} // namespace

// The root view is held by reference, so this object must not be used after the root is gone.
// Continuations that come back to it test the alive token before they touch `this` or m_root.
SVStoryboardFileDrops::SVStoryboardFileDrops(SVMacStoryboardRootView &root) : m_root(root)
{
}

// Applies one imported visual object at the place marked for it, in one of three ways: as a new
// slide, as a layer of an existing slide or in place of a layer. It is called from an import's
// continuation, so the show may differ from what it was at the drop. A location of another kind
// changes nothing.
void SVStoryboardFileDrops::insert(const std::shared_ptr<SVVisualObject> &object,
                                   const SVMacStoryboardDropLocation &location)
{
    const QString prefix = m_root.instanceIdentifier() + QStringLiteral(".insert(_:at:)");
    platform::logStoryboard().debug(prefix);
    const auto controller = m_root.slideshowController();
    const auto storyboard = m_root.storyboardViewController();
    const auto document = m_root.document();
    if (!controller || !storyboard || !object)
        return;
    // Sets the undo menu's wording for the step in progress. It is called inside `changes` after
    // the insertion, and a branch that returns early leaves the step unnamed.
    const auto name = [&](const QString &key) {
        if (auto *undo = document->undoManager())
            undo->setActionName(platform::localized(key, storyboardTable));
    };
    // The insertion, the selection and the playhead are one step, also when it arrives after the drag.
    const auto changes = [&] {
        if (const auto *slide = location.as<SVMacStoryboardDropLocation::InsertSlide>()) {
            platform::logStoryboard().debug(prefix + QStringLiteral(" insert slide at %1").arg(slide->slideIndex));
            const auto inserted =
                controller->insert(std::vector<std::shared_ptr<SVVisualObject>>{object}, slide->slideIndex, 0,
                                   Options(Options::initializeAnimations | Options::adjustSlideDurationToMovies));
            // The slides behind the new one shift, so the layout is invalidated from the insertion
            // index on, before the new slide is selected and the playhead is moved to it.
            storyboard->invalidateHorizontalLayout(slide->slideIndex);
            controller->select(inserted, true);
            controller->setPlayhead(slide->slideIndex, true, true);
            name(QStringLiteral("Insert"));
        } else if (const auto *layer = location.as<SVMacStoryboardDropLocation::InsertLayer>()) {
            // The slide is looked up again because it may have been deleted while the import ran.
            // Without it nothing is inserted, selected or named.
            const auto slide = controller->objectInSlideObjectsAtIndex(layer->slideIndex);
            if (!slide)
                return;
            platform::logStoryboard().debug(
                prefix + QStringLiteral(" insert layer at (%1,%2)").arg(layer->slideIndex).arg(layer->visualIndex));
            // The flag is read before the insertion and written back as the branch's last change.
            // Whatever inserting the layer and applying its default animation do to it, the slide
            // ends up animated or not as it was before.
            const bool animated = slide->animated();
            controller->insert(object, slide, layer->visualIndex);
            if (const auto &animation = controller->animationController())
                animation->applyDefaultAnimation({object}, false);
            controller->select({slide}, {object}, {}, true);
            controller->setPlayhead(layer->slideIndex, true, true);
            name(QStringLiteral("Insert"));
            slide->setAnimated(animated);
        } else if (const auto *replaced = location.as<SVMacStoryboardDropLocation::ReplaceLayer>()) {
            platform::logStoryboard().debug(
                prefix +
                QStringLiteral(" replacing layer (%1,%2)").arg(replaced->slideIndex).arg(replaced->visualIndex));
            // Here the marked layer index is passed along with allowReplacing and
            // fillPlaceholders, so the object may take an existing layer's place. What the
            // controller reports as changed is what gets selected, since that need not be a new
            // slide.
            const auto changed = controller->insert(
                std::vector<std::shared_ptr<SVVisualObject>>{object}, replaced->slideIndex, replaced->visualIndex,
                Options(Options::fillPlaceholders | Options::allowReplacing | Options::initializeAnimations |
                        Options::adjustSlideDurationToMovies));
            controller->select(changed, true);
            controller->setPlayhead(replaced->slideIndex, true, true);
            name(QStringLiteral("Replace"));
        }
    };
    svstoryboarddrops::insertAsOneStep(document->undoManager(), changes);
}

SVMacDropHandler
SVStoryboardFileDrops::fileDropHandler(const QString &name,
                                       const SVMacStoryboardRootView::FileRecognizer &recognizeFiles,
                                       const SVMacStoryboardRootView::Locate &locate,
                                       const std::function<Perform(svstoryboarddrops::Start &)> &makePerform)
{
    // makePerform is captured by reference, so this configuring function must run before
    // fileDropHandler returns. It receives the whole Start, which lets a drop install further
    // callbacks on the handler, as dropSingleAudioFile does with onEntered.
    return svstoryboarddrops::build(
        m_root, name,
        [this, &makePerform](svstoryboarddrops::Start &start) {
            start.handler.onPerform = [this, alive = start.alive, perform = makePerform(start)](
                                          SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &info) {
                // The token is tested first because fileDrop() reads m_root. Once the root is
                // gone, or when fileDrop() finds no importer, files or marks, the drop answers
                // false and perform is not called.
                const auto drop = alive.expired() ? std::nullopt : fileDrop();
                return drop && perform(*drop, info);
            };
        },
        recognizeFiles, locate);
}

SVMacDropHandler SVStoryboardFileDrops::dropSingleVisualFile()
{
    return fileDropHandler(
        QStringLiteral("dropSingleVisualFile()"),
        [](const auto &files) {
            // Exactly one file is wanted here and at least two in dropMultipleVisualFiles, so no
            // drag is recognized by both.
            return files.size() == 1 &&
                   (files.front()->isImageType() || files.front()->isVideoType() || files.front()->isPDFType());
        },
        [](SVMacStoryboardViewController &storyboard, const SVMacDraggingInfo &info) {
            // The drag's files are read from the shared cache at each call instead of being
            // captured, so the marks follow the current drag. The empty test protects front()
            // below.
            const auto &files = SVDraggedFileCache::mediaFiles();
            if (files.empty())
                return std::optional<SVMacStoryboardDropLocations>();
            Options options(Options::fillBlankSlides | Options::fillPlaceholders);
            // The option key is read while the drag moves, so pressing or releasing it switches
            // between marks that may replace a layer and marks that may not. The drop then follows
            // the marked location and does not look at the key again.
            if (info.isOptionDown())
                options = options | Options(Options::allowReplacing);
            return std::optional(storyboard.drops().dropLocator().dropLocationForDraggingSingleVisualFile(
                files.front(), info.location, options));
        },
        [this](const svstoryboarddrops::Start &start) -> Perform {
            return [this, alive = start.alive, name = start.name](const FileDrop &drop, const SVMacDraggingInfo &) {
                const auto &[owner, importer, files, location] = drop;
                const auto file = files.front();
                // One step of progress is announced before the import starts. From here each way
                // out must reach endProgress while the root lives: the success path calls it after
                // inserting, the failure path through importFailure.
                m_root.prepareProgress(1, false);
                const auto endProgress = [this, alive] {
                    if (!alive.expired())
                        m_root.hideProgress();
                };
                return chainImport<std::shared_ptr<SVVisualObject>>(
                    owner, [importer, file] { return importer->visualObjectPromise(file); },
                    [this, alive, location, endProgress](const std::shared_ptr<SVVisualObject> &object) {
                        // Both the insertion and the progress display belong to the root, so with
                        // an expired token there is nothing left to do, not even to end the
                        // progress.
                        if (alive.expired())
                            return;
                        insert(object, location);
                        endProgress();
                    },
                    importFailure(owner, name, endProgress));
            };
        });
}

SVMacDropHandler SVStoryboardFileDrops::dropMultipleVisualFiles()
{
    return fileDropHandler(
        QStringLiteral("dropMultipleVisualFiles()"),
        [](const auto &files) {
            // One file of another type, such as a sound among nine images, makes the whole drag
            // unrecognized here. The drop does not pick out the files that fit.
            return files.size() >= 2 && std::all_of(files.begin(), files.end(), [](const auto &file) {
                       return file->isImageType() || file->isVideoType() || file->isPDFType();
                   });
        },
        [](SVMacStoryboardViewController &storyboard, const SVMacDraggingInfo &info) {
            const auto &files = SVDraggedFileCache::mediaFiles();
            return std::optional(storyboard.drops().dropLocator().dropLocationForDraggingMultipleVisualFiles(
                SVMacStoryboardDropLocator::Files(files.begin(), files.end()), info.location));
        },
        [](const svstoryboarddrops::Start &start) -> Perform {
            // This perform function does not capture `this`. The document and the controller are
            // held strongly and the storyboard weakly, so the import finishes and its objects are
            // inserted even when the view has gone; just the relayout and the loading wheel are
            // skipped then.
            return [weakStoryboard = start.storyboard, name = start.name,
                    controller = start.controller](const FileDrop &drop, const SVMacDraggingInfo &) {
                const auto &[owner, importer, files, location] = drop;
                const auto [slideIndex, visualIndex] = location.indexes();
                // The total is the number of files. The same progress object goes to the window
                // and to the importer, which is how the window follows the import.
                const auto progress = SVImportProgress::make(qint64(files.size()));
                const auto window = SVImportProgressWindow::begin(progress, owner->paneContext().window);
                if (SVImageAI::prefs().panAndZoomStrategy() != SVImageAI::Prefs::PanAndZoomStrategy::imageCenter)
                    window->setMessage(platform::localized(QStringLiteral("AI Image Analysis"), storyboardTable));
                // Success and failure both end here. The window is ended unconditionally because
                // the closure owns it, whereas the storyboard with its loading wheel may no longer
                // exist.
                const auto endProgress = [weakStoryboard, window] {
                    window->end();
                    if (const auto storyboard = weakStoryboard.lock())
                        storyboard->hideLoadingWheel();
                };
                // The files are passed to the importer in the drag's order and their objects are
                // inserted by one controller call. The insertion, the selection and the playhead
                // move thus form a single undo step, however many files there are.
                return chainImport<SVMediaImporter::VisualObjects>(
                    owner,
                    [importer, files, progress] {
                        return importer->visualObjectsPromise(
                            std::vector<SVMediaImporter::DraggedFilePointer>(files.begin(), files.end()), progress);
                    },
                    [owner, controller, weakStoryboard, window, slideIndex = slideIndex, visualIndex = visualIndex,
                     endProgress](const SVMediaImporter::VisualObjects &objects) {
                        window->setMessage(platform::localized(QStringLiteral("Inserting Files"), storyboardTable));
                        window->setIndeterminate();
                        svstoryboarddrops::insertAsOneStep(owner->undoManager(), [&] {
                            const auto inserted = controller->insert(
                                objects, slideIndex, visualIndex,
                                Options(Options::fillBlankSlides | Options::fillPlaceholders | Options::breakAtChapter |
                                        Options::initializeAnimations | Options::adjustSlideDurationToMovies));
                            if (const auto storyboard = weakStoryboard.lock())
                                storyboard->invalidateHorizontalLayout(slideIndex);
                            controller->select(inserted, true);
                            controller->setPlayhead(slideIndex, true, true);
                            if (auto *undo = owner->undoManager())
                                undo->setActionName(platform::localized(QStringLiteral("Insert"), storyboardTable));
                        });
                        endProgress();
                    },
                    importFailure(owner, name, endProgress));
            };
        });
}

std::pair<std::shared_ptr<SVMacAuthoringDocument>, std::shared_ptr<SVMediaImporter>>
SVStoryboardFileDrops::importTarget() const
{
    // A document of another class gives a null owner and an empty context. Callers test the
    // importer and not the owner, so they depend on an empty context offering no importer.
    const auto owner = std::dynamic_pointer_cast<SVMacAuthoringDocument>(m_root.document());
    const SVPaneContext context = owner ? owner->paneContext() : SVPaneContext();
    return {owner, context.mediaImporter ? context.mediaImporter() : nullptr};
}

std::optional<SVStoryboardFileDrops::FileDrop> SVStoryboardFileDrops::fileDrop() const
{
    const auto storyboard = m_root.storyboardViewController();
    const auto &files = SVDraggedFileCache::mediaFiles();
    auto [owner, importer] = importTarget();
    // The test for empty marks also protects the dereference of min_element below. A drop at a
    // point where the locator marked nothing ends here and is refused.
    if (!storyboard || !importer || files.empty() || storyboard->drops().dropLocations().isEmpty())
        return std::nullopt;
    const auto &marked = storyboard->drops().dropLocations();
    // A drag can have several places marked. The smallest one in the locations' own order is where
    // the drop starts, so a change to that ordering also changes where multi-file drops land.
    return FileDrop{std::move(owner), std::move(importer), files, *std::min_element(marked.begin(), marked.end())};
}

bool SVStoryboardFileDrops::isProtectedAudioFile(const SVDraggedFile &file)
{
    // A local file is asked whether its audio is encrypted; any other item has only its name, by which
    // sold songs under copy protection are known (.m4p).
    const auto *dropped = dynamic_cast<const SVURLDraggedFile *>(&file);
    // The local test comes first because it looks into the file itself. A protected song renamed
    // to another extension is judged by its content here, while a remote item can be judged by its
    // name alone.
    if (dropped && dropped->url().isLocalFile())
        return platform::media::AssetReader::isProtectedAudioFile(dropped->url().toLocalFile());
    return platform::media::AssetReader::hasProtectedAudioExtension(dropped ? dropped->url().fileName()
                                                                            : file.identifier());
}

// Answers a length in seconds that is greater than zero, or none. The metadata is asked first,
// which spares opening the file; for example a stored 0 falls through to the file, and a file that
// reports 182.5 then gives 182.5.
std::optional<double> SVStoryboardFileDrops::audioDuration(const platform::PlistDictionary &metadata, const QUrl &url)
{
    if (const auto stored = metadata.decodeIfPresent<double>(QStringLiteral("duration")); stored && *stored > 0.0)
        return stored;
    // A remote address is not fetched just to measure it. The caller must cope with none, which
    // both users do by falling back to an estimate.
    if (!url.isLocalFile())
        return std::nullopt;
    const auto read = platform::media::AudioMetadataReader::metadata(url.toLocalFile()).durationSeconds;
    return read && std::isfinite(*read) && *read > 0.0 ? read : std::nullopt;
}

SVMacDropHandler SVStoryboardFileDrops::dropSingleAudioFile()
{
    // The duration of the file of this drag, once known; each drag starts without one.
    struct State {
        std::optional<double> duration;
        // Counts the drags that have entered this handler. A duration that arrives late is
        // compared with it, so that it cannot be taken for the length of a newer drag's file.
        quint64 drag = 0;
    };
    // The locator and the callbacks below share this one state through the pointer, which also
    // keeps it alive for a duration read that outlasts the drag.
    auto state = std::make_shared<State>();
    return fileDropHandler(
        QStringLiteral("dropSingleAudioFile()"),
        [](const auto &files) {
            // Protected files are turned away at recognition, so they get no mark and no import is
            // started for them.
            return files.size() == 1 && files.front()->isAudioType() && !isProtectedAudioFile(*files.front());
        },
        [state](SVMacStoryboardViewController &storyboard, const SVMacDraggingInfo &info) {
            // The comparison is with Alt alone: Alt together with another modifier does not allow
            // replacing.
            const auto options = info.modifiers == Qt::AltModifier ? Options(Options::allowReplacing) : Options();
            // Until the duration is known the mark is computed for a sound of one second. Once the
            // read completes, the next call of the locator uses the real length, so the mark can
            // grow while the pointer rests on the same slide.
            const auto location = storyboard.drops().dropLocator().dropLocationForDraggingAudioFile(
                state->duration.value_or(1.0), info.location, options);
            return std::optional(location ? SVMacStoryboardDropLocations{*location} : SVMacStoryboardDropLocations{});
        },
        [this, state](svstoryboarddrops::Start &start) -> Perform {
            start.handler.onEntered = [state](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &) {
                const auto &files = SVDraggedFileCache::mediaFiles();
                if (files.empty())
                    return Qt::IgnoreAction;
                // Each entry takes a new number and forgets the old duration. If drag 4 is still
                // being read when drag 5 enters, the result of drag 4 finds the counter at 5 and
                // is discarded.
                const quint64 drag = ++state->drag;
                state->duration = std::nullopt;
                const auto file = files.front();
                file->local().then([state, drag, file](const SVDraggedFile::Local &local) {
                    if (state->drag == drag)
                        state->duration = audioDuration(file->mediaMetadata(), local.url);
                });
                return Qt::CopyAction;
            };
            // The kind of location chooses the operation. Passing no lifetime is what tells
            // dropAudioFile to replace, so an added item must hand over its marked lifetime.
            return [this](const FileDrop &drop, const SVMacDraggingInfo &) {
                if (const auto *replaced = drop.location.as<SVMacStoryboardDropLocation::ReplaceAudio>())
                    return dropAudioFile(drop.files.front(), replaced->trackIndex, replaced->slideIndex, std::nullopt);
                if (const auto *added = drop.location.as<SVMacStoryboardDropLocation::AddAudio>())
                    return dropAudioFile(drop.files.front(), added->trackIndex, added->slideIndex, added->lifetime);
                return false;
            };
        });
}

// Serves both audio operations: without a lifetime the existing item at the track and slide takes
// over the new file, with one a new item is inserted. Either way the media is imported first, and
// the show changes in the continuation.
bool SVStoryboardFileDrops::dropAudioFile(const std::shared_ptr<SVDraggedFile> &file, qint64 trackIndex,
                                          qint64 slideIndex, std::optional<qint64> lifetime)
{
    const auto controller = m_root.slideshowController();
    const auto [owner, importer] = importTarget();
    // There are three tracks, 0 to 2. Indexes outside the range are refused before an import
    // starts, since the track later decides the item's tag and playback flags.
    if (!controller || !importer || slideIndex < 0 || trackIndex < 0 || trackIndex > 2)
        return false;
    const QString operation = lifetime ? QStringLiteral("insertAudio(with:trackIndex:slideIndex:lifetime:)")
                                       : QStringLiteral("replaceAudio(with:trackIndex:slideIndex:)");
    std::weak_ptr<bool> alive = m_root.aliveToken();
    std::weak_ptr<SVMacStoryboardViewController> weakStoryboard = m_root.storyboardViewController();
    return chainImport<SVMediaImporter::FileRefResult>(
        owner, [importer, file] { return importer->fileRefPromise(file); },
        [owner, controller, weakStoryboard, file, trackIndex, slideIndex,
         lifetime](const SVMediaImporter::FileRefResult &imported) {
            // The import answers both the file's URL and a reference to the imported file. The
            // reference becomes the item's working file, the URL is recorded as its original.
            const auto &[url, fileRef] = imported;
            const platform::PlistDictionary metadata = file->mediaMetadata();
            const auto textOf = [&metadata](const char *key) {
                return metadata.decodeIfPresent<QString>(QString::fromLatin1(key)).value_or(QString());
            };
            auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
            audio->setWorkingFileRef(fileRef);
            audio->setOriginalFileRef(SVAbsoluteFileRef::make(url));
            audio->setMediaFileIdentifier(file->identifier());
            // The name falls back in three stages: "name", then "title", then the file name. With
            // an empty "name" and the title "Rain" the item is called Rain; with neither it is
            // called after the file, such as rain.mp3.
            QString title = textOf("name");
            if (title.isEmpty())
                title = textOf("title");
            audio->setName(title.isEmpty() ? url.fileName() : title);
            audio->setArtists({textOf("artist")});
            audio->setAlbum(textOf("album"));
            audio->setUrls({textOf("url")});
            const auto storyboard = weakStoryboard.lock();
            const auto changes = [&] {
                // Replacing keeps the existing item in the show and gives it the new media, so
                // `audio` serves as a carrier and `existing` is what gets selected. If the slide
                // or its item vanished during the import, nothing is changed or named.
                if (!lifetime) {
                    const auto slide = controller->objectInSlideObjectsAtIndex(qsizetype(slideIndex));
                    const auto existing = slide ? slide->audioObjectWithTrackIndex(trackIndex) : nullptr;
                    if (!existing)
                        return;
                    controller->replaceMediaFile(existing, audio);
                    controller->select(std::vector<std::shared_ptr<SVModelObject>>{existing}, true);
                    if (auto *undo = owner->undoManager())
                        undo->setActionName(platform::localized(QStringLiteral("Replace"), storyboardTable));
                } else {
                    // The tag follows from the track: track 0 gives 10, track 1 gives 20 and track
                    // 2 gives 30.
                    audio->setTag((trackIndex + 1) * 10);
                    // The item spans the slides the file's own duration fills from there, the mark's
                    // estimate where the duration cannot be read.
                    const auto duration = audioDuration(metadata, url);
                    // The lifetime is worked out again because the mark may have been made with
                    // the one-second placeholder. A song of 180 seconds dropped before its length
                    // was read would otherwise keep the short span of the mark.
                    audio->setLifetime(
                        duration ? controller->proposedAudioLifetime(trackIndex, qsizetype(slideIndex), *duration)
                                 : *lifetime);
                    // The three flags differ by track. Track 0 has its timing locked and neither
                    // loops nor ducks, track 1 loops with its timing unlocked, and track 2 ducks
                    // with its timing locked.
                    audio->setLoops(trackIndex == 1);
                    audio->setDuckingEnabled(trackIndex == 2);
                    audio->setLockedTiming(trackIndex != 1);
                    controller->insert(audio, trackIndex, qsizetype(slideIndex));
                    controller->select(std::vector<std::shared_ptr<SVModelObject>>{audio}, true);
                    if (auto *undo = owner->undoManager())
                        undo->setActionName(platform::localized(QStringLiteral("Insert"), storyboardTable));
                }
                if (storyboard)
                    storyboard->invalidateHorizontalLayout(qsizetype(slideIndex));
            };
            svstoryboarddrops::insertAsOneStep(owner->undoManager(), changes);
        },
        importFailure(owner, operation));
}

// ---- Snippets ----

const QString SVStoryboardFileDrops::didInsertSnippet = QStringLiteral("SVMacStoryboardRootView.didInsertSnippet");

// Opens the single snippet of a drop and hands it to `insert`, which makes its own undo step.
// `insert` answers whether something landed and may throw; only after true is the step named and
// `inserted` called, if one was given.
bool SVStoryboardFileDrops::dropOneSnippet(const FileDrop &drop, const QString &name, const std::weak_ptr<bool> &alive,
                                           const std::function<bool(const SVDocument &)> &insert,
                                           const std::function<void()> &inserted)
{
    const auto &[owner, importer, files, location] = drop;
    const auto fail = importFailure(owner, name);
    return openSnippet(
        owner, importer, files.front(),
        [alive, owner, insert, inserted, fail](const std::shared_ptr<SVDocument> &snippet) {
            if (alive.expired())
                return;
            // What cannot be read is told and changes nothing: no step, no notification.
            try {
                if (!insert(*snippet))
                    return;
            } catch (...) {
                return fail(std::current_exception());
            }
            // The name is set after `insert` has returned, because only then is it known that
            // something was inserted. It replaces no wording when the snippet turned out to be
            // empty.
            if (auto *undo = owner->undoManager())
                undo->setActionName(platform::localized(QStringLiteral("Insert"), storyboardTable));
            if (inserted)
                inserted();
        },
        fail);
}

SVMacDropHandler SVStoryboardFileDrops::dropSingleSlideSnippetFile()
{
    // The counts of the snippet the drag carries, read when the drag is recognized.
    auto counts = std::make_shared<SnippetCounts>();
    return fileDropHandler(
        QStringLiteral("dropSingleSlideSnippetFile()"),
        [counts](const auto &files) {
            // The counts are stored before the answer is given, so the locator reads those of the
            // drag recognized last. A drag that is no single snippet leaves the earlier counts in
            // place, which does no harm as it is refused.
            const auto read = snippetCounts(files);
            if (!read)
                return false;
            *counts = *read;
            return counts->slides == 1;
        },
        [counts](SVMacStoryboardViewController &storyboard, const SVMacDraggingInfo &info) {
            const auto &files = SVDraggedFileCache::mediaFiles();
            if (files.empty())
                return std::optional<SVMacStoryboardDropLocations>();
            // The snippet has not been opened while the drag moves, so the locator works from the
            // metadata's numbers of layers and discardable layers to find where they fit.
            return std::optional(storyboard.drops().dropLocator().dropLocationForDraggingSingleSlideSnippetFile(
                files.front(), info.location, counts->layers, counts->discardableLayers));
        },
        [this](const svstoryboarddrops::Start &start) -> Perform {
            return [this, alive = start.alive, name = start.name](const FileDrop &drop, const SVMacDraggingInfo &) {
                return dropOneSnippet(
                    drop, name, alive,
                    [this, location = drop.location](const SVDocument &snippet) {
                        // insertSnippetData answers false when the target slide has gone or the
                        // snippet holds no slide. The notification below is then not posted.
                        return insertSnippetData(snippet, location);
                    },
                    [] { platform::NotificationCenter::defaultCenter().post(didInsertSnippet); });
            };
        });
}

SVMacDropHandler SVStoryboardFileDrops::dropMultipleSnippetFiles()
{
    return fileDropHandler(
        QStringLiteral("dropMultipleSnippetFiles()"),
        [](const auto &files) {
            // A single snippet is enough here, whatever its number of slides, so a snippet with
            // one slide is recognized by this handler as well as by dropSingleSlideSnippetFile.
            return !files.empty() &&
                   std::all_of(files.begin(), files.end(), [](const auto &file) { return file->isSnippetType(); });
        },
        [](SVMacStoryboardViewController &storyboard, const SVMacDraggingInfo &info) {
            const auto &files = SVDraggedFileCache::mediaFiles();
            // Snippets are marked like several visual files, but with options of their own: they
            // may fill blank slides and break at a chapter, and fillPlaceholders is left out
            // because whole slides are inserted.
            return std::optional(storyboard.drops().dropLocator().dropLocationForDraggingMultipleVisualFiles(
                SVMacStoryboardDropLocator::Files(files.begin(), files.end()), info.location,
                Options(Options::fillBlankSlides | Options::breakAtChapter)));
        },
        [this](const svstoryboarddrops::Start &start) -> Perform {
            return [this, alive = start.alive, weakStoryboard = start.storyboard, name = start.name,
                    controller = start.controller](const FileDrop &drop, const SVMacDraggingInfo &) {
                const auto &[owner, importer, dragged, location] = drop;
                const qsizetype slideIndex = qsizetype(location.indexes().first);
                const auto fail = importFailure(owner, name);
                // The snippets open one after the other, in the drag's order; the first failure ends the drop.
                auto snippets = std::make_shared<std::vector<std::shared_ptr<SVDocument>>>();
                // The function that opens snippet number `index` lives on the heap, because it has
                // to call itself from continuations that run after this perform function has
                // returned.
                auto next = std::make_shared<std::function<bool(size_t)>>();
                const auto finish = [this, alive, owner, controller, weakStoryboard, snippets, slideIndex, fail] {
                    if (alive.expired())
                        return;
                    std::vector<std::shared_ptr<SVSlideObject>> slides;
                    std::vector<std::shared_ptr<SVModelObject>> inserted;
                    try {
                        // All snippets are converted to slides before the show is touched. If the
                        // third of four cannot be imported, the first two are discarded with it
                        // and the show stays as it was.
                        for (const auto &snippet : *snippets) {
                            const auto imported = controller->importSlideObjects(
                                *snippet,
                                Options(Options::adjustTransformsToDestinationStageSize | Options::localizeText));
                            slides.insert(slides.end(), imported.begin(), imported.end());
                        }
                    } catch (...) {
                        return fail(std::current_exception());
                    }
                    svstoryboarddrops::insertAsOneStep(owner->undoManager(), [&] {
                        // The slides of all snippets go in with one call, in the order of the
                        // files, so one undo removes the whole drop.
                        inserted = controller->insert(
                            slides, slideIndex,
                            Options(Options::fillBlankSlides | Options::breakAtChapter | Options::localizeText));
                        if (const auto storyboard = weakStoryboard.lock())
                            storyboard->invalidateHorizontalLayout(slideIndex);
                        controller->select(inserted, true);
                        controller->setPlayhead(slideIndex, true, true);
                    });
                    // Without inserted objects there is no step to name, and listeners are not
                    // told of a snippet.
                    if (inserted.empty())
                        return;
                    if (auto *undo = owner->undoManager())
                        undo->setActionName(platform::localized(QStringLiteral("Insert"), storyboardTable));
                    platform::NotificationCenter::defaultCenter().post(didInsertSnippet);
                };
                // The function holds itself weakly; the continuations of the step under way hold it.
                *next = [owner, importer, dragged, snippets, finish, fail,
                         self = std::weak_ptr<std::function<bool(size_t)>>(next)](size_t index) {
                    // Reaching the number of files means that each one has been opened. With three
                    // files the calls run with 0, 1, 2 and then 3, and the last one inserts.
                    if (index == dragged.size()) {
                        finish();
                        return true;
                    }
                    // This strong pointer is handed to the continuation and keeps the function
                    // alive until the snippet arrives. Without it the function would be destroyed
                    // with the local `next`, while a strong pointer stored in the function itself
                    // would form a cycle that is not released.
                    const auto keep = self.lock();
                    return openSnippet(
                        owner, importer, dragged[index],
                        [snippets, keep, index](const std::shared_ptr<SVDocument> &snippet) {
                            // The snippet is stored before the next one is opened, so the vector
                            // has the drag's order without any sorting, however long each file
                            // takes.
                            snippets->push_back(snippet);
                            (*keep)(index + 1);
                        },
                        fail);
                };
                // The answer tells whether the first snippet could be started. Trouble with a
                // later one reaches the user through `fail` alone.
                return (*next)(0);
            };
        });
}

// ---- Music snippets ----

const QString SVStoryboardFileDrops::didInsertMusicSnippet =
    QStringLiteral("SVMacStoryboardRootView.didInsertMusicSnippet");

SVMacDropHandler SVStoryboardFileDrops::dropSingleMusicSnippetFile()
{
    // The counts of the snippet the drag carries, read when the drag is recognized; the marks read its
    // music's length in slides.
    auto counts = std::make_shared<SnippetCounts>();
    return fileDropHandler(
        QStringLiteral("dropSingleMusicSnippetFile()"),
        [counts](const auto &files) {
            const auto read = snippetCounts(files);
            if (!read)
                return false;
            *counts = *read;
            // A music snippet has one audio item spanning at least two slides, enough slides to
            // carry it, and exactly one layer. Five slides with a length of 4 pass; three slides
            // with a length of 4 do not.
            return counts->audioItems == 1 && counts->audioLength >= 2 && counts->slides >= counts->audioLength &&
                   counts->layers == 1;
        },
        [counts](SVMacStoryboardViewController &storyboard, const SVMacDraggingInfo &info) {
            // Replacing is allowed here without a key, unlike for an audio file. The option key
            // has another meaning in this drop: it flips the choice of slide timing.
            const auto location = storyboard.drops().dropLocator().dropLocationForDraggingMusicSnippet(
                counts->audioLength, info.location, Options(Options::allowReplacing));
            return std::optional(location ? SVMacStoryboardDropLocations{*location} : SVMacStoryboardDropLocations{});
        },
        [this](const svstoryboarddrops::Start &start) -> Perform {
            return [this, alive = start.alive, name = start.name,
                    controller = start.controller](const FileDrop &drop, const SVMacDraggingInfo &info) {
                // The keys held at the drop decide the timing, not those held once the snippet has been read.
                const bool altAtDrop = info.isOptionDown();
                return dropOneSnippet(
                    drop, name, alive,
                    [this, controller, file = drop.files.front(), location = drop.location,
                     altAtDrop](const SVDocument &snippet) {
                        // The slides are imported but not yet part of the show, so the check that
                        // follows can still throw without leaving anything to undo.
                        const auto slides = controller->importSlideObjects(
                            snippet, Options(Options::adjustTransformsToDestinationStageSize | Options::localizeText));
                        // The metadata promised one music item; a package that holds none, or more, is not the
                        // snippet that was dragged.
                        qsizetype audioItems = 0;
                        // The items are summed over all slides, because the one music item may sit
                        // on any of them. Zero and two both lead to unsupportedType.
                        for (const auto &slide : slides)
                            audioItems += slide->countOfAudioObjects();
                        if (audioItems != 1)
                            throw SVMediaImporter::ImportException(SVMediaImporter::ImportError::unsupportedType,
                                                                   file->identifier());
                        // This call posts its notifications itself, which is why dropOneSnippet
                        // gets no `inserted` function here.
                        insertMusicSnippet(slides, location, altAtDrop);
                        return true;
                    });
            };
        });
}

// Puts the slides of a music snippet into the show, on a new or a replaced audio item. Problems
// are thrown before the first change to the show; the caller, dropOneSnippet, catches them and
// reports them.
void SVStoryboardFileDrops::insertMusicSnippet(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                                               const SVMacStoryboardDropLocation &location, bool altAtDrop)
{
    using ImportError = SVMediaImporter::ImportError;
    using ImportException = SVMediaImporter::ImportException;
    const auto owner = m_root.document();
    if (owner && owner->isClosing())
        throw ImportException(ImportError::documentIsClosing);
    const auto controller = m_root.slideshowController();
    if (!controller || !owner)
        return;
    qint64 track = 0;
    qint64 slideIndex = 0;
    std::shared_ptr<SVAudioObject> replaced;
    // Both accepted kinds of location give a track and a slide. Replacing additionally needs the
    // old item, looked up now because it may have been deleted since the drop; if it is missing,
    // the drop fails instead of turning into an addition.
    if (const auto *added = location.as<SVMacStoryboardDropLocation::AddAudio>()) {
        track = added->trackIndex;
        slideIndex = added->slideIndex;
    } else if (const auto *replacing = location.as<SVMacStoryboardDropLocation::ReplaceAudio>()) {
        track = replacing->trackIndex;
        slideIndex = replacing->slideIndex;
        const auto slide = controller->objectInSlideObjectsAtIndex(qsizetype(slideIndex));
        replaced = slide ? slide->audioObjectWithTrackIndex(track) : nullptr;
        if (!replaced)
            throw ImportException(ImportError::invalidLocation);
    } else {
        throw ImportException(ImportError::invalidLocation);
    }
    // The show may have lost slides since the drop: the music starts at a slide of the show or right after it.
    if (track < 0 || track > 2 || slideIndex < 0 || slideIndex > controller->countOfSlideObjects())
        throw ImportException(ImportError::invalidLocation);
    // The music moves with the slides it spans; the snippet's texts land only on slides without layers.
    for (const auto &slide : slides) {
        // The flags are set on the snippet's own objects before they enter the show, so these
        // changes are not part of the user's undo step.
        for (const auto &audio : slide->audioObjects())
            audio->setLinkedToSlides(true);
        for (const auto &layer : slide->visualObjects())
            if (auto *text = dynamic_cast<SVTextObject *>(layer.get()))
                text->setDiscardable(true);
    }
    Options options(Options::fillBlankSlides);
    // The option key inverts the preference for this one drop. Preference on without the key, or
    // off with it, adjusts the slides to the audio markers; preference on with the key, or off
    // without it, leaves their durations alone.
    if (SVPrefs::shared().adjustSlideTimingForAudioMarkers() != altAtDrop)
        options = options | Options(Options::adjustSlideDurationToAudiomarkers);
    const auto changes = [&] {
        // The old item is deleted ahead of the insertion, which frees its track, and inside the
        // same step, so one undo brings it back and removes the new music.
        if (replaced)
            controller->deleteObject(replaced);
        const auto inserted = controller->insertMusicSnippet(slides, qsizetype(slideIndex), track, options);
        controller->select(inserted, true);
        controller->setPlayhead(slideIndex, false, true);
        controller->updateAuthoringState();
        if (const auto storyboard = m_root.storyboardViewController())
            storyboard->invalidateHorizontalLayout(qsizetype(slideIndex));
    };
    svstoryboarddrops::insertAsOneStep(owner->undoManager(), changes);
    // Both notifications are posted, so a listener for snippets in general hears of music snippets
    // too and need not register for the second name.
    platform::NotificationCenter::defaultCenter().post(didInsertSnippet);
    platform::NotificationCenter::defaultCenter().post(didInsertMusicSnippet);
}

// Inserts the first slide of a snippet either as a slide of its own or by moving its layers onto
// an existing slide. Answers true only if something was inserted, on which the caller's naming and
// notification depend.
bool SVStoryboardFileDrops::insertSnippetData(const SVDocument &snippet, const SVMacStoryboardDropLocation &location)
{
    const auto controller = m_root.slideshowController();
    const auto storyboard = m_root.storyboardViewController();
    const auto owner = m_root.document();
    if (!controller || !storyboard || !owner)
        return false;
    const auto insertSlide = location.as<SVMacStoryboardDropLocation::InsertSlide>();
    const auto insertLayer = location.as<SVMacStoryboardDropLocation::InsertLayer>();
    // `target` is set only for a layer location whose slide still exists. After the next test
    // either insertSlide or target is valid, so the second half of `changes` can use target and
    // insertLayer untested.
    const auto target = insertLayer ? controller->objectInSlideObjectsAtIndex(insertLayer->slideIndex) : nullptr;
    if (!insertSlide && !target)
        return false;
    bool inserted = false;
    const auto changes = [&] {
        // Throws what the import throws; the group then holds nothing of it.
        const auto slides = controller->importSlideObjects(
            snippet, Options(Options::adjustTransformsToDestinationStageSize | Options::localizeText));
        // `inserted` is still false at this point, so an empty snippet is answered like a drop
        // that did not happen.
        if (slides.empty())
            return;
        const auto slide = slides.front();
        // This is a copy of the list. It must be taken before the layers are removed from the
        // slide below, as the loop that inserts them into the target runs over it.
        const auto layers = slide->visualObjects();
        if (insertSlide) {
            controller->insert(slide, insertSlide->slideIndex);
            localizeSlideObject(*slide);
            // The chapter name is read after localizeSlideObject, so the search for duplicates
            // uses the translated name, the one the show displays, and not the text stored in the
            // snippet. A slide without a chapter passes none.
            const auto chapter = slide->chapterObject();
            controller->removeDuplicateChapters(chapter ? std::optional(chapter->name()) : std::nullopt,
                                                insertSlide->slideIndex);
            storyboard->invalidateHorizontalLayout(insertSlide->slideIndex);
            controller->select({slide}, layers, {}, true);
            controller->setPlayhead(insertSlide->slideIndex, true, true);
            inserted = true;
            return;
        }
        // The layers leave the snippet's slide for the target. A discardable layer (a background) of the
        // snippet arrives only at the bottom of the stack.
        for (qsizetype index = slide->countOfVisualObjects() - 1; index >= 0; --index)
            slide->removeObjectFromVisualObjectsAtIndex(index);
        qsizetype index = insertLayer->visualIndex;
        std::vector<std::shared_ptr<SVVisualObject>> added;
        for (const auto &layer : layers) {
            const auto *media = dynamic_cast<const SVMediaObject *>(layer.get());
            // Take the layers background, photo, title with the background discardable. At index 2
            // the background is skipped, the photo goes to 2 and the title to 3; at index 0 the
            // background goes in first, then the photo at 1 and the title at 2.
            if (media && media->isDiscardable() && index > 0)
                continue;
            // The target may have lost layers since the mark was made, so the index is limited to
            // its current count. With index 3 and a single layer left, the new layers go to 1, 2
            // and so on, still in their order.
            controller->insert(layer, target, std::min(index, target->countOfVisualObjects()));
            added.push_back(layer);
            ++index;
        }
        // The target slide takes over the snippet's name, and its chapter if it has one, even
        // though only layers were dropped. Its earlier name is overwritten.
        target->setName(slide->name());
        if (const auto chapter = slide->chapterObject()) {
            // The target needs a chapter object of its own first, because copyChapter writes into
            // an existing one.
            controller->addChapterObject(target);
            SVAuthoringSlideshowController::copyChapter(chapter.get(), target->chapterObject().get());
        }
        // Localizing comes after the name and the chapter have been copied, since these bring the
        // snippet's untranslated text with them.
        localizeSlideObject(*target);
        controller->select({target}, added, {}, true);
        controller->setPlayhead(insertLayer->slideIndex, true, true);
        inserted = true;
    };
    svstoryboarddrops::insertAsOneStep(owner->undoManager(), changes);
    // The answer is read after insertAsOneStep has returned, and `changes` writes to the local
    // variable by reference. This works only because the step runs its changes before it returns.
    return inserted;
}

// Replaces the name and notes of the slide, and those of its chapter if there is one, by their
// localized text in place. Layer texts are not touched here; the import is asked to handle text
// through its localizeText option.
void SVStoryboardFileDrops::localizeSlideObject(SVSlideObject &slide)
{
    slide.setName(SVLocalizedStringParser::localize(slide.name()));
    slide.setNotes(SVLocalizedStringParser::localize(slide.notes()));
    if (const auto chapter = slide.chapterObject()) {
        chapter->setName(SVLocalizedStringParser::localize(chapter->name()));
        chapter->setNotes(SVLocalizedStringParser::localize(chapter->notes()));
    }
}
