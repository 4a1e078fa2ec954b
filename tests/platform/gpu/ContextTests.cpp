#include "GpuTestSupport.h"

#include "platform/gpu/GpuError.h"

#include <epoxy/gl.h>

using namespace platform::gpu;
using gputest::GpuTest;

TEST_F(GpuTest, ContextIsDesktopCoreProfileOfAtLeast33WithTheDriversTextureLimit)
{
    GLint major = 0;
    GLint minor = 0;
    GLint profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    EXPECT_FALSE(context->glVersion().isEmpty());
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    EXPECT_EQ(context->maxTextureSize(), limit);
    EXPECT_GE(context->maxTextureSize(), 4096);
}

TEST_F(GpuTest, SharedContextSeesTexturesOfTheFirst)
{
    const auto texture = Texture::create(PixelFormat::rgba8, 2, 1);
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};
    texture->upload(pixels);
    glFinish();
    context->doneCurrent();
    {
        const auto loader = EglContext::create(context.get());
        loader->makeCurrent();
        const QImage read = texture->readImage();
        EXPECT_EQ(read.pixel(0, 0), qRgb(255, 0, 0));
        EXPECT_EQ(read.pixel(1, 0), qRgb(0, 0, 255));
        loader->doneCurrent();
    }
    context->makeCurrent();
}

TEST_F(GpuTest, ContextsAreCurrentPerThread)
{
    // Another thread may make its own context current while ours stays current here.
    std::optional<QString> otherRenderer;
    std::thread other([&] {
        const auto own = EglContext::create();
        own->makeCurrent();
        otherRenderer = QString::fromLatin1(reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
        own->doneCurrent();
    });
    other.join();
    ASSERT_TRUE(otherRenderer.has_value());
    EXPECT_EQ(*otherRenderer, context->renderer());
    const auto texture = Texture::create(PixelFormat::r8, 1, 1);
    EXPECT_NE(texture->id(), 0u);
}

namespace {

// A context that only reports a driver's name.
class NamedContext : public Context {
public:
    explicit NamedContext(QString renderer) : renderer_(std::move(renderer)) {}
    void makeCurrent() override {}
    void doneCurrent() override {}
    QString glVersion() const override { return QStringLiteral("4.5"); }
    QString renderer() const override { return renderer_; }
    int maxTextureSize() const override { return 16384; }

private:
    QString renderer_;
};

} // namespace

TEST(Context, softwareRasterisersAreKnownByTheDriversName)
{
    const struct {
        const char *renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"SwiftShader Device (LLVM 10.0.0)", true},
        {"Mesa DRI swrast", true},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1660/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NamedContext(QString::fromLatin1(c.renderer)).isSoftwareRasteriser(), c.software) << c.renderer;
}
