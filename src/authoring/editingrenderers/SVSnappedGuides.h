#pragma once

#include "SVGuide.h"

#include <optional>

// The guide each edge (or the centre) of a layer snaps to; the search never fills rotation.
struct SVSnappedGuides {
    std::optional<SVGuide> minX;
    std::optional<SVGuide> midX;
    std::optional<SVGuide> maxX;
    std::optional<SVGuide> minY;
    std::optional<SVGuide> midY;
    std::optional<SVGuide> maxY;
    std::optional<SVGuide> rotation;
};
