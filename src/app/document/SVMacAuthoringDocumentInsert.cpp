#include "SVMacAuthoringDocument.h"
#include "SVMacAuthoringDocumentHandlers.h"

#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "storyboard/SVMacStoryboardViewController.h"

#include "SVAudioObjectMetadata.h"
#include "SVAuthoringSlideshowController.h"

#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "document/SVTypeIdentifier.h"
#include "import/SVImportProgress.h"
#include "import/SVImportProgressWindow.h"
#include "layers/SVImageObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVRTFCodec.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/SelectionValue.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UndoManager.h"

#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMessageBox>
#include <QStringDecoder>
#include <algorithm>

namespace {

using State = HVMenuItemHandler::State;
using Layers = std::vector<std::shared_ptr<SVVisualObject>>;

const QString storyboardTable = QStringLiteral("SVMacStoryboardViewController");
const QString toolbarTable = QStringLiteral("SVMacToolbarViewController");
const QString gestureTable = QStringLiteral("SVMacGesture+ContextMenu");

// The audio tracks: music, effects, narration.
constexpr qint64 audioTrackCount = 3;

State stateOf(const platform::DistinctValues<bool> &values)
{
    if (values.isMixed())
        return State::mixed;
    return values.unique().value_or(false) ? State::on : State::off;
}

// Extensions a file dialog offers for a type identifier (every identifier of the type table that conforms
// to it), or the text itself when it is a bare extension.
QStringList extensionsFor(const QString &type)
{
    QStringList extensions;
    bool known = false;
    for (const SVTypeIdentifier::Row &row : SVTypeIdentifier::table()) {
        if (row.identifier == type)
            known = true;
        if (SVTypeIdentifier::conforms(row.identifier, type))
            extensions << row.extensions;
    }
    if (!known && !type.contains(u'.'))
        extensions << type.toLower();
    extensions.removeDuplicates();
    return extensions;
}

QString nameFilter(const QStringList &types)
{
    QStringList patterns;
    for (const QString &type : types) {
        for (const QString &extension : extensionsFor(type))
            patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    }
    return patterns.isEmpty() ? QString() : QStringLiteral("(%1)").arg(patterns.join(u' '));
}

const QString plainTextType = QStringLiteral("public.plain-text");

// The style of a new text: the show's text defaults, with the system font at 100 points where the
// default font is not there.
SVTextAttributes newTextAttributes(const SVAuthoringSlideshowController &controller)
{
    using Defaults = SVAuthoringSlideshowController;
    SVTextAttributes attributes;
    attributes.font = controller.newFont(Defaults::defaultFontFamily().value_or(QStringLiteral("Gill Sans")),
                                         Defaults::defaultFontFace().value_or(QStringLiteral("Regular")),
                                         Defaults::defaultFontSize());
    if (!attributes.font) {
        QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        system.setPointSizeF(100.0);
        attributes.font = SVTextFont::fromQFont(system);
    }
    attributes.foregroundColor = Defaults::defaultFontColor();
    SVTextAttributes::ParagraphStyle paragraph;
    paragraph.alignment = Defaults::defaultTextAlignment();
    attributes.paragraphStyle = paragraph;
    return attributes;
}

// A text layer with the words of a plain text file (UTF-8) in the style of a new text; none for a file of
// another type, one that cannot be read or decoded, or one without words.
std::shared_ptr<SVVisualObject> plainTextLayer(const QUrl &url, const SVTextAttributes &attributes)
{
    const QString path = url.toLocalFile();
    const std::optional<QString> type = SVTypeIdentifier::forFile(path);
    if (!type || !SVTypeIdentifier::conforms(*type, plainTextType))
        return nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QStringDecoder decode(QStringDecoder::Utf8);
    QString words = decode(file.readAll());
    if (decode.hasError())
        return nullptr;
    words.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (words.endsWith(u'\n') || words.endsWith(u'\r'))
        words.chop(1);
    if (words.trimmed().isEmpty())
        return nullptr;
    auto layer = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    layer->setText(SVAttributedString(words, attributes));
    return layer;
}

} // namespace

// ---- Shared lookups ----

std::vector<std::shared_ptr<SVVisualObject>> SVMacAuthoringDocument::selectedLayers() const
{
    Layers layers;
    const auto controller = authoringController();
    if (!controller)
        return layers;
    for (const auto &object : controller->visualObjectsController()->selectedObjects()) {
        if (auto layer = std::dynamic_pointer_cast<SVVisualObject>(object))
            layers.push_back(std::move(layer));
    }
    return layers;
}

std::optional<std::pair<std::shared_ptr<SVVisualObject>, std::shared_ptr<SVSlideObject>>>
SVMacAuthoringDocument::uniqueSelectedLayer() const
{
    const Layers layers = selectedLayers();
    if (layers.size() != 1)
        return std::nullopt;
    auto slide = std::dynamic_pointer_cast<SVSlideObject>(layers.front()->parent());
    if (!slide)
        return std::nullopt;
    return std::make_pair(layers.front(), std::move(slide));
}

std::shared_ptr<SVSlideObject> SVMacAuthoringDocument::currentStageSlide() const
{
    const auto controller = authoringController();
    const auto container = authoringStageContainerViewController();
    if (!controller || !container)
        return nullptr;
    return container->slideObject();
}

QList<QUrl> SVMacAuthoringDocument::askForFiles(const FileRequest &request)
{
    if (chooseFiles)
        return chooseFiles(request);
    QFileDialog dialog(window());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, request.buttonLabel);
    const QString filter = nameFilter(request.allowedTypes);
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedUrls();
}

void SVMacAuthoringDocument::tellCommandProblem(const QString &message)
{
    platform::logStoryboard().warning(message);
    if (reportCommandProblem)
        reportCommandProblem(message);
    else
        QMessageBox::information(window(), QString(), message);
}

// ---- Inserting ----

SVPromise<std::vector<std::shared_ptr<SVModelObject>>>
SVMacAuthoringDocument::insertVisualFiles(const QStringList &types)
{
    using Inserted = std::vector<std::shared_ptr<SVModelObject>>;
    auto [promise, resolver] = SVPromise<Inserted>::pending();
    const auto controller = authoringController();
    const auto storyboard = storyboardViewController();
    if (!controller || !storyboard || refusesImports()) {
        resolver.fulfill({});
        return promise;
    }
    const qint64 index = controller->playhead();
    const QList<QUrl> urls = askForFiles({platform::localized(QStringLiteral("Insert"), storyboardTable), types, true});
    if (urls.isEmpty() || refusesImports()) {
        resolver.fulfill({});
        return promise;
    }
    // Plain text is taken where it is asked for: the text command's words become a title. Such files are
    // read here, as the layers they give need no copying or analysis.
    const bool takesPlainText = types.contains(plainTextType);
    VisualObjects titles;
    QList<QUrl> media;
    for (const QUrl &url : urls) {
        auto title = takesPlainText ? plainTextLayer(url, newTextAttributes(*controller)) : nullptr;
        if (title)
            titles.push_back(std::move(title));
        else
            media.push_back(url);
    }
    if (media.isEmpty()) {
        resolver.fulfill(insertImportedLayers(titles, index));
        return promise;
    }
    // The media import decides the kind before anything is copied, so that a file that gives no layer
    // leaves the package as it was.
    std::vector<DraggedFilePointer> items;
    for (const QUrl &url : media)
        items.push_back(std::make_shared<SVURLDraggedFile>(url));
    const auto progress = SVImportProgress::make(qint64(items.size()));
    const auto progressWindow = SVImportProgressWindow::begin(progress, window());
    const auto refused = std::make_shared<QStringList>();
    const std::weak_ptr<SVMacAuthoringDocument> weak = weakSelf();
    visualObjectsPromise(items, progress, refused)
        .then(
            [weak, index, refused, progressWindow, resolver, titles](VisualObjects layers) {
                progressWindow->end();
                const auto document = weak.lock();
                if (!document || document->refusesImports())
                    return resolver.fulfill({});
                if (!refused->isEmpty())
                    document->tellCommandProblem(
                        platform::localized(QStringLiteral("These files could not be inserted: %1"), storyboardTable)
                            .arg(refused->join(QStringLiteral(", "))));
                layers.insert(layers.begin(), titles.begin(), titles.end());
                resolver.fulfill(document->insertImportedLayers(layers, index));
            },
            // A cancelled or closing import has nothing to tell; the document logged the failure.
            [progressWindow, resolver](std::exception_ptr) {
                progressWindow->end();
                resolver.fulfill({});
            });
    return promise;
}

void SVMacAuthoringDocument::insertAudioFile()
{
    const auto controller = authoringController();
    const auto storyboard = storyboardViewController();
    if (!controller || !storyboard)
        return;
    const qint64 index = controller->playhead();
    const QList<QUrl> urls =
        askForFiles({platform::localized(QStringLiteral("Insert"), storyboardTable), {SVTypeIdentifier::audio}, false});
    if (urls.isEmpty())
        return;
    const QUrl url = urls.front();
    const auto metadata = SVAudioObjectMetadata::metadata(url);
    const auto found = metadata.find(SVAudioObjectMetadata::MetadataKey::duration);
    const double duration = found == metadata.end() ? 0.0 : found->second.toDouble();

    // A place counts only where no item of that track plays: the controller's proposal is checked, and
    // when every track is taken at the playhead the first slide after it that has a free track is used.
    const auto freeAt = [&controller](qint64 track, qsizetype slide) {
        const auto playing = controller->activeAudioObjects(slide);
        return std::none_of(playing.begin(), playing.end(),
                            [track](const auto &audio) { return audio && audio->trackIndex() == track; });
    };
    std::optional<std::pair<qint64, qsizetype>> place;
    if (const auto track = controller->firstAvailableTrack(0, index); track && freeAt(*track, index))
        place = std::make_pair(*track, qsizetype(index));
    for (qint64 track = 0; !place && track < audioTrackCount; ++track) {
        if (freeAt(track, index))
            place = std::make_pair(track, qsizetype(index));
    }
    for (qint64 track = 0; !place && track < audioTrackCount; ++track) {
        const qsizetype slide = controller->firstAvailableSlideIndexAfter(track, index);
        if (slide <= controller->countOfSlideObjects() && freeAt(track, slide))
            place = std::make_pair(track, slide);
    }
    if (!place) {
        tellCommandProblem(platform::localized(
            QStringLiteral("There is no free place for the audio file on any track."), storyboardTable));
        return;
    }
    const auto [track, slideIndex] = *place;
    const qint64 lifetime = controller->proposedAudioLifetime(track, slideIndex, duration);
    const auto audio = controller->audioObject(url, track, lifetime);
    if (!audio) {
        tellCommandProblem(
            platform::localized(QStringLiteral("The audio file %1 could not be inserted."), storyboardTable)
                .arg(url.fileName()));
        return;
    }
    audio->setMediaFileIdentifier(url.toString());
    platform::UndoGroupGuard group(undoManager(), platform::localized(QStringLiteral("Insert"), storyboardTable));
    controller->insert(audio, track, slideIndex);
    controller->fixEndOfSlideshowByAddingOrRemovingBlankSlides(true, true);
    storyboard->invalidateHorizontalLayout(index);
    controller->select({}, {}, {audio}, true);
    controller->setPlayhead(index, false, true);
}

void SVMacAuthoringDocument::insertBlankSlide()
{
    const auto controller = authoringController();
    if (!controller)
        return;
    platform::UndoGroupGuard group(undoManager(),
                                   platform::localized(QStringLiteral("Insert Blank Slide"), toolbarTable));
    const auto slides = controller->insertBlankSlide(controller->playhead());
    controller->select(slides, {}, {}, true);
}

void SVMacAuthoringDocument::addText()
{
    const auto controller = authoringController();
    if (!controller)
        return;
    const auto selected = controller->slideObjectsController()->selectedObjects();
    const auto slide = selected.empty() ? nullptr : std::dynamic_pointer_cast<SVSlideObject>(selected.front());
    if (!slide)
        return;
    auto layer = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    layer->setText(SVAttributedString(platform::localized(QStringLiteral("Double-click to Edit"), toolbarTable),
                                      newTextAttributes(*controller)));
    platform::UndoGroupGuard group(undoManager(), platform::localized(QStringLiteral("Add Text"), toolbarTable));
    controller->insert(layer, slide, slide->countOfVisualObjects());
    controller->select({slide}, {layer}, {}, true);
}

// ---- Stacking order ----

bool SVMacAuthoringDocument::canSendToFront() const
{
    const auto unique = uniqueSelectedLayer();
    if (!unique || unique->second->locked())
        return false;
    return unique->first->index().value_or(0) < unique->second->countOfVisualObjects() - 1;
}

bool SVMacAuthoringDocument::canSendForward() const
{
    return canSendToFront();
}

bool SVMacAuthoringDocument::canSendBackward() const
{
    const auto unique = uniqueSelectedLayer();
    if (!unique || unique->second->locked())
        return false;
    const auto index = unique->first->index();
    return index && *index > 0;
}

bool SVMacAuthoringDocument::canSendToBack() const
{
    return canSendBackward();
}

void SVMacAuthoringDocument::moveSelectedLayer(qsizetype (*target)(qsizetype index, qsizetype count),
                                               const QString &actionName)
{
    const auto controller = authoringController();
    const auto unique = uniqueSelectedLayer();
    if (!controller || !unique)
        return;
    const auto &[layer, slide] = *unique;
    if (slide->locked())
        return;
    const qsizetype index = layer->index().value_or(0);
    const qsizetype count = slide->countOfVisualObjects();
    const qsizetype destination = target(index, count);
    if (destination < 0 || destination >= count || destination == index)
        return;
    platform::UndoGroupGuard group(undoManager(), platform::localized(actionName, gestureTable));
    controller->deleteObject(layer);
    // A layer the slide kept (the model refused to let it go) must not be inserted a second time.
    if (layer->parent())
        return;
    controller->insert(layer, slide, destination);
    controller->select({slide}, {layer}, {}, true);
}

void SVMacAuthoringDocument::sendToFront(QAction *)
{
    moveSelectedLayer([](qsizetype, qsizetype count) { return count - 1; }, QStringLiteral("Send to Front"));
}

void SVMacAuthoringDocument::sendForward(QAction *)
{
    moveSelectedLayer([](qsizetype index, qsizetype) { return index + 1; }, QStringLiteral("Send Forward"));
}

void SVMacAuthoringDocument::sendBackward(QAction *)
{
    moveSelectedLayer([](qsizetype index, qsizetype) { return index - 1; }, QStringLiteral("Send Backward"));
}

void SVMacAuthoringDocument::sendToBack(QAction *)
{
    moveSelectedLayer([](qsizetype, qsizetype) { return qsizetype(0); }, QStringLiteral("Send to Back"));
}

// ---- Layer flags ----

HVMenuItemHandler::State SVMacAuthoringDocument::flagState(LayerFlag flag) const
{
    const Layers layers = selectedLayers();
    if (layers.empty())
        return State::off;
    const auto read = [flag](const SVVisualObject &layer) {
        switch (flag) {
        case LayerFlag::locked:
            return layer.locked();
        case LayerFlag::hidden:
            return layer.hidden();
        case LayerFlag::mirrored:
            return layer.mirrored();
        case LayerFlag::discardable:
            return layer.isDiscardable();
        case LayerFlag::syncGeometry:
            return layer.syncTransforms();
        }
        return false;
    };
    platform::DistinctValues<bool> values;
    for (const auto &layer : layers) {
        if (values.add(read(*layer)) && values.isMixed())
            break;
    }
    return stateOf(values);
}

void SVMacAuthoringDocument::toggleFlag(LayerFlag flag)
{
    static const QString names[] = {QStringLiteral("Locked"), QStringLiteral("Hidden"), QStringLiteral("Mirrored"),
                                    QStringLiteral("Discardable"), QStringLiteral("Sync Geometry")};
    const Layers layers = selectedLayers();
    if (layers.empty())
        return;
    const bool value = flagState(flag) != State::on;
    platform::UndoGroupGuard group(undoManager(), platform::localized(names[int(flag)], gestureTable));
    for (const auto &layer : layers) {
        switch (flag) {
        case LayerFlag::locked:
            layer->setLocked(value);
            break;
        case LayerFlag::hidden:
            layer->setHidden(value);
            break;
        case LayerFlag::mirrored:
            layer->setMirrored(value);
            break;
        case LayerFlag::discardable:
            layer->setDiscardable(value);
            break;
        case LayerFlag::syncGeometry:
            layer->setSyncTransforms(value);
            break;
        }
    }
}

HVMenuItemHandler::State SVMacAuthoringDocument::lockedState() const
{
    return flagState(LayerFlag::locked);
}
HVMenuItemHandler::State SVMacAuthoringDocument::hiddenState() const
{
    return flagState(LayerFlag::hidden);
}
HVMenuItemHandler::State SVMacAuthoringDocument::mirroredState() const
{
    return flagState(LayerFlag::mirrored);
}
HVMenuItemHandler::State SVMacAuthoringDocument::discardableState() const
{
    return flagState(LayerFlag::discardable);
}
HVMenuItemHandler::State SVMacAuthoringDocument::syncGeometryState() const
{
    return flagState(LayerFlag::syncGeometry);
}

HVMenuItemHandler::State SVMacAuthoringDocument::smartGroupState() const
{
    const auto controller = authoringController();
    const Layers layers = selectedLayers();
    if (!controller || layers.empty())
        return State::off;
    switch (controller->smartGroupStatus(layers)) {
    case SVAuthoringSlideshowController::SmartGroupStatus::none:
        return State::off;
    case SVAuthoringSlideshowController::SmartGroupStatus::partial:
        return State::mixed;
    case SVAuthoringSlideshowController::SmartGroupStatus::full:
        return State::on;
    }
    return State::off;
}

HVMenuItemHandler::State SVMacAuthoringDocument::pseudo3DLayerState() const
{
    const auto controller = authoringController();
    const Layers layers = selectedLayers();
    if (!controller || layers.empty())
        return State::off;
    const std::optional<bool> state = controller->pseudo3DLayerState(layers);
    return !state ? State::mixed : *state ? State::on : State::off;
}

bool SVMacAuthoringDocument::canToggleLocked() const
{
    return !selectedLayers().empty();
}
bool SVMacAuthoringDocument::canToggleHidden() const
{
    return canToggleLocked() && lockedState() != State::on;
}
bool SVMacAuthoringDocument::canToggleMirrored() const
{
    return canToggleHidden();
}
bool SVMacAuthoringDocument::canToggleDiscardable() const
{
    return canToggleHidden();
}
bool SVMacAuthoringDocument::canToggleSyncGeometry() const
{
    return canToggleHidden();
}

bool SVMacAuthoringDocument::canToggleSmartGroup() const
{
    const auto controller = authoringController();
    return controller && canToggleHidden() && controller->canCreateSmartGroup(selectedLayers());
}

bool SVMacAuthoringDocument::canTogglePseudo3DLayer() const
{
    const auto controller = authoringController();
    return controller && controller->canTogglePseudo3DLayer(selectedLayers());
}

void SVMacAuthoringDocument::toggleLocked(QAction *)
{
    toggleFlag(LayerFlag::locked);
}
void SVMacAuthoringDocument::toggleHidden(QAction *)
{
    toggleFlag(LayerFlag::hidden);
}
void SVMacAuthoringDocument::toggleMirrored(QAction *)
{
    toggleFlag(LayerFlag::mirrored);
}
void SVMacAuthoringDocument::toggleSyncGeometry(QAction *)
{
    toggleFlag(LayerFlag::syncGeometry);
}
void SVMacAuthoringDocument::toggleDiscardable(QAction *)
{
    toggleFlag(LayerFlag::discardable);
}

void SVMacAuthoringDocument::toggleSmartGroup(QAction *)
{
    const auto controller = authoringController();
    const Layers layers = selectedLayers();
    if (!controller || layers.empty())
        return;
    platform::UndoGroupGuard group(undoManager(), platform::localized(QStringLiteral("Smart Group"), gestureTable));
    controller->toggleSmartGroup(layers.front());
}

void SVMacAuthoringDocument::togglePseudo3DLayer(QAction *)
{
    const auto controller = authoringController();
    if (!controller)
        return;
    platform::UndoGroupGuard group(undoManager(), platform::localized(QStringLiteral("Pseudo 3D Stack"), gestureTable));
    controller->togglePseudo3DLayer(selectedLayers());
}

// ---- Handler lists ----

namespace {

using commandhandlers::handler;
using commandhandlers::WeakDocument;

} // namespace

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Slideshow_Insert()
{
    const WeakDocument weak = commandhandlers::weakDocument(*this);
    const auto files = [weak](const QString &identifier, QStringList types) {
        return handler(weak, identifier,
                       [types](SVMacAuthoringDocument &document, QAction &) { document.insertVisualFiles(types); });
    };
    return {
        files(QStringLiteral("slideshow.insert.images"), {SVTypeIdentifier::image, SVTypeIdentifier::pdf}),
        files(QStringLiteral("slideshow.insert.videos"), {SVTypeIdentifier::movie}),
        files(QStringLiteral("slideshow.insert.text"), {QStringLiteral("public.rtf"), plainTextType}),
        files(QStringLiteral("slideshow.insert.map"), {QStringLiteral("gpx")}),
        handler(weak, QStringLiteral("slideshow.insert.audio"),
                [](SVMacAuthoringDocument &document, QAction &) { document.insertAudioFile(); }),
        handler(weak, QStringLiteral("slideshow.insert.blank-slide"),
                [](SVMacAuthoringDocument &document, QAction &) { document.insertBlankSlide(); }),
        handler(weak, QStringLiteral("slideshow.insert.text-layer"),
                [](SVMacAuthoringDocument &document, QAction &) { document.addText(); }),
    };
}

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Slideshow_Chapter()
{
    const WeakDocument weak = commandhandlers::weakDocument(*this);
    // Each chapter item works on the slide the stage shows at the moment it is validated or chosen.
    using Storyboard = std::shared_ptr<SVMacStoryboardViewController>;
    using Slide = std::shared_ptr<SVSlideObject>;
    const auto withSlide = [](const SVMacAuthoringDocument &document, auto &&use) {
        const Storyboard storyboard = document.storyboardViewController();
        const Slide slide = document.currentStageSlide();
        return storyboard && slide ? use(*storyboard, slide) : decltype(use(*storyboard, slide))();
    };
    return {
        handler(
            weak, QStringLiteral("slideshow.chapter.add"),
            [withSlide](SVMacAuthoringDocument &document, QAction &) {
                withSlide(document, [](SVMacStoryboardViewController &storyboard, const Slide &slide) {
                    storyboard.addRemoveChapter(slide);
                });
            },
            {}, {},
            [withSlide](const SVMacAuthoringDocument &document, QAction &) {
                return withSlide(
                    document,
                    [](SVMacStoryboardViewController &storyboard, const Slide &slide) -> std::optional<QString> {
                        return storyboard.addRemoveChapterMenuItemTitle(slide);
                    });
            }),
        handler(
            weak, QStringLiteral("slideshow.chapter.options"),
            [withSlide](SVMacAuthoringDocument &document, QAction &) {
                withSlide(document, [](SVMacStoryboardViewController &storyboard, const Slide &slide) {
                    storyboard.showChapterOptions(slide);
                });
            },
            [withSlide](const SVMacAuthoringDocument &document, QAction &) {
                return withSlide(document, [](SVMacStoryboardViewController &storyboard, const Slide &slide) {
                    return storyboard.canShowChapterOptions(slide);
                });
            }),
        handler(
            weak, QStringLiteral("slideshow.chapter.toggle"),
            [withSlide](SVMacAuthoringDocument &document, QAction &) {
                withSlide(document, [](SVMacStoryboardViewController &storyboard, const Slide &slide) {
                    storyboard.toggleChapter(slide);
                });
            },
            [withSlide](const SVMacAuthoringDocument &document, QAction &) {
                return withSlide(document, [](SVMacStoryboardViewController &storyboard, const Slide &slide) {
                    return storyboard.canToggleChapter(slide);
                });
            },
            {},
            [withSlide](const SVMacAuthoringDocument &document, QAction &) {
                return withSlide(
                    document,
                    [](SVMacStoryboardViewController &storyboard, const Slide &slide) -> std::optional<QString> {
                        return storyboard.toggleChapterMenuItemTitle(slide);
                    });
            }),
        handler(
            weak, QStringLiteral("slideshow.chapter.expand-all"),
            [](SVMacAuthoringDocument &document, QAction &) {
                if (const auto storyboard = document.storyboardViewController())
                    storyboard->expandAllChapters();
            },
            [](const SVMacAuthoringDocument &document, QAction &) {
                const auto storyboard = document.storyboardViewController();
                return storyboard && storyboard->canExpandAllChapters();
            }),
        handler(
            weak, QStringLiteral("slideshow.chapter.collapse-all"),
            [](SVMacAuthoringDocument &document, QAction &) {
                if (const auto storyboard = document.storyboardViewController())
                    storyboard->collapseAllChapters();
            },
            [](const SVMacAuthoringDocument &document, QAction &) {
                const auto storyboard = document.storyboardViewController();
                return storyboard && storyboard->canCollapseAllChapters();
            }),
    };
}

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Slideshow_Layer()
{
    const WeakDocument weak = commandhandlers::weakDocument(*this);
    using Action = void (SVMacAuthoringDocument::*)(QAction *);
    using Condition = bool (SVMacAuthoringDocument::*)() const;
    using StateRead = State (SVMacAuthoringDocument::*)() const;
    const auto entry = [weak](const QString &identifier, Action action, Condition condition,
                              StateRead state = nullptr) {
        return handler(
            weak, identifier, [action](SVMacAuthoringDocument &document, QAction &item) { (document.*action)(&item); },
            [condition](const SVMacAuthoringDocument &document, QAction &) { return (document.*condition)(); },
            state ? std::function<State(const SVMacAuthoringDocument &, QAction &)>(
                        [state](const SVMacAuthoringDocument &document, QAction &) { return (document.*state)(); })
                  : nullptr);
    };
    using D = SVMacAuthoringDocument;
    return {
        entry(QStringLiteral("slideshow.layer.send-to-front"), &D::sendToFront, &D::canSendToFront),
        entry(QStringLiteral("slideshow.layer.send-forward"), &D::sendForward, &D::canSendForward),
        entry(QStringLiteral("slideshow.layer.send-backward"), &D::sendBackward, &D::canSendBackward),
        entry(QStringLiteral("slideshow.layer.send-to-back"), &D::sendToBack, &D::canSendToBack),
        entry(QStringLiteral("slideshow.layer.locked"), &D::toggleLocked, &D::canToggleLocked, &D::lockedState),
        entry(QStringLiteral("slideshow.layer.hidden"), &D::toggleHidden, &D::canToggleHidden, &D::hiddenState),
        entry(QStringLiteral("slideshow.layer.mirrored"), &D::toggleMirrored, &D::canToggleMirrored, &D::mirroredState),
        entry(QStringLiteral("slideshow.layer.discardable"), &D::toggleDiscardable, &D::canToggleDiscardable,
              &D::discardableState),
        entry(QStringLiteral("slideshow.layer.smart-group"), &D::toggleSmartGroup, &D::canToggleSmartGroup,
              &D::smartGroupState),
        entry(QStringLiteral("slideshow.layer.pseudo3D"), &D::togglePseudo3DLayer, &D::canTogglePseudo3DLayer,
              &D::pseudo3DLayerState),
    };
}
