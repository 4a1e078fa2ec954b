#pragma once

#include "SVExportSoftwareFrameSource.h"

#include "gpustage/SVVertex.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

struct SVMetalUniformsLayer;

// The soft edge of a picture whose edge lies in the frame's outer pixels, as the layer's program draws it: the
// CPU twin of fragmentLayer.glsl's soft edge (outsideBand over the layer's edge band), so that a change to one
// is made to the other.
namespace svsoftwareframe {

// How many pixels into the frame a layer's soft edge may reach for the CPU to draw it: its band is about two
// pixels wide, so this takes a picture whose edge lies on the frame's edge or a pixel or so inside it (a pan
// starting at the picture's edge), not one that leaves a strip of the frame bare.
constexpr int edgeBorder = 4;

// The GLSL smoothstep, in single precision as the program works it out.
inline float smooth(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The soft edge of a layer that covers all of the frame but a border of at most edgeBorder pixels: the layer
// position of frame pixel (column, row)'s centre (x = a + b column + c row, and y), the band along each axis
// and the quad the picture is drawn on, all in layer units.
struct SoftEdge {
    double x[3] = {0, 0, 0};
    double y[3] = {0, 0, 0};
    float inner[2] = {0, 0};
    float outer[2] = {0, 0};
    double low[2] = {0, 0};
    double high[2] = {0, 0};

    // The layer position of frame pixel (column, row)'s centre.
    std::pair<double, double> position(int column, int row) const
    {
        return {x[0] + x[1] * column + x[2] * row, y[0] + y[1] * column + y[2] * row};
    }
    // Whether that position lies inside the band's inner edges, where the program keeps the whole fragment.
    bool inside(int column, int row) const
    {
        const auto [px, py] = position(column, row);
        return std::abs(float(px)) <= inner[0] && std::abs(float(py)) <= inner[1];
    }
    // The share of frame pixel (column, row) the layer's program keeps, as its soft edge gives it; none
    // outside the quad, where nothing is drawn.
    float coverage(int column, int row) const
    {
        const auto [px, py] = position(column, row);
        if (!(px >= low[0] && px <= high[0] && py >= low[1] && py <= high[1]))
            return 0.0f;
        return 1.0f - std::max(smooth(inner[0], outer[0], std::abs(float(px))),
                               smooth(inner[1], outer[1], std::abs(float(py))));
    }
};

// The soft edge of a picture drawn on the quad `vertices`, whose band the program gets from `band`, where the
// layer position of frame pixel (column, row)'s centre is x = px[0] + px[1] column + px[2] row (and py): none
// where the band leaves more than the border of a frame `width` × `height`.
std::optional<SoftEdge> softEdgeOf(const SVMetalUniformsLayer &band, const double px[3], const double py[3],
                                   const std::vector<SVVertex> &vertices, int width, int height);

// The weights of a dissolve's pass, and its outgoing side's source (none before the first slide).
struct Dissolve {
    const SVExportSoftwareFrameSource *outgoing = nullptr;
    float outgoingWeight = 0.0f;
    float incomingWeight = 0.0f;
};

// The border of the frame the edge reaches into, a pixel at a time where the edge takes something away: the
// source laid at `opacity` over the opaque `colour` as its full program draws it, or in a dissolve the source
// coming in as the passes mix the two stage textures over the colour.
void drawSoftEdge(const SoftEdge &edge, const SVExportSoftwareFrameSource &source, double opacity,
                  const std::optional<Dissolve> &dissolve, quint32 colour, quint32 *pixels, int width, int height);

} // namespace svsoftwareframe
