#include "SVMacAuthoringStageContainerViewController.h"

#include "SVMacAuthoringStageView.h"
#include "SVMacAuthoringStageViewController.h"

#include "renderers/SVAuthoringLayerRendererMixin.h"
#include "renderers/SVAuthoringStageRenderer.h"

#include "controllers/SVSlideshowController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVDocument.h"
#include "effects/SVMaskEffectObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "renderers/SVMetalLayerRenderer.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "stage/SVTextureTileCache.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/KVO.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <chrono>

QString SVMacAuthoringStageContainerViewController::localizedStageString(const char *key)
{
    return platform::Localization::shared().localized(
        QString::fromLatin1(key), QStringLiteral("SVMacAuthoringStageViewController"), QStringLiteral("-custom"));
}

namespace {

SVAuthoringLayerRendererMixin *mixinOf(const std::shared_ptr<SVLayerRendererProtocol> &renderer)
{
    return dynamic_cast<SVAuthoringLayerRendererMixin *>(renderer.get());
}

void setSelected(const std::shared_ptr<SVLayerRendererProtocol> &renderer, bool selected)
{
    if (auto *mixin = mixinOf(renderer))
        mixin->layerRenderer().setSelected(selected);
}

bool isSelected(const std::shared_ptr<SVLayerRendererProtocol> &renderer)
{
    const auto *mixin = mixinOf(renderer);
    return mixin && mixin->layerRenderer().isSelected();
}

} // namespace

std::shared_ptr<SVMacAuthoringStageContainerViewController> SVMacAuthoringStageContainerViewController::make()
{
    auto controller = std::make_shared<SVMacAuthoringStageContainerViewController>();
    controller->m_left = std::make_shared<SVMacAuthoringStageViewController>();
    controller->m_right = std::make_shared<SVMacAuthoringStageViewController>();
    controller->m_left->setKeyframeIndex(0);
    controller->m_right->setKeyframeIndex(1);
    controller->addChildViewController(controller->m_left);
    controller->addChildViewController(controller->m_right);
    return controller;
}

SVMacAuthoringStageContainerViewController::~SVMacAuthoringStageContainerViewController() = default;

QWidget *SVMacAuthoringStageContainerViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("SVMacAuthoringDocument.stage"));
    m_layout = new QHBoxLayout(view);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    installStageViews();
    m_pinnedLayerSelectionWarning = new QLabel(localizedStageString("Pinned Layer Selection"), view);
    m_pinnedLayerSelectionWarning->setObjectName(QStringLiteral("SVMacAuthoringDocument.stage.pinned"));
    m_pinnedLayerSelectionWarning->adjustSize();
    m_pinnedLayerSelectionWarning->setHidden(!m_pinnedVisualObject);
    return view;
}

void SVMacAuthoringStageContainerViewController::installStageViews()
{
    const auto install = [this](const std::shared_ptr<SVMacAuthoringStageViewController> &stage, const char *name,
                                const char *caption) {
        QWidget *stageView = stage->view();
        stageView->setObjectName(QString::fromLatin1(name));
        m_layout->addWidget(stageView, 1);
        if (QLabel *label = stage->label()) {
            label->setText(localizedStageString(caption));
            label->adjustSize();
            label->setGraphicsEffect(new QGraphicsOpacityEffect(label));
            label->raise();
        }
    };
    install(m_left, "SVMacAuthoringDocument.stage.left", "Start");
    install(m_right, "SVMacAuthoringDocument.stage.right", "Finish");
    m_right->view()->setVisible(false);
}

void SVMacAuthoringStageContainerViewController::prepare()
{
    view();
    const auto document = this->document();
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    const auto self = std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(shared_from_this());
    for (const auto &stage : {m_left, m_right}) {
        stage->setDocument(document);
        stage->setContainerViewController(self);
        stage->setSelectionStyleGetter([weakSelf](SVVisualObject *, SVTransform *, SVAuthoringLayerRendererMixin *) {
            const auto container =
                std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(weakSelf.lock());
            return container ? container->selectionStyle() : SVLayerSelectionStyle::none;
        });
    }
    installObservers();
    syncSlideIndex();
}

void SVMacAuthoringStageContainerViewController::installObservers()
{
    const auto document = this->document();
    if (!document || !document->slideshowController())
        return;
    const std::shared_ptr<SVSlideshowController> &controller = document->slideshowController();
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    const auto with = [weakSelf](auto work) {
        return [weakSelf, work](auto &&...) {
            if (const auto self = std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(weakSelf.lock()))
                work(*self);
        };
    };
    m_observers.push_back(controller->playheadDidChange(with([](auto &self) { self.syncSlideIndex(); })));
    if (const auto &selection = controller->visualObjectsController()) {
        m_observers.push_back(platform::Cancellable::holding(platform::NotificationCenter::defaultCenter().addObserver(
            HVSelectionController::selectionDidChangeNotification, selection.get(),
            with([](auto &self) { self.syncTargetObjects(); }))));
    }
}

void SVMacAuthoringStageContainerViewController::cleanup()
{
    // A turn interrupted by the window closing leaves no undo group open and no dimmed mask.
    if (m_isUsingJogwheel)
        endUsingJogwheel();
    m_observers.clear();
    m_fixPointObservers.clear();
    m_slideObjectObserver.cancel();
    m_transformObserver.cancel();
    for (const auto &stage : {m_left, m_right})
        if (stage)
            stage->setDocument(nullptr);
}

void SVMacAuthoringStageContainerViewController::documentDidOpen(const std::exception_ptr &)
{
    syncSlideIndex();
}

void SVMacAuthoringStageContainerViewController::documentWillClose()
{
    cleanup();
}

void SVMacAuthoringStageContainerViewController::syncSlideIndex()
{
    const auto document = this->document();
    if (document && document->slideshowController())
        setSlideIndex(document->slideshowController()->playhead());
}

std::shared_ptr<SVSlideObject> SVMacAuthoringStageContainerViewController::slideObject() const
{
    return slideAt(document(), m_slideIndex);
}

std::shared_ptr<SVSlideObject> SVMacAuthoringStageContainerViewController::slideAt(
    const std::shared_ptr<SVDocument> &document, const std::optional<qint64> &index)
{
    if (!index || !document || !document->slideshowController())
        return nullptr;
    const auto &controller = document->slideshowController();
    if (*index < 0 || *index >= controller->countOfSlideObjects())
        return nullptr;
    return controller->objectInSlideObjectsAtIndex(*index);
}

void SVMacAuthoringStageContainerViewController::setSlideIndex(std::optional<qint64> index)
{
    platform::logStage().debug([this, index] {
        return instanceIdentifier() + QStringLiteral(".slideIndex = ") +
               (index ? QString::number(*index) : QStringLiteral("nil"));
    });
    const bool changed = m_slideIndex != index;
    m_slideIndex = index;
    resetTargetKeyframeIndexIfNeeded();
    m_slideObjectObserver.cancel();
    if (const auto slide = slideObject()) {
        const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
        m_slideObjectObserver = platform::Cancellable::holding(platform::KVO(
            slide, QStringLiteral("animated"), platform::KVO::Options(),
            [weakSelf](platform::Object &, const platform::KeyValueChange &) {
                platform::DispatchQueue::main().async([weakSelf] {
                    if (const auto self =
                            std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(weakSelf.lock())) {
                        self->syncLayout();
                        self->resetTargetKeyframeIndexIfNeeded();
                    }
                });
            }));
    }
    syncLayout();
    // The textures of the slide no longer shown go before the new slide loads its own.
    if (changed)
        SVTextureTileCache::shared().purge();
    for (const auto &[stage, keyframe] : {std::pair{m_left, 0}, std::pair{m_right, 1}}) {
        stage->setKeyframeIndex(keyframe);
        stage->setSlideIndex(index);
    }
    syncTargetObjects();
}

void SVMacAuthoringStageContainerViewController::syncLayout()
{
    const auto slide = slideObject();
    if (!slide || !m_layout)
        return;
    const bool animated = slide->animated();
    m_captionAlpha = animated ? 0.25 : 0.0;
    m_right->view()->setVisible(animated);
    for (const auto &stage : {m_left, m_right}) {
        if (QLabel *label = stage->label()) {
            if (auto *effect = dynamic_cast<QGraphicsOpacityEffect *>(label->graphicsEffect()))
                effect->setOpacity(m_captionAlpha);
            label->setVisible(animated);
        }
    }
}

void SVMacAuthoringStageContainerViewController::resetTargetKeyframeIndexIfNeeded()
{
    const auto slide = slideObject();
    if (!slide || slide->animated())
        return;
    setTargetKeyframeIndex(0);
    syncTargetObjects();
}

void SVMacAuthoringStageContainerViewController::setTargetKeyframeIndex(int index)
{
    platform::logStage().debug(instanceIdentifier() + QStringLiteral(".targetKeyframeIndex = ") +
                               QString::number(index));
    const int previous = m_targetKeyframeIndex;
    if (index == previous)
        return;
    m_targetKeyframeIndex = index;
    const auto document = this->document();
    if (platform::UndoManager *undo = document ? document->undoManager() : nullptr) {
        const auto self = std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(shared_from_this());
        // Choosing a stage is navigation: it can be undone, but it never makes the document edited.
        undo->makeDiscardableChanges([&] {
            undo->registerUndoOperation(self, QStringLiteral("targetKeyframeIndex"),
                                        [previous](SVMacAuthoringStageContainerViewController &container) {
                                            container.setTargetKeyframeIndex(previous);
                                        });
            undo->setActionName(localizedStageString("Selection"));
        });
    }
    redrawStages();
    m_objectWillChange.send();
    syncTargetObjects();
}

std::shared_ptr<SVMacAuthoringStageViewController>
SVMacAuthoringStageContainerViewController::targetStageViewController() const
{
    return m_targetKeyframeIndex == 0 ? m_left : m_right;
}

bool SVMacAuthoringStageContainerViewController::targetHasMask() const
{
    const auto layer = targetVisualObject();
    const auto mask = layer ? layer->effectMask() : nullptr;
    return mask && mask->enabled();
}

void SVMacAuthoringStageContainerViewController::setIsEditingMask(bool editing)
{
    if (m_isEditingMask == editing)
        return;
    m_objectWillChange.send();
    m_isEditingMask = editing;
    for (const auto &stage : {m_left, m_right})
        stage->setIsEditingMask(editing);
    syncTargetObjects();
    updatePanAndZoomFixPoint();
}

void SVMacAuthoringStageContainerViewController::updatePanAndZoomFixPoint() const
{
    const auto slide = slideObject();
    platform::NotificationCenter::defaultCenter().postOnMain(
        SVMacAuthoringStageViewController::updatePanAndZoomFixPointNotification, slide.get());
}

void SVMacAuthoringStageContainerViewController::redrawStages() const
{
    for (const auto &stage : {m_left, m_right})
        if (stage && stage->stageView())
            SVAuthoringStageRenderer::redraw(stage->stageView());
}

void SVMacAuthoringStageContainerViewController::setTargetVisualObject(const std::shared_ptr<SVVisualObject> &layer)
{
    if (layer == targetVisualObject())
        return;
    m_targetVisualObject = layer;
    redrawStages();
    m_objectWillChange.send();
}

void SVMacAuthoringStageContainerViewController::setTargetTransform(const std::shared_ptr<SVTransform> &transform)
{
    if (transform == targetTransform())
        return;
    m_targetTransform = transform;
    redrawStages();
    m_objectWillChange.send();
}

void SVMacAuthoringStageContainerViewController::setTargetLayerRenderer(
    const std::shared_ptr<SVLayerRendererProtocol> &renderer)
{
    const auto previous = targetLayerRenderer();
    if (renderer == previous)
        return;
    setSelected(previous, false);
    setSelected(renderer, true);
    m_targetLayerRenderer = renderer;
    redrawStages();
}

void SVMacAuthoringStageContainerViewController::syncTargetObjects()
{
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    platform::DispatchQueue::main().coalesce(
        instanceIdentifier() + QStringLiteral(".syncTargetObjects"), std::chrono::milliseconds(0), [weakSelf] {
            if (const auto self = std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(weakSelf.lock()))
                self->syncTargetObjectsNow();
        });
}

std::shared_ptr<SVLayerRendererProtocol> SVMacAuthoringStageContainerViewController::layerRenderer(
    const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVMacAuthoringStageViewController> &stage)
{
    if (!layer || !stage)
        return nullptr;
    for (const auto &entry : stage->layerRenderers())
        if (entry.layer.lock() == layer)
            return entry.renderer;
    return nullptr;
}

void SVMacAuthoringStageContainerViewController::syncTargetObjectsNow()
{
    platform::logStage().verbose(instanceIdentifier() + QStringLiteral("._syncTargetObjects()"));
    if (m_isTargetLocked)
        return;
    const auto document = this->document();
    const auto settings = document ? document->settings() : nullptr;
    const auto &frame = m_left->frameRenderer();
    const auto background = frame ? frame->backgroundLayerRenderer() : nullptr;
    const auto foreground = frame ? frame->foregroundLayerRenderer() : nullptr;
    if (isSelected(background) || isSelected(foreground)) {
        const bool isBackground = isSelected(background);
        setTargetVisualObject(nullptr);
        setTargetTransform(
            settings ? (isBackground ? settings->values().backgroundTransform : settings->values().foregroundTransform)
                     : nullptr);
        m_oppositeTargetTransform.reset();
        setTargetLayerRenderer(isBackground ? background : foreground);
    } else {
        if (document && document->slideshowController() && document->slideshowController()->visualObjectsController()) {
            const auto selected = document->slideshowController()->visualObjectsController()->selectedObjects();
            std::vector<std::shared_ptr<SVVisualObject>> layers;
            for (const auto &object : selected)
                if (auto layer = std::dynamic_pointer_cast<SVVisualObject>(object))
                    layers.push_back(std::move(layer));
            // Several layers, or other objects among them, leave the target as it was.
            if (layers.size() == selected.size() && layers.size() <= 1)
                setTargetVisualObject(layers.empty() ? nullptr : layers.front());
        }
        const auto layer = targetVisualObject();
        std::shared_ptr<SVTransform> transform =
            layer ? layer->objectInTransformsAtIndex(m_targetKeyframeIndex) : nullptr;
        std::shared_ptr<SVTransform> opposite =
            layer ? layer->objectInTransformsAtIndex(1 - m_targetKeyframeIndex) : nullptr;
        const auto mask = layer ? layer->effectMask() : nullptr;
        const bool maskEnabled = mask && mask->enabled();
        if (maskEnabled && m_isEditingMask) {
            transform = mask->objectInTransformsAtIndex(m_targetKeyframeIndex);
            opposite = mask->objectInTransformsAtIndex(1 - m_targetKeyframeIndex);
        }
        if (!maskEnabled && m_isEditingMask)
            setIsEditingMask(false);
        setTargetTransform(transform);
        m_oppositeTargetTransform = opposite;
        setTargetLayerRenderer(layerRenderer(layer, targetStageViewController()));
    }

    m_objectWillChange.send();
    m_fixPointObservers.clear();
    const std::weak_ptr<platform::ViewController> weakFixPoint = weak_from_this();
    for (const auto &transform : {targetTransform(), oppositeTargetTransform()}) {
        if (!transform)
            continue;
        for (const char *key : {"x", "y", "zoom", "rotation"})
            m_fixPointObservers.push_back(platform::Cancellable::holding(platform::KVO(
                transform, QString::fromLatin1(key), platform::KVO::Options(),
                [weakFixPoint](platform::Object &, const platform::KeyValueChange &) {
                    if (const auto self =
                            std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(weakFixPoint.lock()))
                        self->updatePanAndZoomFixPoint();
                })));
    }
    updatePanAndZoomFixPoint();
    m_transformObserver.cancel();
    if (const auto transform = targetTransform()) {
        const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
        m_transformObserver = transform->objectWillChange().sink([weakSelf] {
            if (const auto self = std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(weakSelf.lock()))
                self->m_objectWillChange.send();
        });
    }
    redrawStages();
}

SVLayerSelectionStyle SVMacAuthoringStageContainerViewController::selectionStyle() const
{
    const auto transform = targetTransform();
    const bool isMask = transform && std::dynamic_pointer_cast<SVMaskEffectObject>(transform->parent());
    return isMask ? SVLayerSelectionStyle::mask : SVLayerSelectionStyle::layer;
}

void SVMacAuthoringStageContainerViewController::selectLayerRenderer(
    const std::shared_ptr<SVLayerRendererProtocol> &renderer)
{
    const auto picture = [&](bool background) {
        std::vector<std::shared_ptr<SVLayerRendererProtocol>> twins;
        for (const auto &stage : {m_left, m_right})
            if (const auto &frame = stage->frameRenderer())
                if (auto twin = background ? frame->backgroundLayerRenderer() : frame->foregroundLayerRenderer())
                    twins.push_back(std::move(twin));
        const bool chosen = std::find(twins.begin(), twins.end(), renderer) != twins.end();
        for (const auto &twin : twins)
            setSelected(twin, chosen);
    };
    picture(true);
    for (const auto &stage : {m_left, m_right})
        for (const auto &entry : stage->layerRenderers())
            setSelected(entry.renderer, entry.renderer == renderer);
    picture(false);
    syncTargetObjectsNow();
}
