// Where a drag over the storyboard would land, and the yellow marks that show it.
//
// The root view's coordinates grow downwards: layer rows stack upwards from the bottom edge of the layer
// band (the first layer lowest), audio tracks downwards from the top edge of the audio band (the music track
// highest), as the items are placed. Every mark lies where the cell, gap or track span it stands for is.
#include "SVMacStoryboardAudioView.h"
#include "SVMacStoryboardDropLocationView.h"
#include "SVMacStoryboardLayerView.h"
#include "SVMacStoryboardObjectView.h"
#include "SVMacStoryboardViewController.h"

#include "SVAuthoringSlideshowController.h"

#include "layers/SVVisualObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include <QWidget>
#include <algorithm>

namespace {

using Geometry = SVMacStoryboardDropGeometry;

template <class View> std::optional<Geometry::Cell> cellOf(const View *view)
{
    if (!view)
        return std::nullopt;
    Geometry::Cell cell;
    cell.frame = view->frame();
    if constexpr (std::is_same_v<View, SVMacStoryboardBlankView>)
        cell.slideObject = view->slideObject();
    else if constexpr (std::is_same_v<View, SVMacStoryboardLayerView>)
        cell.visualObject = view->visualObject();
    else
        cell.audioObject = view->audioObject();
    return cell;
}

} // namespace

SVStoryboardDrops::SVStoryboardDrops(SVStoryboardHost &host, SVStoryboardScene &scene) : m_host(host), m_scene(scene)
{
}

SVMacStoryboardDropGeometry SVStoryboardDrops::dropGeometry()
{
    Geometry geometry;
    const SVStoryboardViewState state = m_host.viewState();
    geometry.timelineMode = !state.isStoryboard();
    geometry.storyboardScale = state.storyboardScale;
    geometry.visualViewSize = SVMacStoryboardMetrics::visualViewSize(state.mode);
    geometry.audioViewSize = SVMacStoryboardMetrics::audioViewSize(state.mode);
    geometry.trackGap = SVMacStoryboardMetrics::trackGap(state.mode);
    geometry.layoutRects = m_scene.layout().layoutRects();
    geometry.visualLayoutGuideFrame = m_scene.guides().visual;
    geometry.audioLayoutGuideFrame = m_scene.guides().audio;
    std::weak_ptr<SVStoryboardDrops> weak = weak_from_this();
    geometry.cellAt = [weak](Geometry::CellKind kind, const QPointF &point) -> std::optional<Geometry::Cell> {
        const auto self = weak.lock();
        if (!self)
            return std::nullopt;
        switch (kind) {
        case Geometry::CellKind::blank:
            return cellOf(self->m_scene.findView<SVMacStoryboardBlankView>(point));
        case Geometry::CellKind::visual:
            return cellOf(self->m_scene.findView<SVMacStoryboardLayerView>(point));
        case Geometry::CellKind::audio:
            return cellOf(self->m_scene.findView<SVMacStoryboardAudioView>(point));
        }
        return std::nullopt;
    };
    return geometry;
}

SVMacStoryboardDropLocator SVStoryboardDrops::dropLocator()
{
    return SVMacStoryboardDropLocator(m_host.slideshowController(), dropGeometry());
}

void SVStoryboardDrops::setDropLocations(const DropLocations &locations)
{
    m_dropLocations = locations;
    updateDropLocationHighlights();
}

void SVStoryboardDrops::updateDropLocationHighlights()
{
    for (auto entry = m_dropLocationLayers.begin(); entry != m_dropLocationLayers.end();) {
        if (m_dropLocations.contains(entry.key())) {
            ++entry;
            continue;
        }
        delete entry.value().data();
        entry = m_dropLocationLayers.erase(entry);
    }
    auto *root = m_host.storyboardRootView();
    if (!root)
        return;
    for (const DropLocation &location : m_dropLocations) {
        // A mark whose item went with the root view's children is made again.
        if (m_dropLocationLayers.value(location))
            continue;
        SVMacStoryboardDropMark *mark = this->mark(location);
        mark->setParentItem(root);
        m_dropLocationLayers.insert(location, mark);
    }
}

double SVStoryboardDrops::transitionOffset(qsizetype slideIndex) const
{
    const auto controller = m_host.slideshowController();
    const auto slide = controller ? controller->objectInSlideObjectsAtIndex(slideIndex) : nullptr;
    if (!slide)
        return 0.0;
    if (auto *cell = m_scene.layerView(slide->objectInVisualObjectsAtIndex(0)))
        return cell->incomingTransitionOffset();
    if (auto *blank = m_scene.blankView(*slide))
        return blank->incomingTransitionOffset();
    return 0.0;
}

SVMacStoryboardDropMark *SVStoryboardDrops::mark(const DropLocation &location)
{
    const auto fallback = [] { return new SVMacStoryboardDropMark(QRectF(), 0.0, 0.0); };
    const auto controller = m_host.slideshowController();
    if (!controller || !m_host.storyboardRootView())
        return fallback();
    const SVStoryboardViewState state = m_host.viewState();
    const bool storyboard = state.isStoryboard();
    const double s = storyboard ? state.storyboardScale : 1.0;
    const double gap = SVMacStoryboardMetrics::trackGap(state.mode);
    const double vh = SVMacStoryboardMetrics::visualViewSize(state.mode).height();
    const double ah = SVMacStoryboardMetrics::audioViewSize(state.mode).height();
    const QRectF &band = m_scene.guides().visual;
    const QRectF &audioBand = m_scene.guides().audio;
    const auto slideAt = [&](qint64 index) { return controller->objectInSlideObjectsAtIndex(qsizetype(index)); };
    const auto inset = [](const QRectF &rect) { return rect.adjusted(0.5, 0.5, -0.5, -0.5); };

    if (const auto *c = location.as<DropLocation::InsertSlide>()) {
        // Past the last slide, and in an empty show, the layout answers the slot a new slide would take.
        const QRectF r = m_scene.layoutRect(qsizetype(c->slideIndex));
        if (storyboard) {
            // A rounded bar in the gap left of the slide, as high as its first layer's cell.
            return new SVMacStoryboardDropMark(
                QRectF(r.left() - 0.5 * s * gap, band.bottom() - s * vh, s * gap, s * vh), 4.0 * s, 0.0);
        }
        // A bar down the slide's left edge from the bottom to the middle of the row, one across the transition
        // that leads into the slide, and one on up to the top at the transition's end. The corners are given
        // upwards from the bottom and mirrored onto the downward axis.
        const double m = transitionOffset(qsizetype(c->slideIndex));
        const double h = vh - 0.5;
        const auto at = [h](double x, double up) { return QPointF(x, h - up); };
        QPainterPath path(at(-6.0, 0.5));
        for (const QPointF &corner : {at(6.0, 0.5), at(6.0, h / 2.0 - 6.0), at(m + 6.0, h / 2.0 - 6.0), at(m + 6.0, h),
                                      at(m - 6.0, h), at(m - 6.0, h / 2.0 + 6.0), at(-6.0, h / 2.0 + 6.0)})
            path.lineTo(corner);
        path.closeSubpath();
        return new SVMacStoryboardDropMark(inset(QRectF(r.left(), band.bottom() - vh, std::max(m, 1.0), vh)), path,
                                           1000.0);
    }

    if (const auto *c = location.as<DropLocation::InsertLayer>()) {
        const auto slide = slideAt(c->slideIndex);
        if (!slide)
            return fallback();
        const qint64 n = slide->countOfVisualObjects();
        const qint64 v = c->visualIndex;
        const QRectF r = m_scene.layoutRect(qsizetype(c->slideIndex));
        const double dx = storyboard ? 0.5 * s * gap : 0.0;
        // The bottom edge of row v: rows stack upwards from the band's bottom.
        const double rowBottom = band.bottom() - double(v) * m_scene.verticalOffsetBetweenVisualViews();
        if (v < n) {
            // A bar in the gap below row v, between it and the row under it.
            if (storyboard)
                return new SVMacStoryboardDropMark(QRectF(r.left() + dx, rowBottom, r.width() - 2.0 * dx, s * gap),
                                                   4.0 * s, 0.0);
            // Reaching over the next slide's incoming transition.
            const double m = transitionOffset(qsizetype(c->slideIndex) + 1);
            return new SVMacStoryboardDropMark(QRectF(r.left(), rowBottom, r.width() + m, gap), 0.0, 0.0);
        }
        // After the last layer: the outline of an existing cell (the last layer's, or the blank cell's) in the
        // row that a new layer would take, as high as that cell.
        SVMacStoryboardObjectView *cell = nullptr;
        QPainterPath outline;
        if (n > 0) {
            auto *last = m_scene.layerView(slide->objectInVisualObjectsAtIndex(n - 1));
            cell = last;
            if (last)
                outline = last->outlinePath();
        } else {
            auto *blank = m_scene.blankView(*slide);
            cell = blank;
            if (blank)
                outline = blank->outlinePath();
        }
        const double height = m_scene.ensurePlaced(cell) ? cell->frame().height() : s * vh;
        return new SVMacStoryboardDropMark(QRectF(r.left() + dx, rowBottom - height, r.width() - 2.0 * dx, height),
                                           outline, 0.0);
    }

    if (const auto *c = location.as<DropLocation::ReplaceLayer>()) {
        const auto slide = slideAt(c->slideIndex);
        auto *cell = m_scene.ensurePlaced(
            slide ? m_scene.layerView(slide->objectInVisualObjectsAtIndex(qsizetype(c->visualIndex))) : nullptr);
        if (!cell)
            return fallback();
        const QRectF thumbnail = cell->thumbnailRect(state.mode).translated(cell->frame().topLeft());
        return new SVMacStoryboardDropMark(inset(thumbnail), 0.0, 1000.0);
    }

    if (const auto *c = location.as<DropLocation::AddAudio>()) {
        const QRectF start = m_scene.layoutRect(qsizetype(c->slideIndex));
        const QRectF end = m_scene.layoutRect(qsizetype(c->slideIndex + c->lifetime));
        // Track t lies t track pitches below the audio band's top.
        const double top = audioBand.top() + (gap + ah) * double(c->trackIndex) * s;
        if (storyboard) {
            const double x = start.left() + 0.5 * s * gap;
            return new SVMacStoryboardDropMark(QRectF(x, top, (end.left() - 0.5 * s * gap) - x, ah * s), 0.0, 1000.0);
        }
        return new SVMacStoryboardDropMark(QRectF(start.left(), top, end.left() - start.left(), ah), 0.0, 1000.0);
    }

    if (const auto *c = location.as<DropLocation::ReplaceAudio>()) {
        const auto slide = slideAt(c->slideIndex);
        if (!slide)
            return fallback();
        for (const auto &audio : slide->audioObjects()) {
            if (audio->trackIndex() != c->trackIndex)
                continue;
            if (auto *cell = m_scene.ensurePlaced(m_scene.audioObjectView(audio)))
                return new SVMacStoryboardDropMark(inset(cell->frame()), 0.0, 1000.0);
        }
    }
    return fallback();
}
