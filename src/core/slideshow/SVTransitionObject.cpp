/*
 * Holds the values of one slide transition, corrects them to fit the transition type, and moves
 * them between memory, preferences and three storage formats. Construction fills a `Values` from
 * the preferences, and the reading constructors then overlay stored data and run `correctValues`
 * in reading mode, which writes fields directly. Edits go through setters that announce the
 * change, and a new type runs the same correction in edit mode through those setters. A random
 * type is replaced by a concrete pick during correction. The parent slide limits the duration and
 * leads to the neighbouring transitions.
 */
#include "SVTransitionObject.h"

#include "SVSlideObject.h"

#include "model/SVColor.h"
#include "model/SVFields.h"
#include "model/SVModelPreferences.h"
#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedDecodingContainer.h"
#include "platform/coding/KeyedEncodingContainer.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

#include "platform/foundation/UserDefaults.h"

#include <QRandomGenerator>
#include <QVariantMap>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Runs during static initialisation so that the archive class is registered before an object of it
// exists. The comma expression only supplies a value for the constant, and the constructor
// mentions the constant to keep it from counting as unused.
const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVTransitionObject>(), true);

using Key = SVTransitionObject::Key;
using Type = SVTransitionType;

const platform::PreferenceRow &defaultsRow(Key key)
{
    return SVModelPreferences::shared().transition(key);
}

enum class EntryKind { number, integer, data };

// The data case compares the exact meta type, so a string that could be converted to bytes is
// still refused. The integer case asks for a number that is also flagged as an integer.
bool isKind(const QVariant &value, EntryKind kind)
{
    switch (kind) {
    case EntryKind::number:
        return platform::detail::numberIn(value).has_value();
    case EntryKind::integer: {
        const std::optional<platform::detail::Number> number = platform::detail::numberIn(value);
        return number && number->isInteger;
    }
    // Colours are stored as archived bytes, so this kind serves the per-type colour dictionary.
    case EntryKind::data:
        return value.metaType() == QMetaType::fromType<QByteArray>();
    }
    return false;
}

// A stored per-type dictionary with entries of one kind; anything else counts as empty.
QVariantMap perTypeDictionary(Key key, EntryKind kind)
{
    // The type is checked before conversion because `toMap` would quietly turn a foreign value
    // into an empty or converted map.
    const QVariant stored = platform::prefs().value(defaultsRow(key));
    if (stored.metaType() != QMetaType::fromType<QVariantMap>())
        return {};
    const QVariantMap dictionary = stored.toMap();
    // One entry of the wrong kind discards the whole dictionary. With two types stored as integers
    // and a third as text, an integer lookup for either of the first two also yields its fallback.
    for (const QVariant &entry : dictionary) {
        if (!isKind(entry, kind))
            return {};
    }
    return dictionary;
}

// Entries are keyed by the name of the type, not its raw number, so renaming a type detaches its
// stored defaults. The result is a copy, since the dictionary it was found in ends with this
// function.
std::optional<QVariant> perTypeEntry(Key key, EntryKind kind, SVTransitionType type)
{
    const QVariantMap dictionary = perTypeDictionary(key, kind);
    const auto found = dictionary.constFind(type.name());
    if (found == dictionary.cend())
        return std::nullopt;
    return *found;
}

// Reads the dictionary, replaces or adds one entry and writes the whole dictionary back, which
// keeps the entries of other types. If the stored value fails the kind check, the write starts
// from an empty dictionary and holds just the new entry.
void storePerTypeEntry(Key key, EntryKind kind, SVTransitionType type, const QVariant &value)
{
    QVariantMap dictionary = perTypeDictionary(key, kind);
    dictionary.insert(type.name(), value);
    platform::prefs().setValue(defaultsRow(key), dictionary);
}

// The fallback covers both a missing entry and one that does not convert to a double. A stored 0
// is a real entry and wins over the fallback.
double perTypeNumber(Key key, SVTransitionType type, double fallback)
{
    const std::optional<QVariant> entry = perTypeEntry(key, EntryKind::number, type);
    return entry ? platform::detail::numberAs<double>(*entry).value_or(fallback) : fallback;
}

qint64 perTypeInteger(Key key, SVTransitionType type, qint64 fallback)
{
    const std::optional<QVariant> entry = perTypeEntry(key, EntryKind::integer, type);
    return entry ? platform::detail::numberAs<qint64>(*entry).value_or(fallback) : fallback;
}

// Nothing when the colour cannot be archived.
std::optional<QByteArray> archivedColor(const std::shared_ptr<SVColor> &color)
{
    // A null colour and a failed archive give the same empty result, which the default setters
    // take as a reason to leave the preference untouched.
    if (!color)
        return std::nullopt;
    try {
        return platform::KeyedArchiver::archivedData(platform::KeyedArchiver::objectVariant(color));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Returns null for bytes that cannot be unarchived and for an object of another class, so callers
// can put their own fallback in one place.
std::shared_ptr<SVColor> unarchivedColor(const QByteArray &data)
{
    // The class has to be known to the unarchiver before decoding starts, and a default colour may
    // be read before anything else has registered it.
    SVColor::registerArchiveClass();
    try {
        // The list names the classes accepted in the archive: the colour itself plus the number
        // and string classes. A colour that starts to archive another class needs an entry here,
        // or its data may no longer be read.
        const QVariant object = platform::KeyedUnarchiver::unarchivedObject(
            data, {QStringLiteral("SVColor"), QStringLiteral("NSNumber"), QStringLiteral("NSString")});
        return std::dynamic_pointer_cast<SVColor>(platform::KeyedUnarchiver::codingObject(object));
    } catch (const std::exception &) {
        return nullptr;
    }
}

std::shared_ptr<SVColor> backsideFallback()
{
    // Makes a new object on every call, so transitions that fall back to it do not share one
    // mutable colour.
    return std::make_shared<SVColor>(0.8, 0.8, 0.8, 0.7);
}

// `bounded(n)` gives 0 to n - 1, so four choices yield the offsets 0 to 3. The list must not be
// empty, because the result is dereferenced without a check.
template <class T> T randomElement(QRandomGenerator &draws, std::initializer_list<T> choices)
{
    return *(choices.begin() + draws.bounded(static_cast<quint32>(choices.size())));
}

// The same number for the same text in every run of the program.
quint32 stableSeed(const QString &text)
{
    // The arithmetic is unsigned, so the multiplication wraps at 32 bits in a defined way.
    // Characters are mixed in order, and an empty text returns the starting value. Changing a
    // constant or a step would change what a stored random transition becomes when read.
    quint32 hash = 2166136261u;
    for (const QChar character : text) {
        hash ^= character.unicode();
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

// The strings are looked up by the numeric value of the key, so their order must match the order
// of the `Key` enumerators. They also serve as property names and as keys in stored data, so
// altering one cuts the link to values already written.
QString toString(SVTransitionObject::Key key)
{
    static const QString names[] = {QStringLiteral("type"),
                                    QStringLiteral("duration"),
                                    QStringLiteral("angle"),
                                    QStringLiteral("softness"),
                                    QStringLiteral("amount"),
                                    QStringLiteral("direction"),
                                    QStringLiteral("option"),
                                    QStringLiteral("color"),
                                    QStringLiteral("pageCurlAngle"),
                                    QStringLiteral("pageCurlShadow"),
                                    QStringLiteral("pageCurlBacksideColor")};
    return names[static_cast<int>(key)];
}

SVTransitionObject::Values SVTransitionObject::Values::fromDefaults()
{
    Values values;
    // The type comes first because the per-type defaults below are looked up for it.
    values.type = defaultType();
    values.duration = defaultDuration();
    values.angle = defaultAngle(values.type);
    values.softness = defaultSoftness(values.type);
    values.amount = defaultAmount(values.type);
    values.direction = defaultDirection(values.type);
    values.option = defaultOption(values.type);
    values.color = defaultColor(values.type);
    values.pageCurlAngle = defaultPageCurlAngle();
    values.pageCurlShadow = defaultPageCurlShadow();
    values.pageCurlBacksideColor = defaultPageCurlBacksideColor();
    return values;
}

// Numbers are compared with a tolerance, so small rounding differences from storage do not count
// as a change: durations of 1.0 and 1.0005 are equal, 1.0 and 1.002 are not. The stored duration
// is compared, even for a cut.
bool SVTransitionObject::Values::operator==(const Values &other) const
{
    return type == other.type && std::abs(duration - other.duration) < 0.001 && std::abs(angle - other.angle) < 0.01 &&
           std::abs(softness - other.softness) < 0.001 && std::abs(amount - other.amount) < 0.01 &&
           direction == other.direction && option == other.option && SVColor::areEqual(color, other.color);
}

// Accepts no parent at all, but a parent of another class throws, because the duration limit and
// the neighbour lookups rely on casting it to a slide.
SVTransitionObject::SVTransitionObject(const std::shared_ptr<SVDocument> &document,
                                       const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(document, parent), m_values(Values::fromDefaults())
{
    Q_UNUSED(archiveClassRegistered);
    if (parent && !std::dynamic_pointer_cast<SVSlideObject>(parent))
        throw Error(Errors::inconsistentState, QStringLiteral("'parent' must be of type SVSlideObject"));
}

// Starts from the default constructor, so the page curl values come from the preferences. The
// given values are stored as they are, without correction, change messages or undo.
SVTransitionObject::SVTransitionObject(SVTransitionType type, double duration, double angle, double softness,
                                       double amount, qint64 direction, qint64 option,
                                       const std::shared_ptr<SVColor> &color)
    : SVTransitionObject()
{
    m_values.type = type;
    m_values.duration = duration;
    m_values.angle = angle;
    m_values.softness = softness;
    m_values.amount = amount;
    m_values.direction = direction;
    m_values.option = option;
    m_values.color = color;
}

// Starts from the defaults, so a field absent from the data can keep its value. An unknown type
// number is an error here, while the other two reading constructors turn it into a dissolve.
SVTransitionObject::SVTransitionObject(const platform::StructuredDecoder &decoder)
    : SVModelObject(decoder), m_values(Values::fromDefaults())
{
    const platform::KeyedDecodingContainer container = decoder.container();
    // The type is read by hand because its row in `fields()` names a key but no member.
    if (const std::optional<qint64> raw = container.decodeIfPresent<qint64>(toString(Key::type))) {
        const std::optional<SVTransitionType> type = SVTransitionType::fromRawValue(*raw);
        if (!type) {
            // The key is appended to the container's path so that the error points to the exact
            // entry that failed.
            QStringList path = container.codingPath();
            path.append(toString(Key::type));
            throw platform::CodingError(
                platform::CodingError::Kind::dataCorrupted,
                QStringLiteral("Cannot initialize SVTransitionType from invalid Int value %1").arg(*raw), path);
        }
        m_values.type = *type;
    }
    fields().decode(container, m_values);
    // Correction comes last because the permitted ranges depend on the type and on the values just
    // read.
    correctValues(Correction::reading);
}

// Absent numbers keep the default already in the field, since each read passes the current value
// as its own fallback. An absent type keeps the default type, but an unknown one becomes a
// dissolve.
SVTransitionObject::SVTransitionObject(const platform::PlistDictionary &plist,
                                       const std::shared_ptr<SVDocument> &document,
                                       const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(plist, document, parent), m_values(Values::fromDefaults())
{
    const auto integerAt = [&](Key key) { return plist.decodeIfPresent<qint64>(key); };
    const auto readDouble = [&](Key key, double &field) { field = plist.decodeIfPresent<double>(key).value_or(field); };
    if (const std::optional<qint64> raw = integerAt(Key::type))
        m_values.type = SVTransitionType::fromRawValue(*raw).value_or(SVTransitionType::dissolve);
    readDouble(Key::duration, m_values.duration);
    readDouble(Key::angle, m_values.angle);
    readDouble(Key::softness, m_values.softness);
    readDouble(Key::amount, m_values.amount);
    m_values.direction = integerAt(Key::direction).value_or(m_values.direction);
    m_values.option = integerAt(Key::option).value_or(m_values.option);
    if (const platform::PlistDictionary *dictionary = plist.dictionaryIfPresent(toString(Key::color)))
        m_values.color = SVModelObject::make<SVColor>(*dictionary, document, std::shared_ptr<platform::Object>());
    correctValues(Correction::reading);
}

SVTransitionObject::SVTransitionObject(platform::KeyedUnarchiver &coder)
    : SVModelObject(coder), m_values(Values::fromDefaults())
{
    // An entry that is missing or cannot be read counts as 0 (or no colour).
    const auto integer = [&](Key key) { return coder.decodeIfPresent<qint64>(key).value_or(0); };
    const auto number = [&](Key key) { return coder.decodeIfPresent<double>(key).value_or(0.0); };
    const auto color = [&](Key key) {
        SVColor::registerArchiveClass();
        return coder.decodeObjectOfIfPresent<SVColor>(key, {QStringLiteral("SVColor")});
    };
    // A missing type is first turned into 0 and then mapped like any other raw number, so the
    // dissolve applies only if that number is not a valid type.
    m_values.type = SVTransitionType::fromRawValue(integer(Key::type)).value_or(SVTransitionType::dissolve);
    m_values.duration = number(Key::duration);
    m_values.angle = number(Key::angle);
    m_values.softness = number(Key::softness);
    m_values.amount = number(Key::amount);
    m_values.direction = integer(Key::direction);
    m_values.option = integer(Key::option);
    m_values.color = color(Key::color);
    m_values.pageCurlAngle = number(Key::pageCurlAngle);
    m_values.pageCurlShadow = number(Key::pageCurlShadow);
    // The backside colour must not become null, so it is replaced only when the archive gives one.
    // The ordinary colour above may end up null.
    if (std::shared_ptr<SVColor> backside = color(Key::pageCurlBacksideColor))
        m_values.pageCurlBacksideColor = std::move(backside);
    correctValues(Correction::reading);
}

SVTransitionObject::~SVTransitionObject() = default;

// One table drives the structured coding and most of the properties, so a field added here takes
// part in both. The table is built on first use and then shared by all transitions.
const SVFields<SVTransitionObject::Values> &SVTransitionObject::fields()
{
    using V = Values;
    using Field = SVFields<V>::Field;
    static const SVFields<V> table({
        {toString(Key::type)},
        Field(toString(Key::duration), &V::duration)
            .updating(SVUpdateOptions::checkpoints)
            .ranging(0.0, 60.0)
            .inUnit(QStringLiteral("s")),
        {toString(Key::angle), &V::angle},
        Field(toString(Key::softness), &V::softness).ranging(0.0, 100.0).inUnit(QStringLiteral("%")),
        // The ranges of the amount and the option depend on the type.
        {toString(Key::amount), &V::amount},
        {toString(Key::direction), &V::direction},
        {toString(Key::option), &V::option},
        {toString(Key::color), &V::color},
        {toString(Key::pageCurlAngle), &V::pageCurlAngle},
        Field(toString(Key::pageCurlShadow), &V::pageCurlShadow).ranging(0.0, 1.0).inPercent(),
        {toString(Key::pageCurlBacksideColor), &V::pageCurlBacksideColor},
    });
    return table;
}

// Extends the base class table once and keeps the result. The generic rows write straight into
// `m_values` through `genericSet`, while properties that need extra rules are bound to their named
// accessors.
const platform::PropertyTable &SVTransitionObject::staticPropertyTable()
{
    using T = SVTransitionObject;
    static const platform::PropertyTable table = [] {
        const QStringList byType{toString(Key::type)};
        auto builder = platform::PropertyTable::derived<T>(SVModelObject::staticPropertyTable());
        // Exposed as the raw number, with `setTypeValue` as its setter, because a new type must be
        // validated and may force other values to change.
        builder.property(toString(Key::type), &T::typeValue, &T::setTypeValue);
        // The lambda is generic because the fields differ in value type. It passes on the update
        // options of the row, so a field's options apply to edits made by property name too.
        fields().addProperties(builder, &T::m_values,
                               [](T &transition, const auto &field, auto &storage, const auto &value) {
                                   transition.genericSet(field.key, value, storage, field.updates);
                               });
        // Redeclared in place: a cut reads no duration and the duration fits the slide; the colour may be
        // none, the backside colour never.
        builder.property(toString(Key::duration), &T::duration, &T::setDuration)
            .property(toString(Key::color), &T::color, &T::setColor)
            .property(toString(Key::pageCurlBacksideColor), &T::pageCurlBacksideColor, &T::setPageCurlBacksideColor)
            // Shown by the options panel and the storyboard; writes are ignored.
            .property(
                QStringLiteral("displayName"), &T::displayName, [](T &, const QString &) {}, byType)
            .property(
                QStringLiteral("deselectedIcon"), &T::deselectedIcon, [](T &, const std::optional<QImage> &) {}, byType)
            .property(
                QStringLiteral("selectedIcon"), &T::selectedIcon, [](T &, const std::optional<QImage> &) {}, byType);
        return builder.build();
    }();
    return table;
}

const platform::PropertyTable &SVTransitionObject::propertyTable() const
{
    return staticPropertyTable();
}

void SVTransitionObject::setType(SVTransitionType type)
{
    setTypeValue(type.rawValue());
}

// Does nothing when the object is locked, the number is unchanged or the number names no type.
// Otherwise the order is announce, store, correct the dependent values, and register the undo
// step.
void SVTransitionObject::setTypeValue(qint64 raw)
{
    if (locked() || raw == typeValue())
        return;
    const std::optional<SVTransitionType> type = SVTransitionType::fromRawValue(raw);
    if (!type)
        return;
    publishObjectWillChange();
    // Kept before the assignment because correction may replace the type once more when random was
    // requested, and undo must return to the type before the whole edit.
    const qint64 old = typeValue();
    willChangeValue(toString(Key::type));
    m_values.type = *type;
    didChangeValue(toString(Key::type));
    // Runs after the new type is in place, so its ranges apply. For example, an option of 1000
    // allowed for a fade is not allowed for a push and becomes the default option of push, 0 when
    // none is stored.
    validateValues();
    // Undo calls this same setter, which registers the opposite step in turn. After a random pick,
    // that opposite step holds the concrete type, so redo returns to the pick instead of drawing
    // again.
    registerUndo(toString(Key::type),
                 [old](SVModelObject &target) { static_cast<SVTransitionObject &>(target).setTypeValue(old); });
}

double SVTransitionObject::duration() const
{
    // A cut reports no duration, although the stored number is not touched here. Code that reads
    // `m_values.duration` directly, such as the encoders and `description`, sees the stored
    // number.
    return m_values.type == SVTransitionType::cut ? 0.0 : m_values.duration;
}

// With a parent slide, the value is limited to the slide's length: 8 on a slide of 5 becomes 5,
// and -1 becomes 0. Without a slide this function adds no limit.
void SVTransitionObject::setDuration(double duration)
{
    const std::shared_ptr<SVSlideObject> slide = std::dynamic_pointer_cast<SVSlideObject>(parent());
    const auto fitSlide = [slide](double value) {
        // `std::clamp` requires its lower bound not to exceed the upper one, so a negative slide
        // duration is raised to 0 first.
        return slide ? std::clamp(value, 0.0, std::max(0.0, slide->duration())) : value;
    };
    const QString key = toString(Key::duration);
    genericSet(key, duration, m_values.duration, fields().updates(key), fitSlide);
}

void SVTransitionObject::setAngle(double angle)
{
    genericSet(toString(Key::angle), angle, m_values.angle);
}

void SVTransitionObject::setSoftness(double softness)
{
    genericSet(toString(Key::softness), softness, m_values.softness);
}

void SVTransitionObject::setAmount(double amount)
{
    genericSet(toString(Key::amount), amount, m_values.amount);
}

void SVTransitionObject::setDirection(qint64 direction)
{
    genericSet(toString(Key::direction), direction, m_values.direction);
}

void SVTransitionObject::setOption(qint64 option)
{
    genericSet(toString(Key::option), option, m_values.option);
}

// Uses the optional variant because null is a valid value here and means no colour.
void SVTransitionObject::setColor(const std::shared_ptr<SVColor> &color)
{
    genericSetOptional(toString(Key::color), color, m_values.color);
}

void SVTransitionObject::setPageCurlAngle(double angle)
{
    genericSet(toString(Key::pageCurlAngle), angle, m_values.pageCurlAngle);
}

void SVTransitionObject::setPageCurlShadow(double shadow)
{
    genericSet(toString(Key::pageCurlShadow), shadow, m_values.pageCurlShadow);
}

void SVTransitionObject::setPageCurlBacksideColor(const std::shared_ptr<SVColor> &color)
{
    // Null is ignored rather than stored, which keeps the rule that a backside colour is always
    // present.
    if (color)
        genericSet(toString(Key::pageCurlBacksideColor), color, m_values.pageCurlBacksideColor);
}

void SVTransitionObject::validateValues()
{
    correctValues(Correction::edit);
}

// Applies one correction in the way the mode asks for. An edit goes through the setter, with its
// change messages and limits, while reading assigns the field directly because the object is still
// being constructed.
template <class T>
void SVTransitionObject::correct(Correction correction, T Values::*field, T value,
                                 void (SVTransitionObject::*setter)(T))
{
    if (correction == Correction::edit)
        (this->*setter)(value);
    else
        m_values.*field = value;
}

// Brings option, direction and amount into the range of the current type and leaves values that
// already fit unchanged. Both bounds of an amount are allowed: a zoom keeps 2 and 1000, while 1 is
// replaced by the default amount, 20 when none is stored. Types without a case are left as they
// are.
void SVTransitionObject::correctValues(Correction correction)
{
    const auto keepOption = [this, correction](std::initializer_list<qint64> allowed, qint64 fallback) {
        if (std::find(allowed.begin(), allowed.end(), m_values.option) == allowed.end())
            correct(correction, &Values::option, fallback, &SVTransitionObject::setOption);
    };
    const auto keepDirection = [this, correction](SVTransitionType type) {
        if (m_values.direction != 0 && m_values.direction != 1)
            correct(correction, &Values::direction, defaultDirection(type), &SVTransitionObject::setDirection);
    };
    const auto keepAmount = [this, correction](double lowest, double highest, double fallback) {
        if (m_values.amount < lowest || m_values.amount > highest)
            correct(correction, &Values::amount, fallback, &SVTransitionObject::setAmount);
    };
    // Copied so that the switch and the fallbacks refer to the same type throughout.
    const SVTransitionType type = m_values.type;
    switch (type) {
    case Type::fade:
        keepOption({0, 1, 2, 1000}, defaultOption(type));
        break;
    case Type::slide:
    case Type::push:
    case Type::shuffle:
        keepOption({0, 1}, defaultOption(type));
        break;
    case Type::thumbThrough:
        keepDirection(type);
        keepOption({0, 1}, defaultOption(type));
        break;
    case Type::circularWipe:
    case Type::angularWipe:
    case Type::twirl:
        keepDirection(type);
        break;
    case Type::zoom:
        keepDirection(type);
        keepAmount(2, 1000, defaultAmount(type));
        break;
    case Type::pixelate:
        keepAmount(10, 1000, defaultAmount(type));
        break;
    case Type::blinds:
        keepAmount(2, 30, defaultAmount(type));
        break;
    case Type::barnDoor:
        keepOption({0, 1}, 0);
        break;
    case Type::blur:
        // The fallback is fixed because `defaultAmount` has no built-in value for blur: without a
        // stored entry it would return 0, which lies outside this range.
        keepAmount(50, 1000, 500);
        break;
    case Type::random:
        randomizeValues(correction);
        break;
    default:
        break;
    }
}

// Replaces the random type by a concrete one and draws new values for it. An edit uses the global
// generator, so repeated requests differ. Reading uses a generator seeded from `uuid()`, so the
// same object data resolves to the same transition each time, provided the candidates stay the
// same.
void SVTransitionObject::randomizeValues(Correction correction)
{
    QRandomGenerator seeded(stableSeed(uuid()));
    // A reference, so that successive draws advance the one chosen generator. For reading, the
    // order of the draws below is part of the result: moving or adding one changes the values that
    // follow it.
    QRandomGenerator &draws = correction == Correction::edit ? *QRandomGenerator::global() : seeded;
    if (correction == Correction::edit) {
        // The pick is stored as it is; the setter that asked for random has announced the change already.
        willChangeValue(toString(Key::type));
        // Assigned directly because `setTypeValue` would run the correction again and register a
        // second undo step.
        m_values.type = SVTransitionType::pickRandomCanditate();
        didChangeValue(toString(Key::type));
    } else {
        // An empty candidate list falls back to a dissolve, which also avoids asking for a number
        // below 0 and indexing an empty vector.
        const std::vector<SVTransitionType> candidates = SVTransitionType::randomCanditates();
        m_values.type = candidates.empty() ? SVTransitionType(SVTransitionType::dissolve)
                                           : candidates[draws.bounded(static_cast<quint32>(candidates.size()))];
    }
    // Asks `duration()` rather than the field, so a picked cut also counts as 0 and has its stored
    // duration replaced by the default.
    if (duration() == 0.0)
        correct(correction, &Values::duration, defaultDuration(), &SVTransitionObject::setDuration);
    correct(correction, &Values::direction, randomElement<qint64>(draws, {0, 1}), &SVTransitionObject::setDirection);
    correct(correction, &Values::angle, randomElement<double>(draws, {0.0, 90.0, 180.0, 270.0}),
            &SVTransitionObject::setAngle);
    correct(correction, &Values::softness, randomElement<double>(draws, {0.0, 20.0, 50.0, 100.0}),
            &SVTransitionObject::setSoftness);
    // The draw lies from 0 up to but not including 1, so the amount runs from 1 to just under
    // 1000. A draw of 0.5 gives 500.5.
    correct(correction, &Values::amount, 1.0 + draws.generateDouble() * 999.0, &SVTransitionObject::setAmount);
    correct(correction, &Values::option, qint64(draws.bounded(2)), &SVTransitionObject::setOption);
    // The draws ignore the type, so a second pass fits them to the pick: 500.5 is kept for a zoom
    // but exceeds the 30 of blinds and becomes the default, 7 when none is stored. The candidates
    // must not include random, or this call would start another draw.
    correctValues(correction);
}

// The position is that of the parent slide, so a transition without one has no index.
std::optional<qint64> SVTransitionObject::index() const
{
    const std::shared_ptr<SVSlideObject> slide = std::dynamic_pointer_cast<SVSlideObject>(parent());
    return slide ? slide->index() : std::nullopt;
}

// Goes through the slide order, as transitions hold no links to each other. The result is null
// without a parent slide or without a slide before it.
std::shared_ptr<SVTransitionObject> SVTransitionObject::prev() const
{
    const std::shared_ptr<SVSlideObject> slide = std::dynamic_pointer_cast<SVSlideObject>(parent());
    const std::shared_ptr<SVSlideObject> before = slide ? slide->prev() : nullptr;
    return before ? before->transitionObject() : nullptr;
}

std::shared_ptr<SVTransitionObject> SVTransitionObject::succ() const
{
    const std::shared_ptr<SVSlideObject> slide = std::dynamic_pointer_cast<SVSlideObject>(parent());
    const std::shared_ptr<SVSlideObject> after = slide ? slide->succ() : nullptr;
    return after ? after->transitionObject() : nullptr;
}

// The colour is a child model object and has to follow the transition to its new document.
void SVTransitionObject::setDocument(const std::shared_ptr<SVDocument> &document)
{
    SVModelObject::setDocument(document);
    if (m_values.color)
        m_values.color->setDocument(document);
}

void SVTransitionObject::documentWillClose()
{
    // The child is told first, while the transition has not yet gone through the base class's
    // closing step.
    if (m_values.color)
        m_values.color->documentWillClose();
    SVModelObject::documentWillClose();
}

void SVTransitionObject::setParent(const std::shared_ptr<platform::Object> &parent)
{
    const std::shared_ptr<SVSlideObject> slide = std::dynamic_pointer_cast<SVSlideObject>(parent);
    // Checked before the base class is called, so a refused parent leaves the current one in
    // place. Null is allowed and detaches the transition.
    if (parent && !slide)
        throw Error(Errors::inconsistentState, QStringLiteral("'parent' must be of type SVSlideObject"));
    SVModelObject::setParent(parent);
    if (!slide)
        return;
    // Reached only with a slide. The base class has taken the new parent by now, which matters
    // because `setDuration` reads `parent()` to find its limit.
    setParentOfChildObjects();
    setDuration(std::min(duration(), slide->duration()));
}

void SVTransitionObject::setParentOfChildObjects()
{
    // `lock` gives null while no shared pointer owns this object, for example during construction,
    // so the colour gets its real parent only from a later call such as the one in `setParent`.
    if (m_values.color)
        m_values.color->setParent(weak_from_this().lock());
}

// Builds a text block with one indented line per value. It prints the stored duration, so a cut
// may show a number other than the 0 from `duration()`.
QString SVTransitionObject::description() const
{
    const QString indent = descriptionIndent();
    QString text;
    const auto line = [&](const QString &content) { text += indent + content + u'\n'; };
    line(QStringLiteral("SVTransitionObject"));
    line(QStringLiteral("{"));
    line(QStringLiteral("    type = ") + m_values.type.name());
    line(QStringLiteral("    duration = ") + QString::number(m_values.duration));
    line(QStringLiteral("    angle = ") + QString::number(m_values.angle));
    line(QStringLiteral("    softness = ") + QString::number(m_values.softness));
    line(QStringLiteral("    amount = ") + QString::number(m_values.amount));
    line(QStringLiteral("    direction = ") + QString::number(m_values.direction));
    line(QStringLiteral("    option = ") + QString::number(m_values.option));
    line(QStringLiteral("    color = ") + (m_values.color ? m_values.color->description() : QStringLiteral("nil")));
    line(QStringLiteral("}"));
    return text;
}

void SVTransitionObject::encode(platform::StructuredEncoder &encoder) const
{
    SVModelObject::encode(encoder);
    platform::KeyedEncodingContainer &container = encoder.container();
    // Written by hand, matching the separate read in the decoding constructor, because the table
    // row of the type has no member to encode.
    container.encode(toString(Key::type), static_cast<qint64>(m_values.type.rawValue()));
    fields().encode(container, m_values);
}

// Keys and number types mirror what the plist constructor reads. A value added on one side has to
// be added on the other.
platform::PlistDictionary SVTransitionObject::plist() const
{
    platform::PlistDictionary dictionary = SVModelObject::plist();
    dictionary.insert(toString(Key::type), platform::PlistValue(static_cast<qint64>(m_values.type.rawValue())));
    dictionary.insert(toString(Key::duration), platform::PlistValue(m_values.duration));
    dictionary.insert(toString(Key::angle), platform::PlistValue(m_values.angle));
    dictionary.insert(toString(Key::softness), platform::PlistValue(m_values.softness));
    dictionary.insert(toString(Key::amount), platform::PlistValue(m_values.amount));
    dictionary.insert(toString(Key::direction), platform::PlistValue(m_values.direction));
    dictionary.insert(toString(Key::option), platform::PlistValue(m_values.option));
    // A plist dictionary is built from the colour itself, so without a colour the key is left out.
    if (m_values.color)
        dictionary.insert(toString(Key::color), platform::PlistValue(m_values.color->plist()));
    return dictionary;
}

// Writes the fields one by one under the keys the unarchiving constructor reads. That constructor
// takes a missing number as 0, so a key dropped here would come back as 0 and not as the user's
// default.
void SVTransitionObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVModelObject::encodeWith(archiver);
    archiver.encode(toString(Key::type), static_cast<qint64>(m_values.type.rawValue()));
    archiver.encode(toString(Key::duration), m_values.duration);
    archiver.encode(toString(Key::angle), m_values.angle);
    archiver.encode(toString(Key::softness), m_values.softness);
    archiver.encode(toString(Key::amount), m_values.amount);
    archiver.encode(toString(Key::direction), m_values.direction);
    archiver.encode(toString(Key::option), m_values.option);
    archiver.encode(toString(Key::color), m_values.color);
    archiver.encode(toString(Key::pageCurlAngle), m_values.pageCurlAngle);
    archiver.encode(toString(Key::pageCurlShadow), m_values.pageCurlShadow);
    archiver.encode(toString(Key::pageCurlBacksideColor), m_values.pageCurlBacksideColor);
}

bool SVTransitionObject::upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings)
{
    // The results are collected in separate constants so that all three upgrades run. Joined
    // directly with `||`, the first one to report a change would skip the rest.
    const bool identity = SVModelObject::upgrade(targetVersion, settings);
    const bool colorChanged = m_values.color && m_values.color->upgrade(targetVersion, settings);
    const bool backsideChanged =
        m_values.pageCurlBacksideColor && m_values.pageCurlBacksideColor->upgrade(targetVersion, settings);
    return identity || colorChanged || backsideChanged;
}

// Gives callers that hold a base class pointer a new object of this class. The values come from
// the decoder, not from this transition.
std::shared_ptr<SVModelObject> SVTransitionObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVTransitionObject>(decoder);
}

// Class-level defaults.

SVTransitionType SVTransitionObject::defaultType()
{
    const QVariant stored = platform::prefs().value(defaultsRow(Key::type));
    const std::optional<platform::detail::Number> number = platform::detail::numberIn(stored);
    // A missing preference, a number not flagged as an integer and an integer that names no type
    // all lead to a dissolve.
    if (!number || !number->isInteger)
        return SVTransitionType::dissolve;
    return SVTransitionType::fromRawValue(number->integer).value_or(SVTransitionType::dissolve);
}

void SVTransitionObject::setDefaultType(SVTransitionType type)
{
    platform::prefs().setValue(defaultsRow(Key::type), static_cast<qint64>(type.rawValue()));
}

// The range is checked on reading, so a preference outside it is replaced by 1 second whichever
// way it got there.
double SVTransitionObject::defaultDuration()
{
    const std::optional<double> seconds =
        platform::detail::numberAs<double>(platform::prefs().value(defaultsRow(Key::duration)));
    return seconds && isAcceptedDefaultDuration(*seconds) ? *seconds : 1.0;
}

bool SVTransitionObject::isAcceptedDefaultDuration(double duration)
{
    // Both ends are excluded: 4.9 is accepted, while 0 and 5 are not.
    return duration > 0.0 && duration < 5.0;
}

void SVTransitionObject::setDefaultDuration(double duration)
{
    platform::prefs().setValue(defaultsRow(Key::duration), duration);
}

// A page curl starts at 285 unless an angle is stored for it, and other types start at 0.
double SVTransitionObject::defaultAngle(SVTransitionType type)
{
    return perTypeNumber(Key::angle, type, type == SVTransitionType::pageCurl ? 285.0 : 0.0);
}

void SVTransitionObject::setDefaultAngle(double angle, SVTransitionType type)
{
    storePerTypeEntry(Key::angle, EntryKind::number, type, angle);
}

double SVTransitionObject::defaultSoftness(SVTransitionType type)
{
    return perTypeNumber(Key::softness, type, 0.0);
}

void SVTransitionObject::setDefaultSoftness(double softness, SVTransitionType type)
{
    storePerTypeEntry(Key::softness, EntryKind::number, type, softness);
}

// The built-in amounts lie inside the ranges that `correctValues` enforces: 20 in 2 to 1000, 200
// in 10 to 1000 and 7 in 2 to 30. Keep them there when changing either side, since correction uses
// them as replacements.
double SVTransitionObject::defaultAmount(SVTransitionType type)
{
    double fallback = 0.0;
    if (type == SVTransitionType::zoom)
        fallback = 20.0;
    else if (type == SVTransitionType::pixelate)
        fallback = 200.0;
    else if (type == SVTransitionType::blinds)
        fallback = 7.0;
    return perTypeNumber(Key::amount, type, fallback);
}

void SVTransitionObject::setDefaultAmount(double amount, SVTransitionType type)
{
    storePerTypeEntry(Key::amount, EntryKind::number, type, amount);
}

qint64 SVTransitionObject::defaultDirection(SVTransitionType type)
{
    // These four types start with direction 1, the others with 0, and a stored entry overrides
    // both.
    const bool turnsByDefault = type == SVTransitionType::circularWipe || type == SVTransitionType::angularWipe ||
                                type == SVTransitionType::twirl || type == SVTransitionType::zoom;
    return perTypeInteger(Key::direction, type, turnsByDefault ? 1 : 0);
}

void SVTransitionObject::setDefaultDirection(qint64 direction, SVTransitionType type)
{
    storePerTypeEntry(Key::direction, EntryKind::integer, type, direction);
}

qint64 SVTransitionObject::defaultOption(SVTransitionType type)
{
    return perTypeInteger(Key::option, type, 0);
}

void SVTransitionObject::setDefaultOption(qint64 option, SVTransitionType type)
{
    storePerTypeEntry(Key::option, EntryKind::integer, type, option);
}

// Black stands in both when no colour is stored for the type and when the stored bytes cannot be
// read, so the result does not depend on intact preferences.
std::shared_ptr<SVColor> SVTransitionObject::defaultColor(SVTransitionType type)
{
    const std::optional<QVariant> entry = perTypeEntry(Key::color, EntryKind::data, type);
    std::shared_ptr<SVColor> color = entry ? unarchivedColor(entry->toByteArray()) : nullptr;
    return color ? color : SVColor::black();
}

// A null colour, or one that fails to archive, leaves the earlier default in place instead of
// clearing it.
void SVTransitionObject::setDefaultColor(const std::shared_ptr<SVColor> &color, SVTransitionType type)
{
    if (const std::optional<QByteArray> data = archivedColor(color))
        storePerTypeEntry(Key::color, EntryKind::data, type, *data);
}

// Kept as a single number rather than a dictionary, because the page curl settings do not vary by
// type.
double SVTransitionObject::defaultPageCurlAngle()
{
    return platform::detail::numberAs<double>(platform::prefs().value(defaultsRow(Key::pageCurlAngle))).value_or(0.0);
}

void SVTransitionObject::setDefaultPageCurlAngle(double angle)
{
    platform::prefs().setValue(defaultsRow(Key::pageCurlAngle), angle);
}

double SVTransitionObject::defaultPageCurlShadow()
{
    return platform::detail::numberAs<double>(platform::prefs().value(defaultsRow(Key::pageCurlShadow))).value_or(0.0);
}

void SVTransitionObject::setDefaultPageCurlShadow(double shadow)
{
    platform::prefs().setValue(defaultsRow(Key::pageCurlShadow), shadow);
}

std::shared_ptr<SVColor> SVTransitionObject::defaultPageCurlBacksideColor()
{
    const QVariant stored = platform::prefs().value(defaultsRow(Key::pageCurlBacksideColor));
    // The exact type check keeps text and other convertible values away from the unarchiver, and
    // each failure ends in the built-in backside colour.
    std::shared_ptr<SVColor> color =
        stored.metaType() == QMetaType::fromType<QByteArray>() ? unarchivedColor(stored.toByteArray()) : nullptr;
    return color ? color : backsideFallback();
}

void SVTransitionObject::setDefaultPageCurlBacksideColor(const std::shared_ptr<SVColor> &color)
{
    if (const std::optional<QByteArray> data = archivedColor(color))
        platform::prefs().setValue(defaultsRow(Key::pageCurlBacksideColor), *data);
}

// Registers the shared preference table, whose rows are also the ones `defaultsRow` hands out for
// reading and writing.
void SVTransitionObject::registerDefaultPrefs()
{
    platform::prefs().registerDefaults(SVModelPreferences::shared());
}

// Gives the built-in backside colour in the same archived form that `defaultPageCurlBacksideColor`
// reads. If archiving fails the result is an invalid variant, which that reader treats like a
// missing value.
QVariant SVTransitionObject::archivedPageCurlBacksideFallback()
{
    const std::optional<QByteArray> data = archivedColor(backsideFallback());
    return data ? QVariant(*data) : QVariant();
}
