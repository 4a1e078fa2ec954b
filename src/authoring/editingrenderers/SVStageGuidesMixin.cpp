/*
 * Builds the snap guides of the edited layer, the grid lines of the stage and the highlight lines
 * of guides in use. Update requests arrive as notifications and are merged on the main queue into
 * one updateGuides(), which refills the grid and the three guide lists from the document, the
 * slide and the edited keyframe. Highlights pass through four other notifications: begin resets a
 * shared vertex list, add appends to it, show hands it to the stage renderer, and end clears the
 * overlay and restores the grid. Observers and queued blocks watch m_lifetime weakly and do
 * nothing once it has expired.
 */
#include "SVStageGuidesMixin.h"

#include "SVAuthoringStageRenderer.h"
#include "SVStageGridType.h"

#include "document/SVDocument.h"
#include "effects/SVMaskEffectObject.h"
#include "engine/SVStageSettingsValues.h"
#include "gpustage/SVMetalContext.h"
#include "layers/SVVisualObject.h"
#include "model/SVColor.h"
#include "model/SVCustomGuide.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

// The observers below filter on the slide, so a post has to carry that same slide as its object to
// be heard.
const QString SVSnapGuidesBeginNotification = QStringLiteral("SVSnapGuidesBeginNotification");
const QString SVSnapGuidesAddNotification = QStringLiteral("SVSnapGuidesAddNotification");
const QString SVSnapGuidesShowNotification = QStringLiteral("SVSnapGuidesShowNotification");
const QString SVSnapGuidesEndNotification = QStringLiteral("SVSnapGuidesEndNotification");
const QString SVGuideUpdateNotification = QStringLiteral("SVGuideUpdateNotification");

namespace {

using Type = SVGuideSnapType;
using Color = SVGuideColor;

// Positions are worked out in double and narrowed to float here.
SVVertex coloredVertex(double x, double y, const std::array<double, 4> &c)
{
    return SVVertex(float(x), float(y), 0, 0, float(c[0]), float(c[1]), float(c[2]), float(c[3]));
}

// Null when the parent is not a slide; guides() then returns an empty list.
std::shared_ptr<SVSlideObject> parentSlide(const SVVisualObject &object)
{
    return std::dynamic_pointer_cast<SVSlideObject>(object.parent());
}

// Returns a copy of the values, or nothing when there is no transform at the index.
std::optional<SVTransform::Values> transformAt(const SVTransformsProtocol &owner, int index)
{
    if (const auto transform = owner.objectInTransformsAtIndex(index))
        return transform->values();
    return std::nullopt;
}

// The heap token has no owner until the pointer is passed on; both callers put it straight into
// m_observers.
platform::NotificationCenter::Token *heldToken(platform::NotificationCenter::Token token)
{
    return new platform::NotificationCenter::Token(std::move(token));
}

} // namespace

SVStageGuidesMixin::~SVStageGuidesMixin() = default;

// ---- Guides ----

void SVStageGuidesMixin::observeUpdateGuideNotifications()
{
    // The observer stays bound to the slide current at this call; a later change of slide does not
    // move it.
    const auto slide = slideObject();
    std::weak_ptr<int> alive = m_lifetime;
    m_observers.emplace_back(heldToken(platform::NotificationCenter::defaultCenter().addObserver(
        SVGuideUpdateNotification, slide.get(), [this, alive](const platform::Notification &) {
            if (alive.lock())
                setNeedsUpdateGuides();
        })));
    // No notification has announced the present state, so the first lists are requested here.
    setNeedsUpdateGuides();
}

void SVStageGuidesMixin::post(const QString &name) const
{
    platform::NotificationCenter::defaultCenter().post(name, slideObject().get());
}

void SVStageGuidesMixin::sendUpdateGuidesNotification() const
{
    post(SVGuideUpdateNotification);
}

// The key contains the instance identifier, so requests from one stage merge with each other and
// not with those of another stage.
void SVStageGuidesMixin::setNeedsUpdateGuides()
{
    std::weak_ptr<int> alive = m_lifetime;
    platform::DispatchQueue::main().coalesce(instanceIdentifier() + QStringLiteral(".updateGuides"),
                                             std::chrono::milliseconds(0), [this, alive] {
                                                 if (alive.lock())
                                                     updateGuides();
                                             });
}

// Without a target object the horizontal and vertical lists become empty, while the rotation list
// still holds the quarter turns.
void SVStageGuidesMixin::updateGuides()
{
    platform::logAuthoring().verbose([this] { return instanceIdentifier() + QStringLiteral(".updateGuides()"); }, true);
    updateGridVertices();
    const auto target = targetVisualObject();
    m_horizontalGuides = updateHorizontalGuides(target);
    m_verticalGuides = updateVerticalGuides(target);
    m_rotationGuides = updateRotationGuides(target);
}

// Stores the grid's vertices and also returns them. Without settings or a graphics context it
// returns an empty list and leaves the stored one as it was; a view without room clears both.
std::vector<SVVertex> SVStageGuidesMixin::updateGridVertices()
{
    const auto doc = document();
    const auto renderer = stageRenderer();
    const auto metal = renderer ? renderer->context() : nullptr;
    if (!doc || !doc->settings() || !metal)
        return {};
    const SVSettings::Values settings = doc->settings()->values();
    const double W = double(settings.width);
    const double H = double(settings.height);
    const QSizeF view = metal->viewSize();
    const double p = padding();
    // View units per stage unit, fitted to the tighter side. A 1920 x 1080 stage in a 1000 x 600
    // view with padding 20 gives min(960 / 1920, 560 / 1080) = 0.5.
    const double scale = std::min((view.width() - 2 * p) / W, (view.height() - 2 * p) / H);
    // A view no larger than its padding (or an empty stage) leaves no room for a grid: a non-positive scale
    // would give lines of negative or infinite width.
    if (!(W > 0) || !(H > 0) || !(scale > 0) || !std::isfinite(scale)) {
        m_gridVertices.clear();
        return m_gridVertices;
    }
    // Half a line's width in stage units, chosen so that a line is one view unit wide at any
    // scale: at 0.5 it is 1, so the line spans 2 stage units.
    const double hw = 0.5 / scale;

    const SVColor::Values bg = settings.backgroundColor ? settings.backgroundColor->values() : SVColor::Values{};
    // Dark needs all three components below one half, so a pure blue background counts as light.
    const bool dark = bg.r < 0.5 && bg.g < 0.5 && bg.b < 0.5;
    const std::array<double, 4> color =
        dark ? std::array<double, 4>{0.03, 0.03, 0.03, 0.03} : std::array<double, 4>{0.0, 0.0, 0.0, 0.06};

    std::vector<double> xs;
    std::vector<double> ys;
    const std::vector<double> customX = SVStageSettingsValues::positionsOf(settings.customHorizontalGuides);
    const std::vector<double> customY = SVStageSettingsValues::positionsOf(settings.customVerticalGuides);
    switch (stageGridType()) {
    case SVStageGridType::regular: {
        // The clamp applies to the drawn lines alone: with a spacing of 20 they are 60 apart,
        // while guides() still offers a grid guide every 20 units.
        const double s = std::clamp(double(gridSpacing()), 60.0, 1080.0);
        // Rounding up can overshoot the stage, and the strict bounds below drop the excess. For
        // width 1920 and spacing 500, nx is 2, ±1000 falls outside, and -500, 0 and 500 remain. A
        // line exactly on the stage's edge is not drawn either.
        const int nx = int(std::ceil((W / 2) / s));
        const int ny = int(std::ceil((H / 2) / s));
        for (int i = -nx; i <= nx; ++i)
            if (const double x = i * s; - W / 2 < x && x < W / 2)
                xs.push_back(x);
        for (int j = -ny; j <= ny; ++j)
            if (const double y = j * s; - H / 2 < y && y < H / 2)
                ys.push_back(y);
        break;
    }
    case SVStageGridType::ruleOfThirds: {
        // A third that nearly coincides with a custom guide is left out. At width 1920 the thirds
        // lie at ±320, so a custom guide at 320.4 removes the right one and one at 320.5 does not.
        const auto nearCustom = [](const std::vector<double> &custom, double v) {
            return std::any_of(custom.begin(), custom.end(), [v](double c) { return std::abs(c - v) < 0.5; });
        };
        for (const double x : {-(W / 2) / 3, (W / 2) / 3})
            if (!nearCustom(customX, x))
                xs.push_back(x);
        for (const double y : {-(H / 2) / 3, (H / 2) / 3})
            if (!nearCustom(customY, y))
                ys.push_back(y);
        break;
    }
    case SVStageGridType::custom:
        // Unlike the regular grid, a custom guide exactly on the stage's edge is drawn.
        for (const double v : customX)
            if (-W / 2 <= v && v <= W / 2)
                xs.push_back(v);
        for (const double v : customY)
            if (-H / 2 <= v && v <= H / 2)
                ys.push_back(v);
        break;
    }

    std::vector<SVVertex> vertices;
    // Each line is a thin rectangle made of two triangles, hence six vertices.
    vertices.reserve((xs.size() + ys.size()) * 6);
    for (const double x : xs)
        for (const auto &[vx, vy] : {std::pair{x - hw, -H / 2},
                                     {x + hw, -H / 2},
                                     {x + hw, H / 2},
                                     {x - hw, -H / 2},
                                     {x - hw, H / 2},
                                     {x + hw, H / 2}})
            vertices.push_back(coloredVertex(vx, vy, color));
    for (const double y : ys)
        for (const auto &[vx, vy] : {std::pair{-W / 2, y - hw},
                                     {W / 2, y - hw},
                                     {W / 2, y + hw},
                                     {-W / 2, y - hw},
                                     {-W / 2, y + hw},
                                     {W / 2, y + hw}})
            vertices.push_back(coloredVertex(vx, vy, color));
    m_gridVertices = std::move(vertices);
    return m_gridVertices;
}

std::vector<SVGuide> SVStageGuidesMixin::updateHorizontalGuides(const std::shared_ptr<SVVisualObject> &object) const
{
    return guides(object, true);
}

std::vector<SVGuide> SVStageGuidesMixin::updateVerticalGuides(const std::shared_ptr<SVVisualObject> &object) const
{
    return guides(object, false);
}

// One axis: x guides when `horizontal`, y guides otherwise.
std::vector<SVGuide> SVStageGuidesMixin::guides(const std::shared_ptr<SVVisualObject> &object, bool horizontal) const
{
    // The slide comes from the object's own parent; an object that is not directly on a slide gets
    // no guides.
    const auto slide = object ? parentSlide(*object) : nullptr;
    const auto doc = document();
    if (!object || !slide || !doc || !doc->settings())
        return {};
    const SVSettings::Values settings = doc->settings()->values();
    const double half = (horizontal ? double(settings.width) : double(settings.height)) / 2;
    const Type minT = horizontal ? Type::minX : Type::minY;
    const Type midT = horizontal ? Type::midX : Type::midY;
    const Type maxT = horizontal ? Type::maxX : Type::maxY;
    const auto lo = [horizontal](const SVLayerExtent &e) { return horizontal ? e.minX : e.minY; };
    const auto mid = [horizontal](const SVLayerExtent &e) { return horizontal ? e.midX : e.midY; };
    const auto hi = [horizontal](const SVLayerExtent &e) { return horizontal ? e.maxX : e.maxY; };
    const int k = keyframeIndex();
    // Keyframes are numbered 0 and 1, so this is the one not being edited.
    const int other = 1 - k;
    const bool editingMask = isEditingMask();
    const auto mask = object->effectMask();
    const bool maskEnabled = mask && mask->enabled();

    std::vector<SVGuide> list;
    // Custom guides carry no keyframe, so they hold for both. They are offered to the two outer
    // edges but not to the centre.
    for (const double v : SVStageSettingsValues::positionsOf(horizontal ? settings.customHorizontalGuides
                                                                        : settings.customVerticalGuides)) {
        list.emplace_back(v, minT, Color::custom);
        list.emplace_back(v, maxT, Color::custom);
    }
    // While the layer itself is edited, its enabled mask supplies targets, so the layer can be
    // lined up with it. While the mask is edited this is skipped, or the mask would snap to its
    // own position.
    if (maskEnabled && !editingMask) {
        if (const auto t = transformAt(*mask, k)) {
            const SVLayerExtent e = extent(*object, *t, true);
            list.emplace_back(lo(e), minT, Color::mask, k);
            list.emplace_back(hi(e), maxT, Color::mask, k);
            list.emplace_back(mid(e), midT, Color::mask, k);
        }
    }
    // The origin is the stage's centre: a width of 1920 gives -960, 960 and 0.
    list.emplace_back(-half, minT, Color::stage, k);
    list.emplace_back(half, maxT, Color::stage, k);
    list.emplace_back(0.0, midT, Color::stage, k);

    for (const auto &layer : slide->visualObjects()) {
        if (!layer || layer == object)
            continue;
        const auto layerMask = layer->effectMask();
        // Masks are compared with masks: while one is edited, other layers count by their enabled
        // mask, or by their own box if they have none.
        const bool useMask = maskEnabled && layerMask && layerMask->enabled() && editingMask;
        const auto t = useMask ? transformAt(*layerMask, k) : transformAt(*layer, k);
        if (!t)
            continue;
        const SVLayerExtent e = extent(*layer, *t, useMask);
        const Color color = useMask ? Color::mask : Color::layer;
        // Each edge is entered for both sides, so layers can line up or sit side by side. Next to
        // a layer from -100 to 200, the edited one can put its left edge at -100 to align with it,
        // or its right edge at -100 to touch it.
        list.emplace_back(lo(e), minT, color, k);
        list.emplace_back(hi(e), maxT, color, k);
        list.emplace_back(lo(e), maxT, color, k);
        list.emplace_back(hi(e), minT, color, k);
    }

    // On an animated slide the object's place at the other keyframe is a target too, which makes
    // it possible to hold an edge still between the two. These guides carry no keyframe.
    if (slide->animated()) {
        const bool useMask = maskEnabled && editingMask;
        const auto t = useMask ? transformAt(*mask, other) : transformAt(*object, other);
        if (t) {
            const SVLayerExtent e = extent(*object, *t, useMask);
            const Color color = useMask ? Color::mask : Color::layer;
            // A position equal to the stage's own edge or centre is already in the list with the
            // stage's colour, so it is not entered twice.
            if (lo(e) != -half)
                list.emplace_back(lo(e), minT, color);
            if (hi(e) != half)
                list.emplace_back(hi(e), maxT, color);
            if (mid(e) != 0.0)
                list.emplace_back(mid(e), midT, color);
        }
    }

    if (snapToGrid()) {
        const double s = double(gridSpacing());
        // A spacing of zero would divide by zero in the count below.
        if (s > 0) {
            // For half = 540 and a spacing of 200, n is 3; ±600 is dropped and five guides from
            // -400 to 400 remain. Guides exactly on the stage's edge are kept.
            const int n = int(std::ceil(half / s));
            for (int i = -n; i <= n; ++i)
                if (const double v = i * s; - half <= v && v <= half)
                    list.emplace_back(v, horizontal ? Type::gridX : Type::gridY, Color::grid, k);
        }
    }
    return list;
}

// Angles are not reduced to one turn, so each target is repeated over many turns; otherwise a
// layer rotated past 360 degrees would find no guide near its value.
std::vector<SVGuide> SVStageGuidesMixin::updateRotationGuides(const std::shared_ptr<SVVisualObject> &object) const
{
    const int k = keyframeIndex();
    std::vector<SVGuide> list;
    if (object) {
        const auto slide = parentSlide(*object);
        const auto t = transformAt(*object, 1 - k);
        // A straight angle at the other keyframe is left out because the quarter turns below cover
        // it. An angle of 30 degrees is entered 41 times, from -7170 to 7230.
        if (slide && t && slide->animated() && !isStraight(*t, straightnessTolerance))
            for (int i = -20; i <= 20; ++i)
                list.emplace_back(t->rotation + 360.0 * i, Type::rotation, Color::layer);
    }
    // Quarter turns from -1800 to 1800 degrees.
    for (int i = -20; i <= 20; ++i)
        list.emplace_back(90.0 * i, Type::rotation, Color::stage, k);
    return list;
}

void SVStageGuidesMixin::setNeedsUpdateCustomGuides()
{
    std::weak_ptr<int> alive = m_lifetime;
    platform::DispatchQueue::main().coalesce(instanceIdentifier() + QStringLiteral(".updateCustomGuides"),
                                             std::chrono::milliseconds(0), [this, alive] {
                                                 if (!alive.lock())
                                                     return;
                                                 const auto renderer = stageRenderer();
                                                 // The renderer takes over the changed values before
                                                 // the grid is rebuilt and shown.
                                                 if (renderer && renderer->document())
                                                     renderer->updateValues();
                                                 updateGridVertices();
                                                 displayGridIfNeeded();
                                             });
}

void SVStageGuidesMixin::displayGridIfNeeded()
{
    if (alwaysShowsGrid())
        showGrid();
    else
        hideGrid();
}

void SVStageGuidesMixin::showGrid()
{
    // Computed afresh instead of taken from m_gridVertices, so the lines fit the current view size
    // and grid type. An empty result removes the lines from the stage.
    const std::vector<SVVertex> vertices = updateGridVertices();
    if (const auto renderer = stageRenderer())
        renderer->setGridLines(vertices);
}

// Takes the lines off the stage but keeps m_gridVertices.
void SVStageGuidesMixin::hideGrid()
{
    if (const auto renderer = stageRenderer())
        renderer->setGridLines({});
}

void SVStageGuidesMixin::clearFixedEdgesForSnappingGuides()
{
    fixedMinX.reset();
    fixedMaxX.reset();
    fixedMinY.reset();
    fixedMaxY.reset();
}

// Rotates the four corners about the centre, takes their extremes and moves them by the position.
// A 200 x 100 layer at x = 50, zoom 1 and 90 degrees reaches 50 to each side, so minX is 0 and
// maxX is 100.
SVLayerExtent SVStageGuidesMixin::extent(const SVVisualObject &object, const SVTransform::Values &transform,
                                         bool useMask)
{
    QSizeF size = object.logicalSize();
    // guides() sets useMask only where it has already found the mask.
    if (useMask) {
        const auto mask = object.effectMask();
        size = mask ? mask->size() : QSizeF();
    }
    const double a = size.width() * transform.zoom / 2;
    const double b = size.height() * transform.zoom / 2;
    const double angle = transform.rotation * std::numbers::pi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool first = true;
    for (const auto &[cx, cy] : {std::pair{-a, -b}, {a, -b}, {a, b}, {-a, b}}) {
        const double x = cx * c - cy * s;
        const double y = cx * s + cy * c;
        minX = first ? x : std::min(minX, x);
        maxX = first ? x : std::max(maxX, x);
        minY = first ? y : std::min(minY, y);
        maxY = first ? y : std::max(maxY, y);
        first = false;
    }
    return SVLayerExtent{transform.x + minX, transform.x, transform.x + maxX,
                         transform.y + minY, transform.y, transform.y + maxY};
}

bool SVStageGuidesMixin::isStraight(const SVTransform::Values &transform, double epsilon)
{
    // The distance to the nearest multiple of 90 degrees, so that 89.95 is as straight as 90.05.
    const double remainder = std::abs(std::fmod(transform.rotation, 90.0));
    // fmod of an infinite angle is NaN; such an angle does not count as straight.
    if (!std::isfinite(remainder))
        return false;
    return std::min(remainder, 90.0 - remainder) < epsilon;
}

// ---- Snap highlights ----

void SVStageGuidesMixin::observeSnapGuidesNotifcations()
{
    // One list shared by the begin, add and show handlers; it lives as long as they do.
    auto vertices = std::make_shared<std::vector<SVVertex>>();
    const auto slide = slideObject();
    auto &center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<int> alive = m_lifetime;
    const auto observe = [&](const QString &name, std::function<void(const platform::Notification &)> handler) {
        m_observers.emplace_back(heldToken(center.addObserver(
            name, slide.get(), [alive, handler = std::move(handler)](const platform::Notification &notification) {
                if (alive.lock())
                    handler(notification);
            })));
    };
    // Add only appends and end leaves the list alone, so this reset is what keeps earlier
    // highlights out of a new round.
    observe(SVSnapGuidesBeginNotification, [this, vertices](const platform::Notification &) {
        *vertices = alwaysShowsGrid() ? m_gridVertices : std::vector<SVVertex>{};
    });
    observe(SVSnapGuidesAddNotification, [this, vertices](const platform::Notification &notification) {
        const QVariantMap &info = notification.userInfo;
        bool ok = false;
        // A missing or unreadable value becomes 0, the centre of the stage.
        double value = info.value(QStringLiteral("value")).toDouble(&ok);
        if (!ok || !std::isfinite(value))
            value = 0.0;
        const QVariant typeValue = info.value(QStringLiteral("type"));
        // The stored type has to match exactly, with no conversion from a plain number; anything
        // else is treated as a centre guide.
        const Type type = typeValue.metaType() == QMetaType::fromType<SVGuideSnapType>()
                              ? typeValue.value<SVGuideSnapType>()
                              : Type::midX;
        const QVariant colorValue = info.value(QStringLiteral("color"));
        const Color color = colorValue.metaType() == QMetaType::fromType<SVGuideColor>()
                                ? colorValue.value<SVGuideColor>()
                                : Color::layer;
        const QVariant keyframe = info.value(QStringLiteral("keyframe"));
        // A guide for the other keyframe is skipped; one without a keyframe is drawn at either.
        if (keyframe.isValid()) {
            bool isInt = false;
            const int index = keyframe.toInt(&isInt);
            if (isInt && index != keyframeIndex())
                return;
        }
        // Rotation guides are on neither axis and add no line.
        if (isX(type))
            addHorizontalGuideVertices(*vertices, value, color);
        else if (isY(type))
            addVerticalGuideVertices(*vertices, value, color);
    });
    observe(SVSnapGuidesShowNotification, [this, vertices](const platform::Notification &) {
        if (const auto renderer = stageRenderer())
            renderer->setOverlayLines(*vertices);
    });
    // The overlay goes first; the grid then returns or stays hidden according to
    // alwaysShowsGrid().
    observe(SVSnapGuidesEndNotification, [this](const platform::Notification &) {
        if (const auto renderer = stageRenderer())
            renderer->setOverlayLines({});
        displayGridIfNeeded();
    });
}

void SVStageGuidesMixin::sendSnapGuidesNotification(const std::shared_ptr<SVVisualObject> &,
                                                    const std::shared_ptr<SVTransform> &, const SVGuide &guide) const
{
    // The enumerations are stored under their own meta types because the add handler compares
    // those types. The object and the transform passed in are not used.
    QVariantMap info{
        {QStringLiteral("value"), guide.value},
        {QStringLiteral("type"), QVariant::fromValue(guide.type)},
        {QStringLiteral("color"), QVariant::fromValue(guide.color)},
    };
    // Left out when unset, which the handler reads as valid for both keyframes.
    if (guide.keyframe)
        info.insert(QStringLiteral("keyframe"), *guide.keyframe);
    platform::NotificationCenter::defaultCenter().post(SVSnapGuidesAddNotification, slideObject().get(), info);
}

void SVStageGuidesMixin::sendSnapGuidesEndNotification() const
{
    post(SVSnapGuidesEndNotification);
}

// A horizontal guide is an x position, so its highlight is an upright line of two vertices,
// reaching highlightReach up and down from the centre.
void SVStageGuidesMixin::addHorizontalGuideVertices(std::vector<SVVertex> &vertices, double value, SVGuideColor color)
{
    const auto c = guideColorComponents(color);
    vertices.push_back(coloredVertex(value, -highlightReach, c));
    vertices.push_back(coloredVertex(value, highlightReach, c));
}

// The same with the axes exchanged: a y position gives a level line.
void SVStageGuidesMixin::addVerticalGuideVertices(std::vector<SVVertex> &vertices, double value, SVGuideColor color)
{
    const auto c = guideColorComponents(color);
    vertices.push_back(coloredVertex(-highlightReach, value, c));
    vertices.push_back(coloredVertex(highlightReach, value, c));
}
