/*
 * Picks the drawn style for each map type; standard light and custom, like a value outside the
 * cases, end at the final return.
 */
#include "SVMapAssistantMapStyle.h"

platform::MapStyle SVMapAssistantMapStyle::tileStyle(SVMapType type)
{
    switch (type.value()) {
    case SVMapType::standardDark:
        return platform::MapStyle::standardDark;
    case SVMapType::satellite:
        return platform::MapStyle::satellite;
    case SVMapType::hybrid:
        return platform::MapStyle::hybrid;
    case SVMapType::standardLight:
    case SVMapType::custom:
        break;
    }
    return platform::MapStyle::standardLight;
}
