/*
 * Keeps a set of flags as the bits of one 64-bit integer, so each set operation is a single
 * bitwise step on plain values. The query methods, operators and strict comparisons are built on a
 * few of these operations, mainly contains(), intersection() and unionWith(). No operation checks
 * that a bit has a named constant, so unknown raw bits are kept and compared like the others.
 */
#pragma once

#include <QtGlobal>
#include <initializer_list>

// What a change of a model value requires to be regenerated. The raw values are fixed: never renumber.
class SVUpdateOptions {
public:
    using RawValue = qint64;

    // Declared as const only, since the class is still incomplete here and a constexpr member of
    // its own type could not be initialised; the constexpr definitions follow the class.
    static const SVUpdateOptions thumbnailImage;
    static const SVUpdateOptions thumbnailFile;
    static const SVUpdateOptions previewImage;
    static const SVUpdateOptions previewFile;
    static const SVUpdateOptions bitmapImage;
    static const SVUpdateOptions checkpoints;

    constexpr SVUpdateOptions() noexcept = default;
    constexpr explicit SVUpdateOptions(RawValue rawValue) noexcept : m_rawValue(rawValue) {}
    // Not explicit, so a braced list converts to a set: {thumbnailImage, previewFile} gives 1 | 8
    // = 9. Duplicates change nothing.
    constexpr SVUpdateOptions(std::initializer_list<SVUpdateOptions> options) noexcept
    {
        for (const SVUpdateOptions option : options)
            m_rawValue |= option.m_rawValue;
    }

    constexpr RawValue rawValue() const noexcept { return m_rawValue; }
    constexpr bool isEmpty() const noexcept { return m_rawValue == 0; }
    // Needs every bit of member, not just a shared one: 5 contains 4, but 1 does not contain 3. An
    // empty member is contained in every set.
    constexpr bool contains(SVUpdateOptions member) const noexcept
    {
        return (m_rawValue & member.m_rawValue) == member.m_rawValue;
    }

    constexpr SVUpdateOptions unionWith(SVUpdateOptions other) const noexcept
    {
        return SVUpdateOptions(m_rawValue | other.m_rawValue);
    }
    constexpr SVUpdateOptions intersection(SVUpdateOptions other) const noexcept
    {
        return SVUpdateOptions(m_rawValue & other.m_rawValue);
    }
    // Keeps what exactly one side has: 3 ^ 6 = 5.
    constexpr SVUpdateOptions symmetricDifference(SVUpdateOptions other) const noexcept
    {
        return SVUpdateOptions(m_rawValue ^ other.m_rawValue);
    }
    constexpr SVUpdateOptions subtracting(SVUpdateOptions other) const noexcept
    {
        return SVUpdateOptions(m_rawValue & ~other.m_rawValue);
    }

    constexpr void insert(SVUpdateOptions member) noexcept { m_rawValue |= member.m_rawValue; }
    // Bits that are not set are left alone: removing 2 from 6 gives 4, and removing it again still
    // 4.
    constexpr void remove(SVUpdateOptions member) noexcept { m_rawValue &= ~member.m_rawValue; }

    constexpr bool isSubset(SVUpdateOptions of) const noexcept { return of.contains(*this); }
    constexpr bool isSuperset(SVUpdateOptions of) const noexcept { return contains(of); }
    constexpr bool isStrictSubset(SVUpdateOptions of) const noexcept { return isSubset(of) && *this != of; }
    constexpr bool isStrictSuperset(SVUpdateOptions of) const noexcept { return isSuperset(of) && *this != of; }
    // An empty set is disjoint with every set, itself included.
    constexpr bool isDisjoint(SVUpdateOptions with) const noexcept { return intersection(with).isEmpty(); }

    friend constexpr SVUpdateOptions operator|(SVUpdateOptions a, SVUpdateOptions b) noexcept { return a.unionWith(b); }
    friend constexpr SVUpdateOptions operator&(SVUpdateOptions a, SVUpdateOptions b) noexcept
    {
        return a.intersection(b);
    }
    friend constexpr SVUpdateOptions operator^(SVUpdateOptions a, SVUpdateOptions b) noexcept
    {
        return a.symmetricDifference(b);
    }
    friend constexpr bool operator==(SVUpdateOptions, SVUpdateOptions) noexcept = default;

private:
    RawValue m_rawValue = 0;
};

// Each constant has a bit of its own; a value sharing bits with another would make contains() and
// remove() affect both.
inline constexpr SVUpdateOptions SVUpdateOptions::thumbnailImage(1);
inline constexpr SVUpdateOptions SVUpdateOptions::thumbnailFile(2);
inline constexpr SVUpdateOptions SVUpdateOptions::previewImage(4);
inline constexpr SVUpdateOptions SVUpdateOptions::previewFile(8);
inline constexpr SVUpdateOptions SVUpdateOptions::bitmapImage(16);
inline constexpr SVUpdateOptions SVUpdateOptions::checkpoints(32);
