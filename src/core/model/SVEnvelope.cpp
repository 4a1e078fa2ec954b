/*
 * Holds a curve as a list of point objects, edits it with announcements and undo, and evaluates it
 * for values, areas and time warping. Edits of the list go through the insert, remove and replace
 * methods, which keep each point's links to document and parent in step with its membership and
 * register their own reversal. Corners are the first four points by position, and the plateau is
 * the common height of the two inner ones. The evaluation is written as templates that serve both
 * the shared point objects and the plain coordinates of a Curve, and it expects points ordered by
 * x.
 */
#include "SVEnvelope.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

namespace {

// Registers the class while this unit's static objects are initialised, not on a call. The
// constructor from a point list mentions it so that it does not count as unused.
const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVEnvelope>(), true);

const SVUpdateOptions previewUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile};

QString pointsKey()
{
    return QStringLiteral("points");
}

// Below the minimum gives the minimum, otherwise above the maximum the maximum; bounds in the wrong order
// therefore still give one of them rather than undefined behaviour.
double clippedValue(double value, double minimum, double maximum)
{
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    // A NaN fails both comparisons and comes back as it is.
    return value;
}

// Makes new point objects on each call, so no two envelopes share the points of a preset.
SVEnvelope::PointList newPoints(std::initializer_list<SVPoint::Values> values)
{
    SVEnvelope::PointList points;
    points.reserve(values.size());
    for (const SVPoint::Values &xy : values)
        points.push_back(std::make_shared<SVPoint>(xy));
    return points;
}

SVEnvelope::PointList pointsFromStrings(const QStringList &texts)
{
    SVEnvelope::PointList points;
    points.reserve(static_cast<std::size_t>(texts.size()));
    for (const QString &text : texts)
        points.push_back(SVPoint::withString(text));
    return points;
}

QStringList pointStrings(const SVEnvelope::PointList &points)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(points.size()));
    for (const std::shared_ptr<SVPoint> &point : points)
        texts.append(point->string());
    return texts;
}

const QString &cornerName(std::size_t index)
{
    // The order matches the positions in the point list: moveCorner() uses one index for both the
    // name and the point. The index must be 0 … 3.
    static const QString names[] = {QStringLiteral("start"), QStringLiteral("easeIn"), QStringLiteral("easeOut"),
                                    QStringLiteral("finish")};
    return names[index];
}

} // namespace

QString toString(SVEnvelope::Key key)
{
    switch (key) {
    case SVEnvelope::Key::points:
        return QStringLiteral("points");
    case SVEnvelope::Key::rawPoints:
        return QStringLiteral("rawPoints");
    }
    return QString();
}

// Construction

SVEnvelope::SVEnvelope() : SVEnvelope(newPoints({{0, 0}, {0, 1}, {1, 1}, {1, 0}}))
{
}

// The points get no parent here: weak_from_this() has nothing to lock until a shared pointer owns
// the envelope. setParentOfChildObjects() sets the links later.
SVEnvelope::SVEnvelope(PointList points) : SVModelObject(nullptr, nullptr), m_values(std::move(points))
{
    Q_UNUSED(archiveClassRegistered);
}

SVEnvelope::SVEnvelope(double start, double easeIn, double easeOut, double finish)
    : SVEnvelope(newPoints({{start, 0}, {easeIn, 1}, {easeOut, 1}, {finish, 0}}))
{
}

std::shared_ptr<SVEnvelope> SVEnvelope::constant()
{
    // Two points at height 1 give 1 at every x. The area is 1 as well, so warpFraction() returns
    // its argument unchanged.
    return make<SVEnvelope>(newPoints({{0, 1}, {1, 1}}));
}

std::shared_ptr<SVEnvelope> SVEnvelope::box()
{
    return make<SVEnvelope>();
}

SVEnvelope::SVEnvelope(const platform::StructuredDecoder &decoder) : SVModelObject(decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    if (const std::optional<QStringList> texts = container.decodeIfPresent<QStringList>(Key::points))
        m_values.points = pointsFromStrings(*texts);
    // The full point objects, with their identities and locks, win over the texts.
    if (std::optional<PointList> raw = container.decodeIfPresent<PointList>(Key::rawPoints))
        m_values.points = std::move(*raw);
}

SVEnvelope::SVEnvelope(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                       const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(plist, document, parent)
{
    const platform::PlistValue *stored = plist.find(toString(Key::points));
    // An absent entry and one that is not an array are treated alike: the points are left alone.
    const platform::PlistArray *list = stored ? stored->arrayIf() : nullptr;
    if (!list)
        return;
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(list->size()));
    for (const platform::PlistValue &element : *list) {
        const QString *text = element.stringIf();
        // One element that is not text gives up the whole list, so a partly read curve never gets
        // in.
        if (!text)
            return;
        texts.append(*text);
    }
    m_values.points = pointsFromStrings(texts);
}

SVEnvelope::SVEnvelope(platform::KeyedUnarchiver &coder) : SVModelObject(coder)
{
    // Anything but a list of points leaves the envelope empty, as a missing entry does.
    QVariant stored;
    // Only the decoding of this entry is covered; an error from the base class constructor still
    // reaches the caller.
    try {
        stored = coder.decodeObject(Key::points, {QStringLiteral("NSArray"), QStringLiteral("SVPoint")});
    } catch (const platform::CodingError &) {
        return;
    }
    // The type is compared exactly, because toList() would also convert some other types instead
    // of refusing them.
    if (stored.metaType() != QMetaType::fromType<QVariantList>())
        return;
    const QVariantList list = stored.toList();
    PointList points;
    points.reserve(static_cast<std::size_t>(list.size()));
    for (const QVariant &element : list) {
        // The points gather in a local list first, so one foreign or null element leaves the
        // envelope without points rather than with the first few.
        auto point = std::dynamic_pointer_cast<SVPoint>(platform::KeyedUnarchiver::codingObject(element));
        if (!point)
            return;
        points.push_back(std::move(point));
    }
    m_values.points = std::move(points);
}

const platform::PropertyTable &SVEnvelope::staticPropertyTable()
{
    // The four corners appear as properties of their own beside the list, under the names
    // moveCorner() announces.
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<SVEnvelope>(SVModelObject::staticPropertyTable())
            .property(pointsKey(), &SVEnvelope::points, &SVEnvelope::setPoints)
            .property(cornerName(0), &SVEnvelope::start, &SVEnvelope::setStart)
            .property(cornerName(1), &SVEnvelope::easeIn, &SVEnvelope::setEaseIn)
            .property(cornerName(2), &SVEnvelope::easeOut, &SVEnvelope::setEaseOut)
            .property(cornerName(3), &SVEnvelope::finish, &SVEnvelope::setFinish)
            .build();
    return table;
}

const platform::PropertyTable &SVEnvelope::propertyTable() const
{
    return staticPropertyTable();
}

// Properties

void SVEnvelope::setPoints(const PointList &points)
{
    // Equal lists stop here, so setting the same points again leaves no announcement and no undo
    // step.
    if (locked() || SVPoint::areArraysEqual(m_values.points, points))
        return;
    if (std::any_of(points.begin(), points.end(), [](const auto &point) { return !point; }))
        return;
    // Taken first: the given points may be the envelope's own, whose coordinates change below.
    std::vector<SVPoint::Values> coordinates;
    coordinates.reserve(points.size());
    for (const std::shared_ptr<SVPoint> &point : points)
        coordinates.push_back(point->values());

    publishObjectWillChange();
    // The envelope keeps its own point objects and does not adopt the given ones; only the number
    // is adjusted, at the front. Going from four points to two removes the first two, and the
    // remaining two take the new coordinates. Insertion and removal announce themselves, register
    // their own undo and do not test the lock, so both loops come to an end.
    while (m_values.points.size() < coordinates.size())
        insertObjectInPoints(std::make_shared<SVPoint>(0.0, 0.0), 0);
    while (m_values.points.size() > coordinates.size())
        removeObjectFromPointsAtIndex(0);
    // The sizes match from here on, so each coordinate pair has a point of the envelope to go to.
    for (std::size_t i = 0; i < coordinates.size(); ++i) {
        const std::shared_ptr<SVPoint> own = m_values.points[i];
        own->setX(coordinates[i].x);
        own->setY(coordinates[i].y);
    }
    update(previewUpdates);
}

void SVEnvelope::moveCorner(std::size_t index, double x)
{
    // An envelope too short for this corner has nothing to move.
    if (index >= m_values.points.size())
        return;
    const QString &name = cornerName(index);
    publishObjectWillChange();
    // The corner is a property of its own for observers, so its name is announced around the
    // point's change.
    willChangeValue(name);
    const std::shared_ptr<SVPoint> corner = m_values.points[index];
    // The old position serves both the comparison and the undo step. The point is read again after
    // setX, so what counts is the number it really holds, not the one asked for.
    const double old = corner->x();
    corner->setX(x);
    didChangeValue(name);
    // A non-number counts as a change.
    if (!(corner->x() == old)) {
        update(previewUpdates);
        // Undo calls moveCorner() again, which registers the opposite step and so provides the
        // redo. The handler remembers the index, not the point.
        registerEnvelopeUndo(name, [index, old](SVEnvelope &envelope) { envelope.moveCorner(index, old); });
    }
}

void SVEnvelope::setPlateau(double plateau)
{
    // A plateau needs two inner points. Shorter lists report a plateau of 1 and cannot change it;
    // in longer lists only the points at 1 and 2 move.
    if (m_values.points.size() < 4)
        return;
    publishObjectWillChange();
    const double old = this->plateau();
    const PointList remembered = m_values.points;
    const double height = clippedValue(plateau, 0.0, 1.0);
    const std::shared_ptr<SVPoint> first = m_values.points[1];
    const std::shared_ptr<SVPoint> second = m_values.points[2];
    // Both inner points get the same height, so two that differed are level afterwards.
    first->setY(height);
    second->setY(height);
    if (height != old) {
        update(previewUpdates);
        // The inner points' own steps restore their heights; this one puts the list back as it was.
        registerEnvelopeUndo(QStringLiteral("plateau"),
                             [remembered](SVEnvelope &envelope) { envelope.setPoints(remembered); });
    }
}

std::array<float, 4> SVEnvelope::xValues() const
{
    // Lanes without a point stay 0, and points after the fourth are left out: the constant
    // envelope gives (0, 1, 0, 0).
    std::array<float, 4> lanes{0.0f, 0.0f, 0.0f, 0.0f};
    const std::size_t count = std::min<std::size_t>(m_values.points.size(), lanes.size());
    for (std::size_t i = 0; i < count; ++i)
        lanes[i] = static_cast<float>(m_values.points[i]->x());
    return lanes;
}

// The to-many "points"

std::shared_ptr<SVPoint> SVEnvelope::objectInPointsAtIndex(qsizetype index) const
{
    if (index < 0 || index >= countOfPoints())
        return nullptr;
    return m_values.points[static_cast<std::size_t>(index)];
}

void SVEnvelope::insertObjectInPoints(const std::shared_ptr<SVPoint> &point, qsizetype index)
{
    if (!point)
        return;
    publishObjectWillChange();
    // The point is linked before it enters the list, so observers of the insertion already find
    // its document and parent. The parent is null while no shared pointer owns the envelope.
    point->setDocument(document());
    point->setParent(weak_from_this().lock());
    // An index outside the list is moved to the nearest end: 9 in a list of four becomes 4, an
    // append. The announcements and the undo step use this corrected index, so undo removes the
    // right point.
    const qsizetype used = std::clamp<qsizetype>(index, 0, countOfPoints());
    willChange(ChangeKind::insertion, {used}, pointsKey());
    m_values.points.insert(m_values.points.begin() + used, point);
    didChange(ChangeKind::insertion, {used}, pointsKey());
    registerEnvelopeUndo(QStringLiteral("insertObject(_:inPointsAtIndex:)"),
                         [used](SVEnvelope &envelope) { envelope.removeObjectFromPointsAtIndex(used); });
}

void SVEnvelope::removeObjectFromPointsAtIndex(qsizetype index)
{
    if (index < 0 || index >= countOfPoints())
        return;
    publishObjectWillChange();
    // This reference keeps the point alive past the erase, and the undo step holds it on, so undo
    // brings back the same object with its identity and not a copy.
    const std::shared_ptr<SVPoint> point = m_values.points[static_cast<std::size_t>(index)];
    point->setDocument(nullptr);
    point->setParent(nullptr);
    willChange(ChangeKind::removal, {index}, pointsKey());
    m_values.points.erase(m_values.points.begin() + index);
    didChange(ChangeKind::removal, {index}, pointsKey());
    registerEnvelopeUndo(QStringLiteral("removeObjectFromPointsAtIndex(_:)"),
                         [point, index](SVEnvelope &envelope) { envelope.insertObjectInPoints(point, index); });
}

void SVEnvelope::replaceObjectInPoints(const std::shared_ptr<SVPoint> &point, qsizetype index)
{
    if (!point || index < 0 || index >= countOfPoints())
        return;
    publishObjectWillChange();
    willChange(ChangeKind::replacement, {index}, pointsKey());
    std::shared_ptr<SVPoint> &slot = m_values.points[static_cast<std::size_t>(index)];
    const std::shared_ptr<SVPoint> old = slot;
    // The old point loses its links before the new one gets them. In the opposite order, replacing
    // a point by itself would leave it in the list without document and parent.
    old->setDocument(nullptr);
    old->setParent(nullptr);
    point->setDocument(document());
    point->setParent(weak_from_this().lock());
    slot = point;
    didChange(ChangeKind::replacement, {index}, pointsKey());
    // Undo swaps the old point back through this same method, which then registers the redo.
    registerEnvelopeUndo(QStringLiteral("replaceObject(_:inPointsAtIndex:)"),
                         [old, index](SVEnvelope &envelope) { envelope.replaceObjectInPoints(old, index); });
}

qsizetype SVEnvelope::sortedInsert(const std::shared_ptr<SVPoint> &point)
{
    if (!point)
        return -1;
    // Finds the first point with a greater x, so a point with an equal x lands behind those
    // already there: 0.5 put into 0, 0.5, 0.5, 1 gets index 3. The list must already be ordered by
    // x for the result to be ordered.
    const auto after = std::find_if(m_values.points.begin(), m_values.points.end(),
                                    [x = point->x()](const auto &existing) { return existing->x() > x; });
    const qsizetype index = after - m_values.points.begin();
    insertObjectInPoints(point, index);
    return index;
}

void SVEnvelope::registerEnvelopeUndo(const QString &name, std::function<void(SVEnvelope &)> handler)
{
    // The handlers get the envelope as an argument, so none has to capture it. The cast relies on
    // the target being the object that registered the step.
    registerUndo(name,
                 [handler = std::move(handler)](SVModelObject &target) { handler(static_cast<SVEnvelope &>(target)); });
}

QVariant SVEnvelope::validateValue(const QVariant &value, const QString &keyPath) const
{
    const std::optional<double> proposed = platform::VariantConverter<double>::fromVariant(value);
    if (!proposed)
        return value;
    // Each corner may move between its neighbours, with 0 and 1 as the outer bounds. With start at
    // 0 and easeOut at 0.75, a proposed easeIn of 0.9 becomes 0.75. Other keys and values that are
    // not numbers come back unchanged. moveCorner() does not call this, so it takes a number as
    // given.
    double minimum = 0.0;
    double maximum = 1.0;
    if (keyPath == cornerName(0))
        maximum = easeIn();
    else if (keyPath == cornerName(1))
        minimum = start(), maximum = easeOut();
    else if (keyPath == cornerName(2))
        minimum = easeIn(), maximum = finish();
    else if (keyPath == cornerName(3))
        minimum = easeOut();
    else if (keyPath != QLatin1String("plateau"))
        return value;
    return QVariant(clippedValue(*proposed, minimum, maximum));
}

// Links

void SVEnvelope::setDocument(const std::shared_ptr<SVDocument> &document)
{
    SVModelObject::setDocument(document);
    setDocumentOfChildren(m_values.points, document);
}

void SVEnvelope::setParentOfChildObjects()
{
    // Needs an envelope already owned by a shared pointer; otherwise the points would get a null
    // parent.
    const std::shared_ptr<platform::Object> self = weak_from_this().lock();
    for (const std::shared_ptr<SVPoint> &point : m_values.points)
        point->setParent(self);
}

void SVEnvelope::documentWillClose()
{
    // The points are told first, while the envelope has not yet run its own closing step.
    for (const std::shared_ptr<SVPoint> &point : m_values.points)
        point->documentWillClose();
    SVModelObject::documentWillClose();
}

bool SVEnvelope::upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings)
{
    bool changed = SVModelObject::upgrade(targetVersion, settings);
    // The call stands to the left of ||, so every point is upgraded even after an earlier one has
    // reported a change.
    for (const std::shared_ptr<SVPoint> &point : m_values.points)
        changed = point->upgrade(targetVersion, settings) || changed;
    return changed;
}

void SVEnvelope::publishObjectWillChange()
{
    SVModelObject::publishObjectWillChange();
    publishParentObjectWillChange();
}

bool SVEnvelope::isEqual(const platform::Object &other) const
{
    // The classes must match exactly; a subclass with the same points is not equal.
    if (typeid(other) != typeid(*this))
        return false;
    return static_cast<const SVEnvelope &>(other).m_values == m_values;
}

std::size_t SVEnvelope::hash() const
{
    // Each round feeds in the result so far, so the order of the points matters. An empty envelope
    // hashes to 0.
    std::size_t combined = 0;
    for (const std::shared_ptr<SVPoint> &point : m_values.points)
        combined = qHashMulti(0, combined, point->hash());
    return combined;
}

QString SVEnvelope::description() const
{
    QStringList parts;
    parts.reserve(static_cast<qsizetype>(m_values.points.size()));
    for (const std::shared_ptr<SVPoint> &point : m_values.points)
        parts.append(point->description());
    return parts.join(u' ');
}

// Coding

void SVEnvelope::encode(platform::StructuredEncoder &encoder) const
{
    SVModelObject::encode(encoder);
    platform::KeyedEncodingContainer &container = encoder.container();
    // Both forms are written: whole objects and plain texts. When both are present, the decoding
    // constructor ends up with the objects.
    container.encode(Key::rawPoints, m_values.points);
    container.encode(Key::points, pointStrings(m_values.points));
}

platform::PlistDictionary SVEnvelope::plist() const
{
    platform::PlistDictionary dictionary = SVModelObject::plist();
    // Only the texts go into a property list, so reading it back rebuilds the points from their
    // text.
    platform::PlistArray texts;
    texts.reserve(m_values.points.size());
    for (const std::shared_ptr<SVPoint> &point : m_values.points)
        texts.emplace_back(point->string());
    dictionary.insert(toString(Key::points), platform::PlistValue(std::move(texts)));
    return dictionary;
}

void SVEnvelope::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVModelObject::encodeWith(archiver);
    // The points are stored as objects in a list, the shape the keyed constructor insists on.
    QVariantList points;
    points.reserve(static_cast<qsizetype>(m_values.points.size()));
    for (const std::shared_ptr<SVPoint> &point : m_values.points)
        points.append(platform::KeyedArchiver::objectVariant(point));
    archiver.encode(Key::points, QVariant(points));
}

std::shared_ptr<SVModelObject> SVEnvelope::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVEnvelope>(decoder);
}

// Curve operations of the record

// The evaluation of a curve, written once for the record's point objects and for the plain coordinates.
namespace {

// Together with the overload below this lets one template read either kind of point. The reference
// points into the point object, so it must not outlive it.
const SVPoint::Values &xy(const std::shared_ptr<SVPoint> &point)
{
    return point->values();
}

const SVPoint::Values &xy(const SVPoint::Values &point)
{
    return point;
}

// The mean height of the two inner points: 0.4 and 0.8 give 0.6. Shorter curves count as having
// full height.
template <class Points> double plateauOf(const Points &points)
{
    if (points.size() < 4)
        return 1.0;
    return (xy(points[1]).y + xy(points[2]).y) * 0.5;
}

template <class Points> double yOf(const Points &points, double x)
{
    const std::size_t count = points.size();
    // Without points the curve is 0 everywhere; a single point makes it constant at that point's
    // height.
    if (count == 0)
        return 0.0;
    if (count == 1)
        return xy(points[0]).y;
    std::size_t first = 0;
    std::size_t last = count - 1;
    // A four-point rise or fall lying exactly on an edge of 0…1 holds the inner value up to and past that
    // edge instead of dropping to the outer point's value there.
    if (count == 4) {
        if (xy(points[0]).x == 0.0 && xy(points[1]).x == 0.0)
            first = 1;
        if (xy(points[3]).x == 1.0 && xy(points[2]).x == 1.0)
            last = 2;
    }
    // The curve is flat before its first point and after its last, so x may lie outside the
    // points.
    const SVPoint::Values &initial = xy(points[first]);
    if (x <= initial.x)
        return initial.y;
    // A segment includes its left end but not its right, so one of zero width never matches and
    // the division never has a zero divisor. At a vertical step inside the curve the value after
    // the step counts. With (0, 0), (0.25, 1), (0.75, 1), (1, 0), x = 0.125 gives 0.125 / 0.25 =
    // 0.5.
    for (std::size_t k = first; k < last; ++k) {
        const SVPoint::Values &a = xy(points[k]);
        const SVPoint::Values &b = xy(points[k + 1]);
        if (a.x <= x && x < b.x)
            return a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y);
    }
    return xy(points[last]).y;
}

template <class Points> double integralOf(const Points &points, double x)
{
    // Adds up trapezoids from the origin (0, 0) to x. For (0, 0), (0.25, 1), (0.75, 1), (1, 0) the
    // whole area is 0.125 + 0.5 + 0.125 = 0.75, and up to x = 0.5 it is 0.125 + 0.25 = 0.375.
    // Nothing is added behind the last point.
    double area = 0.0;
    double px = 0.0;
    double py = 0.0;
    for (const auto &element : points) {
        const SVPoint::Values &point = xy(element);
        const double dx = point.x - px;
        const double dy = point.y - py;
        // A vertical step has no area and would divide by zero below; it only moves the current
        // height.
        if (dx != 0.0) {
            if (px <= x && x < point.x) {
                // x lies inside this segment: a rectangle at the starting height plus the triangle
                // above or below it, with dy * d / dx as the change of height up to x.
                const double d = x - px;
                return area + d * py + 0.5 * d * (dy * d / dx);
            }
            area += dx * py + 0.5 * dx * dy;
        }
        px = point.x;
        py = point.y;
    }
    return area;
}

template <class Points> double warpFractionOf(const Points &points, double f)
{
    // An area of 1 or more also leaves the fraction alone, and so does a NaN, which is why the
    // test is written as a negation.
    const double total = integralOf(points, 1.0);
    // A curve without area gives no motion to share out: the fraction stays as it is.
    if (!(total < 1.0) || total == 0.0)
        return f;
    // The share of the area passed so far, so time runs faster where the curve is high. With the
    // area of 0.75 from the example above, f = 0.25 gives 0.125 / 0.75, about 0.167, and f = 0.5
    // gives 0.5. Clipping matters at the lower end, where a negative position would match no
    // segment of a curve starting at 0.
    return integralOf(points, clippedValue(f, 0.0, 1.0)) / total;
}

template <class Points> double maxYOf(const Points &points)
{
    // The starting value is also the answer for a curve without points, so callers must be ready
    // for it.
    double highest = -1000000.0;
    for (const auto &point : points)
        highest = std::max(highest, xy(point).y);
    return highest;
}

} // namespace

double SVEnvelope::Values::plateau() const
{
    return plateauOf(points);
}

double SVEnvelope::Values::y(double x) const
{
    return yOf(points, x);
}

double SVEnvelope::Values::integralUpTo(double x) const
{
    return integralOf(points, x);
}

double SVEnvelope::Values::warpFraction(double f) const
{
    return warpFractionOf(points, f);
}

double SVEnvelope::Values::maxY() const
{
    return maxYOf(points);
}

// Copies the coordinates, so later changes to the point objects do not reach the result. Null
// entries are skipped.
SVEnvelope::Curve SVEnvelope::Values::curve() const
{
    Curve plain;
    plain.points.reserve(points.size());
    for (const std::shared_ptr<SVPoint> &point : points) {
        if (point)
            plain.points.push_back(point->values());
    }
    return plain;
}

double SVEnvelope::Curve::plateau() const
{
    return plateauOf(points);
}

double SVEnvelope::Curve::y(double x) const
{
    return yOf(points, x);
}

double SVEnvelope::Curve::integralUpTo(double x) const
{
    return integralOf(points, x);
}

double SVEnvelope::Curve::warpFraction(double f) const
{
    return warpFractionOf(points, f);
}

double SVEnvelope::Curve::maxY() const
{
    return maxYOf(points);
}

SVEnvelope::Range SVEnvelope::Values::safeRange(double x, double minX, double maxX) const
{
    // Finds the free stretch around x between the nearest points, with minX and maxX as outer
    // stops. For points at 0.2, 0.5 and 0.8 within 0 … 1 the stops are 0, 0.2, 0.5, 0.8, 1: x =
    // 0.5 sits on a point and gives 0.2 … 0.8, while x = 0.6 lies between two and gives 0.5 … 0.8.
    std::vector<double> v;
    v.reserve(points.size() + 2);
    for (const std::shared_ptr<SVPoint> &point : points)
        v.push_back(point->x());
    if (v.empty())
        return Range{0.0, 0.0};
    // Works on sorted copies, so the order of the points in the list does not matter here. A limit
    // is added only where it lies outside the points, which keeps the stops sorted.
    std::sort(v.begin(), v.end());
    if (minX < v.front())
        v.insert(v.begin(), minX);
    if (maxX > v.back())
        v.push_back(maxX);
    const std::size_t m = v.size();
    if (x < v[0])
        return Range::safe(minX, v[0]);
    // The first stop has no left neighbour, so minX takes that place.
    if (x == v[0] && m >= 2)
        return Range::safe(minX, v[1]);
    for (std::size_t k = 1; k < m; ++k) {
        if (x < v[k])
            return Range::safe(v[k - 1], v[k]);
        if (x == v[k] && k < m - 1)
            return Range::safe(v[k - 1], v[k + 1]);
    }
    // The last point sits at maxX itself: it may still move back to its neighbour.
    if (m >= 2 && x == v[m - 1])
        return Range::safe(v[m - 2], maxX);
    return Range{0.0, 0.0};
}

// Takes the neighbours by position in the list, not by value, so it can tell points with the same
// x apart, which safeRange() cannot.
SVEnvelope::Range SVEnvelope::Values::safeRangeX(qsizetype index, double minX, double maxX) const
{
    const auto count = static_cast<qsizetype>(points.size());
    if (index < 0 || index >= count)
        return Range{0.0, 0.0};
    const double lower = index == 0 ? minX : points[static_cast<std::size_t>(index - 1)]->x();
    const double upper = index == count - 1 ? maxX : points[static_cast<std::size_t>(index + 1)]->x();
    return Range::safe(lower, upper);
}

std::optional<std::pair<SVEnvelope::Values, SVEnvelope::Values>> SVEnvelope::Values::split(double at) const
{
    // Without points the curve counts as running from 0 to 1.
    const double firstX = points.empty() ? 0.0 : points.front()->x();
    const double lastX = points.empty() ? 1.0 : points.back()->x();
    // Outside 0…1 the rescaling below would divide by zero or turn the halves around.
    if (!(firstX < at && at < lastX) || !(0.0 < at && at < 1.0))
        return std::nullopt;
    // The height at the cut, measured before the halves are built, so that both meet at the same
    // value.
    const double ya = y(at);

    // The left half takes copies of the points up to and including the cut, then the curve's
    // height there and a drop to 0. Cutting (0, 0), (0.25, 1), (0.75, 1), (1, 0) at 0.5 gives x
    // values 0, 0.25, 0.5, 0.5, rescaled to 0, 0.5, 1, 1.
    PointList left;
    auto point = points.begin();
    for (; point != points.end() && !((*point)->x() > at); ++point)
        left.push_back(std::make_shared<SVPoint>((*point)->values()));
    left.push_back(std::make_shared<SVPoint>(at, ya));
    left.push_back(std::make_shared<SVPoint>(at, 0.0));

    // The mirror image: a rise from 0 at the cut, then the points strictly behind it. In the same
    // example x runs 0.5, 0.5, 0.75, 1 and becomes 0, 0, 0.5, 1. A point exactly at the cut
    // belongs to the left half only.
    PointList right{std::make_shared<SVPoint>(at, 0.0), std::make_shared<SVPoint>(at, ya)};
    for (const std::shared_ptr<SVPoint> &later : points) {
        if (later->x() > at)
            right.push_back(std::make_shared<SVPoint>(later->values()));
    }

    // Stretches each half to the full 0 … 1. Only copies are moved; the points of this curve stay
    // where they are.
    for (const std::shared_ptr<SVPoint> &copy : left)
        copy->setX(copy->x() / at);
    for (const std::shared_ptr<SVPoint> &copy : right)
        copy->setX((copy->x() - at) / (1.0 - at));
    return std::make_pair(Values(std::move(left)), Values(std::move(right)));
}

// Maps the range onto 0 … 1: with 0.25 … 0.75, x = 0.5 stays 0.5 and x = 1 becomes 1.5, as nothing
// is clipped. The method is const because the list stays the same, but the points themselves move
// for everyone who shares them. The range must have a width other than 0.
void SVEnvelope::Values::scale(const Range &range) const
{
    const double width = range.upperBound - range.lowerBound;
    for (const std::shared_ptr<SVPoint> &point : points)
        point->setX((point->x() - range.lowerBound) / width);
}
