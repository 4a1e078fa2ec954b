/*
 * Ties each effect type to a stored name and derives the localisation keys and icon file names
 * from it. The position of a name in the array is the numeric value of its type, and conversions
 * in both directions rely on that. For an icon, the theme preference picks a name, which is then
 * looked up as a PNG in the image folder; that folder can be replaced at run time, so a mutex
 * guards it.
 */
#include "SVEffectType.h"

#include "model/SVModelPreferences.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"

#include <QFile>
#include <mutex>

namespace {

// The order must follow the enumeration: blur is value 18 and its name stands at index 18. A name
// left out would still compile, shifting the later ones and leaving an empty string at the end.
// The names also form icon and localisation keys, so renaming one affects those too.
const std::array<QString, SVEffectType::caseCount> &rawValues()
{
    static const std::array<QString, SVEffectType::caseCount> names{
        QStringLiteral("none"),
        QStringLiteral("mask"),
        QStringLiteral("background"),
        QStringLiteral("stroke"),
        QStringLiteral("shadow"),
        QStringLiteral("chromaKey"),
        QStringLiteral("lensDistortion"),
        QStringLiteral("colorCorrection"),
        QStringLiteral("grayscale"),
        QStringLiteral("sepia"),
        QStringLiteral("vignette"),
        QStringLiteral("posterize"),
        QStringLiteral("film"),
        QStringLiteral("video"),
        QStringLiteral("comic"),
        QStringLiteral("watercolor"),
        QStringLiteral("etching"),
        QStringLiteral("woodcut"),
        QStringLiteral("blur"),
        QStringLiteral("blendMode"),
        QStringLiteral("backgroundRemoval"),
    };
    return names;
}

const QString &stringTable()
{
    static const QString table = QStringLiteral("SVEffectObject");
    return table;
}

std::mutex &imageFolderMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Access only while holding imageFolderMutex(), since this hands out a reference to the shared
// string itself.
QString &imageFolderStorage()
{
    static QString folder = QStringLiteral(":/SlidoviaCore/images");
    return folder;
}

std::optional<QImage> namedImage(const QString &name)
{
    // For "SVEffectObject.blur.dark" this gives the folder followed by
    // "/SVEffectObject.blur.dark.png". A missing file and one that cannot be decoded both end as
    // nullopt.
    const QString path = SVEffectType::imageFolder() + u'/' + name + QStringLiteral(".png");
    if (!QFile::exists(path))
        return std::nullopt;
    QImage image(path);
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

const std::array<SVEffectType, SVEffectType::caseCount> &SVEffectType::allCases()
{
    static const std::array<SVEffectType, caseCount> cases = [] {
        std::array<SVEffectType, caseCount> all;
        for (std::size_t i = 0; i < caseCount; ++i)
            all[i] = SVEffectType(static_cast<Value>(i));
        return all;
    }();
    return cases;
}

std::optional<SVEffectType> SVEffectType::fromRawValue(const QString &rawValue)
{
    const std::array<QString, caseCount> &names = rawValues();
    for (std::size_t i = 0; i < caseCount; ++i) {
        // The match is exact and case-sensitive: "chromaKey" is found, "chromakey" is not.
        if (names[i] == rawValue)
            return SVEffectType(static_cast<Value>(i));
    }
    return std::nullopt;
}

SVEffectType SVEffectType::create(const QString &rawValue)
{
    // An unknown name turns into `none`, just as a stored "none" does; callers that must tell them
    // apart need fromRawValue().
    return fromRawValue(rawValue).value_or(none);
}

QString SVEffectType::rawValue() const
{
    // There is no range check, so the value must lie below `caseCount`.
    return rawValues()[static_cast<std::size_t>(m_value)];
}

QString SVEffectType::displayName() const
{
    return platform::Localization::shared().localized(rawValue(), stringTable(), QStringLiteral("-custom"));
}

QString SVEffectType::shortDisplayName() const
{
    // The key for blur is "short.blur", in the same string table as the full name.
    return platform::Localization::shared().localized(QStringLiteral("short.") + rawValue(), stringTable(),
                                                      QStringLiteral("-custom"));
}

QString SVEffectType::darkIconName() const
{
    return stringTable() + u'.' + rawValue() + QStringLiteral(".dark");
}

QString SVEffectType::classicIconName() const
{
    return stringTable() + u'.' + rawValue() + QStringLiteral(".classic");
}

std::optional<QImage> SVEffectType::icon() const
{
    // Only the preference value 1 selects the dark icon; every other value falls to the classic
    // one.
    return platform::prefs().integerValue(SVModelPreferences::shared().themeType) == 1 ? darkIcon() : classicIcon();
}

std::optional<QImage> SVEffectType::darkIcon() const
{
    return namedImage(darkIconName());
}

std::optional<QImage> SVEffectType::classicIcon() const
{
    return namedImage(classicIconName());
}

void SVEffectType::setImageFolder(const QString &folder)
{
    const std::lock_guard lock(imageFolderMutex());
    imageFolderStorage() = folder;
}

std::optional<QImage> SVEffectType::namedImage(const QString &name)
{
    // The leading `::` reaches the file's own helper; without it the method would call itself
    // without end.
    return ::namedImage(name);
}

QString SVEffectType::imageFolder()
{
    const std::lock_guard lock(imageFolderMutex());
    // The copy is made before the lock is released, so a caller keeps a whole string even if
    // setImageFolder() runs right after.
    return imageFolderStorage();
}
