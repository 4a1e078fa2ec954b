#pragma once

#include <QRectF>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The two ways the storyboard shows a show: equal tiles, or every item as wide as its time.
enum class SVMacStoryboardViewMode : int { storyboard = 0, timeline = 1 };

// The mode of a stored raw value; none for any number but 0 and 1.
std::optional<SVMacStoryboardViewMode> storyboardViewMode(qint64 raw);

// The storyboard's sizes, gaps and stacking order, at scale 1.0 (the layout and the item views apply the
// current scale).
struct SVMacStoryboardMetrics {
    using ViewMode = SVMacStoryboardViewMode;

    static constexpr double pointsPerSecond = 100.0;
    static constexpr double headerTrackHeight(ViewMode) { return 20.0; }
    static constexpr double footerTrackHeight(ViewMode) { return 20.0; }
    static constexpr double horizontalPadding(ViewMode) { return 20.0; }
    static constexpr double trackGap(ViewMode) { return 8.0; }
    static constexpr QSizeF visualViewSize(ViewMode mode)
    {
        return mode == ViewMode::storyboard ? QSizeF(96.0, 96.0) : QSizeF(pointsPerSecond, 32.0);
    }
    static constexpr QSizeF audioViewSize(ViewMode mode)
    {
        return mode == ViewMode::storyboard ? QSizeF(96.0, 23.0) : QSizeF(pointsPerSecond, 32.0);
    }
    static constexpr QSizeF transitionViewSize(ViewMode) { return QSizeF(19.0, 19.0); }
    static constexpr double collapsedTrackOffset = 6.0;
    static constexpr double collapsedChapterVisualViewOffset = 6.0;
    static constexpr double collapsedChapterVisualViewWidth = 10.0;
    static constexpr double zPositionPlayhead = -100000.0;
    static constexpr double zPositionSlide = 0.0;
    static constexpr double zPositionVisual = 100000.0;
    static constexpr double zPositionAudio = 1e10;
    static constexpr double zPositionTransition = 1e15;
    // The scales a pinch gives.
    static constexpr double minimumScale = 0.25;
    static constexpr double maximumScale = 1.0;
    // The scales each mode takes (the status bar's scale slider spans them): a pinch's, and in the timeline
    // also smaller ones, down to where a show of a few minutes stands whole in a window, and larger ones.
    struct ScaleRange {
        double minimum, maximum;
    };
    static constexpr ScaleRange scaleRange(ViewMode mode)
    {
        return mode == ViewMode::timeline ? ScaleRange{0.075, 2.0} : ScaleRange{minimumScale, maximumScale};
    }

    // 5 seconds while exactly Ctrl and Alt are held (to watch an animation slowly), otherwise 0.25.
    static double animationDuration();
    static double animationDuration(Qt::KeyboardModifiers modifiers);
    // A usable scale of the mode: a finite value clamped to its range; none for a value that is not finite.
    static std::optional<double> validScale(ViewMode mode, double scale);
};

// The horizontal geometry of the storyboard and the heights of its bands: the rectangle of every slide (a
// running sum of slide widths, computed in index order and kept until invalidated), the slide under a
// position, the root view's size and the distance between stacked layer rows.
class SVMacStoryboardLayout : public SVMacStoryboardMetrics {
public:
    // What a slide carries itself. The layout carries a chapter's state on from its first slide to the slides
    // after it, up to the next chapter, so that a long show's chapters are not looked up from each slide.
    struct Slide {
        // It carries a chapter of its own.
        bool startsChapter = false;
        // That chapter is collapsed.
        bool chapterCollapsed = false;
        bool operator==(const Slide &) const = default;
    };
    // What the layout reads of the show; without a source (no document) every rectangle is empty.
    struct Source {
        std::function<qsizetype()> slideCount;
        // Called only for indexes below slideCount(), in index order within one fill.
        std::function<Slide(qsizetype)> slide;
        // The slides' start times in seconds, brought up to date on the call.
        std::function<std::vector<double>()> checkpointTimes;
        double defaultDuration = 5.0;
    };
    struct State {
        ViewMode viewMode = ViewMode::storyboard;
        double storyboardScale = 1.0;
        double timelineScale = 1.0;
        bool tracksExpanded = true;
        // The root view's bounds: the rectangles take its y and height, an empty slot its x.
        QRectF rootBounds;
        double scale() const { return viewMode == ViewMode::storyboard ? storyboardScale : timelineScale; }
    };
    // The vertical bands of the root view, top to bottom.
    struct Guides {
        QRectF header, visual, audio, footer;
    };

    void setSource(std::optional<Source> source);
    bool hasSource() const { return m_source.has_value(); }
    // A change of the state leaves the cached rectangles alone: the callers invalidate what it changes.
    void setState(const State &state) { m_state = state; }
    const State &state() const { return m_state; }
    // Prefixed to the verbose log lines.
    void setLogName(QString name) { m_logName = std::move(name); }

    // The rectangle of slide i (beyond the last slide an empty slot's); the zero rectangle for i < 0 and
    // without a source. Every missing entry below i is filled first.
    QRectF layoutRect(qsizetype index);
    // Of every slide, in order.
    std::vector<QRectF> layoutRects();
    // The slide under a horizontal position, with its rectangle. Past the last slide, unless clipped to the
    // slides, the k-th empty slot after it (k from 0) reports index count + k.
    std::optional<std::pair<qsizetype, QRectF>> layoutRect(double x, bool clipToValidRange);
    // The first of the rectangles whose span holds x, its left edge included and its right edge not, with
    // its index.
    static std::optional<std::pair<qsizetype, QRectF>> rectContaining(const std::vector<QRectF> &rects, double x);
    // The first and the last slide whose rectangles meet the span from left to right (edges included); none
    // without slides or when the span lies wholly before the first or after the last slide.
    std::optional<std::pair<qsizetype, qsizetype>> slidesBetween(double left, double right);
    void invalidateHorizontalLayout();
    // Keeps the rectangles of the slides before the index.
    void invalidateHorizontalLayout(qsizetype startingAtSlideIndex);
    // Keeps the rectangles only while they were filled for what there is now: the same mode, scales and
    // root bounds (whatever its width), as many slides, and in the timeline the same start times. For a
    // pass after a change that moves no slide's edge (a layer added or taken away), which the state or the
    // show may still have changed under since the last fill.
    void invalidateHorizontalLayoutUnlessUnchanged();
    // After a change of the slide itself: unless it carries its chapter as it did when its rectangle was
    // filled, the rectangles from it on are filled again.
    void invalidateHorizontalLayoutIfChanged(qsizetype slideIndex);
    const std::vector<QRectF> &cachedSlideLayoutRect() const { return m_cache; }

    // The root view's height for the track counts, never less than the visible height; unscaled.
    double rootHeight(qsizetype visualTrackCount, qsizetype audioTrackCount, double visibleHeight) const;
    // The width the slides need: padding, the slides, padding.
    double neededWidth();
    // The distance between two stacked layer rows.
    double verticalOffsetBetweenVisualViews() const;
    // The four bands of a root view of the height.
    Guides guides(double rootHeight) const;

private:
    // What one fill of the cache reads once.
    struct Fill {
        qsizetype count = 0;
        std::optional<std::vector<double>> checkpointTimes;
    };
    QRectF layoutBounds(qsizetype index, Fill &fill);
    // The slide lies in a collapsed chapter.
    bool isCollapsed(qsizetype index, const Slide &own) const;
    void log(qsizetype index, const QRectF &rect, bool reused) const;
    // The source's slide count; 0 without a source.
    qsizetype slideCount() const { return m_source && m_source->slideCount ? m_source->slideCount() : 0; }

    std::optional<Source> m_source;
    State m_state;
    std::vector<QRectF> m_cache;
    // What the last fill read: the state, the slide count, and the start times where it needed them.
    State m_filledState;
    qsizetype m_filledCount = 0;
    std::optional<std::vector<double>> m_filledTimes;
    // Beside each cached rectangle: whether its slide lies in a collapsed chapter, and what it carried.
    std::vector<bool> m_collapsedCache;
    std::vector<Slide> m_readSlides;
    QString m_logName = QStringLiteral("SVMacStoryboardViewController");
};
