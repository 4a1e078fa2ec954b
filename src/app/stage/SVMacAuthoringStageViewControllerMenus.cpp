// The stage's menu commands, its cut, copy and paste of layers, geometry and animation, and the sections of
// the layers' context menus.

#include "SVMacAuthoringStageContainerViewController.h"
#include "SVMacAuthoringStageViewController.h"
#include "SVMacStageMenu.h"

#include "document/SVMacAuthoringDocument.h"
#include "inspectors/SVMacTransformViewController.h"
#include "pasteboard/SVMacPasteboard.h"

#include "SVAuthoringSlideshowController.h"
#include "animation/SVSlideshowAnimationController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "document/SVWorkingFolderSweep.h"
#include "effects/SVBackgroundRemovalEffectObject.h"
#include "effects/SVMaskEffectObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVEnvelope.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/PropertyList.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UndoManager.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QWidget>

namespace {

using State = HVMenuItemHandler::State;
using Pasteboard = SVMacPasteboard;
using AnimationParams = SVMacAuthoringStageViewController::AnimationParams;

const QString stageTable = QStringLiteral("SVMacAuthoringStageViewController");

QString stageText(const QString &key)
{
    return platform::localized(key, stageTable);
}

// ---- Clipboard forms ----

const QString layersMimeType = QStringLiteral("application/x-slidovia-layers");
const QString geometryMimeType = QStringLiteral("application/x-slidovia-geometry");
const QString animationMimeType = QStringLiteral("application/x-slidovia-animation");

// The places a layer keeps a media file of its own.
struct MediaSlot {
    const char *name;
    std::function<std::shared_ptr<SVMediaFileRef>(const SVVisualObject &)> get;
    std::function<void(SVVisualObject &, const std::shared_ptr<SVMediaFileRef> &)> set;
};

const std::vector<MediaSlot> &mediaSlots()
{
    static const std::vector<MediaSlot> list{
        {"working", [](const SVVisualObject &layer) { return layer.workingFileRef(); },
         [](SVVisualObject &layer, const std::shared_ptr<SVMediaFileRef> &ref) { layer.setWorkingFileRef(ref); }},
        {"mask",
         [](const SVVisualObject &layer) {
             const auto mask = layer.effectMask();
             return mask ? mask->fileRef() : nullptr;
         },
         [](SVVisualObject &layer, const std::shared_ptr<SVMediaFileRef> &ref) {
             if (const auto mask = layer.effectMask())
                 mask->setFileRef(ref);
         }},
        {"backgroundRemoval",
         [](const SVVisualObject &layer) {
             const auto removal = layer.effectBackgroundRemoval();
             return removal ? removal->fileRef() : nullptr;
         },
         [](SVVisualObject &layer, const std::shared_ptr<SVMediaFileRef> &ref) {
             if (const auto removal = layer.effectBackgroundRemoval())
                 removal->setFileRef(ref);
         }},
        {"routeHead",
         [](const SVVisualObject &layer) {
             const auto *map = dynamic_cast<const SVMapObject *>(&layer);
             return map ? map->routeHeadFileRef() : nullptr;
         },
         [](SVVisualObject &layer, const std::shared_ptr<SVMediaFileRef> &ref) {
             if (auto *map = dynamic_cast<SVMapObject *>(&layer))
                 map->setRouteHeadFileRef(ref);
         }},
    };
    return list;
}

platform::CodingUserInfo copyUserInfo()
{
    return SVModelObject::codingUserInfo(SVModelObject::CodingPurpose::deepCopy);
}

template <class T> std::shared_ptr<T> decodeObject(const platform::PlistValue &value)
{
    try {
        return SVModelObject::make<T>(platform::StructuredDecoder(value, copyUserInfo()));
    } catch (const std::exception &error) {
        throw Pasteboard::MalformedData(error.what());
    }
}

platform::PlistValue readStoredForm(const QByteArray &bytes, const QString &kind)
{
    try {
        const platform::PlistValue root = platform::PropertyList::read(bytes);
        if (root.type() != platform::PlistValue::Type::dictionary)
            throw Pasteboard::MalformedData(("no " + kind + " record").toStdString());
        return root;
    } catch (const Pasteboard::MalformedData &) {
        throw;
    } catch (const std::exception &error) {
        throw Pasteboard::MalformedData(error.what());
    }
}

const platform::PlistValue &entry(const platform::PlistValue &root, const QString &key)
{
    const platform::PlistValue *value = root.toDictionary().find(key);
    if (!value)
        throw Pasteboard::MalformedData(("missing " + key).toStdString());
    return *value;
}

// A location read from the clipboard may name any file: only files in a working folder of this program or
// in a slideshow package are taken. Links are followed first, so that none leads out of such a folder.
bool isInProgramFolder(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    QDir folder = QFileInfo(canonical.isEmpty() ? QDir::cleanPath(path) : canonical).dir();
    for (;;) {
        const QString name = folder.dirName();
        const bool working = (name.startsWith(QLatin1String("Slidovia-working-")) ||
                              name.startsWith(QLatin1String(".Slidovia-working-"))) &&
                             QFileInfo(folder.filePath(SVWorkingFolderSweep::lockFileName)).isFile();
        const bool package =
            name.endsWith(QLatin1String(".svs")) && QFileInfo(folder.filePath(SVDocument::plistFileName)).isFile();
        if (working || package)
            return true;
        if (folder.isRoot() || !folder.cdUp())
            return false;
    }
}

// A layer travels as a copy held by a slide of its own (so that its class is stored the way a document
// stores it), with the absolute locations of its media files, which the pasting document imports.
QByteArray encodeLayer(const SVVisualObject &layer)
{
    const auto copy = layer.deepCopyAs<SVVisualObject>();
    if (!copy)
        throw std::runtime_error("the layer cannot be copied");
    platform::PlistDictionary media;
    for (const MediaSlot &slot : mediaSlots()) {
        const auto reference = slot.get(layer);
        if (const std::optional<QUrl> url = reference ? reference->url() : std::nullopt; url && url->isLocalFile())
            media.insert(QString::fromLatin1(slot.name), url->toLocalFile());
    }
    const auto holder = SVModelObject::make<SVSlideObject>(std::vector<std::shared_ptr<SVVisualObject>>{copy});
    platform::PlistDictionary root;
    root.insert(QStringLiteral("slide"), platform::StructuredEncoder::encodeToValue(*holder, copyUserInfo()));
    root.insert(QStringLiteral("media"), media);
    return platform::PropertyList::writeBinary(root);
}

std::shared_ptr<SVVisualObject> decodeLayer(const QByteArray &bytes)
{
    const platform::PlistValue root = readStoredForm(bytes, QStringLiteral("layer"));
    const auto holder = decodeObject<SVSlideObject>(entry(root, QStringLiteral("slide")));
    if (holder->countOfVisualObjects() != 1)
        throw Pasteboard::MalformedData("the record holds no single layer");
    const auto layer = holder->visualObjects().front();
    holder->removeObjectFromVisualObjectsAtIndex(0);
    const platform::PlistValue &media = entry(root, QStringLiteral("media"));
    if (media.type() != platform::PlistValue::Type::dictionary)
        throw Pasteboard::MalformedData("the media entry is no record");
    // The files lie outside any document of this program: the references name them by location.
    for (const MediaSlot &slot : mediaSlots()) {
        const platform::PlistValue *path = media.toDictionary().find(QString::fromLatin1(slot.name));
        if (!path)
            continue;
        if (path->type() != platform::PlistValue::Type::string || !QFileInfo(path->toString()).isAbsolute())
            throw Pasteboard::MalformedData("a media location is no absolute path");
        if (!isInProgramFolder(path->toString()))
            throw Pasteboard::MalformedData("a media location lies outside the program's folders");
        if (slot.get(*layer))
            slot.set(*layer, SVMediaFileRef::make(QUrl::fromLocalFile(path->toString())));
    }
    return layer;
}

QByteArray encodeTransform(const SVTransform &transform)
{
    platform::PlistDictionary root;
    root.insert(QStringLiteral("transform"), platform::StructuredEncoder::encodeToValue(transform, copyUserInfo()));
    return platform::PropertyList::writeBinary(root);
}

std::shared_ptr<SVTransform> decodeTransform(const QByteArray &bytes)
{
    return decodeObject<SVTransform>(
        entry(readStoredForm(bytes, QStringLiteral("geometry")), QStringLiteral("transform")));
}

QByteArray encodeAnimation(const AnimationParams &params)
{
    if (!params.speed)
        throw std::runtime_error("no envelope");
    platform::PlistArray transforms;
    for (const auto &transform : params.transforms)
        if (transform)
            transforms.push_back(platform::StructuredEncoder::encodeToValue(*transform, copyUserInfo()));
    platform::PlistDictionary root;
    root.insert(QStringLiteral("speed"), platform::StructuredEncoder::encodeToValue(*params.speed, copyUserInfo()));
    root.insert(QStringLiteral("transforms"), transforms);
    return platform::PropertyList::writeBinary(root);
}

std::shared_ptr<AnimationParams> decodeAnimation(const QByteArray &bytes)
{
    const platform::PlistValue root = readStoredForm(bytes, QStringLiteral("animation"));
    auto params = std::make_shared<AnimationParams>();
    params->speed = decodeObject<SVEnvelope>(entry(root, QStringLiteral("speed")));
    const platform::PlistValue &transforms = entry(root, QStringLiteral("transforms"));
    if (transforms.type() != platform::PlistValue::Type::array)
        throw Pasteboard::MalformedData("the transforms are no list");
    for (const platform::PlistValue &value : transforms.toArray())
        params->transforms.push_back(decodeObject<SVTransform>(value));
    return params;
}

// The copy's media brought into the document that receives it, from the files the source names. True when
// every file could be brought in; a file that has gone leaves the copy unusable.
bool importMedia(const SVVisualObject &source, SVVisualObject &copy, SVDocument &destination, QString &missing)
{
    for (const MediaSlot &slot : mediaSlots()) {
        const auto reference = slot.get(source);
        if (!reference || !slot.get(copy))
            continue;
        const std::optional<QUrl> url = reference->url();
        if (!url || !url->isLocalFile() || !QFileInfo::exists(url->toLocalFile())) {
            missing = url ? url->toLocalFile() : reference->subPath().value_or(QString());
            return false;
        }
        std::shared_ptr<SVMediaFileRef> imported;
        try {
            imported = destination.importMediaFile(*url);
        } catch (const std::exception &error) {
            platform::logGeneral().warning(QStringLiteral("Pasting: %1 not imported: %2")
                                               .arg(url->toLocalFile(), QString::fromUtf8(error.what())));
        }
        if (!imported) {
            missing = url->toLocalFile();
            return false;
        }
        slot.set(copy, imported);
    }
    return true;
}

} // namespace

void SVMacAuthoringStageViewController::registerPasteboardForms()
{
    static const bool registered = [] {
        auto &pasteboard = Pasteboard::shared();
        pasteboard.registerCodec<SVVisualObject>({layersMimeType, encodeLayer, decodeLayer});
        pasteboard.registerCodec<SVTransform>({geometryMimeType, encodeTransform, decodeTransform});
        pasteboard.registerCodec<AnimationParams>({animationMimeType, encodeAnimation, decodeAnimation});
        return true;
    }();
    Q_UNUSED(registered);
}

void SVMacAuthoringStageViewController::nameUndoStep(const QString &name) const
{
    if (auto *undo = undoManager())
        undo->setActionName(name);
}

// ---- Menu commands ----

HVMenuItemHandlers SVMacAuthoringStageViewController::menuItemHandlers() const
{
    registerPasteboardForms();
    const std::weak_ptr<SVMacAuthoringStageViewController> weak =
        std::const_pointer_cast<SVMacAuthoringStageViewController>(
            std::static_pointer_cast<const SVMacAuthoringStageViewController>(shared_from_this()));
    using Stage = SVMacAuthoringStageViewController;
    const auto command = [weak](const char *identifier, std::function<bool(Stage &)> enabled,
                                std::function<void(Stage &)> action) {
        HVMenuItemHandler handler;
        handler.identifier = QString::fromLatin1(identifier);
        handler.isEnabled = [weak, enabled](QAction &) {
            const auto stage = weak.lock();
            return stage && enabled(*stage);
        };
        handler.action = [weak, action](QAction &) {
            if (const auto stage = weak.lock())
                action(*stage);
        };
        return handler;
    };
    HVMenuItemHandlers handlers;
    HVMenuItemHandler pin = command(
        "edit.pin-layer-selection",
        [](Stage &stage) {
            const auto container = stage.containerViewController();
            return container && container->targetTransform();
        },
        [](Stage &stage) {
            if (const auto container = stage.containerViewController())
                container->togglePinnedVisualObject();
        });
    pin.state = [weak](QAction &) {
        const auto stage = weak.lock();
        const auto container = stage ? stage->containerViewController() : nullptr;
        return container && container->pinnedVisualObject() ? State::on : State::off;
    };
    handlers.push_back(std::move(pin));

    HVMenuItemHandler counterpart = command(
        "edit.select-counterpart-layer",
        [](Stage &stage) {
            const auto container = stage.containerViewController();
            return container && container->targetVisualObject();
        },
        [](Stage &stage) {
            if (const auto container = stage.containerViewController())
                container->toggleTargetKeyframeIndex();
        });
    counterpart.title = [weak](QAction &) -> std::optional<QString> {
        const auto stage = weak.lock();
        const auto container = stage ? stage->containerViewController() : nullptr;
        if (!container)
            return std::nullopt;
        // Without a target layer the start keyframe is not "the target": the title offers the start stage.
        return container->targetVisualObject() && container->targetKeyframeIndex() <= 0
                   ? stageText(QStringLiteral("Select Layer at Finish"))
                   : stageText(QStringLiteral("Select Layer at Start"));
    };
    handlers.push_back(std::move(counterpart));

    handlers.push_back(command(
        "edit.edit-geometry", [](Stage &stage) { return stage.canEditGeometry(); },
        [](Stage &stage) { stage.editGeometry(); }));
    handlers.push_back(command(
        "edit.copy-geometry", [](Stage &stage) { return stage.canCopyGeometry(); },
        [](Stage &stage) { stage.copyGeometry(); }));
    handlers.push_back(command(
        "edit.paste-geometry", [](Stage &stage) { return stage.canPasteGeometry(); },
        [](Stage &stage) { stage.pasteGeometry(); }));

    const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(this->document());
    const std::weak_ptr<SVMacAuthoringDocument> weakDocument = document;
    HVMenuItemHandler sync;
    sync.identifier = QStringLiteral("edit.sync-geometry");
    sync.state = [weakDocument](QAction &) {
        const auto owner = weakDocument.lock();
        return owner ? owner->syncGeometryState() : State::off;
    };
    sync.isEnabled = [weakDocument](QAction &) {
        const auto owner = weakDocument.lock();
        return owner && owner->canToggleSyncGeometry();
    };
    sync.action = [weakDocument](QAction &item) {
        if (const auto owner = weakDocument.lock())
            owner->toggleSyncGeometry(&item);
    };
    handlers.push_back(std::move(sync));

    handlers.push_back(command(
        "edit.copy-animation", [](Stage &stage) { return stage.canCopyAnimation(); },
        [](Stage &stage) { stage.copyAnimation(); }));
    handlers.push_back(command(
        "edit.paste-animation", [](Stage &stage) { return stage.canPasteAnimation(); },
        [](Stage &stage) { stage.pasteAnimation(); }));
    return handlers;
}

// ---- Validation ----

bool SVMacAuthoringStageViewController::canEditGeometry() const
{
    const auto container = containerViewController();
    return container && container->targetTransform();
}

bool SVMacAuthoringStageViewController::canCopyGeometry() const
{
    return canEditGeometry();
}

bool SVMacAuthoringStageViewController::canPasteGeometry() const
{
    registerPasteboardForms();
    return canEditGeometry() && Pasteboard::shared().canPaste<SVTransform>();
}

bool SVMacAuthoringStageViewController::canCopyAnimation() const
{
    return targetVisualObject() != nullptr;
}

bool SVMacAuthoringStageViewController::canPasteAnimation() const
{
    registerPasteboardForms();
    return canCopyAnimation() && Pasteboard::shared().canPaste<AnimationParams>();
}

bool SVMacAuthoringStageViewController::canCopyLayer() const
{
    const auto controller = authoringController();
    return controller && controller->visualObjectsController() &&
           controller->visualObjectsController()->selectedObjectCount() == 1;
}

bool SVMacAuthoringStageViewController::canCutLayer() const
{
    return canCopyLayer();
}

bool SVMacAuthoringStageViewController::canDeleteLayer() const
{
    return canCopyLayer();
}

bool SVMacAuthoringStageViewController::canPasteLayer() const
{
    registerPasteboardForms();
    return Pasteboard::shared().canPaste<SVVisualObject>();
}

// ---- Geometry ----

void SVMacAuthoringStageViewController::editGeometry()
{
    if (const auto container = containerViewController(); container && container->targetTransform())
        editGeometry(container->targetTransform());
}

void SVMacAuthoringStageViewController::copyGeometry()
{
    if (const auto container = containerViewController(); container && container->targetTransform())
        copyGeometry(container->targetTransform());
}

void SVMacAuthoringStageViewController::pasteGeometry()
{
    if (const auto container = containerViewController(); container && container->targetTransform())
        pasteGeometry(container->targetTransform());
}

void SVMacAuthoringStageViewController::editGeometry(const std::shared_ptr<SVTransform> &transform)
{
    if (!transform)
        return;
    QWidget *parent = view() ? view()->window() : nullptr;
    m_geometrySheet = SVMacTransformViewController(transform).presentAsSheet(parent, undoManager());
}

QDialog *SVMacAuthoringStageViewController::geometrySheet() const
{
    return m_geometrySheet.data();
}

void SVMacAuthoringStageViewController::copyGeometry(const std::shared_ptr<SVTransform> &transform)
{
    registerPasteboardForms();
    Pasteboard::shared().copy(transform);
}

void SVMacAuthoringStageViewController::pasteGeometry(const std::shared_ptr<SVTransform> &transform)
{
    registerPasteboardForms();
    const auto copied = Pasteboard::shared().items<SVTransform>();
    if (!transform || copied.empty())
        return;
    const SVTransform::Values values = copied.front()->values();
    platform::UndoGroupGuard group(undoManager(), stageText(QStringLiteral("Paste Geometry")));
    transform->setX(values.x);
    transform->setY(values.y);
    transform->setZoom(values.zoom);
    transform->setRotation(values.rotation);
}

// ---- Animation ----

void SVMacAuthoringStageViewController::copyAnimation()
{
    if (const auto layer = targetVisualObject())
        copyAnimation(layer);
}

void SVMacAuthoringStageViewController::pasteAnimation()
{
    if (const auto layer = targetVisualObject())
        pasteAnimation(layer);
}

void SVMacAuthoringStageViewController::copyAnimation(const std::shared_ptr<SVVisualObject> &layer)
{
    if (!layer || layer->animations().empty())
        return;
    registerPasteboardForms();
    Pasteboard::shared().copy(
        std::make_shared<AnimationParams>(AnimationParams{layer->animations().front(), layer->transforms()}));
}

void SVMacAuthoringStageViewController::pasteAnimation(const std::shared_ptr<SVVisualObject> &layer)
{
    registerPasteboardForms();
    const auto copied = Pasteboard::shared().items<AnimationParams>();
    if (!layer || copied.empty() || !copied.front()->speed)
        return;
    const AnimationParams &params = *copied.front();
    // The layer gets an envelope of its own: the source keeps its envelope, and each envelope one parent.
    std::shared_ptr<SVEnvelope> envelope;
    try {
        envelope = params.speed->deepCopyAs<SVEnvelope>();
    } catch (const std::exception &error) {
        platform::logGeneral().warning(QStringLiteral("Paste Animation: ") + QString::fromUtf8(error.what()));
        return;
    }
    if (!envelope)
        return;
    platform::UndoGroupGuard group(undoManager(), stageText(QStringLiteral("Paste Animation")));
    // A layer without an envelope gets one: replacing alone would drop the animation without a word.
    if (layer->countOfAnimations() > 0)
        layer->replaceObjectInAnimationsAtIndex(0, envelope);
    else
        layer->insertObjectInAnimations(envelope, 0);
    const auto &targets = layer->transforms();
    for (size_t index = 0; index < params.transforms.size() && index < targets.size(); ++index) {
        if (!params.transforms[index] || !targets[index])
            continue;
        const SVTransform::Values values = params.transforms[index]->values();
        targets[index]->setX(values.x);
        targets[index]->setY(values.y);
        targets[index]->setZoom(values.zoom);
        targets[index]->setRotation(values.rotation);
    }
}

// ---- Layers ----

void SVMacAuthoringStageViewController::copyLayer(const std::shared_ptr<SVVisualObject> &layer)
{
    registerPasteboardForms();
    Pasteboard::shared().copy(layer);
}

void SVMacAuthoringStageViewController::cutLayer(const std::shared_ptr<SVVisualObject> &layer)
{
    const auto controller = authoringController();
    if (!controller || !layer)
        return;
    copyLayer(layer);
    platform::UndoGroupGuard group(undoManager(), stageText(QStringLiteral("Cut Layer")));
    controller->deleteObject(layer);
}

void SVMacAuthoringStageViewController::deleteLayer(const std::shared_ptr<SVVisualObject> &layer)
{
    const auto controller = authoringController();
    if (!controller || !layer)
        return;
    platform::UndoGroupGuard group(undoManager(), stageText(QStringLiteral("Delete Layer")));
    controller->deleteObject(layer);
}

void SVMacAuthoringStageViewController::pasteLayer(const std::shared_ptr<SVSlideObject> &slide)
{
    const auto controller = authoringController();
    const auto destination = document();
    if (!controller || !destination || !slide)
        return;
    registerPasteboardForms();
    auto &pasteboard = Pasteboard::shared();
    const auto sources = pasteboard.items<SVVisualObject>();
    const auto origin = pasteboard.originDocument();
    std::vector<std::shared_ptr<SVVisualObject>> copies;
    QStringList missing;
    for (const auto &source : sources) {
        std::shared_ptr<SVVisualObject> copy;
        try {
            copy = source->deepCopyAs<SVVisualObject>();
        } catch (const std::exception &error) {
            platform::logGeneral().warning(QStringLiteral("Paste Layer: ") + QString::fromUtf8(error.what()));
        }
        if (!copy)
            continue;
        // A layer copied in this very document shares its files; any other brings them into this package.
        if (origin != destination) {
            QString file;
            const bool locked = copy->locked();
            copy->setLocked(false);
            const bool imported = importMedia(*source, *copy, *destination, file);
            copy->setLocked(locked);
            if (!imported) {
                missing << QFileInfo(file).fileName();
                continue;
            }
        }
        copies.push_back(std::move(copy));
    }
    if (!missing.isEmpty()) {
        const QString message =
            stageText(QStringLiteral("The layer could not be pasted because its media file is missing: %1"))
                .arg(missing.join(QStringLiteral(", ")));
        platform::logGeneral().warning(message);
        const auto owner = std::dynamic_pointer_cast<SVMacAuthoringDocument>(destination);
        if (owner && owner->reportCommandProblem) {
            owner->reportCommandProblem(message);
        } else {
            // Not waited for: the paste of the other layers goes on.
            auto *box = new QMessageBox(QMessageBox::Information, QString(), message, QMessageBox::Ok,
                                        owner ? owner->window() : nullptr);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setWindowModality(Qt::WindowModal);
            box->open();
        }
    }
    if (copies.empty())
        return;
    platform::UndoGroupGuard group(undoManager(), stageText(QStringLiteral("Paste Layer")));
    controller->insertLayers(copies, slide, slide->countOfVisualObjects());
}
