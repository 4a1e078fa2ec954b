#include "GpuTestSupport.h"

#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/GpuError.h"
#include "platform/gpu/RenderCommandEncoder.h"
#include "platform/gpu/ShaderLibrary.h"

#include <QColor>
#include <gtest/gtest.h>

namespace {

using namespace platform::gpu;

// The stage's vertex layout: position, texture coordinates, colour.
struct Vertex {
    float x, y, s, t, r, g, b, a;
};

// Four identity matrices: the vertex record of the stage's vertex function.
struct IdentityRecord {
    float matrices[4][16];
    IdentityRecord()
    {
        for (auto &matrix : matrices)
            for (int i = 0; i < 16; ++i)
                matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
    }
};

class RenderCommandEncoderTest : public gputest::GpuTest {
protected:
    void SetUp() override
    {
        GpuTest::SetUp();
        library = std::make_unique<ShaderLibrary>();
        auto made = std::make_shared<RenderPipeline>();
        made->program = library->program("vertexGeneric", "fragmentBasic");
        made->program->bindUniformBlock("VertexUniforms", RenderCommandEncoder::vertexBytesBinding(1));
        made->vertexDescriptor = {{{0, 2, 0, 0}, {1, 2, 8, 0}, {3, 4, 16, 0}}, {sizeof(Vertex)}};
        pipeline = made;
        target = Texture::create(PixelFormat::rgba8, 8, 8);
    }
    void TearDown() override
    {
        target.reset();
        pipeline.reset();
        library.reset();
        GpuTest::TearDown();
    }
    std::shared_ptr<Buffer> buffer(const std::vector<Vertex> &vertices) const
    {
        return std::make_shared<Buffer>(Buffer::Kind::vertex, vertices.size() * sizeof(Vertex), vertices.data());
    }
    // The left half of the target as a strip, in one colour.
    std::vector<Vertex> leftHalf(float r, float g, float b, float a) const
    {
        return {
            {-1, -1, 0, 0, r, g, b, a}, {0, -1, 1, 0, r, g, b, a}, {-1, 1, 0, 1, r, g, b, a}, {0, 1, 1, 1, r, g, b, a}};
    }

    std::unique_ptr<ShaderLibrary> library;
    RenderPipelinePtr pipeline;
    TexturePtr target;
};

TEST_F(RenderCommandEncoderTest, thePassClearsItsTextureAndDrawsTheVertexColourWithoutATexture)
{
    const IdentityRecord record;
    {
        RenderCommandEncoder encoder({target, {0, 0, 1, 1}});
        encoder.setRenderPipelineState(pipeline);
        encoder.setVertexBytes(&record, sizeof(record), 1);
        encoder.setVertexBuffer(buffer(leftHalf(0.5f, 0, 0, 0.5f)), 0, 0);
        encoder.drawPrimitives(RenderCommandEncoder::PrimitiveType::triangleStrip, 0, 4);
        encoder.endEncoding();
    }
    const QImage image = target->readImage();
    // Premultiplied over: 0.5 red plus half the blue clear colour.
    const QColor left = image.pixelColor(1, 4);
    EXPECT_NEAR(left.red(), 128, 1);
    EXPECT_NEAR(left.blue(), 128, 1);
    EXPECT_EQ(left.alpha(), 255);
    EXPECT_EQ(image.pixelColor(6, 4), QColor(0, 0, 255));
}

TEST_F(RenderCommandEncoderTest, aFragmentTextureTintsAndLinesDrawOnePixelWide)
{
    QImage green(1, 1, QImage::Format_RGBA8888_Premultiplied);
    green.fill(Qt::green);
    const IdentityRecord record;
    RenderCommandEncoder encoder({target, {0, 0, 0, 0}});
    encoder.setRenderPipelineState(pipeline);
    encoder.setVertexBytes(&record, sizeof(record), 1);
    encoder.setFragmentTexture(Texture::fromImage(green), 0);
    encoder.setVertexBuffer(buffer(leftHalf(1, 1, 1, 1)), 0, 0);
    encoder.drawPrimitives(RenderCommandEncoder::PrimitiveType::triangle, 0, 3);
    encoder.setFragmentTexture(nullptr, 0);
    // A line across row 6 (y = 0.625 is the centre of row 6 of 8 from the bottom).
    encoder.setVertexBuffer(buffer({{-1, 0.625f, 0, 0, 1, 0, 0, 1}, {1, 0.625f, 0, 0, 1, 0, 0, 1}}), 0, 0);
    encoder.drawPrimitives(RenderCommandEncoder::PrimitiveType::line, 0, 2);
    encoder.endEncoding();
    const QImage image = target->readImage();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::green)) << "inside the triangle";
    EXPECT_EQ(image.pixelColor(4, 6), QColor(Qt::red)) << "the line";
    EXPECT_EQ(image.pixelColor(4, 5), QColor(0, 0, 0, 0));
    EXPECT_EQ(image.pixelColor(4, 7), QColor(0, 0, 0, 0));
}

// A triangle in the upper half of the clip space with its right angle at the upper left, wound
// counter-clockwise so that culling the back faces keeps it: the origin decides whether it lands in the
// first rows of the texture or the last, and a pass of the other origin drawn in between keeps its own.
TEST_F(RenderCommandEncoderTest, theOriginDecidesWhichRowsTheTopOfTheClipSpaceFillsAndFacingStays)
{
    using Origin = RenderPassDescriptor::Origin;
    const struct {
        Origin origin;
        int topRow;    // the rows the triangle lands in, read back: 0 ... 3 are the image's top half
        int bottomRow; // the rows it leaves clear
    } cases[] = {{Origin::upperLeft, 1, 6}, {Origin::lowerLeft, 6, 1}};
    const IdentityRecord record;
    const auto triangle = buffer({{-1, 0, 0, 0, 1, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 1}, {-1, 1, 0, 0, 1, 0, 0, 1}});
    const auto draw = [&](RenderCommandEncoder &encoder) {
        encoder.setRenderPipelineState(pipeline);
        encoder.setCullMode(RenderCommandEncoder::CullMode::back);
        encoder.setVertexBytes(&record, sizeof(record), 1);
        encoder.setVertexBuffer(triangle, 0, 0);
        encoder.drawPrimitives(RenderCommandEncoder::PrimitiveType::triangle, 0, 3);
    };
    for (const auto &c : cases) {
        const Origin other = c.origin == Origin::upperLeft ? Origin::lowerLeft : Origin::upperLeft;
        const TexturePtr between = Texture::create(PixelFormat::rgba8, 8, 8);
        RenderCommandEncoder encoder({target, {0, 0, 0, 0}, c.origin});
        draw(encoder);
        {
            RenderCommandEncoder inBetween({between, {0, 0, 0, 0}, other});
            draw(inBetween);
        }
        draw(encoder);
        encoder.endEncoding();
        const QImage image = target->readImage();
        EXPECT_EQ(image.pixelColor(1, c.topRow), QColor(Qt::red)) << int(c.origin);
        EXPECT_EQ(image.pixelColor(1, c.bottomRow), QColor(0, 0, 0, 0)) << int(c.origin);
        EXPECT_EQ(image.pixelColor(6, c.topRow), QColor(0, 0, 0, 0)) << "the right of the upper half stays clear";
        const QImage otherImage = between->readImage();
        EXPECT_EQ(otherImage.pixelColor(1, c.bottomRow), QColor(Qt::red)) << "the pass in between, " << int(other);
        EXPECT_EQ(otherImage.pixelColor(1, c.topRow), QColor(0, 0, 0, 0)) << int(other);
    }
}

TEST_F(RenderCommandEncoderTest, debugGroupsNestAndEndingClosesThemAndStopsDrawing)
{
    RenderCommandEncoder encoder({target, {0, 0, 0, 0}});
    encoder.setLabel("Render frame");
    encoder.pushDebugGroup("outer");
    encoder.pushDebugGroup("inner");
    EXPECT_EQ(encoder.debugGroups(), (std::vector<QString>{"outer", "inner"}));
    encoder.popDebugGroup();
    EXPECT_EQ(encoder.debugGroups(), std::vector<QString>{"outer"});
    encoder.endEncoding();
    EXPECT_TRUE(encoder.hasEnded());
    EXPECT_TRUE(encoder.debugGroups().empty());
    EXPECT_EQ(encoder.label(), "Render frame");

    const IdentityRecord record;
    encoder.setRenderPipelineState(pipeline);
    encoder.setVertexBytes(&record, sizeof(record), 1);
    encoder.setVertexBuffer(buffer(leftHalf(1, 1, 1, 1)), 0, 0);
    encoder.drawPrimitives(RenderCommandEncoder::PrimitiveType::triangleStrip, 0, 4);
    EXPECT_EQ(target->readImage().pixelColor(1, 1), QColor(0, 0, 0, 0)) << "nothing after the end";
}

TEST_F(RenderCommandEncoderTest, aCommandBufferMakesEncodersUntilItIsCommitted)
{
    CommandBuffer frame("Render frame");
    EXPECT_FALSE(frame.makeRenderCommandEncoder({nullptr, {0, 0, 0, 0}})) << "no texture";
    const auto encoder = frame.makeRenderCommandEncoder({target, {1, 0, 0, 1}});
    ASSERT_TRUE(encoder);
    encoder->endEncoding();
    frame.commit();
    EXPECT_FALSE(frame.makeRenderCommandEncoder({target, {0, 0, 0, 0}}));
    frame.waitUntilCompleted();
    EXPECT_EQ(target->readImage().pixelColor(3, 3), QColor(Qt::red));
    EXPECT_THROW(RenderCommandEncoder({nullptr, {0, 0, 0, 0}}), GpuError);
}

} // namespace

// A hidden part of the pass (in device coordinates, y up) keeps the pixels whose centres lie a pixel or
// more inside it as they were, whichever way the rows run; every other pixel is drawn, and without the
// part the draw reaches everything again.
TEST_F(RenderCommandEncoderTest, aDrawLeavesTheHiddenPartAloneAndOnlyThat)
{
    using Origin = RenderPassDescriptor::Origin;
    const struct {
        QRectF hidden;
        Origin origin;
        QRect kept; // in the texture's rows and columns, as read back; empty for none
    } cases[] = {
        {QRectF(-1, -1, 2, 2), Origin::lowerLeft, QRect(1, 1, 6, 6)},
        {QRectF(QPointF(-0.5, 0), QPointF(1, 1)), Origin::lowerLeft, QRect(QPoint(3, 5), QPoint(6, 6))},
        {QRectF(QPointF(-0.5, 0), QPointF(1, 1)), Origin::upperLeft, QRect(QPoint(3, 1), QPoint(6, 2))},
        {QRectF(-4, -4, 8, 8), Origin::upperLeft, QRect(0, 0, 8, 8)},
        {QRectF(-0.1, -0.1, 0.2, 0.2), Origin::lowerLeft, QRect()},
        {QRectF(2, 2, 1, 1), Origin::lowerLeft, QRect()},
    };
    const IdentityRecord record;
    const auto whole = [&](float r, float g, float b) {
        return buffer({{-1, -1, 0, 0, r, g, b, 1},
                       {1, -1, 0, 0, r, g, b, 1},
                       {-1, 1, 0, 0, r, g, b, 1},
                       {1, 1, 0, 0, r, g, b, 1}});
    };
    for (const auto &c : cases) {
        // Green before the pass, which clears to transparent black unless its hidden part takes in every
        // pixel: then nothing of the clear could show, and the pass leaves it out.
        RenderCommandEncoder({target, {0, 1, 0, 1}}).endEncoding();
        const QColor kept = c.kept == QRect(0, 0, 8, 8) ? QColor(Qt::green) : QColor(0, 0, 0, 0);
        RenderCommandEncoder encoder({target, {0, 0, 0, 0}, c.origin});
        encoder.setRenderPipelineState(pipeline);
        encoder.setVertexBytes(&record, sizeof(record), 1);
        encoder.setHiddenRect(c.hidden);
        EXPECT_EQ(encoder.hiddenPixels(), c.kept) << c.hidden.x() << ", " << c.hidden.y();
        EXPECT_EQ(encoder.takesInEveryPixel(c.hidden), c.kept == QRect(0, 0, 8, 8));
        encoder.setVertexBuffer(whole(1, 0, 0), 0, 0);
        encoder.drawPrimitives(RenderCommandEncoder::PrimitiveType::triangleStrip, 0, 4);
        const QImage image = target->readImage();
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const QColor expected = c.kept.contains(x, y) ? kept : QColor(Qt::red);
                EXPECT_EQ(image.pixelColor(x, y), expected)
                    << x << ", " << y << " of " << c.kept.x() << ", " << c.kept.y() << ", " << int(c.origin);
            }
        }
        encoder.setHiddenRect(std::nullopt);
        EXPECT_TRUE(encoder.hiddenPixels().isEmpty());
        encoder.setVertexBuffer(whole(0, 0, 1), 0, 0);
        encoder.drawPrimitives(RenderCommandEncoder::PrimitiveType::triangleStrip, 0, 4);
        encoder.endEncoding();
        EXPECT_EQ(target->readImage().pixelColor(4, 4), QColor(Qt::blue));
    }
}

// The clear waits for the pass's first draw or its end: a hidden part that takes in every pixel, set
// before then, saves it; one set after the first draw, or one that leaves a pixel out, does not.
TEST_F(RenderCommandEncoderTest, aPassClearsBeforeItsFirstDrawUnlessEveryPixelIsHiddenBeforeThen)
{
    const IdentityRecord record;
    const QRectF everything(-4, -4, 8, 8);
    const QRectF allButTheEdge(-1, -1, 2, 2);
    const struct {
        const char *name;
        std::optional<QRectF> hiddenBefore; // set before the first draw
        std::optional<QRectF> hiddenAfter;  // set after it
        bool draws;
        QColor outsideTheDraw; // at (6, 4), right of the left half
    } cases[] = {
        {"nothing hidden", std::nullopt, std::nullopt, true, QColor(0, 0, 255)},
        {"every pixel hidden first", everything, std::nullopt, true, QColor(Qt::green)},
        {"every pixel hidden, no draw", everything, std::nullopt, false, QColor(Qt::green)},
        {"all but the edge hidden first", allButTheEdge, std::nullopt, true, QColor(0, 0, 255)},
        {"every pixel hidden after the first draw", std::nullopt, everything, true, QColor(0, 0, 255)},
        {"ended without a draw", std::nullopt, std::nullopt, false, QColor(0, 0, 255)},
    };
    for (const auto &c : cases) {
        RenderCommandEncoder({target, {0, 1, 0, 1}}).endEncoding();
        {
            RenderCommandEncoder encoder({target, {0, 0, 1, 1}});
            encoder.setRenderPipelineState(pipeline);
            encoder.setVertexBytes(&record, sizeof(record), 1);
            encoder.setVertexBuffer(buffer(leftHalf(1, 0, 0, 1)), 0, 0);
            encoder.setHiddenRect(c.hiddenBefore);
            if (c.draws) {
                encoder.setHiddenRect(std::nullopt);
                encoder.drawPrimitives(RenderCommandEncoder::PrimitiveType::triangleStrip, 0, 4);
            }
            if (c.hiddenAfter) {
                encoder.setHiddenRect(c.hiddenAfter);
                encoder.drawPrimitives(RenderCommandEncoder::PrimitiveType::triangleStrip, 0, 4);
            }
        }
        const QImage image = target->readImage();
        EXPECT_EQ(image.pixelColor(6, 4), c.outsideTheDraw) << c.name;
        if (c.draws) {
            EXPECT_EQ(image.pixelColor(1, 4), QColor(Qt::red)) << c.name;
        }
    }
}
