#pragma once

#include "GlHandle.h"
#include "ShaderLibrary.h"
#include "Texture.h"

#include <QMatrix4x4>
#include <QRect>
#include <QVector4D>
#include <array>
#include <vector>

namespace platform::gpu {

// The image passes of the GPU layer, drawn as full-screen triangles into one level of a target texture:
// separable Gaussian and tent blurs, Lanczos and bilinear scaling, 3 x 3 convolution and colour conversion.
// Edges clamp. A pass may read and write the same texture where it says so; it then goes through a work
// texture. One instance per context (it keeps that context's vertex array); every call needs it current.
class Passes {
public:
    explicit Passes(ShaderLibrary &library);

    // Separable Gaussian of `sigma` pixels over one level; `target` may be `source`. A sigma of 0 or below
    // copies. The kernel reaches 3 sigma; one reaching past kMaxRadius texels runs on a copy halved until
    // it fits, scaled back into the target.
    void gaussianBlur(const Texture &source, Texture &target, float sigma, int level = 0);
    // Separable tent (triangle) kernel reaching `radius` texels each way, at any radius; radius 0 copies.
    // From radius 7 on each fragment makes eight outputs from running sums of the texels they share;
    // below, neighbouring taps share one bilinear sample. A wide kernel runs on a copy reduced by a power of two
    // small enough against the radius that the result stays within a fraction of an 8-bit step of the
    // full-size kernel, scaled back into the target. The work textures are kept for the next call of the
    // same size (a transition blurs every frame).
    void tentBlur(const Texture &source, Texture &target, int radius, int level = 0);
    // The reduction factor tentBlur uses for a radius (1 for none).
    static int tentReduction(int radius);
    // A wide tent blur left on its reduced copy, for a draw that reads it straight through the bilinear
    // sampler instead of a full-size blurred texture: the same picture with one full-size pass fewer.
    struct ReducedBlur {
        TexturePtr texture; // kept by this instance until its next blur of another size
        // Texture coordinates of the blurred level to those of `texture`: scale x, y, then offset x, y.
        std::array<float, 4> map{1, 1, 0, 0};
        int factor = 1; // a texel of `texture` stands for factor x factor texels of the level
        int margin = 0; // texels of `texture` before the level's first
    };
    // No texture when the kernel runs at full size (tentReduction(radius) is 1): tentBlur serves then.
    ReducedBlur reducedTentBlur(const Texture &source, int radius, int level = 0);
    // The whole of one level scaled into the whole of another (the same texture's next level, say) with a
    // Lanczos-3 kernel widened by the scale factor when shrinking, in two separable passes. A `band` under 1
    // (down to 0.5) widens the kernel by its inverse as well, never to less than a source texel: the target
    // then keeps only that share of its own band, for frames that never show its finest detail.
    void lanczosScale(const Texture &source, int sourceLevel, Texture &target, int targetLevel, float band = 1);
    // The least band a Lanczos scale keeps; a smaller one is held at it.
    static constexpr float minimumBand = 0.5f;
    // The same with the sampler's bilinear filter (one sample per target texel).
    void bilinearScale(const Texture &source, int sourceLevel, Texture &target, int targetLevel);
    // A 3 x 3 kernel, rows top to bottom; source and target must differ and have equal level sizes.
    void convolve3x3(const Texture &source, int sourceLevel, Texture &target, int targetLevel,
                     const std::array<float, 9> &kernel);

    struct ColourConversion {
        QMatrix4x4 matrix; // applied to (r, g, b, a) of the unpremultiplied colour
        QVector4D offset;  // added after the matrix
        bool swapRedBlue = false;
        bool premultiplied = true; // the target keeps premultiplied texels
    };
    // Converts texel by texel into a target of the same size (any format to any format).
    void convert(const Texture &source, int sourceLevel, Texture &target, int targetLevel,
                 const ColourConversion &conversion);
    // Copies a level into an equally sized level (a blit).
    void copy(const Texture &source, int sourceLevel, Texture &target, int targetLevel);

    // The normalised weights from the centre outwards (entry 0 is the centre).
    static std::vector<float> gaussianWeights(float sigma);
    static std::vector<float> tentWeights(int radius);
    // A tent of a fractional half-width (weights max(0, halfWidth - i)), normalised.
    static std::vector<float> tentWeights(double halfWidth);
    static constexpr int kMaxRadius = 127;

    // Draws the full-screen triangle with `program` into a level, replacing its texels or, with
    // `blendOver`, blended over them (premultiplied); the caller has set its uniforms and bound its textures.
    // An `area` that is not empty limits the draw to those texels (left, top, width, height of the level).
    void drawFullScreen(const Program &program, const Texture &target, int targetLevel, bool blendOver = false,
                        const QRect &area = QRect());

private:
    // The full-screen triangle with `program` into the bound framebuffer.
    void drawTriangle(const Program &program);
    void separable(const Texture &source, Texture &target, int level, const std::vector<float> &weights);
    // The same with two neighbouring taps in one bilinear sample, through `work`.
    void pairedSeparable(const Texture &source, int sourceLevel, Texture &target, int targetLevel,
                         const std::vector<float> &weights, Texture &work);
    // The tent of weights max(halfWidth - |i|, 0) (halfWidth at least 8) in runs of eight outputs a fragment
    // (see passTentRun), through layered work textures kept for the next call of the same size.
    void tentRuns(const Texture &source, int sourceLevel, Texture &target, int targetLevel, double halfWidth);
    struct Layers {
        TextureName name;
        int width = 0;
        int height = 0;
    };
    // A kept layered half-float work texture of this slot and size, with one layer per output of a run.
    Layers &layers(std::size_t slot, int width, int height);
    // Draws the full-screen triangle with `program` into every layer of `layers`, output k into layer k.
    void drawIntoLayers(const Program &program, const Layers &layers);
    // A kept work texture of this slot, size and format.
    Texture &kept(std::size_t slot, int width, int height, PixelFormat format = PixelFormat::rgba16f);
    const TexturePtr &keptPointer(std::size_t slot, int width, int height, PixelFormat format = PixelFormat::rgba16f);
    void reducedGaussianBlur(const Texture &source, Texture &target, float sigma, int level);
    void scale(const Texture &source, int sourceLevel, Texture &target, int targetLevel, bool lanczos, float band = 1);

    ShaderLibrary &library_;
    VertexArrayName vertexArray_;
    std::vector<TexturePtr> kept_;
    std::array<Layers, 2> layers_;
    FramebufferName layerFramebuffer_;
};

} // namespace platform::gpu
