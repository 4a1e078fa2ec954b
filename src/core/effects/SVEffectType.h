#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstddef>
#include <optional>

// The kinds of effect a layer or a slide can carry. The stored form of a kind is its name, case-sensitive.
class SVEffectType {
public:
    enum Value : int {
        none,
        mask,
        background,
        stroke,
        shadow,
        chromaKey,
        lensDistortion,
        colorCorrection,
        grayscale,
        sepia,
        vignette,
        posterize, // a valid stored kind that no class creates
        film,
        video,
        comic,
        watercolor,
        etching,
        woodcut,
        blur,
        blendMode,
        backgroundRemoval,
    };
    static constexpr std::size_t caseCount = backgroundRemoval + 1;

    constexpr SVEffectType(Value value = none) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // Every kind in declaration order.
    static const std::array<SVEffectType, caseCount> &allCases();

    // The kind whose stored name is exactly `rawValue`; nothing otherwise.
    static std::optional<SVEffectType> fromRawValue(const QString &rawValue);
    // The kind of a stored name, `none` for a name that names no kind.
    static SVEffectType create(const QString &rawValue);

    QString rawValue() const;
    QString name() const { return rawValue(); }
    QString displayName() const;
    QString shortDisplayName() const;
    // The ".dark" image when the user default "SVThemeType" is 1, the ".classic" one otherwise.
    std::optional<QImage> icon() const;
    std::optional<QImage> darkIcon() const;
    std::optional<QImage> classicIcon() const;
    // "SVEffectObject.<name>.dark" and "SVEffectObject.<name>.classic".
    QString darkIconName() const;
    QString classicIconName() const;

    // Folder of the core library's images, "<name>.png" each; a Qt resource path by default.
    static void setImageFolder(const QString &folder);
    static QString imageFolder();
    // "<imageFolder>/<name>.png" when it exists and reads as an image.
    static std::optional<QImage> namedImage(const QString &name);

private:
    Value m_value;
};

inline std::size_t qHash(SVEffectType type, std::size_t seed = 0)
{
    return seed ^ static_cast<std::size_t>(SVEffectType::Value(type));
}
