/*
 * Checks the renderer's static geometry functions, the coordinate space conversions and the shared
 * film effect values against numbers that can be worked out by hand. The tests create no GPU
 * context; stage() supplies settings with just a size, and apply() carries points through the
 * matrices. The film effect values are static state shared by the whole process, so the last test
 * resets them first and then feeds them times in rising order.
 */
#include "gpustage/SVCoordinateSpace.h"
#include "gpustage/SVMetalRenderer.h"

#include <gtest/gtest.h>

namespace {

SVSettings::Values stage(qint64 width, qint64 height)
{
    SVSettings::Values settings;
    settings.width = width;
    settings.height = height;
    return settings;
}

// Multiplies a column-major matrix by a column vector: columns[3] is weighted by w and so holds
// the translation. The result is not divided by w, which callers must do after a perspective
// matrix.
SVFloat4 apply(const SVFloat4x4 &m, const SVFloat4 &v)
{
    const SVFloat4 *c = m.columns;
    return {c[0].x * v.x + c[1].x * v.y + c[2].x * v.z + c[3].x * v.w,
            c[0].y * v.x + c[1].y * v.y + c[2].y * v.z + c[3].y * v.w,
            c[0].z * v.x + c[1].z * v.y + c[2].z * v.z + c[3].z * v.w,
            c[0].w * v.x + c[1].w * v.y + c[2].w * v.z + c[3].w * v.w};
}

TEST(RendererGeometry, theStageScalesIntoTheFrameByItsRenderMode)
{
    struct Case {
        qint64 width, height;
        QSizeF frame;
        float padding;
        SVRenderMode mode;
        float scale;
    };
    // Letterbox takes the smaller of the two axis ratios and crop the larger: for 1000 x 1000
    // these are 1000/1920 and 1000/1080. Padding comes off both sides first, so 1128 - 2 * 64 =
    // 1000 and 668 - 2 * 64 = 540 fit the stage exactly, and both modes give 1.
    const Case cases[] = {
        {1920, 1080, {960, 540}, 0, SVRenderMode::letterbox, 0.5f},
        {1920, 1080, {1000, 1000}, 0, SVRenderMode::letterbox, 1000.0f / 1920.0f},
        {1920, 1080, {1000, 1000}, 0, SVRenderMode::crop, 1000.0f / 1080.0f},
        {1000, 540, {1128, 668}, 64, SVRenderMode::letterbox, 1.0f},
        {1000, 540, {1128, 668}, 64, SVRenderMode::crop, 1.0f},
    };
    for (const Case &c : cases) {
        EXPECT_FLOAT_EQ(SVMetalRenderer::stageScaleFactor(stage(c.width, c.height), c.frame, 1.0, c.padding, c.mode),
                        c.scale)
            << c.frame.width() << " x " << c.frame.height();
    }
    // 480 * 2 = 960, and 960/1920 equals 540/1080. Without the ratio the width would limit the
    // scale to 0.25.
    EXPECT_FLOAT_EQ(SVMetalRenderer::stageScaleFactor(stage(1920, 1080), {480, 540}, 2.0), 0.5f)
        << "the pixel aspect ratio widens the frame";
}

TEST(RendererGeometry, theStageToViewMatrixScalesIntoClipSpaceAndFlipsOnlyY)
{
    const SVFloat4x4 m = SVMetalRenderer::stageToViewMatrix(stage(1920, 1080), QSizeF(960, 540));
    // Clip space runs from -1 to 1, hence the 2: the stage scale of 0.5 is doubled and divided by
    // the frame's size on that axis.
    EXPECT_FLOAT_EQ(m.columns[0].x, 2 * 0.5f / 960);
    EXPECT_FLOAT_EQ(m.columns[1].y, 2 * 0.5f / 540);
    EXPECT_FLOAT_EQ(m.columns[2].z, 0.5f);
    EXPECT_EQ(m.columns[3], (SVFloat4{0, 0, 0, 1}));
    // The stage's corner lands on the frame's corner.
    const SVFloat4 corner = apply(m, {960, 540, 0, 1});
    // The origin is the stage's centre, so the corner is half its size: 960 * (2 * 0.5 / 960) = 1.
    EXPECT_FLOAT_EQ(corner.x, 1.0f);
    EXPECT_FLOAT_EQ(corner.y, 1.0f);

    SVFloat4x4 flipped = SVMetalRenderer::stageToViewMatrix(stage(1920, 1080), QSizeF(960, 540), 1.0, 0.0f,
                                                            SVRenderMode::letterbox, true);
    EXPECT_FLOAT_EQ(flipped.columns[1].y, -m.columns[1].y);
    // Undoing the one expected change lets the whole matrix be compared at once.
    flipped.columns[1].y = -flipped.columns[1].y;
    EXPECT_EQ(flipped, m) << "nothing else changes";
    // The cast selects the overload that takes a context; a null one yields the identity.
    EXPECT_EQ(SVMetalRenderer::stageToViewMatrix(stage(1920, 1080), static_cast<const SVMetalContext *>(nullptr)),
              SVFloat4x4::identity());
}

TEST(RendererGeometry, theProjectionLeavesTheFlatStageAndGivesDepthPerspective)
{
    // The x and y scales are the near distance over the second and fourth arguments, 10/2 and
    // 10/4; the two -5s do not enter them. The depth terms map z = -10 to 0 and z = -1000 to 1
    // after the division by w.
    const SVFloat4x4 f = SVMetalRenderer::frustum(-5, 2, -5, 4, 10, 1000);
    EXPECT_FLOAT_EQ(f.columns[0].x, 5.0f);
    EXPECT_FLOAT_EQ(f.columns[1].y, 2.5f);
    EXPECT_FLOAT_EQ(f.columns[2].z, -1000.0f / 990.0f);
    EXPECT_FLOAT_EQ(f.columns[2].w, -1.0f);
    EXPECT_FLOAT_EQ(f.columns[3].z, -10000.0f / 990.0f);

    for (const QSizeF size : {QSizeF(1920, 1080), QSizeF()}) {
        const SVFloat4x4 p = SVMetalRenderer::projectionMatrix(size);
        const SVFloat4 flat = apply(p, {300, -200, 0, 1});
        // At z = 0 the division by w must give back the stage coordinates, whatever the stage's
        // size. The tolerance covers float rounding.
        EXPECT_NEAR(flat.x / flat.w, 300, 1e-3);
        EXPECT_NEAR(flat.y / flat.w, -200, 1e-3);
        const SVFloat4 near = apply(p, {300, -200, 100, 1});
        EXPECT_GT(near.x / near.w, 300) << "nearer the eye, larger";
    }
    // An empty stage texture stands for 3840 x 2160: its eye distance sets the perspective.
    EXPECT_EQ(SVMetalRenderer::projectionMatrix(QSizeF()), SVMetalRenderer::projectionMatrix(QSizeF(3840, 2160)));
}

TEST(RendererGeometry, scalingFactorAndIntermediateTextureSize)
{
    // The padding leaves 1000 - 2 * 20 = 960 on each axis, and the width is the tighter fit.
    EXPECT_DOUBLE_EQ(SVMetalRenderer::scalingFactor(stage(1920, 1080), {1000, 1000}, 20), 960.0 / 1920.0);
    const QSizeF size = SVMetalRenderer::intermediateTextureSize(stage(1920, 1080), {1000, 1000}, 20);
    // The padding is divided by the scale, so 20 becomes 40 on each side: 960 + 80 = 1040 wide and
    // 540 + 80 = 620 high.
    EXPECT_DOUBLE_EQ(size.width(), 1920 * 0.5 + 2 * (20 / 0.5));
    EXPECT_DOUBLE_EQ(size.height(), 1080 * 0.5 + 2 * (20 / 0.5));
}

TEST(RendererGeometry, coordinateSpacesConvertBothWays)
{
    // Values are x, y, zoom and rotation in degrees. The zooms are non-zero, as converting back to
    // the layer has to undo them.
    const SVTransform::Values transforms[] = {{0, 0, 1, 0}, {100, -50, 2, 30}, {-7, 3, 0.25, -135}};
    const QPointF points[] = {{0, 0}, {10, 20}, {-300, 45.5}};
    for (const auto &t : transforms) {
        for (const QPointF &p : points) {
            const QPointF back = SVCoordinateSpace::stagePoint(SVCoordinateSpace::layerPoint(p, t), t);
            EXPECT_NEAR(back.x(), p.x(), 1e-9);
            EXPECT_NEAR(back.y(), p.y(), 1e-9);
        }
    }
    // Zoom and turn come before the offset: (10, 0) becomes (20, 0), then (0, 20), then (5, 25).
    const QPointF turned = SVCoordinateSpace::stagePoint({10, 0}, {5, 5, 2, 90});
    EXPECT_NEAR(turned.x(), 5, 1e-9);
    EXPECT_NEAR(turned.y(), 25, 1e-9) << "a quarter turn counter-clockwise, zoomed twice";

    // An axis of zero length gives the middle, 0.5, where a division would have no answer. The
    // next line shows that each axis decides for itself.
    EXPECT_EQ(SVCoordinateSpace::unitPoint({30, 40}, {0, 0}), QPointF(0.5, 0.5));
    EXPECT_EQ(SVCoordinateSpace::unitPoint({30, 40}, {100, 0}), QPointF(0.3, 0.5));
    EXPECT_EQ(SVCoordinateSpace::layerPointForUnitPoint({0.3, 0.5}, {100, 80}), QPointF(30, 40));
}

TEST(RendererGeometry, filmEffectValuesChangeAtMostThirtyTimesASecondAndTheScratchCreeps)
{
    // Values and time of the last update outlive a test, so start from a known state.
    SVMetalRenderer::resetSharedFilmEffectValues();
    const auto before = SVMetalRenderer::sharedFilmEffectValues();
    SVMetalRenderer::updateSharedFilmEffectValues(SVTime(2, 60));
    const auto once = SVMetalRenderer::sharedFilmEffectValues();
    EXPECT_FLOAT_EQ(once.randomScratchOffset, before.randomScratchOffset + 0.005859375f);
    SVMetalRenderer::updateSharedFilmEffectValues(SVTime(3, 60));
    EXPECT_FLOAT_EQ(SVMetalRenderer::sharedFilmEffectValues().randomScratchOffset, once.randomScratchOffset)
        << "less than 1/30 s later: no update";
    // The times are 4/60, 6/60 and so on, each 1/30 s after the last accepted update. The refused
    // call at 3/60 must not have moved that time, or 4/60 would be refused too and the scratch
    // would end one step short of 100 * 0.005859375.
    for (int i = 0; i < 100; ++i)
        SVMetalRenderer::updateSharedFilmEffectValues(SVTime(4 + 2 * i, 60));
    const auto after = SVMetalRenderer::sharedFilmEffectValues();
    EXPECT_NEAR(after.randomScratchOffset - once.randomScratchOffset, 0.5859375f, 1e-5);
    EXPECT_GE(after.randomBlotchValue, 0.0f);
    EXPECT_LE(after.randomBlotchValue, 1.0f);
    EXPECT_FLOAT_EQ(after.randomJitterFactor.x, 1.0f);
    // The vertical jitter takes one of two values, so a range check would be too weak.
    EXPECT_TRUE(after.randomJitterFactor.y == 1.0f || after.randomJitterFactor.y == 10.0f);
    EXPECT_LE(std::abs(after.randomFlickerOffset), 0.5f) << "a smoothed walk stays within its steps";
    for (int i = 0; i < 1000; ++i) {
        // Both ends of the range are allowed. The assertions stop at the first bad value instead
        // of reporting up to a thousand.
        const float r = SVMetalRenderer::random();
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
    }
}

} // namespace
