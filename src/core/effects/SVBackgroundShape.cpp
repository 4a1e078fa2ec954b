/*
 * Checks stored numbers before they become a shape, and turns a shape into its case name, which in
 * turn keys the localized text.
 */
#include "SVBackgroundShape.h"

#include "platform/foundation/Localization.h"

std::optional<SVBackgroundShape> SVBackgroundShape::fromRawValue(qint64 rawValue)
{
    // The range test has to come before the cast: 3 gives actionBubble, while 4 or -1 gives
    // nothing.
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return SVBackgroundShape(static_cast<Value>(rawValue));
}

QString SVBackgroundShape::name() const
{
    switch (m_value) {
    case box:
        return QStringLiteral("box");
    case speechBubble:
        return QStringLiteral("speechBubble");
    case thoughtBubble:
        return QStringLiteral("thoughtBubble");
    case actionBubble:
        return QStringLiteral("actionBubble");
    }
    return QString();
}

QString SVBackgroundShape::displayName() const
{
    return platform::Localization::shared().localized(name(), QStringLiteral("SVBackgroundEffectObject"),
                                                      QStringLiteral("-custom"));
}
