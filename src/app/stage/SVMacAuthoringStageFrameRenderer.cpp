#include "SVMacAuthoringStageFrameRenderer.h"

#include "renderers/SVAuthoringBackgroundLayerRenderer.h"
#include "renderers/SVAuthoringForegroundLayerRenderer.h"
#include "renderers/SVAuthoringImageLayerRenderer.h"
#include "renderers/SVAuthoringSlideRenderer.h"
#include "renderers/SVAuthoringStageRenderer.h"
#include "renderers/SVAuthoringTextLayerRenderer.h"
#include "renderers/SVAuthoringVideoLayerRenderer.h"

#include "document/SVDocument.h"
#include "engine/SVFramePass.h"
#include "engine/SVLayerVisualValues.h"
#include "engine/SVSlideEffectValues.h"
#include "engine/SVStageViewProtocol.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

namespace {

// The editing stage leaves room around the stage so that layers reaching beyond it stay visible.
constexpr float stagePadding = 16.0f;

std::optional<QUrl> urlOf(const std::shared_ptr<SVMediaFileRef> &file)
{
    return file ? file->url() : std::nullopt;
}

} // namespace

SVMacAuthoringStageFrameRenderer::SVMacAuthoringStageFrameRenderer(std::weak_ptr<SVStageViewProtocol> view)
    : m_view(std::move(view))
{
}

SVMacAuthoringStageFrameRenderer::~SVMacAuthoringStageFrameRenderer() = default;

void SVMacAuthoringStageFrameRenderer::show(const std::shared_ptr<SVDocument> &document,
                                            const std::shared_ptr<SVSlideObject> &slide)
{
    m_document = document;
    m_slide = slide;
    m_observers.clear();
    if (slide) {
        m_observers.emplace_back(slide, QStringLiteral("visualObjects"), platform::KVO::Options(),
                                 [this](platform::Object &, const platform::KeyValueChange &) { invalidate(); });
    }
    if (document && document->settings()) {
        for (const char *key : {"backgroundFile", "foregroundFile", "width", "height"})
            m_observers.emplace_back(document->settings(), QString::fromLatin1(key), platform::KVO::Options(),
                                     [this](platform::Object &, const platform::KeyValueChange &) { invalidate(); });
    }
    invalidate();
}

void SVMacAuthoringStageFrameRenderer::invalidate()
{
    m_needsBuild = true;
    redraw();
}

void SVMacAuthoringStageFrameRenderer::redraw() const
{
    SVAuthoringStageRenderer::redraw(m_view.lock());
}

void SVMacAuthoringStageFrameRenderer::build()
{
    m_needsBuild = false;
    m_layers.clear();
    m_stage.reset();
    m_slideRenderer.reset();
    m_background.reset();
    m_foreground.reset();
    const auto view = m_view.lock();
    const auto document = m_document.lock();
    if (!view || !document || !document->settings())
        return;
    const std::shared_ptr<SVSettings> &settings = document->settings();
    const SVSettings::Values values = settings->values();

    m_stage = std::make_shared<SVAuthoringStageRenderer>(values);
    m_stage->setView(view);
    m_stage->setMaskPadding(stagePadding);
    m_stage->updateKVO(document);
    m_stage->load();

    const auto slide = m_slide.lock();
    if (!slide)
        return;
    m_slideRenderer = std::make_shared<SVAuthoringSlideRenderer>(values);
    m_slideRenderer->setView(view);
    m_slideRenderer->setMaskPadding(stagePadding);
    m_slideRenderer->updateKVO(slide);
    m_slideRenderer->setIncomingSlideEffectValues(SVSlideEffectValues::of(*slide));
    m_slideRenderer->load();

    const auto place = [&](const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                           SVAuthoringLayerRendererMixin &mixin, const std::shared_ptr<SVVisualObject> &layer,
                           const std::optional<QUrl> &url, double contentScale) {
        renderer->setView(view);
        renderer->setMaskPadding(stagePadding);
        renderer->setUrl(url);
        renderer->setRenderScale(1.0);
        renderer->setMediaContentScale(contentScale);
        mixin.setSettings(settings);
        if (layer) {
            mixin.setVisualObject(layer);
            mixin.updateKVO(layer);
        } else {
            mixin.updateKVO(settings);
        }
        mixin.updateValues();
        renderer->load();
    };
    for (const std::shared_ptr<SVVisualObject> &layer : slide->visualObjects()) {
        const std::optional<QUrl> url = urlOf(layer->mediaValues().workingFileRef);
        std::shared_ptr<SVLayerRendererProtocol> renderer;
        SVAuthoringLayerRendererMixin *mixin = nullptr;
        if (std::dynamic_pointer_cast<SVTextObject>(layer)) {
            auto text = std::make_shared<SVAuthoringTextLayerRenderer>(values);
            mixin = text.get();
            renderer = text;
        } else if (std::dynamic_pointer_cast<SVVideoObject>(layer)) {
            auto video = std::make_shared<SVAuthoringVideoLayerRenderer>(values);
            mixin = video.get();
            renderer = video;
        } else if (std::dynamic_pointer_cast<SVImageObject>(layer) || std::dynamic_pointer_cast<SVMapObject>(layer)) {
            auto image = std::make_shared<SVAuthoringImageLayerRenderer>(values);
            mixin = image.get();
            renderer = image;
        }
        if (!renderer)
            continue;
        // A text's bitmap is drawn at its bitmap scale; the frame takes that out of the layer's zoom.
        const auto text = std::dynamic_pointer_cast<SVTextObject>(layer);
        place(renderer, *mixin, layer, url, text ? text->bitmapScale() : 1.0);
        m_layers.emplace_back(layer, renderer);
    }
    if (const auto url = urlOf(values.backgroundFile)) {
        auto background = std::make_shared<SVAuthoringBackgroundLayerRenderer>(values);
        place(background, *background, nullptr, url, 1.0);
        m_background = background;
    }
    if (const auto url = urlOf(values.foregroundFile)) {
        auto foreground = std::make_shared<SVAuthoringForegroundLayerRenderer>(values);
        place(foreground, *foreground, nullptr, url, 1.0);
        m_foreground = foreground;
    }
}

void SVMacAuthoringStageFrameRenderer::render()
{
    if (m_needsBuild)
        build();
    if (!m_stage)
        return;
    const auto document = m_document.lock();
    const SVSettings::Values settings =
        document && document->settings() ? document->settings()->values() : SVSettings::Values();
    const SVTransform::Values identity;

    // The stage shows the start keyframe of each layer, as it is when the frame is drawn.
    std::vector<SVLayerVisualValues> visualValues;
    visualValues.reserve(m_layers.size());
    SVFramePass::LayerPass layers;
    for (const auto &[weakLayer, renderer] : m_layers) {
        const auto layer = weakLayer.lock();
        if (!layer)
            continue;
        SVTransform::Values transform = layer->startTransform();
        if (renderer->mediaContentScale() > 0.0)
            transform.zoom /= renderer->mediaContentScale();
        const auto mask = layer->effectMask();
        const SVTransform::Values maskTransform = mask ? mask->startTransform() : identity;
        const SVLayerVisualValues &plain = visualValues.emplace_back(SVLayerVisualValues::of(layer->visualValues()));
        layers.layers.push_back({renderer.get(), &plain, 0.0, 1.0, transform, maskTransform});
    }

    SVFramePass frame;
    frame.stage = m_stage.get();
    frame.passes.push_back(std::move(layers));
    const SVTransform::Values background =
        settings.backgroundTransform ? settings.backgroundTransform->values() : identity;
    const SVTransform::Values foreground =
        settings.foregroundTransform ? settings.foregroundTransform->values() : identity;
    frame.background = {m_background.get(), settings.backgroundOpacity, background, background};
    const auto slide = m_slide.lock();
    const bool showsForeground = slide && slide->values().showForegroundLayer;
    frame.foreground = {m_foreground.get(), showsForeground ? settings.foregroundOpacity : 0.0, foreground, foreground};
    frame.transition.renderer = m_slideRenderer.get();
    frame.transition.fraction = 1.0;
    frame.transition.outgoingLifetimeFraction = 1.0;
    frame.transition.prepares = false;
    frame.render();
}

void SVMacAuthoringStageFrameRenderer::resize(const QSizeF &size)
{
    if (m_stage)
        m_stage->resize(size);
    if (m_slideRenderer)
        m_slideRenderer->resize(size);
    for (const auto &renderer : {m_background, m_foreground})
        if (renderer)
            renderer->resize(size);
    for (const auto &[layer, renderer] : m_layers)
        renderer->resize(size);
}
