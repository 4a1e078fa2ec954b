#include "SVMacAuthoringStageContainerViewController.h"
#include "SVMacAuthoringStageView.h"
#include "SVMacAuthoringStageViewController.h"

#include "SVAuthoringSlideshowController.h"
#include "animation/SVSlideshowAnimationController.h"
#include "editingrenderers/SVAuthoringLayerRendererMixin.h"
#include "engine/SVLayerRendererProtocol.h"
#include "import/SVDraggedFile.h"
#include "import/SVMediaImporter.h"
#include "layers/SVMediaObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVisualObject.h"
#include "pane/SVMacAuthoringDocument.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVLocalizedStringParser.h"
#include "text/SVRTFCodec.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManager.h"

#include <QMimeData>
#include <QPointer>
#include <source_location>

namespace {

using ImportError = SVMediaImporter::ImportError;
using ImportException = SVMediaImporter::ImportException;
using Options = SVAuthoringSlideshowController::Options;
using platform::HVLogger;

const QString storyboardTable = QStringLiteral("SVMacStoryboardViewController");
// Styled text arrives as RTF under either name, depending on the program it comes from.
const QStringList rtfFormats = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")};
// More RTF than any text layer holds is not read.
constexpr qint64 maximumRTFSize = 64 * 1024 * 1024;

// The layer under the pointer during a drag, and its renderer: the target a drop replaces. Held weakly, so
// that a layer removed meanwhile is no target.
struct Target {
    std::weak_ptr<SVLayerRendererProtocol> renderer;
    std::weak_ptr<SVVisualObject> layer;
};
using SharedTarget = std::shared_ptr<Target>;

SVMacAuthoringStageView *stageViewOf(SVMacDropHandlerMixin &view)
{
    return dynamic_cast<SVMacAuthoringStageView *>(&view);
}

void log(HVLogger &category, HVLogger::Level level, const SVMacAuthoringStageView &view, const QString &handler,
         const QString &suffix)
{
    const std::source_location where = std::source_location::current();
    category.print(level, false, false, QString::fromUtf8(where.file_name()), QString::fromUtf8(where.function_name()),
                   static_cast<int>(where.line()), view.instanceIdentifier() + QLatin1Char('.') + handler + suffix);
}

void switchHighlightsOff(const SVMacAuthoringStageViewController &stage)
{
    for (const auto &entry : stage.layerRenderers()) {
        if (SVAuthoringLayerRendererMixin *mixin = entry.mixin(); mixin && mixin->isHighlighted())
            mixin->setHighlighted(false);
    }
}

// Follows the pointer: the layer under it becomes the target, and its renderer is highlighted where
// `replaces` says a drop would replace it.
Qt::DropAction track(SVMacAuthoringStageView &view, const SharedTarget &target, const SVMacDraggingInfo &info,
                     const std::function<std::optional<bool>(const SVVisualObject &layer, bool option)> &replaces)
{
    const auto stage = view.stageViewController();
    if (!stage)
        return Qt::IgnoreAction;
    switchHighlightsOff(*stage);
    const SVMacAuthoringStageViewController::Hit hit = stage->hitTest(info.location);
    *target = Target{hit.renderer, hit.layer};
    auto *mixin = dynamic_cast<SVAuthoringLayerRendererMixin *>(hit.renderer.get());
    if (mixin && hit.layer) {
        if (const std::optional<bool> highlighted = replaces(*hit.layer, info.isOptionDown()))
            mixin->setHighlighted(*highlighted);
    }
    return Qt::CopyAction;
}

// A drag entering or ending forgets the layer an earlier drag left under the pointer, so that a drop
// without a movement never replaces a stale target, and switches the highlights off.
SVMacDropHandler::Step forget(const SharedTarget &target, const QString &handler, const QString &suffix)
{
    return [target, handler, suffix](SVDocument &, SVMacDropHandlerMixin &mixin, const SVMacDraggingInfo *) {
        *target = Target();
        auto *view = stageViewOf(mixin);
        if (!view)
            return;
        if (const auto stage = view->stageViewController())
            switchHighlightsOff(*stage);
        log(platform::logStage(), HVLogger::Level::debug, *view, handler, suffix);
    };
}

SVMacDropHandler::Operation enterForgetting(const SharedTarget &target)
{
    return [target](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &) {
        *target = Target();
        return Qt::CopyAction;
    };
}

const SVDraggedFileCache::Files &cached()
{
    return SVDraggedFileCache::mediaFiles();
}

// What an editing step needs; none when any of it is missing, and the step then does nothing.
struct Editing {
    std::shared_ptr<SVMacAuthoringDocument> document;
    std::shared_ptr<SVAuthoringSlideshowController> controller;
    std::shared_ptr<SVMacAuthoringStageViewController> stage;
};

std::optional<Editing> editingOf(const QPointer<SVMacAuthoringStageView> &view)
{
    if (!view)
        return std::nullopt;
    Editing editing{view->document(), nullptr, view->stageViewController()};
    if (editing.document)
        editing.controller =
            std::dynamic_pointer_cast<SVAuthoringSlideshowController>(editing.document->slideshowController());
    if (!editing.document || !editing.controller || !editing.stage)
        return std::nullopt;
    return editing;
}

// The end of every drop's editing step: the slide and the layer selected, the stage's keyframe the
// target one, and the step named.
void finishStep(const Editing &editing, const std::shared_ptr<SVSlideObject> &slide,
                const std::vector<std::shared_ptr<SVVisualObject>> &layers, const QString &name)
{
    editing.controller->select({slide}, layers, {}, true);
    if (const auto container = editing.stage->containerViewController())
        container->setTargetKeyframeIndex(editing.stage->keyframeIndex());
    if (auto *undo = editing.document->undoManager())
        undo->setActionName(platform::localized(name, storyboardTable));
}

void logStep(const SVMacAuthoringStageView &view, const char *step)
{
    log(platform::logStoryboard(), HVLogger::Level::debug, view, QString::fromLatin1(step), QString());
}

// Adds a layer on top of the slide shown, with the default animation. Without a slide shown, a blank
// slide comes first when `makesSlide`, else nothing is added. With `keepsAnimatedFlag` the slide's own
// flag stays as it was.
bool addLayer(const QPointer<SVMacAuthoringStageView> &view, const std::shared_ptr<SVVisualObject> &object,
              bool makesSlide, bool keepsAnimatedFlag)
{
    if (view)
        logStep(*view, "add(_:)");
    const std::optional<Editing> editing = editingOf(view);
    if (!editing)
        return false;
    std::shared_ptr<SVSlideObject> slide = editing->stage->slideObject();
    if (!slide && makesSlide) {
        const auto slides = editing->controller->insertBlankSlide(editing->controller->playhead());
        editing->controller->select(std::vector<std::shared_ptr<SVModelObject>>(slides.begin(), slides.end()), true);
        slide = editing->stage->slideObject();
        if (!slide && !slides.empty())
            slide = slides.front();
    }
    if (!slide)
        return false;
    const qsizetype count = slide->countOfVisualObjects();
    const bool animated = slide->animated();
    editing->controller->insert(object, slide, count);
    if (const auto &animation = editing->controller->animationController())
        animation->applyDefaultAnimation({object}, false);
    finishStep(*editing, slide, {object}, QStringLiteral("Add"));
    if (keepsAnimatedFlag && slide->animated() != animated)
        slide->setAnimated(animated);
    return true;
}

std::shared_ptr<SVSlideObject> slideOf(const SVVisualObject &layer)
{
    return std::dynamic_pointer_cast<SVSlideObject>(layer.parent());
}

// The target keeps its place, animation and effects and takes the new media; a placeholder is filled.
void replaceMediaFile(const QPointer<SVMacAuthoringStageView> &view, const std::shared_ptr<SVVisualObject> &target,
                      const std::shared_ptr<SVVisualObject> &object)
{
    if (view)
        logStep(*view, "replaceMediaFile(of:with:)");
    const std::optional<Editing> editing = editingOf(view);
    const auto slide = slideOf(*target);
    if (!editing || !slide)
        return;
    if (target->isPlaceholder()) {
        editing->controller->insert(std::vector<std::shared_ptr<SVVisualObject>>{object}, slide->index().value_or(0),
                                    target->index().value_or(0),
                                    Options(Options::fillPlaceholders | Options::allowReplacing));
    } else {
        editing->controller->replaceMediaFile(target, object);
    }
    finishStep(*editing, slide, {target}, QStringLiteral("Replace"));
}

// The target text layer shows the new text; members of its smart groups follow.
void replaceText(const QPointer<SVMacAuthoringStageView> &view, const std::shared_ptr<SVTextObject> &target,
                 const SVTextObject &object)
{
    if (view)
        logStep(*view, "replaceText(of:with:)");
    const std::optional<Editing> editing = editingOf(view);
    const auto slide = slideOf(*target);
    if (!editing || !slide)
        return;
    target->setText(object.text());
    if (!target->smartGroupUUIDs().isEmpty())
        editing->controller->updateSmartGroupContentWithMasterVisualObject(target, false);
    finishStep(*editing, slide, {target}, QStringLiteral("Replace"));
}

// A drop whose import failed after it was answered: the log has it, and the user is told (a cancelled
// import and a closing document excepted).
void reportFailure(const QPointer<SVMacAuthoringStageView> &view,
                   const std::shared_ptr<SVMacAuthoringDocument> &document, const QString &handler, HVLogger &category,
                   std::exception_ptr error)
{
    const QString line = QStringLiteral(".onPerform error = ") + SVMediaImporter::describe(error);
    if (view)
        log(category, HVLogger::Level::error, *view, handler, line);
    else
        category.error(QStringLiteral("SVMacAuthoringStageView.") + handler + line);
    if (const SVPaneContext context = document ? document->paneContext() : SVPaneContext(); context.reportImportFailure)
        context.reportImportFailure(error);
}

std::shared_ptr<SVMediaImporter> importerOf(const SVMacAuthoringDocument &document)
{
    const SVPaneContext context = document.paneContext();
    return context.mediaImporter ? context.mediaImporter() : nullptr;
}

// Styled text of the drag as a new text layer; none when the drag holds no RTF that reads.
std::shared_ptr<SVTextObject> textObject(const QByteArray &rtf)
{
    if (rtf.isEmpty() || rtf.size() > maximumRTFSize)
        return nullptr;
    std::optional<SVAttributedString> text = SVRTFCodec::read(rtf);
    if (!text)
        return nullptr;
    auto object = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    object->setText(text);
    return object;
}

QByteArray styledTextOf(const QMimeData &data)
{
    for (const QString &format : rtfFormats) {
        if (data.hasFormat(format))
            return data.data(format);
    }
    return {};
}

// Replaces or adds the dropped text, as the target and the Option key say.
void placeText(const QPointer<SVMacAuthoringStageView> &view, const SharedTarget &target,
               const std::shared_ptr<SVTextObject> &object, bool option, bool keepsAnimatedFlag)
{
    const auto layer = std::dynamic_pointer_cast<SVTextObject>(target->layer.lock());
    if (layer && (layer->isPlaceholder() || option))
        replaceText(view, layer, *object);
    else
        addLayer(view, object, false, keepsAnimatedFlag);
}

std::optional<bool> replacesText(const SVVisualObject &layer, bool option)
{
    if (!dynamic_cast<const SVTextObject *>(&layer))
        return std::nullopt;
    return layer.isPlaceholder() || option;
}

// The layers of a one-slide snippet merged into the slide shown, which takes the snippet slide's name and
// chapter with their texts localized. The step is named "Insert" only when the slide changed, and only
// what was inserted is selected. A snippet whose slides cannot be taken over goes to `fail`.
void mergeSnippet(const QPointer<SVMacAuthoringStageView> &view, const SVDocument &snippet,
                  const std::function<void(std::exception_ptr)> &fail)
{
    const std::optional<Editing> editing = editingOf(view);
    if (!editing)
        return;
    std::vector<std::shared_ptr<SVSlideObject>> imported;
    try {
        imported = editing->controller->importSlideObjects(
            snippet, Options(Options::adjustTransformsToDestinationStageSize | Options::localizeText));
    } catch (...) {
        return fail(std::current_exception());
    }
    const auto slide = editing->stage->slideObject();
    if (imported.empty() || !slide || !slide->index())
        return;
    const std::shared_ptr<SVSlideObject> source = imported.front();
    const auto nameBefore = slide->name();
    const auto notesBefore = slide->notes();
    const bool hadChapter = slide->chapterObject() != nullptr;

    qsizetype index = slide->countOfVisualObjects();
    std::vector<std::shared_ptr<SVVisualObject>> inserted;
    const std::vector<std::shared_ptr<SVVisualObject>> layers = source->visualObjects();
    for (const auto &layer : layers) {
        // A layer meant to be thrown away stays only as the first layer of an empty slide.
        const auto media = std::dynamic_pointer_cast<SVMediaObject>(layer);
        if (media && media->isDiscardable() && index > 0)
            continue;
        editing->controller->insert(layer, slide, index++);
        inserted.push_back(layer);
    }
    slide->setName(source->name());
    if (const auto &chapter = source->chapterObject()) {
        editing->controller->addChapterObject(slide);
        SVAuthoringSlideshowController::copyChapter(chapter.get(), slide->chapterObject().get());
    }
    slide->setName(SVLocalizedStringParser::localize(slide->name()));
    slide->setNotes(SVLocalizedStringParser::localize(slide->notes()));
    if (const auto &chapter = slide->chapterObject()) {
        chapter->setName(SVLocalizedStringParser::localize(chapter->name()));
        chapter->setNotes(SVLocalizedStringParser::localize(chapter->notes()));
    }
    const bool changed = !inserted.empty() || slide->name() != nameBefore || slide->notes() != notesBefore ||
                         (slide->chapterObject() != nullptr) != hadChapter;
    if (!changed)
        return;
    editing->controller->select({slide}, inserted, {}, true);
    editing->controller->setPlayhead(*slide->index(), false, true);
    if (auto *undo = editing->document->undoManager())
        undo->setActionName(platform::localized(QStringLiteral("Insert"), storyboardTable));
}

// A handler that follows the pointer over the layers, highlighting those a drop would replace, and forgets
// its target when a drag enters and when it leaves or ends.
using Replaces = std::function<std::optional<bool>(const SVVisualObject &layer, bool option)>;
SVMacDropHandler trackingHandler(const QString &name, const SharedTarget &target, Replaces replaces)
{
    SVMacDropHandler handler;
    handler.onEntered = enterForgetting(target);
    handler.onUpdated = [target, name, replaces](SVDocument &, SVMacDropHandlerMixin &mixin,
                                                 const SVMacDraggingInfo &info) {
        auto *view = stageViewOf(mixin);
        if (!view)
            return Qt::IgnoreAction;
        const Qt::DropAction action = track(*view, target, info, replaces);
        log(platform::logStage(), HVLogger::Level::verbose, *view, name, QStringLiteral(".onUpdated"));
        return action;
    };
    handler.onExited = forget(target, name, QStringLiteral(".onExited"));
    handler.onEnded = forget(target, name, QStringLiteral(".onEnded"));
    return handler;
}

// What a drop of the one cached file keeps once the drag is over: the drag's view and document, the file,
// the importer, and where its failure goes.
struct FileDrop {
    QPointer<SVMacAuthoringStageView> view;
    std::shared_ptr<SVMacAuthoringDocument> document;
    std::shared_ptr<const SVDraggedFile> file;
    std::shared_ptr<SVMediaImporter> importer;
    std::function<void(std::exception_ptr)> fail;
};

std::optional<FileDrop> fileDrop(SVMacDropHandlerMixin &mixin, const QString &name, HVLogger &category)
{
    FileDrop drop;
    drop.view = stageViewOf(mixin);
    drop.document = drop.view ? drop.view->document() : nullptr;
    if (!drop.document || cached().empty())
        return std::nullopt;
    drop.file = cached().front();
    drop.importer = importerOf(*drop.document);
    if (!drop.importer)
        return std::nullopt;
    drop.fail = [view = drop.view, document = drop.document, name, &category](std::exception_ptr error) {
        reportFailure(view, document, name, category, error);
    };
    return drop;
}

// Starts a step of the drop's import (which throws at once while the document closes) and hands its
// result to `done` on the main queue while the document is still open; every failure goes to the drop's.
// False when the step could not start.
template <class T>
bool then(const FileDrop &drop, const std::function<SVPromise<T>()> &start, std::function<void(const T &)> done)
{
    try {
        start().then(
            [drop, done](const T &value) {
                if (drop.document->isClosing() || drop.document->isClosed())
                    return drop.fail(std::make_exception_ptr(ImportException(ImportError::documentIsClosing)));
                done(value);
            },
            drop.fail);
    } catch (...) {
        drop.fail(std::current_exception());
        return false;
    }
    return true;
}

} // namespace

SVMacDropHandler SVMacAuthoringStageView::dropSingleVisualFile()
{
    const QString name = QStringLiteral("dropSingleVisualFile()");
    const auto target = std::make_shared<Target>();
    SVMacDropHandler handler =
        trackingHandler(name, target, [](const SVVisualObject &layer, bool option) -> std::optional<bool> {
            return layer.isPlaceholder() || option;
        });
    handler.recognize = [](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &) {
        const auto &files = cached();
        return files.size() == 1 &&
               (files.front()->isImageType() || files.front()->isVideoType() || files.front()->isPDFType());
    };
    handler.onPerform = [target, name](SVDocument &, SVMacDropHandlerMixin &mixin, const SVMacDraggingInfo &info) {
        const std::optional<FileDrop> drop = fileDrop(mixin, name, platform::logStage());
        if (!drop)
            return false;
        // The keys held at the drop decide, not those seen while the pointer moved; the target is copied
        // now, as the drag is over before the import is.
        const bool option = info.isOptionDown();
        const Target dropTarget = *target;
        // The progress display of the one item, hidden once the import has finished or failed.
        drop->view->prepareProgress(1, false);
        FileDrop shown = *drop;
        shown.fail = [view = drop->view, fail = drop->fail](std::exception_ptr error) {
            fail(error);
            if (view)
                view->hideProgress();
        };
        return then<std::shared_ptr<SVVisualObject>>(
            shown, [drop] { return drop->importer->visualObjectPromise(drop->file); },
            [view = drop->view, dropTarget, option](const std::shared_ptr<SVVisualObject> &object) {
                const auto layer = dropTarget.layer.lock();
                if (layer && (layer->isPlaceholder() || option))
                    replaceMediaFile(view, layer, object);
                else
                    addLayer(view, object, true, true);
                if (view)
                    view->hideProgress();
            });
    };
    return handler;
}

SVMacDropHandler SVMacAuthoringStageView::dropSingleTextFile()
{
    const QString name = QStringLiteral("dropSingleTextFile()");
    const auto target = std::make_shared<Target>();
    SVMacDropHandler handler = trackingHandler(name, target, replacesText);
    handler.recognize = [](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &) {
        return cached().size() == 1 && cached().front()->isRTFType();
    };
    handler.onPerform = [target, name](SVDocument &, SVMacDropHandlerMixin &mixin, const SVMacDraggingInfo &info) {
        const std::optional<FileDrop> drop = fileDrop(mixin, name, platform::logStage());
        if (!drop)
            return false;
        const bool option = info.isOptionDown();
        const auto dropTarget = std::make_shared<Target>(*target);
        // The import reads the file (an RTFD folder by its text) off the main thread into a text layer.
        return then<std::shared_ptr<SVVisualObject>>(
            *drop, [drop] { return drop->importer->visualObjectPromise(drop->file); },
            [drop = *drop, dropTarget, option](const std::shared_ptr<SVVisualObject> &made) {
                const auto object = std::dynamic_pointer_cast<SVTextObject>(made);
                if (!object)
                    return drop.fail(std::make_exception_ptr(
                        ImportException(ImportError::unsupportedType, drop.file->identifier())));
                placeText(drop.view, dropTarget, object, option, true);
            });
    };
    return handler;
}

SVMacDropHandler SVMacAuthoringStageView::dropStyledText()
{
    const auto target = std::make_shared<Target>();
    SVMacDropHandler handler = trackingHandler(QStringLiteral("dropStyledText()"), target, replacesText);
    handler.recognize = [](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &info) {
        return info.data && std::any_of(rtfFormats.begin(), rtfFormats.end(),
                                        [&](const QString &format) { return info.data->hasFormat(format); });
    };
    handler.onPerform = [target](SVDocument &, SVMacDropHandlerMixin &mixin, const SVMacDraggingInfo &info) {
        const QPointer<SVMacAuthoringStageView> view = stageViewOf(mixin);
        if (!view || !info.data)
            return false;
        // Text that is empty or does not read is refused, and nothing changes.
        const std::shared_ptr<SVTextObject> object = textObject(styledTextOf(*info.data));
        if (!object)
            return false;
        placeText(view, target, object, info.isOptionDown(), false);
        return true;
    };
    return handler;
}

SVMacDropHandler SVMacAuthoringStageView::dropSingleSlideSnippetFile()
{
    const QString name = QStringLiteral("dropSingleSlideSnippetFile()");
    SVMacDropHandler handler;
    handler.recognize = [](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &) {
        if (cached().size() != 1 || !cached().front()->isSnippetType())
            return false;
        const platform::PlistDictionary metadata = cached().front()->mediaMetadata();
        const platform::PlistValue *count = metadata.find(QStringLiteral("slideCount"));
        return count && count->type() == platform::PlistValue::Type::integer && count->toInteger() == 1;
    };
    handler.onPerform = [name](SVDocument &, SVMacDropHandlerMixin &mixin, const SVMacDraggingInfo &) {
        const std::optional<FileDrop> drop = fileDrop(mixin, name, platform::logStoryboard());
        if (!drop)
            return false;
        return then<SVDraggedFile::Local>(
            *drop, [drop] { return drop->importer->urlPromise(drop->file); },
            [drop = *drop](const SVDraggedFile::Local &local) {
                then<std::shared_ptr<SVDocument>>(
                    drop, [drop, url = local.url] { return drop.importer->snippetDocumentPromise(url); },
                    [view = drop.view, fail = drop.fail](const std::shared_ptr<SVDocument> &snippet) {
                        mergeSnippet(view, *snippet, fail);
                    });
            });
    };
    return handler;
}
