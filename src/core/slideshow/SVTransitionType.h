#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

// The kinds of transition between two slides, stored as their Int values. `count`, `random` and
// `multiple` are pseudo types that draw nothing of their own.
class SVTransitionType {
public:
    enum Value : int {
        random = -2,
        multiple = -1,
        cut = 0,
        fade = 1,
        dissolve = 2,
        linearWipe = 3,
        slide = 4,
        push = 5,
        flip = 6,
        cube = 7,
        circularWipe = 8,
        angularWipe = 9,
        twirl = 10,
        zoom = 11,
        aperture = 12,
        shuffle = 13,
        topple = 14,
        thumbThrough = 15,
        flash = 16,
        pixelate = 17,
        blinds = 18,
        brokenTube = 19,
        barnDoor = 20,
        blur = 21,
        pageCurl = 22,
        count = 23,
    };

    constexpr SVTransitionType(Value value = dissolve) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // Nothing for a number outside -2 … 23.
    static std::optional<SVTransitionType> fromRawValue(long long rawValue);
    int rawValue() const { return m_value; }
    int id() const { return m_value; }

    // The case name, which also keys icons, localization and the per-type defaults.
    QString name() const;
    QString displayName() const;
    // "SVTransitionObject.deselected.<name>" and "SVTransitionObject.selected.<name>".
    QString deselectedIconName() const;
    QString selectedIconName() const;
    std::optional<QImage> deselectedIcon() const;
    std::optional<QImage> selectedIcon() const;

    // The transition settings that matter for this type, in the order "duration", "option", "color",
    // "softness", "angle", "amount", "direction".
    QStringList usedProperties() const;
    // When the incoming slide's media start and the outgoing slide's media end, as fractions of the
    // transition's duration.
    double incomingStartFraction() const;
    double outgoingEndFraction() const;

    // The 23 real types in display order.
    static const std::array<SVTransitionType, count> &allTypes();
    // What a random pick chooses from; all real types until somebody stores a choice. Process-wide.
    static std::vector<SVTransitionType> randomCanditates();
    static void setRandomCanditates(const std::vector<SVTransitionType> &candidates);
    // Pseudo types are left out of a stored choice.
    // Never the same type twice in a row while the candidates hold two distinct types; dissolve for an
    // empty list. Thread-safe.
    static SVTransitionType pickRandomCanditate();

private:
    Value m_value;
};

inline std::size_t qHash(SVTransitionType type, std::size_t seed = 0)
{
    return seed ^ static_cast<std::size_t>(type.rawValue() + 2);
}

// Nothing for a number that names no type.
inline std::optional<SVTransitionType> transitionTypeFromRaw(long long raw)
{
    return SVTransitionType::fromRawValue(raw);
}
