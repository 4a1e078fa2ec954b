#include "GpuTestSupport.h"
#include "support/TestSupport.h"

#include "platform/gpu/Buffer.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/GpuError.h"

#include <epoxy/gl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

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

// Waits until no name is left for the device's group; false after ten seconds.
bool deviceShareGroupDeletionsDone()
{
    return testsupport::spinUntil([] { return detail::namesLeftForDeviceShareGroup() == 0; }, std::chrono::seconds(10));
}

// Makes a texture with the context current and lets it go without one; answers its name.
GLuint letGoATexture(Context &device, int side)
{
    device.makeCurrent();
    auto texture = Texture::create(PixelFormat::rgba8, side, side);
    const GLuint name = texture->id();
    device.doneCurrent();
    texture.reset();
    return name;
}

} // namespace

// Textures and buffers of the device's share group that are let go where no context is current (a picture
// released on the GUI thread) are deleted in the group (by the next of its contexts made current, or by the
// GPU layer's own thread), instead of staying in it for the rest of the process; names of a context outside
// the group are left alone.
TEST_F(GpuTest, NamesOfTheDevicesGroupLetGoWithoutAContextAreDeletedInTheGroupOnly)
{
    context->doneCurrent();
    const auto device = Device::shared().makeContext();
    device->makeCurrent();
    auto texture = Texture::create(PixelFormat::rgba8, 256, 256);
    auto buffer = std::make_unique<Buffer>(Buffer::Kind::vertex, 64);
    auto kept = Texture::create(PixelFormat::rgba8, 4, 4);
    const GLuint textureName = texture->id();
    const GLuint bufferName = buffer->id();
    device->doneCurrent();

    ASSERT_FALSE(hasCurrentContext());
    texture.reset();
    buffer.reset();
    // A lone context's texture under the name of one the group keeps, let go without a context.
    const auto lone = EglContext::create();
    lone->makeCurrent();
    std::vector<TexturePtr> made;
    while (made.size() < 64 && (made.empty() || made.back()->id() != kept->id()))
        made.push_back(Texture::create(PixelFormat::r8, 1, 1));
    ASSERT_EQ(made.back()->id(), kept->id());
    lone->doneCurrent();
    made.clear();

    device->makeCurrent();
    device->doneCurrent();
    ASSERT_TRUE(deviceShareGroupDeletionsDone());
    device->makeCurrent();
    EXPECT_FALSE(glIsTexture(textureName)) << "the texture stays in the group";
    EXPECT_FALSE(glIsBuffer(bufferName)) << "the buffer stays in the group";
    EXPECT_TRUE(glIsTexture(kept->id())) << "another context's name was deleted in the group";
    kept.reset();
    device->doneCurrent();
    context->makeCurrent();
}

// While the application runs, such names do not wait for a context to be made current: the GPU layer
// deletes them soon on a thread of its own, so that the thread that draws next does not pay for freeing them.
TEST_F(GpuTest, NamesOfTheDevicesGroupLetGoWithoutAContextAreDeletedSoonWithoutOne)
{
    context->doneCurrent();
    const auto device = Device::shared().makeContext();
    device->makeCurrent();
    auto texture = Texture::create(PixelFormat::rgba8, 1024, 1024);
    const GLuint textureName = texture->id();
    device->doneCurrent();

    ASSERT_FALSE(hasCurrentContext());
    texture.reset();
    EXPECT_TRUE(deviceShareGroupDeletionsDone()) << "no context was made current, and none deleted it";
    ASSERT_FALSE(hasCurrentContext());
    device->makeCurrent();
    EXPECT_FALSE(glIsTexture(textureName));
    device->doneCurrent();
    context->makeCurrent();
}

// The thread that let a picture go is mostly the one that draws next, at once: its context of the group,
// made current then, leaves the deletion to the GPU layer's thread instead of freeing the picture first.
TEST_F(GpuTest, AContextMadeCurrentJustAfterANameWasLetGoLeavesItsDeletionToTheGpuLayersThread)
{
    context->doneCurrent();
    const auto device = Device::shared().makeContext();
    // Once a name went without a context made current, the GPU layer's thread has its own.
    letGoATexture(*device, 512);
    ASSERT_TRUE(deviceShareGroupDeletionsDone());

    const std::size_t deletedHere = detail::namesOfTheDeviceShareGroupDeletedOnThisThread();
    const GLuint name = letGoATexture(*device, 512);
    device->makeCurrent();
    EXPECT_EQ(detail::namesOfTheDeviceShareGroupDeletedOnThisThread(), deletedHere);
    device->doneCurrent();
    ASSERT_TRUE(deviceShareGroupDeletionsDone());
    device->makeCurrent();
    EXPECT_FALSE(glIsTexture(name));
    device->doneCurrent();
    context->makeCurrent();
}

namespace {

// A deletion the test holds back until it lets it go, as the driver holds the deleting thread while it frees
// a large picture.
struct HeldDeletion {
    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline bool started = false;
    static inline bool released = false;
    static void remove(unsigned)
    {
        std::unique_lock lock(mutex);
        started = true;
        changed.notify_all();
        changed.wait(lock, [] { return released; });
    }
    static void release()
    {
        const std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

} // namespace

// A name let go while the GPU layer's thread deletes earlier ones is listed at once: the thread that lets it
// go (mostly the one that draws) does not wait for the driver to free the earlier names. The ones under way
// still count as left until they are gone.
TEST_F(GpuTest, ANameLetGoWhileEarlierOnesAreBeingDeletedDoesNotWaitForThem)
{
    context->doneCurrent();
    // The GPU layer's thread has its context once a name went without one made current.
    letGoATexture(*Device::shared().makeContext(), 16);
    ASSERT_TRUE(deviceShareGroupDeletionsDone());

    detail::deleteInDeviceShareGroup(&HeldDeletion::remove, 1);
    bool started = false;
    {
        std::unique_lock lock(HeldDeletion::mutex);
        started = HeldDeletion::changed.wait_for(lock, std::chrono::seconds(10), [] { return HeldDeletion::started; });
    }
    if (!started)
        HeldDeletion::release();
    ASSERT_TRUE(started) << "the GPU layer's thread did not take the name";
    std::atomic<bool> listed = false;
    std::thread other([&listed] {
        detail::deleteInDeviceShareGroup([](unsigned) {}, 2);
        listed = true;
    });
    const bool listedWhileHeld = testsupport::spinUntil([&listed] { return listed.load(); }, std::chrono::seconds(10));
    if (listedWhileHeld) {
        EXPECT_EQ(detail::namesLeftForDeviceShareGroup(), 2u) << "the name under way counts until it is gone";
    }
    HeldDeletion::release();
    other.join();
    EXPECT_TRUE(listedWhileHeld) << "letting a name go waited for the deletion under way";
    EXPECT_TRUE(deviceShareGroupDeletionsDone());
    context->makeCurrent();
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
