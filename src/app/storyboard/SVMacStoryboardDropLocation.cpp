/*
 * Works out where a drag over the storyboard would land, as values that name a slide to insert, a
 * layer to insert or replace, or an audio item to add or replace. The geometry turns a point into
 * a slide, layer row, audio track or cell, and the locator combines that with the controller's
 * slides and the drag's options. Visual drags share slideArea, which splits a slide into an
 * insert-before quarter, a middle and an insert-after quarter. Audio drags ask the controller for
 * a free track and a fitting lifetime. The code here computes proposals and does not change the
 * slideshow; without a controller the drop methods propose nothing.
 */
#include "SVMacStoryboardDropLocation.h"
#include "SVMacStoryboardLayout.h"

#include "import/SVDraggedFile.h"
#include "layers/SVImageObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <deque>

// ---- The value ----

std::pair<qint64, qint64> SVMacStoryboardDropLocation::indexes() const
{
    // Gives the slide first in every case, then the layer or track, so audio at slide 5 on track 2
    // reads as (5, 2). InsertSlide has no second number and reports 0. A new case needs an
    // overload here and in Payload, or std::visit does not compile.
    struct Indexes {
        std::pair<qint64, qint64> operator()(const InsertSlide &c) const { return {c.slideIndex, 0}; }
        std::pair<qint64, qint64> operator()(const InsertLayer &c) const { return {c.slideIndex, c.visualIndex}; }
        std::pair<qint64, qint64> operator()(const ReplaceLayer &c) const { return {c.slideIndex, c.visualIndex}; }
        std::pair<qint64, qint64> operator()(const AddAudio &c) const { return {c.slideIndex, c.trackIndex}; }
        std::pair<qint64, qint64> operator()(const ReplaceAudio &c) const { return {c.slideIndex, c.trackIndex}; }
    };
    return std::visit(Indexes(), m_value);
}

namespace {

// The payload values of a case in their declaration order.
std::vector<qint64> payload(const SVMacStoryboardDropLocation::Value &value)
{
    using L = SVMacStoryboardDropLocation;
    // The audio cases put the track before the slide, the reverse of indexes(). Both the hash and
    // the description read this list, so a change in the order alters both.
    struct Payload {
        std::vector<qint64> operator()(const L::InsertSlide &c) const { return {c.slideIndex}; }
        std::vector<qint64> operator()(const L::InsertLayer &c) const { return {c.slideIndex, c.visualIndex}; }
        std::vector<qint64> operator()(const L::ReplaceLayer &c) const { return {c.slideIndex, c.visualIndex}; }
        std::vector<qint64> operator()(const L::AddAudio &c) const { return {c.trackIndex, c.slideIndex, c.lifetime}; }
        std::vector<qint64> operator()(const L::ReplaceAudio &c) const { return {c.trackIndex, c.slideIndex}; }
    };
    return std::visit(Payload(), value);
}

} // namespace

std::size_t SVMacStoryboardDropLocation::hash(std::size_t seed) const
{
    // The case goes in first, so that insertLayer(1, 2) and replaceLayer(1, 2) do not hash alike
    // merely because they carry the same numbers.
    seed = qHashMulti(seed, caseNumber());
    for (const qint64 value : payload(m_value))
        seed = qHashMulti(seed, value);
    return seed;
}

QString SVMacStoryboardDropLocation::description() const
{
    // Indexed by caseNumber(), so the names must stay in the order of the cases. Audio added on
    // track 2 at slide 5 with lifetime 3 reads "addAudio(2, 5, 3)".
    static const char *const names[] = {"insertSlide", "insertLayer", "replaceLayer", "addAudio", "replaceAudio"};
    QStringList values;
    for (const qint64 value : payload(m_value))
        values << QString::number(value);
    return QStringLiteral("%1(%2)").arg(QLatin1String(names[caseNumber()]), values.join(QStringLiteral(", ")));
}

// ---- The geometry ----

std::optional<std::pair<qsizetype, QRectF>> SVMacStoryboardDropGeometry::layoutRect(double x) const
{
    return SVMacStoryboardLayout::rectContaining(layoutRects, x);
}

namespace {

// A pitch that is not a positive number (an unset size or scale) counts every point as the first row.
double quotient(double distance, double pitch)
{
    // Divides first and judges after: a pitch of zero gives infinity or NaN, which isfinite
    // catches, and a negative pitch, whose quotient may well be finite, fails the second test.
    const double value = distance / pitch;
    return std::isfinite(value) && pitch > 0.0 ? value : 0.0;
}

} // namespace

qint64 SVMacStoryboardDropGeometry::trackIndex(double y) const
{
    // With the guide's top at 100 and a pitch of 20, y = 145 gives 2.25 and so track 2, while y =
    // 90 gives -1 and is raised to 0. Points below the last track count as track 2.
    const double track = std::floor(quotient(y - audioLayoutGuideFrame.top(), audioTrackPitch()));
    return static_cast<qint64>(std::clamp(track, 0.0, 2.0));
}

qint64 SVMacStoryboardDropGeometry::layerRow(double y) const
{
    // std::round sends halves away from zero. Far out of range the value is only clipped by the caller, so
    // keep it within what a row number can hold.
    const double row = std::round(quotient(visualLayoutGuideFrame.bottom() - y, layerRowPitch()));
    return static_cast<qint64>(std::clamp(row, -1.0e9, 1.0e9));
}

std::optional<SVMacStoryboardDropGeometry::Cell> SVMacStoryboardDropGeometry::cell(CellKind kind,
                                                                                   const QPointF &point) const
{
    // The lookup is an optional callback; without one no point has a cell, and the drop methods
    // fall back to the slide rectangles.
    return cellAt ? cellAt(kind, point) : std::nullopt;
}

// ---- The computations ----

namespace {

using Options = SVAuthoringSlideshowController::Options;
using DropLocation = SVMacStoryboardDropLocation;
using DropLocations = SVMacStoryboardDropLocations;

// The frame with a quarter of its width taken off each side, and with a quarter of its height taken off
// top and bottom when asked.
QRectF middleOf(const QRectF &frame, bool vertically)
{
    // A frame of 200 by 80 at the origin keeps x from 50 to 150 and, when asked, y from 20 to 60.
    const double dx = frame.width() / 4.0;
    const double dy = vertically ? frame.height() / 4.0 : 0.0;
    return frame.adjusted(dx, dy, -dx, -dy);
}

// Inside the rectangle, its edges included.
bool holds(const QRectF &rect, const QPointF &point)
{
    // Unlike QRectF::contains, this also accepts a point on a rectangle that has no width or
    // height.
    return rect.left() <= point.x() && point.x() <= rect.right() && rect.top() <= point.y() &&
           point.y() <= rect.bottom();
}

} // namespace

SVMacStoryboardDropLocator::SVMacStoryboardDropLocator(std::shared_ptr<SVAuthoringSlideshowController> controller,
                                                       Geometry geometry)
    : m_controller(std::move(controller)), m_geometry(std::move(geometry))
{
}

qsizetype SVMacStoryboardDropLocator::slideCount() const
{
    return m_controller ? m_controller->countOfSlideObjects() : 0;
}

std::shared_ptr<SVSlideObject> SVMacStoryboardDropLocator::slide(qsizetype index) const
{
    return m_controller ? m_controller->objectInSlideObjectsAtIndex(index) : nullptr;
}

// Gives the index of a blank slide when the point is in the middle half of its width, at any
// height within the cell. A blank cell whose slide or index is missing counts as slide 0, so the
// result is empty just when the point misses.
std::optional<qint64> SVMacStoryboardDropLocator::blankSlideIndexInMiddle(const QPointF &point) const
{
    const auto blank = m_geometry.cell(Geometry::CellKind::blank, point);
    if (!blank || !holds(middleOf(blank->frame, false), point))
        return std::nullopt;
    const std::optional<qint64> index = blank->slideObject ? blank->slideObject->index() : std::nullopt;
    return index.value_or(0);
}

DropLocations
SVMacStoryboardDropLocator::slideArea(const QPointF &point,
                                      const std::function<DropLocations(qsizetype slideIndex, qint64 row)> &onRow) const
{
    const auto cell = m_geometry.layoutRect(point.x());
    const auto slideObject = cell ? slide(cell->first) : nullptr;
    // With no slide under the point, the drop goes to the very start if the point lies left of the
    // first slide, and to the end otherwise.
    if (!slideObject)
        return {DropLocation::insertSlide(isBeforeFirstSlide(point.x()) ? 0 : slideCount())};
    const auto &[index, rect] = *cell;
    // For slide 4 from x = 100 to 300, a point left of 150 inserts at 4, one right of 250 inserts
    // at 5, and 150 to 250 itself is left to onRow.
    if (point.x() < rect.left() + 0.25 * rect.width())
        return {DropLocation::insertSlide(index)};
    if (point.x() > rect.left() + 0.75 * rect.width())
        return {DropLocation::insertSlide(index + 1)};
    // The upper limit is the layer count itself, not one less: with three layers, rows 0 to 3 are
    // valid, and 3 inserts after the last.
    const auto layerCount = static_cast<qint64>(slideObject->visualObjects().size());
    return onRow(index, std::clamp<qint64>(m_geometry.layerRow(point.y()), 0, layerCount));
}

bool SVMacStoryboardDropLocator::isBeforeFirstSlide(double x) const
{
    // The padding left of the first slide holds the left half of its transition icon: a drop there goes
    // before the slide, as one on the icon's right half does.
    return slideCount() > 0 && !m_geometry.layoutRects.empty() && x < m_geometry.layoutRects.front().left();
}

// Text files fit text layers. Image and video files fit image and video layers alike, so a video
// may take the place of an image. A missing file fits nothing.
bool SVMacStoryboardDropLocator::isMatchingType(const SVDraggedFile *file, const SVVisualObject &layer)
{
    if (!file)
        return false;
    const bool isText = dynamic_cast<const SVTextObject *>(&layer) != nullptr;
    if ((file->isTextType() || file->isRTFType()) && isText)
        return true;
    if (!file->isImageType() && !file->isVideoType())
        return false;
    const bool isPicture = dynamic_cast<const SVImageObject *>(&layer) != nullptr ||
                           dynamic_cast<const SVVideoObject *>(&layer) != nullptr;
    return isPicture && !isText;
}

bool SVMacStoryboardDropLocator::isInside(const QPointF &point, const Geometry::Cell &cell) const
{
    // In the timeline the full height of the cell counts and just the sides are cut off; elsewhere
    // the point must also avoid the top and bottom quarters.
    return holds(middleOf(cell.frame, !m_geometry.timelineMode), point);
}

std::vector<std::shared_ptr<SVVisualObject>>
SVMacStoryboardDropLocator::smartGroupOf(const std::shared_ptr<SVVisualObject> &layer)
{
    // A layer without a smart group counts as a group of its own, so callers receive at least one
    // member.
    auto members = layer->smartGroupVisualObjects();
    if (members.empty())
        members.push_back(layer);
    return members;
}

DropLocations
SVMacStoryboardDropLocator::smartGroupDropLocations(const std::vector<std::shared_ptr<SVVisualObject>> &layers)
{
    DropLocations locations;
    for (const auto &layer : layers) {
        const auto parent = std::dynamic_pointer_cast<SVSlideObject>(layer->parent());
        // A layer without a parent slide, or without an index, is reported with 0 in that place.
        const qint64 slideIndex = parent ? parent->index().value_or(0) : 0;
        locations.insert(DropLocation::replaceLayer(slideIndex, layer->index().value_or(0)));
    }
    return locations;
}

DropLocations
SVMacStoryboardDropLocator::dropLocationForDraggingSingleVisualFile(const std::shared_ptr<SVDraggedFile> &file,
                                                                    const QPointF &point, Options options) const
{
    if (!m_controller)
        return {};
    // The order sets the priority: a blank slide under the point wins over a layer, and a layer
    // over the general split of the slide.
    if (options.contains(Options::fillBlankSlides)) {
        if (const auto blank = blankSlideIndexInMiddle(point))
            return {DropLocation::insertLayer(*blank, 0)};
    }
    if (options.contains(Options::fillPlaceholders) || options.contains(Options::allowReplacing)) {
        const auto cell = m_geometry.cell(Geometry::CellKind::visual, point);
        if (cell && cell->visualObject) {
            const auto &layer = cell->visualObject;
            // A locked layer refuses the drop outright; it does not fall through to an insertion
            // beside it.
            if (layer->locked())
                return {};
            // With allowReplacing any unlocked layer qualifies, with fillPlaceholders alone just a
            // placeholder. If the type does not fit or the point is near the cell's edge, the drop
            // becomes an insertion through slideArea.
            const bool candidate = options.contains(Options::allowReplacing) ||
                                   (options.contains(Options::fillPlaceholders) && layer->isPlaceholder());
            if (candidate && isMatchingType(file.get(), *layer) && isInside(point, *cell))
                return smartGroupDropLocations(smartGroupOf(layer));
        }
    }
    return slideArea(point, [](qsizetype slideIndex, qint64 row) -> DropLocations {
        return {DropLocation::insertLayer(slideIndex, row)};
    });
}

DropLocations SVMacStoryboardDropLocator::dropLocationForDraggingMultipleVisualFiles(const Files &files,
                                                                                     const QPointF &point,
                                                                                     Options options) const
{
    if (!m_controller)
        return {};
    DropLocations locations;
    const qsizetype count = slideCount();
    // Rounds to the nearest slide boundary, so a point on the right half of expanded slide 2
    // starts at 3.
    const qsizetype start = slideIndex(point.x(), true, true);
    const auto cell = m_geometry.layoutRect(point.x());
    const QRectF rect = cell ? cell->second : QRectF();
    std::deque<std::shared_ptr<SVDraggedFile>> remaining(files.begin(), files.end());
    QStringList used;

    qsizetype index = start;
    // In the left quarter of a slide, or before the first one, the drop is a plain insertion: the
    // walk is skipped and all the files go to new slides at start.
    const bool walks = cell ? point.x() > rect.left() + 0.25 * rect.width() : !isBeforeFirstSlide(point.x());
    if (start < count && walks && !remaining.empty()) {
        // Hands out files slide by slide until a slide takes none. With both fill options, four
        // images over blank slide 2, slide 3 with two separate image placeholders and slide 4 with
        // none give insertLayer(2, 0), replaceLayer(3, 0), replaceLayer(3, 1) and insertSlide(4).
        // With three images the last one is not needed.
        while (true) {
            const auto slideObject = slide(index);
            if (!slideObject)
                break;
            // The slide where the walk starts is exempt, so a drop on a chapter's first slide can
            // still fill it.
            if (options.contains(Options::breakAtChapter) && index > start && slideObject->isChapterStart())
                break;
            if (options.contains(Options::fillBlankSlides) && slideObject->isBlankSlide()) {
                locations.insert(DropLocation::insertLayer(index, 0));
                remaining.pop_front();
            } else {
                if (!options.contains(Options::fillPlaceholders) || slideObject->visualObjects().empty())
                    break;
                bool tookFile = false;
                for (const auto &layer : slideObject->visualObjects()) {
                    if (remaining.empty())
                        break;
                    // The file at the front is the one tested, so files keep their order. If it
                    // does not fit this layer, it waits for a later one and holds back the files
                    // behind it.
                    const bool counts = layer && layer->isPlaceholder() && layer->placeholderReplaceCount() == 0 &&
                                        isMatchingType(remaining.front().get(), *layer);
                    if (!counts)
                        continue;
                    bool added = false;
                    // One file fills the whole smart group: a group of three placeholders yields
                    // three locations and uses up one file. The uuids in used stop the other
                    // members from claiming another file when the loops reach them.
                    for (const auto &member : smartGroupOf(layer)) {
                        const auto path = member->indexPath();
                        if (!path || used.contains(member->uuid()))
                            continue;
                        locations.insert(DropLocation::replaceLayer(path->first, path->second));
                        used.append(member->uuid());
                        added = true;
                    }
                    // A file goes only to a layer that gave a location: a placeholder whose whole group
                    // was filled already takes none, so the files and the marks stay in step.
                    if (added) {
                        tookFile = true;
                        remaining.pop_front();
                    }
                }
                if (!tookFile)
                    break;
            }
            ++index;
            if (index >= count || remaining.empty())
                break;
        }
    }
    // All leftover files share one location, at the slide where the walk ended. An index equal to
    // the slide count appends.
    if (!remaining.empty())
        locations.insert(DropLocation::insertSlide(index));
    return locations;
}

DropLocations SVMacStoryboardDropLocator::dropLocationForDraggingSingleSlideSnippetFile(
    const std::shared_ptr<SVDraggedFile> &, const QPointF &point, qint64 visualObjectCount,
    qint64 discardableVisualObjectCount) const
{
    if (!m_controller)
        return {};
    // Consecutive rows on one slide: slide 2, first row 3 and two layers give (2, 3) and (2, 4). A
    // count of zero or less gives no location.
    const auto rows = [](qint64 slideIndex, qint64 firstRow, qint64 rowCount) {
        DropLocations locations;
        for (qint64 k = 0; k < rowCount; ++k)
            locations.insert(DropLocation::insertLayer(slideIndex, firstRow + k));
        return locations;
    };
    if (const auto blank = blankSlideIndexInMiddle(point))
        return rows(*blank, 0, visualObjectCount);
    return slideArea(point, [&](qsizetype slideIndex, qint64 row) {
        const auto target = slide(slideIndex);
        // A snippet of five layers, two of them discardable, takes three rows on a slide that has
        // layers, but all five on one that has none.
        const bool hasLayers = target && !target->visualObjects().empty();
        // More discardable layers than layers leave nothing to insert.
        return rows(slideIndex, row, hasLayers ? visualObjectCount - discardableVisualObjectCount : visualObjectCount);
    });
}

DropLocations SVMacStoryboardDropLocator::dropLocationForDraggingSingleVisualObject(const QPointF &point) const
{
    if (!m_controller)
        return {};
    // Gives exactly one location whenever there is a controller. The method for several media
    // objects relies on this when it takes the first element.
    return slideArea(point, [](qsizetype slideIndex, qint64 row) -> DropLocations {
        return {DropLocation::insertLayer(slideIndex, row)};
    });
}

DropLocations SVMacStoryboardDropLocator::dropLocationForDraggingMultipleMediaObjects(
    const QPointF &point, const std::vector<std::shared_ptr<SVSlideObject>> &slideObjects,
    const std::vector<std::shared_ptr<SVAudioObject>> &audioObjects, const QHash<QString, qint64> &incomingIndexes,
    qint64 clickedSlideIndex, Options options) const
{
    if (!m_controller)
        return {};
    DropLocations locations;
    const DropLocations single = dropLocationForDraggingSingleVisualObject(point);
    const std::optional<DropLocation> location =
        single.isEmpty() ? std::nullopt : std::optional<DropLocation>(*single.begin());
    const auto *insertSlide = location ? location->as<DropLocation::InsertSlide>() : nullptr;
    // A point in the middle of a slide gives one layer location, however many slides are being
    // moved.
    if (location && location->as<DropLocation::InsertLayer>()) {
        locations.insert(*location);
    } else if (!location || (insertSlide && insertSlide->slideIndex >= 0)) {
        const qint64 start = insertSlide ? insertSlide->slideIndex : 0;
        // Counts the moved slides that still need a place.
        auto k = static_cast<qint64>(slideObjects.size());
        if (options.contains(Options::fillBlankSlides)) {
            const qsizetype count = slideCount();
            qint64 j = start;
            bool addSlide = true;
            for (; j < count; ++j) {
                // Reached once every moved slide has found a blank one, or at once when the drag
                // holds just audio; no new slide is needed then. Three moved slides over blank
                // slides 4 and 5 and a filled 6 give layers at 4 and 5 and insertSlide(6).
                if (k <= 0) {
                    addSlide = false;
                    break;
                }
                const auto slideObject = slide(j);
                if (options.contains(Options::breakAtChapter) && slideObject->chapterObject())
                    break;
                if (!slideObject->isBlankSlide())
                    break;
                locations.insert(DropLocation::insertLayer(j, 0));
                --k;
            }
            // Run to the end: new slides only for moved slides that found no blank one.
            if (j >= count && k <= 0)
                addSlide = false;
            if (addSlide)
                locations.insert(DropLocation::insertSlide(j));
        } else if (k > 0) {
            locations.insert(DropLocation::insertSlide(start));
        }
    }

    // Audio moves by as many slides as the pointer has moved from the clicked one, so the items
    // keep their spacing. Clicked on 3 and now over 5, an item from slide 1 goes to 3; with an
    // offset of -2 it would reach -1 and is held at 0. Track and lifetime stay as they are.
    const qint64 offset = slideIndex(point.x(), false, true) - clickedSlideIndex;
    for (const auto &audio : audioObjects) {
        const qint64 incoming = incomingIndexes.value(audio->uuid(), 0);
        locations.insert(
            DropLocation::addAudio(audio->trackIndex(), std::max<qint64>(0, incoming + offset), audio->lifetime()));
    }
    return locations;
}

std::optional<DropLocation>
SVMacStoryboardDropLocator::dropLocationForDraggingAudioObject(const std::shared_ptr<SVAudioObject> &audio,
                                                               const QPointF &point, qint64 offset, Options) const
{
    if (!m_controller || !audio)
        return std::nullopt;
    // Away from every slide, the item is appended after the last one with its present lifetime.
    const auto cell = m_geometry.layoutRect(point.x());
    if (!cell)
        return DropLocation::addAudio(m_geometry.trackIndex(point.y()), slideCount(), audio->lifetime());
    // The offset shifts the start from the slide under the pointer; the sum is kept from falling
    // below the first slide.
    const qsizetype start = std::max<qint64>(0, cell->first + offset);
    qint64 track = m_geometry.trackIndex(point.y());
    auto proposal = m_controller->proposedIndexAndLifetime(*audio, track, start, Options::breakAtChapter);
    // Where the item cannot start at the slide on this track, try the tracks below; on the last one its
    // proposal stands.
    while (proposal.first > start && track <= 1) {
        // At most two retries, since tracks run from 0 to 2. For start 3, a proposal of 5 on track
        // 0 leads to track 1; if that offers 3, the item goes there.
        ++track;
        proposal = m_controller->proposedIndexAndLifetime(*audio, track, start, Options::breakAtChapter);
    }
    return DropLocation::addAudio(track, proposal.first, proposal.second);
}

std::optional<DropLocation> SVMacStoryboardDropLocator::replaceAudioUnder(const QPointF &point, Options options) const
{
    // Replacing audio needs the option and an audio cell under the point. The whole cell counts,
    // with no margin at its edges as layers have.
    if (!options.contains(Options::allowReplacing))
        return std::nullopt;
    const auto cell = m_geometry.cell(Geometry::CellKind::audio, point);
    if (!cell || !cell->audioObject)
        return std::nullopt;
    const auto &audio = cell->audioObject;
    return DropLocation::replaceAudio(audio->trackIndex(), audio->incomingSlideIndex().value_or(0));
}

std::optional<DropLocation> SVMacStoryboardDropLocator::dropLocationForDraggingAudioFile(double duration,
                                                                                         const QPointF &point,
                                                                                         Options options) const
{
    if (!m_controller)
        return std::nullopt;
    if (const auto replace = replaceAudioUnder(point, options))
        return replace;
    qint64 track = m_geometry.trackIndex(point.y());
    const auto cell = m_geometry.layoutRect(point.x());
    const qsizetype start = cell ? cell->first : slideCount();
    qsizetype lifetimeSlide = start;
    // A free track at the wanted slide comes first. If there is none, the track under the pointer
    // is kept and the start moves on to the first slide where it is free.
    if (const auto available = m_controller->firstAvailableTrack(track, start))
        track = *available;
    else
        lifetimeSlide = m_controller->firstAvailableSlideIndexAfter(track, start);
    // Computed after track and slide are settled, because the lifetime depends on both.
    const qint64 lifetime = m_controller->proposedAudioLifetime(track, lifetimeSlide, duration);
    return DropLocation::addAudio(track, cell ? lifetimeSlide : slideCount(), lifetime);
}

std::optional<DropLocation> SVMacStoryboardDropLocator::dropLocationForDraggingMusicSnippet(qint64 lifetime,
                                                                                            const QPointF &point,
                                                                                            Options options) const
{
    if (!m_controller)
        return std::nullopt;
    if (const auto replace = replaceAudioUnder(point, options))
        return replace;
    // With no slides there is nothing to measure against, so the snippet keeps its own lifetime at
    // the start of track 0.
    if (slideCount() == 0)
        return DropLocation::addAudio(0, 0, lifetime);
    const auto cell = m_geometry.layoutRect(point.x());
    // Once there are slides, a point outside them proposes nothing, where an audio file would be
    // appended.
    if (!cell)
        return std::nullopt;
    const qsizetype start = m_controller->firstAvailableSlideIndexAfter(0, cell->first);
    const qint64 proposed = m_controller->proposedAudioLifetime(0, start, 10000.0);
    // The controller's proposal is an upper limit: with room for 6 a snippet of 4 stays at 4, and
    // with room for 3 it is cut to 3.
    return DropLocation::addAudio(0, start, std::min(proposed, lifetime));
}

qsizetype SVMacStoryboardDropLocator::slideIndex(double x, bool roundToNearest, bool restrictToExpandedSlides) const
{
    // The rectangles and the slides can differ in number; the smaller count keeps each index valid
    // for both.
    const qsizetype count =
        std::min(static_cast<qsizetype>(m_geometry.layoutRects.size()), m_controller ? slideCount() : 0);
    bool visible = true;
    qsizetype lastVisible = 0;
    for (qsizetype index = 0; index < count; ++index) {
        const auto slideObject = slide(index);
        const QRectF &rect = m_geometry.layoutRects[static_cast<std::size_t>(index)];
        const auto &chapter = slideObject ? slideObject->chapterObject() : nullptr;
        // A chapter's first slide counts as visible even when the chapter is collapsed. The slides
        // after it follow the chapter's expanded state until the next chapter begins.
        if (chapter) {
            visible = true;
            lastVisible = index;
        } else if (visible) {
            lastVisible = index;
        }
        // For a slide from 100 to 200, x = 160 is still on it when compared with the right edge,
        // but past it when rounding to the nearest. When restricted, a point over slide 4 of a
        // collapsed chapter that starts at 2 gives 2.
        if (roundToNearest ? x < rect.center().x() : x < rect.right())
            return restrictToExpandedSlides ? lastVisible : index;
        if (chapter)
            visible = chapter->expanded();
    }
    // A point beyond the last slide gives the count, which callers read as the position after the
    // end.
    return count;
}
