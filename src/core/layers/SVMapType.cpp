/*
 * Turns stored numbers into map styles, and styles into a map kind and an appearance:
 * standardLight, standardDark and custom share kind 0, and standardDark alone gets the dark
 * appearance.
 */
#include "SVMapType.h"

std::optional<SVMapType> SVMapType::fromRawValue(qint64 raw)
{
    if (raw < 0 || raw > 4)
        return std::nullopt;
    return SVMapType(static_cast<Case>(raw));
}

qint64 SVMapType::type() const
{
    switch (m_case) {
    case Case::satellite:
        return 1;
    case Case::hybrid:
        return 2;
    case Case::standardLight:
    case Case::standardDark:
    case Case::custom:
        return 0;
    }
    return 0;
}

QString SVMapType::appearance() const
{
    return m_case == Case::standardDark ? QStringLiteral("NSAppearanceNameDarkAqua")
                                        : QStringLiteral("NSAppearanceNameAqua");
}
