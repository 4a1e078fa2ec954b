/*
 * Computes where the slides of the storyboard lie from left to right, and the heights and guide
 * bands of its root view. setSource() supplies the slides; layoutRect() then fills a cache in
 * index order, each rectangle starting where the one before ends. Beside it the class remembers
 * the collapsed flags, slides, state, count and start times that went into the fill. The
 * invalidating methods compare against these and shorten the cache, and the next query fills it
 * again from there. The searches by x position rely on the rectangles being contiguous.
 */
#include "SVMacStoryboardLayout.h"

#include "platform/foundation/LogCategories.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>

// A number that stands for no known mode gives no value, which leaves the choice of a fallback to
// the caller.
std::optional<SVMacStoryboardViewMode> storyboardViewMode(qint64 raw)
{
    switch (raw) {
    case 0:
        return SVMacStoryboardViewMode::storyboard;
    case 1:
        return SVMacStoryboardViewMode::timeline;
    default:
        return std::nullopt;
    }
}

double SVMacStoryboardMetrics::animationDuration()
{
    return animationDuration(QGuiApplication::queryKeyboardModifiers());
}

// The longer duration needs Control and Alt with neither Shift nor Meta. Other flags, such as the
// keypad's, are masked off first so that they do not spoil the comparison.
double SVMacStoryboardMetrics::animationDuration(Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers relevant =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return relevant == (Qt::ControlModifier | Qt::AltModifier) ? 5.0 : 0.25;
}

std::optional<double> SVMacStoryboardMetrics::validScale(ViewMode mode, double scale)
{
    // Checked before the clamp, because std::clamp would let NaN through and turn an infinity into
    // one of the bounds.
    if (!std::isfinite(scale))
        return std::nullopt;
    const ScaleRange range = scaleRange(mode);
    return std::clamp(scale, range.minimum, range.maximum);
}

// What was cached came from the old source and goes with it. The remembered state and count may
// stay, as they are consulted only when the cache holds something, and filling it sets them anew.
void SVMacStoryboardLayout::setSource(std::optional<Source> source)
{
    m_source = std::move(source);
    m_cache.clear();
    m_collapsedCache.clear();
    m_readSlides.clear();
    m_filledTimes.reset();
}

void SVMacStoryboardLayout::log(qsizetype index, const QRectF &rect, bool reused) const
{
    platform::logStoryboard().verbose([&] {
        return QStringLiteral("%1.layoutRect(forSlideAtIndex:) %2 %3 -> (%4, %5, %6, %7)")
            .arg(m_logName, reused ? QStringLiteral("reused cached rect") : QStringLiteral("calculated rect"))
            .arg(index)
            .arg(rect.x())
            .arg(rect.y())
            .arg(rect.width())
            .arg(rect.height());
    });
}

bool SVMacStoryboardLayout::isCollapsed(qsizetype index, const Slide &own) const
{
    // The first slide of a chapter decides for those that follow. If slide 2 starts a collapsed
    // chapter and slide 5 an expanded one, slides 3 and 4 inherit the collapse from their
    // predecessor.
    if (own.startsChapter)
        return own.chapterCollapsed;
    // Filled in index order: the slide before is in the cache.
    return index > 0 && size_t(index - 1) < m_collapsedCache.size() ? bool(m_collapsedCache[size_t(index - 1)]) : false;
}

// Must be called once for each index in rising order, since it appends to the collapsed flags and
// the slides read. layoutRect() uses the y, width and height of the result and sets x itself.
QRectF SVMacStoryboardLayout::layoutBounds(qsizetype index, Fill &fill)
{
    if (!m_source)
        return {};
    const QRectF &bounds = m_state.rootBounds;
    const ViewMode mode = m_state.viewMode;
    const double wv = visualViewSize(mode).width();
    const double g = trackGap(mode);
    const double sb = m_state.storyboardScale;
    const double st = m_state.timelineScale;
    // An index past the last slide gets an empty entry in both lists, which keeps them in step
    // with the rectangles, and the width of a plain cell.
    if (index >= fill.count) {
        m_collapsedCache.push_back(false);
        m_readSlides.emplace_back();
        const double width = mode == ViewMode::storyboard ? (wv + g) * sb : wv;
        return QRectF(bounds.x(), bounds.y(), width, bounds.height());
    }
    const Slide own = m_source->slide ? m_source->slide(index) : Slide{};
    const bool collapsed = isCollapsed(index, own);
    m_collapsedCache.push_back(collapsed);
    m_readSlides.push_back(own);
    double width = 0.0;
    if (mode == ViewMode::storyboard) {
        // A collapsed chapter keeps one full cell for its first slide and a narrow step for each
        // other: three slides take one cell and two steps.
        width = !collapsed || own.startsChapter ? (wv + g) * sb : sb * collapsedTrackOffset;
    } else if (collapsed) {
        // A collapsed slide has the same width whatever its duration or the timeline's scale.
        width = std::round(collapsedChapterVisualViewWidth);
    } else {
        // Fetched at most once in a fill, and only when an expanded slide of the timeline needs
        // it.
        if (!fill.checkpointTimes)
            fill.checkpointTimes = m_source->checkpointTimes ? m_source->checkpointTimes() : std::vector<double>{};
        const std::vector<double> &times = *fill.checkpointTimes;
        if (index + 1 < qsizetype(times.size())) {
            // The width is the distance between two start times, so the padding cancels out. With
            // k = 100 and starts at 1.0 and 3.5 seconds, the result is (p + 350) - (p + 100) =
            // 250.
            const double k = wv * st;
            const double p = horizontalPadding(mode);
            // std::round sends halves away from zero.
            width = std::round((p + times[size_t(index + 1)] * k) - (p + times[size_t(index)] * k));
        } else {
            // Without a start time for the next slide there is no difference to take, so the
            // default duration stands in.
            width = std::round(m_source->defaultDuration * st * wv);
        }
    }
    return QRectF(0.0, bounds.y(), width, bounds.height());
}

QRectF SVMacStoryboardLayout::layoutRect(qsizetype index)
{
    if (index < 0 || !m_source)
        return {};
    if (index < qsizetype(m_cache.size())) {
        log(index, m_cache[size_t(index)], true);
        return m_cache[size_t(index)];
    }
    // Filled in index order, iteratively: the running sum of a long show would not fit a recursion.
    Fill fill;
    fill.count = slideCount();
    // Invalidation shortens only m_cache. The two companion lists are cut to the same length here,
    // as otherwise new entries would land behind stale ones and no longer match their index.
    m_collapsedCache.resize(m_cache.size());
    m_readSlides.resize(m_cache.size());
    for (qsizetype next = qsizetype(m_cache.size()); next <= index; ++next) {
        const QRectF bounds = layoutBounds(next, fill);
        // Taking the right edge of the predecessor is what makes the rectangles contiguous, which
        // the searches below depend on.
        const double x = next == 0 ? horizontalPadding(m_state.viewMode) : m_cache.back().right();
        m_cache.emplace_back(x, bounds.y(), bounds.width(), bounds.height());
        log(next, m_cache.back(), false);
    }
    m_filledState = m_state;
    m_filledCount = fill.count;
    // A fill that read no start times leaves those remembered earlier in place.
    if (fill.checkpointTimes)
        m_filledTimes = std::move(fill.checkpointTimes);
    return m_cache[size_t(index)];
}

std::vector<QRectF> SVMacStoryboardLayout::layoutRects()
{
    const qsizetype count = slideCount();
    // Asking for the last slide fills all those before it.
    if (count > 0)
        layoutRect(count - 1);
    // layoutRect() may have cached rectangles past the last slide, so the copy is cut to the slide
    // count.
    return std::vector<QRectF>(m_cache.begin(), m_cache.begin() + std::min(count, qsizetype(m_cache.size())));
}

namespace {

// The right edge is excluded, so a shared edge belongs to the slide on its right: with 0 to 100
// and 100 to 200, x = 100 is in the second. A rectangle of zero width holds nothing.
bool spans(const QRectF &rect, double x)
{
    return rect.left() <= x && x < rect.right();
}

} // namespace

// Searches one by one and returns the first match, so the given rectangles need be neither sorted
// nor contiguous.
std::optional<std::pair<qsizetype, QRectF>> SVMacStoryboardLayout::rectContaining(const std::vector<QRectF> &rects,
                                                                                  double x)
{
    for (qsizetype index = 0; index < qsizetype(rects.size()); ++index) {
        if (spans(rects[size_t(index)], x))
            return std::pair{index, rects[size_t(index)]};
    }
    return std::nullopt;
}

// Both ends are inclusive here, so a slide that merely touches one counts. With slides at 0 to
// 100, 100 to 200 and 200 to 300, the range 100 to 200 yields indexes 0 to 2.
std::optional<std::pair<qsizetype, qsizetype>> SVMacStoryboardLayout::slidesBetween(double left, double right)
{
    const qsizetype count = slideCount();
    // The negated comparison also refuses NaN, which would break the order the binary searches
    // need.
    if (count < 1 || !(left <= right))
        return std::nullopt;
    // The fill has to come before the iterators are taken, because growing the cache would
    // invalidate them.
    layoutRect(count - 1);
    // The rectangles are contiguous: their edges grow with the index.
    const auto begin = m_cache.begin();
    const auto end = begin + count;
    const auto first = std::lower_bound(begin, end, left, [](const QRectF &r, double x) { return r.right() < x; });
    const auto past = std::upper_bound(begin, end, right, [](double x, const QRectF &r) { return x < r.left(); });
    // No slide is touched when the range lies wholly left or right of the show.
    if (first == end || past == begin || first >= past)
        return std::nullopt;
    return std::pair{qsizetype(first - begin), qsizetype(past - begin) - 1};
}

std::optional<std::pair<qsizetype, QRectF>> SVMacStoryboardLayout::layoutRect(double x, bool clipToValidRange)
{
    const qsizetype count = slideCount();
    if (count < 1)
        return std::nullopt;
    layoutRect(count - 1);
    // The first rectangle that ends right of x is the only one that can hold it, the rectangles being
    // contiguous; it holds x unless x lies left of the first slide.
    const auto end = m_cache.begin() + count;
    const auto found =
        std::upper_bound(m_cache.begin(), end, x, [](double value, const QRectF &r) { return value < r.right(); });
    if (found != end && spans(*found, x))
        return std::pair{qsizetype(found - m_cache.begin()), *found};
    // A rectangle was found but does not hold x when x lies left of the first slide; that has no
    // answer even without clipping.
    if (clipToValidRange || found != end)
        return std::nullopt;
    // Right of the last slide, imaginary slots of its width continue the row. If the last of three
    // slides spans 200 to 300, x = 450 falls in the second slot, 400 to 500, and returns index 4.
    // The slots are not cached, and the search ends after 1000 of them.
    QRectF slot = m_cache[size_t(count - 1)];
    for (qsizetype k = 0; k < 1000; ++k) {
        slot.translate(slot.width(), 0.0);
        if (spans(slot, x))
            return std::pair{count + k, slot};
    }
    return std::nullopt;
}

void SVMacStoryboardLayout::invalidateHorizontalLayout()
{
    platform::logStoryboard().verbose([&] { return QStringLiteral("%1.invalidateHorizontalLayout()").arg(m_logName); });
    m_cache.clear();
}

void SVMacStoryboardLayout::invalidateHorizontalLayout(qsizetype startingAtSlideIndex)
{
    // A negative index drops everything, and one past the end drops nothing. The rectangles before
    // the index stay valid because each depends only on what lies to its left.
    const qsizetype keep = std::clamp(startingAtSlideIndex, qsizetype(0), qsizetype(m_cache.size()));
    m_cache.resize(size_t(keep));
}

void SVMacStoryboardLayout::invalidateHorizontalLayoutUnlessUnchanged()
{
    if (m_cache.empty())
        return;
    const State &was = m_filledState;
    const QRectF &bounds = m_state.rootBounds;
    // The width of the root view is left out on purpose of the comparison's meaning: no slide's
    // rectangle is derived from it, so a mere change of width keeps the cache.
    const bool sameState = was.viewMode == m_state.viewMode && was.storyboardScale == m_state.storyboardScale &&
                           was.timelineScale == m_state.timelineScale && was.tracksExpanded == m_state.tracksExpanded &&
                           was.rootBounds.x() == bounds.x() && was.rootBounds.y() == bounds.y() &&
                           was.rootBounds.height() == bounds.height();
    const qsizetype count = slideCount();
    // Changes to a slide's chapter flags are not noticed here;
    // invalidateHorizontalLayoutIfChanged() compares those. The source can be read below without a
    // test, since a filled cache implies that one is set.
    bool same = sameState && count == m_filledCount;
    if (same && m_state.viewMode == ViewMode::timeline) {
        // The widths are the start times' differences: a change of a duration moves every edge after it.
        const std::vector<double> times =
            m_source->checkpointTimes ? m_source->checkpointTimes() : std::vector<double>{};
        same = m_filledTimes && *m_filledTimes == times;
    }
    if (!same)
        invalidateHorizontalLayout();
}

void SVMacStoryboardLayout::invalidateHorizontalLayoutIfChanged(qsizetype slideIndex)
{
    // A slide that has not been laid out yet has nothing to drop and will be read afresh by the
    // next fill.
    if (slideIndex < 0 || slideIndex >= qsizetype(m_cache.size()) || slideIndex >= qsizetype(m_readSlides.size()))
        return;
    const qsizetype count = slideCount();
    const Slide was = m_readSlides[size_t(slideIndex)];
    // A slide that no longer exists is compared as an empty one.
    const Slide now = slideIndex < count && m_source->slide ? m_source->slide(slideIndex) : Slide{};
    if (now != was)
        invalidateHorizontalLayout(slideIndex);
}

double SVMacStoryboardLayout::rootHeight(qsizetype visualTrackCount, qsizetype audioTrackCount,
                                         double visibleHeight) const
{
    const ViewMode mode = m_state.viewMode;
    const double g = trackGap(mode);
    // Expanded, n tracks take n rows and n - 1 gaps; collapsed, one row and n - 1 offsets. With a
    // height of 60, a gap of 10 and an offset of 5, three tracks take 200 or 70.
    const auto rows = [&](qsizetype n, double h) {
        return m_state.tracksExpanded ? h * double(n) + g * double(n - 1) : h + collapsedTrackOffset * double(n - 1);
    };
    const double height = headerTrackHeight(mode) + rows(visualTrackCount, visualViewSize(mode).height()) + g +
                          rows(audioTrackCount, audioViewSize(mode).height()) + footerTrackHeight(mode);
    return std::max(height, visibleHeight);
}

double SVMacStoryboardLayout::neededWidth()
{
    const qsizetype count = slideCount();
    const double p = horizontalPadding(m_state.viewMode);
    // Without slides the index is -1, layoutRect() returns an empty rectangle, and the two
    // paddings remain.
    return p + layoutRect(count - 1).right() + p;
}

double SVMacStoryboardLayout::verticalOffsetBetweenVisualViews() const
{
    const ViewMode mode = m_state.viewMode;
    const double offset =
        m_state.tracksExpanded ? visualViewSize(mode).height() + trackGap(mode) : collapsedTrackOffset;
    // The timeline's scale stretches time alone, so vertical distances are scaled only in
    // storyboard mode.
    return mode == ViewMode::storyboard ? offset * m_state.storyboardScale : offset;
}

// The bands are worked out from the bottom upward, footer, then audio, then visual, so each needs
// the one before it.
SVMacStoryboardLayout::Guides SVMacStoryboardLayout::guides(double rootHeight) const
{
    const ViewMode mode = m_state.viewMode;
    const bool storyboard = mode == ViewMode::storyboard;
    const double s = m_state.scale();
    const double g = trackGap(mode);
    const double ha = audioViewSize(mode).height();
    const double hh = headerTrackHeight(mode);
    const double width = m_state.rootBounds.width();
    Guides guides;
    guides.header = QRectF(0.0, 0.0, width, hh);
    guides.footer = QRectF(0.0, rootHeight - footerTrackHeight(mode), width, footerTrackHeight(mode));
    // The audio band has room for three tracks whatever their actual number.
    double audio = m_state.tracksExpanded ? ha * 3.0 + 2.0 * g : ha + 2.0 * collapsedTrackOffset;
    if (storyboard)
        audio *= s;
    guides.audio = QRectF(0.0, guides.footer.top() - audio, width, audio);
    const double gap = storyboard ? g * s : g;
    const double row = storyboard ? (visualViewSize(mode).height() + g) * s : visualViewSize(mode).height() + g;
    const double bottom = guides.audio.top() - gap;
    // Up to the root view's top, but never lower than a header and one row.
    const double top = std::min(0.0, bottom - (hh + row));
    // The band is never less than hh + row high: with hh = 20 and row = 70, a bottom at 300 starts
    // it at 0, but a bottom at 50 starts it at -40.
    guides.visual = QRectF(0.0, top, width, bottom - top);
    return guides;
}
