/*
 * Keeps one stage renderer in step with the model object it draws. Changes to the object arrive
 * through key-value observers and lead to a bare redraw, to a copy of the model's values into the
 * renderer, or to a reload of the media. Bursts are thinned on the way: value updates follow the
 * shared update mode, stylized effects are throttled, and image reloads pass through debounced
 * streams. Every token sits in one list that superUpdateKVO() empties before binding another
 * object, and callbacks that use the renderer first check the m_lifetime token. The remaining
 * functions work out projections and test stage points against the layer and its mask.
 */
#include "SVAuthoringLayerRendererMixin.h"

#include "SVAuthoringStageRenderer.h"
#include "SVRedisplayableView.h"

#include "document/SVMediaFileRef.h"
#include "effects/SVEffectKindRow.h"
#include "engine/SVLayerEffectValues.h"
#include "engine/SVLayerVisualValues.h"
#include "engine/SVStageViewProtocol.h"
#include "gpustage/SVMetalContext.h"
#include "gpustage/SVMetalMipmapBuilder.h"
#include "gpustage/SVTextureTileCache.h"
#include "layers/SVImageObject.h"
#include "layers/SVVisualObject.h"
#include "renderers/SVMetalImageLayerRenderer.h"
#include "renderers/SVMetalLayerRenderer.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/KVO.h"
#include "platform/foundation/RateLimiter.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>

namespace {

std::atomic<SVAuthoringLayerRendererUpdateMode> &sharedMode()
{
    // Shared by all renderers and throttled until set otherwise. It is atomic, so reading or
    // setting it needs no lock.
    static std::atomic<SVAuthoringLayerRendererUpdateMode> mode{SVAuthoringLayerRendererUpdateMode::throttled};
    return mode;
}

std::chrono::milliseconds ms(double seconds)
{
    // Rounds to whole milliseconds, so 0.016 becomes 16 and anything below half a millisecond
    // becomes 0.
    return std::chrono::milliseconds(qRound64(seconds * 1000.0));
}

template <class T> SVAuthoringLayerRendererMixin::ObserverToken hold(T token)
{
    // The shared pointer to void remembers how to destroy the T inside it, so tokens of different
    // types fit one list and dropping the last reference destroys the token.
    return std::make_shared<T>(std::move(token));
}

// A change stream of one value, delivered on the main queue after a quiet interval and only when the
// value differs from the one delivered last.
class DebouncedValue {
public:
    DebouncedValue(std::function<QVariant()> read, std::function<void()> deliver, double interval)
        : m_read(std::move(read)), m_deliver(std::move(deliver)), m_debouncer(ms(interval))
    {
    }
    void changed()
    {
        // The value is read when the debounced work runs, not when the change arrives, so a burst
        // yields only the state it ended in. A value that goes from 1 to 2 and back to 1 within
        // the interval delivers nothing if 1 was delivered last.
        m_debouncer.request([this] {
            const QVariant value = m_read();
            if (m_last && *m_last == value)
                return;
            // Recorded before delivering, so a change raised by the delivery itself is compared
            // with the new value.
            m_last = value;
            m_deliver();
        });
    }

private:
    std::function<QVariant()> m_read;
    std::function<void()> m_deliver;
    // Empty until the first delivery, which therefore always goes through, even for an invalid
    // QVariant.
    std::optional<QVariant> m_last;
    // Declared last and so destroyed first, while the functions its work calls still exist.
    platform::Debouncer m_debouncer;
};

// The key paths of the effects' values that a layer's picture depends on: a colour by its components, a
// point or vector by its coordinates, every effect's amount envelope and the chroma key's mask curves.
// Built once; every layer renderer observes the same paths.
const QStringList &effectKeyPaths()
{
    static const QStringList paths = [] {
        QStringList list;
        for (const SVEffectKindRow &effect : SVEffectKindRow::all()) {
            const QString prefix = effect.slotKey + QLatin1Char('.');
            for (const QString &key : effect.fieldKeys()) {
                const QString path = prefix + key;
                const QString lower = key.toLower();
                // The kind of value is told from the end of the key's name alone. A key ending in
                // "color" gives four paths, one ending in "offset" gives two, and a name such as
                // "colorSteps" stays a single path because the word is not at its end. A new
                // compound field whose name ends differently would be observed as a whole, not by
                // its components.
                if (lower.endsWith(QLatin1String("color")) || lower.endsWith(QLatin1String("tint"))) {
                    for (const char *component : {".r", ".g", ".b", ".a"})
                        list.append(path + QLatin1String(component));
                } else if (lower.endsWith(QLatin1String("point")) || lower.endsWith(QLatin1String("offset")) ||
                           lower.endsWith(QLatin1String("vector"))) {
                    list.append(path + QLatin1String(".x"));
                    list.append(path + QLatin1String(".y"));
                } else {
                    list.append(path);
                }
            }
            list.append(prefix + QLatin1String("amount.points"));
        }
        for (const char *path :
             {"effectChromaKey.maskHue.points", "effectChromaKey.maskSat.points", "effectChromaKey.maskLuma.points"})
            list.append(QString::fromLatin1(path));
        return list;
    }();
    return paths;
}

// The key paths of the stylized effects, whose changes make the pre-applied picture again.
const QStringList &stylizedEffectKeyPaths()
{
    static const QStringList paths = [] {
        QStringList list;
        // Each of the five prefixes is joined with each of the ten keys, which gives fifty paths.
        for (const char *prefix : {"effectBlur", "effectComic", "effectWatercolor", "effectEtching", "effectWoodcut"})
            for (const char *key : {"enabled", "amount", "radius", "smoothing", "detail", "inkStroke", "inkFill",
                                    "colorSteps", "colorFill", "algorithm"})
                list.append(QString::fromLatin1(prefix) + QLatin1Char('.') + QLatin1String(key));
        return list;
    }();
    return paths;
}

SVFloat4x4 diagonal(float x, float y, float z, float w)
{
    // Only the diagonal is filled, so the matrix reads the same by rows and by columns.
    return {{{x, 0, 0, 0}, {0, y, 0, 0}, {0, 0, z, 0}, {0, 0, 0, w}}};
}

// Guards lastPurgedSlide(), which all renderers share.
std::mutex &purgeMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Identity only, never dereferenced.
const void *&lastPurgedSlide()
{
    static const void *slide = nullptr;
    return slide;
}

} // namespace

SVAuthoringLayerRendererUpdateMode authoringLayerRendererUpdateMode()
{
    return sharedMode().load();
}

void setAuthoringLayerRendererUpdateMode(SVAuthoringLayerRendererUpdateMode mode)
{
    // Takes effect at a renderer's next update, since the mode is read on each call; work already
    // queued is not changed.
    sharedMode().store(mode);
}

// Members go in reverse order of declaration, so m_lifetime expires before the observers are
// released, and a callback arriving in between finds its weak pointer empty.
SVAuthoringLayerRendererMixin::~SVAuthoringLayerRendererMixin() = default;

// ---- State ----

bool SVAuthoringLayerRendererMixin::isLocked() const
{
    const auto object = visualObject();
    return object && object->locked();
}

void SVAuthoringLayerRendererMixin::setLocked(bool locked)
{
    if (const auto object = visualObject())
        object->setLocked(locked);
}

void SVAuthoringLayerRendererMixin::setHighlighted(bool highlighted)
{
    // The flag reaches the picture through authoringLayerUniforms(), which reads it when the layer
    // record is next built.
    m_isHighlighted = highlighted;
    redrawView();
}

void SVAuthoringLayerRendererMixin::setDragging(bool dragging)
{
    m_isDragging = dragging;
    redrawView();
}

QString SVAuthoringLayerRendererMixin::updateKey(const char *operation) const
{
    // The instance identifier keeps renderers apart in the main queue's throttling: with the
    // operation name alone, one layer's update could stand in for another's. The operation name in
    // turn keeps value updates and effect invalidation of one renderer apart.
    return layerRenderer().instanceIdentifier() + QLatin1Char('.') + QLatin1String(operation);
}

void SVAuthoringLayerRendererMixin::redrawView() const
{
    SVAuthoringStageRenderer::redraw(layerRenderer().view());
}

// ---- Values ----

void SVAuthoringLayerRendererMixin::copyModelValues()
{
    SVMetalLayerRenderer &renderer = layerRenderer();
    // A living visual object wins; the settings are read only without one. The object branch
    // copies and leaves the redraw to the caller, while the settings branch redraws through
    // updateSettingsValue().
    if (const auto object = visualObject()) {
        renderer.setVisualValues(SVLayerVisualValues::of(object->visualValues()));
        renderer.setPlaceholderValues(object->placeholderValues());
        renderer.setTransformValues(object->transformValues());
        renderer.setEffectValues(SVLayerEffectValues::of(*object));
    } else if (const auto s = settings()) {
        updateSettingsValue(s);
    }
}

void SVAuthoringLayerRendererMixin::updateSettingsValue(const std::shared_ptr<SVSettings> &settings)
{
    if (!settings)
        return;
    layerRenderer().setSettingsValues(settings->values());
    redrawView();
}

void SVAuthoringLayerRendererMixin::updateValues()
{
    copyModelValues();
    // Runs between the copy and the rebuilding below, so whatever it changes in the renderer's
    // values is in place before pipelines and intermediate textures are made.
    if (updateValuesHandler)
        updateValuesHandler();
    layerRenderer().createSpecializedRenderingPipelines();
    layerRenderer().updateIntermediateTextures();
}

void SVAuthoringLayerRendererMixin::updateWork()
{
    // The values must be in the renderer before the outline and mask are rebuilt, and the redraw
    // comes last so that it is requested for the finished state. The call is virtual, so a
    // renderer's own updateValues() takes part.
    updateValues();
    layerRenderer().buildSelectionVertexBuffer();
    layerRenderer().loadImageMaskTexture();
    redrawView();
}

void SVAuthoringLayerRendererMixin::updateValuesAndRedrawView()
{
    // Queued work can outlive the renderer. It holds the token weakly and touches this only while
    // the token still exists.
    const std::weak_ptr<int> alive = m_lifetime;
    const auto work = [this, alive] {
        if (alive.lock())
            updateWork();
    };
    switch (updateMode()) {
    case SVAuthoringLayerRendererUpdateMode::throttled:
        // Shares its key with the coalesced case, so both modes name the same piece of work for
        // this renderer.
        platform::DispatchQueue::main().throttle(updateKey("updateValuesAndRedrawView()"), ms(throttleInterval), work);
        break;
    case SVAuthoringLayerRendererUpdateMode::coalesced:
        platform::DispatchQueue::main().coalesce(updateKey("updateValuesAndRedrawView()"), ms(0), work);
        break;
    case SVAuthoringLayerRendererUpdateMode::immediate:
        // Runs before the call returns, so the caller finds the new values in the renderer and no
        // lifetime check is needed.
        updateWork();
        break;
    }
}

void SVAuthoringLayerRendererMixin::reload()
{
    const auto media = std::dynamic_pointer_cast<SVMediaObject>(visualObject());
    const auto fileRef = media ? media->workingFileRef() : nullptr;
    // Ends up empty when the object is gone, is not a media object, has no working file or has a
    // file without a URL. In each case the renderer keeps the media it has.
    const std::optional<QUrl> url = fileRef ? fileRef->url() : std::nullopt;
    if (!url)
        return;
    layerRenderer().setUrl(url);
    layerRenderer().reloadMedia();
    redrawView();
}

void SVAuthoringLayerRendererMixin::purgeTileCacheForSlide(const SVSlideObject *slide)
{
    {
        // The lock covers only the comparison and the record, not the purge. The slide is recorded
        // first, so a second image of the same slide returns at once. Only the last slide is
        // remembered: binding two images of slide A, then one of B, then one of A again purges
        // three times.
        const std::lock_guard lock(purgeMutex());
        if (lastPurgedSlide() == slide)
            return;
        lastPurgedSlide() = slide;
    }
    SVTextureTileCache::shared().purge();
}

void SVAuthoringLayerRendererMixin::reloadTexture(const std::shared_ptr<SVImageObject> &image)
{
    // An image whose parent is not a slide is left as it is.
    const auto slide = image ? std::dynamic_pointer_cast<SVSlideObject>(image->parent()) : nullptr;
    if (!slide)
        return;
    SVMetalLayerRenderer &renderer = layerRenderer();
    const auto transforms = image->transformValues();
    // Compares the first and last keyframes only. Zoom 1.0 at the start and 1.2 at the end counts
    // as animated; a single transform, or two equal ones, does not. The slide's own flag must be
    // set as well.
    const bool transformsAnimated = !transforms.empty() && !(transforms.front() == transforms.back());
    renderer.setIsAnimated(slide->animated() && transformsAnimated);
    // Set before the check below, which asks whether the tiles fit the values the renderer holds
    // now.
    renderer.setDeflickerValues(image->deflickerValues());
    // The delivery that follows every binding, and one that changes nothing the tiles are made from, finds
    // the renderer holding (or loading) the very tiles a reload would fetch: the picture stays, decoded once.
    if (const auto *picture = dynamic_cast<const SVMetalImageLayerRenderer *>(&renderer);
        picture && picture->holdsTilesForCurrentValues()) {
        redrawView();
        return;
    }
    // Every image of a slide reloads when it is bound; purging the whole shared cache for each of them
    // would throw away the tiles its neighbours just loaded, so it is purged once per slide.
    purgeTileCacheForSlide(slide.get());
    reload();
}

// ---- Observation ----

void SVAuthoringLayerRendererMixin::updateKVO(const std::shared_ptr<SVSettings> &settings)
{
    if (!settings)
        return;
    // The flag tells which of the two locks silences the path.
    struct Guarded {
        const char *keyPath;
        bool background;
    };
    static const Guarded paths[] = {
        {"backgroundFile", true},
        {"backgroundHidden", true},
        {"backgroundOpacity", true},
        {"backgroundTransform.x", true},
        {"backgroundTransform.y", true},
        {"backgroundTransform.zoom", true},
        {"backgroundTransform.rotation", true},
        {"foregroundFile", false},
        {"foregroundHidden", false},
        {"foregroundOpacity", false},
        {"foregroundTransform.x", false},
        {"foregroundTransform.y", false},
        {"foregroundTransform.zoom", false},
        {"foregroundTransform.rotation", false},
    };
    const std::weak_ptr<int> alive = m_lifetime;
    // Weak, because the observer list belongs to the renderer and a strong capture would keep the
    // settings alive as long as the list.
    const std::weak_ptr<SVSettings> weakSettings = settings;
    for (const Guarded &path : paths) {
        const bool background = path.background;
        // Adds to the list without clearing it, while superUpdateKVO() clears the whole list,
        // these observations included.
        m_observers.push_back(hold(platform::KVO(
            settings, QString::fromLatin1(path.keyPath), platform::KVO::Options(),
            [this, alive, weakSettings, background](platform::Object &, const platform::KeyValueChange &) {
                const auto s = weakSettings.lock();
                if (!alive.lock() || !s)
                    return;
                // The lock is read at each change, so locking or unlocking needs no new observers.
                // A change made while locked is dropped, not kept for later; the next one that
                // passes copies all the settings values and brings it along.
                if (background ? s->values().backgroundLocked : s->values().foregroundLocked)
                    return;
                updateSettingsValue(s);
            })));
    }
}

void SVAuthoringLayerRendererMixin::observe(const std::shared_ptr<SVVisualObject> &object, const QString &keyPath,
                                            std::function<void()> work)
{
    // Puts the lifetime check around every callback, which is why callers may pass work that
    // captures a bare this.
    const std::weak_ptr<int> alive = m_lifetime;
    m_observers.push_back(
        hold(platform::KVO(object, keyPath, platform::KVO::Options(),
                           [alive, work = std::move(work)](platform::Object &, const platform::KeyValueChange &) {
                               if (alive.lock())
                                   work();
                           })));
}

void SVAuthoringLayerRendererMixin::addObserversForTransform(const std::shared_ptr<SVTransform> &transform)
{
    // The view is captured as it is now. A renderer without a view, or with one that cannot be
    // redisplayed, gets no transform observers, so the view must be set before updateKVO(), and a
    // later change of view needs the observers made again.
    const auto view = layerRenderer().view();
    if (!transform || !dynamic_cast<SVRedisplayableView *>(view.get()))
        return;
    for (const char *key : {"x", "y", "zoom", "rotation"}) {
        // Only asks the view to redraw and copies no values. The callback does not use the
        // renderer, so it carries no lifetime check.
        m_observers.push_back(hold(platform::KVO(
            transform, QString::fromLatin1(key), platform::KVO::Options(),
            [view](platform::Object &, const platform::KeyValueChange &) { SVAuthoringStageRenderer::redraw(view); })));
    }
}

void SVAuthoringLayerRendererMixin::addStylizedEffectObservers(const std::shared_ptr<SVVisualObject> &object,
                                                               double throttleDelay)
{
    const auto invalidate = [this, throttleDelay] {
        const std::weak_ptr<int> alive = m_lifetime;
        // All stylized paths share this key, so moving several sliders at once is throttled as one
        // operation.
        platform::DispatchQueue::main().throttle(updateKey("invalidatePreAppliedEffects"), ms(throttleDelay),
                                                 [this, alive] {
                                                     if (alive.lock())
                                                         layerRenderer().invalidatePreAppliedEffects();
                                                 });
    };
    for (const QString &path : stylizedEffectKeyPaths())
        observe(object, path, invalidate);
}

void SVAuthoringLayerRendererMixin::superUpdateKVO(const std::shared_ptr<SVVisualObject> &object)
{
    // Ends the previous object's observations before the new object is stored, so binding twice
    // never doubles them. With a null object this is all that happens, apart from forgetting the
    // old one.
    m_observers.clear();
    m_visualObject = object;
    if (!object)
        return;

    // Keyframes 0 and 1, the start and the end of the movement; a missing transform is skipped by
    // the callee.
    addObserversForTransform(object->objectInTransformsAtIndex(0));
    addObserversForTransform(object->objectInTransformsAtIndex(1));
    if (const auto mask = object->effectMask()) {
        addObserversForTransform(mask->objectInTransformsAtIndex(0));
        addObserversForTransform(mask->objectInTransformsAtIndex(1));
    }

    const auto update = [this] { updateValuesAndRedrawView(); };
    for (const char *key : {"mirrored", "isPlaceholder", "applyPlaceholderStyle", "opacityEnvelope.points"})
        observe(object, QString::fromLatin1(key), update);

    // Stylized effects need their pre-applied picture invalidated, on a slower throttle than the
    // value updates registered below.
    addStylizedEffectObservers(object, stylizeThrottleInterval);
    for (const QString &path : effectKeyPaths())
        observe(object, path, update);

    // Reloads directly, without the debounce and the tile check that the image streams go through.
    observe(object, QStringLiteral("workingFileRef"), [this] { reload(); });

    if (const auto image = std::dynamic_pointer_cast<SVImageObject>(object))
        if (const auto slide = std::dynamic_pointer_cast<SVSlideObject>(image->parent()))
            addReloadStreams(image, slide);
}

void SVAuthoringLayerRendererMixin::addReloadStreams(const std::shared_ptr<SVImageObject> &image,
                                                     const std::shared_ptr<SVSlideObject> &slide)
{
    const std::weak_ptr<int> alive = m_lifetime;
    const std::weak_ptr<SVImageObject> weakImage = image;
    const std::weak_ptr<SVSlideObject> weakSlide = slide;
    // Used by all four streams, each with its own debouncer and last value. When two of the values
    // change together, reloadTexture() can run twice, and its tile check then spares the second
    // load.
    const auto deliver = [this, alive, weakImage] {
        if (alive.lock())
            if (const auto strong = weakImage.lock())
                reloadTexture(strong);
    };
    const auto stream = [&](std::function<QVariant()> read) {
        auto value = std::make_shared<DebouncedValue>(std::move(read), deliver, reloadDebounceInterval);
        // The observer list is the stream's only lasting owner. Callbacks get a weak pointer, so
        // clearing the list ends the stream and late changes are ignored.
        m_observers.push_back(value);
        return std::weak_ptr<DebouncedValue>(value);
    };
    const auto onChange = [](const std::weak_ptr<DebouncedValue> &value) {
        return [value](platform::Object &, const platform::KeyValueChange &) {
            if (const auto strong = value.lock())
                strong->changed();
        };
    };
    const auto mode = stream([weakImage] {
        const auto strong = weakImage.lock();
        return strong ? QVariant(strong->deflickerMode()) : QVariant();
    });
    m_observers.push_back(
        hold(platform::KVO(image, QStringLiteral("deflickerMode"), platform::KVO::Options(), onChange(mode))));
    const auto blur = stream([weakImage] {
        const auto strong = weakImage.lock();
        return strong ? QVariant(strong->deflickerBlur()) : QVariant();
    });
    m_observers.push_back(
        hold(platform::KVO(image, QStringLiteral("deflickerBlur"), platform::KVO::Options(), onChange(blur))));
    const auto animated = stream([weakSlide] {
        const auto strong = weakSlide.lock();
        return strong ? QVariant(strong->animated()) : QVariant();
    });
    m_observers.push_back(
        hold(platform::KVO(slide, QStringLiteral("animated"), platform::KVO::Options(), onChange(animated))));
    // The mipmap debug flag is a published value: its current value arrives at subscription, so every
    // binding is followed by one reload.
    const auto mipmap = stream([] { return QVariant(SVMetalMipmapBuilder::shared().debugMipmap()); });
    m_observers.push_back(hold(SVMetalMipmapBuilder::shared().debugMipmapPublisher().sink([mipmap](const bool &) {
        if (const auto strong = mipmap.lock())
            strong->changed();
    })));
    // Asks for a delivery even if the subscription has sent nothing yet. Both requests fall into
    // the same debounce interval, and the first delivery passes the comparison because no value
    // has been recorded.
    if (const auto strong = mipmap.lock())
        strong->changed();
}

// ---- Geometry ----

std::shared_ptr<SVTransform> SVAuthoringLayerRendererMixin::layerTransform(const SVVisualObject &object,
                                                                           double index) const
{
    // NaN, infinities, fractions such as 1.5 and magnitudes from 1e15 read keyframe 0. The checks
    // come before the conversion because converting a double that does not fit an integer is
    // undefined. Negative whole numbers pass through to the object.
    const qsizetype i =
        std::isfinite(index) && index == std::trunc(index) && std::abs(index) < 1e15 ? qsizetype(index) : 0;
    if (const auto transform = object.objectInTransformsAtIndex(i))
        return transform;
    // A new transform that is not added to the object, so changing it does not move the layer.
    return SVModelObject::make<SVTransform>(0.0, 0.0, 1.0, 0.0);
}

SVFloat4x4 SVAuthoringLayerRendererMixin::viewProjectionMatrix() const
{
    const SVMetalLayerRenderer &renderer = layerRenderer();
    const auto metal = renderer.context();
    const auto texture = metal ? metal->incomingStageTexture() : nullptr;
    // Without a context or an incoming stage texture there is no size to divide by.
    if (!texture)
        return SVFloat4x4::identity();
    const double w = texture->width();
    const double h = texture->height();
    const double p = double(renderer.scaleFactor()) * double(renderer.maskPadding());
    const double s = SVMetalRenderer::scalingFactor(renderer.settingsValues(), QSizeF(w, h), p);
    // Scales stage points into the -1 to 1 range ahead of the renderer's projection. For a texture
    // 1920 wide and a factor s of 1, x = 960 becomes 960 * 2 / 1920 = 1, the right edge.
    return SVMetalRenderer::multiply(renderer.projectionMatrix(),
                                     diagonal(float(2 * s / w), float(2 * s / h), float(s), 1.0f));
}

SVFloat4x4 SVAuthoringLayerRendererMixin::intermediateToViewMatrix(const SVStageSettingsValues &settings,
                                                                   const QSizeF &viewSize, double padding,
                                                                   bool flipVertical)
{
    const double s = SVMetalRenderer::scalingFactor(settings, viewSize, padding);
    // Flipping only changes the sign of the y scale. In a view 600 high with s at 1, y = 300 maps
    // to 1, or to -1 when flipped.
    return diagonal(float(2 * s / viewSize.width()), float((flipVertical ? -2 : 2) * s / viewSize.height()), float(s),
                    1.0f);
}

QPointF SVAuthoringLayerRendererMixin::hitTestRegion(const QPointF &point, const QSizeF &size,
                                                     const SVTransform::Values &transform)
{
    const double dx = point.x() - transform.x;
    const double dy = point.y() - transform.y;
    // Undoes the transform in reverse: first the position, then the rotation by the negative
    // angle, last the zoomed size. For a 200 by 100 layer at the origin, turned by 90 degrees with
    // zoom 1, the point (0, 100) turns back to (100, 0) and gives (0.5, 0), the middle of the
    // right edge. A zero size or zoom divides to infinity or NaN, which fails the comparisons in
    // the hit tests.
    const double a = -transform.rotation * std::numbers::pi / 180.0;
    return QPointF((dx * std::cos(a) - dy * std::sin(a)) / (size.width() * transform.zoom),
                   (dx * std::sin(a) + dy * std::cos(a)) / (size.height() * transform.zoom));
}

bool SVAuthoringLayerRendererMixin::hitTestRect(const QPointF &point, const QSizeF &size,
                                                const SVTransform::Values &transform, const QPointF &accuracy)
{
    const QPointF uv = hitTestRegion(point, size, transform);
    // Half the accuracy is added on each side: 0.1 accepts coordinates up to 0.55. A negative
    // accuracy shrinks the rectangle.
    return std::abs(uv.x()) <= 0.5 + accuracy.x() / 2 && std::abs(uv.y()) <= 0.5 + accuracy.y() / 2;
}

bool SVAuthoringLayerRendererMixin::hitTestOval(const QPointF &point, const QSizeF &size,
                                                const SVTransform::Values &transform, const QPointF &)
{
    const double dx = point.x() - transform.x;
    const double dy = point.y() - transform.y;
    const double a = -transform.rotation * std::numbers::pi / 180.0;
    // Works in stage lengths, not in the unit square, and ignores the accuracy. For size 200 by
    // 100 and zoom 1 the radii are 100 and 50: the point (60, 30) from the centre gives 0.36 +
    // 0.36 = 0.72 and hits, (80, 40) gives 1.28 and misses. A point exactly on the outline misses
    // too.
    const double x = dx * std::cos(a) - dy * std::sin(a);
    const double y = dx * std::sin(a) + dy * std::cos(a);
    const double rx = size.width() * transform.zoom / 2;
    const double ry = size.height() * transform.zoom / 2;
    return (x / rx) * (x / rx) + (y / ry) * (y / ry) < 1;
}

bool SVAuthoringLayerRendererMixin::hitTestControlPoints(const QPointF &point, const QSizeF &size,
                                                         const SVTransform::Values &transform, const QPointF &accuracy)
{
    const QPointF uv = hitTestRegion(point, size, transform);
    const double ax = std::abs(accuracy.x()) / 2;
    const double ay = std::abs(accuracy.y()) / 2;
    const auto onEdge = [](double c, double a) { return 0.5 - a < std::abs(c) && std::abs(c) < 0.5 + a; };
    const auto inMiddle = [](double c, double a) { return std::abs(c) < a; };
    const double u = uv.x();
    const double v = uv.y();
    // Accepts eight handles, the four corners and the middles of the four edges, but not the
    // centre. With accuracy 0.1, (0.48, -0.52) hits a corner and (0.5, 0.02) an edge middle, while
    // (0.5, 0.3) lies between handles and misses. With accuracy 0 nothing hits, as the bounds are
    // strict.
    return (onEdge(u, ax) && (onEdge(v, ay) || inMiddle(v, ay))) || (onEdge(v, ay) && inMiddle(u, ax));
}

bool SVAuthoringLayerRendererMixin::hitTest(const QPointF &point, int keyframeIndex, const QPointF &accuracy,
                                            bool testLayerBounds, bool testLayerMask) const
{
    const auto object = visualObject();
    if (!object)
        return false;
    if (testLayerMask) {
        const auto mask = object->effectMask();
        // A disabled mask, or one without a transform at this keyframe, is passed over and the
        // layer's bounds decide.
        const auto transform = mask && mask->enabled() ? mask->objectInTransformsAtIndex(keyframeIndex) : nullptr;
        if (transform) {
            const QSizeF size = mask->size();
            const SVTransform::Values values = transform->values();
            const qint64 type = mask->maskType();
            if (type == SVMaskType::rect && hitTestRect(point, size, values, accuracy))
                return true;
            if (type == SVMaskType::oval && hitTestOval(point, size, values, accuracy))
                return true;
            // Matters for ovals, whose corner handles lie outside the curve, and for other mask
            // types, which can be hit by their handles only.
            if (hitTestControlPoints(point, size, values, accuracy))
                return true;
        }
    }
    if (testLayerBounds) {
        if (const auto transform = object->objectInTransformsAtIndex(keyframeIndex)) {
            // The size comes from the renderer, while position, zoom and rotation are read from
            // the model, so a move counts before its values are copied.
            const QSizeF size = layerRenderer().logicalSize();
            const SVTransform::Values values = transform->values();
            if (hitTestRect(point, size, values, accuracy))
                return true;
            // Handles use the absolute accuracy, so they stay in reach when a negative one shrinks
            // the rectangle: at -0.2 the rectangle ends at 0.4 and the corner handles span 0.4 to
            // 0.6.
            return hitTestControlPoints(point, size, values, accuracy);
        }
    }
    return false;
}

SVMetalUniformsLayer SVAuthoringLayerRendererMixin::authoringLayerUniforms(SVMetalUniformsLayer uniforms) const
{
    // Written in both cases, so a layer that is no longer highlighted gets zeros again.
    uniforms.layerReserved = m_isHighlighted ? highlightColor : SVFloat4{0, 0, 0, 0};
    // While dragging, both mask opacities are replaced by one half; otherwise the core's values
    // stay.
    if (m_isDragging) {
        uniforms.maskInverseOpacity = 0.5f;
        uniforms.maskOpacity = 0.5f;
    }
    return uniforms;
}
