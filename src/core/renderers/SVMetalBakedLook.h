#pragma once

#include "engine/SVLayerEffectValues.h"
#include "gpustage/SVMetalUniforms.h"

#include "platform/gpu/Passes.h"
#include "platform/gpu/Texture.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

// The grayscale or sepia look of a still picture, applied once into textures kept beside the picture's own
// instead of in the fragments of every frame. Both looks are one linear map of the straight colour, so they
// commute with the sampler's filtering: the frames draw the mapped textures with the look's part of the layer
// program left out, and get the same picture. Used on the render thread with a GL context current.
class SVMetalBakedLook {
public:
    using TexturePtr = platform::gpu::TexturePtr;
    // Row-major: output channel i is the sum over j of entry (i, j) times input channel j (red, green, blue).
    using Matrix = std::array<float, 9>;

    // The map the layer's grayscale (or sepia) look makes of every texel; none where it cannot be made once:
    // both looks off, a strength that changes over the layer's lifetime, or a look ahead of them in the
    // layer program that is not linear per texel (chroma key, colour correction), or a map that magnifies
    // more than maxMagnification.
    static std::optional<Matrix> linearLook(const SVLayerEffectValues &values);
    // Fills the grayscale and sepia blocks of a frame's record at a lifetime fraction, as far as the values
    // switch them on; false when both are off.
    static bool fillRecord(SVMetalUniformsEffects &record, const SVLayerEffectValues &values, double t);
    // The most a map scales a difference of one channel's input: the largest sum of a row's entries by their
    // size. A frame rounds the filtered colour before its look; a map that scales that rounding by more than
    // a little would leave the frames' picture more than a step from the one made once, so the look is then
    // applied in every frame (maxMagnification; the default sepia tint reaches 1.0625).
    static float magnification(const Matrix &matrix);
    static constexpr float maxMagnification = 1.07f;

    // Maps every level of each source into a texture of this look's own, keeping the textures of sources and
    // a map that are the same as last time. The texels are half floats: the filtering then reads the mapped
    // colour without a second rounding, and one past white is clamped after the filtering, as the frames
    // clamp it. False, and nothing kept, when a texture cannot be made.
    bool update(platform::gpu::Passes &passes, const std::vector<TexturePtr> &sources, const Matrix &matrix);
    // Whether the textures kept are those of these sources under this map.
    bool holds(const std::vector<TexturePtr> &sources, const Matrix &matrix) const;
    // The mapped texture of each source of the last update(), in its order.
    const std::vector<TexturePtr> &textures() const { return textures_; }
    void reset();

private:
    // Weak, so that a texture made since at the same place is not taken for the old source.
    std::vector<std::weak_ptr<platform::gpu::Texture>> sources_;
    std::vector<TexturePtr> textures_;
    std::optional<Matrix> matrix_;
};
