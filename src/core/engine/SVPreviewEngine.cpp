/*
 * Draws one still picture of a slide at a given fraction of its time. renderImage() finds or makes
 * a view on the caller's thread and moves the work to the serial queue; renderImageHere() builds
 * an engine for that one picture, makes it the view's render delegate and takes the image. The
 * constructor makes and loads all renderers, and render() then reads the slide again and hands
 * them to an SVFramePass with their transforms and opacities. drawFrame() adds painting with a
 * QPainter for a view that draws on the CPU. The renderers must be made and freed in the view's
 * context.
 */
#include "SVPreviewEngine.h"

#include "SVStageViewProtocol.h"

#include "SVEngineLogs.h"
#include "SVEngineMapObject.h"
#include "SVFramePass.h"
#include "SVLayerRendererProtocol.h"
#include "SVRendererFactory.h"
#include "SVRouteHeadLayerRendererProtocol.h"
#include "SVRouteLayerRendererProtocol.h"
#include "SVStageRendererProtocol.h"
#include "SVTransitionRendererProtocol.h"
#include "SVVideoLayerRendererProtocol.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVMaskEffectObject.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileFacts.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/SharedQueues.h"
#include "slideshow/SVPreviewStageView.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Without an envelope the fraction passes through. The result is held to 0 … 1, so an envelope
// that overshoots to 1.2 gives 1.
double warped(const std::shared_ptr<SVEnvelope> &envelope, double fraction)
{
    const double value = envelope ? envelope->values().warpFraction(fraction) : fraction;
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

// ---- the whole cycle ----

void SVPreviewEngine::renderImage(const std::shared_ptr<SVSlideObject> &slide, double fraction,
                                  const std::shared_ptr<SVPreviewStageView> &stageView, Completion completion,
                                  int maxEdge)
{
    // The completion runs in every case: at once on the caller's thread with no image when the
    // document or the view is missing, otherwise on the serial queue.
    const std::shared_ptr<SVDocument> document = slide ? slide->document() : nullptr;
    if (!document) {
        completion(std::nullopt);
        return;
    }
    // Made here and not in the queued work, because stageView() gives null off the main thread. A
    // caller on another thread therefore has to pass a view of its own; maxEdge then has no
    // effect.
    std::shared_ptr<SVPreviewStageView> view = stageView ? stageView : SVPreviewEngine::stageView(*slide, maxEdge);
    if (!view) {
        completion(std::nullopt);
        return;
    }
    // The capture slide = slide makes a copy that is not const, unlike a plain capture of the
    // const reference, and mutable lets the body change it. The slide is handed to the main queue
    // after the completion, so that its last reference is not given up on the serial queue.
    platform::SharedQueues::serial().async(
        [slide = slide, view, fraction, completion = std::move(completion)]() mutable {
            completion(renderImageHere(slide, fraction, view));
            platform::releaseOnMainQueue(slide);
        });
}

// Works synchronously on the calling thread and answers no image when the slide has lost its
// document, which can happen between queuing and running.
std::optional<QImage> SVPreviewEngine::renderImageHere(const std::shared_ptr<SVSlideObject> &slide, double fraction,
                                                       const std::shared_ptr<SVPreviewStageView> &view)
{
    const std::shared_ptr<SVDocument> document = slide ? slide->document() : nullptr;
    if (!document || !view)
        return std::nullopt;
    // The renderers make and free their GPU objects while they load and go, in the view's context.
    std::shared_ptr<SVPreviewEngine> engine;
    view->withContext([&] { engine = std::make_shared<SVPreviewEngine>(document, slide, view, fraction); });
    view->setRenderDelegate(engine);
    // The view calls back into the engine while it renders, so the delegate is set before and
    // stays until the image has been taken.
    const bool rendered = view->render();
    std::optional<QImage> image = rendered ? view->image() : std::nullopt;
    // The delegate goes before the engine, so the view is not left with an engine whose renderers
    // are gone, and the reset that follows can free them inside the context.
    view->setRenderDelegate(nullptr);
    view->withContext([&] { engine.reset(); });
    return image;
}

void SVPreviewEngine::install()
{
    // Gives slide objects the synchronous form, so they can ask for pictures without knowing this
    // class; the function's signature has to match what setImageRenderer() takes.
    SVSlideObject::setImageRenderer(&SVPreviewEngine::renderImageHere);
}

std::shared_ptr<SVPreviewStageView> SVPreviewEngine::stageView(const SVSlideObject &slide, int maxEdge)
{
    const std::shared_ptr<SVDocument> document = slide.document();
    const std::shared_ptr<SVSettings> settings = document ? document->settings() : nullptr;
    if (!settings)
        return nullptr;
    return stageView(*settings, maxEdge);
}

std::shared_ptr<SVPreviewStageView> SVPreviewEngine::stageView(const SVSettings &settings, int maxEdge)
{
    if (!platform::DispatchQueue::isMainThread())
        return nullptr;
    // A stage without width or height has no proportions to keep, and the division below would
    // fail.
    const QSizeF stage(double(settings.values().width), double(settings.values().height));
    if (stage.isEmpty() || maxEdge <= 0)
        return nullptr;
    // The longer edge becomes maxEdge, for small stages as well: 1920 × 1080 at 320 gives 320 ×
    // 180, and so does 160 × 90. An edge that rounds to 0 is raised to 1, as for 4000 × 5 at 100,
    // where 5 × 0.025 would vanish.
    const double scale = double(maxEdge) / std::max(stage.width(), stage.height());
    const QSize size(std::max(1, qRound(stage.width() * scale)), std::max(1, qRound(stage.height() * scale)));
    return SVPreviewStageView::make(size);
}

// ---- construction ----

SVPreviewEngine::SVPreviewEngine(const std::shared_ptr<SVDocument> &document,
                                 const std::shared_ptr<SVSlideObject> &slide,
                                 const std::shared_ptr<SVPreviewStageView> &stageView, double fraction)
    : m_document(document), m_slideObject(slide), m_fraction(fraction), m_stageView(stageView)
{
    // Loads the renderers at once, so the engine has to be constructed in the view's context. The
    // fraction is stored as given; createRenderers() clamps it where it passes through an
    // envelope.
    createRenderers();
}

SVPreviewEngine::~SVPreviewEngine() = default;

SVLayerRendererSetup SVPreviewEngine::rendererSetup(const SVVisualObject &layer, const std::optional<QUrl> &url,
                                                    double contentScale, double lifetimeFraction) const
{
    SVLayerRendererSetup setup;
    // Null for a view that is not an SVStageViewProtocol, in which case the renderers work without
    // a GPU view.
    setup.view = std::dynamic_pointer_cast<SVStageViewProtocol>(m_stageView);
    setup.url = url;
    setup.renderScale = m_renderScale;
    // render() divides the layer's zoom by this scale again, so a bitmap made larger does not look
    // larger.
    setup.mediaContentScale = contentScale;
    setup.lifetimeFraction = lifetimeFraction;
    setup.visualValues = SVLayerVisualValues::of(layer.visualValues());
    setup.placeholderValues = layer.placeholderValues();
    setup.transformValues = layer.transformValues();
    // Previews leave out the woodcut and the background removal, the two slowest effects.
    setup.effectValues = SVLayerEffectValues::of(layer);
    setup.effectValues.woodcut = {};
    setup.effectValues.backgroundRemoval = {};
    return setup;
}

SVTransform::Values SVPreviewEngine::layerTransform(const SVTransformsProtocol &transforms) const
{
    const auto slide = slideObject();
    // A slide that is not animated shows its layers at their start transform, whatever the
    // fraction. Masks and route heads come through here too and so follow the same rule.
    return slide && slide->values().animated ? transforms.transform(m_fraction) : transforms.startTransform();
}

void SVPreviewEngine::createRenderers()
{
    SVEngineLogs::logRender().debug([this] { return instanceIdentifier() + QStringLiteral(".createRenderers()"); });
    const auto document = this->document();
    const auto slide = slideObject();
    // Without an installed factory, a document with settings, a slide or a view, the engine is
    // left with no renderers.
    const auto factory = SVRendererFactory::installed();
    if (!document || !slide || !m_stageView || !document->settings() || !factory)
        return;
    const SVSettings::Values settings = document->settings()->values();
    using Kind = SVRendererFactory::LayerKind;

    // Every renderer finds its GPU context through the view; a view that draws on the CPU gives none.
    const auto gpuView = std::dynamic_pointer_cast<SVStageViewProtocol>(m_stageView);
    // The stage's own mask is switched off: clear colour, no padding, not rendered. As with the
    // other renderers here, the values are set before load().
    auto stage = factory->makeStageRenderer(settings);
    stage->setView(gpuView);
    stage->setMaskColor(SVColor::Values{0.0, 0.0, 0.0, 0.0});
    stage->setShouldRenderMask(false);
    stage->setMaskPadding(0.0f);
    stage->load(nullptr);
    m_stageRenderer = stage;

    // A cut stands in for the slide's real transition: this renderer is there to put the slide
    // effects on the finished slide, and render() runs it at fraction 1.
    SVTransitionObject::Values cut;
    cut.type = SVTransitionType::cut;
    auto slideRenderer = factory->makeTransitionRenderer(cut, settings);
    slideRenderer->setView(gpuView);
    slideRenderer->setIncomingSlideEffectValues(SVSlideEffectValues::of(*slide));
    slideRenderer->load(nullptr);
    m_slideRenderer = slideRenderer;

    m_layerRenderers.clear();
    const double f = std::clamp(m_fraction, 0.0, 1.0);
    // Renderers are appended in the order of the slide's layers, and both render() and drawFrame()
    // keep that order. One layer can have several entries: a map adds its picture, then the route,
    // then the head. A layer of a class not tested below gets none.
    for (const std::shared_ptr<SVVisualObject> &layer : slide->visualObjects()) {
        // Stays empty for a layer without a working file; the renderer is then set up without a
        // URL.
        std::optional<QUrl> url;
        if (const auto &fileRef = layer->mediaValues().workingFileRef)
            url = fileRef->url();
        if (url) {
            try {
                platform::FileFacts::repairAccessRightsIfNeeded(*url, QStringLiteral("createRenderers()"));
            } catch (const platform::FileError &) {
                // The renderer finds out for itself whether it can read the file.
            }
        }
        // The layer's lifetime fraction after its animation envelope, kept apart from f because a
        // route is warped by an envelope of its own.
        const double g = warped(layer->animationEnvelope(), f);
        // Sets up, loads and then records a renderer, so the list holds loaded ones. Whatever is
        // particular to a kind, such as a route's map values, must be set before this is called.
        const auto add = [&](const std::shared_ptr<SVLayerRendererProtocol> &renderer, double contentScale,
                             double lifetimeFraction) {
            renderer->setUp(rendererSetup(*layer, url, contentScale, lifetimeFraction));
            renderer->load(nullptr);
            m_layerRenderers.emplace_back(layer, renderer);
        };
        if (const auto text = std::dynamic_pointer_cast<SVTextObject>(layer)) {
            // The bitmap scale enlarges the text's bitmap; with a scale of 2, render() turns a
            // zoom of 1 into 0.5 and the text keeps its size.
            add(factory->makeLayerRenderer(Kind::text, settings), text->bitmapScale(), g);
        } else if (const auto map = std::dynamic_pointer_cast<SVMapObject>(layer)) {
            add(factory->makeLayerRenderer(Kind::image, settings), 1.0, g);
            auto route = factory->makeLayerRenderer(Kind::route, settings);
            // The map's picture has been added by now, so without a route renderer the map still
            // shows, with neither route nor head.
            if (!route || !route->asRoute())
                continue;
            // The route runs at its own speed envelope over the clamped fraction. The head gets
            // the same value further down, so that it sits at the end of the drawn route.
            const double routeFraction = warped(map->mapValues().route.animationSpeed, f);
            route->asRoute()->setRouteFraction(routeFraction);
            route->asRoute()->setMapValues(map->mapValues());
            // The lifetime here is the plain fraction, as the route's progress has already been
            // set through routeFraction.
            add(route, 1.0, m_fraction);
            const auto &headFile = map->mapValues().head.fileRef;
            const std::optional<QUrl> headURL = headFile ? headFile->url() : std::nullopt;
            // A head needs a picture file; without one the route is drawn alone.
            auto head = headURL ? factory->makeLayerRenderer(Kind::routeHead, settings) : nullptr;
            if (head && head->asRouteHead()) {
                head->asRouteHead()->setMapValues(map->mapValues());
                // The head takes none of the map's effects.
                SVLayerRendererSetup headSetup = rendererSetup(*map, headURL, 1.0, g);
                headSetup.effectValues = {};
                head->setUp(headSetup);
                head->load(nullptr);
                m_layerRenderers.emplace_back(layer, head);
                // Comes last because the placement is worked out from the route and the head
                // together, both set up and loaded by now.
                placeHead(*map, *route, *head, routeFraction);
            }
        } else if (std::dynamic_pointer_cast<SVImageObject>(layer)) {
            add(factory->makeLayerRenderer(Kind::image, settings), 1.0, g);
        } else if (const auto video = std::dynamic_pointer_cast<SVVideoObject>(layer)) {
            auto renderer = factory->makeLayerRenderer(Kind::previewVideo, settings);
            // A renderer that cannot take a video time is dropped, and the layer is left out of
            // the still.
            if (!renderer || !renderer->asVideo())
                continue;
            const SVVideoObject::AudioValues sound = video->audioValues();
            // An out point of 0 stands for the end of the video.
            const double out = sound.outPoint != 0.0 ? sound.outPoint : video->duration();
            renderer->asVideo()->setTime(m_fraction * (sound.inPoint + out));
            add(renderer, 1.0, g);
        }
    }

    // The background and the foreground belong to the stage and not to a layer, so they get a bare
    // setup without effects or visual values; opacity and transform come from the settings in
    // render(). Without a file the result is null, which drawFrame() checks for.
    const auto makeStageLayer =
        [&](Kind kind, const std::shared_ptr<SVMediaFileRef> &file) -> std::shared_ptr<SVLayerRendererProtocol> {
        const std::optional<QUrl> url = file ? file->url() : std::nullopt;
        if (!url)
            return nullptr;
        auto renderer = factory->makeLayerRenderer(kind, settings);
        SVLayerRendererSetup setup;
        setup.view = gpuView;
        setup.url = url;
        setup.renderScale = m_renderScale;
        renderer->setUp(setup);
        renderer->load(nullptr);
        return renderer;
    };
    m_backgroundLayerRenderer = makeStageLayer(Kind::background, settings.backgroundFile);
    m_foregroundLayerRenderer = makeStageLayer(Kind::foreground, settings.foregroundFile);
}

void SVPreviewEngine::placeHead(const SVVisualObject &map, const SVLayerRendererProtocol &route,
                                SVLayerRendererProtocol &head, double routeFraction)
{
    const auto placement =
        SVEngineMapObject::headPlacement(route.asRoute()->mapValues(), route, head, routeFraction, layerTransform(map));
    // Without a placement the head gets no entry in m_headTransforms, and render() falls back on
    // the map's own transform.
    if (!placement)
        return;
    m_currentHeadTransform = placement->transform;
    // Keyed by the renderer's address, because the head shares its layer with the map's picture
    // and route. The address stays valid as long as m_layerRenderers holds the renderer.
    m_headTransforms.emplace_back(&head, m_currentHeadTransform);
    head.setMirrored(placement->mirrored);
}

// ---- one frame ----

void SVPreviewEngine::render()
{
    const auto document = this->document();
    const auto slide = slideObject();
    if (!document || !slide)
        return;
    const SVSettings::Values settings = document->settings() ? document->settings()->values() : SVSettings::Values();
    const SVTransform::Values identity;
    SVEngineLogs::logRender().debug([this] { return instanceIdentifier() + QStringLiteral(".render()"); });

    // Read from the model now: the still shows the slide as it is when it is drawn.
    std::vector<SVLayerVisualValues> visualValues;
    // The pass keeps pointers to the elements of this vector. One element is added per renderer,
    // so with the room reserved the vector never moves them; without it, growth would leave
    // earlier pointers dangling.
    visualValues.reserve(m_layerRenderers.size());
    SVFramePass::LayerPass layers;
    for (const auto &[layer, renderer] : m_layerRenderers) {
        SVTransform::Values transform = layerTransform(*layer);
        const auto head = std::find_if(m_headTransforms.begin(), m_headTransforms.end(),
                                       [&](const auto &entry) { return entry.first == renderer.get(); });
        // A head stands where placeHead() put it; the route and the picture of the same map keep
        // the layer's transform.
        if (head != m_headTransforms.end())
            transform = head->second;
        // Undoes the enlargement of the media given in rendererSetup(). The test keeps a scale of
        // 0 from dividing.
        if (renderer->mediaContentScale() > 0.0)
            transform.zoom /= renderer->mediaContentScale();
        // The mask moves by its own transform, taken at the same fraction as the layer's.
        const auto mask = layer->effectMask();
        const SVTransform::Values maskTransform = mask ? layerTransform(*mask) : identity;
        const SVVisualObject::VisualValues &visual = layer->visualValues();
        const SVLayerVisualValues &plain = visualValues.emplace_back(SVLayerVisualValues::of(visual));
        // The envelope is read at the plain fraction, not the warped one; a layer without an
        // envelope is fully opaque.
        const double opacity = visual.opacityEnvelope ? plain.opacity.y(m_fraction) : 1.0;
        layers.layers.push_back({renderer.get(), &plain, m_fraction, opacity, transform, maskTransform});
    }

    SVFramePass frame;
    frame.stage = m_stageRenderer.get();
    frame.passes.push_back(std::move(layers));
    // The pointer is null when the settings name no background file. A missing transform leaves
    // the picture as it is.
    frame.background = {m_backgroundLayerRenderer.get(), settings.backgroundOpacity,
                        settings.backgroundTransform ? settings.backgroundTransform->values() : identity, identity};
    // The transition is over: only the slide just drawn shows, with its slide effects.
    frame.transition.renderer = m_slideRenderer.get();
    frame.transition.fraction = 1.0;
    frame.transition.outgoingLifetimeFraction = 1.0;
    frame.transition.incomingLifetimeFraction = m_fraction;
    frame.transition.prepares = false;
    // A slide that hides the foreground gives it opacity 0; its renderer stays in the pass.
    frame.foreground = {m_foregroundLayerRenderer.get(),
                        slide->values().showForegroundLayer ? settings.foregroundOpacity : 0.0,
                        settings.foregroundTransform ? settings.foregroundTransform->values() : identity, identity};
    // Has to run before this method returns, as the pass points into the local visualValues.
    frame.render();
}

void SVPreviewEngine::drawFrame(QPainter &painter, const QSize &size)
{
    // Gives the renderers this frame's values, which the paint() calls below rely on.
    render();
    const auto document = this->document();
    if (!document || !slideObject())
        return;
    const SVSettings::Values settings = document->settings() ? document->settings()->values() : SVSettings::Values();
    // Covers the whole target, also the strips beside a stage of other proportions, in black when
    // the settings have no colour.
    painter.fillRect(QRect(QPoint(0, 0), size),
                     settings.backgroundColor ? settings.backgroundColor->NSUIColor() : QColor(Qt::black));
    // The scale below divides by both edges.
    if (settings.width <= 0 || settings.height <= 0)
        return;
    // Stage pixels onto the view: the stage's centre in the middle, its y running up.
    const double scale =
        std::min(double(size.width()) / double(settings.width), double(size.height()) / double(settings.height));
    painter.save();
    // The translation comes before the scaling, so it counts in the view's pixels; the negative y
    // scale turns the axis upwards.
    painter.translate(size.width() / 2.0, size.height() / 2.0);
    painter.scale(scale, -scale);
    if (m_backgroundLayerRenderer)
        m_backgroundLayerRenderer->paint(painter);
    // Later entries cover earlier ones, so a route lies over its map and the head over the route.
    for (const auto &[layer, renderer] : m_layerRenderers)
        renderer->paint(painter);
    if (m_foregroundLayerRenderer)
        m_foregroundLayerRenderer->paint(painter);
    painter.restore();
}
