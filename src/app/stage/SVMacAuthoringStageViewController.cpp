#include "SVMacAuthoringStageViewController.h"

#include "SVMacAuthoringStageFrameRenderer.h"
#include "SVMacAuthoringStageView.h"
#include "SVMacStageViewHost.h"

#include "controllers/SVSlideshowController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVDocument.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>

SVMacAuthoringStageViewController::SVMacAuthoringStageViewController() = default;

SVMacAuthoringStageViewController::~SVMacAuthoringStageViewController()
{
    if (auto *host = dynamic_cast<SVMacStageViewHost *>(viewIfLoaded()))
        host->willBeDestroyed = nullptr;
    releaseStageView();
}

QWidget *SVMacAuthoringStageViewController::loadView()
{
    auto stageView = SVMacStageViewHost::makeStageView<SVMacAuthoringStageView>(QRectF(0, 0, 640, 360));
    auto *stage = stageView.get();
    m_stageView = stageView;
    m_frameRenderer = std::make_shared<SVMacAuthoringStageFrameRenderer>(m_stageView);
    m_stageView->setRenderDelegate(m_frameRenderer);
    auto *view = new SVMacStageViewHost(stage, QStringLiteral("SVMacAuthoringStageViewController"));
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    view->willBeDestroyed = [weakSelf] {
        if (const auto self = std::static_pointer_cast<SVMacAuthoringStageViewController>(weakSelf.lock()))
            self->releaseStageView();
    };
    return view;
}

void SVMacAuthoringStageViewController::releaseStageView()
{
    m_playheadSubscription.cancel();
    if (m_stageView)
        m_stageView->setRenderDelegate(std::weak_ptr<SVEngineRenderProtocol>());
    m_frameRenderer.reset();
    m_stageView.reset();
}

void SVMacAuthoringStageViewController::prepare()
{
    view();
    const auto document = this->document();
    if (!document || !document->slideshowController())
        return;
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    m_playheadSubscription = document->slideshowController()->playheadDidChange([weakSelf](qint64) {
        if (const auto self = std::static_pointer_cast<SVMacAuthoringStageViewController>(weakSelf.lock()))
            self->showSlideAtPlayhead();
    });
}

void SVMacAuthoringStageViewController::cleanup()
{
    m_playheadSubscription.cancel();
    if (m_frameRenderer)
        m_frameRenderer->show(nullptr, nullptr);
}

std::shared_ptr<SVSlideObject> SVMacAuthoringStageViewController::slideObject() const
{
    const auto document = this->document();
    if (!document || !document->slideshowController())
        return nullptr;
    const auto &controller = document->slideshowController();
    const qint64 playhead = controller->playhead();
    const auto slides = controller->slideObjects();
    if (playhead < 0 || playhead >= qint64(slides.size()))
        return nullptr;
    return slides[size_t(playhead)];
}

void SVMacAuthoringStageViewController::showSlideAtPlayhead()
{
    if (m_frameRenderer)
        m_frameRenderer->show(document(), slideObject());
}

void SVMacAuthoringStageViewController::setIsEditingMask(bool editing)
{
    if (m_isEditingMask == editing)
        return;
    m_isEditingMask = editing;
    if (m_frameRenderer)
        m_frameRenderer->invalidate();
}

void SVMacAuthoringStageViewController::reload()
{
    showSlideAtPlayhead();
}

std::shared_ptr<SVVisualObject> SVMacAuthoringStageViewController::targetLayer() const
{
    const auto slide = slideObject();
    if (!slide || slide->visualObjects().empty())
        return nullptr;
    const auto document = this->document();
    if (document && document->slideshowController()) {
        if (const auto &selection = document->slideshowController()->visualObjectsController()) {
            for (const auto &object : selection->selectedObjects()) {
                auto layer = std::dynamic_pointer_cast<SVVisualObject>(object);
                const auto &layers = slide->visualObjects();
                if (layer && std::find(layers.begin(), layers.end(), layer) != layers.end())
                    return layer;
            }
        }
    }
    return slide->visualObjects().back();
}

void SVMacAuthoringStageViewController::setTargetZoom(double zoom)
{
    const auto layer = targetLayer();
    if (!layer || layer->storedTransforms().empty() || !std::isfinite(zoom))
        return;
    layer->storedTransforms().front()->setZoom(std::max(zoom, minimumZoom));
}

void SVMacAuthoringStageViewController::zoomToFillStage()
{
    const auto layer = targetLayer();
    const auto document = this->document();
    if (!layer || !document || !document->settings())
        return;
    const QSizeF size = layer->logicalSize();
    if (!(size.width() > 0) || !(size.height() > 0))
        return;
    const SVSettings::Values &stage = document->settings()->values();
    setTargetZoom(std::max(double(stage.width) / size.width(), double(stage.height) / size.height()));
}

void SVMacAuthoringStageViewController::zoomToFitStage()
{
    const auto layer = targetLayer();
    const auto document = this->document();
    if (!layer || !document || !document->settings())
        return;
    const QSizeF size = layer->logicalSize();
    if (!(size.width() > 0) || !(size.height() > 0))
        return;
    const SVSettings::Values &stage = document->settings()->values();
    setTargetZoom(std::min(double(stage.width) / size.width(), double(stage.height) / size.height()));
}

void SVMacAuthoringStageViewController::incrementZoom()
{
    if (const auto layer = targetLayer(); layer && !layer->storedTransforms().empty())
        setTargetZoom(layer->storedTransforms().front()->zoom() * zoomStep);
}

void SVMacAuthoringStageViewController::decrementZoom()
{
    if (const auto layer = targetLayer(); layer && !layer->storedTransforms().empty())
        setTargetZoom(layer->storedTransforms().front()->zoom() / zoomStep);
}
