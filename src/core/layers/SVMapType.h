#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The style a map picture is drawn in: the kind of map and the appearance it is drawn with.
class SVMapType {
public:
    enum class Case : qint64 { standardLight = 0, standardDark = 1, satellite = 2, hybrid = 3, custom = 4 };
    using enum Case;

    constexpr SVMapType(Case value = Case::standardLight) : m_case(value) {}
    // None outside 0 … 4.
    static std::optional<SVMapType> fromRawValue(qint64 raw);

    constexpr Case value() const { return m_case; }
    constexpr qint64 rawValue() const { return static_cast<qint64>(m_case); }
    // The map kind: 0 standard, 1 satellite, 2 hybrid.
    qint64 type() const;
    // The name of the appearance: "NSAppearanceNameAqua" or "NSAppearanceNameDarkAqua".
    QString appearance() const;

    constexpr bool operator==(const SVMapType &) const = default;

private:
    Case m_case;
};
