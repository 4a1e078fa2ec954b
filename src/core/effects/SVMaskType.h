#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>
#include <optional>

// The shape of a mask. Stored as its integer raw value; `multiple` (-1) stands for a selection of masks of
// different shapes.
class SVMaskType {
public:
    enum Value : int { none = 0, rect = 1, oval = 2, image = 3, multiple = -1 };

    constexpr SVMaskType(Value value = none) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // The shape of a raw value in -1 … 3; nothing otherwise.
    static std::optional<SVMaskType> fromRawValue(qint64 rawValue);

    constexpr qint64 rawValue() const { return m_value; }
    QString name() const;
    // From the string table "SVMaskEffectObject".
    QString displayName() const;
    // The ".dark" image when the user default "SVThemeType" is 1, the ".classic" one otherwise.
    std::optional<QImage> icon() const;
    std::optional<QImage> darkIcon() const;
    std::optional<QImage> classicIcon() const;

private:
    Value m_value;
};
