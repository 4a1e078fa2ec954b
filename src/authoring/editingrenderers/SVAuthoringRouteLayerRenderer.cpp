/*
 * Turns changes of a map object and its slide into either a redraw or a rebuild of the route.
 * updateKVO() registers an observer per watched key, and the observer passes updateValues() the
 * answer to whether the change needs a reload. updateValues() copies the model's state into the
 * renderer first and then takes one of the two paths, so both start from the new values.
 */
#include "SVAuthoringRouteLayerRenderer.h"

#include "document/SVMediaFileRef.h"
#include "layers/SVMapObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/KVO.h"

#include <chrono>

SVAuthoringRouteLayerRenderer::SVAuthoringRouteLayerRenderer(const SVStageSettingsValues &settingsValues)
    : SVAuthoringLayerRenderer(settingsValues)
{
}

std::shared_ptr<SVMapObject> SVAuthoringRouteLayerRenderer::mapObject() const
{
    return std::dynamic_pointer_cast<SVMapObject>(visualObject());
}

void SVAuthoringRouteLayerRenderer::updateKVO(const std::shared_ptr<SVVisualObject> &object)
{
    superUpdateKVO(object);
    const auto map = mapObject();
    if (!map)
        return;
    // Tokens die with the renderer; the handlers use it only while their tokens live.
    const auto observe = [this](const std::shared_ptr<platform::Object> &target, const char *key,
                                std::function<bool()> reload) {
        observers().push_back(std::make_shared<platform::KVO>(
            target, QString::fromLatin1(key), platform::KVO::Options(),
            [this, reload](platform::Object &, const platform::KeyValueChange &) { updateValues(reload()); }));
    };
    const auto always = [] { return true; };
    observe(map, "workingFileRef", always);
    observe(map, "points", always);
    // The question is asked when the change arrives, against the map values copied last: a moved
    // in point reloads only while the part before it is rendered. A moved out point just redraws.
    observe(map, "inPoint", [this] { return mapValues().route.renderBeforeInPoint; });
    observe(map, "outPoint", [] { return false; });
    for (const char *key :
         {"renderBeforeInPoint", "opacityBeforeInPoint", "lineColor", "lineStyle", "lineWidth", "waypointColor",
          "waypointWidth", "waypointStrokeColor", "waypointStrokeWidth", "minX", "maxX", "minY", "maxY"})
        observe(map, key, always);
    if (const auto slide = std::dynamic_pointer_cast<SVSlideObject>(map->parent()))
        observe(slide, "animated", always);
}

void SVAuthoringRouteLayerRenderer::updateValues(bool reload)
{
    const auto map = mapObject();
    const auto slide = map ? std::dynamic_pointer_cast<SVSlideObject>(map->parent()) : nullptr;
    if (!map || !slide)
        return;
    const auto fileRef = map->workingFileRef();
    const std::optional<QUrl> url = fileRef ? fileRef->url() : std::nullopt;
    if (!url)
        return;
    setUrl(url);
    copyModelValues();
    setMapValues(map->mapValues());
    // On a slide that is not animated the route gets the full fraction, 1.0, whatever the lifetime
    // fraction is.
    setRouteFraction(slide->animated() ? lifetimeFraction() : 1.0);
    if (!reload) {
        redrawView();
        return;
    }
    const std::weak_ptr<int> alive = m_rebuildLifetime;
    // The interval is qRound64(0.05 * 1000) = 50 ms. Ten width changes 10 ms apart end in one
    // rebuild, while the values above were copied ten times.
    platform::DispatchQueue::main().debounce(
        updateKey("updateRoute"), std::chrono::milliseconds(qRound64(rebuildDebounceInterval * 1000)), [this, alive] {
            // The block holds a plain this, so the token must be tested before any member is
            // touched.
            if (!alive.lock())
                return;
            ++m_rebuilds;
            unload();
            load();
        });
}
