#include "TransitionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace transitiontest;
using T = SVTransitionType;

// Frames of the types over slides with detail everywhere (smooth ramps and waves, so that a texel's worth
// of shift shows), against kept pictures: however a frame is drawn, what it shows stays within one step of
// 8 bits in every channel of every pixel.
constexpr int pictureWidth = 192;
constexpr int pictureHeight = 108;

QImage detailedSlide(bool incoming)
{
    QImage image(pictureWidth, pictureHeight, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < pictureHeight; ++y) {
        for (int x = 0; x < pictureWidth; ++x) {
            const double u = double(x) / (pictureWidth - 1);
            const double v = double(y) / (pictureHeight - 1);
            const double wave = 0.5 + 0.5 * std::sin((incoming ? 0.21 : 0.13) * x + (incoming ? 0.09 : 0.17) * y);
            const int r = int(std::lround(255 * (incoming ? v : u)));
            const int g = int(std::lround(255 * wave));
            const int b = int(std::lround(255 * (incoming ? 1.0 - u : 0.3 + 0.7 * v * u)));
            image.setPixelColor(x, y, QColor(r, g, b));
        }
    }
    return image;
}

SVSettings::Values pictureStage()
{
    SVSettings::Values settings;
    settings.width = pictureWidth;
    settings.height = pictureHeight;
    return settings;
}

struct Picture {
    const char *name;
    T::Value type;
    double angle;
    qint64 option;
    double fraction;
    bool reversed = false;
    bool effects = false;
    double curlShadow = 0.6;
};

// The values the frame benchmark draws with (amount, softness, direction), each type at a fraction where
// both slides or its motion show, with the options and angles that change how it draws.
SVTransitionObject::Values valuesOf(const Picture &picture)
{
    auto values = transition(picture.type);
    values.angle = picture.angle;
    values.option = picture.option;
    values.amount = picture.type == T::blur ? 500 : 20;
    values.softness = 10;
    values.direction = 1;
    values.pageCurlAngle = picture.angle;
    values.pageCurlShadow = picture.curlShadow;
    return values;
}

const std::vector<Picture> &pictures()
{
    static const std::vector<Picture> all = {
        {"dissolve", T::dissolve, 0, 0, 0.37},
        {"dissolve-effects", T::dissolve, 0, 0, 0.37, false, true},
        {"shuffle-0-shadow", T::shuffle, 0, 1, 0.37},
        {"shuffle-90-shadow", T::shuffle, 90, 1, 0.7},
        {"shuffle-0-effects", T::shuffle, 0, 0, 0.37, true, true},
        {"thumbthrough-shadow", T::thumbThrough, 0, 1, 0.37},
        {"thumbthrough-late-shadow", T::thumbThrough, 0, 1, 0.75, true},
        {"thumbthrough-effects", T::thumbThrough, 0, 0, 0.37, false, true},
        {"topple", T::topple, 0, 1, 0.37},
        {"topple-reversed-effects", T::topple, 0, 1, 0.6, true, true},
        {"barndoor-swing", T::barnDoor, 0, 0, 0.37},
        {"barndoor-slide", T::barnDoor, 0, 1, 0.37},
        {"barndoor-effects", T::barnDoor, 0, 0, 0.6, false, true},
        {"slide-shadow", T::slide, 90, 1, 0.37},
        {"slide-reversed-shadow", T::slide, 0, 1, 0.6, true},
        {"slide-effects", T::slide, 0, 0, 0.37, false, true},
        {"brokentube-collapse", T::brokenTube, 0, 1, 0.37},
        {"brokentube-line", T::brokenTube, 0, 1, 0.68},
        {"brokentube-open", T::brokenTube, 0, 1, 0.9, false, true},
        {"pagecurl-180", T::pageCurl, 180, 1, 0.37},
        {"pagecurl-135", T::pageCurl, 135, 1, 0.6},
        {"pagecurl-0-unshadowed", T::pageCurl, 0, 1, 0.37, false, false, 0},
        {"pagecurl-250-effects", T::pageCurl, 250, 1, 0.5, false, true},
        {"aperture", T::aperture, 0, 1, 0.37},
        {"fade", T::fade, 0, 1, 0.37},
        {"pixelate", T::pixelate, 0, 1, 0.37},
        {"flash", T::flash, 0, 1, 0.37},
        {"cube", T::cube, 0, 1, 0.37},
        {"flip", T::flip, 0, 1, 0.37},
        {"blinds", T::blinds, 0, 1, 0.37},
        {"push", T::push, 0, 1, 0.37},
        {"zoom", T::zoom, 0, 1, 0.37},
        {"blur", T::blur, 0, 1, 0.37},
        {"blur-early", T::blur, 0, 1, 0.2},
    };
    return all;
}

// A vignette on the outgoing slide, a sepia tone on the incoming one.
void setEffects(SVMetalTransitionRenderer &renderer)
{
    SVSlideEffectValues vignette;
    vignette.vignette.enabled = true;
    vignette.vignette[&SVVignetteEffectValues::factor] = 0.6;
    vignette.vignette[&SVVignetteEffectValues::radius] = 0.8;
    vignette.vignette[&SVVignetteEffectValues::feather] = 0.5;
    renderer.setOutgoingSlideEffectValues(vignette);
    SVSlideEffectValues sepia;
    sepia.sepia.enabled = true;
    sepia.sepia[&SVSepiaEffectValues::tone] = 0.7;
    renderer.setIncomingSlideEffectValues(sepia);
}

class TransitionPictureTest : public TransitionGpuTest {
protected:
    void SetUp() override
    {
        TransitionGpuTest::SetUp();
        useView(std::make_shared<GpuStageView>(context, QSize(pictureWidth, pictureHeight)));
        metal()->setOutgoingStageTexture(platform::gpu::Texture::fromImage(detailedSlide(false)));
        metal()->setIncomingStageTexture(platform::gpu::Texture::fromImage(detailedSlide(true)));
    }

    QImage picture(const Picture &picture)
    {
        auto renderer = SVMetalTransitionRenderer::make(valuesOf(picture), pictureStage());
        renderer->setView(view);
        renderer->setMaskPadding(0.0f);
        renderer->load();
        if (picture.effects)
            setEffects(*renderer);
        return render(*renderer, picture.fraction, picture.reversed);
    }
};

TEST_F(TransitionPictureTest, EveryTypeDrawsItsKeptPictureWithinOneStep)
{
    for (const Picture &p : pictures())
        expectMatchesReference(picture(p), QStringLiteral("frames/") + QString::fromLatin1(p.name), 1, 0);
}

// The same renderer drawn again (its meshes and records kept from the frame before) shows the same frame.
TEST_F(TransitionPictureTest, ARendererDrawsTheSameFrameAgainAfterOthers)
{
    for (const Picture &p : pictures()) {
        auto renderer = SVMetalTransitionRenderer::make(valuesOf(p), pictureStage());
        renderer->setView(view);
        renderer->setMaskPadding(0.0f);
        renderer->load();
        if (p.effects)
            setEffects(*renderer);
        const QImage first = render(*renderer, p.fraction, p.reversed);
        render(*renderer, 1.0 - p.fraction, !p.reversed);
        render(*renderer, 0.0);
        EXPECT_EQ(render(*renderer, p.fraction, p.reversed), first) << p.name;
    }
}

} // namespace
