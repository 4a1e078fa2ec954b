#include "Passes.h"

#include "Framebuffer.h"
#include "GpuError.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::gpu {

namespace {

// Binds a texture to a unit so that only one level can be read (lod 0 is that level): a pass may then draw
// into another level of the same texture without a feedback loop. Restores the texture's level range.
class SourceLevel {
public:
    SourceLevel(const Texture &texture, int level, GLint unit = 0) : texture_(texture), unit_(unit)
    {
        if (level < 0 || level >= texture.levelCount())
            throw GpuError(GpuError::Code::invalidSize, QStringLiteral("no level %1 to read").arg(level));
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, texture.id());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, level);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    ~SourceLevel()
    {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit_));
        glBindTexture(GL_TEXTURE_2D, texture_.id());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, texture_.levelCount() - 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        texture_.levelCount() > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }
    SourceLevel(const SourceLevel &) = delete;
    SourceLevel &operator=(const SourceLevel &) = delete;

private:
    const Texture &texture_;
    GLint unit_;
};

// The outputs of one fragment of passTentRun, each in a layer of its own.
constexpr int kRun = 8;

std::vector<float> normalised(std::vector<float> weights)
{
    float sum = weights[0];
    for (std::size_t i = 1; i < weights.size(); ++i)
        sum += 2 * weights[i];
    for (float &weight : weights)
        weight /= sum;
    return weights;
}

} // namespace

Passes::Passes(ShaderLibrary &library) : library_(library)
{
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    vertexArray_ = VertexArrayName(name);
}

std::vector<float> Passes::gaussianWeights(float sigma)
{
    if (!(sigma > 0))
        return {1.0f};
    const int radius = std::min(kMaxRadius, static_cast<int>(std::ceil(3 * sigma)));
    std::vector<float> weights(static_cast<std::size_t>(radius) + 1);
    for (int i = 0; i <= radius; ++i)
        weights[static_cast<std::size_t>(i)] = std::exp(-float(i * i) / (2 * sigma * sigma));
    return normalised(std::move(weights));
}

std::vector<float> Passes::tentWeights(int radius)
{
    radius = std::max(radius, 0);
    std::vector<float> weights(static_cast<std::size_t>(radius) + 1);
    for (int i = 0; i <= radius; ++i)
        weights[static_cast<std::size_t>(i)] = float(radius + 1 - i);
    return normalised(std::move(weights));
}

std::vector<float> Passes::tentWeights(double halfWidth)
{
    if (!(halfWidth > 1))
        return {1.0f};
    const auto count = static_cast<std::size_t>(std::ceil(std::min(halfWidth, 1.0e6)));
    std::vector<float> weights(count);
    for (std::size_t i = 0; i < count; ++i)
        weights[i] = float(halfWidth - double(i));
    return normalised(std::move(weights));
}

void Passes::drawTriangle(const Program &program)
{
    program.use();
    glBindVertexArray(vertexArray_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void Passes::drawFullScreen(const Program &program, const Texture &target, int targetLevel, bool blendOver,
                            const QRect &area)
{
    const Framebuffer framebuffer(target, targetLevel);
    framebuffer.bind();
    if (!area.isEmpty()) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(area.x(), area.y(), area.width(), area.height());
    }
    if (blendOver) {
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    drawTriangle(program);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_BLEND);
    if (!area.isEmpty())
        glDisable(GL_SCISSOR_TEST);
}

void Passes::separable(const Texture &source, Texture &target, int level, const std::vector<float> &weights)
{
    if (source.width(level) != target.width(level) || source.height(level) != target.height(level))
        throw GpuError(GpuError::Code::invalidSize, QStringLiteral("a blur keeps the size of its level"));
    const ProgramPtr program = library_.program(QStringLiteral("vertexFullScreen"), QStringLiteral("passSeparable"));
    program->bindSampler("source", 0);
    glUniform1i(program->uniformLocation("radius"), static_cast<GLint>(weights.size()) - 1);
    glUniform1fv(program->uniformLocation("weights"), static_cast<GLsizei>(weights.size()), weights.data());
    const auto work = Texture::create(PixelFormat::rgba16f, source.width(level), source.height(level));
    {
        const SourceLevel bound(source, level);
        glUniform2i(program->uniformLocation("direction"), 1, 0);
        drawFullScreen(*program, *work, 0);
    }
    const SourceLevel bound(*work, 0);
    glUniform2i(program->uniformLocation("direction"), 0, 1);
    drawFullScreen(*program, target, level);
}

void Passes::gaussianBlur(const Texture &source, Texture &target, float sigma, int level)
{
    if (3 * sigma > float(kMaxRadius)) {
        reducedGaussianBlur(source, target, sigma, level);
        return;
    }
    const std::vector<float> weights = gaussianWeights(sigma);
    if (weights.size() == 1) {
        if (&source != &target)
            copy(source, level, target, level);
        return;
    }
    separable(source, target, level, weights);
}

void Passes::reducedGaussianBlur(const Texture &source, Texture &target, float sigma, int level)
{
    if (source.width(level) != target.width(level) || source.height(level) != target.height(level))
        throw GpuError(GpuError::Code::invalidSize, QStringLiteral("a blur keeps the size of its level"));
    // Each halving averages two by two texels, so the reduced copy keeps the picture without aliasing; a
    // kernel that still fits blurs it, and the bilinear scale back is smooth after such a blur.
    TexturePtr reduced;
    const Texture *from = &source;
    int fromLevel = level;
    float reach = 3 * sigma;
    while (reach > float(kMaxRadius) && (from->width(fromLevel) > 1 || from->height(fromLevel) > 1)) {
        const int width = from->width(fromLevel);
        auto half = Texture::create(PixelFormat::rgba16f, std::max(1, (width + 1) / 2),
                                    std::max(1, (from->height(fromLevel) + 1) / 2));
        bilinearScale(*from, fromLevel, *half, 0);
        reach *= float(half->width()) / float(width);
        reduced = std::move(half);
        from = reduced.get();
        fromLevel = 0;
    }
    const auto blurred = Texture::create(PixelFormat::rgba16f, from->width(), from->height());
    const std::vector<float> weights = gaussianWeights(reach / 3);
    if (weights.size() == 1)
        copy(*from, 0, *blurred, 0);
    else
        separable(*from, *blurred, 0, weights);
    bilinearScale(*blurred, 0, target, level);
}

int Passes::tentReduction(int radius)
{
    // A reduction by d blurs by a d-wide box going down and a 2d-wide tent coming back; against a kernel
    // at least 12 d wide the difference to the full-size kernel stays below half an 8-bit step.
    int factor = 1;
    while (factor < (1 << 24) && 24 * int64_t(factor) <= int64_t(radius) + 1)
        factor *= 2;
    return factor;
}

namespace {

double tentVariance(const std::vector<float> &weights)
{
    double variance = 0;
    for (std::size_t i = 1; i < weights.size(); ++i)
        variance += 2.0 * double(weights[i]) * double(i * i);
    return variance;
}

} // namespace

void Passes::tentBlur(const Texture &source, Texture &target, int radius, int level)
{
    if (source.width(level) != target.width(level) || source.height(level) != target.height(level))
        throw GpuError(GpuError::Code::invalidSize, QStringLiteral("a blur keeps the size of its level"));
    const ReducedBlur reduced = reducedTentBlur(source, radius, level);
    if (!reduced.texture) {
        const std::vector<float> weights = tentWeights(radius);
        if (weights.size() == 1) {
            if (&source != &target)
                copy(source, level, target, level);
            return;
        }
        if (radius + 1 >= kRun) {
            tentRuns(source, level, target, level, radius + 1);
            return;
        }
        // The first direction's result in 8 bits: each texel of the second is a weighted mean of texels
        // half a step off at most, so the target stays within a step of the exact kernel, at a cheaper read
        // than half floats.
        pairedSeparable(source, level, target, level, weights,
                        kept(0, source.width(level), source.height(level), PixelFormat::rgba8));
        return;
    }
    // Back to full size, each reduced texel centred on the block it stands for.
    const ProgramPtr program = library_.program(QStringLiteral("vertexFullScreen"), QStringLiteral("passBilinear"));
    program->bindSampler("source", 0);
    const SourceLevel bound(*reduced.texture, 0);
    const float origin = float(reduced.margin * reduced.factor);
    glUniform2f(program->uniformLocation("origin"), origin, origin);
    glUniform2f(program->uniformLocation("targetSize"), float(reduced.texture->width() * reduced.factor),
                float(reduced.texture->height() * reduced.factor));
    drawFullScreen(*program, target, level);
}

namespace {

// Binds a layered texture for texel reads at unit 0 for the scope.
class BoundLayers {
public:
    explicit BoundLayers(GLuint name)
    {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D_ARRAY, name);
    }
    ~BoundLayers() { glBindTexture(GL_TEXTURE_2D_ARRAY, 0); }
    BoundLayers(const BoundLayers &) = delete;
    BoundLayers &operator=(const BoundLayers &) = delete;
};

} // namespace

Passes::Layers &Passes::layers(std::size_t slot, int width, int height)
{
    Layers &kept = layers_.at(slot);
    if (kept.name.get() && kept.width == width && kept.height == height)
        return kept;
    GLuint name = 0;
    glGenTextures(1, &name);
    kept.name = TextureName(name);
    kept.width = width;
    kept.height = height;
    glBindTexture(GL_TEXTURE_2D_ARRAY, name);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA16F, width, height, kRun, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return kept;
}

void Passes::drawIntoLayers(const Program &program, const Layers &layers)
{
    if (!layerFramebuffer_.get()) {
        GLuint name = 0;
        glGenFramebuffers(1, &name);
        layerFramebuffer_ = FramebufferName(name);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, layerFramebuffer_.get());
    std::array<GLenum, kRun> buffers{};
    for (int k = 0; k < kRun; ++k) {
        buffers[std::size_t(k)] = GL_COLOR_ATTACHMENT0 + GLenum(k);
        glFramebufferTextureLayer(GL_FRAMEBUFFER, buffers[std::size_t(k)], layers.name.get(), 0, k);
    }
    glDrawBuffers(kRun, buffers.data());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        throw GpuError(GpuError::Code::framebufferIncomplete,
                       QStringLiteral("the driver cannot draw into %1 layers at once").arg(kRun));
    }
    glViewport(0, 0, layers.width, layers.height);
    glDisable(GL_BLEND);
    drawTriangle(program);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Passes::tentRuns(const Texture &source, int sourceLevel, Texture &target, int targetLevel, double halfWidth)
{
    const int reach = static_cast<int>(std::floor(halfWidth));
    const auto fraction = static_cast<float>(halfWidth - reach);
    // A fragment reads 2 h + 9 texels for eight outputs, where the paired kernel takes about h bilinear
    // samples for each; the weights are the exact tent's, the sums in floats and the passes' results
    // in half floats (an eighth of an 8-bit step at most), so the target stays within a step. Across into
    // layers of an eighth of the width, down those into layers of an eighth of the height, then each texel
    // fetched from its layer into the target.
    const int width = source.width(sourceLevel);
    const int height = source.height(sourceLevel);
    const int runs = (width + kRun - 1) / kRun;
    // The run pass of one direction, its source bound by the caller.
    const auto runProgram = [&](const QStringList &defines) {
        const ProgramPtr program =
            library_.program(QStringLiteral("vertexFullScreen"), QStringLiteral("passTentRun"), defines);
        program->bindSampler("source", 0);
        glUniform1i(program->uniformLocation("reach"), reach);
        glUniform1f(program->uniformLocation("fraction"), fraction);
        glUniform2i(program->uniformLocation("size"), width, height);
        return program;
    };
    const Layers &across = layers(0, runs, height);
    {
        const ProgramPtr program = runProgram({QStringLiteral("ACROSS")});
        const SourceLevel bound(source, sourceLevel);
        drawIntoLayers(*program, across);
    }
    const Layers &down = layers(1, width, (height + kRun - 1) / kRun);
    {
        const ProgramPtr program = runProgram({});
        const BoundLayers bound(across.name.get());
        drawIntoLayers(*program, down);
    }
    const ProgramPtr program =
        library_.program(QStringLiteral("vertexFullScreen"), QStringLiteral("passTentRunGather"));
    program->bindSampler("source", 0);
    const BoundLayers bound(down.name.get());
    drawFullScreen(*program, target, targetLevel);
}

Passes::ReducedBlur Passes::reducedTentBlur(const Texture &source, int radius, int level)
{
    const int factor = tentReduction(radius);
    if (factor == 1)
        return {};
    const int width = source.width(level);
    const int height = source.height(level);
    // The reduced kernel: the tent whose spread, with the box going down and the bilinear tent coming
    // back, equals that of the full-size kernel.
    // The spread of the tent of weights radius + 1 - |i|.
    const double variance = double(radius) * double(radius + 2) / 6;
    const double d2 = double(factor) * double(factor);
    const double reducedVariance = (variance - (d2 - 1) / 12 - (d2 - 1) / 6) / d2;
    double low = 0.5;
    double high = double(radius + 2) / factor + 2;
    for (int step = 0; step < 40; ++step) {
        const double middle = (low + high) / 2;
        (tentVariance(tentWeights(middle)) < reducedVariance ? low : high) = middle;
    }
    const std::vector<float> weights = tentWeights(low);

    // The reduced copy reaches a margin of blocks past each edge, filled as the clamped edge repeats the
    // edge texels, so that the edges weigh in the reduced kernel as much as in the full one. Every block
    // wholly past an edge holds the same value as the next one in (the clamped edge texels they average
    // are the same), so the sampler's clamp to the copy's edge stands for all but the few that the blurred
    // copy is read at: the bilinear reads back only the texel next to each edge (two, for a slide read
    // slightly off, as the film's jitter does).
    const int margin = 2;
    const int reducedWidth = (width + factor - 1) / factor + 2 * margin;
    const int reducedHeight = (height + factor - 1) / factor + 2 * margin;
    Texture &reduced = kept(1, reducedWidth, reducedHeight);
    {
        const ProgramPtr program =
            library_.program(QStringLiteral("vertexFullScreen"), QStringLiteral("passBoxReduce"));
        program->bindSampler("source", 0);
        glUniform1i(program->uniformLocation("factor"), factor);
        glUniform1i(program->uniformLocation("margin"), margin);
        const SourceLevel bound(source, level);
        drawFullScreen(*program, reduced, 0);
    }
    const TexturePtr &blurred = keptPointer(2, reducedWidth, reducedHeight);
    if (weights.size() == 1)
        copy(reduced, 0, *blurred, 0);
    else if (low >= kRun)
        tentRuns(reduced, 0, *blurred, 0, low);
    else
        pairedSeparable(reduced, 0, *blurred, 0, weights, kept(3, reducedWidth, reducedHeight));
    // A texel x of the level (centre at x + 0.5) lies at (x + 0.5) / factor + margin in the reduced copy.
    return {blurred,
            {float(width) / float(factor * reducedWidth), float(height) / float(factor * reducedHeight),
             float(margin) / float(reducedWidth), float(margin) / float(reducedHeight)},
            factor,
            margin};
}

void Passes::pairedSeparable(const Texture &source, int sourceLevel, Texture &target, int targetLevel,
                             const std::vector<float> &weights, Texture &work)
{
    // Taps i and i + 1 become one sample between them, weighted by their sum; the sampler clamps at the
    // edges as the texel-by-texel kernel does.
    std::vector<float> offsets{0.0f};
    std::vector<float> sums{weights[0]};
    for (std::size_t i = 1; i < weights.size(); i += 2) {
        const float a = weights[i];
        const float b = i + 1 < weights.size() ? weights[i + 1] : 0.0f;
        sums.push_back(a + b);
        offsets.push_back(a + b > 0 ? (float(i) * a + float(i + 1) * b) / (a + b) : float(i));
    }
    if (sums.size() > static_cast<std::size_t>(kMaxRadius) + 1)
        throw GpuError(GpuError::Code::invalidSize, QStringLiteral("a kernel too wide for one pass"));
    const ProgramPtr program =
        library_.program(QStringLiteral("vertexFullScreen"), QStringLiteral("passSeparablePaired"));
    program->bindSampler("source", 0);
    glUniform1i(program->uniformLocation("count"), static_cast<GLint>(sums.size()));
    glUniform1fv(program->uniformLocation("offsets"), static_cast<GLsizei>(offsets.size()), offsets.data());
    glUniform1fv(program->uniformLocation("weights"), static_cast<GLsizei>(sums.size()), sums.data());
    {
        const SourceLevel bound(source, sourceLevel);
        glUniform2f(program->uniformLocation("direction"), 1, 0);
        drawFullScreen(*program, work, 0);
    }
    const SourceLevel bound(work, 0);
    glUniform2f(program->uniformLocation("direction"), 0, 1);
    drawFullScreen(*program, target, targetLevel);
}

Texture &Passes::kept(std::size_t slot, int width, int height, PixelFormat format)
{
    return *keptPointer(slot, width, height, format);
}

const TexturePtr &Passes::keptPointer(std::size_t slot, int width, int height, PixelFormat format)
{
    if (kept_.size() <= slot)
        kept_.resize(slot + 1);
    TexturePtr &texture = kept_[slot];
    if (!texture || texture->width() != width || texture->height() != height || texture->format() != format)
        texture = Texture::create(format, width, height);
    return texture;
}

void Passes::scale(const Texture &source, int sourceLevel, Texture &target, int targetLevel, bool lanczos, float band)
{
    if (&source == &target && sourceLevel == targetLevel)
        throw GpuError(GpuError::Code::invalidSize, QStringLiteral("a scale cannot draw into the level it reads"));
    if (!lanczos) {
        const ProgramPtr program = library_.program(QStringLiteral("vertexFullScreen"), QStringLiteral("passBilinear"));
        program->bindSampler("source", 0);
        const SourceLevel bound(source, sourceLevel);
        glUniform2f(program->uniformLocation("origin"), 0, 0);
        glUniform2f(program->uniformLocation("targetSize"), float(target.width(targetLevel)),
                    float(target.height(targetLevel)));
        drawFullScreen(*program, target, targetLevel);
        return;
    }
    const ProgramPtr program = library_.program(QStringLiteral("vertexFullScreen"), QStringLiteral("passLanczos"));
    program->bindSampler("source", 0);
    glUniform1f(program->uniformLocation("band"), std::clamp(band, minimumBand, 1.0f));
    const int sourceHeight = source.height(sourceLevel);
    const auto work = Texture::create(PixelFormat::rgba16f, target.width(targetLevel), sourceHeight);
    {
        const SourceLevel bound(source, sourceLevel);
        glUniform2i(program->uniformLocation("direction"), 1, 0);
        glUniform1f(program->uniformLocation("scale"), float(source.width(sourceLevel)) / float(work->width()));
        drawFullScreen(*program, *work, 0);
    }
    const SourceLevel bound(*work, 0);
    glUniform2i(program->uniformLocation("direction"), 0, 1);
    glUniform1f(program->uniformLocation("scale"), float(sourceHeight) / float(target.height(targetLevel)));
    drawFullScreen(*program, target, targetLevel);
}

void Passes::lanczosScale(const Texture &source, int sourceLevel, Texture &target, int targetLevel, float band)
{
    scale(source, sourceLevel, target, targetLevel, true, band);
}

void Passes::bilinearScale(const Texture &source, int sourceLevel, Texture &target, int targetLevel)
{
    scale(source, sourceLevel, target, targetLevel, false);
}

void Passes::convolve3x3(const Texture &source, int sourceLevel, Texture &target, int targetLevel,
                         const std::array<float, 9> &kernel)
{
    if (&source == &target)
        throw GpuError(GpuError::Code::invalidSize, QStringLiteral("a convolution needs a target of its own"));
    if (source.width(sourceLevel) != target.width(targetLevel) ||
        source.height(sourceLevel) != target.height(targetLevel))
        throw GpuError(GpuError::Code::invalidSize, QStringLiteral("a convolution keeps the size of its level"));
    const ProgramPtr program = library_.program(QStringLiteral("vertexFullScreen"), QStringLiteral("passConvolve3x3"));
    program->bindSampler("source", 0);
    glUniform1fv(program->uniformLocation("kernel"), 9, kernel.data());
    const SourceLevel bound(source, sourceLevel);
    drawFullScreen(*program, target, targetLevel);
}

void Passes::convert(const Texture &source, int sourceLevel, Texture &target, int targetLevel,
                     const ColourConversion &conversion)
{
    if (source.width(sourceLevel) != target.width(targetLevel) ||
        source.height(sourceLevel) != target.height(targetLevel))
        throw GpuError(GpuError::Code::invalidSize, QStringLiteral("a conversion keeps the size"));
    const ProgramPtr program = library_.program(QStringLiteral("vertexFullScreen"), QStringLiteral("passConvert"));
    program->bindSampler("source", 0);
    glUniformMatrix4fv(program->uniformLocation("matrix"), 1, GL_FALSE, conversion.matrix.constData());
    const QVector4D &o = conversion.offset;
    glUniform4f(program->uniformLocation("offset"), o.x(), o.y(), o.z(), o.w());
    glUniform1i(program->uniformLocation("swapRedBlue"), conversion.swapRedBlue ? 1 : 0);
    glUniform1i(program->uniformLocation("premultiplied"), conversion.premultiplied ? 1 : 0);
    const SourceLevel bound(source, sourceLevel);
    drawFullScreen(*program, target, targetLevel);
}

void Passes::copy(const Texture &source, int sourceLevel, Texture &target, int targetLevel)
{
    const Framebuffer from(source, sourceLevel);
    const Framebuffer to(target, targetLevel);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.id());
    glBlitFramebuffer(0, 0, from.width(), from.height(), 0, 0, to.width(), to.height(), GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace platform::gpu
