#include "TransitionTestSupport.h"
#include "transitions/SVMetalTransitionRendererBlur.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace transition_picture_tests {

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

    // A renderer of these values on the test's view, loaded.
    std::shared_ptr<SVMetalTransitionRenderer> loaded(const SVTransitionObject::Values &values)
    {
        auto renderer = SVMetalTransitionRenderer::make(values, pictureStage());
        renderer->setView(view);
        renderer->setMaskPadding(0.0f);
        renderer->load();
        return renderer;
    }

    // The kept pictures are the shaders' frames: on a software rasteriser the blur's kernels run on the CPU
    // (held against the full-size reference below), so here they run the shaders' passes as on a GPU.
    QImage picture(const Picture &picture)
    {
        const auto renderer = loaded(valuesOf(picture));
        if (const auto blur = std::dynamic_pointer_cast<SVMetalTransitionRendererBlur>(renderer))
            blur->setBlursOnTheCpu(false);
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
        const auto renderer = loaded(valuesOf(p));
        if (p.effects)
            setEffects(*renderer);
        const QImage first = render(*renderer, p.fraction, p.reversed);
        render(*renderer, 1.0 - p.fraction, !p.reversed);
        render(*renderer, 0.0);
        EXPECT_EQ(render(*renderer, p.fraction, p.reversed), first) << p.name;
    }
}

// The blur's frame pass over the slides blurred at full size (a wide kernel's in half floats): the tent of
// each width over the whole stage texture.
class FullSizeBlur : public SVMetalTransitionRendererBlur {
public:
    using SVMetalTransitionRendererBlur::SVMetalTransitionRendererBlur;

    void prepareTransition(double fraction, double, double, const std::optional<SVTime> &) override
    {
        const auto metal = context();
        const double u = std::clamp(2.0 * fraction, 0.0, 1.0);
        const double v = std::clamp(2.0 - 2.0 * fraction, 0.0, 1.0);
        outgoingBlurred = blurred(metal->outgoingStageTexture(), size() * std::pow(u, 2.7));
        incomingBlurred = blurred(metal->incomingStageTexture(), size() * std::pow(v, 2.7));
    }
    // A narrow kernel's blur in 8 bits, as the stage's secondary textures keep it.
    TexturePtr blurred(const TexturePtr &slide, double width)
    {
        const bool narrow = platform::gpu::Passes::tentReduction((kernelWidth(width) - 1) / 2) == 1;
        auto texture = platform::gpu::Texture::create(narrow ? platform::gpu::PixelFormat::bgra8
                                                             : platform::gpu::PixelFormat::rgba16f,
                                                      pictureWidth, pictureHeight);
        blurStageTexture(slide, texture, width);
        return texture;
    }
    void renderTransition(double fraction, double outgoing, double incoming, const std::optional<SVTime> &time) override
    {
        updateEffectsFilters(time);
        SVMetalUniformsTransition record = transitionUniforms(fraction);
        record.outgoingAlpha = fraction < 1.0 ? 1.0f : 0.0f;
        record.incomingAlpha = incomingOpacity(fraction);
        record.parameters = {1, 1, 0, 0};
        record.referenceDirection = {1, 1, 0, 0};
        drawDoubleTextures(variantPipeline(QStringLiteral("fragmentTransitionBlur")), vertexBuffer(), 0, 6,
                           outgoingBlurred, incomingBlurred, vertexUniforms(), record,
                           effectsUniforms(Kind::outgoing, outgoing), effectsUniforms(Kind::incoming, incoming));
    }

    TexturePtr outgoingBlurred;
    TexturePtr incomingBlurred;
};

// A blur frame drawn three ways (way 0 with the kernels on the GPU, 1 on the CPU, 2 the full-size reference):
// the renderer of that way on the view, loaded.
std::shared_ptr<SVMetalTransitionRenderer> blurRenderer(const SVTransitionObject::Values &values, int way,
                                                        const std::shared_ptr<GpuStageView> &view)
{
    const auto blur = std::make_shared<SVMetalTransitionRendererBlur>(values, pictureStage());
    blur->setBlursOnTheCpu(way == 1);
    const std::shared_ptr<SVMetalTransitionRenderer> renderer =
        way == 2 ? std::make_shared<FullSizeBlur>(values, pictureStage()) : blur;
    renderer->setView(view);
    renderer->setMaskPadding(0.0f);
    renderer->load();
    return renderer;
}

// The largest distance between two frames' pixels.
int worstDistance(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            worst = std::max(worst, distance(a.pixelColor(x, y), b.pixelColor(x, y)));
    return worst;
}

// Each slide read where its kernel left it (a narrow kernel's blur of the whole texture, a wide one's
// reduced copy, a 1 x 1 kernel's slide itself, or the CPU's blur of the slide read back) shows its full-size
// tent blur, with the slide effects (the film's grain and jitter, the vignette round the stage's centre) where
// they fall on the stage: the kernels on the GPU and on the CPU alike, whatever the context is.
TEST_F(TransitionPictureTest, TheBlurShowsBothSlidesBlurredAtFullSize)
{
    struct Case {
        double amount;
        double fraction;
        bool effects;
    };
    const Case cases[] = {{500, 0.37, false}, {500, 0.37, true}, {500, 0.1, true},   {50, 0.37, false},
                          {50, 0.37, true},   {50, 0.55, false}, {8, 0.8, true},     {500, 0.9, false},
                          {500, 1.0, true},   {0, 0.5, true},    {120, 0.05, false}, {100, 0.37, false},
                          {100, 0.6, true}};
    for (const Case &c : cases) {
        auto values = valuesOf({"blur", T::blur, 0, 1, c.fraction});
        values.amount = c.amount;
        SCOPED_TRACE(testing::Message() << "amount " << c.amount << ", fraction " << c.fraction
                                        << (c.effects ? ", effects" : ""));
        // The frame with the kernels on the GPU, on the CPU, and the full-size reference.
        QImage frames[3];
        for (int way = 0; way < 3; ++way) {
            const auto renderer = blurRenderer(values, way, view);
            if (c.effects) {
                setEffects(*renderer);
                SVSlideEffectValues film = renderer->outgoingSlideEffectValues();
                film.film.enabled = true;
                film.film[&SVFilmEffectValues::grain] = 0.8;
                film.film[&SVFilmEffectValues::jitter] = 1.0;
                renderer->setOutgoingSlideEffectValues(film);
            }
            frames[way] = render(*renderer, c.fraction);
        }
        // The reference's narrow kernels keep their first direction in 8 bits (within a step of the exact
        // tent) and the CPU's kernel is the exact tent rounded: the two may differ by two steps.
        EXPECT_LE(worstDistance(frames[0], frames[2]), 1) << "on the GPU";
        EXPECT_LE(worstDistance(frames[1], frames[2]), 2) << "on the CPU";
    }
}

// Where the frame's pixels meet the stage's texels one to one, a slide blurred at the stage's size (a narrow
// kernel's, a 1 x 1 kernel's slide itself, or on the CPU a kept kernel's reduced copy scaled back) is read texel
// by texel; on a larger or a smaller view every slide is read through the sampler. Either way the frame is the
// full-size reference's, with the kernels on the GPU and on the CPU.
TEST_F(TransitionPictureTest, TheBlurReadsTexelsAsTheyAreOnlyWhereThePixelsMeetThem)
{
    struct Case {
        QSize view;
        double amount;
        bool atTexels;
    };
    const Case cases[] = {{{pictureWidth, pictureHeight}, 50, true},
                          {{pictureWidth, pictureHeight}, 0, true},
                          {{pictureWidth * 3 / 2, pictureHeight * 3 / 2}, 50, false},
                          {{pictureWidth * 3 / 2, pictureHeight * 3 / 2}, 0, false},
                          {{pictureWidth * 3 / 4, pictureHeight * 3 / 4}, 0, false}};
    const double fraction = 0.37;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << c.view.width() << " x " << c.view.height() << ", amount "
                                        << c.amount);
        useView(std::make_shared<GpuStageView>(context, c.view));
        metal()->setOutgoingStageTexture(platform::gpu::Texture::fromImage(detailedSlide(false)));
        metal()->setIncomingStageTexture(platform::gpu::Texture::fromImage(detailedSlide(true)));
        auto values = valuesOf({"blur", T::blur, 0, 1, fraction});
        values.amount = c.amount;
        QImage frames[3];
        QString programs[2];
        for (int way = 0; way < 3; ++way) {
            frames[way] = render(*blurRenderer(values, way, view), fraction);
            if (way < 2)
                programs[way] = lastPass->renderPipelineState()->program->key();
        }
        // The outgoing slide's narrow kernel lies at the stage's size both ways; the incoming slide's kernel, at
        // the transition's whole amount, is wide: the GPU leaves it on its reduced copy, the CPU scales it back.
        EXPECT_EQ(programs[0].contains(QLatin1String("OUTGOING_AT_TEXELS")), c.atTexels) << programs[0].toStdString();
        EXPECT_EQ(programs[0].contains(QLatin1String("INCOMING_AT_TEXELS")), c.atTexels && c.amount == 0)
            << programs[0].toStdString();
        EXPECT_EQ(programs[1].contains(QLatin1String("OUTGOING_AT_TEXELS")), c.atTexels) << programs[1].toStdString();
        EXPECT_EQ(programs[1].contains(QLatin1String("INCOMING_AT_TEXELS")), c.atTexels) << programs[1].toStdString();
        EXPECT_LE(worstDistance(frames[0], frames[2]), 1) << "on the GPU";
        EXPECT_LE(worstDistance(frames[1], frames[2]), 2) << "on the CPU";
    }
}

} // namespace

// The context keeps its secondary textures for every later blur; a frame whose context has lost a stage
// texture since draws nothing, on the GPU and on the CPU alike, from a renderer that drew before and from a
// new one.
TEST_F(TransitionPictureTest, ABlurWithoutBothStageTexturesDrawsNothing)
{
    for (const bool onTheCpu : {false, true}) {
        for (const bool outgoingGone : {false, true}) {
            SCOPED_TRACE(testing::Message() << (onTheCpu ? "on the CPU" : "on the GPU") << ", "
                                            << (outgoingGone ? "outgoing" : "incoming") << " texture gone");
            metal()->setOutgoingStageTexture(platform::gpu::Texture::fromImage(detailedSlide(false)));
            metal()->setIncomingStageTexture(platform::gpu::Texture::fromImage(detailedSlide(true)));
            const auto values = valuesOf({"blur", T::blur, 0, 1, 0.5});
            const auto kept = blurRenderer(values, onTheCpu ? 1 : 0, view);
            const QImage drawn = render(*kept, 0.5);
            ASSERT_TRUE(metal()->outgoingSecondaryStageTexture() && metal()->incomingSecondaryStageTexture());
            if (outgoingGone)
                metal()->setOutgoingStageTexture(nullptr);
            else
                metal()->setIncomingStageTexture(nullptr);
            QImage cleared(drawn.size(), drawn.format());
            cleared.fill(QColor::fromRgbF(0, 0, 0, 1));
            EXPECT_NE(drawn, cleared);
            EXPECT_EQ(render(*kept, 0.5), cleared);
            EXPECT_EQ(render(*blurRenderer(values, onTheCpu ? 1 : 0, view), 0.5), cleared);
        }
    }
}

// A slide that stays the same is blurred once while its kernel does; one whose texels change (drawn again
// into the same stage texture, as an animated slide is) shows its new blur in the very next frame, for a narrow
// kernel and a wide one (on a reduced copy) alike, for either side.
TEST_F(TransitionPictureTest, TheBlurFollowsASlideThatChangesUnderTheSameKernel)
{
    const double fractions[] = {0.37, 0.6};
    for (const double amount : {50.0, 500.0}) {
        for (const double fraction : fractions) {
            auto values = valuesOf({"blur", T::blur, 0, 1, fraction});
            values.amount = amount;
            SCOPED_TRACE(testing::Message() << "amount " << amount << ", fraction " << fraction);
            metal()->setOutgoingStageTexture(platform::gpu::Texture::fromImage(detailedSlide(false)));
            metal()->setIncomingStageTexture(platform::gpu::Texture::fromImage(detailedSlide(true)));
            const auto kept = loaded(values);
            const QImage first = render(*kept, fraction);
            EXPECT_EQ(render(*kept, fraction), first);
            // Both slides drawn again with each other's picture, into the textures they had.
            metal()->outgoingStageTexture()->upload(detailedSlide(true));
            metal()->incomingStageTexture()->upload(detailedSlide(false));
            const QImage changed = render(*kept, fraction);
            EXPECT_NE(changed, first);
            EXPECT_EQ(changed, render(*loaded(values), fraction));
        }
    }
}

// What a side keeps serves only the radius and the texels it was made from: a kept renderer drawn at another
// fraction (both sides' kernels changed), back again, and after a few texels of one slide changed (the other
// side's blur kept), shows what a renderer drawing that frame first shows, at full size and on reduced copies.
TEST_F(TransitionPictureTest, TheBlurKeptForOneKernelServesNoOther)
{
    for (const double amount : {50.0, 200.0, 500.0}) {
        SCOPED_TRACE(testing::Message() << "amount " << amount);
        metal()->setOutgoingStageTexture(platform::gpu::Texture::fromImage(detailedSlide(false)));
        metal()->setIncomingStageTexture(platform::gpu::Texture::fromImage(detailedSlide(true)));
        auto values = valuesOf({"blur", T::blur, 0, 1, 0.37});
        values.amount = amount;
        const auto kept = loaded(values);
        const QImage first = render(*kept, 0.37);
        EXPECT_EQ(render(*kept, 0.6), render(*loaded(values), 0.6));
        EXPECT_EQ(render(*kept, 0.37), first);
        QImage touched = detailedSlide(true);
        for (int y = 50; y < 53; ++y)
            for (int x = 90; x < 93; ++x)
                touched.setPixelColor(x, y, Qt::white);
        metal()->incomingStageTexture()->upload(touched);
        EXPECT_EQ(render(*kept, 0.37), render(*loaded(values), 0.37));
    }
}

} // namespace transition_picture_tests
