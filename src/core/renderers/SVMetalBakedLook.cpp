/*
 * Turns a layer's grayscale or sepia settings into a 3x3 colour matrix and applies it to copies of
 * the picture's textures. linearLook() fills the same record that a frame would use, through
 * fillRecord(), and derives the matrix from it, so both paths start from the same numbers.
 * update() then maps the sources, and holds() tells whether the kept sources, textures and matrix
 * still fit. Those three members are replaced or cleared together.
 */
#include "SVMetalBakedLook.h"

#include "platform/gpu/GpuError.h"

#include <algorithm>
#include <bit>
#include <cmath>

using platform::gpu::PixelFormat;
using platform::gpu::Texture;

namespace {

// The same strength at every point of the layer's lifetime.
bool isFlat(const SVEnvelope::Curve &curve)
{
    // Compares exactly, without a tolerance. A curve without points counts as flat, and front() is
    // then never evaluated.
    return std::all_of(curve.points.begin(), curve.points.end(),
                       [&curve](const SVPoint::Values &point) { return point.y == curve.points.front().y; });
}

} // namespace

// When both looks are off the record is left untouched.
bool SVMetalBakedLook::fillRecord(SVMetalUniformsEffects &record, const SVLayerEffectValues &e, double t)
{
    if (!e.grayscale.enabled && !e.sepia.enabled)
        return false;
    // Sepia is grey first, then tinted: it switches the grayscale block on with its own strength.
    record.grayscaleEnabled = true;
    // The stored values are offsets from the usual luma weights: three zeros give weights that sum
    // to 1, so white stays white. Sepia uses these weights too, even with grayscale itself off.
    record.grayscaleWeights = {float(e.grayscale[&SVGrayscaleEffectValues::red]) + 0.299f,
                               float(e.grayscale[&SVGrayscaleEffectValues::green]) + 0.587f,
                               float(e.grayscale[&SVGrayscaleEffectValues::blue]) + 0.114f, 0};
    // With both looks enabled, sepia's strength wins.
    record.grayscaleAmount = float(e.sepia.enabled ? e.sepia.amount.y(t) : e.grayscale.amount.y(t));
    if (e.sepia.enabled) {
        // Tone -1 gives u = 0, tone 0 gives 0.5 and tone 1 gives 1.
        const float u = float(e.sepia[&SVSepiaEffectValues::tone]) * 0.5f + 0.5f;
        // The slopes are the Float differences of the two end colours.
        const float slopes[3] = {std::bit_cast<float>(0x3EEB851Eu), std::bit_cast<float>(0x3E2E147Cu),
                                 std::bit_cast<float>(0x3EB33332u)};
        // Blue comes first: u = 0 gives blue 1.02, green 0.93 and red 0.8. A higher tone lowers
        // blue and green and raises red.
        record.sepiaColor = {1.02f - slopes[0] * u, 0.93f - slopes[1] * u, 0.8f + slopes[2] * u, 0};
        record.sepiaEnabled = true;
        record.sepiaAmount = float(e.sepia.amount.y(t));
        record.sepiaReserved = 0;
        record.sepiaStrength = 1.0f;
    }
    return true;
}

std::optional<SVMetalBakedLook::Matrix> SVMetalBakedLook::linearLook(const SVLayerEffectValues &e)
{
    if (e.chromaKey.enabled || e.colorCorrection.enabled)
        return std::nullopt;
    // Tests the curve fillRecord() will read, so that the strength taken at fraction 0 below can
    // stand for the whole lifetime.
    if (!isFlat(e.sepia.enabled ? e.sepia.amount : e.grayscale.amount))
        return std::nullopt;
    SVMetalUniformsEffects record(true);
    if (!fillRecord(record, e, 0))
        return std::nullopt;
    // As the layer program mixes: the colour towards its grey (sepia: the grey times the tint, which the
    // record stores blue first) by the strength.
    const SVFloat4 &w = record.grayscaleWeights;
    const float weights[3] = {w.x, w.y, w.z};
    const SVFloat4 &c = record.sepiaColor;
    // A tint of 1 lets plain grayscale share the sepia formula.
    const float tint[3] = {record.sepiaEnabled ? c.z : 1, record.sepiaEnabled ? c.y : 1, record.sepiaEnabled ? c.x : 1};
    const float amount = record.sepiaEnabled ? record.sepiaAmount * record.sepiaStrength : record.grayscaleAmount;
    Matrix matrix{};
    for (int i = 0; i < 3; ++i) {
        // Strength 0 gives the identity. Grayscale at 0.5 with the default weights gives 0.5 + 0.5
        // * 0.299 = 0.6495 for red from red, and 0.5 * 0.587 = 0.2935 for red from green.
        for (int j = 0; j < 3; ++j)
            matrix[std::size_t(i * 3 + j)] = (i == j ? 1 - amount : 0.0f) + amount * tint[i] * weights[j];
    }
    if (!(magnification(matrix) <= maxMagnification))
        return std::nullopt;
    return matrix;
}

// Sizes are summed because a weight can be negative. With the default weights, plain grayscale
// gives 1 at any strength from 0 to 1, and full sepia at u = 0 has row sums 0.8, 0.93 and 1.02, so
// the result is 1.02.
float SVMetalBakedLook::magnification(const Matrix &matrix)
{
    float largest = 0;
    for (std::size_t i = 0; i < 3; ++i)
        largest =
            std::max(largest, std::abs(matrix[i * 3]) + std::abs(matrix[i * 3 + 1]) + std::abs(matrix[i * 3 + 2]));
    return largest;
}

bool SVMetalBakedLook::holds(const std::vector<TexturePtr> &sources, const Matrix &matrix) const
{
    if (matrix_ != matrix || sources.size() != sources_.size() || textures_.size() != sources.size())
        return false;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // The null test must come first: an expired weak pointer also locks to null and would
        // otherwise match a null source.
        if (!sources[i] || sources_[i].lock() != sources[i])
            return false;
    }
    return true;
}

// The new lists are built in locals, because the loop still reads the old ones to find textures to
// reuse. After false, textures() is empty, including what an earlier call had made.
bool SVMetalBakedLook::update(platform::gpu::Passes &passes, const std::vector<TexturePtr> &sources,
                              const Matrix &matrix)
{
    if (holds(sources, matrix))
        return true;
    const bool sameMatrix = matrix_ == matrix;
    std::vector<std::weak_ptr<Texture>> made;
    std::vector<TexturePtr> textures;
    platform::gpu::Passes::ColourConversion conversion;
    // The fourth row and column are the identity's, so no constant is added to the colour.
    conversion.matrix = QMatrix4x4(matrix[0], matrix[1], matrix[2], 0, matrix[3], matrix[4], matrix[5], 0, matrix[6],
                                   matrix[7], matrix[8], 0, 0, 0, 0, 1);
    try {
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const TexturePtr &source = sources[i];
            if (!source) {
                reset();
                return false;
            }
            // A source mapped last time under the same map keeps its texture (one tile of several replaced).
            if (sameMatrix && i < sources_.size() && sources_[i].lock() == source && i < textures_.size()) {
                // Reuse goes by position: after sources A, B, the list A, C keeps the first
                // texture and maps only C, while B, A maps both again.
                made.push_back(source);
                textures.push_back(textures_[i]);
                continue;
            }
            // Same size and level count as the source, so that each level is converted into its
            // counterpart.
            auto texture =
                Texture::create(PixelFormat::rgba16f, source->width(), source->height(), source->levelCount());
            texture->setLabel(QStringLiteral("SVMetalBakedLook.texture"));
            for (int level = 0; level < source->levelCount(); ++level)
                passes.convert(*source, level, *texture, level, conversion);
            made.push_back(source);
            textures.push_back(std::move(texture));
        }
    } catch (const platform::gpu::GpuError &) {
        reset();
        return false;
    }
    sources_ = std::move(made);
    textures_ = std::move(textures);
    matrix_ = matrix;
    return true;
}

// An empty matrix_ equals no matrix, so holds() then answers false even for an empty source list.
void SVMetalBakedLook::reset()
{
    sources_.clear();
    textures_.clear();
    matrix_.reset();
}
