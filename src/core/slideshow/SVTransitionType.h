#pragma once

#include <optional>

// The transition kinds by their stored Int values; count, random and multiple draw nothing of their own.
enum class SVTransitionType : int {
    multiple = -1,
    random = -2,
    cut = 0,
    fade = 1,
    dissolve = 2,
    linearWipe = 3,
    slide = 4,
    push = 5,
    flip = 6,
    cube = 7,
    circularWipe = 8,
    angularWipe = 9,
    twirl = 10,
    zoom = 11,
    aperture = 12,
    shuffle = 13,
    topple = 14,
    thumbThrough = 15,
    flash = 16,
    pixelate = 17,
    blinds = 18,
    brokenTube = 19,
    barnDoor = 20,
    blur = 21,
    pageCurl = 22,
    count = 23,
};

// Nothing for a number that names no type.
inline std::optional<SVTransitionType> transitionTypeFromRaw(long long raw)
{
    if (raw == -1 || raw == -2 || (raw >= 0 && raw <= 23))
        return static_cast<SVTransitionType>(raw);
    return std::nullopt;
}
