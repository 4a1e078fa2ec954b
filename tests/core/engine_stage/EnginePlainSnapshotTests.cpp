/*
 * Proves that engine objects and renderers work from copies of the model's values. The first test
 * builds a layer with curves, colours and points, takes the snapshots, edits the model and then
 * lets it go out of scope, keeping only weak pointers to watch it. The object, its renderer and
 * the slide's effect values live on outside that scope and must still give the old numbers. The
 * second test compares default snapshots with the effects' own defaults.
 */
#include "EngineStageFixtures.h"
#include "engine/SVEngineImageObject.h"
#include "engine/SVSlideEffectValues.h"
#include "layers/SVImageObject.h"
#include "model/SVColor.h"
#include "model/SVPoint.h"
#include "renderers/SVMetalLayerRenderer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace engineobjectfixtures;

namespace {

// What the engine hands on to frames and renderers must be plain values, taken from the model when the
// engine object is made: edits after that do not reach it, and it neither keeps model objects alive nor
// reads them once they are gone (run under the address sanitizer, a read of a freed object fails here).
TEST(EnginePlainSnapshotTest, snapshotsKeepTheirValuesWhenTheModelIsEditedAndThenGone)
{
    const QDir folder(testsupport::temporaryFolder());
    const QString picture = folder.filePath("photo.png");
    writePicture(picture, 64, 32);
    const auto engine = FakeEngine::make({10, 10});
    // These three are declared outside the block below because they have to outlive the show, the
    // image and the local value structs.
    std::shared_ptr<SVEngineImageObject> object;
    SVSlideEffectValues slideEffects;
    std::vector<std::weak_ptr<platform::Object>> modelObjects;
    {
        Show show(2);
        auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        // Equal zooms make the position linear in progress, so x shows the speed curve directly.
        image->setStoredTransforms(keyframes({0, 0, 1, 0}, {100, 0, 1, 0}));
        image->setStoredAnimations({envelope({0, 0, 1, 1})});
        SVVisualObject::VisualValues visual = image->visualValues();
        visual.opacityEnvelope = envelope({0, 0, 1, 1});
        image->setVisualValues(visual);

        auto blur = image->effectBlur()->values();
        blur.enabled = true;
        blur.amount = envelope({0, 0.2, 1, 0.6});
        image->effectBlur()->setValues(blur);
        auto shadow = image->effectShadow()->values();
        shadow.color = std::make_shared<SVColor>(0.1, 0.2, 0.3, 1.0);
        shadow.offset = std::make_shared<SVPoint>(3.0, 4.0);
        image->effectShadow()->setValues(shadow);
        auto chromaKey = image->effectChromaKey()->values();
        chromaKey.maskHue = envelope({0, 0, 0.5, 1, 1, 0});
        image->effectChromaKey()->setValues(chromaKey);
        auto film = show.slide(0)->effectFilm()->values();
        film.enabled = true;
        film.amount = envelope({0, 0.4, 1, 0.4});
        show.slide(0)->effectFilm()->setValues(film);
        place(image, show.slide(0), picture);

        object = SVEngineMediaObject::make<SVEngineImageObject>(image, show.slide(0), show.document, engine);
        object->setWantsAsyncLoading(false);
        object->createLayerRenderer(nullptr);
        object->loadAsync();
        object->setForcePhaseIncoming(true);
        engine->frame(object, 0.0);
        // Slide effects are copied straight from the slide, not through the engine object. This
        // and the frame above must come before the edits, which are meant to arrive too late.
        slideEffects = SVSlideEffectValues::of(*show.slide(0));

        // Edits on the model's own thread after the snapshots were taken.
        visual.opacityEnvelope->points()[1]->setY(0.0);
        image->animationEnvelope()->points()[1]->setY(0.0);
        blur.amount->points()[0]->setY(1.0);
        shadow.color->setValues({0.9, 0.9, 0.9, 1.0});
        shadow.offset->setX(-30.0);
        chromaKey.maskHue->points()[1]->setY(0.0);
        film.amount->points()[0]->setY(0.0);

        // The temporary vector holds strong references only while the loop runs. The value structs
        // above hold shared pointers as well, so they have to stay inside this block; moving one
        // out would keep its curve alive and make the expiry check fail.
        for (const std::shared_ptr<platform::Object> &watched : std::vector<std::shared_ptr<platform::Object>>{
                 visual.opacityEnvelope, visual.opacityEnvelope->points()[1], image->animationEnvelope(), blur.amount,
                 shadow.color, shadow.offset, chromaKey.maskHue, film.amount})
            modelObjects.push_back(watched);
    }
    for (std::size_t i = 0; i < modelObjects.size(); ++i)
        EXPECT_TRUE(modelObjects[i].expired()) << "model object " << i << " is still held by a snapshot";

    // At fraction 0.3 a speed rising from 0 to 1 has covered 0.3 * 0.3 = 0.09 of its area, so x is
    // 9 of 100. Opacity reads the unwarped 0.3; the edited curve would give 0.
    engine->frame(object, 3.0);
    EXPECT_NEAR(object->currentFraction(), 0.3, 1e-9);
    EXPECT_NEAR(object->currentOpacity(), 0.3, 1e-9) << "the opacity curve as it was";
    EXPECT_NEAR(object->currentLayerTransform().x, 100 * 0.3 * 0.3, 1e-6) << "the speed curve as it was";

    const auto renderer = std::dynamic_pointer_cast<SVMetalLayerRenderer>(object->layerRenderer());
    ASSERT_TRUE(renderer);
    const SVLayerEffectValues &effects = renderer->effectValues();
    EXPECT_TRUE(effects.blur.enabled);
    // Halfway between 0.2 and 0.6. With the first point edited to 1.0 it would be 0.8.
    EXPECT_NEAR(effects.blur.amount.y(0.5), 0.4, 1e-9);
    EXPECT_EQ(effects.shadow[&SVShadowEffectValues::color], (SVColor::Values{0.1, 0.2, 0.3, 1.0}));
    EXPECT_EQ(effects.shadow[&SVShadowEffectValues::offset], (SVPoint::Values{3.0, 4.0}));
    // The middle point of the hue curve as it was; the edit set it to 0.
    EXPECT_NEAR(effects.chromaKey[&SVChromaKeyEffectValues::maskHue].y(0.5), 1.0, 1e-9);
    EXPECT_NEAR(renderer->visualValues().opacity.y(0.5), 0.5, 1e-9);
    EXPECT_TRUE(slideEffects.film.enabled);
    EXPECT_NEAR(slideEffects.film.amount.y(0.5), 0.4, 1e-9);
}

// A layer whose effect slots are empty still hands every renderer the effects' starting values.
TEST(EnginePlainSnapshotTest, anEffectThatIsOffHasTheEffectsStartingValues)
{
    // Each comparison converts the model effect's own default values, so changing a default in
    // only one of the two places fails here.
    const SVLayerEffectValues plain;
    EXPECT_EQ(plain.shadow, SVLayerEffectValues::Shadow(SVShadowEffectObject::Values()));
    EXPECT_EQ(plain.chromaKey, SVLayerEffectValues::ChromaKey(SVChromaKeyEffectObject::Values()));
    EXPECT_EQ(plain.background, SVLayerEffectValues::Background(SVBackgroundEffectObject::Values()));
    EXPECT_EQ(plain.colorCorrection, SVLayerEffectValues::ColorCorrection(SVColorCorrectionEffectObject::Values()));
    EXPECT_EQ(plain.lensDistortion, SVLayerEffectValues::LensDistortion(SVLensDistortionEffectObject::Values()));
    EXPECT_EQ(plain.shadow[&SVShadowEffectValues::offset], (SVPoint::Values{0.0, -5.0}));
    EXPECT_FALSE(plain.shadow.enabled);
}

} // namespace
