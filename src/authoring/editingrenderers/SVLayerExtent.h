#pragma once

// The axis-aligned bounding box of a layer (or its mask) at one transform; the mid values are the
// transform's position, not the middle of the box.
struct SVLayerExtent {
    double minX = 0.0;
    double midX = 0.0;
    double maxX = 0.0;
    double minY = 0.0;
    double midY = 0.0;
    double maxY = 0.0;

    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
};
