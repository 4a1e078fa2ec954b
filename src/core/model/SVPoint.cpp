/*
 * Implements a point whose two coordinates can be read and written as x and y, as another point,
 * or as angle and length. Only x and y are stored; the polar values are computed on each read and
 * turned back into coordinates on each write. setX and setY change one coordinate, while the other
 * announcing setters pass through setValuesWithUndo, which replaces the pair as one step. Equality
 * and hashing both work on whole thousandths, and the three decoding constructors read a missing
 * coordinate as 0.
 */
#include "SVPoint.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/ValueHelpers.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Runs while the program's static objects are set up, so no call is needed before an archive with
// points is read. The comma expression only gives the constant a value.
const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVPoint>(), true);

// Names the change of the whole record, which is no property of its own.
QString xyKey()
{
    return QStringLiteral("xy");
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// An archived coordinate; one that is not a number reads 0, as a missing one does.
double archivedDouble(platform::KeyedUnarchiver &coder, SVPoint::Key key)
{
    try {
        return coder.decodeDouble(key);
    } catch (const platform::CodingError &) {
        return 0.0;
    }
}

} // namespace

QString toString(SVPoint::Key key)
{
    switch (key) {
    case SVPoint::Key::x:
        return QStringLiteral("x");
    case SVPoint::Key::y:
        return QStringLiteral("y");
    }
    return QString();
}

std::array<std::int64_t, 2> SVPoint::Values::intValues() const
{
    // 0.5 becomes about 500. Coordinates that yield the same whole numbers count as equal, so a
    // difference far below 0.001 usually goes unnoticed by == and by hash().
    return {platform::intValidating(x / 0.001, 0), platform::intValidating(y / 0.001, 0)};
}

SVPoint::SVPoint(double x, double y) : SVPoint(Values{x, y})
{
}

SVPoint::SVPoint(const Values &values) : SVModelObject(nullptr, nullptr), m_values(values)
{
    Q_UNUSED(archiveClassRegistered);
}

std::shared_ptr<SVPoint> SVPoint::withPoint(const SVPoint &other)
{
    return std::make_shared<SVPoint>(other.x(), other.y());
}

std::shared_ptr<SVPoint> SVPoint::withString(const QString &text)
{
    return std::make_shared<SVPoint>(Values::fromString(text));
}

SVPoint::Values SVPoint::Values::fromString(QStringView text)
{
    const QPointF point = platform::pointFromString(text).value_or(QPointF());
    return Values{point.x(), point.y()};
}

SVPoint::SVPoint(const platform::StructuredDecoder &decoder) : SVModelObject(decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    m_values.x = container.decodeIfPresent<double>(Key::x).value_or(0.0);
    m_values.y = container.decodeIfPresent<double>(Key::y).value_or(0.0);
}

SVPoint::SVPoint(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                 const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(plist, document, parent)
{
    // A missing entry and one that is not a number both give 0, so a damaged list still yields a
    // point.
    const auto number = [&plist](Key key) {
        const platform::PlistValue *value = plist.find(toString(key));
        return value && value->isNumber() ? value->toReal() : 0.0;
    };
    m_values.x = number(Key::x);
    m_values.y = number(Key::y);
}

SVPoint::SVPoint(platform::KeyedUnarchiver &coder) : SVModelObject(coder)
{
    m_values.x = archivedDouble(coder, Key::x);
    m_values.y = archivedDouble(coder, Key::y);
}

const platform::PropertyTable &SVPoint::staticPropertyTable()
{
    // Built on the first call and shared by all points. The last argument of a row lists the
    // properties it depends on: angle and length name x and y, which in turn name "xy", so a
    // change of the whole record reaches them in two hops.
    static const platform::PropertyTable table = [] {
        const QString x = QStringLiteral("x");
        const QString y = QStringLiteral("y");
        const QString angle = QStringLiteral("angle");
        const QString length = QStringLiteral("length");
        // The record setters announce their change as "xy", which thus reaches every view of the point.
        return platform::PropertyTable::derived<SVPoint>(SVModelObject::staticPropertyTable())
            .property(x, &SVPoint::x, &SVPoint::setX, {angle, length, xyKey()})
            .property(y, &SVPoint::y, &SVPoint::setY, {angle, length, xyKey()})
            .property(QStringLiteral("point"), &SVPoint::point, &SVPoint::setPoint, {x, y, angle, length})
            .property(angle, &SVPoint::angle, &SVPoint::setAngle, {x, y})
            .property(length, &SVPoint::length, &SVPoint::setLength, {x, y})
            .build();
    }();
    return table;
}

const platform::PropertyTable &SVPoint::propertyTable() const
{
    return staticPropertyTable();
}

void SVPoint::setX(double x)
{
    const QString key = toString(Key::x);
    // The callback holds its own copy of the key, so it does not depend on this function's local
    // variable.
    genericSet(key, x, m_values.x, UpdateOptions::bitmapImage, Identity(), [this, key] { notifyParentOfChange(key); });
}

void SVPoint::setY(double y)
{
    const QString key = toString(Key::y);
    genericSet(key, y, m_values.y, UpdateOptions::bitmapImage, Identity(), [this, key] { notifyParentOfChange(key); });
}

std::shared_ptr<SVPoint> SVPoint::point() const
{
    // The result is detached: it has no parent, and editing it leaves this point as it was.
    return std::make_shared<SVPoint>(m_values);
}

void SVPoint::setPoint(const std::shared_ptr<SVPoint> &point)
{
    // A null argument is ignored. Only the coordinates are taken over, and the parent hears of the
    // change under "point".
    if (point)
        setValuesWithUndo(point->values(), UpdateOptions::bitmapImage, QStringLiteral("point"));
}

double SVPoint::angle() const
{
    // x comes first, unlike the usual atan2(y, x), so 0° lies on the positive y axis: (1, 0) gives
    // 90 and (0, -1) gives 180.
    double a = std::atan2(m_values.x, m_values.y);
    // atan2 answers between -π and π, so one turn is enough: (-1, 0) gives -π/2, which becomes
    // 3π/2 and is returned as 270.
    while (a < 0)
        a += 2 * std::numbers::pi;
    while (a > 2 * std::numbers::pi)
        a -= 2 * std::numbers::pi;
    return a / std::numbers::pi * 180.0;
}

void SVPoint::setAngle(double angle)
{
    // The length is read before anything is written. A zero vector stays (0, 0) whatever the
    // angle, so the angle is not remembered. The empty parent key means that notifyParentOfChange
    // is not called.
    const QPointF xy = polar2carthesian(angle, length());
    setValuesWithUndo(Values{xy.x(), xy.y()}, UpdateOptions(), QString());
}

double SVPoint::length() const
{
    return std::sqrt(m_values.x * m_values.x + m_values.y * m_values.y);
}

void SVPoint::setLength(double length)
{
    // A zero vector has angle 0, so setting length 2 on it gives (0, 2). A negative length turns
    // the vector round: (0, 1) with -1 becomes (0, -1).
    const QPointF xy = polar2carthesian(angle(), length);
    setValuesWithUndo(Values{xy.x(), xy.y()}, UpdateOptions(), QString());
}

void SVPoint::setValuesWithUndo(const Values &values, UpdateOptions updates, const QString &parentKey)
{
    // The step restores x and y together and, going through this setter again, registers its own redo.
    const UndoStep<Values> undo{xyKey(), [updates, parentKey](SVModelObject &target, const Values &old) {
                                    // The step works on the target it is handed, not on a captured
                                    // pointer, and repeats the same update options and parent key.
                                    static_cast<SVPoint &>(target).setValuesWithUndo(old, updates, parentKey);
                                }};
    // Stays an empty function when there is no parent key.
    std::function<void()> didChange;
    if (!parentKey.isEmpty())
        didChange = [this, parentKey] { notifyParentOfChange(parentKey); };
    genericSet(xyKey(), values, m_values, undo, updates, Identity(), didChange);
}

void SVPoint::notifyParentOfChange(const QString &key)
{
    // Holds the parent for the whole call, so an observer that lets go of it cannot destroy it
    // between the announcements.
    const std::shared_ptr<platform::Object> owner = parent();
    if (!owner)
        return;
    const QString points = QStringLiteral("points");
    owner->willChangeValue(points);
    owner->didChangeValue(points);
    owner->willChangeValue(key);
    owner->didChangeValue(key);
}

QString SVPoint::string() const
{
    return platform::pointString(cgPoint());
}

std::shared_ptr<SVPoint> SVPoint::normalized() const
{
    const double l = length();
    // Dividing by a zero length would give NaN coordinates. Otherwise (3, 4) has length 5 and
    // becomes (0.6, 0.8).
    if (l == 0.0)
        return std::make_shared<SVPoint>(0.0, 0.0);
    return std::make_shared<SVPoint>(m_values.x / l, m_values.y / l);
}

QPointF SVPoint::polar2carthesian(double angle, double length)
{
    // The inverse of angle() and length(), with sine for x and cosine for y: 90° and length 2 give
    // (2, 0), apart from rounding.
    return QPointF(length * std::sin(radians(angle)), length * std::cos(radians(angle)));
}

void SVPoint::publishObjectWillChange()
{
    SVModelObject::publishObjectWillChange();
    // A changed point also counts as a change of the object that holds it, so the announcement is
    // passed up.
    publishParentObjectWillChange();
}

bool SVPoint::isEqual(const platform::Object &other) const
{
    // Compares the dynamic types, so a point never equals an object of a derived class; this check
    // also makes the cast below valid.
    if (typeid(other) != typeid(*this))
        return false;
    return static_cast<const SVPoint &>(other).m_values == m_values;
}

std::size_t SVPoint::hash() const
{
    // Must use the same integers as ==, otherwise equal points could get different hashes.
    const std::array<std::int64_t, 2> ints = m_values.intValues();
    return qHashMulti(0, ints[0], ints[1]);
}

bool SVPoint::areArraysEqual(const std::vector<std::shared_ptr<SVPoint>> &a,
                             const std::vector<std::shared_ptr<SVPoint>> &b)
{
    return platform::VariantConverter<std::vector<std::shared_ptr<SVPoint>>>::equal(a, b);
}

QString SVPoint::description() const
{
    // Every number shows at least one decimal: "1.0", not "1".
    const auto number = [](double value) {
        QString text = platform::shortestString(value);
        // Only digits and minus signs mean a whole number: "-3" becomes "-3.0", while "0.5",
        // "1e+20" and "nan" stay unchanged.
        const bool integral = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit() || c == u'-'; });
        if (integral)
            text += QStringLiteral(".0");
        return text;
    };
    return u'(' + number(m_values.x) + u',' + number(m_values.y) + u')';
}

void SVPoint::encode(platform::StructuredEncoder &encoder) const
{
    SVModelObject::encode(encoder);
    platform::KeyedEncodingContainer &container = encoder.container();
    container.encode(Key::x, m_values.x);
    container.encode(Key::y, m_values.y);
}

platform::PlistDictionary SVPoint::plist() const
{
    platform::PlistDictionary dictionary = SVModelObject::plist();
    dictionary.insert(toString(Key::x), platform::PlistValue(m_values.x));
    dictionary.insert(toString(Key::y), platform::PlistValue(m_values.y));
    return dictionary;
}

void SVPoint::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVModelObject::encodeWith(archiver);
    archiver.encode(Key::x, m_values.x);
    archiver.encode(Key::y, m_values.y);
}

std::shared_ptr<SVModelObject> SVPoint::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVPoint>(decoder);
}
