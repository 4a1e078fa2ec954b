/*
 * Draws a 1920 x 1080 stage into a view of 200 x 200 pixels and checks the stage renderer by its
 * vertex buffers, its passes and the pixels read back. The fixture ties renderer and view
 * together; a test then loads the renderer, which sets the clear colour and prepares buffers and
 * stage textures, and runs a frame between the view's begin and end. Passes open on the context
 * that the view holds, so the tests look there for encoder, textures and clear colour. A mask
 * colour set after loading waits for the next build of the buffers.
 */
#include "StageTestSupport.h"

#include "gpustage/SVMetalStageRenderer.h"
#include "model/SVColor.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/UserDefaults.h"
#include "support/GpuStageView.h"

#include <QColor>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using stagetest::StageGpuTest;
using Phase = SVEngineMediaObjectPhase;

// The background's alpha of 0.3 lets a test tell whether the clear colour takes it over: it must
// come out as 1.0. The three channels differ, so swapped channels show in the pixels too.
SVSettings::Values stage1080(const SVColor::Values &background = {0.2, 0.4, 0.6, 0.3})
{
    SVSettings::Values settings;
    settings.width = 1920;
    settings.height = 1080;
    settings.backgroundColor = std::make_shared<SVColor>(background);
    return settings;
}

// Copies the buffer's bytes into typed vertices, so SVVertex must stay trivially copyable and laid
// out as in the buffer. The division drops an incomplete vertex at the end: 1536 bytes at 32 each
// give 48 vertices, and 160 give 5.
std::vector<SVVertex> vertices(const platform::gpu::Buffer &buffer)
{
    const QByteArray bytes = buffer.read();
    std::vector<SVVertex> result(std::size_t(bytes.size()) / sizeof(SVVertex));
    std::memcpy(result.data(), bytes.constData(), result.size() * sizeof(SVVertex));
    return result;
}

// Channels of a read-back pixel against 0 ... 1 values, within one step of 8 bits.
void expectPixel(const QImage &image, int x, int y, const QColor &expected, const char *what)
{
    const QColor pixel = image.pixelColor(x, y);
    EXPECT_NEAR(pixel.red(), expected.red(), 1) << what << " at " << x << "," << y;
    EXPECT_NEAR(pixel.green(), expected.green(), 1) << what << " at " << x << "," << y;
    EXPECT_NEAR(pixel.blue(), expected.blue(), 1) << what << " at " << x << "," << y;
    EXPECT_NEAR(pixel.alpha(), expected.alpha(), 1) << what << " at " << x << "," << y;
}

// A 1920 x 1080 stage in a square view of 200 pixels: the stage is 200 x 112.5 pixels, rows 43.75 to
// 156.25 from the top, and the mask covers the rows above and below.
class StageRendererTest : public StageGpuTest {
protected:
    // The base class must run first, since the view is built on the context it makes current. The
    // renderer is not loaded here, so a test can still set the mask colour or a preference before
    // loading.
    void SetUp() override
    {
        StageGpuTest::SetUp();
        view = std::make_shared<GpuStageView>(context, QSize(200, 200));
        renderer = std::make_shared<SVMetalStageRenderer>(stage1080());
        renderer->setView(view);
    }
    // The preference would outlast the test that set it, so it is removed after each one. Renderer
    // and view go before the base class's tear-down, while the context is still current.
    void TearDown() override
    {
        platform::prefs().removeObject("debugRendering");
        renderer.reset();
        view.reset();
        StageGpuTest::TearDown();
    }
    // The engine's set-up for playback: opaque black around the stage.
    void loadForPlayback()
    {
        renderer->setMaskColor({0, 0, 0, 1});
        renderer->load();
    }
    // The view's beginFrame supplies the command buffer without which no frame pass opens, and the
    // image is read only after endFrame. No layers are drawn, so it shows just the clear colour,
    // the mask and the outline.
    QImage frame()
    {
        view->beginFrame();
        renderer->beginRenderingFrame();
        renderer->endRenderingFrame();
        view->endFrame();
        return view->image();
    }

    std::shared_ptr<GpuStageView> view;
    std::shared_ptr<SVMetalStageRenderer> renderer;
};

const QColor background = QColor::fromRgbF(0.2f, 0.4f, 0.6f, 1.0f);

TEST_F(StageRendererTest, theVertexBuffersHoldTheEightCellsAroundTheStageAndTheOutline)
{
    renderer->setMaskColor({0.1, 0.2, 0.3, 0.4});
    renderer->load();
    ASSERT_TRUE(renderer->stageMaskVertexBuffer());
    ASSERT_TRUE(renderer->stageFrameVertexBuffer());
    EXPECT_EQ(renderer->stageMaskVertexBuffer()->size(), 48u * 32u);
    EXPECT_EQ(renderer->stageFrameVertexBuffer()->size(), 160u);
    EXPECT_EQ(renderer->vertexCount(), 48);

    struct Cell {
        float left, right, top, bottom;
    };
    // The origin is the stage's centre with y upwards, so the stage's edges lie at 960 and 540 on
    // either side. The outer edges are 100 times as far out, at 96000 and 54000. The cells run row
    // by row from the top left, and the centre one, the stage itself, is left out.
    const Cell cells[] = {
        {-96000, -960, 54000, 540}, {-960, 960, 54000, 540},      {960, 96000, 54000, 540},  {-96000, -960, 540, -540},
        {960, 96000, 540, -540},    {-96000, -960, -540, -54000}, {-960, 960, -540, -54000}, {960, 96000, -540, -54000},
    };
    const std::vector<SVVertex> mask = vertices(*renderer->stageMaskVertexBuffer());
    ASSERT_EQ(mask.size(), 48u);
    for (int c = 0; c < 8; ++c) {
        const Cell &cell = cells[c];
        // Two triangles share the diagonal from top left to bottom right. Vertices are compared in
        // order, so another split or order fails even if it covers the same area.
        const SVFloat2 corners[] = {{cell.left, cell.top}, {cell.left, cell.bottom}, {cell.right, cell.bottom},
                                    {cell.left, cell.top}, {cell.right, cell.top},   {cell.right, cell.bottom}};
        for (int v = 0; v < 6; ++v) {
            const SVVertex &vertex = mask[std::size_t(c * 6 + v)];
            EXPECT_EQ(vertex.position.x, corners[v].x) << "cell " << c << " vertex " << v;
            EXPECT_EQ(vertex.position.y, corners[v].y) << "cell " << c << " vertex " << v;
            EXPECT_EQ(vertex.texCoords.x, 0.0f);
            EXPECT_EQ(vertex.texCoords.y, 0.0f);
            EXPECT_FLOAT_EQ(vertex.color.x, 0.1f);
            EXPECT_FLOAT_EQ(vertex.color.w, 0.4f);
        }
    }
    const std::vector<SVVertex> outline = vertices(*renderer->stageFrameVertexBuffer());
    // The fifth point repeats the first, so the points walk all four edges and close the outline.
    // It is opaque black although the mask colour here has an alpha of 0.4.
    const SVFloat2 corners[] = {{-960, -540}, {960, -540}, {960, 540}, {-960, 540}, {-960, -540}};
    ASSERT_EQ(outline.size(), 5u);
    for (int v = 0; v < 5; ++v) {
        EXPECT_EQ(outline[std::size_t(v)].position.x, corners[v].x) << v;
        EXPECT_EQ(outline[std::size_t(v)].position.y, corners[v].y) << v;
        EXPECT_EQ(outline[std::size_t(v)].color.w, 1.0f);
        EXPECT_EQ(outline[std::size_t(v)].color.x, 0.0f);
    }

    // Switching the mask off changes the count at once, from 48 to 6, with no build of the buffers
    // in between.
    renderer->setShouldRenderMask(false);
    EXPECT_EQ(renderer->vertexCount(), 6);
}

TEST_F(StageRendererTest, loadingSetsTheOpaqueClearColourAndSizesTheStageTextures)
{
    renderer->load();
    const auto metal = view->context();
    const SVMetalContext::ClearColor opaque{0.2, 0.4, 0.6, 1.0};
    EXPECT_EQ(metal->clearColor(), opaque) << "the background's alpha is ignored";
    ASSERT_TRUE(metal->outgoingStageTexture());
    ASSERT_TRUE(metal->incomingStageTexture());
    // The stage fitted into the 200 x 200 drawable: 200 x 112.5, in whole pixels.
    EXPECT_EQ(metal->outgoingStageTexture()->width(), 200);
    EXPECT_EQ(metal->outgoingStageTexture()->height(), 112);
    EXPECT_EQ(metal->incomingStageTexture()->height(), 112);
}

TEST_F(StageRendererTest, withoutAContextNothingLoadsAndNoPassOpens)
{
    // This renderer gets no view and so has no context. Loading must leave the group empty, and
    // beginning or ending a pass must do nothing rather than crash.
    SVMetalStageRenderer alone(stage1080());
    platform::DispatchGroup group;
    alone.load(&group);
    EXPECT_TRUE(group.isEmpty());
    EXPECT_FALSE(alone.stageMaskVertexBuffer());
    EXPECT_FALSE(alone.stageFrameVertexBuffer());
    alone.beginRenderingLayers(Phase::active);
    alone.beginRenderingFrame();
    EXPECT_FALSE(alone.renderCommandEncoder());
    alone.endRenderingFrame();
    EXPECT_EQ(view->context()->clearColor(), (SVMetalContext::ClearColor{0, 0, 0, 1})) << "another view's context";
}

TEST_F(StageRendererTest, theFrameIsClearedOpaqueWithTheBackgroundAndMaskedOutsideTheStage)
{
    loadForPlayback();
    const QImage image = frame();
    // Rows count from the top and the stage spans about 44 to 156, so rows 60 and 100 lie inside
    // it, while rows 0, 20, 180 and 199 fall to the mask.
    expectPixel(image, 100, 100, background, "stage centre");
    expectPixel(image, 5, 60, background, "stage's left part");
    expectPixel(image, 100, 20, Qt::black, "above the stage");
    expectPixel(image, 100, 180, Qt::black, "below the stage");
    expectPixel(image, 100, 0, Qt::black, "the view's top edge");
    expectPixel(image, 199, 199, Qt::black, "the view's corner");
    EXPECT_FALSE(view->context()->renderCommandEncoder()->debugGroups().size()) << "the group was closed";
    EXPECT_TRUE(view->context()->renderCommandEncoder()->hasEnded());
    EXPECT_EQ(view->context()->renderCommandEncoder()->label(), "Render frame");
}

TEST_F(StageRendererTest, debugRenderingDrawsTheMaskInHalfGreyAtHalfAlpha)
{
    platform::prefs().setValue("debugRendering", true);
    // This asks for an opaque black mask, so grey above the stage shows that the preference
    // overrides that colour. Red there is 0.5 + 0.5 x 0.2 = 0.6.
    loadForPlayback();
    const QImage image = frame();
    // 50 % grey at 50 % alpha, premultiplied, over the background: 0.5 + 0.5 x background.
    expectPixel(image, 100, 20, QColor::fromRgbF(0.6f, 0.7f, 0.8f, 1.0f), "above the stage");
    expectPixel(image, 100, 100, background, "stage centre");
}

// With a translucent mask the outline shows: black on the stage's top and bottom edges, between the
// mask over the background outside and the background inside.
TEST_F(StageRendererTest, theOutlineIsBlackOnTheStageEdge)
{
    renderer->setMaskColor({0.2, 0.2, 0.2, 0.5});
    renderer->load();
    const QImage image = frame();
    // The mask colour counts as premultiplied, so it is added whole to half of the background: red
    // 0.2 + 0.5 x 0.2 = 0.3, green 0.2 + 0.5 x 0.4 = 0.4, blue 0.2 + 0.5 x 0.6 = 0.5.
    const QColor masked = QColor::fromRgbF(0.3f, 0.4f, 0.5f, 1.0f);
    // Counts fully black pixels in column 100. The edges fall between whole rows, so four rows are
    // searched for exactly one black pixel, whichever row the line lands on. Neither mask nor
    // background is black here.
    const auto blackRows = [&](int from, int to) {
        int black = 0;
        for (int row = from; row <= to; ++row)
            black += image.pixelColor(100, row) == QColor(Qt::black);
        return black;
    };
    EXPECT_EQ(blackRows(42, 45), 1) << "the top edge at 43.75";
    EXPECT_EQ(blackRows(155, 158), 1) << "the bottom edge at 156.25";
    expectPixel(image, 100, 40, masked, "above the top edge");
    expectPixel(image, 100, 47, background, "below the top edge");
    expectPixel(image, 100, 152, background, "above the bottom edge");
    expectPixel(image, 100, 160, masked, "below the bottom edge");
}

TEST_F(StageRendererTest, aNewMaskColourShowsOnlyAfterTheVertexBuffersAreBuilt)
{
    loadForPlayback();
    renderer->setMaskColor({1, 0, 0, 1});
    // Each mask vertex carries its own colour, so the buffer keeps black until buildVertexBuffers
    // writes red into it.
    expectPixel(frame(), 100, 20, Qt::black, "the colour of the last build");
    renderer->buildVertexBuffers();
    expectPixel(frame(), 100, 20, Qt::red, "after the build");
}

TEST_F(StageRendererTest, afterUnloadingTheFrameHasTheOutlineButNoMask)
{
    loadForPlayback();
    platform::DispatchGroup group;
    // Unloading drops only the mask's buffer and leaves no work in the group. A frame can still be
    // drawn: the clear colour shows where the mask was.
    renderer->unload(&group);
    EXPECT_TRUE(group.isEmpty());
    EXPECT_FALSE(renderer->stageMaskVertexBuffer());
    EXPECT_TRUE(renderer->stageFrameVertexBuffer());
    const QImage image = frame();
    expectPixel(image, 100, 20, background, "below the stage");
    int black = 0;
    for (int row = 42; row <= 45; ++row)
        black += image.pixelColor(100, row) == QColor(Qt::black);
    EXPECT_EQ(black, 1) << "the outline stays";
}

TEST_F(StageRendererTest, layerPassesOpenOnTheirStageTextureAndOtherPhasesOpenNone)
{
    renderer->load();
    const auto metal = view->context();
    view->beginFrame();
    // Something left in the texture from an earlier frame; the pass clears it to transparent.
    QImage stale(200, 112, QImage::Format_RGBA8888_Premultiplied);
    stale.fill(Qt::red);
    metal->outgoingStageTexture()->upload(stale);

    renderer->beginRenderingLayers(Phase::outgoing);
    const auto outgoing = metal->renderCommandEncoder();
    ASSERT_TRUE(outgoing);
    EXPECT_EQ(outgoing->texture(), metal->outgoingStageTexture());
    EXPECT_EQ(outgoing->label(), "Render outgoing layers");
    EXPECT_EQ(outgoing->debugGroups(), std::vector<QString>{"Render outgoing layers"});
    // These phases must leave the open pass alone: the context keeps the very same encoder, not a
    // new one with equal settings.
    for (const Phase phase : {Phase::inactive, Phase::loading, Phase::loaded, Phase::unloading}) {
        renderer->beginRenderingLayers(phase);
        EXPECT_EQ(metal->renderCommandEncoder(), outgoing) << toString(phase).toStdString();
    }
    renderer->endRenderingLayers(Phase::outgoing);
    EXPECT_TRUE(outgoing->hasEnded());
    EXPECT_TRUE(outgoing->debugGroups().empty());
    EXPECT_EQ(metal->renderCommandEncoder(), outgoing) << "the last pass opened stays the context's";
    EXPECT_EQ(metal->outgoingStageTexture()->readImage().pixelColor(10, 10), QColor(0, 0, 0, 0));

    for (const Phase phase : {Phase::incoming, Phase::active}) {
        renderer->beginRenderingLayers(phase);
        const auto incoming = metal->renderCommandEncoder();
        ASSERT_TRUE(incoming);
        EXPECT_EQ(incoming->texture(), metal->incomingStageTexture());
        EXPECT_EQ(incoming->label(), "Render incoming/active layers");
        renderer->endRenderingLayers(phase);
    }

    // The context still holds the encoder of the last incoming pass here. Beginning a pass without
    // a texture must replace it with none, or later drawing would find an encoder that has ended.
    metal->setOutgoingStageTexture(nullptr);
    renderer->beginRenderingLayers(Phase::outgoing);
    EXPECT_FALSE(metal->renderCommandEncoder()) << "no texture, no encoder";
    view->endFrame();
}

TEST_F(StageRendererTest, withoutACommandBufferOrDestinationNoFramePassOpens)
{
    loadForPlayback();
    const auto metal = view->context();
    // The renderer is loaded, so only the missing command buffer stops this pass. Further down the
    // buffer is there and the destination is taken away instead, and endRenderingFrame must cope
    // with having no encoder.
    renderer->beginRenderingFrame();
    EXPECT_FALSE(metal->renderCommandEncoder()) << "no command buffer yet";
    view->beginFrame();
    metal->setDestinationTexture(nullptr);
    renderer->beginRenderingFrame();
    EXPECT_FALSE(metal->renderCommandEncoder());
    renderer->endRenderingFrame();
    view->endFrame();
}

TEST_F(StageRendererTest, theFramesPlacementIsKeptUntilAResize)
{
    loadForPlayback();
    const SVFloat4x4 square = renderer->uniforms().viewProjectionMatrix;
    const SVFloat4x4 expected =
        SVMetalRenderer::multiply(renderer->projectionMatrix(), renderer->stageToViewMatrix(stage1080()));
    for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(square.columns[c].x, expected.columns[c].x);
        EXPECT_FLOAT_EQ(square.columns[c].y, expected.columns[c].y);
        EXPECT_FLOAT_EQ(square.columns[c].w, expected.columns[c].w);
    }
    EXPECT_FLOAT_EQ(renderer->uniforms().layerToStageMatrix.columns[0].x, 1.0f);
    // The context's size changes here without the renderer being told, so the uniforms keep the
    // old placement until resize. The fitted stage fills the square view's width but only about
    // 178 of the 400 pixels here, so the x scale must then differ.
    view->context()->setViewSize(QSizeF(400, 100));
    EXPECT_EQ(renderer->uniforms().viewProjectionMatrix.columns[0].x, square.columns[0].x) << "cached";
    renderer->resize(QSizeF(400, 100));
    EXPECT_NE(renderer->uniforms().viewProjectionMatrix.columns[0].x, square.columns[0].x);
}

} // namespace
