#include "SVMaskType.h"

#include "SVEffectType.h"

#include "model/SVModelPreferences.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"

#include <QFile>

namespace {

const QString &stringTable()
{
    static const QString table = QStringLiteral("SVMaskEffectObject");
    return table;
}

// The mask shapes' images lie next to the effect kinds' images.
std::optional<QImage> namedImage(const QString &name)
{
    const QString path = SVEffectType::imageFolder() + u'/' + name + QStringLiteral(".png");
    QImage image;
    if (!QFile::exists(path) || !image.load(path))
        return std::nullopt;
    return image;
}

} // namespace

std::optional<SVMaskType> SVMaskType::fromRawValue(qint64 rawValue)
{
    if (rawValue < -1 || rawValue > 3)
        return std::nullopt;
    return SVMaskType(static_cast<Value>(rawValue));
}

QString SVMaskType::name() const
{
    switch (m_value) {
    case none:
        return QStringLiteral("none");
    case rect:
        return QStringLiteral("rect");
    case oval:
        return QStringLiteral("oval");
    case image:
        return QStringLiteral("image");
    case multiple:
        return QStringLiteral("multiple");
    }
    return QString();
}

QString SVMaskType::displayName() const
{
    return platform::Localization::shared().localized(name(), stringTable(), QStringLiteral("-custom"));
}

std::optional<QImage> SVMaskType::icon() const
{
    return platform::prefs().integerValue(SVModelPreferences::shared().themeType) == 1 ? darkIcon() : classicIcon();
}

std::optional<QImage> SVMaskType::darkIcon() const
{
    return namedImage(stringTable() + u'.' + name() + QStringLiteral(".dark"));
}

std::optional<QImage> SVMaskType::classicIcon() const
{
    return namedImage(stringTable() + u'.' + name() + QStringLiteral(".classic"));
}
