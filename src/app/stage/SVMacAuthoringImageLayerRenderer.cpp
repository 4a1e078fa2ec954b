/*
 * Keeps a marker on the picture's point of interest at one screen size and brings the stage up to
 * date when the picture, its thumbnail or its object changes. updateKVO() picks the keyframe
 * transform to follow and subscribes to everything the marker depends on. buildPOIVertexBuffer()
 * then turns the marker table into triangles in the picture's own units, scaled against the zoom
 * and the stage's scale, so it has to run again after either changes. Loading may end on another
 * thread, so didLoad() and didReceiveTiles() pass their refresh to the main queue, and queued work
 * checks m_alive before it touches the renderer.
 */
#include "SVMacAuthoringImageLayerRenderer.h"

#include "gpustage/SVMetalContext.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "platform/foundation/Cancellable.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/KVO.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "preferences/SVAppPreferences.h"

#include <cassert>
#include <cmath>

namespace {

// One quad of the marker: its corners in marker units (one unit a view point) and its colour.
struct MarkerQuad {
    std::array<SVMacAuthoringImageLayerRenderer::Point, 4> corners;
    float r, g, b, a;
};

// The cross over the point, black under yellow, then the letters to its right.
const MarkerQuad markerQuads[] = {
    {{{{-8, 2}, {8, 2}, {8, -2}, {-8, -2}}}, 0, 0, 0, 0.33f},
    {{{{-2, 8}, {2, 8}, {2, -8}, {-2, -8}}}, 0, 0, 0, 0.33f},
    {{{{-7, 1}, {7, 1}, {7, -1}, {-7, -1}}}, 1, 0.9f, 0, 1},
    {{{{-1, 7}, {1, 7}, {1, -7}, {-1, -7}}}, 1, 0.9f, 0, 1},
    {{{{14, 5}, {17, 5}, {15, -5}, {11, -5}}}, 0, 0, 0, 0.33f},
    {{{{14, 5}, {17, 5}, {20, -5}, {16, -5}}}, 0, 0, 0, 0.33f},
    {{{{19, 5}, {23, 5}, {23, -5}, {19, -5}}}, 0, 0, 0, 0.33f},
    {{{{15, 4}, {16, 4}, {14, -4}, {12, -4}}}, 1, 0.9f, 0, 0.66f},
    {{{{15, 4}, {16, 4}, {19, -4}, {17, -4}}}, 1, 0.9f, 0, 0.66f},
    {{{{14, -1}, {18, -1}, {18, -2}, {14, -2}}}, 1, 0.9f, 0, 0.66f},
    {{{{20, 4}, {22, 4}, {22, -4}, {20, -4}}}, 1, 0.9f, 0, 0.66f},
};

} // namespace

SVMacAuthoringImageLayerRenderer::SVMacAuthoringImageLayerRenderer(const SVStageSettingsValues &settingsValues)
    : SVAuthoringImageLayerRenderer(settingsValues)
{
    // The stage asks for a slide's pictures while it draws: it never waits for a decode, and draws the
    // picture when its tiles arrive.
    setLoadsTilesInBackground(true);
}

SVMacAuthoringImageLayerRenderer::~SVMacAuthoringImageLayerRenderer() = default;

bool SVMacAuthoringImageLayerRenderer::showsPOI()
{
    return platform::prefs().valueOrDefault(SVAppPreferences::shared().showImageLayerPOI).toBool();
}

void SVMacAuthoringImageLayerRenderer::updateKVO(const std::shared_ptr<SVVisualObject> &object)
{
    superUpdateKVO(object);
    const auto image = std::dynamic_pointer_cast<SVImageObject>(object);
    if (!image)
        return;
    const auto &transforms = image->storedTransforms();
    // Rounds to the nearer keyframe: a fraction of 0.49 gives 0, while 0.5 and 1 give 1. An index
    // past the stored transforms leaves no transform to follow, and then no marker is built.
    const auto index = size_t(std::floor(lifetimeFraction() + 0.5));
    m_layerTransform = index < transforms.size() ? transforms[index] : nullptr;

    const std::weak_ptr<int> alive = m_alive;
    if (m_layerTransform)
        observers().push_back(
            std::make_shared<platform::KVO>(m_layerTransform, QStringLiteral("zoom"), platform::KVO::Option::newValue,
                                            [this, alive](platform::Object &, const platform::KeyValueChange &) {
                                                if (alive.lock())
                                                    buildPOIVertexBuffer();
                                            }));
    observers().push_back(std::make_shared<platform::UserDefaults::Observation>(
        platform::prefs().observe(SVAppPreferences::shared().showImageLayerPOI, [this, alive](auto &&...) {
            if (!alive.lock())
                return;
            buildPOIVertexBuffer();
            redrawView();
        })));
    // A thumbnail that comes while the picture's tiles are still on their way stands in for them.
    observers().push_back(
        std::make_shared<platform::NotificationCenter::Token>(image->thumbnailDidChange([this, alive] {
            // Once the tiles are there the real picture is on the stage, and a late thumbnail must
            // not replace it.
            if (!alive.lock() || !isAwaitingTiles())
                return;
            if (std::optional<QImage> picture = standInPicture()) {
                offerStandInPicture(*picture);
                redrawView();
            }
        })));
    // The change is announced before it is made: the marker is built from the new values a turn later.
    observers().push_back(std::make_shared<platform::Cancellable>(image->objectWillChange().sink([this, alive] {
        platform::DispatchQueue::main().async([this, alive] {
            if (!alive.lock())
                return;
            buildPOIVertexBuffer();
            redrawView();
        });
    })));
}

std::optional<QImage> SVMacAuthoringImageLayerRenderer::standInPicture()
{
    // A map's thumbnail shows its route too, which the stage draws on the picture itself.
    const auto layer = std::dynamic_pointer_cast<SVImageObject>(visualObject());
    if (!layer || std::dynamic_pointer_cast<SVMapObject>(layer) || !platform::DispatchQueue::isMainThread() ||
        setup().effectValues.recolours())
        return std::nullopt;
    return layer->thumbnailImage();
}

void SVMacAuthoringImageLayerRenderer::buildVertexBuffer()
{
    // The marker is built together with the picture's vertices, so both come from the same state
    // of the layer.
    SVAuthoringImageLayerRenderer::buildVertexBuffer();
    buildPOIVertexBuffer();
}

void SVMacAuthoringImageLayerRenderer::buildPOIVertexBuffer()
{
    // Off means no marker at all, also one built while the preference was on.
    if (!showsPOI()) {
        // An empty list replaces the old vertices; merely returning would leave the former marker
        // on the stage.
        setPoiVertices({});
        return;
    }
    const auto image = std::dynamic_pointer_cast<SVImageObject>(visualObject());
    const auto metal = context();
    if (!image || !m_layerTransform || !image->imagePOI() || !metal)
        return;
    const QPointF poi = *image->imagePOI();
    const QSizeF size = image->logicalSize();
    // The point is a fraction of the picture, while vertices are measured from its centre. On a
    // picture of 400 by 300, a point at (0.75, 0.5) becomes (100, 0).
    const Point origin{float((poi.x() - 0.5) * size.width()), float((poi.y() - 0.5) * size.height())};
    // The stage's scale as the next frame will draw with it.
    setStageViewScale(calcStageViewScale());
    const float zoomed = float(m_layerTransform->zoom() * stageViewScale());
    // The next step divides by this value, so zero, negative and non-finite zooms stop here.
    // Writing the test as a negated comparison makes it reject a value that is not a number too.
    if (!std::isfinite(zoomed) || !(zoomed > 0) || !std::isfinite(origin[0]) || !std::isfinite(origin[1]))
        return;
    // Cancels the scaling the vertices get when drawn. With a content scale of 2, a zoom of 0.5
    // and a stage scale of 0.5, zoomed is 0.25 and scale is 8: one marker unit takes 8 picture
    // units, which are drawn as 2 pixels, one view point.
    const float scale = float(metal->contentScaleFactor()) / zoomed;
    std::vector<SVVertex> vertices;
    // The order of the table is the order of drawing, so each dark shape has to stand before the
    // yellow one that covers it. The eleven quads give 66 vertices.
    for (const MarkerQuad &quad : markerQuads) {
        const std::vector<Point> corners(quad.corners.begin(), quad.corners.end());
        const auto six = verticesForQuad(origin, scale, corners, quad.r, quad.g, quad.b, quad.a);
        vertices.insert(vertices.end(), six.begin(), six.end());
    }
    if (!vertices.empty())
        setPoiVertices(std::move(vertices));
}

void SVMacAuthoringImageLayerRenderer::resize(const QSizeF &size)
{
    // The base takes the new size first, because the marker is built from the stage scale that
    // follows from it.
    SVAuthoringImageLayerRenderer::resize(size);
    buildPOIVertexBuffer();
}

std::vector<SVVertex> SVMacAuthoringImageLayerRenderer::verticesForQuad(Point origin, float scale,
                                                                        const std::vector<Point> &corners, float r,
                                                                        float g, float b, float a)
{
    // Checked in debug builds only; a caller must pass four corners or more, as they are read by
    // index.
    assert(corners.size() >= 4);
    // Scaled first, then moved: corner (-8, 2) with scale 2 and origin (100, 0) lands at (84, 4).
    const auto at = [&](size_t i, size_t axis) { return corners[i][axis] * scale + origin[axis]; };
    return verticesForQuad(at(0, 0), at(0, 1), at(1, 0), at(1, 1), at(2, 0), at(2, 1), at(3, 0), at(3, 1), r, g, b, a);
}

std::vector<SVVertex> SVMacAuthoringImageLayerRenderer::verticesForQuad(float x1, float y1, float x2, float y2,
                                                                        float x3, float y3, float x4, float y4, float r,
                                                                        float g, float b, float a)
{
    const auto vertex = [&](float x, float y) { return SVVertex(x, y, 0, 0, r, g, b, a); };
    // Both triangles share the diagonal from the first to the third corner but run round it in
    // opposite directions, so culling by facing would drop one of them.
    return {vertex(x1, y1), vertex(x2, y2), vertex(x3, y3), vertex(x1, y1), vertex(x4, y4), vertex(x3, y3)};
}

void SVMacAuthoringImageLayerRenderer::didLoad(bool succeeded)
{
    SVAuthoringImageLayerRenderer::didLoad(succeeded);
    updateValuesAndRedrawViewOnMain();
}

void SVMacAuthoringImageLayerRenderer::didReceiveTiles(bool succeeded)
{
    SVAuthoringImageLayerRenderer::didReceiveTiles(succeeded);
    updateValuesAndRedrawViewOnMain();
}

void SVMacAuthoringImageLayerRenderer::updateValuesAndRedrawViewOnMain()
{
    // The weak token is taken before the change of thread and tested on the main queue, because
    // the renderer may be destroyed while the refresh is waiting.
    const std::weak_ptr<int> alive = m_alive;
    platform::DispatchQueue::main().asyncIfNeeded([this, alive] {
        if (alive.lock())
            updateValuesAndRedrawView();
    });
}
