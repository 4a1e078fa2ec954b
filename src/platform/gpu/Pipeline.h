#pragma once

#include "ShaderLibrary.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

namespace platform::gpu {

// How a render pipeline blends its fragments into the target, per colour and alpha.
struct BlendState {
    enum class Operation { add, subtract, reverseSubtract, min, max };
    enum class Factor {
        zero,
        one,
        sourceColor,
        oneMinusSourceColor,
        sourceAlpha,
        oneMinusSourceAlpha,
        destinationColor,
        oneMinusDestinationColor,
        destinationAlpha,
        oneMinusDestinationAlpha,
    };

    bool enabled = true;
    Operation rgbOperation = Operation::add;
    Factor sourceRGB = Factor::one;
    Factor destinationRGB = Factor::oneMinusSourceAlpha;
    Operation alphaOperation = Operation::add;
    Factor sourceAlpha = Factor::one;
    Factor destinationAlpha = Factor::oneMinusSourceAlpha;

    // Premultiplied "over": one, one minus source alpha, for colour and alpha.
    static BlendState premultipliedOver() { return {}; }
    friend bool operator==(const BlendState &, const BlendState &) = default;

    // Sets GL's blend state to this one.
    void apply() const;
};

// Where a render pipeline's vertex attributes come from: each attribute is `components` floats at
// `offset` bytes into each vertex of the buffer bound at vertex index `bufferIndex`, whose vertices lie
// `stride` bytes apart (the stride of that index in `strides`).
struct VertexDescriptor {
    struct Attribute {
        GLuint location = 0;
        int components = 0;
        std::size_t offset = 0;
        unsigned bufferIndex = 0;
    };
    std::vector<Attribute> attributes;
    std::vector<std::size_t> strides;
};

// A program with the blend state it draws with. Drawing passes (full-screen kernels) have blending off.
struct RenderPipeline {
    ProgramPtr program;
    BlendState blend;
    QString label;
    // Empty for the full-screen kernels, which make their corners from the vertex index.
    VertexDescriptor vertexDescriptor;

    // Uses the program and sets the blend state.
    void bind() const;
};

using RenderPipelinePtr = std::shared_ptr<const RenderPipeline>;

// A texture sampler object: linear minification and magnification, the mip filter nearest or linear,
// lowest level of detail 0, edges clamped.
class Sampler {
public:
    explicit Sampler(bool nearestMipFilter);
    GLuint id() const { return name_.get(); }
    bool nearestMipFilter() const { return nearest_; }
    void bind(GLuint unit) const { glBindSampler(unit, id()); }

private:
    SamplerName name_;
    bool nearest_;
};

} // namespace platform::gpu
