// The storyboard's playhead line and its triangle, the two label tracks, and the animated relayout when a
// chapter folds or unfolds.
#include "SVMacStoryboardLabelTrack.h"
#include "SVMacStoryboardObjectView.h"
#include "SVMacStoryboardViewController.h"

#include "SVAuthoringSlideshowController.h"
#include "SVSlideshowChapterController.h"
#include "remote/SVRemoteWebServer.h"

#include "document/SVDocument.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManager.h"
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

// ---- Label tracks ----

void SVMacStoryboardViewController::makeLabelTracks()
{
    SVMacStoryboardRootView *root = rootView();
    // Tracks already made are kept on a second call. This has to run before addPlayheadView(),
    // which makes nothing while the top track is missing.
    if (!root || m_topLabelTrack)
        return;
    m_topLabelTrack = new SVMacStoryboardLabelTrack(root);
    m_topLabelTrack->setStyle(SVMacStoryboardLabelTrack::Style::top);
    m_bottomLabelTrack = new SVMacStoryboardLabelTrack(root);
    m_bottomLabelTrack->setStyle(SVMacStoryboardLabelTrack::Style::bottom);
    for (SVMacStoryboardLabelTrack *track : {m_topLabelTrack.data(), m_bottomLabelTrack.data()}) {
        track->setZValue(zPositionLabelTrack);
        track->setRerouteHitTestView(root);
    }
}

// The order matters: colours first, then the frames through placeLabelTracks(), and last the check
// for overlapping labels, so that it looks at tracks that already have their new frames.
void SVMacStoryboardViewController::layOutLabelTracks(bool animated)
{
    if (!m_topLabelTrack || !m_scrollView)
        return;
    // The tracks fade into the storyboard's own background, so that no seam shows where they end.
    const bool dark = HVColorTheme::colorSchemeOf(m_scrollView) == HVColorScheme::dark;
    const QColor background = m_scrollView->backgroundColor();
    for (SVMacStoryboardLabelTrack *track : {m_topLabelTrack.data(), m_bottomLabelTrack.data()}) {
        // The background colour is the mark of what was last applied, so a layout pass with the
        // same background skips both calls.
        if (track->color() != background) {
            track->viewDidChangeEffectiveAppearance(dark);
            track->setColor(background);
        }
    }
    // The texts were written as the tiles were placed (see place()); the frames follow each move of a tile.
    placeLabelTracks();
    m_topLabelTrack->hideOverlappingLabels();
    if (!animated)
        return;
    // Animated frames reach their places later: narrow the labels again then.
    const QPointer<SVMacStoryboardLabelTrack> track = m_topLabelTrack;
    // The duration is in seconds and the timer takes milliseconds: 0.25 gives 250 + 20 = 270, just
    // after the animation's end. The track is also the timer's context object, so the call is
    // dropped if the track is destroyed first.
    QTimer::singleShot(std::chrono::milliseconds(qint64(animationDuration() * 1000.0) + 20), track, [track] {
        if (track)
            track->hideOverlappingLabels();
    });
}

void SVMacStoryboardViewController::updateSlideLabels(qsizetype fromSlideIndex)
{
    // Only notes where relabelling has to begin; no label is written here. The lowest index asked
    // for wins: with 7 pending, a call with 3 leaves 3, and a later call with 5 still leaves 3, so
    // no earlier request is lost.
    m_updateSlideLabelsStartIndex = std::min(fromSlideIndex, m_updateSlideLabelsStartIndex.value_or(fromSlideIndex));
}

void SVMacStoryboardViewController::placeLabelTracks()
{
    if (!m_topLabelTrack || !m_scrollView || !rootView())
        return;
    // They stay at the top and the bottom of what is in sight while the layers scroll under them.
    const QRectF visible = m_scrollView->visibleRect();
    // As wide as what is in sight when the slides take less.
    const QRectF seen = m_scrollView->mapToScene(m_scrollView->viewport()->rect()).boundingRect();
    // The tracks start at x 0, so the right edge in sight is the width they need. With a root 300
    // wide and a view that ends at 800, they become 800 wide.
    const double width = std::max(rootView()->size().width(), seen.right());
    // With nothing in sight the guides' own places serve instead. Otherwise the bottom track is
    // measured up from the lower edge: a visible bottom of 340 and a footer height of 20 put its
    // top at 320.
    const double top = visible.isEmpty() ? m_guides.header.top() : visible.top();
    const double bottom = visible.isEmpty() ? m_guides.footer.bottom() : visible.bottom();
    m_topLabelTrack->setFrame(QRectF(0.0, top, width, m_guides.header.height()));
    m_bottomLabelTrack->setFrame(QRectF(0.0, bottom - m_guides.footer.height(), width, m_guides.footer.height()));
}

// ---- Playhead ----

void SVMacStoryboardViewController::addPlayheadView()
{
    const auto controller = this->controller();
    if (!controller || !rootView() || !m_topLabelTrack)
        return;
    auto *playhead = new SVMacStoryboardPlayheadView;
    configure(*playhead, nullptr, nullptr, zPositionPlayhead);
    // The line stands in every layout, also while a rebuild's items wait hidden.
    playhead->setVisible(true);
    playhead->topLabelTrack = m_topLabelTrack;
    auto *triangle = new SVMacStoryboardPlayheadTriangleView(m_topLabelTrack);
    triangle->setDocument(document());
    triangle->setFrame(
        QRectF(0.0, 0.0, SVMacStoryboardPlayheadTriangleView::width, SVMacStoryboardPlayheadTriangleView::height));
    // The triangle keeps this closure, so it holds the controller weakly and does not prolong its
    // life. Once the controller is gone, every point answers time 0.
    std::weak_ptr<platform::ViewController> weak = weak_from_this();
    triangle->calculateTime = [weak](const QPointF &point) {
        const auto self = std::static_pointer_cast<SVMacStoryboardViewController>(weak.lock());
        return self ? self->slideshowTime(point.x()) : 0.0;
    };
    triangle->prepare();
    playhead->triangleView = triangle;
    // Stored before the layout call, which returns at once while m_playheadView is null and would
    // leave the new line unplaced.
    m_playheadView = playhead;
    updatePlayheadViewLayout();
}

// Sets a place that overrides the slide the controller's playhead stands at. None, or a value that
// is not finite, removes the override, and the line goes back to that slide.
void SVMacStoryboardViewController::setPlayheadViewPosition(std::optional<double> position)
{
    m_playheadViewPosition = position && std::isfinite(*position) ? position : std::nullopt;
    updatePlayheadViewLayout();
}

// The override wins; otherwise the line stands at the left edge of the playhead's slide, or at the
// right edge of the last slide when the playhead is past the end. With 4 slides, playhead 2 gives
// the left of slide 2 and playhead 4 the right of slide 3. An empty show gives the horizontal
// padding.
double SVMacStoryboardViewController::playheadLineX()
{
    if (m_playheadViewPosition)
        return *m_playheadViewPosition;
    const auto controller = this->controller();
    const qsizetype count = controller ? controller->countOfSlideObjects() : 0;
    const qint64 playhead = controller ? controller->playhead() : 0;
    if (playhead < count)
        return layoutRect(std::max<qsizetype>(0, qsizetype(playhead))).left();
    if (count < 1)
        return horizontalPadding();
    return layoutRect(count - 1).right();
}

void SVMacStoryboardViewController::updatePlayheadViewLayout()
{
    if (!document() || !controller() || !m_playheadView)
        return;
    // The new x is handed on through m_playheadX, so it is stored before frameOf() is asked for
    // the frame.
    m_playheadX = playheadLineX();
    // Its handle follows in the top label track.
    m_playheadView->setFrame(frameOf(*m_playheadView));
}

// Slide and fraction are stored even when there is no line yet. The x is written straight to
// m_playheadX and not to the override, so the next updatePlayheadViewLayout() places the line by
// playheadLineX() again.
void SVMacStoryboardViewController::movePlayheadToPlaybackPosition(qsizetype slideIndex, double fraction)
{
    m_playheadSlide = slideIndex;
    // NaN is caught first because std::clamp would let it through, and it would then spoil the
    // line's x. Infinities are clamped to 0 or 1.
    m_playheadFraction = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    if (!m_playheadView)
        return;
    const QRectF slide = layoutRect(slideIndex);
    // A slide from x 200 with width 120 and a fraction of 0.25 puts the line at 230.
    m_playheadX = slide.left() + slide.width() * m_playheadFraction;
    // Its handle follows in the top label track.
    m_playheadView->setFrame(frameOf(*m_playheadView));
    scrollPlayheadToVisible();
}

void SVMacStoryboardViewController::scrollPlayheadToVisible()
{
    if (!m_scrollView || !m_playheadView || !rootView())
        return;
    // The line counts as in sight only when it is at least partly inside a margin of 100 on each
    // side. With 0 to 800 visible that is 100 to 700, so a line at 750 scrolls the view to x 650
    // and ends up 100 from the left edge.
    const QRectF visible = m_scrollView->visibleRect().adjusted(100.0, 0.0, -100.0, 0.0);
    const QRectF line = m_playheadView->frame();
    // An inset area narrower than nothing holds no line: every call scrolls.
    if (visible.width() > 0.0 && line.intersects(visible))
        return;
    const QPointF from = m_scrollView->scrollPosition();
    const QPointF to(line.left() - 100.0, from.y());
    // Playback can ask again while a scroll is still running. Stopping the old animation keeps two
    // of them from setting the position in turn, and DeleteWhenStopped then frees it. The new one
    // starts from the position reached so far.
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
    auto *animation = new QVariantAnimation(m_scrollView);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(250);
    const QPointer<SVMacStoryboardScrollView> scrollView = m_scrollView;
    QObject::connect(animation, &QVariantAnimation::valueChanged, m_scrollView, [scrollView](const QVariant &value) {
        if (scrollView)
            scrollView->scrollToPoint(value.toPointF());
    });
    m_scrollAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Turns an x of the storyboard into a time by interpolating inside the slide under it: slide i
// runs from checkpoint i to checkpoint i + 1. A slide from 200 to 300 with times 8 and 12 gives 9
// at x 225.
double SVMacStoryboardViewController::slideshowTime(double x)
{
    const auto document = this->document();
    if (!document)
        return 0.0;
    const std::vector<QRectF> rects = layout().layoutRects();
    // Brought up to date before the times are read, or the result could rest on times from before
    // a change.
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
    for (size_t i = 0; i < rects.size(); ++i) {
        const QRectF &rect = rects[i];
        // Both edges count. Where two slides touch, the left one answers with its end time, which
        // is the same checkpoint as the right one's start.
        if (rect.left() <= x && x <= rect.right()) {
            // The slide has no end checkpoint, so there is nothing to interpolate towards.
            if (i + 1 >= times.size())
                return last;
            const double width = rect.width();
            // A slide without width answers its start time instead of dividing by zero.
            const double part = width > 0.0 ? (x - rect.left()) / width : 0.0;
            return times[i] + part * (times[i + 1] - times[i]);
        }
    }
    return last;
}

// ---- Chapters ----

void SVMacStoryboardViewController::showChapterOptions(const std::shared_ptr<SVSlideObject> &slide)
{
    const auto chapter = slide ? slide->currentChapter() : nullptr;
    const auto owner = chapter ? std::dynamic_pointer_cast<SVSlideObject>(chapter->parent()) : nullptr;
    // The chapter's own slide shows them, which need not be the slide asked about.
    if (SVMacStoryboardSlideView *tile = owner ? slideView(owner) : nullptr)
        tile->showChapterOptions(chapter);
}

platform::Cancellable SVMacStoryboardViewController::observeChapter(const std::shared_ptr<SVChapterObject> &chapter)
{
    // A change is announced before it is made: what changed is looked at once the change is done.
    auto expanded = std::make_shared<bool>(chapter->expanded());
    // The chapter keeps the sink, so the closure holds both the chapter and the controller weakly.
    // A queued block that finds either gone does nothing.
    std::weak_ptr<platform::ViewController> weak = weak_from_this();
    std::weak_ptr<SVChapterObject> weakChapter = chapter;
    return chapter->objectWillChange().sink([weak, weakChapter, expanded] {
        platform::DispatchQueue::main().async([weak, weakChapter, expanded] {
            const auto self = std::static_pointer_cast<SVMacStoryboardViewController>(weak.lock());
            const auto chapter = weakChapter.lock();
            if (!self || !chapter)
                return;
            // Its name shows on its first slide's label.
            if (const auto start = chapter->startIndex())
                self->updateSlideLabels(*start);
            self->scheduleRefresh();
            // The flag is shared by all queued blocks and holds the state last handled. A chapter
            // folded and unfolded within one turn therefore compares equal, and gets the plain
            // relayout without animation, as a rename does.
            if (chapter->expanded() == *expanded) {
                self->updateSubviewLayout(false);
                return;
            }
            *expanded = chapter->expanded();
            const auto owner = std::dynamic_pointer_cast<SVSlideObject>(chapter->parent());
            SVMacStoryboardSlideView *tile = owner ? self->slideView(owner) : nullptr;
            if (tile && tile->toggleChapterHandler)
                tile->toggleChapterHandler(chapter);
            else
                self->didToggleChapter(chapter);
        });
    });
}

void SVMacStoryboardViewController::didToggleChapter(const std::shared_ptr<SVChapterObject> &chapter)
{
    const auto controller = this->controller();
    const auto start = chapter ? chapter->startIndex() : std::nullopt;
    if (!document() || !controller || !start)
        return;
    const bool expanded = chapter->expanded();
    const auto slides = controller->chapterController()->slideObjects(chapter);
    // Slides before the chapter keep their places, so the layout is renewed from its first slide
    // on. It comes ahead of the playhead's update, which reads the slides' rectangles, and of the
    // root check, so it is done without a root item too.
    invalidateHorizontalLayout(*start);
    if (!rootView())
        return;
    updatePlayheadViewLayout();
    _updateSubviewLayout(true);
    updateAlpha(slides, expanded);
}

void SVMacStoryboardViewController::updateAlpha(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                                                bool isChapterExpanded)
{
    // First and last mark the ends of the chapter: of three slides, index 0 is first and index 2
    // last, while a single slide is both. Slides and transitions that have no item are skipped.
    for (size_t i = 0; i < slides.size(); ++i) {
        const auto &slide = slides[i];
        const bool first = i == 0;
        const bool last = i + 1 == slides.size();
        if (auto *tile = dynamic_cast<SVMacStoryboardSlideView *>(m_modelToViewMap.value(slide->uuid()))) {
            tile->updateAlpha(isChapterExpanded, first, last);
            // A hidden tile keeps its labels hidden.
            if (!isPlaced(*tile))
                showLabels(*tile, false);
        }
        if (const auto &transition = slide->transitionObject()) {
            if (auto *view = dynamic_cast<SVMacStoryboardTransitionView *>(m_modelToViewMap.value(transition->uuid())))
                view->updateAlpha(isChapterExpanded, first, last);
        }
    }
}
