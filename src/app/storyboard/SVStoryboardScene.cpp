// The storyboard's scene: its layout, its items, their rebuild from the model, their answers to the model's
// changes and the layout passes that place them.
#include "SVStoryboardScene.h"

#include "SVMacStoryboardAudioView.h"
#include "SVMacStoryboardDivider.h"
#include "SVMacStoryboardLabelTrack.h"
#include "SVMacStoryboardLayerView.h"
#include "SVMacStoryboardPlayheadView.h"
#include "SVMacStoryboardRootView.h"
#include "SVMacStoryboardSlideView.h"
#include "SVMacStoryboardTransitionView.h"

#include "SVAuthoringSlideshowController.h"
#include "SVSlideshowChapterController.h"

#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVTransitionObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVDocument.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVCheckpoint.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

// Items per main-loop turn while the storyboard is built.
constexpr size_t rebuildGroupSize = 100;
// Slides whose items of one kind hang from one group.
constexpr qsizetype groupSlides = 64;
// Items of the storyboard before deleted per main-loop turn: about half of what a group of slides makes, as an
// item takes longer to delete than to make (its gestures and observations go with it, from memory long unused).
constexpr size_t retiredGroupSize = 250;

// Calls `each` for every index below `count`, `groupSize` indexes per main-loop turn, then `done`. Before
// each group `alive` is asked: a group of a rebuild that has been overtaken adds nothing, and the rest is
// skipped; when the owner has gone nothing runs at all.
void asyncLoopOnMain(const QString &owner, size_t count, size_t groupSize, std::function<int()> alive,
                     std::function<void(size_t)> each, std::function<void()> done, size_t start = 0)
{
    if (start == 0)
        platform::logGeneral().verbose([&] {
            return QStringLiteral("%1.asyncLoopOnMain(with:groupSize:closure:) processing %2 items")
                .arg(owner)
                .arg(count);
        });
    if (start >= count) {
        done();
        return;
    }
    platform::DispatchQueue::main().async([=] {
        // 0: the owner has gone; -1: overtaken; 1: go on.
        const int state = alive();
        if (state == 0)
            return;
        if (state < 0) {
            done();
            return;
        }
        const size_t end = std::min(count, start + groupSize);
        for (size_t index = start; index < end; ++index)
            each(index);
        platform::logGeneral().verbose([&] {
            return QStringLiteral("%1.asyncLoopOnMain(with:groupSize:closure:) processed group of %2 items")
                .arg(owner)
                .arg(end - start);
        });
        asyncLoopOnMain(owner, count, groupSize, alive, each, done, end);
    });
}

} // namespace

struct SVStoryboardScene::Rebuild {
    int number = 0;
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    std::vector<std::shared_ptr<SVSlideObject>> reversed;
    // The items of the storyboard before, still under the hidden root view until they are deleted (the
    // groups first, deleted last).
    std::vector<QGraphicsItem *> retired;
};

// The items of one kind of a few neighbouring slides. A long show's items are thousands: hung from the root
// view itself, every paint would pass over each of them and sort them all into their stacking order anew
// after any item came, went or restacked. A group is hidden while none of its items shows, and stands at the
// origin of the root view, so that its items' frames are frames of the root view.
class SVStoryboardScene::ItemGroup : public QGraphicsItem {
public:
    ItemGroup(GroupKind kind, int number, QGraphicsItem *parent) : QGraphicsItem(parent), kind(kind), number(number)
    {
        setFlag(ItemHasNoContents);
        setAcceptedMouseButtons(Qt::NoButton);
        setVisible(false);
        setZValue(zOf(kind, number));
    }
    QRectF boundingRect() const override { return {}; }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}
    // In the band of its items' kind: tiles and transitions of later slides above those of earlier ones, as
    // they were added, and cells of earlier slides above those of later ones (see visualZ).
    static double zOf(GroupKind kind, int number)
    {
        switch (kind) {
        case GroupKind::tiles:
            return zPositionSlide + double(number) * 1e-3;
        case GroupKind::cells:
            return zPositionVisual - double(number) * 1e-3;
        case GroupKind::transitions:
            return zPositionTransition + double(number);
        }
        return 0.0;
    }

    const GroupKind kind;
    const int number;
    bool checkPending = false;
};

// ---- Layout ----

SVStoryboardScene::SVStoryboardScene(SVStoryboardHost &host) : m_host(host)
{
}

void SVStoryboardScene::prepare()
{
    const auto controller = this->controller();
    if (!controller)
        return;
    std::weak_ptr<SVAuthoringSlideshowController> weakController = controller;
    std::weak_ptr<SVDocument> weakDocument = document();
    SVMacStoryboardLayout::Source source;
    source.slideCount = [weakController] {
        const auto owner = weakController.lock();
        return owner ? owner->countOfSlideObjects() : 0;
    };
    source.slide = [weakController](qsizetype index) {
        const auto owner = weakController.lock();
        const auto slide = owner ? owner->objectInSlideObjectsAtIndex(index) : nullptr;
        const auto chapter = slide ? slide->chapterObject() : nullptr;
        return SVMacStoryboardLayout::Slide{bool(chapter), chapter && !chapter->expanded()};
    };
    source.checkpointTimes = [weakDocument] {
        std::vector<double> times;
        if (const auto owner = weakDocument.lock()) {
            owner->updateCheckpointTimesIfNeeded();
            for (const SVCheckpoint &checkpoint : owner->checkpointTimes())
                times.push_back(checkpoint.time);
        }
        return times;
    };
    source.defaultDuration = SVSlideObject::defaultDuration();
    m_layout.setSource(std::move(source));
    m_layout.setLogName(instanceIdentifier());
}

void SVStoryboardScene::forgetItems()
{
    m_modelToViewMap.clear();
}

SVMacStoryboardLayout &SVStoryboardScene::layout()
{
    const SVStoryboardViewState view = state();
    SVMacStoryboardLayout::State state;
    state.viewMode = view.mode;
    state.storyboardScale = view.storyboardScale;
    state.timelineScale = view.timelineScale;
    state.tracksExpanded = view.tracksExpanded;
    if (auto *root = rootView())
        state.rootBounds = root->boundingRect();
    m_layout.setState(state);
    return m_layout;
}

void SVStoryboardScene::invalidateHorizontalLayout()
{
    layout().invalidateHorizontalLayout();
}

void SVStoryboardScene::invalidateHorizontalLayout(qsizetype startingAtSlideIndex)
{
    layout().invalidateHorizontalLayout(std::max<qsizetype>(0, startingAtSlideIndex));
    // The strip draws every row again at each change.
    m_host.scheduleRefresh();
}

void SVStoryboardScene::resetLayoutGuides()
{
    const double height = rootView() ? rootView()->size().height() : 0.0;
    m_guides = layout().guides(height);
}

void SVStoryboardScene::updateRootViewSize()
{
    auto *root = rootView();
    if (!root)
        return;
    // Edits never narrow it, so that the strip does not jump under the user's scroll position; after a
    // change of view mode or scale it is as wide as the slides need: left as wide as the timeline made it,
    // the strip would scroll past the last slide into an empty band.
    const double needed = layout().neededWidth();
    const double width = std::exchange(m_fitsWidthToSlides, false) ? needed : std::max(root->size().width(), needed);
    // The visible height is what stays beside the horizontal scroller once the slides need it.
    const QSize frame = scrollView()->maximumViewportSize();
    const double scroller = width > frame.width() ? scrollView()->horizontalScrollBar()->sizeHint().height() : 0;
    const double height = layout().rootHeight(m_visualTrackCount, m_audioTrackCount, frame.height() - scroller);
    // The scroll position stays where it was (a changed scene would otherwise be centred anew).
    const QPointF scroll = scrollView()->scrollPosition();
    root->setSize(QSizeF(width, height));
    scrollView()->scrollToPoint(scroll);
}

std::vector<SVMacStoryboardObjectView *> SVStoryboardScene::objectViews() const
{
    std::vector<SVMacStoryboardObjectView *> views;
    if (auto *root = rootView()) {
        for (QGraphicsItem *child : root->childItems()) {
            if (auto *view = dynamic_cast<SVMacStoryboardObjectView *>(child)) {
                views.push_back(view);
            } else if (dynamic_cast<ItemGroup *>(child)) {
                for (QGraphicsItem *member : child->childItems()) {
                    if (auto *item = dynamic_cast<SVMacStoryboardObjectView *>(member))
                        views.push_back(item);
                }
            }
        }
    }
    return views;
}

int SVStoryboardScene::audioTrackIndex(qint64 tag)
{
    return int(std::clamp<qint64>(tag / 10 - 1, 0, 2));
}

QRectF SVStoryboardScene::frameOf(SVMacStoryboardObjectView &view)
{
    const ViewMode mode = state().mode;
    const bool storyboard = mode == ViewMode::storyboard;
    const double s = state().scale();
    const double g = trackGap(state().mode);
    const double rootHeight = rootView() ? rootView()->size().height() : 0.0;
    const auto slideRect = [this](const std::shared_ptr<SVSlideObject> &slide) {
        return slide && slide->index() ? layoutRect(qsizetype(*slide->index())) : QRectF();
    };
    // A cell of the layer track, `row` rows above its bottom.
    const auto cell = [&](const std::shared_ptr<SVSlideObject> &slide, qsizetype row) {
        const QRectF column = slideRect(slide);
        const QSizeF size = visualViewSize(state().mode);
        const double width = storyboard ? size.width() * state().storyboardScale : column.width();
        const double height = storyboard ? size.height() * state().storyboardScale : size.height();
        const double inset = storyboard ? g * s * 0.5 : 0.0;
        const double x = storyboard ? column.right() - inset - width : column.left();
        const double bottom = m_guides.visual.bottom() - double(row) * verticalOffsetBetweenVisualViews();
        return QRectF(x, bottom - height, width, height);
    };
    if (auto *tile = dynamic_cast<SVMacStoryboardSlideView *>(&view)) {
        const QRectF column = slideRect(tile->slideObject());
        return QRectF(column.left(), 0.0, column.width(), rootHeight);
    }
    if (auto *blank = dynamic_cast<SVMacStoryboardBlankView *>(&view))
        return cell(blank->slideObject(), 0);
    if (auto *layerView = dynamic_cast<SVMacStoryboardLayerView *>(&view)) {
        const auto layer = layerView->visualObject();
        const auto slide = layer ? std::dynamic_pointer_cast<SVSlideObject>(layer->parent()) : nullptr;
        if (!slide)
            return {};
        const auto &layers = slide->visualObjects();
        const auto found = std::find(layers.begin(), layers.end(), layer);
        return cell(slide, qsizetype(found - layers.begin()));
    }
    if (auto *audioView = dynamic_cast<SVMacStoryboardAudioView *>(&view)) {
        const auto audio = audioView->audioObject();
        if (!audio)
            return {};
        std::vector<QRectF> columns;
        for (const QString &uuid : audio->slideObjectUUIDs()) {
            if (auto *tile = dynamic_cast<SVMacStoryboardSlideView *>(m_modelToViewMap.value(uuid)))
                columns.push_back(slideRect(tile->slideObject()));
        }
        if (columns.empty())
            return {};
        // It ends where the slide it ends at begins; an item that runs past the show's last slide fills it.
        const bool endsAtLast = columns.size() > 1 && audio->outgoingSlideObject();
        return audioView->layoutFrame(columns.front(), columns.back(), endsAtLast, m_guides.audio.top());
    }
    if (auto *transition = dynamic_cast<SVMacStoryboardTransitionView *>(&view)) {
        const auto object = transition->transitionObject();
        const auto slide = object ? std::dynamic_pointer_cast<SVSlideObject>(object->parent()) : nullptr;
        const QRectF column = slideRect(slide);
        const QSizeF size = transitionViewSize(mode);
        const QSizeF cellSize = visualViewSize(state().mode);
        if (storyboard) {
            // Centred on the tile's left edge, scaled with the storyboard.
            const double w = size.width() * s;
            const double h = size.height() * s;
            const double o = cellSize.height() * s * 0.5 - h * 0.5;
            return QRectF(column.left() - w * 0.5, m_guides.visual.bottom() - o - h, w, h);
        }
        // On the timeline at its own size, centred half the transition's length after the slide's start
        // (the middle of its overlap with the slide before); at the start inside a folded chapter.
        const auto controller = this->controller();
        const bool folded = controller && controller->chapterController() && slide &&
                            controller->chapterController()->isCollapsedChapter(*slide);
        const double seconds = object && std::isfinite(object->duration()) ? object->duration() : 0.0;
        const double offset = folded ? 0.0 : 0.5 * s * cellSize.width() * seconds;
        const double o = cellSize.height() * 0.5 - size.height() * 0.5;
        return QRectF(column.left() + offset - size.width() * 0.5, m_guides.visual.bottom() - o - size.height(),
                      size.width(), size.height());
    }
    if (dynamic_cast<SVMacStoryboardPlayheadView *>(&view))
        return QRectF(m_overlay ? m_overlay->playheadX() : 0.0, 0.0, 1.0, rootHeight);
    return view.frame();
}

void SVStoryboardScene::updateSubviewLayout(bool animated, Widths widths)
{
    // One request that may move an edge is enough for the pass to place every slide anew.
    m_pendingWidths = widths == Widths::unchanged && m_pendingWidths.value_or(Widths::unchanged) == Widths::unchanged
                          ? Widths::unchanged
                          : Widths::mayChange;
    std::weak_ptr<SVStoryboardScene> weak = weak_from_this();
    const auto pass = [weak, animated] {
        if (const auto self = weak.lock())
            self->layOutPendingSubviews(animated);
    };
    const auto interval = std::chrono::milliseconds(qint64(std::lround(m_layoutScheduling.delay * 1000.0)));
    const QString key = instanceIdentifier() + QStringLiteral(".updateSubviewLayout(animated:)");
    switch (m_layoutScheduling.kind) {
    case LayoutScheduling::Kind::throttled:
        platform::DispatchQueue::main().throttle(key, interval, pass);
        break;
    case LayoutScheduling::Kind::coalesced:
        platform::DispatchQueue::main().coalesce(key, interval, pass);
        break;
    case LayoutScheduling::Kind::immediate:
        layOutPendingSubviews(animated);
        break;
    case LayoutScheduling::Kind::disabled:
        break;
    }
}

void SVStoryboardScene::slideWillChange(const std::shared_ptr<SVSlideObject> &slide)
{
    updateSlideLabels(slide->index().value_or(0));
    if (m_changedSlides.empty() || m_changedSlides.back().lock() != slide)
        m_changedSlides.push_back(slide);
    updateSubviewLayout(false, Widths::unchanged);
}

void SVStoryboardScene::layOutPendingSubviews(bool animated)
{
    layOutSubviews(animated, std::exchange(m_pendingWidths, std::nullopt).value_or(Widths::mayChange));
}

void SVStoryboardScene::layOutSubviews(bool animated, Widths widths)
{
    if (!rootView())
        return;
    platform::logStoryboard().verbose(
        [&] { return instanceIdentifier() + QStringLiteral("._updateSubviewLayout(animated:)"); });
    const auto widen = [this](const QRectF &rect) {
        const double pane = scrollView()->viewport()->width();
        return rect.adjusted(-pane, 0.0, pane, 0.0);
    };
    const QRectF before = widen(scrollView()->visibleRect());
    m_placing = true;
    // A long show's rectangles are filled again only where an edge may have moved: a layer's change in a
    // show of 10,000 slides would otherwise read every slide and its chapter again.
    const std::vector<std::weak_ptr<SVSlideObject>> changed = std::exchange(m_changedSlides, {});
    if (widths == Widths::unchanged) {
        for (const std::weak_ptr<SVSlideObject> &weakSlide : changed) {
            const auto slide = weakSlide.lock();
            if (const auto index = slide ? slide->index() : std::nullopt)
                layout().invalidateHorizontalLayoutIfChanged(qsizetype(*index));
        }
        layout().invalidateHorizontalLayoutUnlessUnchanged();
    } else {
        invalidateHorizontalLayout();
    }
    // The height first: the bands, and the items in them, hang from the root view's bottom.
    updateRootViewSize();
    resetLayoutGuides();
    // The scroll the fix point asks for comes from the layout alone: what is in sight after it is placed.
    enforceAnimationFixPoint();
    ++m_placement;
    Placing pass = placing(animated);
    pass.upToDate = m_placement - 1;
    pass.sight = before.united(widen(scrollView()->visibleRect()));
    pass.labelsFrom = std::exchange(m_updateSlideLabelsStartIndex, std::nullopt);
    pass.before = &m_placedRects;
    std::vector<QPointer<SVMacStoryboardObjectView>> previous;
    previous.swap(m_placedViews);
    if (const auto slides = slidesNearSight())
        placeSlides(slides->first, slides->second, pass);
    else
        placeSlides(0, -1, pass);
    if (m_playheadView)
        place(*m_playheadView, pass);
    for (const QPointer<SVMacStoryboardObjectView> &view : previous) {
        if (!view || isPlaced(*view))
            continue;
        // What stood in sight moves out of it; the rest of a long show waits, hidden, until it comes near.
        if (animated && view->frame().intersects(pass.sight))
            place(*view, pass);
        else
            setStale(*view);
    }
    m_placing = false;
    hideEmptyGroups();
    m_placedRects = layout().layoutRects();
    if (m_overlay)
        m_overlay->sceneDidLayOut(animated);
    clearAnimationFixPointSoon();
}

SVStoryboardScene::Placing SVStoryboardScene::placing(bool animated) const
{
    Placing placing;
    placing.mode = state().mode;
    placing.scale = state().scale();
    placing.tracksExpanded = state().tracksExpanded;
    placing.animated = animated;
    placing.upToDate = m_placement;
    return placing;
}

void SVStoryboardScene::place(SVMacStoryboardObjectView &view, const Placing &placing)
{
    const bool upToDate = placing.upToDate != 0 && view.placement == placing.upToDate;
    auto *tile = dynamic_cast<SVMacStoryboardSlideView *>(&view);
    if (tile) {
        // The texts first: a label made now takes its place with the tile's frame.
        const auto slide = tile->slideObject();
        if (!upToDate || (placing.labelsFrom && slide && slide->index().value_or(0) >= *placing.labelsFrom)) {
            tile->syncTopLabelText(true);
            tile->syncBottomLabelText(true);
        }
    }
    view.updateLayout(placing.mode, placing.tracksExpanded, placing.scale, placing.animated);
    if (auto *cell = dynamic_cast<SVMacStoryboardLayerView *>(&view))
        restack(*cell);
    const QRectF frame = frameOf(view);
    bool movesIn = false;
    if (!upToDate && placing.animated && placing.before && frame.intersects(placing.sight)) {
        // Hidden until now: it comes in from where its slide stood before the pass.
        const auto index = slideIndexOf(view);
        movesIn = index && *index < qsizetype(placing.before->size());
        if (movesIn)
            view.setFrame(frame.translated((*placing.before)[size_t(*index)].left() - layoutRect(*index).left(), 0.0));
    }
    // Only what is in sight, or comes into sight, moves there slowly; the rest of a long show jumps.
    view.setFrame(frame, placing.animated && (upToDate || movesIn) &&
                             (frame.intersects(placing.sight) || view.frame().intersects(placing.sight)));
    view.placement = m_placement;
    m_placedViews.emplace_back(&view);
    if (upToDate)
        return;
    view.setVisible(true);
    showGroupOf(view);
    if (tile)
        showLabels(*tile, true);
}

std::optional<qsizetype> SVStoryboardScene::slideIndexOf(SVMacStoryboardObjectView &view) const
{
    if (auto *audio = dynamic_cast<SVMacStoryboardAudioView *>(&view)) {
        const auto span = slideSpan(*audio);
        return span ? std::optional<qsizetype>(span->first) : std::nullopt;
    }
    const auto slide = view.slideObject();
    const auto index = slide ? slide->index() : std::nullopt;
    return index ? std::optional<qsizetype>(qsizetype(*index)) : std::nullopt;
}

void SVStoryboardScene::placeView(SVMacStoryboardObjectView &view)
{
    Placing now = placing(false);
    place(view, now);
    if (dynamic_cast<SVMacStoryboardSlideView *>(&view))
        hideOverlappingLabels();
}

void SVStoryboardScene::setStale(SVMacStoryboardObjectView &view)
{
    view.setVisible(false);
    checkGroupOf(view);
    // No size: a hidden item's frame holds no point and meets no rectangle.
    view.setFrame(QRectF(view.frame().topLeft(), QSizeF(0.0, 0.0)));
    if (auto *tile = dynamic_cast<SVMacStoryboardSlideView *>(&view))
        showLabels(*tile, false);
}

void SVStoryboardScene::showLabels(SVMacStoryboardSlideView &tile, bool shown)
{
    for (SVMacStoryboardLabel *label : {tile.topLabel(), tile.bottomLabel()}) {
        if (label)
            label->setVisible(shown && label->opacity() != 0.0);
    }
}

std::optional<std::pair<qsizetype, qsizetype>> SVStoryboardScene::slideSpan(const SVMacStoryboardAudioView &view) const
{
    const auto audio = view.audioObject();
    if (!audio)
        return std::nullopt;
    const auto controller = this->controller();
    const auto range = controller ? audio->slideIndexRange() : std::nullopt;
    if (!range)
        return std::nullopt;
    // Asked of every audio item on each layout pass and scroll step: the slides it spans are taken by their
    // places in the show and looked up only from either end until one with a tile is met, not gathered for
    // every slide the audio spans.
    const qsizetype from = std::max<qsizetype>(range->first, 0);
    const qsizetype to = std::min<qsizetype>(range->second, controller->countOfSlideObjects() - 1);
    const auto indexAt = [&](qsizetype at) -> std::optional<qsizetype> {
        const SVMacStoryboardSlideView *tile = slideView(controller->objectInSlideObjectsAtIndex(at));
        const auto slide = tile ? tile->slideObject() : nullptr;
        return slide ? std::optional<qsizetype>(slide->index().value_or(0)) : std::nullopt;
    };
    std::optional<qsizetype> first, last;
    for (qsizetype at = from; at <= to && !first; ++at)
        first = indexAt(at);
    for (qsizetype at = to; at >= from && !last; --at)
        last = indexAt(at);
    if (!first || !last)
        return std::nullopt;
    return std::pair{std::min(*first, *last), std::max(*first, *last)};
}

bool SVStoryboardScene::placeSlides(qsizetype first, qsizetype last, const Placing &placing)
{
    const auto controller = this->controller();
    if (!controller)
        return false;
    bool placedTile = false;
    const auto visit = [&](SVMacStoryboardObjectView *view) {
        if (view && !isPlaced(*view)) {
            placedTile = placedTile || dynamic_cast<SVMacStoryboardSlideView *>(view);
            place(*view, placing);
        }
    };
    for (qsizetype index = first; index <= last; ++index) {
        const auto slide = controller->objectInSlideObjectsAtIndex(index);
        SVMacStoryboardSlideView *tile = slideView(slide);
        if (!tile)
            continue;
        visit(tile);
        visit(m_modelToViewMap.value(SVMacStoryboardBlankView::key(*slide)));
        for (const auto &layer : slide->visualObjects())
            visit(m_modelToViewMap.value(layer->uuid()));
        if (const auto &transition = slide->transitionObject())
            visit(m_modelToViewMap.value(transition->uuid()));
    }
    std::erase_if(m_audioViews, [](const QPointer<SVMacStoryboardAudioView> &view) { return !view; });
    for (const QPointer<SVMacStoryboardAudioView> &view : m_audioViews) {
        if (isPlaced(*view))
            continue;
        // The span by tiles lies within the item's range of slides: one that misses the slides placed is
        // passed over without its tiles looked up (a long show has hundreds of audio items).
        const auto audio = view->audioObject();
        const auto range = audio ? audio->slideIndexRange() : std::nullopt;
        if (!range || range->first > last || range->second < first)
            continue;
        const auto span = slideSpan(*view);
        if (span && span->first <= last && span->second >= first)
            visit(view.data());
    }
    return placedTile;
}

std::pair<double, double> SVStoryboardScene::spanNearSight() const
{
    // A pane that is not shown has nothing in sight to favour: all of it is placed.
    if (!scrollView()->isVisible())
        return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    const QRectF seen = scrollView()->mapToScene(scrollView()->viewport()->rect()).boundingRect();
    const double pane = scrollView()->viewport()->width();
    return {seen.left() - pane, seen.right() + pane};
}

std::optional<std::pair<qsizetype, qsizetype>> SVStoryboardScene::slidesNearSight()
{
    const auto [left, right] = spanNearSight();
    return layout().slidesBetween(left, right);
}

void SVStoryboardScene::placeViews(double left, double right)
{
    if (!rootView())
        return;
    const auto slides = layout().slidesBetween(left, right);
    if (slides && placeSlides(slides->first, slides->second, placing(false)))
        hideOverlappingLabels();
    hideEmptyGroups();
}

void SVStoryboardScene::placeAll()
{
    placeViews(-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
}

void SVStoryboardScene::placeViewsInSight()
{
    if (m_placing || !scrollView())
        return;
    const auto [left, right] = spanNearSight();
    placeViews(left, right);
    retireViewsOutOfSight(left, right);
}

void SVStoryboardScene::retireViewsOutOfSight(double left, double right)
{
    if (!std::isfinite(left) || !std::isfinite(right))
        return;
    // A pane's width more than what is placed: a scroll back and forth does not place the same items again.
    const double pane = scrollView()->viewport()->width();
    const double keepLeft = left - pane;
    const double keepRight = right + pane;
    std::erase_if(m_placedViews, [&](const QPointer<SVMacStoryboardObjectView> &view) {
        if (!view)
            return true;
        if (!isPlaced(*view) || view == m_playheadView || view->isMovingToFrame())
            return false;
        const QRectF frame = view->frame();
        if (frame.right() >= keepLeft && frame.left() <= keepRight)
            return false;
        setStale(*view);
        // Placed anew, texts and all, when it comes near again or something asks for its frame.
        view->placement = 0;
        return true;
    });
    hideEmptyGroups();
}

void SVStoryboardScene::clearAnimationFixPointSoon()
{
    std::weak_ptr<SVStoryboardScene> weak = weak_from_this();
    platform::DispatchQueue::main().coalesce(instanceIdentifier() + QStringLiteral(".clearAnimationFixPoint"),
                                             std::chrono::milliseconds(250), [weak] {
                                                 if (const auto self = weak.lock())
                                                     self->m_animationFixPoint.reset();
                                             });
}

void SVStoryboardScene::setAnimationFixPoint()
{
    const auto controller = this->controller();
    if (!controller || !scrollView())
        return;
    const QRectF visible = scrollView()->visibleRect();
    const double scrollX = scrollView()->scrollPosition().x();
    const auto atPlayhead = controller->objectInSlideObjectsAtIndex(controller->playhead());
    // Where the tiles come to rest: a tile still moving there (the slow animation while Ctrl and Alt are
    // held, as with the keys of the view modes) stands elsewhere for seconds.
    auto *tile = slideView(atPlayhead);
    if (!tile || !isPlaced(*tile) || !tile->restingFrame().intersects(visible)) {
        const auto under = SVMacStoryboardLayout::rectContaining(m_placedRects, visible.center().x());
        tile = under ? slideView(controller->objectInSlideObjectsAtIndex(under->first)) : nullptr;
    }
    const auto slide = tile && isPlaced(*tile) ? tile->slideObject() : nullptr;
    if (!slide) {
        m_animationFixPoint.reset();
        return;
    }
    m_animationFixPoint = AnimationFixPoint{slide->uuid(), tile->restingFrame().center().x() - scrollX};
    // Also when no layout pass follows (a scale written again with its value): a later zoom takes its own.
    clearAnimationFixPointSoon();
}

void SVStoryboardScene::enforceAnimationFixPoint()
{
    if (!m_animationFixPoint || !scrollView())
        return;
    auto *tile = dynamic_cast<SVMacStoryboardSlideView *>(m_modelToViewMap.value(m_animationFixPoint->slideUUID));
    const auto slide = tile ? tile->slideObject() : nullptr;
    if (!slide || !slide->index())
        return;
    // From the new layout, not from where the tile stands now (it may still be moving there).
    const double centre = layoutRect(qsizetype(*slide->index())).center().x();
    scrollView()->scrollToPoint(
        QPointF(centre - m_animationFixPoint->windowCenterX, scrollView()->scrollPosition().y()));
}

void SVStoryboardScene::updateSlideLabels(qsizetype fromSlideIndex)
{
    m_updateSlideLabelsStartIndex = std::min(fromSlideIndex, m_updateSlideLabelsStartIndex.value_or(fromSlideIndex));
}

void SVStoryboardScene::hideOverlappingLabels()
{
    if (SVMacStoryboardLabelTrack *track = m_overlay ? m_overlay->topLabelTrack() : nullptr)
        track->hideOverlappingLabels();
}

void SVStoryboardScene::setPendingScrollPosition(const QPointF &position)
{
    m_pendingScrollPosition = position;
    // A storyboard that stands already takes it with a layout pass for the state just restored; otherwise
    // its rebuild applies it when done.
    if (!m_rebuilding) {
        _updateSubviewLayout(false);
        applyPendingScrollPosition();
    }
}

void SVStoryboardScene::applyPendingScrollPosition()
{
    if (!m_pendingScrollPosition || !scrollView())
        return;
    const QPointF wanted = *m_pendingScrollPosition;
    m_pendingScrollPosition.reset();
    // Kept inside the root view: no stored point scrolls the strip off its content.
    const QSizeF root = rootView()->size();
    const QSizeF visible = scrollView()->viewport()->size();
    const QPointF point(std::clamp(wanted.x(), 0.0, std::max(0.0, root.width() - visible.width())),
                        std::clamp(wanted.y(), 0.0, std::max(0.0, root.height() - visible.height())));
    scrollView()->scrollToPoint(point);
}

// ---- Items ----

void SVStoryboardScene::configure(SVMacStoryboardObjectView &view, const std::shared_ptr<SVModelObject> &object,
                                  const std::shared_ptr<HVSelectionController> &selection, double z,
                                  QGraphicsItem *parent)
{
    view.setDocument(document());
    view.setModelObject(object);
    view.setStoryboardViewController(m_host.itemOwner());
    view.setSelectionController(selection);
    // The items of a rebuild wait, hidden, for its layout pass to place those near sight (hidden before their
    // first layout, so that they ask their model for nothing they would not show); an item added to a standing
    // storyboard counts as placed until the pass its change asks for.
    if (m_rebuilding) {
        view.placement = 0;
        view.setVisible(false);
        // It takes the mode and scale; what it observes and derives from its model (observations, waveforms,
        // thumbnails) waits for its placing, which lays it out in full before it shows.
        view.SVMacStoryboardObjectView::updateLayout(state().mode, state().tracksExpanded, state().scale(), false);
    } else {
        view.placement = m_placement;
        m_placedViews.emplace_back(&view);
        view.updateLayout(state().mode, state().tracksExpanded, state().scale(), false);
    }
    view.setZValue(z);
    view.setParentItem(parent);
    if (!m_rebuilding)
        showGroupOf(view);
    if (auto *tile = dynamic_cast<SVMacStoryboardSlideView *>(&view)) {
        tile->prepare();
    } else if (auto *cell = dynamic_cast<SVMacStoryboardLayerView *>(&view)) {
        cell->prepare();
    } else if (auto *blank = dynamic_cast<SVMacStoryboardBlankView *>(&view)) {
        // A slide without layers offers its tile's menu in its blank cell.
        if (SVMacStoryboardSlideView *tile = slideView(blank->slideObject()))
            if (auto menu = tile->contextMenu())
                blank->setPotentialAuthoringGestures({std::move(*menu)});
    }
}

SVStoryboardScene::ItemGroup &SVStoryboardScene::group(GroupKind kind, int number)
{
    std::vector<ItemGroup *> &groups = m_groups[int(kind)];
    if (size_t(number) >= groups.size())
        groups.resize(size_t(number) + 1, nullptr);
    if (!groups[size_t(number)])
        groups[size_t(number)] = new ItemGroup(kind, number, rootView());
    return *groups[size_t(number)];
}

QGraphicsItem *SVStoryboardScene::groupOf(GroupKind kind, const std::shared_ptr<SVSlideObject> &slide)
{
    const auto numberOf = [](const SVMacStoryboardSlideView *tile) -> std::optional<int> {
        const auto *owner = tile ? dynamic_cast<const ItemGroup *>(tile->parentItem()) : nullptr;
        return owner ? std::optional<int>(owner->number) : std::nullopt;
    };
    std::optional<int> number = numberOf(slideView(slide));
    if (!number && !m_rebuilding && slide)
        number = numberOf(slideView(slide->prev()));
    if (!number && !m_rebuilding && slide)
        number = numberOf(slideView(slide->succ()));
    if (!number)
        number = int(qsizetype(slide ? slide->index().value_or(0) : 0) / groupSlides);
    return &group(kind, *number);
}

void SVStoryboardScene::showGroupOf(const SVMacStoryboardObjectView &view)
{
    if (auto *owner = dynamic_cast<ItemGroup *>(view.parentItem()); owner && !owner->isVisible())
        owner->setVisible(true);
}

void SVStoryboardScene::checkGroupOf(const SVMacStoryboardObjectView &view)
{
    if (auto *owner = dynamic_cast<ItemGroup *>(view.parentItem()); owner && !owner->checkPending) {
        owner->checkPending = true;
        m_groupsToCheck.push_back(owner);
    }
}

void SVStoryboardScene::hideEmptyGroups()
{
    for (ItemGroup *owner : std::exchange(m_groupsToCheck, {})) {
        owner->checkPending = false;
        const QList<QGraphicsItem *> members = owner->childItems();
        if (std::none_of(members.begin(), members.end(),
                         [owner](const QGraphicsItem *member) { return member->isVisibleTo(owner); }))
            owner->setVisible(false);
    }
}

void SVStoryboardScene::mapView(const QString &key, SVMacStoryboardObjectView *view)
{
    removeView(key);
    m_modelToViewMap.insert(key, view);
}

void SVStoryboardScene::removeView(const QString &key)
{
    if (SVMacStoryboardObjectView *view = m_modelToViewMap.take(key)) {
        if (view == m_firstSlideView)
            m_firstSlideView = nullptr;
        if (view == m_lastSlideView)
            m_lastSlideView = nullptr;
        checkGroupOf(*view);
        delete view;
    }
}

SVMacStoryboardSlideView *SVStoryboardScene::slideView(const std::shared_ptr<SVSlideObject> &slide) const
{
    return slide ? dynamic_cast<SVMacStoryboardSlideView *>(m_modelToViewMap.value(slide->uuid())) : nullptr;
}

SVMacStoryboardBlankView *SVStoryboardScene::blankView(const SVSlideObject &slide) const
{
    return dynamic_cast<SVMacStoryboardBlankView *>(m_modelToViewMap.value(SVMacStoryboardBlankView::key(slide)));
}

SVMacStoryboardLayerView *SVStoryboardScene::layerView(const std::shared_ptr<SVVisualObject> &layer) const
{
    return layer ? dynamic_cast<SVMacStoryboardLayerView *>(m_modelToViewMap.value(layer->uuid())) : nullptr;
}

SVMacStoryboardAudioView *SVStoryboardScene::audioObjectView(const std::shared_ptr<SVAudioObject> &audio) const
{
    return audio ? dynamic_cast<SVMacStoryboardAudioView *>(m_modelToViewMap.value(audio->uuid())) : nullptr;
}

void SVStoryboardScene::addPlayheadView()
{
    if (!controller() || !rootView() || !m_overlay || !m_overlay->topLabelTrack())
        return;
    auto *playhead = new SVMacStoryboardPlayheadView;
    configure(*playhead, nullptr, nullptr, zPositionPlayhead, rootView());
    // The line stands in every layout, also while a rebuild's items wait hidden.
    playhead->setVisible(true);
    m_playheadView = playhead;
    m_overlay->didAddPlayheadView(*playhead);
}

SVMacStoryboardSlideView *SVStoryboardScene::addSlideView(const std::shared_ptr<SVSlideObject> &slide)
{
    const auto controller = this->controller();
    if (!controller || !rootView() || !slide)
        return nullptr;
    auto *view = new SVMacStoryboardSlideView;
    configure(*view, slide, controller->slideObjectsController(), zPositionSlide, groupOf(GroupKind::tiles, slide));
    SVMacStoryboardLabelTrack *top = m_overlay ? m_overlay->topLabelTrack() : nullptr;
    SVMacStoryboardLabelTrack *bottom = m_overlay ? m_overlay->bottomLabelTrack() : nullptr;
    view->topLabelTrack = top;
    view->bottomLabelTrack = bottom;
    view->divider = new SVMacStoryboardDivider(SVMacStoryboardDivider::defaultWidth, top, bottom, view);
    std::weak_ptr<SVStoryboardScene> weak = weak_from_this();
    view->toggleChapterHandler = [weak](const std::shared_ptr<SVChapterObject> &chapter) {
        if (const auto self = weak.lock(); self && self->m_overlay)
            self->m_overlay->didToggleChapter(chapter);
    };
    // A rebuild's tiles take their labels and frames when placed.
    if (isPlaced(*view)) {
        view->syncTopLabelText();
        view->syncBottomLabelText();
        const QRectF column = layoutRect(slide->index().value_or(0));
        view->setFrame(QRectF(column.left(), 0.0,
                              (visualViewSize(state().mode).width() + trackGap(state().mode)) * state().scale(),
                              rootView()->size().height()));
    }
    mapView(slide->uuid(), view);
    return view;
}

void SVStoryboardScene::addBlankView(const std::shared_ptr<SVSlideObject> &slide)
{
    const auto controller = this->controller();
    if (!controller)
        return;
    auto *blank = new SVMacStoryboardBlankView;
    configure(*blank, slide, controller->slideObjectsController(), zPositionVisual, groupOf(GroupKind::cells, slide));
    mapView(SVMacStoryboardBlankView::key(*slide), blank);
}

void SVStoryboardScene::addVisualViews(const std::shared_ptr<SVSlideObject> &slide)
{
    const auto controller = this->controller();
    if (!controller || !slideView(slide))
        return;
    m_visualTrackCount = std::max(m_visualTrackCount, qsizetype(slide->countOfVisualObjects()));
    if (slide->visualObjects().empty()) {
        addBlankView(slide);
        return;
    }
    const qsizetype index = qsizetype(slide->index().value_or(0));
    qsizetype row = 0;
    QGraphicsItem *cells = groupOf(GroupKind::cells, slide);
    for (const auto &layer : slide->visualObjects()) {
        auto *view = new SVMacStoryboardLayerView;
        configure(*view, layer, controller->visualObjectsController(), visualZ(row++, index), cells);
        mapView(layer->uuid(), view);
    }
}

double SVStoryboardScene::visualZ(qsizetype row, qsizetype slideIndex)
{
    return zPositionVisual + double(row) - double(slideIndex) * 1e-3;
}

void SVStoryboardScene::restack(SVMacStoryboardLayerView &cell)
{
    const auto layer = cell.visualObject();
    const auto slide = cell.slideObject();
    if (!layer || !slide)
        return;
    const auto &layers = slide->visualObjects();
    const auto row = std::find(layers.begin(), layers.end(), layer) - layers.begin();
    cell.setZValue(visualZ(qsizetype(row), qsizetype(slide->index().value_or(0))));
}

void SVStoryboardScene::addAudioView(const std::shared_ptr<SVAudioObject> &audio)
{
    const auto controller = this->controller();
    if (!controller || !audio)
        return;
    // An audio item without the tile it starts at gets no item.
    bool hasStart = false;
    for (const QString &uuid : audio->slideObjectUUIDs())
        hasStart = hasStart || dynamic_cast<SVMacStoryboardSlideView *>(m_modelToViewMap.value(uuid));
    if (!hasStart)
        return;
    if (m_modelToViewMap.contains(audio->uuid()))
        platform::logStoryboard().warning(
            QStringLiteral("SVMacStoryboardViewController.addAudioView(for:from:to:) we already had a view for "
                           "SVAudioObject %1, so replace it")
                .arg(audio->uuid()));
    auto *view = new SVMacStoryboardAudioView;
    configure(*view, audio, controller->audioObjectsController(), zPositionAudio, rootView());
    view->prepare();
    mapView(audio->uuid(), view);
    m_audioViews.emplace_back(view);
}

void SVStoryboardScene::addTransitionView(const std::shared_ptr<SVSlideObject> &slide)
{
    const auto controller = this->controller();
    if (!controller || !slide || !slide->transitionObject() || !slideView(slide))
        return;
    auto *view = new SVMacStoryboardTransitionView;
    configure(*view, slide->transitionObject(), controller->transitionObjectsController(), zPositionTransition,
              groupOf(GroupKind::transitions, slide));
    view->prepare();
    mapView(slide->transitionObject()->uuid(), view);
}

void SVStoryboardScene::removeViews(const std::shared_ptr<SVSlideObject> &slide)
{
    removeView(slide->uuid());
    removeView(SVMacStoryboardBlankView::key(*slide));
    if (slide->transitionObject())
        removeView(slide->transitionObject()->uuid());
    for (const auto &layer : slide->visualObjects())
        removeView(layer->uuid());
    for (const auto &audio : slide->audioObjects()) {
        // A stashed audio item keeps its item while it moves.
        if (!audio->isStashed())
            removeView(audio->uuid());
    }
}

std::vector<QGraphicsItem *> SVStoryboardScene::takeAllSubviews()
{
    std::vector<QGraphicsItem *> views;
    for (std::vector<ItemGroup *> &groups : m_groups) {
        for (ItemGroup *owner : groups) {
            if (owner)
                views.push_back(owner);
        }
        groups.clear();
    }
    m_groupsToCheck.clear();
    for (SVMacStoryboardObjectView *view : objectViews())
        views.push_back(view);
    m_modelToViewMap.clear();
    m_placedViews.clear();
    m_audioViews.clear();
    m_firstSlideView = nullptr;
    m_lastSlideView = nullptr;
    m_playheadView = nullptr;
    return views;
}

// ---- Rebuild ----

void SVStoryboardScene::asyncRebuildViewHierarchy()
{
    const auto controller = this->controller();
    if (!controller || !rootView())
        return;
    auto rebuild = std::make_shared<Rebuild>();
    rebuild->slides = controller->slideObjects();
    rebuild->reversed.assign(rebuild->slides.rbegin(), rebuild->slides.rend());
    rebuild->number = ++m_rebuildViewHierarchyRequestCount;
    platform::logStoryboard().debug(
        QStringLiteral("%1.asyncRebuildViewHierarchy() BEGIN %2").arg(instanceIdentifier()).arg(rebuild->number));
    m_visualTrackCount = 0;
    m_audioTrackCount = 3;
    m_firstSlideView = nullptr;
    m_lastSlideView = nullptr;
    m_modelToViewMap.clear();
    m_rebuilding = true;
    rootView()->setVisible(false);
    // An empty show is built in a few turns: it shows no wheel for it.
    if (!rebuild->slides.empty())
        m_host.setLoadingWheelVisible(true);
    runRebuildStep(rebuild, 0);
}

void SVStoryboardScene::runRebuildStep(const std::shared_ptr<Rebuild> &rebuild, size_t step)
{
    std::weak_ptr<SVStoryboardScene> weak = weak_from_this();
    const auto owner = [weak] { return weak.lock(); };
    const auto next = [owner, rebuild, step] {
        if (const auto self = owner())
            self->runRebuildStep(rebuild, step + 1);
    };
    const auto onMain = [owner, next](std::function<void(SVStoryboardScene &)> work) {
        platform::DispatchQueue::main().async([owner, next, work] {
            if (const auto self = owner()) {
                work(*self);
                next();
            }
        });
    };
    const auto loop = [&](const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                          std::function<void(SVStoryboardScene &, const std::shared_ptr<SVSlideObject> &)> each) {
        const int number = rebuild->number;
        asyncLoopOnMain(
            instanceIdentifier(), slides.size(), rebuildGroupSize,
            [owner, number] {
                const auto self = owner();
                return !self ? 0 : self->shouldAbort(number) ? -1 : 1;
            },
            [owner, slides, each](size_t index) {
                if (const auto self = owner())
                    each(*self, slides[index]);
            },
            next);
    };
    if (step >= 1 && step <= 8 && shouldAbort(rebuild->number)) {
        finishRebuild(rebuild, true);
        return;
    }
    switch (step) {
    case 0:
        // The items of before are let go of in groups, so that tearing down thousands of them takes no turn
        // longer than building a group; the root view stays hidden meanwhile.
        onMain([rebuild](SVStoryboardScene &self) { rebuild->retired = self.takeAllSubviews(); });
        break;
    case 1:
        platform::DispatchQueue::main().async([owner, next, rebuild] {
            const auto self = owner();
            if (!self)
                return;
            if (self->shouldAbort(rebuild->number)) {
                self->finishRebuild(rebuild, true);
                return;
            }
            auto &retired = rebuild->retired;
            const size_t keep = retired.size() - std::min(retired.size(), retiredGroupSize);
            // From the top of the stacking order down: each item leaves the end of its parent's list, and the
            // groups, emptied, go last.
            for (size_t index = retired.size(); index-- > keep;)
                delete retired[index];
            retired.resize(keep);
            if (!retired.empty()) {
                self->runRebuildStep(rebuild, 1);
                return;
            }
            self->addPlayheadView();
            next();
        });
        break;
    case 2:
        loop(rebuild->slides, [](SVStoryboardScene &self, const std::shared_ptr<SVSlideObject> &slide) {
            if (auto *view = self.addSlideView(slide)) {
                if (!self.m_firstSlideView)
                    self.m_firstSlideView = view;
                self.m_lastSlideView = view;
            }
        });
        break;
    case 3:
        // The layout pass shows the thumbnails of the cells it places near sight: their renders start before
        // the cells are made, and run while the rest of the storyboard is built.
        if (const auto show = controller(); const auto near = show ? slidesNearSight() : std::nullopt) {
            for (qsizetype index = near->first; index <= near->second; ++index) {
                if (const auto slide = show->objectInSlideObjectsAtIndex(index))
                    for (const auto &layer : slide->visualObjects())
                        layer->thumbnailImage();
            }
        }
        loop(rebuild->slides,
             [](SVStoryboardScene &self, const std::shared_ptr<SVSlideObject> &slide) { self.addVisualViews(slide); });
        break;
    case 4:
        loop(rebuild->reversed, [](SVStoryboardScene &self, const std::shared_ptr<SVSlideObject> &slide) {
            for (const auto &audio : slide->audioObjects())
                self.addAudioView(audio);
        });
        break;
    case 5:
        loop(rebuild->slides, [](SVStoryboardScene &self, const std::shared_ptr<SVSlideObject> &slide) {
            self.addTransitionView(slide);
        });
        break;
    case 6:
        // The groups' items are sorted into their stacking order in a turn of their own, while the root view
        // is hidden (asking for the children sorts them): otherwise the first paint once it shows would sort
        // those it shows, in the turn that shows the storyboard.
        onMain([](SVStoryboardScene &self) {
            for (QGraphicsItem *child : self.rootView()->childItems()) {
                if (dynamic_cast<ItemGroup *>(child))
                    (void)child->childItems();
            }
            // The scene keeps its items in a list that it sorts at the first removal after items came:
            // a show of 10,000 slides has some 40,000, which the first layer the user deletes would wait
            // for. An item made and taken away here has them sorted while the storyboard still loads.
            delete new QGraphicsRectItem(self.rootView());
        });
        break;
    case 7:
        onMain([](SVStoryboardScene &self) { self._updateSubviewLayout(false); });
        break;
    case 8:
        onMain([](SVStoryboardScene &self) { self.updateRootViewSize(); });
        break;
    default:
        finishRebuild(rebuild, false);
        break;
    }
}

void SVStoryboardScene::finishRebuild(const std::shared_ptr<Rebuild> &rebuild, bool aborted)
{
    if (!aborted && !shouldAbort(rebuild->number)) {
        m_rebuilding = false;
        rootView()->setVisible(true);
        m_host.setLoadingWheelVisible(false);
        // A document's stored scroll position counts once, after opening; later rebuilds keep the user's.
        applyPendingScrollPosition();
    }
    auto &log = platform::logStoryboard();
    log.debug(
        QStringLiteral("%1.asyncRebuildViewHierarchy() FINISH %2").arg(instanceIdentifier()).arg(rebuild->number));
    if (aborted)
        log.debug(
            QStringLiteral("%1.asyncRebuildViewHierarchy() ABORT %2").arg(instanceIdentifier()).arg(rebuild->number));
}

// ---- Reactions to the model ----

void SVStoryboardScene::scheduleBurstRelayout(qsizetype index, const QString &kind)
{
    const auto controller = this->controller();
    if (!controller)
        return;
    m_burstStartIndex = std::min(index, m_burstStartIndex.value_or(index));
    std::weak_ptr<SVStoryboardScene> weak = weak_from_this();
    // One relayout per burst, from the smallest index any of its changes touched.
    platform::DispatchQueue::main().coalesce(
        controller->instanceIdentifier() + kind, std::chrono::milliseconds(0), [weak] {
            const auto self = weak.lock();
            if (!self || !self->m_burstStartIndex)
                return;
            const qsizetype start = *self->m_burstStartIndex;
            self->m_burstStartIndex.reset();
            if (const auto document = self->document())
                document->setNeedsUpdateCheckpointTimes();
            self->layout().invalidateHorizontalLayout(start);
            self->updateSlideLabels(start);
            self->_updateSubviewLayout(true);
            // The tiles from there on show new numbers; a hidden tile paints anew once placed.
            for (const QPointer<SVMacStoryboardObjectView> &view : self->m_placedViews) {
                auto *tile = dynamic_cast<SVMacStoryboardSlideView *>(view.data());
                const auto slide = tile ? tile->slideObject() : nullptr;
                if (slide && slide->index().value_or(0) >= start)
                    tile->update();
            }
        });
}

void SVStoryboardScene::didInsertSlide(const std::shared_ptr<SVSlideObject> &slide, qsizetype index)
{
    platform::logStoryboard().debug(
        QStringLiteral("SVMacStoryboardViewController.didInsert(_:at:) slideObject index = %1").arg(index));
    if (!rootView())
        return;
    auto *view = addSlideView(slide);
    if (!view)
        return;
    if (!slide->prev())
        m_firstSlideView = view;
    if (!slide->succ())
        m_lastSlideView = view;
    layout().invalidateHorizontalLayout(index);
    // It grows from no width into its place.
    QRectF start = view->frame();
    start.setWidth(0.0);
    view->setFrame(start);
    addVisualViews(slide);
    for (const auto &audio : slide->audioObjects())
        addAudioView(audio);
    addTransitionView(slide);
    scheduleBurstRelayout(index, QStringLiteral(".didInsert"));
}

void SVStoryboardScene::willRemoveSlide(const std::shared_ptr<SVSlideObject> &slide, qsizetype index)
{
    platform::logStoryboard().debug(
        QStringLiteral("SVMacStoryboardViewController.willRemove(_:at:) slideObject index = %1").arg(index));
    if (!rootView() || !slide)
        return;
    const bool wasFirst = slideView(slide) == m_firstSlideView;
    const bool wasLast = slideView(slide) == m_lastSlideView;
    removeViews(slide);
    if (wasFirst)
        m_firstSlideView = slideView(slide->succ());
    if (wasLast)
        m_lastSlideView = slideView(slide->prev());
    scheduleBurstRelayout(index, QStringLiteral(".willRemove"));
}

void SVStoryboardScene::didChangeLayers(const std::shared_ptr<SVSlideObject> &slide,
                                        const std::shared_ptr<SVVisualObject> &layer, bool inserted)
{
    const auto controller = this->controller();
    if (!controller || !slideView(slide) || !layer)
        return;
    if (inserted) {
        removeView(SVMacStoryboardBlankView::key(*slide));
        auto *view = new SVMacStoryboardLayerView;
        configure(*view, layer, controller->visualObjectsController(), zPositionVisual,
                  groupOf(GroupKind::cells, slide));
        restack(*view);
        mapView(layer->uuid(), view);
        m_visualTrackCount = std::max(m_visualTrackCount, qsizetype(slide->countOfVisualObjects()));
    } else {
        removeView(layer->uuid());
        // The layer is still on its slide: the last one leaving makes room for the blank cell.
        if (slide->countOfVisualObjects() == 1)
            addBlankView(slide);
    }
    // A slide is as wide whatever its layers; what may come with them (a new row of cells, other start
    // times in the timeline) the pass still finds in the root's bounds and the times.
    updateSubviewLayout(false, Widths::unchanged);
}

void SVStoryboardScene::didChangeAudio(const std::shared_ptr<SVAudioObject> &audio, bool inserted)
{
    if (!rootView() || !audio)
        return;
    if (inserted)
        addAudioView(audio);
    else if (!audio->isStashed())
        removeView(audio->uuid());
    updateSubviewLayout(false);
}
