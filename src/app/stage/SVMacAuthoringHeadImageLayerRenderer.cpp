/*
 * Places and draws the picture at the head of a map's route on one editing stage. updateKVO()
 * subscribes to the map: a new file or tint goes through reload(), which loads the picture again,
 * while size, turning, trim points and keyframes just refresh the values. updateHeadValues()
 * copies the map's values, asks the shared track points for a location and bearing, and keeps the
 * result in m_transform, which draw() puts in place of the frame's own layer transform. Callbacks
 * hold m_alive weakly beside the raw pointer, so they do nothing once the renderer is gone.
 */
#include "SVMacAuthoringHeadImageLayerRenderer.h"

#include "analysis/SVMapRouteGeometry.h"
#include "document/SVMediaFileRef.h"
#include "model/SVColor.h"
#include "renderers/SVMetalRouteHeadLayerRenderer.h"

#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/KVO.h"

#include <QPainter>
#include <chrono>
#include <cmath>

SVMacAuthoringHeadImageLayerRenderer::SVMacAuthoringHeadImageLayerRenderer(const SVStageSettingsValues &settingsValues)
    : SVMacAuthoringImageLayerRenderer(settingsValues)
{
    // The head is known to be loaded once load() returns: its small picture is waited for.
    setLoadsTilesInBackground(false);
}

SVMacAuthoringHeadImageLayerRenderer::~SVMacAuthoringHeadImageLayerRenderer()
{
    // reload() queues its work with this object as the key, so a reload still pending is dropped
    // before the members go.
    platform::cancelAllDelayedPerforms(this);
}

std::optional<QUrl> SVMacAuthoringHeadImageLayerRenderer::headUrl(const SVMapObject::MapValues &values)
{
    return values.head.fileRef ? values.head.fileRef->url() : std::nullopt;
}

void SVMacAuthoringHeadImageLayerRenderer::observe(const std::shared_ptr<platform::Object> &object,
                                                   const QString &keyPath, bool reloads)
{
    const std::weak_ptr<int> alive = m_alive;
    observers().push_back(
        std::make_shared<platform::KVO>(object, keyPath, platform::KVO::Options(),
                                        [this, alive, reloads](platform::Object &, const platform::KeyValueChange &) {
                                            if (!alive.lock())
                                                return;
                                            if (reloads)
                                                reload();
                                            else
                                                updateValuesAndRedrawView();
                                        }));
}

void SVMacAuthoringHeadImageLayerRenderer::updateKVO(const std::shared_ptr<SVVisualObject> &object)
{
    // The list is emptied first, so a second call leaves no observation of the former map. The
    // parent's updateKVO() is not called, hence none of the point of interest marker's
    // observations are installed for a head.
    observers().clear();
    setVisualObject(object);
    const auto map = std::dynamic_pointer_cast<SVMapObject>(object);
    if (!map)
        return;
    // File and tint are part of the decoded pixels, since loadImage() tints the picture itself, so
    // these keys need a reload. The keys below change just the placement, for which new values and
    // a redraw are enough.
    for (const char *key : {"routeHeadFileRef", "routeHeadTinted", "routeHeadTintColor.r", "routeHeadTintColor.g",
                            "routeHeadTintColor.b"})
        observe(map, QString::fromLatin1(key), true);
    for (const char *key : {"routeHeadSize", "routeHeadRotates", "routeHeadFlips", "inPoint", "outPoint"})
        observe(map, QString::fromLatin1(key), false);
    const auto &transforms = map->storedTransforms();
    if (transforms.size() > 1) {
        for (size_t index : {size_t(0), size_t(1)})
            for (const char *key : {"x", "y", "zoom", "rotation"})
                observe(transforms[index], QString::fromLatin1(key), false);
    }
    const std::weak_ptr<int> alive = m_alive;
    updateValuesHandler = [this, alive] {
        if (alive.lock())
            updateHeadValues();
    };
}

void SVMacAuthoringHeadImageLayerRenderer::updateHeadValues()
{
    const auto map = std::dynamic_pointer_cast<SVMapObject>(visualObject());
    if (!map)
        return;
    m_mapValues = map->mapValues();
    setUrl(headUrl(m_mapValues));

    // The head is the plain picture: none of the map's effects apply to it but the map's mask, which the
    // mask and the background removal make together.
    SVLayerEffectValues effects = effectValues();
    // The records are switched off in a local copy; nothing takes hold until setEffectValues()
    // below. The choice is made by record type at compile time, so a newly added effect is
    // switched off too unless it is named here.
    SVLayerEffectValues::forEachRecord(effects, [](auto kind, auto &record) {
        using Effect = typename decltype(kind)::type;
        if constexpr (!std::is_same_v<Effect, SVMaskEffectObject> &&
                      !std::is_same_v<Effect, SVBackgroundRemovalEffectObject>)
            record.enabled = false;
    });
    setEffectValues(effects);

    const double fraction = lifetimeFraction();
    // Without track points, or without a location on the route, there is no placement and
    // m_transform keeps its last value, so the head stays where it was.
    const auto placement =
        m_points ? m_points->locationAndBearing(fraction, m_mapValues.route.inPoint, m_mapValues.route.outPoint)
                 : std::nullopt;
    const std::vector<SVTransform::Values> keyframes = map->transformValues();
    // The end keyframe is used from a fraction of 1 on: 0 and 0.5 both give keyframe 0, and so
    // does a value that is not finite.
    const size_t keyframe = std::isfinite(fraction) && fraction >= 1.0 ? 1 : 0;
    if (placement && keyframe < keyframes.size() && std::isfinite(placement->bearing)) {
        const SVTransform::Values &layer = keyframes[keyframe];
        const QPointF position = SVMapRouteGeometry::stagePoint(placement->location, map->logicalSize(), layer);
        // A head scale of 2 and a size of 30 ask for a target of 60. The map's own zoom is
        // multiplied in afterwards, so the head grows with the map, and the map's rotation is
        // added to the head's angle in the same way.
        const double targetSize = m_mapValues.head.scale * m_mapValues.head.size;
        const double zoom = SVMapRouteGeometry::zoom(logicalSize(), targetSize) * layer.zoom;
        const auto [angle, mirrored] =
            SVMapRouteGeometry::orientation(m_mapValues, placement->bearing, placement->flipped);
        m_transform = SVTransform::Values{position.x(), position.y(), zoom, angle + layer.rotation};
        m_wasMirrored = mirrored;
    }
    // The map's own mirroring, copied with its values, never applies to the head.
    setMirrored(m_wasMirrored);
}

void SVMacAuthoringHeadImageLayerRenderer::reload()
{
    const std::weak_ptr<int> alive = m_alive;
    // A new colour can arrive as three notifications, one for each component; under the one key
    // "_reload" they end in a single reloadNow().
    platform::performCoalesced(this, QStringLiteral("_reload"), std::chrono::milliseconds(0), [this, alive] {
        if (alive.lock())
            reloadNow();
    });
}

void SVMacAuthoringHeadImageLayerRenderer::reloadNow()
{
    // The values come first, because the file chosen here and the tint used by loadImage() are
    // both read from m_mapValues.
    updateValues();
    if (const auto url = headUrl(m_mapValues)) {
        setUrl(url);
        // The old picture is released before the new one is loaded. With background loading turned
        // off in the constructor, the picture's size is known when load() returns, so the second
        // updateValues() can use it.
        unload();
        load();
        // The head's zoom follows the size of the picture just loaded, which another picture need not share.
        updateValues();
    } else {
        // With no file the placement is dropped, so draw() returns early and headTransform()
        // reports none.
        m_transform.reset();
    }
    redrawView();
}

void SVMacAuthoringHeadImageLayerRenderer::didLoad(bool succeeded)
{
    SVAuthoringImageLayerRenderer::didLoad(succeeded);
    // Set after a failed load as well: the flag tells that an attempt has ended, not that there is
    // a picture.
    m_isHeadLoaded = true;
    m_isHeadLoadedSubject.send(true);
}

double SVMacAuthoringHeadImageLayerRenderer::pdfSide() const
{
    const auto map = std::dynamic_pointer_cast<SVMapObject>(visualObject());
    return SVMetalRouteHeadLayerRenderer::pdfSide(m_mapValues.head,
                                                  map ? map->transformValues() : std::vector<SVTransform::Values>(),
                                                  framePixelsPerStageUnit(settingsValues(), context().get()));
}

std::optional<QSize> SVMacAuthoringHeadImageLayerRenderer::storedImageSize(const QString &path)
{
    // A PDF's size and its pixels in loadImage() are both worked out from pdfSide(), so the two
    // agree as long as the head's values do not change in between.
    if (!SVMetalRouteHeadLayerRenderer::isPdf(path))
        return SVAuthoringImageLayerRenderer::storedImageSize(path);
    return SVMetalRouteHeadLayerRenderer::pdfPictureSize(path, pdfSide());
}

std::optional<QImage> SVMacAuthoringHeadImageLayerRenderer::loadImage(const QUrl &url)
{
    const QString path = url.toLocalFile();
    std::optional<QImage> image;
    if (SVMetalRouteHeadLayerRenderer::isPdf(path)) {
        image = SVMetalRouteHeadLayerRenderer::pdfPicture(path, pdfSide(), decodeScale());
        if (!image)
            setLoadError(QStringLiteral("failed to draw the PDF head ") + url.toString());
    } else {
        image = SVAuthoringImageLayerRenderer::loadImage(url);
    }
    if (!image || !m_mapValues.head.tinted || !m_mapValues.head.tintColor)
        return image;
    // Tinted as playback tints it.
    const SVColor::Values tint = m_mapValues.head.tintColor->values();
    return SVMetalRouteHeadLayerRenderer::tinted(*image,
                                                 QColor::fromRgbF(float(tint.r), float(tint.g), float(tint.b), 1.0f));
}

std::shared_ptr<SVTransform> SVMacAuthoringHeadImageLayerRenderer::layerTransform(const SVVisualObject &, double) const
{
    // Before the first placement the transform is all zeros, and its zoom of 0 gives the head no
    // extent.
    return SVModelObject::make<SVTransform>(m_transform.value_or(SVTransform::Values{0.0, 0.0, 0.0, 0.0}));
}

void SVMacAuthoringHeadImageLayerRenderer::draw(const SVLayerDrawContext &frame)
{
    // The test of m_transform also guards the dereference below; the frame is copied because the
    // other layers' transform must stay untouched.
    if (!url() || !m_mapValues.head.fileRef || !m_transform || isHidden())
        return;
    SVLayerDrawContext head = frame;
    head.layerTransform = *m_transform;
    SVAuthoringImageLayerRenderer::draw(head);
}
