/*
 * Holds a marker's time, active flag and optional name, and reads and writes them in three
 * formats: structured, property list and keyed archive. The setters go through the base class, and
 * those for time and flag also hand over timingDidChange, which clears the parent's cached marker
 * times and announces a change on the parent. A marker does not store its position: index searches
 * the parent's list, and prev and succ build on that. They therefore give nothing for a marker
 * whose parent is not an audio object.
 */
#include "SVAudioMarker.h"

#include "slideshow/SVAudioObject.h"

#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/ValueHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

// These words are also the keys written into property lists, so changing one would leave existing
// data unread. The return after the switch covers values outside the enum.
QString toString(SVAudioMarker::Key key)
{
    switch (key) {
    case SVAudioMarker::Key::time:
        return QStringLiteral("time");
    case SVAudioMarker::Key::active:
        return QStringLiteral("active");
    case SVAudioMarker::Key::name:
        return QStringLiteral("name");
    }
    return QString();
}

std::optional<SVAudioMarker::Key> SVAudioMarker::keyFromString(const QString &text)
{
    // Comparing with toString keeps both directions in step, but a new key must be added to this
    // list by hand. The match is case-sensitive: "Time" gives nullopt.
    for (const Key key : {Key::time, Key::active, Key::name}) {
        if (toString(key) == text)
            return key;
    }
    return std::nullopt;
}

// Times are compared with a tolerance, so equality does not carry over: 1.0 equals 1.0006 and
// 1.0006 equals 1.0012, yet 1.0 differs from 1.0012. A NaN time equals nothing, itself included.
bool SVAudioMarker::Values::operator==(const Values &other) const
{
    // A difference that is 0.001 but for the rounding of the times themselves (10.001 − 10.0) is not less.
    constexpr double tolerance = 0.001;
    const double difference = std::abs(time - other.time);
    // The allowance grows with the larger time, as floating-point error does. Near 10 it is about
    // 9e-15, enough to keep 10.0 and 10.001 apart although their computed difference falls
    // slightly below 0.001.
    const double rounding = 4 * std::numeric_limits<double>::epsilon() * std::max(std::abs(time), std::abs(other.time));
    return difference < tolerance - rounding && active == other.active && name == other.name;
}

// Construction

SVAudioMarker::SVAudioMarker(double time, bool active, std::optional<QString> name)
    : SVModelObject(nullptr, nullptr), m_values{time, active, std::move(name)}
{
}

SVAudioMarker::SVAudioMarker(const Values &values) : SVModelObject(nullptr, nullptr), m_values(values)
{
}

SVAudioMarker::SVAudioMarker(const platform::StructuredDecoder &decoder) : SVModelObject(decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    // A missing key leaves the member at the value Values starts with; the same holds for the flag
    // and the name.
    if (const std::optional<double> time = container.decodeIfPresent<double>(Key::time))
        m_values.time = *time;
    if (const std::optional<bool> active = container.decodeIfPresent<bool>(Key::active))
        m_values.active = *active;
    if (std::optional<QString> name = container.decodeIfPresent<QString>(Key::name))
        m_values.name = std::move(name);
}

SVAudioMarker::SVAudioMarker(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(plist, document, parent)
{
    // Falling back on the member's own value has the same effect as the if form in the structured
    // reader: an absent key changes nothing.
    m_values.time = plist.decodeIfPresent<double>(Key::time).value_or(m_values.time);
    m_values.active = plist.decodeIfPresent<bool>(Key::active).value_or(m_values.active);
    if (std::optional<QString> name = plist.decodeIfPresent<QString>(Key::name))
        m_values.name = std::move(name);
}

SVAudioMarker::SVAudioMarker(platform::KeyedUnarchiver &coder) : SVModelObject(coder)
{
    // The archive holds time and flag as number objects; an inline scalar is read as well. Anything but a
    // string is no name.
    m_values.time = coder.decodeIfPresent<double>(Key::time).value_or(0.0);
    // Here the fallback is a literal, not the member's starting value, so a change to the defaults
    // in Values would not reach this reader.
    m_values.active = coder.decodeIfPresent<bool>(Key::active).value_or(false);
    m_values.name = coder.decodeIfPresent<QString>(Key::name);
}

// Properties

const platform::PropertyTable &SVAudioMarker::staticPropertyTable()
{
    // Built once, on top of the base class's table. The names are the same strings the setters
    // pass on when a value changes.
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<SVAudioMarker>(SVModelObject::staticPropertyTable())
            .property(QStringLiteral("time"), &SVAudioMarker::time, &SVAudioMarker::setTime)
            .property(QStringLiteral("active"), &SVAudioMarker::active, &SVAudioMarker::setActive)
            .property(QStringLiteral("name"), &SVAudioMarker::name, &SVAudioMarker::setName)
            .build();
    return table;
}

const platform::PropertyTable &SVAudioMarker::propertyTable() const
{
    return staticPropertyTable();
}

void SVAudioMarker::setTime(double time)
{
    // The setter passes its own key to timingDidChange, and setActive passes another, so observers
    // of the parent can tell a moved marker from one switched on or off.
    genericSet(QStringLiteral("time"), time, m_values.time, {UpdateOptions::checkpoints}, Identity(),
               [this] { timingDidChange(QString(SVAudioObject::audioMarkersTimeKey)); });
}

void SVAudioMarker::setActive(bool active)
{
    genericSet(QStringLiteral("active"), active, m_values.active, {UpdateOptions::checkpoints}, Identity(),
               [this] { timingDidChange(QString(SVAudioObject::audioMarkersActiveKey)); });
}

void SVAudioMarker::setName(const std::optional<QString> &name)
{
    // No timing callback is passed: renaming a marker leaves the parent's cached times as they
    // are.
    genericSetOptional(QStringLiteral("name"), name, m_values.name);
}

void SVAudioMarker::timingDidChange(const QString &key)
{
    // Cleared before the notifications below, so that an observer reading the times in response
    // does not get the old cached ones.
    if (const std::shared_ptr<SVAudioObject> item = audioObject())
        item->setCachedAudioMarkerTimes(std::nullopt);
    // Any parent is notified, whatever its type; only the cache above needs an audio object.
    if (const std::shared_ptr<platform::Object> owner = parent()) {
        owner->willChangeValue(key);
        owner->didChangeValue(key);
    }
}

// Neighbours

std::shared_ptr<SVAudioObject> SVAudioMarker::audioObject() const
{
    return std::dynamic_pointer_cast<SVAudioObject>(parent());
}

std::optional<qint64> SVAudioMarker::index() const
{
    const std::shared_ptr<SVAudioObject> item = audioObject();
    if (!item)
        return std::nullopt;
    const std::vector<std::shared_ptr<SVAudioMarker>> &markers = item->audioMarkers();
    for (std::size_t i = 0; i < markers.size(); ++i) {
        // Compared by address, not with operator==, because two markers less than a millisecond
        // apart can be equal and the search would then stop at the wrong one.
        if (markers[i].get() == this)
            return static_cast<qint64>(i);
    }
    return std::nullopt;
}

std::shared_ptr<SVAudioMarker> SVAudioMarker::neighbour(qsizetype offset) const
{
    const std::optional<qsizetype> position = index();
    if (!position)
        return nullptr;
    // audioObject() needs no null check, since index() only yields a position when there is one.
    // The sum may fall outside the list: prev of the first marker asks for -1, and succ of the
    // last asks for the list's size. Range handling is left to the called method.
    return audioObject()->objectInAudioMarkersAtIndex(*position + offset);
}

std::shared_ptr<SVAudioMarker> SVAudioMarker::prev() const
{
    return neighbour(-1);
}

std::shared_ptr<SVAudioMarker> SVAudioMarker::succ() const
{
    return neighbour(1);
}

// Gives only the time, rounded to milliseconds: 1.23456 becomes 1234.56, then 1235, then "1.235".
QString SVAudioMarker::description() const
{
    // std::round takes halves away from zero.
    return platform::shortestString(std::round(m_values.time * 1000.0) / 1000.0);
}

// Coding

void SVAudioMarker::encode(platform::StructuredEncoder &encoder) const
{
    // The base class writes its part first. Time and flag are written even at their defaults,
    // while an unset name leaves no key, which the decoder constructor accepts.
    SVModelObject::encode(encoder);
    platform::KeyedEncodingContainer &container = encoder.container();
    container.encode(Key::time, m_values.time);
    container.encode(Key::active, m_values.active);
    container.encodeIfPresent(Key::name, m_values.name);
}

platform::PlistDictionary SVAudioMarker::plist() const
{
    platform::PlistDictionary plist = SVModelObject::plist();
    plist.insert(toString(Key::time), m_values.time);
    plist.insert(toString(Key::active), m_values.active);
    // Property lists have no null value, so a missing entry stands for no name.
    if (m_values.name)
        plist.insert(toString(Key::name), *m_values.name);
    return plist;
}

void SVAudioMarker::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVModelObject::encodeWith(archiver);
    archiver.encode(Key::time, QVariant(m_values.time));
    archiver.encode(Key::active, QVariant(m_values.active));
    if (m_values.name)
        archiver.encode(Key::name, *m_values.name);
}

void SVAudioMarker::registerArchiveClass()
{
    // The comma expression gives the registration call a value to initialise the static with, so
    // it runs once however often this function is called, also across threads.
    static const bool registered = (SVModelObject::registerArchiveClass<SVAudioMarker>(), true);
    Q_UNUSED(registered);
}

// This object only supplies the type: the new marker is filled from the decoder, and none of the
// current values are copied.
std::shared_ptr<SVModelObject> SVAudioMarker::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVAudioMarker>(decoder);
}
