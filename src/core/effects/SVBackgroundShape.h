#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

// The shape a background effect puts behind a layer. Stored as its integer raw value.
class SVBackgroundShape {
public:
    enum Value : int { box = 0, speechBubble = 1, thoughtBubble = 2, actionBubble = 3 };

    constexpr SVBackgroundShape(Value value = box) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // The four shapes in raw-value order.
    static constexpr std::array<Value, 4> allCases{box, speechBubble, thoughtBubble, actionBubble};
    // The shape of a raw value in 0 … 3; nothing otherwise.
    static std::optional<SVBackgroundShape> fromRawValue(qint64 rawValue);

    constexpr qint64 rawValue() const { return m_value; }
    // Also the key of the display name.
    QString name() const;
    // From the string table "SVBackgroundEffectObject".
    QString displayName() const;

private:
    Value m_value;
};
