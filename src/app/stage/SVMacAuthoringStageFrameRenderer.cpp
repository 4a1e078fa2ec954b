/*
 * Draws one slide of a document at one keyframe, using a set of renderers for the stage, the
 * slide, the background, the foreground and the slide's layers. Showing a slide, invalidating or
 * changing the document's size rebuilds the whole set, while inserting or removing a layer edits
 * just its entries in m_layers, which stay in the slide's layer order. New renderers start
 * unloaded: render first loads what is pending, then gathers everything into one frame pass and
 * runs it. Work that makes or frees renderers goes through withViewDevice, so that their GPU
 * objects meet the view's context. View, document and slide are held weakly and locked on each
 * use.
 */
#include "SVMacAuthoringStageFrameRenderer.h"

#include "SVMacAuthoringHeadImageLayerRenderer.h"
#include "SVMacAuthoringImageLayerRenderer.h"
#include "SVMacAuthoringRouteLayerRenderer.h"
#include "SVMacAuthoringSettingsLayerRenderers.h"
#include "SVMacAuthoringSlideRenderer.h"
#include "SVMacAuthoringStageRenderer.h"
#include "SVMacAuthoringTextLayerRenderer.h"
#include "SVMacAuthoringVideoLayerRenderer.h"

#include "editingrenderers/SVAuthoringRouteLayerRenderer.h"

#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVMaskEffectObject.h"
#include "engine/SVFramePass.h"
#include "engine/SVLayerVisualValues.h"
#include "engine/SVSlideEffectValues.h"
#include "engine/SVStageViewProtocol.h"
#include "gpustage/SVMetalContext.h"
#include "gpustage/SVMetalViewMixin.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "model/SVEnvelope.h"
#include "renderers/SVMetalImageLayerRenderer.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

// A missing file reference and a reference without a URL both come out as no URL.
std::optional<QUrl> urlOf(const std::shared_ptr<SVMediaFileRef> &file)
{
    return file ? file->url() : std::nullopt;
}

// Remote URLs and folders fail the test as well as missing or unreadable files.
bool isReadableFile(const QUrl &url)
{
    const QFileInfo info(url.toLocalFile());
    return url.isLocalFile() && info.isFile() && info.isReadable();
}

// Compares just the first and last transforms: a layer with a single one equals itself and counts
// as still, as does a layer on a slide that is not animated.
bool isAnimated(const SVVisualObject &layer, const SVSlideObject &slide)
{
    const auto transforms = layer.transformValues();
    return slide.animated() && !transforms.empty() && !(transforms.front() == transforms.back());
}

// The layer is drawn at its envelope's highest opacity on both stages, whatever the time.
double stageOpacity(const SVVisualObject &layer)
{
    const auto &envelope = layer.visualValues().opacityEnvelope;
    if (!envelope)
        return 1.0;
    const double highest = envelope->values().maxY();
    // A highest value of 0.6 gives 0.6 and one of 1.4 is cut to 1.0. A negative or non-finite
    // value gives 1.0, the same as having no envelope, while 0.0 stays 0.0 and keeps the layer
    // invisible.
    return std::isfinite(highest) && highest >= 0.0 ? std::min(highest, 1.0) : 1.0;
}

} // namespace

// Null when the renderer does not derive from the authoring mixin; render then puts the entry
// among the undrawn ones.
SVAuthoringLayerRendererMixin *SVMacAuthoringStageFrameRenderer::LayerEntry::mixin() const
{
    return dynamic_cast<SVAuthoringLayerRendererMixin *>(renderer.get());
}

SVMacAuthoringStageFrameRenderer::SVMacAuthoringStageFrameRenderer(std::weak_ptr<SVStageViewProtocol> view)
    : m_view(std::move(view))
{
}

SVMacAuthoringStageFrameRenderer::~SVMacAuthoringStageFrameRenderer()
{
    // The members would otherwise be destroyed after this body, outside the view's context, and
    // take their GPU objects with them.
    withViewDevice([this] { clear(); });
}

// Callers pass lambdas that refer to their own locals, so the work has to be finished by the time
// this returns.
void SVMacAuthoringStageFrameRenderer::withViewDevice(const std::function<void()> &work) const
{
    // Renderers make and free their GPU objects as they are made and dropped: with the view's context.
    const auto view = m_view.lock();
    // If the view is gone or is not a Metal view, the cast gives null and the work still runs,
    // just without a context around it. Clearing therefore also happens when the view dies first.
    if (auto *metal = dynamic_cast<SVMetalViewMixin *>(view.get()))
        metal->withDevice(work);
    else
        work();
}

void SVMacAuthoringStageFrameRenderer::setDarkAppearance(bool dark)
{
    // Kept even while there is no stage, because createRenderersInContext hands it to the next
    // stage it makes.
    m_darkAppearance = dark;
    if (m_stage) {
        // The mask's vertices are GPU buffers: made anew with the view's context, as the renderers are.
        withViewDevice([this, dark] { m_stage->updateMaskColor(dark); });
        redraw();
    }
}

// Rebuilds everything, even for the slide already shown. Both objects are kept weakly, so the
// caller has to keep them alive for as long as they should be drawn.
void SVMacAuthoringStageFrameRenderer::show(const std::shared_ptr<SVDocument> &document,
                                            const std::shared_ptr<SVSlideObject> &slide)
{
    m_document = document;
    m_slide = slide;
    createRenderers();
}

void SVMacAuthoringStageFrameRenderer::invalidate()
{
    createRenderers();
}

// Accepts null and renderers without gestures; for both the cast gives null and nothing happens.
void SVMacAuthoringStageFrameRenderer::removeGestures(const std::shared_ptr<SVLayerRendererProtocol> &renderer)
{
    if (auto *gestures = dynamic_cast<SVMacGestureMixin *>(renderer.get()))
        gestures->removePotentialGestures();
}

// Called after the set of renderers has changed, so that the listener can gather gestures from the
// new set. The callback is optional.
void SVMacAuthoringStageFrameRenderer::gesturesDidChange() const
{
    if (gesturesNeedUpdate)
        gesturesNeedUpdate();
}

// Gestures are removed while their renderers still exist, and the observers go before the
// renderers they act on. The loaded flags fall back to false so that the next set is loaded from
// the start. Call it with the view's context in force, since dropping renderers frees GPU objects.
void SVMacAuthoringStageFrameRenderer::clear()
{
    for (const LayerEntry &entry : m_layers)
        removeGestures(entry.renderer);
    removeGestures(m_background);
    removeGestures(m_foreground);
    m_observers.clear();
    m_layers.clear();
    m_stage.reset();
    m_slideRenderer.reset();
    m_background.reset();
    m_foreground.reset();
    m_stageLoaded = m_backgroundLoaded = m_foregroundLoaded = false;
}

void SVMacAuthoringStageFrameRenderer::redraw() const
{
    SVAuthoringStageRenderer::redraw(m_view.lock());
}

// Expects the view's context to be in force, so call it through createRenderers.
void SVMacAuthoringStageFrameRenderer::createRenderersInContext()
{
    // Clearing comes before the checks: with the view, document or settings missing, the old slide
    // is dropped and the redraw below shows it gone.
    clear();
    const auto view = m_view.lock();
    const auto document = m_document.lock();
    if (!view || !document || !document->settings()) {
        redraw();
        return;
    }
    // One copy of the settings serves the stage, the slide and the layer renderers, so they are
    // all built from the same state.
    const SVSettings::Values values = document->settings()->values();
    m_stage = std::make_shared<SVMacAuthoringStageRenderer>(values);
    m_stage->setView(view);
    m_stage->setMaskPadding(padding);
    m_stage->updateKVO(document);
    m_stage->updateValues();
    m_stage->updateMaskColor(m_darkAppearance);

    // The slide renderer is made even without a slide. It thus exists whenever m_stage does, which
    // loadPending relies on when it tests m_stage alone.
    const auto slide = m_slide.lock();
    m_slideRenderer = std::make_shared<SVMacAuthoringSlideRenderer>(values);
    m_slideRenderer->setView(view);
    m_slideRenderer->setMaskPadding(padding);
    m_slideRenderer->updateKVO(slide);
    if (slide)
        m_slideRenderer->setIncomingSlideEffectValues(SVSlideEffectValues::of(*slide));

    createBackgroundRenderer();
    if (slide) {
        for (const std::shared_ptr<SVVisualObject> &layer : slide->visualObjects()) {
            // One layer can yield several entries, three for a map, or none at all, so positions
            // in m_layers do not match positions on the slide.
            auto entries = layerRenderers(layer, values);
            m_layers.insert(m_layers.end(), entries.begin(), entries.end());
        }
    }
    createForegroundRenderer();
    // No layer is leaving, so the placeholder frame shows just for a slide without layers.
    updatePlaceholderFrame(nullptr);
    observeSettings();
    gesturesDidChange();
    redraw();
}

// Shows the placeholder when no layer but the leaving one is on the slide. With layer A alone and
// A leaving it shows; with A and B it does not; with a null leaving layer it takes an empty slide.
// Without a slide it is off.
void SVMacAuthoringStageFrameRenderer::updatePlaceholderFrame(const SVVisualObject *leaving) const
{
    if (!m_stage)
        return;
    const auto slide = m_slide.lock();
    // The conditional yields a temporary list, which the const reference keeps alive until the end
    // of the method.
    const auto &layers = slide ? slide->visualObjects() : std::vector<std::shared_ptr<SVVisualObject>>();
    m_stage->setShowsPlaceholderFrame(slide && std::all_of(layers.begin(), layers.end(), [leaving](const auto &layer) {
                                          return layer.get() == leaving;
                                      }));
}

void SVMacAuthoringStageFrameRenderer::createRenderers()
{
    withViewDevice([&] { createRenderersInContext(); });
}

// Makes the unloaded entries for one layer, in the order in which they are to be drawn. The list
// is empty if the view is gone, the layer is null or not on a slide, its file cannot be read, or
// no branch below knows its type.
std::vector<SVMacAuthoringStageFrameRenderer::LayerEntry>
SVMacAuthoringStageFrameRenderer::layerRenderers(const std::shared_ptr<SVVisualObject> &layer,
                                                 const SVSettings::Values &values) const
{
    const auto view = m_view.lock();
    const auto slide = layer ? std::dynamic_pointer_cast<SVSlideObject>(layer->parent()) : nullptr;
    const auto document = m_document.lock();
    if (!view || !slide)
        return {};
    const std::optional<QUrl> url = urlOf(layer->mediaValues().workingFileRef);
    // A text layer is kept even if its file cannot be read, and a layer without any URL passes
    // too; other layers with an unreadable file get no renderer.
    const bool isText = bool(std::dynamic_pointer_cast<SVTextObject>(layer));
    if (!isText && url && !isReadableFile(*url))
        return {};
    // The keyframe index serves directly as the fraction of the layer's lifetime: index 0 gives
    // 0.0, its start, and index 1 gives 1.0, its end.
    const double k = double(m_keyframeIndex);
    const bool animated = isAnimated(*layer, *slide);

    // What every renderer of the layer shares; the model's values are copied in as it follows the layer.
    const auto setupOf = [&](std::optional<QUrl> file, double contentScale) {
        SVLayerRendererSetup setup;
        setup.view = view;
        setup.maskPadding = padding;
        setup.url = std::move(file);
        setup.mediaContentScale = contentScale;
        setup.lifetimeFraction = k;
        setup.isAnimated = animated;
        return setup;
    };
    std::vector<LayerEntry> entries;
    // Keeps the order the renderers are prepared in: the setup first, then the settings, then the
    // layer. The entry is appended as not yet loaded, so the order of the calls to add is the
    // order in m_layers.
    const auto add = [&](const std::shared_ptr<SVLayerRendererProtocol> &renderer, SVAuthoringLayerRendererMixin &mixin,
                         const SVLayerRendererSetup &setup) {
        renderer->setUp(setup);
        mixin.setSettings(document ? document->settings() : nullptr);
        mixin.setVisualObject(layer);
        entries.push_back({layer, renderer, false});
    };
    // Shared by pictures and by maps, whose route and head are added on top. The deflicker values
    // are set just for layers that are image objects.
    const auto image = [&] {
        auto renderer = std::make_shared<SVMacAuthoringImageLayerRenderer>(values);
        SVLayerRendererSetup setup = setupOf(url, 1.0);
        if (const auto photo = std::dynamic_pointer_cast<SVImageObject>(layer))
            setup.deflickerValues = photo->deflickerValues();
        add(renderer, *renderer, setup);
        renderer->updateKVO(layer);
        renderer->updateValues();
    };

    // The first matching branch wins, so the order of these tests decides for an object that fits
    // more than one.
    if (const auto text = std::dynamic_pointer_cast<SVTextObject>(layer)) {
        auto renderer = std::make_shared<SVMacAuthoringTextLayerRenderer>(values);
        // A bitmap scale of zero or below is replaced by 1.0. Render later divides the zoom by
        // this scale, so a bitmap made at twice the size is not shown twice as large.
        SVLayerRendererSetup setup = setupOf(url, text->bitmapScale() > 0.0 ? text->bitmapScale() : 1.0);
        setup.deflickerValues = text->deflickerValues();
        add(renderer, *renderer, setup);
        renderer->updateKVO(layer);
        renderer->updateValues();
    } else if (const auto map = std::dynamic_pointer_cast<SVMapObject>(layer)) {
        image();
        auto route = std::make_shared<SVMacAuthoringRouteLayerRenderer>(values);
        SVLayerRendererSetup routeSetup = setupOf(url, 1.0);
        routeSetup.isAnimated = false;
        add(route, *route, routeSetup);
        // On an animated slide the route follows the keyframe, 0.0 at index 0 and 1.0 at index 1;
        // on a still slide it is 1.0 at both.
        route->setRouteFraction(slide->animated() ? k : 1.0);
        route->setMapValues(map->mapValues());
        route->updateKVO(layer);
        // The head comes after the route twice over: it takes the route's points here, and its
        // later place in the list lets loadPending refresh it after the route has loaded.
        auto head = std::make_shared<SVMacAuthoringHeadImageLayerRenderer>(values);
        SVLayerRendererSetup headSetup = setupOf(SVMacAuthoringHeadImageLayerRenderer::headUrl(map->mapValues()), 1.0);
        headSetup.isAnimated = false;
        headSetup.renderScale = m_renderScale;
        head->setPoints(route->points());
        add(head, *head, headSetup);
        head->updateKVO(layer);
        head->updateValues();
        // Once both have loaded, the head is placed on the route's geometry; a renderer made anew starts
        // again unloaded, and the old one's subscription goes with its head.
        head->isLoadedObservers().push_back(SVMacAuthoringRouteLayerRenderer::refreshesHead(route, head));
    } else if (std::dynamic_pointer_cast<SVImageObject>(layer)) {
        image();
    } else if (std::dynamic_pointer_cast<SVVideoObject>(layer)) {
        auto renderer = std::make_shared<SVMacAuthoringVideoLayerRenderer>(values);
        // Set before the setup, so that the renderer already knows its keyframe when it is given
        // the file and the layer.
        renderer->setKeyframeIndex(m_keyframeIndex);
        SVLayerRendererSetup setup = setupOf(url, 1.0);
        setup.isAnimated = false;
        add(renderer, *renderer, setup);
        renderer->updateKVO(layer);
        renderer->updateValues();
    }
    return entries;
}

// Makes the renderer for the document's background or foreground picture. Null means there is
// nothing to draw: no view, no document, no settings or no file chosen. The result is not loaded
// yet.
std::shared_ptr<SVLayerRendererProtocol> SVMacAuthoringStageFrameRenderer::settingsRenderer(bool background) const
{
    const auto view = m_view.lock();
    const auto document = m_document.lock();
    if (!view || !document || !document->settings())
        return nullptr;
    const std::shared_ptr<SVSettings> &settings = document->settings();
    const SVSettings::Values values = settings->values();
    const std::optional<QUrl> url = urlOf(background ? values.backgroundFile : values.foregroundFile);
    if (!url)
        return nullptr;
    // Generic because the two renderer classes differ while their preparation is the same; the
    // flag background picks the transform and, above, the file.
    const auto configure = [&](const auto &renderer) {
        const auto &transform = background ? values.backgroundTransform : values.foregroundTransform;
        renderer->setSettings(settings);
        SVLayerRendererSetup setup;
        setup.view = view;
        setup.maskPadding = padding;
        setup.url = url;
        // The list holds a single transform, as the picture does not move between keyframes;
        // without one the default values stand in.
        setup.transformValues = {transform ? transform->values() : SVTransform::Values()};
        renderer->setUp(setup);
        renderer->updateKVO(settings);
        renderer->updateValues();
    };
    if (background) {
        auto renderer = std::make_shared<SVMacAuthoringBackgroundLayerRenderer>(values);
        configure(renderer);
        return renderer;
    }
    auto renderer = std::make_shared<SVMacAuthoringForegroundLayerRenderer>(values);
    configure(renderer);
    return renderer;
}

// Replaces the present renderer, so it needs the view's context: the assignment can free the old
// one.
void SVMacAuthoringStageFrameRenderer::createBackgroundRenderer()
{
    const auto document = m_document.lock();
    if (!document || !document->settings())
        return;
    removeGestures(m_background);
    m_background = settingsRenderer(true);
    // The new renderer has loaded nothing yet, and loadPending goes by this flag.
    m_backgroundLoaded = false;
    if (m_background)
        m_currentBackgroundFileURL = m_background->url();
}

// The counterpart for the foreground, with its own loaded flag and remembered URL.
void SVMacAuthoringStageFrameRenderer::createForegroundRenderer()
{
    const auto document = m_document.lock();
    if (!document || !document->settings())
        return;
    removeGestures(m_foreground);
    m_foreground = settingsRenderer(false);
    m_foregroundLoaded = false;
    if (m_foreground)
        m_currentForegroundFileURL = m_foreground->url();
}

// Watches the settings and the slide for changes that need new renderers or a redraw. The
// observers live in m_observers, which clear empties, so each rebuild registers them afresh for
// the document and slide then shown.
void SVMacAuthoringStageFrameRenderer::observeSettings()
{
    const auto document = m_document.lock();
    if (!document || !document->settings())
        return;
    // This token expires together with its owner. Callbacks test it before they touch a member,
    // because the captured this may be dangling by then.
    const std::weak_ptr<int> alive = m_alive;
    const std::shared_ptr<SVSettings> &settings = document->settings();
    // A picture renderer is made again only when its file really changed.
    const auto follow = [&](const char *key, bool background) {
        m_observers.emplace_back(settings, QString::fromLatin1(key), platform::KVO::Options(),
                                 [this, alive, background](platform::Object &object, const platform::KeyValueChange &) {
                                     if (!alive.lock())
                                         return;
                                     const auto &values = static_cast<SVSettings &>(object).values();
                                     const std::optional<QUrl> url =
                                         urlOf(background ? values.backgroundFile : values.foregroundFile);
                                     auto &current =
                                         background ? m_currentBackgroundFileURL : m_currentForegroundFileURL;
                                     // A new file reference with the same URL ends here, which
                                     // spares loading the same picture again.
                                     if (url == current)
                                         return;
                                     withViewDevice([&] {
                                         if (background)
                                             createBackgroundRenderer();
                                         else
                                             createForegroundRenderer();
                                     });
                                     // Stored here as well, because the create methods record a
                                     // URL just when they made a renderer; after the file is
                                     // removed, this line sets the remembered URL to none.
                                     current = url;
                                     gesturesDidChange();
                                     redraw();
                                 });
    };
    // The colour's parts change without the colour object itself being replaced.
    for (const char *key : {"backgroundColor.r", "backgroundColor.g", "backgroundColor.b", "backgroundColor.a"})
        m_observers.emplace_back(settings, QString::fromLatin1(key), platform::KVO::Options(),
                                 [this, alive](platform::Object &, const platform::KeyValueChange &) {
                                     // The block may run in a later turn, so the token is tested
                                     // inside it, and so is the stage, which a rebuild may have
                                     // dropped by then.
                                     platform::DispatchQueue::main().asyncIfNeeded([this, alive] {
                                         if (alive.lock() && m_stage)
                                             m_stage->updateValuesAndRedrawView();
                                     });
                                 });
    follow("backgroundFile", true);
    follow("foregroundFile", false);
    // The renderers are constructed from the settings' values, so a new document size means making
    // the whole set again.
    for (const char *key : {"width", "height"})
        m_observers.emplace_back(settings, QString::fromLatin1(key), platform::KVO::Options(),
                                 [this, alive](platform::Object &, const platform::KeyValueChange &) {
                                     if (alive.lock())
                                         createRenderers();
                                 });
    // A redraw is enough for these flags: render reads showForegroundLayer from the slide each
    // time, and the foreground renderer exists whether it is shown or not.
    if (const auto slide = m_slide.lock()) {
        for (const char *key : {"showForegroundLayer", "showCameraLayer"})
            m_observers.emplace_back(slide, QString::fromLatin1(key), platform::KVO::Options(),
                                     [this, alive](platform::Object &, const platform::KeyValueChange &) {
                                         if (alive.lock())
                                             redraw();
                                     });
    }
}

// The layer must already be on the slide, since its place there decides where its renderers go;
// otherwise nothing happens.
void SVMacAuthoringStageFrameRenderer::insertLayerInContext(const std::shared_ptr<SVVisualObject> &layer)
{
    const auto slide = m_slide.lock();
    const auto document = m_document.lock();
    if (!slide || !layer || !document || !document->settings())
        return;
    const auto &layers = slide->visualObjects();
    const auto at = std::find(layers.begin(), layers.end(), layer);
    if (at == layers.end())
        return;
    // The new renderers follow those of every layer below it, where a full rebuild would put them.
    const std::vector<std::shared_ptr<SVVisualObject>> below(layers.begin(), at);
    // Counts renderers, not layers. With map A, B and C on the slide and B being inserted,
    // m_layers holds three entries of A and one of C, so the position is 3, between them.
    const auto position = std::count_if(m_layers.begin(), m_layers.end(), [&](const LayerEntry &entry) {
        const auto owner = entry.layer.lock();
        return owner && std::find(below.begin(), below.end(), owner) != below.end();
    });
    // If the layer gets no renderers, for instance because its file cannot be read, nothing is
    // inserted, yet the placeholder, gestures and view are still updated.
    const auto entries = layerRenderers(layer, document->settings()->values());
    m_layers.insert(m_layers.begin() + position, entries.begin(), entries.end());
    updatePlaceholderFrame(nullptr);
    gesturesDidChange();
    redraw();
}

// The lambda refers to the parameter, which is fine as the work ends before this call does.
void SVMacAuthoringStageFrameRenderer::insertLayer(const std::shared_ptr<SVVisualObject> &layer)
{
    withViewDevice([&] { insertLayerInContext(layer); });
}

// Drops all entries of the layer, so a map loses its picture, route and head together. Expects the
// view's context, because erasing the entries can free GPU objects.
void SVMacAuthoringStageFrameRenderer::removeLayerInContext(const std::shared_ptr<SVVisualObject> &layer)
{
    std::erase_if(m_layers, [&](const LayerEntry &entry) {
        const auto owner = entry.layer.lock();
        // Entries whose layer no longer exists are swept out at the same time.
        const bool removed = !owner || owner == layer;
        if (removed)
            removeGestures(entry.renderer);
        return removed;
    });
    // The removal may be told while the layer is still on its slide.
    updatePlaceholderFrame(layer.get());
    gesturesDidChange();
    redraw();
}

void SVMacAuthoringStageFrameRenderer::removeLayer(const std::shared_ptr<SVVisualObject> &layer)
{
    withViewDevice([&] { removeLayerInContext(layer); });
}

// Goes through the background, the foreground and the layers without changing the set of
// renderers.
void SVMacAuthoringStageFrameRenderer::handOverPictures() const
{
    const auto handOver = [](const std::shared_ptr<SVLayerRendererProtocol> &renderer) {
        // The cast skips null renderers and those that are not Metal image renderers.
        if (const auto *picture = dynamic_cast<const SVMetalImageLayerRenderer *>(renderer.get()))
            picture->handOverTiles();
    };
    handOver(m_background);
    handOver(m_foreground);
    for (const LayerEntry &entry : m_layers)
        handOver(entry.renderer);
}

// Loads what has been made since the last frame. Each flag is set before its load call, so a
// renderer is loaded once until it is replaced. Renderers can therefore be made at any time and
// are loaded when first needed.
void SVMacAuthoringStageFrameRenderer::loadPending()
{
    if (m_stage && !m_stageLoaded) {
        m_stageLoaded = true;
        m_stage->load();
        m_slideRenderer->load();
        const auto metal = m_stage->context();
        // A size given through resize wins; before the first resize the drawable's size is used. A
        // default QSizeF is invalid, so with neither known the stage keeps its own size.
        const QSizeF size = m_size.isValid() ? m_size : metal ? metal->drawableSize() : QSizeF();
        if (size.isValid()) {
            m_stage->resize(size);
            m_slideRenderer->resize(size);
        }
    }
    if (m_background && !m_backgroundLoaded) {
        m_backgroundLoaded = true;
        m_background->load();
    }
    if (m_foreground && !m_foregroundLoaded) {
        m_foregroundLoaded = true;
        m_foreground->load();
    }
    // Stays true for the rest of the loop once a route has loaded, which works because
    // layerRenderers puts a map's route ahead of its head.
    bool loadedRoute = false;
    for (LayerEntry &entry : m_layers) {
        if (entry.loaded)
            continue;
        entry.loaded = true;
        entry.renderer->load();
        if (dynamic_cast<SVAuthoringRouteLayerRenderer *>(entry.renderer.get()))
            loadedRoute = true;
        // The head stands on the route's points, which exist once the route has loaded.
        if (auto *head = dynamic_cast<SVMacAuthoringHeadImageLayerRenderer *>(entry.renderer.get());
            head && loadedRoute)
            head->updateValuesAndRedrawView();
    }
}

// Draws one frame. Without a document or settings it returns before loading anything.
void SVMacAuthoringStageFrameRenderer::render()
{
    const auto document = m_document.lock();
    if (!document || !document->settings())
        return;
    loadPending();
    const SVSettings::Values settings = document->settings()->values();
    const double k = double(m_keyframeIndex);

    // The layers of the slide in one pass, each marked by its selection style; a layer whose object is
    // gone or that has no mask transform at this keyframe still prepares its effects but is not drawn.
    SVFramePass frame;
    // The frame holds plain pointers to the renderers and to the visual values below, so it must
    // not outlive this call.
    frame.stage = m_stage.get();
    SVFramePass::LayerPass drawn;
    SVFramePass::LayerPass undrawn;
    undrawn.drawn = false;
    std::vector<SVLayerVisualValues> visualValues;
    // Needed for correctness, not just speed: the drawn layers keep pointers into this vector, and
    // growing it past its capacity would move the elements away from under them. One slot per
    // entry is the most that can be used.
    visualValues.reserve(m_layers.size());
    for (const LayerEntry &entry : m_layers) {
        const auto layer = entry.layer.lock();
        SVAuthoringLayerRendererMixin *mixin = entry.mixin();
        const auto mask = layer ? layer->effectMask() : nullptr;
        const auto maskTransform = mask ? mask->objectInTransformsAtIndex(m_keyframeIndex) : nullptr;
        // Entries of this kind go to the second pass with the renderer and the time alone; the
        // transforms and the opacity are left at their defaults.
        if (!layer || !mixin || !maskTransform) {
            SVFramePass::Layer &prepared = undrawn.layers.emplace_back();
            prepared.renderer = entry.renderer.get();
            prepared.lifetimeFraction = k;
            continue;
        }
        const std::shared_ptr<SVTransform> transform = mixin->layerTransform(*layer, k);
        // A copy, so that the scaling below changes the frame and not the document's own
        // transform.
        SVTransform::Values values = transform->values();
        // The picture may hold more pixels than its nominal size, and the zoom makes up for that:
        // with a render scale of 1, a content scale of 2 and a zoom of 1.5, the layer is drawn at
        // 0.75. A scale of zero or below leaves the zoom as it is.
        const double scale = entry.renderer->renderScale() * entry.renderer->mediaContentScale();
        if (scale > 0.0)
            values.zoom /= scale;
        // Without a getter no layer is marked. The getter is given plain pointers, of which the
        // transform's is sure to hold just for the call.
        const SVLayerSelectionStyle style = selectionStyleGetter
                                                ? selectionStyleGetter(layer.get(), transform.get(), mixin)
                                                : SVLayerSelectionStyle::none;
        // The head carries its own visual values: its mirroring follows the route, not the map.
        const bool ownValues = dynamic_cast<SVMacAuthoringHeadImageLayerRenderer *>(entry.renderer.get());
        // The values are stored in the vector first, because the frame's layer takes their address
        // a few lines on.
        visualValues.push_back(ownValues ? entry.renderer->visualValues()
                                         : SVLayerVisualValues::of(layer->visualValues()));
        SVFramePass::Layer &drawnLayer = drawn.layers.emplace_back();
        drawnLayer.renderer = entry.renderer.get();
        drawnLayer.visualValues = &visualValues.back();
        drawnLayer.lifetimeFraction = k;
        drawnLayer.opacity = stageOpacity(*layer);
        drawnLayer.layerTransform = values;
        drawnLayer.maskTransform = maskTransform->values();
        drawnLayer.selectionStyle = style;
    }
    // The drawn pass is added even when it is empty, the undrawn one just when it has entries.
    // Moving the passes leaves the pointers valid, as they lead into visualValues and not into the
    // pass.
    frame.passes.push_back(std::move(drawn));
    if (!undrawn.layers.empty())
        frame.passes.push_back(std::move(undrawn));

    // A missing picture passes through as a null renderer, and a missing transform leaves the
    // stage layer's default.
    const auto picture = [](const std::shared_ptr<SVLayerRendererProtocol> &renderer, double opacity,
                            const std::shared_ptr<SVTransform> &transform) {
        SVFramePass::StageLayer stageLayer;
        stageLayer.renderer = renderer.get();
        stageLayer.opacity = opacity;
        if (transform)
            stageLayer.transform = transform->values();
        return stageLayer;
    };
    frame.background = picture(m_background, settings.backgroundOpacity, settings.backgroundTransform);
    // The slide as it stands at its keyframe, without a transition to prepare.
    frame.transition = {.renderer = m_slideRenderer.get(),
                        .fraction = 1.0,
                        .outgoingLifetimeFraction = 1.0,
                        .incomingLifetimeFraction = 0.0,
                        .prepares = false};
    // The foreground is left out of the frame unless the slide shows it; the background is set for
    // any slide.
    const auto slide = m_slide.lock();
    if (slide && slide->values().showForegroundLayer)
        frame.foreground = picture(m_foreground, settings.foregroundOpacity, settings.foregroundTransform);
    // Has to run here, while visualValues and the renderers that the frame points to still exist.
    frame.render();
}

// The size is remembered for a stage that is made later, which loadPending then resizes after
// loading it. Renderers that exist now are resized at once, loaded or not.
void SVMacAuthoringStageFrameRenderer::resize(const QSizeF &size)
{
    m_size = size;
    if (m_stage)
        m_stage->resize(size);
    if (m_slideRenderer)
        m_slideRenderer->resize(size);
    // Either picture may be missing, so both are tested.
    for (const auto &renderer : {m_background, m_foreground})
        if (renderer)
            renderer->resize(size);
    for (const LayerEntry &entry : m_layers)
        entry.renderer->resize(size);
}
