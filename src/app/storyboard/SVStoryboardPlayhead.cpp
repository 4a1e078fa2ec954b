// The storyboard's playhead line and its triangle, the two label tracks, and the animated relayout when a
// chapter folds or unfolds.
#include "SVStoryboardPlayhead.h"

#include "SVMacStoryboardLabelTrack.h"
#include "SVMacStoryboardPlayheadView.h"
#include "SVMacStoryboardRootView.h"
#include "SVMacStoryboardSlideView.h"
#include "SVMacStoryboardTransitionView.h"

#include "SVAuthoringSlideshowController.h"
#include "SVSlideshowChapterController.h"
#include "remote/SVRemoteWebServer.h"

#include "document/SVDocument.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVCheckpoint.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/widgets/HVColorTheme.h"

#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace {

// Above every item of the storyboard.
constexpr double zPositionLabelTrack = 1e16;

} // namespace

// Host and scene are held by reference, so both must outlive this object. It must also be owned by
// a shared_ptr before didAddPlayheadView() or observeChapter() runs: with no such owner
// weak_from_this() is empty, the triangle's time is 0 and chapter changes are dropped.
SVStoryboardPlayhead::SVStoryboardPlayhead(SVStoryboardHost &host, SVStoryboardScene &scene)
    : m_host(host), m_scene(scene)
{
}

// Without a controller nothing is observed. The callback captures this unguarded, so the
// observation must not outlast the object; cleanup() ends it by assigning an empty one.
void SVStoryboardPlayhead::prepare()
{
    const auto controller = m_host.slideshowController();
    if (!controller)
        return;
    // The fraction goes back to 0, which drops whatever playback position
    // movePlayheadToPlaybackPosition() left. The line itself is placed from the controller's
    // playhead, not from the value passed in here.
    m_playheadObservation = controller->playheadDidChange([this](qint64 playhead) {
        m_playheadSlide = playhead;
        m_playheadFraction = 0.0;
        updatePlayheadViewLayout();
        m_host.scheduleRefresh();
        // The remote pages hear of every change, placed line or not.
        SVRemoteWebServer::shared().setSlideIndex(playhead);
    });
}

void SVStoryboardPlayhead::cleanup()
{
    m_playheadObservation = {};
}

// ---- Label tracks ----

void SVStoryboardPlayhead::makeLabelTracks()
{
    SVMacStoryboardRootView *root = m_host.storyboardRootView();
    // The two tracks are made together, so the top one stands for both: the other methods test
    // only m_topLabelTrack before they use the pair.
    if (!root || m_topLabelTrack)
        return;
    m_topLabelTrack = new SVMacStoryboardLabelTrack(root);
    m_topLabelTrack->setStyle(SVMacStoryboardLabelTrack::Style::top);
    m_topLabelTrack->setObjectName(SVMacStoryboardLabelTrack::topIdentifier);
    m_bottomLabelTrack = new SVMacStoryboardLabelTrack(root);
    m_bottomLabelTrack->setStyle(SVMacStoryboardLabelTrack::Style::bottom);
    m_bottomLabelTrack->setObjectName(SVMacStoryboardLabelTrack::bottomIdentifier);
    for (SVMacStoryboardLabelTrack *track : {m_topLabelTrack.data(), m_bottomLabelTrack.data()}) {
        track->setZValue(zPositionLabelTrack);
        track->setRerouteHitTestView(root);
    }
}

void SVStoryboardPlayhead::sceneDidLayOut(bool animated)
{
    layOutLabelTracks(animated);
    updatePlayheadViewLayout();
}

void SVStoryboardPlayhead::didScroll()
{
    updatePlayheadViewLayout();
    placeLabelTracks();
}

void SVStoryboardPlayhead::layOutLabelTracks(bool animated)
{
    SVMacStoryboardScrollView *scrollView = m_host.storyboardScrollView();
    if (!m_topLabelTrack || !scrollView)
        return;
    // The tracks fade into the storyboard's own background, so that no seam shows where they end.
    const bool dark = HVColorTheme::colorSchemeOf(scrollView) == HVColorScheme::dark;
    const QColor background = scrollView->backgroundColor();
    // A track is touched only when its colour differs from the background, so repeated layouts
    // with an unchanged background do nothing here.
    for (SVMacStoryboardLabelTrack *track : {m_topLabelTrack.data(), m_bottomLabelTrack.data()}) {
        if (track->color() != background) {
            track->viewDidChangeEffectiveAppearance(dark);
            track->setColor(background);
        }
    }
    // The texts were written as the tiles were placed (see the scene's place()); the frames follow each move
    // of a tile.
    placeLabelTracks();
    m_topLabelTrack->hideOverlappingLabels();
    if (!animated)
        return;
    // Animated frames reach their places later: narrow the labels again then.
    const QPointer<SVMacStoryboardLabelTrack> track = m_topLabelTrack;
    // The duration is cut to whole milliseconds and 20 are added so that the call comes after the
    // animation's end: 0.25 s gives 270 ms. With the track as context object, Qt drops the call if
    // the track is destroyed first.
    QTimer::singleShot(std::chrono::milliseconds(qint64(SVMacStoryboardMetrics::animationDuration() * 1000.0) + 20),
                       track, [track] {
                           if (track)
                               track->hideOverlappingLabels();
                       });
}

void SVStoryboardPlayhead::placeLabelTracks()
{
    SVMacStoryboardScrollView *scrollView = m_host.storyboardScrollView();
    SVMacStoryboardRootView *root = m_host.storyboardRootView();
    if (!m_topLabelTrack || !scrollView || !root)
        return;
    // They stay at the top and the bottom of what is in sight while the layers scroll under them.
    const QRectF visible = scrollView->visibleRect();
    // As wide as what is in sight when the slides take less.
    const QRectF seen = scrollView->mapToScene(scrollView->viewport()->rect()).boundingRect();
    // With a root 600 wide and a view that shows up to x = 1000, the tracks are 1000 wide; with a
    // root 3000 wide they are 3000.
    const double width = std::max(root->size().width(), seen.right());
    const SVMacStoryboardLayout::Guides &guides = m_scene.guides();
    // Before anything is in sight the visible rectangle is empty, and the tracks take their places
    // from the layout's guides instead.
    const double top = visible.isEmpty() ? guides.header.top() : visible.top();
    const double bottom = visible.isEmpty() ? guides.footer.bottom() : visible.bottom();
    m_topLabelTrack->setFrame(QRectF(0.0, top, width, guides.header.height()));
    // Measured up from the lower edge: with a bottom of 500 and a footer 20 high, the track covers
    // 480 to 500.
    m_bottomLabelTrack->setFrame(QRectF(0.0, bottom - guides.footer.height(), width, guides.footer.height()));
}

// ---- Playhead ----

void SVStoryboardPlayhead::didAddPlayheadView(SVMacStoryboardPlayheadView &playhead)
{
    // makeLabelTracks() has to run before this, since the line and its triangle both take the top
    // track, which is null until then.
    playhead.topLabelTrack = m_topLabelTrack;
    auto *triangle = new SVMacStoryboardPlayheadTriangleView(m_topLabelTrack);
    triangle->setDocument(m_host.storyboardDocument());
    // The handle's scrub reaches the window's playback through the storyboard.
    triangle->setStoryboardViewController(playhead.storyboardViewController());
    triangle->setFrame(
        QRectF(0.0, 0.0, SVMacStoryboardPlayheadTriangleView::width, SVMacStoryboardPlayheadTriangleView::height));
    // A weak pointer lets the triangle outlive this object: its time is then 0 instead of a call
    // into freed memory.
    std::weak_ptr<SVStoryboardPlayhead> weak = weak_from_this();
    triangle->calculateTime = [weak](const QPointF &point) {
        const auto self = weak.lock();
        return self ? self->slideshowTime(point.x()) : 0.0;
    };
    triangle->prepare();
    playhead.triangleView = triangle;
    updatePlayheadViewLayout();
}

void SVStoryboardPlayhead::setPlayheadViewPosition(std::optional<double> position)
{
    // NaN and infinity clear the override just as an absent value does, so a stored position is
    // always finite.
    m_playheadViewPosition = position && std::isfinite(*position) ? position : std::nullopt;
    updatePlayheadViewLayout();
}

// With three slides, playhead 1 gives the left edge of the second slide and playhead 3 the right
// edge of the last.
double SVStoryboardPlayhead::playheadLineX()
{
    if (m_playheadViewPosition)
        return *m_playheadViewPosition;
    const auto controller = m_host.slideshowController();
    const qsizetype count = controller ? controller->countOfSlideObjects() : 0;
    const qint64 playhead = controller ? controller->playhead() : 0;
    // A negative playhead passes this test too and is clamped to the first slide.
    if (playhead < count)
        return m_scene.layoutRect(std::max<qsizetype>(0, qsizetype(playhead))).left();
    if (count < 1)
        return SVMacStoryboardMetrics::horizontalPadding(m_host.viewState().mode);
    return m_scene.layoutRect(count - 1).right();
}

void SVStoryboardPlayhead::updatePlayheadViewLayout()
{
    // When one of these is absent, m_playheadX keeps its former value.
    if (!m_host.storyboardDocument() || !m_host.slideshowController() || !m_scene.playheadView())
        return;
    m_playheadX = playheadLineX();
    updateLineFrame();
}

void SVStoryboardPlayhead::updateLineFrame()
{
    // Its handle follows in the top label track.
    if (SVMacStoryboardPlayheadView *line = m_scene.playheadView())
        line->setFrame(m_scene.frameOf(*line));
}

// Sets the line directly, past both playheadViewPosition and the controller's playhead; the next
// updatePlayheadViewLayout() places it by those again. The slide and fraction are stored even
// while there is no line to move.
void SVStoryboardPlayhead::movePlayheadToPlaybackPosition(qsizetype slideIndex, double fraction)
{
    m_playheadSlide = slideIndex;
    // NaN is caught first because std::clamp would hand it back unchanged.
    m_playheadFraction = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    if (!m_scene.playheadView())
        return;
    const QRectF slide = m_scene.layoutRect(slideIndex);
    // A slide from x = 200 that is 80 wide puts the line at 220 for a fraction of 0.25.
    m_playheadX = slide.left() + slide.width() * m_playheadFraction;
    updateLineFrame();
    scrollPlayheadToVisible();
}

void SVStoryboardPlayhead::scrollPlayheadToVisible()
{
    SVMacStoryboardScrollView *view = m_host.storyboardScrollView();
    SVMacStoryboardPlayheadView *playhead = m_scene.playheadView();
    if (!view || !playhead || !m_host.storyboardRootView())
        return;
    // A view showing 0 to 800 is narrowed to 100 to 700, so a line at 750 scrolls the view to 650.
    // A view 150 wide gets a width of -50, which has to be tested apart because
    // QRectF::intersects() swaps the edges of such a rectangle and could still report a hit.
    const QRectF visible = view->visibleRect().adjusted(100.0, 0.0, -100.0, 0.0);
    const QRectF line = playhead->frame();
    // An inset area narrower than nothing holds no line: every call scrolls.
    if (visible.width() > 0.0 && line.intersects(visible))
        return;
    const QPointF from = view->scrollPosition();
    const QPointF to(line.left() - 100.0, from.y());
    // Two animations running at once would both set the scroll position, so the earlier one stops
    // and the new one starts from wherever it had got to.
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
    auto *animation = new QVariantAnimation(view);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(250);
    const QPointer<SVMacStoryboardScrollView> scrollView = view;
    QObject::connect(animation, &QVariantAnimation::valueChanged, view, [scrollView](const QVariant &value) {
        if (scrollView)
            scrollView->scrollToPoint(value.toPointF());
    });
    m_scrollAnimation = animation;
    // The animation deletes itself when it ends or is stopped; m_scrollAnimation is a QPointer and
    // turns null by itself.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

double SVStoryboardPlayhead::slideshowTime(double x)
{
    const auto document = m_host.storyboardDocument();
    if (!document)
        return 0.0;
    const std::vector<QRectF> rects = m_scene.layout().layoutRects();
    // Brings the checkpoint times up to date before they are read below.
    document->updateCheckpointTimesIfNeeded();
    std::vector<double> times;
    for (const SVCheckpoint &checkpoint : document->checkpointTimes())
        times.push_back(checkpoint.time);
    const double first = times.empty() ? 0.0 : times.front();
    const double last = times.empty() ? 0.0 : times.back();
    if (rects.empty())
        return x < 0.0 ? first : last;
    if (x < rects.front().left())
        return first;
    // Checkpoint i is taken as the start of slide i and checkpoint i + 1 as its end. With times 0,
    // 5, 12 and a second slide from 110 to 210, x = 160 is halfway and gives 5 + 0.5 × 7 = 8.5.
    // Both edges count as inside, so where two slides touch the earlier one answers.
    for (size_t i = 0; i < rects.size(); ++i) {
        const QRectF &rect = rects[i];
        if (rect.left() <= x && x <= rect.right()) {
            // A slide with no checkpoint after it has no end to interpolate towards.
            if (i + 1 >= times.size())
                return last;
            const double width = rect.width();
            const double part = width > 0.0 ? (x - rect.left()) / width : 0.0;
            return times[i] + part * (times[i + 1] - times[i]);
        }
    }
    return last;
}

// ---- Chapters ----

platform::Cancellable SVStoryboardPlayhead::observeChapter(const std::shared_ptr<SVChapterObject> &chapter)
{
    // A change is announced before it is made: what changed is looked at once the change is done.
    auto expanded = std::make_shared<bool>(chapter->expanded());
    std::weak_ptr<SVStoryboardPlayhead> weak = weak_from_this();
    std::weak_ptr<SVChapterObject> weakChapter = chapter;
    // The flag is shared by all announcements and holds the last state handled. If several arrive
    // before the queue runs, the first block animates the fold and later ones find the flag equal;
    // a fold undone in the meantime is not animated at all. The weak pointers keep neither object
    // alive for a queued block.
    return chapter->objectWillChange().sink([weak, weakChapter, expanded] {
        platform::DispatchQueue::main().async([weak, weakChapter, expanded] {
            const auto self = weak.lock();
            const auto chapter = weakChapter.lock();
            if (!self || !chapter)
                return;
            // Its name shows on its first slide's label.
            if (const auto start = chapter->startIndex())
                self->m_scene.updateSlideLabels(*start);
            self->m_host.scheduleRefresh();
            if (chapter->expanded() == *expanded) {
                self->m_scene.updateSubviewLayout(false);
                return;
            }
            *expanded = chapter->expanded();
            // The tile's own handler goes first when the chapter's slide has a tile with one;
            // otherwise the relayout is started here.
            const auto owner = std::dynamic_pointer_cast<SVSlideObject>(chapter->parent());
            SVMacStoryboardSlideView *tile = owner ? self->m_scene.slideView(owner) : nullptr;
            if (tile && tile->toggleChapterHandler)
                tile->toggleChapterHandler(chapter);
            else
                self->didToggleChapter(chapter);
        });
    });
}

void SVStoryboardPlayhead::didToggleChapter(const std::shared_ptr<SVChapterObject> &chapter)
{
    const auto controller = m_host.slideshowController();
    const auto start = chapter ? chapter->startIndex() : std::nullopt;
    if (!m_host.storyboardDocument() || !controller || !start)
        return;
    const bool expanded = chapter->expanded();
    const auto slides = controller->chapterController()->slideObjects(chapter);
    // Must come before the playhead update, which reads the slides' rectangles from the scene.
    // Only then does the animated layout run, with the line's new position already known.
    m_scene.invalidateHorizontalLayout(*start);
    if (!m_host.storyboardRootView())
        return;
    updatePlayheadViewLayout();
    m_scene._updateSubviewLayout(true);
    updateAlpha(slides, expanded);
}

void SVStoryboardPlayhead::updateAlpha(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                                       bool isChapterExpanded)
{
    // In a chapter of one slide that slide is both first and last. Slides without a view in the
    // map are skipped.
    for (size_t i = 0; i < slides.size(); ++i) {
        const auto &slide = slides[i];
        const bool first = i == 0;
        const bool last = i + 1 == slides.size();
        if (auto *tile = dynamic_cast<SVMacStoryboardSlideView *>(m_scene.modelToViewMap().value(slide->uuid()))) {
            tile->updateAlpha(isChapterExpanded, first, last);
            // A hidden tile keeps its labels hidden.
            if (!m_scene.isPlaced(*tile))
                SVStoryboardScene::showLabels(*tile, false);
        }
        // The transition has a view of its own under its own uuid and gets the same first and last
        // flags as its slide.
        if (const auto &transition = slide->transitionObject()) {
            if (auto *view =
                    dynamic_cast<SVMacStoryboardTransitionView *>(m_scene.modelToViewMap().value(transition->uuid())))
                view->updateAlpha(isChapterExpanded, first, last);
        }
    }
}
