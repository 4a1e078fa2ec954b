/*
 * Keeps position, zoom and rotation in one Values record and carries it over three roads:
 * structured coding, property lists and keyed archives. Constructors fill the record directly,
 * whereas the setters all pass through setComponent, which tests the lock, stores the value, lets
 * the owner know and then hands the value to the sibling transforms. Whether syncing is on, and
 * who the siblings are, is asked of the parent at each change, so nothing about it is cached here.
 * Equality and hash rest on the same four whole numbers.
 */
#include "SVTransform.h"

#include "SVPoint.h"
#include "document/SVDocument.h"
#include "layers/SVTransformsProtocol.h"
#include "layers/SVVisualObject.h"

#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/ValueHelpers.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const SVUpdateOptions componentUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile};

} // namespace

// These spellings are the keys in property lists and the names that setComponent gives to
// genericSet and to the siblings' setValue. They must match the names in staticPropertyTable, and
// changing one would leave entries already stored under the old name unread.
QString toString(SVTransform::Key key)
{
    switch (key) {
    case SVTransform::Key::x:
        return QStringLiteral("x");
    case SVTransform::Key::y:
        return QStringLiteral("y");
    case SVTransform::Key::zoom:
        return QStringLiteral("zoom");
    case SVTransform::Key::rotation:
        return QStringLiteral("rotation");
    case SVTransform::Key::position:
        return QStringLiteral("position");
    }
    return QString();
}

// Goes through toString, so the spellings stand in one place. A new key has to join this list as
// well as the switch there, or its text gives nullopt.
std::optional<SVTransform::Key> SVTransform::keyFromString(const QString &text)
{
    for (const Key key : {Key::x, Key::y, Key::zoom, Key::rotation, Key::position}) {
        if (toString(key) == text)
            return key;
    }
    return std::nullopt;
}

std::array<std::int64_t, 4> SVTransform::Values::intValues() const
{
    // One step is 0.001, so a zoom of 1.0 lies about 1000 steps from zero.
    return {platform::intValidating(x / epsilon, 0), platform::intValidating(y / epsilon, 0),
            platform::intValidating(zoom / epsilon, 0), platform::intValidating(rotation / epsilon, 0)};
}

// Construction

SVTransform::SVTransform(double x, double y, double zoom, double rotation) : SVTransform(Values{x, y, zoom, rotation})
{
}

SVTransform::SVTransform(const Values &values) : SVModelObject(nullptr, nullptr), m_values(values)
{
}

SVTransform::SVTransform(const std::shared_ptr<const SVPoint> &point, double zoom, double rotation)
    : SVTransform(point ? point->x() : 0.0, point ? point->y() : 0.0, zoom, rotation)
{
}

std::shared_ptr<SVTransform> SVTransform::withTransform(const SVTransform &other)
{
    return std::make_shared<SVTransform>(other.values());
}

SVTransform::SVTransform(const platform::StructuredDecoder &decoder) : SVModelObject(decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    // A decoder that names no purpose counts as reading a file, the same default that encode uses,
    // so the two agree on when the legacy key matters.
    if (codingPurposeIn(decoder.userInfo()).value_or(CodingPurpose::fileIO) == CodingPurpose::fileIO) {
        // Read before x and y, so that a complete pair below replaces it. A text that is no point
        // leaves the position at (0, 0).
        if (const std::optional<QString> position = container.decodeIfPresent<QString>(Key::position)) {
            if (const std::optional<QPointF> point = platform::pointFromString(*position)) {
                m_values.x = point->x();
                m_values.y = point->y();
            }
        }
    }
    // x and y only as a pair, so that a lone x does not split a position read from the legacy key.
    if (const std::optional<double> x = container.decodeIfPresent<double>(Key::x)) {
        if (const std::optional<double> y = container.decodeIfPresent<double>(Key::y)) {
            m_values.x = *x;
            m_values.y = *y;
        }
    }
    // An infinite or NaN zoom is passed over and leaves the default of 1.0.
    if (const std::optional<double> zoom = container.decodeIfPresent<double>(Key::zoom); zoom && std::isfinite(*zoom))
        m_values.zoom = *zoom;
    m_values.rotation = container.decode<double>(Key::rotation);
}

SVTransform::SVTransform(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                         const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(plist, document, parent)
{
    // The legacy text comes first here too, as the groundwork that x and y below may replace. An
    // entry that is not a string, or a string that is no point, is passed over.
    if (const platform::PlistValue *position = plist.find(toString(Key::position))) {
        if (const QString *text = position->stringIf()) {
            if (const std::optional<QPointF> point = platform::pointFromString(*text)) {
                m_values.x = point->x();
                m_values.y = point->y();
            }
        }
    }
    // Unlike on the structured road, x and y are taken one by one: a position of (10, 20) with a
    // lone x of 5 gives (5, 20) here, but stays (10, 20) there.
    if (const std::optional<double> x = plist.decodeIfPresent<double>(Key::x))
        m_values.x = *x;
    if (const std::optional<double> y = plist.decodeIfPresent<double>(Key::y))
        m_values.y = *y;
    if (const std::optional<double> zoom = plist.decodeIfPresent<double>(Key::zoom); zoom && std::isfinite(*zoom))
        m_values.zoom = *zoom;
    if (const std::optional<double> rotation = plist.decodeIfPresent<double>(Key::rotation))
        m_values.rotation = *rotation;
}

SVTransform::SVTransform(platform::KeyedUnarchiver &coder) : SVModelObject(coder)
{
    // Missing entries read as 0, zoom included; so do entries of another kind.
    const auto number = [&coder](Key key) { return coder.decodeIfPresent<double>(key).value_or(0.0); };
    m_values = Values{number(Key::x), number(Key::y), number(Key::zoom), number(Key::rotation)};
}

// Properties

const platform::PropertyTable &SVTransform::staticPropertyTable()
{
    // Built once, on first use, on top of the base class's table. Because each property is bound
    // to its setter, an edit by name gets the same lock test, undo and syncing as a direct call.
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<SVTransform>(SVModelObject::staticPropertyTable())
            .property(QStringLiteral("x"), &SVTransform::x, &SVTransform::setX)
            .inUnit(QStringLiteral("px"))
            .property(QStringLiteral("y"), &SVTransform::y, &SVTransform::setY)
            .inUnit(QStringLiteral("px"))
            // No editor zooms a layer to nothing; the setter itself only refuses what is not above 0.
            .property(QStringLiteral("zoom"), &SVTransform::zoom, &SVTransform::setZoom)
            .minimum(0.05)
            .inPercent()
            .property(QStringLiteral("rotation"), &SVTransform::rotation, &SVTransform::setRotation)
            .inUnit(QStringLiteral("°"))
            .build();
    return table;
}

double SVTransform::minimumZoom()
{
    // Taken from the property's traits, so the bound is written down only in the table. Nothing is
    // checked on the way: the table must keep a "zoom" property that has a minimum.
    static const double minimum = *staticPropertyTable().find(u"zoom")->traits().minimum;
    return minimum;
}

const platform::PropertyTable &SVTransform::propertyTable() const
{
    return staticPropertyTable();
}

void SVTransform::setX(double x)
{
    setComponent(Key::x, x, x, m_values.x);
}

void SVTransform::setY(double y)
{
    setComponent(Key::y, y, y, m_values.y);
}

// The one setter whose stored value can differ from the requested one: for -0.5, 0.0 is stored
// here, while the siblings are handed -0.5 and limit it in their own setter.
void SVTransform::setZoom(double zoom)
{
    // A NaN passes unchanged, as it compares false.
    setComponent(Key::zoom, zoom, zoom <= 0.0 ? 0.0 : zoom, m_values.zoom);
}

void SVTransform::setRotation(double rotation)
{
    setComponent(Key::rotation, rotation, rotation, m_values.rotation);
}

void SVTransform::setComponent(Key key, double requested, double stored, double &storage)
{
    // Leaves before the syncing as well, so a write to a locked transform does not reach its
    // siblings either.
    if (isInLockedTree())
        return;
    // The validated value goes in, so that a value the validator maps onto the stored one changes nothing.
    genericSet(toString(key), stored, storage, componentUpdates, Identity(), [this, key] { componentDidChange(key); });
    // Reached even when the stored value did not change, so setting the same value again still
    // brings siblings that differ into line.
    if (!needsSyncing() || m_isSyncing || isReplayingUndo())
        return;
    // The siblings sync in turn and come back to this transform. With A, B and C, a change of A
    // sets B, and B sets A and C; A finds its flag raised, stores the value and goes no further.
    // Without the flag the calls would never end.
    m_isSyncing = true;
    const QString name = toString(key);
    for (const std::shared_ptr<SVTransform> &sibling : siblingTransforms())
        sibling->setValue(requested, name);
    m_isSyncing = false;
}

bool SVTransform::isReplayingUndo() const
{
    // Every sibling registered a step of its own; syncing again would give them all this one's value.
    const std::shared_ptr<SVDocument> owner = document();
    // With no document or no undo manager nothing can be replaying, and syncing goes ahead.
    const platform::UndoManager *undoManager = owner ? owner->undoManager() : nullptr;
    return undoManager && (undoManager->isUndoing() || undoManager->isRedoing());
}

void SVTransform::componentDidChange(Key key)
{
    const std::shared_ptr<platform::Object> owner = parent();
    // The owner announces a "zoom" of its own, so those who watch it there hear of a change made
    // on the transform. The other components send no such notice.
    if (key == Key::zoom && owner) {
        owner->willChangeValue(QStringLiteral("zoom"));
        owner->didChangeValue(QStringLiteral("zoom"));
    }
    // Runs for every component, but only if the direct owner is a visual object.
    if (const auto layer = std::dynamic_pointer_cast<SVVisualObject>(owner))
        layer->updatePseudo3DStack();
}

void SVTransform::copy(const SVTransform &src, SVTransform &dst)
{
    // A copy, not a reference: if src is a synced sibling of dst, the setters below write into src
    // while the copying is still under way.
    const Values values = src.values();
    dst.setX(values.x);
    dst.setY(values.y);
    dst.setZoom(values.zoom);
    dst.setRotation(values.rotation);
}

// Syncing

bool SVTransform::needsSyncing() const
{
    const std::shared_ptr<platform::Object> owner = parent();
    // When a layer owns the transform directly, its answer is final, even if it is false.
    if (const auto layer = std::dynamic_pointer_cast<SVVisualObject>(owner))
        return layer->syncTransforms();
    // A mask: the layer that carries it decides.
    if (const auto mask = std::dynamic_pointer_cast<SVModelObject>(owner);
        mask && dynamic_cast<const SVTransformsProtocol *>(mask.get())) {
        // Looks exactly one level above the mask. A transform without an owner, or a mask outside
        // a layer, ends at false and is never synced.
        if (const auto layer = std::dynamic_pointer_cast<SVVisualObject>(mask->parent()))
            return layer->syncTransforms();
    }
    return false;
}

std::vector<std::shared_ptr<SVTransform>> SVTransform::siblingTransforms() const
{
    // Holds shared pointers of its own, so the caller's loop does not depend on the owner's list
    // staying the same while setters run.
    std::vector<std::shared_ptr<SVTransform>> siblings;
    const std::shared_ptr<platform::Object> owner = parent();
    if (const auto *list = dynamic_cast<const SVTransformsProtocol *>(owner.get())) {
        for (const std::shared_ptr<SVTransform> &transform : list->transforms()) {
            // Compared by address, since a sibling with equal values must still follow later
            // changes. Empty places in the list are skipped.
            if (transform && transform.get() != this)
                siblings.push_back(transform);
        }
    }
    return siblings;
}

// Geometry

QRectF SVTransform::enclosingBounds(const QSizeF &size) const
{
    // For example, a size of 100 by 50 with zoom 2 and rotation 90 at (10, 20) has half extents of
    // 100 and 50. The turn swaps them, and the result starts at (-40, -80) and measures 100 by
    // 200, up to rounding.
    const Values v = values();
    const double hw = size.width() * v.zoom * 0.5;
    const double hh = size.height() * v.zoom * 0.5;
    const double angle = v.rotation * std::numbers::pi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Starting from the infinities, the first corner sets all four limits.
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    // The corners lie around (0, 0) and are turned there; the position is added only at the end,
    // so the layer turns about its own centre.
    for (const auto &[px, py] : {std::pair{-hw, -hh}, std::pair{hw, -hh}, std::pair{hw, hh}, std::pair{-hw, hh}}) {
        const double rx = c * px - s * py;
        const double ry = s * px + c * py;
        minX = std::min(minX, rx);
        maxX = std::max(maxX, rx);
        minY = std::min(minY, ry);
        maxY = std::max(maxY, ry);
    }
    return QRectF(minX + v.x, minY + v.y, maxX - minX, maxY - minY);
}

bool SVTransform::isAnimated(const std::vector<Values> &transforms)
{
    // Only the ends are compared, in steps of epsilon: zooms of 1, 2 and 1 with all else equal
    // count as not animated.
    return !transforms.empty() && !(transforms.front() == transforms.back());
}

// Equality and description

bool SVTransform::areEqual(const std::shared_ptr<const SVTransform> &a, const std::shared_ptr<const SVTransform> &b)
{
    // Two null pointers are equal; a null and a transform are not.
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

bool SVTransform::isEqual(const platform::Object &other) const
{
    const auto *transform = dynamic_cast<const SVTransform *>(&other);
    // Only the four values count; identity, document and parent play no part.
    return transform && values() == transform->values();
}

std::size_t SVTransform::hash() const
{
    // Hashes the very numbers that operator== compares, so equal transforms have equal hashes.
    // Hashing the doubles would break that for values that differ by less than a step.
    const std::array<std::int64_t, 4> ints = values().intValues();
    return qHashMulti(0, ints[0], ints[1], ints[2], ints[3]);
}

QString SVTransform::description() const
{
    const Values v = values();
    return QStringLiteral("position=(") + platform::shortestString(v.x) + u',' + platform::shortestString(v.y) +
           QStringLiteral(") zoom=") + platform::shortestString(v.zoom) + QStringLiteral(" rotation=") +
           platform::shortestString(v.rotation);
}

void SVTransform::publishObjectWillChange()
{
    SVModelObject::publishObjectWillChange();
    // Passes the announcement on, so that whoever observes only the owner learns of a change in
    // its transform.
    publishParentObjectWillChange();
}

// Coding

void SVTransform::encode(platform::StructuredEncoder &encoder) const
{
    SVModelObject::encode(encoder);
    platform::KeyedEncodingContainer &container = encoder.container();
    container.encode(Key::x, m_values.x);
    container.encode(Key::y, m_values.y);
    container.encode(Key::zoom, m_values.zoom);
    container.encode(Key::rotation, m_values.rotation);
    // The legacy text repeats x and y, which the decoding constructor reads after it and prefers.
    if (codingPurposeIn(encoder.userInfo()).value_or(CodingPurpose::fileIO) == CodingPurpose::fileIO)
        container.encode(Key::position, platform::pointString(QPointF(m_values.x, m_values.y)));
}

platform::PlistDictionary SVTransform::plist() const
{
    platform::PlistDictionary plist = SVModelObject::plist();
    plist.insert(toString(Key::x), m_values.x);
    plist.insert(toString(Key::y), m_values.y);
    plist.insert(toString(Key::zoom), m_values.zoom);
    plist.insert(toString(Key::rotation), m_values.rotation);
    // Written every time, as this road knows no coding purpose.
    plist.insert(toString(Key::position), platform::pointString(QPointF(m_values.x, m_values.y)));
    return plist;
}

void SVTransform::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVModelObject::encodeWith(archiver);
    // All four are written whatever their value, because the unarchiving constructor reads a
    // missing entry as 0, which for zoom is not the default of 1.0.
    archiver.encode(Key::x, m_values.x);
    archiver.encode(Key::y, m_values.y);
    archiver.encode(Key::zoom, m_values.zoom);
    archiver.encode(Key::rotation, m_values.rotation);
}

void SVTransform::registerArchiveClass()
{
    // The comma expression only turns the call into a value for the static, whose initializer runs
    // once however many readers call this.
    static const bool registered = (SVModelObject::registerArchiveClass<SVTransform>(), true);
    Q_UNUSED(registered);
}

std::shared_ptr<SVModelObject> SVTransform::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    // The structured constructor throws when "rotation" is missing; encode writes it each time, so
    // a transform's own output meets that demand.
    return std::make_shared<SVTransform>(decoder);
}
