#pragma once

#include "SVAuthoringSlideshowController.h"

#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

class SVAudioObject;
class SVDraggedFile;
class SVSlideObject;
class SVVisualObject;

// Where a drag over the storyboard would land: a new slide before a slide, a new layer at a row of a
// slide, an existing layer whose media is replaced, a new audio item on a track, or an existing audio item
// that is replaced. A value; the storyboard controller keeps the set of the current drag and marks each.
class SVMacStoryboardDropLocation {
public:
    // New slides go before the slide at slideIndex; the slide count means at the end.
    struct InsertSlide {
        qint64 slideIndex = 0;
        bool operator==(const InsertSlide &) const = default;
    };
    // A new layer at layer row visualIndex of the slide; the slide's layer count means after its last layer.
    struct InsertLayer {
        qint64 slideIndex = 0;
        qint64 visualIndex = 0;
        bool operator==(const InsertLayer &) const = default;
    };
    // The layer at that position takes the dropped media.
    struct ReplaceLayer {
        qint64 slideIndex = 0;
        qint64 visualIndex = 0;
        bool operator==(const ReplaceLayer &) const = default;
    };
    // A new audio item on track trackIndex (0 to 2) from the slide on, spanning lifetime slides.
    struct AddAudio {
        qint64 trackIndex = 0;
        qint64 slideIndex = 0;
        qint64 lifetime = 0;
        bool operator==(const AddAudio &) const = default;
    };
    // The audio item on that track that starts at that slide is replaced.
    struct ReplaceAudio {
        qint64 trackIndex = 0;
        qint64 slideIndex = 0;
        bool operator==(const ReplaceAudio &) const = default;
    };
    // The alternatives in this order: the position is the case number that hashing starts with.
    using Value = std::variant<InsertSlide, InsertLayer, ReplaceLayer, AddAudio, ReplaceAudio>;

    SVMacStoryboardDropLocation(Value value) : m_value(value) {}
    template <class Case>
    requires std::is_constructible_v<Value, Case> SVMacStoryboardDropLocation(Case value) : m_value(value) {}

    static SVMacStoryboardDropLocation insertSlide(qint64 slideIndex) { return InsertSlide{slideIndex}; }
    static SVMacStoryboardDropLocation insertLayer(qint64 slideIndex, qint64 visualIndex)
    {
        return InsertLayer{slideIndex, visualIndex};
    }
    static SVMacStoryboardDropLocation replaceLayer(qint64 slideIndex, qint64 visualIndex)
    {
        return ReplaceLayer{slideIndex, visualIndex};
    }
    static SVMacStoryboardDropLocation addAudio(qint64 trackIndex, qint64 slideIndex, qint64 lifetime)
    {
        return AddAudio{trackIndex, slideIndex, lifetime};
    }
    static SVMacStoryboardDropLocation replaceAudio(qint64 trackIndex, qint64 slideIndex)
    {
        return ReplaceAudio{trackIndex, slideIndex};
    }

    const Value &value() const { return m_value; }
    std::size_t caseNumber() const { return m_value.index(); }
    template <class Case> const Case *as() const { return std::get_if<Case>(&m_value); }

    // (slide index, 0) for a new slide, (slide index, layer row) for the layer cases, (slide index, track)
    // for the audio cases.
    std::pair<qint64, qint64> indexes() const;

    // Same case and every payload value equal, the lifetime included.
    bool operator==(const SVMacStoryboardDropLocation &) const = default;
    // By indexes() alone: neither the case nor the lifetime takes part, so two locations may be unequal
    // and still neither before nor after each other.
    bool operator<(const SVMacStoryboardDropLocation &other) const { return indexes() < other.indexes(); }
    bool operator>(const SVMacStoryboardDropLocation &other) const { return other < *this; }
    bool operator<=(const SVMacStoryboardDropLocation &other) const { return !(other < *this); }
    bool operator>=(const SVMacStoryboardDropLocation &other) const { return !(*this < other); }

    // The case number, then the payload values in their order.
    std::size_t hash(std::size_t seed = 0) const;

    // "insertLayer(3, 1)": the case's name and its payload values, for log lines and test output.
    QString description() const;

private:
    Value m_value;
};

inline std::size_t qHash(const SVMacStoryboardDropLocation &location, std::size_t seed = 0)
{
    return location.hash(seed);
}

template <> struct std::hash<SVMacStoryboardDropLocation> {
    std::size_t operator()(const SVMacStoryboardDropLocation &location) const { return location.hash(); }
};

using SVMacStoryboardDropLocations = QSet<SVMacStoryboardDropLocation>;

// What the drop locations read of the storyboard's layout, filled by the storyboard controller from its
// current view mode. Points and frames are in the root view's coordinates, y growing downwards: layer rows
// are counted upwards from the bottom edge of the layer area (where the first layer sits), audio tracks
// downwards from the top edge of the audio area (where the music track sits).
struct SVMacStoryboardDropGeometry {
    // The kinds of cell a drag is tested against.
    enum class CellKind { blank, visual, audio };
    // The cell of that kind under a point: its frame and what it shows (the slide of a blank cell, the
    // layer of a layer cell, the item of an audio cell; empty when the cell has none).
    struct Cell {
        QRectF frame;
        std::shared_ptr<SVSlideObject> slideObject;
        std::shared_ptr<SVVisualObject> visualObject;
        std::shared_ptr<SVAudioObject> audioObject;
    };

    bool timelineMode = false;
    double storyboardScale = 1.0;
    // The unscaled sizes and the gap of the current view mode.
    QSizeF visualViewSize;
    QSizeF audioViewSize;
    double trackGap = 0.0;
    // Entry i is the layout rectangle of slide i; they are contiguous, left to right.
    std::vector<QRectF> layoutRects;
    QRectF visualLayoutGuideFrame;
    QRectF audioLayoutGuideFrame;
    // The first cell of the kind whose frame holds the point, in the root view's order; none without.
    std::function<std::optional<Cell>(CellKind, const QPointF &)> cellAt;

    // The storyboard scale in storyboard mode, 1 in timeline mode.
    double scaleFactor() const { return timelineMode ? 1.0 : storyboardScale; }
    double layerRowPitch() const { return (visualViewSize.height() + trackGap) * scaleFactor(); }
    double audioTrackPitch() const { return (audioViewSize.height() + trackGap) * scaleFactor(); }
    // The slide whose rectangle spans x, its left edge included and its right edge not.
    std::optional<std::pair<qsizetype, QRectF>> layoutRect(double x) const;
    // The track under y, clipped to 0 … 2.
    qint64 trackIndex(double y) const;
    // The nearest boundary between layer rows at y, counted from the bottom of the layer area and
    // rounding halves away from zero; not clipped.
    qint64 layerRow(double y) const;
    std::optional<Cell> cell(CellKind kind, const QPointF &point) const;
};

// The drop-location computations over one slideshow and the storyboard's geometry. They read the model
// and the geometry only and change nothing. Without an authoring slideshow controller every one answers
// the empty set or no location, and slideIndex answers 0. Main thread only.
class SVMacStoryboardDropLocator {
public:
    using Options = SVAuthoringSlideshowController::Options;
    using DropLocation = SVMacStoryboardDropLocation;
    using DropLocations = SVMacStoryboardDropLocations;
    using Geometry = SVMacStoryboardDropGeometry;
    using Files = std::vector<std::shared_ptr<SVDraggedFile>>;

    SVMacStoryboardDropLocator(std::shared_ptr<SVAuthoringSlideshowController> controller, Geometry geometry);

    const Geometry &geometry() const { return m_geometry; }

    // One image, video or text file: a blank cell's middle, a matching placeholder (with its smart group),
    // else the slide area. A locked layer under the point answers nothing at all.
    DropLocations dropLocationForDraggingSingleVisualFile(const std::shared_ptr<SVDraggedFile> &file,
                                                          const QPointF &point,
                                                          Options options = Options::fillBlankSlides |
                                                                            Options::fillPlaceholders) const;
    // Several files in order: blank slides and unfilled placeholders from the slide under the point on,
    // one file each, and new slides for the files that remain.
    DropLocations dropLocationForDraggingMultipleVisualFiles(const Files &files, const QPointF &point,
                                                             Options options = Options::fillBlankSlides |
                                                                               Options::fillPlaceholders |
                                                                               Options::breakAtChapter) const;
    // A slide snippet whose slide has visualObjectCount layers, discardableVisualObjectCount of which may be
    // left out when merged into a slide that has layers already. The file itself is not consulted.
    DropLocations dropLocationForDraggingSingleSlideSnippetFile(const std::shared_ptr<SVDraggedFile> &file,
                                                                const QPointF &point, qint64 visualObjectCount,
                                                                qint64 discardableVisualObjectCount) const;
    // A layer or slide moved within the storyboard: the slide area alone.
    DropLocations dropLocationForDraggingSingleVisualObject(const QPointF &point) const;
    // Slides and audio items moved within the storyboard; incomingIndexes maps an audio item's uuid to the
    // slide it started at, clickedSlideIndex is the slide where the drag started.
    DropLocations dropLocationForDraggingMultipleMediaObjects(
        const QPointF &point, const std::vector<std::shared_ptr<SVSlideObject>> &slideObjects,
        const std::vector<std::shared_ptr<SVAudioObject>> &audioObjects, const QHash<QString, qint64> &incomingIndexes,
        qint64 clickedSlideIndex, Options options = Options::fillBlankSlides | Options::breakAtChapter) const;
    // An audio item moved, offset in slides added to the slide under the point. The options are not
    // consulted: the placement always breaks at chapters.
    std::optional<DropLocation> dropLocationForDraggingAudioObject(const std::shared_ptr<SVAudioObject> &audio,
                                                                   const QPointF &point, qint64 offset,
                                                                   Options options = Options()) const;
    std::optional<DropLocation> dropLocationForDraggingAudioFile(double duration, const QPointF &point,
                                                                 Options options = Options()) const;
    // A music snippet of lifetime slides, always on the music track.
    std::optional<DropLocation> dropLocationForDraggingMusicSnippet(qint64 lifetime, const QPointF &point,
                                                                    Options options = Options()) const;

    // The slide at x, rounding to the nearer side of the slide's middle or not; with
    // restrictToExpandedSlides the hidden slides of a collapsed chapter answer the chapter's first slide.
    // Past every slide the count of rectangles (at most the slide count).
    qsizetype slideIndex(double x, bool roundToNearest = true, bool restrictToExpandedSlides = false) const;
    // Whether the file's media can go into the layer: text and RTF into text layers, images and videos into
    // image and video layers.
    static bool isMatchingType(const SVDraggedFile *file, const SVVisualObject &layer);
    // The point lies in the cell's middle: a quarter of the width in from each side and, in storyboard
    // mode, a quarter of the height in from top and bottom.
    bool isInside(const QPointF &point, const Geometry::Cell &cell) const;

private:
    qsizetype slideCount() const;
    std::shared_ptr<SVSlideObject> slide(qsizetype index) const;
    // The blank cell's slide when the point lies in the cell's middle band (the middle half of its width).
    std::optional<qint64> blankSlideIndexInMiddle(const QPointF &point) const;
    // Whether x lies left of the first slide of a show that has slides.
    bool isBeforeFirstSlide(double x) const;
    // The slide-area rule: before the slide in its left quarter, after it in its right quarter, else a new
    // layer at the row nearest the point, answered as (slide, row). `onRow` builds the answer for the row.
    // Left of the first slide a new first slide, past the last one a new last slide.
    DropLocations slideArea(const QPointF &point,
                            const std::function<DropLocations(qsizetype slideIndex, qint64 row)> &onRow) const;
    // With allowReplacing, the audio item under the point.
    std::optional<DropLocation> replaceAudioUnder(const QPointF &point, Options options) const;
    static DropLocations smartGroupDropLocations(const std::vector<std::shared_ptr<SVVisualObject>> &layers);
    static std::vector<std::shared_ptr<SVVisualObject>> smartGroupOf(const std::shared_ptr<SVVisualObject> &layer);

    std::shared_ptr<SVAuthoringSlideshowController> m_controller;
    Geometry m_geometry;
};
