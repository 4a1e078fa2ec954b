/*
 * Keeps a list of favourite colours in the user defaults as an XML property list. No list is held
 * in memory: colors() decodes the stored bytes at each call, and add() and remove() read the list,
 * change it and write it back whole through setColors(). Data that can't be used is replaced as a
 * whole by the default colours, never in part.
 */
#include "HVColorFavorites.h"

#include "model/SVColor.h"
#include "platform/coding/PropertyList.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/UserDefaults.h"

#include <QMetaType>
#include <cmath>

namespace {

// Each colour is a small dictionary; room for the model object's own keys too.
constexpr qint64 valuesPerColor = 16;

bool isFinite(const SVColor &color)
{
    const SVColor::Values v = color.values();
    return std::isfinite(v.r) && std::isfinite(v.g) && std::isfinite(v.b) && std::isfinite(v.a);
}

} // namespace

// The one instance is built at the first call and lives until the program ends.
HVColorFavorites &HVColorFavorites::shared()
{
    static HVColorFavorites favorites;
    return favorites;
}

HVColorFavorites::HVColorFavorites(platform::UserDefaults *defaults) : m_defaults(defaults)
{
}

platform::UserDefaults &HVColorFavorites::defaults() const
{
    // The given defaults are not owned and must outlive this object; without them the program's
    // preferences are used.
    return m_defaults ? *m_defaults : platform::prefs();
}

std::vector<std::shared_ptr<SVColor>> HVColorFavorites::defaultColors()
{
    return {std::make_shared<SVColor>(0.0, 0.0, 0.0, 1.0), std::make_shared<SVColor>(0.5, 0.5, 0.5, 1.0),
            std::make_shared<SVColor>(1.0, 1.0, 1.0, 1.0)};
}

QByteArray HVColorFavorites::encode(const std::vector<std::shared_ptr<SVColor>> &colors)
{
    platform::PlistArray array;
    array.reserve(colors.size());
    for (const auto &color : colors) {
        // Null entries are skipped, so the stored list can be shorter than the one given.
        if (color)
            array.push_back(platform::StructuredEncoder::encodeToValue(*color));
    }
    return platform::PropertyList::writeXML(platform::PlistValue(std::move(array)));
}

std::vector<std::shared_ptr<SVColor>> HVColorFavorites::decode(const QVariant &stored)
{
    // Also covers a key that was never set. A stored empty list is different: it decodes to no
    // colours, so removing every favourite does not bring the defaults back.
    if (stored.typeId() != QMetaType::QByteArray)
        return defaultColors();
    try {
        const platform::PropertyList::Limits limits{8, (maximumStoredCount + 1) * valuesPerColor, 1 << 20};
        const platform::PlistValue root = platform::PropertyList::read(stored.toByteArray(), limits);
        const platform::PlistArray *entries = root.arrayIf();
        if (!entries || static_cast<qsizetype>(entries->size()) > maximumStoredCount)
            return defaultColors();
        std::vector<std::shared_ptr<SVColor>> colors;
        colors.reserve(entries->size());
        for (const platform::PlistValue &entry : *entries) {
            auto color = std::make_shared<SVColor>(platform::StructuredDecoder(entry));
            // One channel that is infinite or NaN rejects the whole list, including the colours
            // already read.
            if (!isFinite(*color))
                return defaultColors();
            colors.push_back(std::move(color));
        }
        return colors;
    } catch (const std::exception &) {
        return defaultColors();
    }
}

std::vector<std::shared_ptr<SVColor>> HVColorFavorites::colors() const
{
    return decode(defaults().value(QString::fromLatin1(colorsKey)));
}

void HVColorFavorites::setColors(const std::vector<std::shared_ptr<SVColor>> &colors)
{
    // Sent before the write, so a listener that reads colors() during the call still gets the old
    // list.
    m_objectWillChange.send();
    defaults().setValue(QString::fromLatin1(colorsKey), encode(colors));
}

void HVColorFavorites::add(const std::shared_ptr<const SVColor> &color)
{
    if (!color)
        return;
    // The list gets its own object with the same channel values, since the argument is const and
    // belongs to the caller.
    auto copy = std::make_shared<SVColor>(color->values());
    // With nothing stored yet this starts from the three defaults, so the first new favourite is
    // saved as the fourth.
    std::vector<std::shared_ptr<SVColor>> list = colors();
    for (const auto &favorite : list) {
        if (*favorite == *copy)
            return;
    }
    list.push_back(std::move(copy));
    setColors(list);
}

void HVColorFavorites::remove(const std::shared_ptr<const SVColor> &color)
{
    if (!color)
        return;
    std::vector<std::shared_ptr<SVColor>> list = colors();
    // Walks backwards so that erasing does not shift the entries still to be checked. Each match
    // is removed and saved at once: removing A from A, B, A leaves B after two writes, and a
    // colour not in the list causes none.
    for (auto index = static_cast<qsizetype>(list.size()) - 1; index >= 0; --index) {
        if (*list[static_cast<size_t>(index)] == *color) {
            list.erase(list.begin() + index);
            setColors(list);
        }
    }
}
