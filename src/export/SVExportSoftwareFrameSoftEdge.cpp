#include "SVExportSoftwareFrameSoftEdge.h"

#include "SVExportSoftwareFramePixels.h"

#include "gpustage/SVMetalUniforms.h"

namespace svsoftwareframe {

namespace {

// A picture's look-up where its soft edge keeps `share` of it, over a uniform opaque colour: the full
// program's colour weighted by the share, and the 8-bit blend over the colour.
quint32 edgeOverColourPixel(const Source &source, float share, quint32 colour, int column, int row)
{
    const quint32 alpha = eightBits(share);
    return overColourPixel(source, weightOf(share), alpha, scaled(colour, 255 - alpha), column, row);
}

// A dissolve's pixel where the incoming picture's soft edge keeps `share` of it, as the passes draw it through
// the stage textures: the incoming texel is the full program's colour weighted by the share (transparent for
// the rest), the outgoing one the settled look-up (none before the first slide); the dissolve weighs the two
// in single precision, and the 8-bit blend lays the rounded sum over the clear colour.
quint32 dissolvedEdgePixel(const Source *outgoing, const Source &incoming, float share, float outgoingWeight,
                           float incomingWeight, quint32 colour, int column, int row)
{
    const quint32 alpha = eightBits(share);
    const TexelPosition at = texelPosition(incoming, column, row);
    const quint32 upper = weightedPixel(sampleRounded(incoming, at.x, at.y), weightOf(share), alpha) | (alpha << 24);
    quint32 lower = 0;
    if (outgoing) {
        const TexelPosition under = texelPosition(*outgoing, column, row);
        lower = sample(*outgoing, under.x, under.y) | 0xff000000u;
    }
    quint32 mixed[4];
    for (int i = 0; i < 4; ++i) {
        const float sum =
            outgoingWeight * float((lower >> (8 * i)) & 255u) + incomingWeight * float((upper >> (8 * i)) & 255u);
        mixed[i] = quint32(std::nearbyint(std::clamp(sum, 0.0f, 255.0f)));
    }
    const quint32 beneath = scaled(colour, 255 - mixed[3]);
    quint32 result = 0xff000000u;
    for (int i = 0; i < 3; ++i)
        result |= std::min(255u, mixed[i] + ((beneath >> (8 * i)) & 255u)) << (8 * i);
    return result;
}

} // namespace

std::optional<SoftEdge> softEdgeOf(const SVMetalUniformsLayer &band, const double px[3], const double py[3],
                                   const std::vector<SVVertex> &vertices, int width, int height)
{
    const SVVertex &v0 = vertices[0];
    SoftEdge edge;
    std::copy(px, px + 3, edge.x);
    std::copy(py, py + 3, edge.y);
    edge.inner[0] = band.layerEdgeMin.x;
    edge.inner[1] = band.layerEdgeMin.y;
    edge.outer[0] = band.layerEdgeMax.x;
    edge.outer[1] = band.layerEdgeMax.y;
    if (!(edge.outer[0] > edge.inner[0]) || !(edge.outer[1] > edge.inner[1]))
        return std::nullopt;
    edge.low[0] = edge.high[0] = v0.position.x;
    edge.low[1] = edge.high[1] = v0.position.y;
    for (const SVVertex &vertex : vertices) {
        edge.low[0] = std::min(edge.low[0], double(vertex.position.x));
        edge.high[0] = std::max(edge.high[0], double(vertex.position.x));
        edge.low[1] = std::min(edge.low[1], double(vertex.position.y));
        edge.high[1] = std::max(edge.high[1], double(vertex.position.y));
    }
    // The frame within the border lies inside the band (the layer's transform is affine, so its corners do).
    for (const int column : {edgeBorder, width - 1 - edgeBorder}) {
        for (const int row : {edgeBorder, height - 1 - edgeBorder}) {
            if (!edge.inside(column, row))
                return std::nullopt;
        }
    }
    return edge;
}

void drawSoftEdge(const SoftEdge &edge, const Source &source, double opacity, const std::optional<Dissolve> &dissolve,
                  quint32 colour, quint32 *pixels, int width, int height)
{
    const auto edgePixel = [&](int column, int row) {
        const float share = edge.coverage(column, row);
        if (share >= 1.0f)
            return;
        quint32 &out = pixels[std::size_t(row) * std::size_t(width) + std::size_t(column)];
        out = dissolve ? dissolvedEdgePixel(dissolve->outgoing, source, share, dissolve->outgoingWeight,
                                            dissolve->incomingWeight, colour, column, row)
                       : edgeOverColourPixel(source, float(opacity) * share, colour, column, row);
    };
    for (int row = 0; row < height; ++row) {
        const bool whole = row < edgeBorder || row >= height - edgeBorder;
        for (int column = 0; column < width; ++column) {
            if (!whole && column == edgeBorder)
                column = width - edgeBorder;
            edgePixel(column, row);
        }
    }
}

} // namespace svsoftwareframe
