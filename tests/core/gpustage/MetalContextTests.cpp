/*
 * Checks the GPU state that SVMetalContext sets up for a stage: pipelines built from a catalogue,
 * a sampler, the film image, stage textures and the clear colour. Most tests make a fresh one on
 * the fixture's GL context. Some point its resources at a temporary folder, so that shaders are
 * absent or broken, and read the captured log for what was reported. GL calls act on whichever
 * context is current, so the sharing test switches contexts before it creates or releases
 * anything. The last test takes the basic pipeline from vertices to pixels read back.
 */
#include "StageTestSupport.h"

#include "gpustage/SVMetalContext.h"
#include "gpustage/SVMetalMipmapBuilder.h"
#include "gpustage/SVMetalUniforms.h"
#include "gpustage/SVVertex.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/gpu/Buffer.h"
#include "support/TestSupport.h"

#include <QFile>
#include <cmath>
#include <epoxy/gl.h>
#include <limits>

using platform::gpu::BlendState;
using stagetest::RenderLogCapture;
using stagetest::StageGpuTest;

TEST(MetalContext, WithoutADeviceThereIsNoContext)
{
    // A missing device is reported by a null result, so callers have to test the pointer before
    // they use it.
    EXPECT_EQ(SVMetalContext::make(nullptr), nullptr);
}

TEST_F(StageGpuTest, EveryCataloguePipelineIsBuiltWithItsBlendState)
{
    // The capture has to exist before the context is made, because the GPU line and the pipeline
    // messages are logged during make.
    RenderLogCapture log;
    const auto metal = SVMetalContext::make(context);
    ASSERT_TRUE(metal);
    ASSERT_NE(metal->library(), nullptr);
    // A catalogue row is either a render pipeline, labelled with its vertex and fragment functions
    // and blended, or a kernel, labelled with its function alone. Kernels write their result
    // outright, so blending has to be off for them.
    for (const SVMetalContext::CatalogueRow &row : SVMetalContext::catalogue()) {
        const auto pipeline = metal->pipeline(row.pipeline);
        ASSERT_TRUE(pipeline) << row.function;
        EXPECT_EQ(pipeline->label, row.kernel ? QString::fromLatin1(row.function)
                                              : "Render pipeline vertexGeneric + " + QString::fromLatin1(row.function));
        EXPECT_EQ(pipeline->blend.enabled, !row.kernel) << row.function;
    }
    // With additive blending, opaque white drawn over a value d gives 1 x (1 - d) + d x 0 = 1 - d.
    // The dashes therefore invert what lies beneath, black to white and white to black.
    const BlendState dashed = metal->pipeline(SVMetalContext::Pipeline::dashedRoundedRectMask)->blend;
    EXPECT_EQ(dashed.sourceRGB, BlendState::Factor::oneMinusDestinationColor);
    EXPECT_EQ(dashed.destinationRGB, BlendState::Factor::oneMinusSourceAlpha);
    EXPECT_EQ(dashed.sourceAlpha, BlendState::Factor::one);
    EXPECT_EQ(metal->pipeline(SVMetalContext::Pipeline::basic)->blend, BlendState::premultipliedOver());
    // Failed builds are logged under this name, so no such line means that none of the rows
    // failed.
    EXPECT_TRUE(log.lines().filter("buildPipeline").isEmpty()) << log.lines().join("\n").toStdString();
    EXPECT_EQ(log.lines().filter("SVMetalContext.init(device:pixelFormat:) - GPU: ").size(), 1);
    // The limit is the driver's, not a constant.
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    EXPECT_EQ(metal->maxTextureSize(), limit);
    EXPECT_EQ(metal->clearColor(), (SVMetalContext::ClearColor{0, 0, 0, 1}));
}

TEST_F(StageGpuTest, WithoutShadersTheContextExistsWithEveryPipelineEmpty)
{
    SVMetalContext::Resources resources;
    // The folder holds no shader source. That leaves the library null, but the context itself must
    // still come up so that callers get an object with empty pipelines.
    resources.shaderRoot = testsupport::temporaryFolder();
    resources.filmEffectImage = resources.shaderRoot + "/none.png";
    RenderLogCapture log;
    const auto metal = SVMetalContext::make(context, platform::gpu::PixelFormat::bgra8, resources);
    ASSERT_TRUE(metal);
    EXPECT_EQ(metal->library(), nullptr);
    for (const SVMetalContext::CatalogueRow &row : SVMetalContext::catalogue())
        EXPECT_FALSE(metal->pipeline(row.pipeline)) << row.function;
    // Building on demand has to cope with the null library as well and return nothing.
    EXPECT_FALSE(metal->buildPipeline("vertexGeneric", "fragmentBasic"));
    // A missing film image leaves the texture empty and says nothing.
    EXPECT_FALSE(metal->filmEffectTexture());
    // One line in total, however many catalogue rows stayed empty: the lack of shaders must not
    // flood the log with a message for each pipeline.
    EXPECT_EQ(log.lines().size(), 1) << log.lines().join("\n").toStdString();
}

TEST_F(StageGpuTest, ShippedFilmEffectImageIsLoaded)
{
    const auto metal = SVMetalContext::make(context);
    ASSERT_TRUE(metal->filmEffectTexture());
    EXPECT_EQ(metal->filmEffectTexture()->width(), 256);
    // The film image has just its base level, with no mip chain.
    EXPECT_EQ(metal->filmEffectTexture()->levelCount(), 1);
}

TEST_F(StageGpuTest, FailedPipelineIsLoggedWithTheDriversReasonAndLeftEmpty)
{
    SVMetalContext::Resources resources;
    resources.shaderRoot = testsupport::temporaryFolder();
    // The default library supplies the built-in sources. The common parts and vertex stages are
    // copied from it, so that the basic pipeline fails because of its own fragment body and not
    // for want of a file it needs.
    platform::gpu::ShaderLibrary embedded;
    for (const char *name : {"commonRecords", "commonFragment", "vertexGeneric", "vertexFullScreen"}) {
        QFile file(resources.shaderRoot + "/" + name + ".glsl");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(embedded.source(name));
    }
    QFile broken(resources.shaderRoot + "/fragmentBasic.glsl");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The undeclared name is unusual on purpose: the driver repeats it in its message, which lets
    // the test find that message in the log.
    broken.write("out vec4 fragColor;\nvoid main() { fragColor = notDeclaredAnywhere; }\n");
    // This QFile stays in scope while the context is made, so it is closed by hand. Otherwise the
    // text could still sit in its buffer when the shader is read. The files written in the loop
    // are closed by their destructors.
    broken.close();
    QFile kernel(resources.shaderRoot + "/comicEffectShader.glsl");
    ASSERT_TRUE(kernel.open(QIODevice::WriteOnly));
    kernel.write("out vec4 fragColor;\nvoid main() { fragColor = alsoNotDeclared; }\n");
    kernel.close();

    RenderLogCapture log;
    const auto metal = SVMetalContext::make(context, platform::gpu::PixelFormat::bgra8, resources);
    EXPECT_FALSE(metal->pipeline(SVMetalContext::Pipeline::basic));
    EXPECT_FALSE(metal->pipeline(SVMetalContext::Pipeline::comicEffect));
    // The signature in the message separates the two builders: this one takes a pair of functions
    // and a blend operation, while the kernel builder further down takes a single name.
    const QStringList render = log.lines().filter(".buildPipeline(_:_:rgbBlendOperation:");
    // Every render row fails here but the broken one at compile time, the others for want of their file.
    ASSERT_FALSE(render.isEmpty());
    EXPECT_TRUE(render.filter("notDeclaredAnywhere").size() == 1) << render.join("\n").toStdString();
    // Each message begins with the identifier of its context, which tells the lines of several
    // stages apart.
    EXPECT_TRUE(render.first().startsWith(metal->instanceIdentifier()));
    // Kernels without a file are skipped silently; a broken one is logged.
    const QStringList kernels = log.lines().filter(".buildPipeline(_:) - ");
    ASSERT_EQ(kernels.size(), 1) << kernels.join("\n").toStdString();
    EXPECT_TRUE(kernels.first().contains("alsoNotDeclared"));
}

TEST_F(StageGpuTest, StageTexturesAreRemadeOnlyWhenTheirPixelSizeChanges)
{
    const auto metal = SVMetalContext::make(context);
    // Sizes are truncated to whole pixels and not rounded: 64.7 x 32.2 makes 64 x 32.
    metal->updateIntermediateTextures(QSizeF(64.7, 32.2));
    const auto outgoing = metal->outgoingStageTexture();
    const auto incoming = metal->incomingStageTexture();
    ASSERT_TRUE(outgoing && incoming);
    EXPECT_EQ(outgoing->width(), 64);
    EXPECT_EQ(outgoing->height(), 32);
    EXPECT_EQ(outgoing->format(), platform::gpu::PixelFormat::bgra8);
    EXPECT_EQ(outgoing->label(), "outgoing layers");
    EXPECT_EQ(incoming->label(), "incoming & active layers");
    EXPECT_FALSE(metal->outgoingSecondaryStageTexture());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The first size truncates to the same 64 x 32, so nothing is remade. The zero, negative, NaN
    // and infinite sizes are refused, and a refusal must leave the existing textures in place and
    // not drop them.
    for (const QSizeF size :
         {QSizeF(64.2, 32.9), QSizeF(0, 32), QSizeF(64, 0), QSizeF(-5, 10), QSizeF(nan, 10), QSizeF(10, infinity)}) {
        metal->updateIntermediateTextures(size);
        EXPECT_EQ(metal->outgoingStageTexture(), outgoing) << size.width() << " x " << size.height();
        EXPECT_EQ(metal->incomingStageTexture(), incoming);
        // The second half of the condition lets the one valid size through, for which
        // createTexture may succeed. NaN needs the isfinite test because NaN <= 0 is false.
        EXPECT_FALSE(metal->createTexture(size) && (size.width() <= 0 || size.height() <= 0 ||
                                                    !std::isfinite(size.width()) || !std::isfinite(size.height())));
    }

    // A secondary texture of one side is remade with it; the other side's stays absent.
    const auto secondary = metal->createTexture(QSizeF(64, 32));
    // Secondary textures are absent until one is set. From then on a resize has to carry it along,
    // or the two textures of a side would differ in size.
    metal->setOutgoingSecondaryStageTexture(secondary);
    metal->updateIntermediateTextures(QSizeF(80, 40));
    // The test still holds the old texture, so a new one cannot land at the same address and
    // comparing pointers is reliable.
    EXPECT_NE(metal->outgoingStageTexture(), outgoing);
    EXPECT_EQ(metal->outgoingStageTexture()->width(), 80);
    ASSERT_TRUE(metal->outgoingSecondaryStageTexture());
    EXPECT_NE(metal->outgoingSecondaryStageTexture(), secondary);
    EXPECT_EQ(metal->outgoingSecondaryStageTexture()->height(), 40);
    EXPECT_FALSE(metal->incomingSecondaryStageTexture());
}

// Every stage view's context of the share group takes its render pipelines from programs compiled once;
// kernels outside the catalogue (which set uniforms per pass) and contexts outside the group keep their own.
TEST_F(StageGpuTest, ContextsOfTheShareGroupShareTheirPipelineProgramsAndNothingElse)
{
    const auto first = SVMetalContext::make(context);
    const std::shared_ptr<platform::gpu::Context> sibling = platform::gpu::Device::shared().makeContext();
    // Made current first, because the GL objects that make creates belong to the current context.
    sibling->makeCurrent();
    const auto second = SVMetalContext::make(sibling);
    ASSERT_TRUE(first->pipelineLibrary());
    // Two libraries are in play: the one for catalogue pipelines is common to the group, while
    // library() stays with each context.
    EXPECT_EQ(first->pipelineLibrary(), second->pipelineLibrary());
    EXPECT_NE(first->library(), second->library());
    for (const SVMetalContext::CatalogueRow &row : SVMetalContext::catalogue()) {
        ASSERT_TRUE(second->pipeline(row.pipeline)) << row.function;
        EXPECT_EQ(first->pipeline(row.pipeline)->program, second->pipeline(row.pipeline)->program) << row.function;
        // Asked while the sibling is current, so it also proves that the program's name is valid
        // there and not just in the context that compiled it.
        EXPECT_TRUE(glIsProgram(second->pipeline(row.pipeline)->program->id())) << row.function;
    }
    // A render pair built on demand comes from the common library too, not only the catalogue
    // rows.
    EXPECT_EQ(first->buildPipeline("vertexGeneric", "fragmentLayer")->program,
              second->buildPipeline("vertexGeneric", "fragmentLayer")->program);
    // Uniform values are stored in the program object. If two contexts shared this kernel, one
    // could overwrite the values the other had set for its pass.
    const auto ownKernel = second->buildPipeline(QStringLiteral("guidedFilterRegression"));
    ASSERT_TRUE(ownKernel);
    // Back to the first context before it builds its own kernel, or the program would be created
    // in the sibling.
    context->makeCurrent();
    EXPECT_NE(first->buildPipeline(QStringLiteral("guidedFilterRegression"))->program, ownKernel->program);

    // Its programs go while it is current: their names mean nothing in the share group.
    const std::shared_ptr<platform::gpu::Context> lone = platform::gpu::EglContext::create();
    lone->makeCurrent();
    auto alone = SVMetalContext::make(lone);
    // Outside the group there is nothing to share, so both accessors return the same library.
    EXPECT_EQ(alone->pipelineLibrary(), alone->library());
    // Worked out while both sides are alive but asserted only after the switch back. Program
    // objects are compared and not GL names, since separate groups may hand out the same number.
    // The first operand guards against an empty pipeline.
    const bool ownBasic = alone->pipeline(SVMetalContext::Pipeline::basic) &&
                          alone->pipeline(SVMetalContext::Pipeline::basic)->program !=
                              first->pipeline(SVMetalContext::Pipeline::basic)->program;
    alone.reset();
    context->makeCurrent();
    EXPECT_TRUE(ownBasic);
}

TEST_F(StageGpuTest, DebugFlagSwapsTheSamplersMipFilterWithoutRebuildingPipelines)
{
    SVMetalMipmapBuilder &builder = SVMetalMipmapBuilder::shared();
    // The builder is shared by the whole process, so the flag is set to a known state here and is
    // false again when the test ends.
    builder.setDebugMipmap(false);
    const auto metal = SVMetalContext::make(context);
    const auto basic = metal->pipeline(SVMetalContext::Pipeline::basic);
    // Counted after the pipelines exist, so that the later comparison shows whether the flag
    // caused a compile.
    const int compiled = metal->library()->compiledCount();
    // Fetches the sampler anew at each call, because the flag takes effect when textureSampler()
    // is read, and asks GL for the filter really in force.
    const auto minFilter = [&] {
        GLint filter = 0;
        glGetSamplerParameteriv(metal->textureSampler()->id(), GL_TEXTURE_MIN_FILTER, &filter);
        return filter;
    };
    EXPECT_EQ(minFilter(), GL_LINEAR_MIPMAP_LINEAR);
    const auto before = metal->textureSampler();
    // With the flag unchanged, repeated reads return the same sampler and do not create one each
    // time.
    EXPECT_EQ(metal->textureSampler(), before);
    builder.setDebugMipmap(true);
    // This filter samples the single nearest level instead of blending two, so the debug tints of
    // neighbouring levels do not run into each other.
    EXPECT_EQ(minFilter(), GL_LINEAR_MIPMAP_NEAREST);
    builder.setDebugMipmap(false);
    EXPECT_EQ(minFilter(), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(metal->pipeline(SVMetalContext::Pipeline::basic), basic);
    EXPECT_EQ(metal->library()->compiledCount(), compiled);
    GLint wrap = 0;
    glGetSamplerParameteriv(metal->textureSampler()->id(), GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
}

TEST_F(StageGpuTest, DebugRenderingFollowsTheUserDefaultAtEachRead)
{
    const auto metal = SVMetalContext::make(context);
    // The preference changes after the context was made, so a value cached at construction would
    // fail here.
    platform::prefs().setValue("debugRendering", true);
    EXPECT_TRUE(metal->debugRendering());
    platform::prefs().setValue("debugRendering", false);
    EXPECT_FALSE(metal->debugRendering());
    // Removing the key shows that the default is false and leaves no setting behind for later
    // tests.
    platform::prefs().removeObject("debugRendering");
    EXPECT_FALSE(metal->debugRendering());
}

TEST_F(StageGpuTest, BasicPipelineDrawsATexturedQuadOverTheClearColour)
{
    const auto metal = SVMetalContext::make(context);
    const auto target = metal->createTexture(QSizeF(8, 8));
    const auto pass = metal->renderPassDescriptor(target, {0, 0, 1, 1});
    {
        // Held for the length of the block, so that it and the drawing objects below are released
        // before the target is read back.
        const auto framebuffer = pass.begin();
        ASSERT_TRUE(framebuffer);
        // Left half of the target: a half-transparent red (premultiplied) over the blue clear.
        QImage image(1, 1, QImage::Format_RGBA8888);
        // The image holds straight alpha, and fromImage has to premultiply it: red 255 x 128 / 255
        // = 128 is what reaches the blend. Unpremultiplied red would add the full 255.
        image.fill(QColor(255, 0, 0, 128));
        const auto texture = platform::gpu::Texture::fromImage(image);
        // Each vertex gives x, y and then the texture coordinates. The order is bottom left,
        // bottom right, top left, top right, as a triangle strip needs; x from -1 to 0 covers
        // columns 0 to 3 of the 8.
        const SVVertex quad[] = {
            {-1.0f, -1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 1.0f}};
        const platform::gpu::Buffer vertices(platform::gpu::Buffer::Kind::vertex, sizeof(quad), quad);
        // The default uniforms have to leave positions unchanged, as the quad is given directly in
        // clip coordinates.
        const SVMetalUniformsVertex uniforms;
        const platform::gpu::Buffer block(platform::gpu::Buffer::Kind::uniform, sizeof(uniforms), &uniforms);
        GLuint vao = 0;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        // glVertexAttribPointer records the buffer bound at the time of the call, and the bound
        // vertex array keeps that state, so both binds have to come before the attribute setup.
        glBindBuffer(GL_ARRAY_BUFFER, vertices.id());
        glEnableVertexAttribArray(SVVertex::positionAttribute);
        glVertexAttribPointer(SVVertex::positionAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(SVVertex),
                              reinterpret_cast<void *>(offsetof(SVVertex, position)));
        glEnableVertexAttribArray(SVVertex::texCoordsAttribute);
        glVertexAttribPointer(SVVertex::texCoordsAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(SVVertex),
                              reinterpret_cast<void *>(offsetof(SVVertex, texCoords)));
        glEnableVertexAttribArray(SVVertex::colorAttribute);
        glVertexAttribPointer(SVVertex::colorAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(SVVertex),
                              reinterpret_cast<void *>(offsetof(SVVertex, color)));
        const auto basic = metal->pipeline(SVMetalContext::Pipeline::basic);
        basic->bind();
        // Binding point 1 links the two sides: the program's block reads from it and the buffer is
        // attached to it on the next line, so the numbers have to agree.
        basic->program->bindUniformBlock("VertexUniforms", 1);
        block.bindUniform(1);
        // Texture unit 0 has to match the active unit, the texture and the sampler bound below.
        basic->program->bindSampler("colorTexture", 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture->id());
        metal->textureSampler()->bind(0);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // A bound sampler object overrides the texture's own filter and wrap settings on its unit,
        // so it is removed to keep later draws from inheriting it.
        glBindSampler(0, 0);
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &vao);
    }
    const QImage read = target->readImage();
    // Premultiplied over: red 128/255 plus blue times (1 - 128/255).
    const QColor left = read.pixelColor(1, 4);
    EXPECT_NEAR(left.red(), 128, 1);
    EXPECT_NEAR(left.blue(), 127, 1);
    // Alpha adds up to 128/255 + 127/255 = 1, so the opaque clear stays opaque under a translucent
    // quad.
    EXPECT_EQ(left.alpha(), 255);
    // Column 6 lies outside the quad and shows the bare clear colour.
    EXPECT_EQ(read.pixelColor(6, 4), QColor(0, 0, 255));
}
