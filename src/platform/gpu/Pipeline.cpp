/*
 * Turns stored drawing settings into GL state: blend settings become GL enums, and a sampler
 * object carries filter and wrap modes. RenderPipeline::bind() selects the program and then hands
 * over to BlendState::apply(), which overwrites the context's blend state, so the settings hold
 * until something else changes them.
 */
#include "Pipeline.h"

namespace platform::gpu {

namespace {

GLenum gl(BlendState::Operation operation)
{
    switch (operation) {
    case BlendState::Operation::add:
        return GL_FUNC_ADD;
    case BlendState::Operation::subtract:
        return GL_FUNC_SUBTRACT;
    case BlendState::Operation::reverseSubtract:
        return GL_FUNC_REVERSE_SUBTRACT;
    case BlendState::Operation::min:
        return GL_MIN;
    case BlendState::Operation::max:
        return GL_MAX;
    }
    // Reached only by a value outside the enumerators; the result is then plain addition.
    return GL_FUNC_ADD;
}

GLenum gl(BlendState::Factor factor)
{
    switch (factor) {
    case BlendState::Factor::zero:
        return GL_ZERO;
    case BlendState::Factor::one:
        return GL_ONE;
    case BlendState::Factor::sourceColor:
        return GL_SRC_COLOR;
    case BlendState::Factor::oneMinusSourceColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case BlendState::Factor::sourceAlpha:
        return GL_SRC_ALPHA;
    case BlendState::Factor::oneMinusSourceAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BlendState::Factor::destinationColor:
        return GL_DST_COLOR;
    case BlendState::Factor::oneMinusDestinationColor:
        return GL_ONE_MINUS_DST_COLOR;
    case BlendState::Factor::destinationAlpha:
        return GL_DST_ALPHA;
    case BlendState::Factor::oneMinusDestinationAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    }
    return GL_ONE;
}

} // namespace

void BlendState::apply() const
{
    if (!enabled) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    // With the default factors, a source red of 0.5 at alpha 0.5 over a red of 1.0 gives 0.5 + 1.0
    // * (1 - 0.5) = 1.0. GL ignores the factors for min and max.
    glBlendEquationSeparate(gl(rgbOperation), gl(alphaOperation));
    glBlendFuncSeparate(gl(sourceRGB), gl(destinationRGB), gl(sourceAlpha), gl(destinationAlpha));
}

void RenderPipeline::bind() const
{
    program->use();
    blend.apply();
}

Sampler::Sampler(bool nearestMipFilter) : nearest_(nearestMipFilter)
{
    GLuint name = 0;
    glGenSamplers(1, &name);
    name_ = SamplerName(name);
    // While bound to a unit, a sampler object overrides the texture's own filter and wrap
    // parameters.
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER,
                        nearestMipFilter ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameterf(name, GL_TEXTURE_MIN_LOD, 0.0f);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace platform::gpu
