/*
 * Checks that an engine obtains its renderers from the factory set on it and copes with having
 * none. A recording factory logs each request in order and keeps the layer stubs it made, so a
 * test can compare both the sequence of requests and the identity of the renderer that ends up on
 * a media object. The factory has to be set before createRenderers(), which is what triggers the
 * requests.
 */
#include "EngineFixtures.h"
#include "engine/SVEngineVisualObject.h"
#include "engine/SVRendererFactory.h"
#include "support/RendererStubs.h"

#include <gtest/gtest.h>

using namespace enginefixtures;

namespace {

// Makes stubs and writes down every renderer it was asked for.
class RecordingFactory : public SVRendererFactory {
public:
    std::shared_ptr<SVStageRendererProtocol> makeStageRenderer(const SVStageSettingsValues &) override
    {
        asked << QStringLiteral("stage");
        return std::make_shared<StageRendererStub>();
    }
    std::shared_ptr<SVTransitionRendererProtocol> makeTransitionRenderer(const SVStageTransitionValues &transition,
                                                                         const SVStageSettingsValues &) override
    {
        asked << QStringLiteral("transition ") + SVTransitionType(transition.type).name();
        return std::make_shared<TransitionRendererStub>();
    }
    std::shared_ptr<SVLayerRendererProtocol> makeLayerRenderer(LayerKind kind, const SVStageSettingsValues &) override
    {
        asked << QStringLiteral("layer %1").arg(int(kind));
        auto renderer = std::make_shared<LayerRendererStub>();
        // Keeps a reference of its own, so a test can check that the engine stored this very
        // object and not merely one of the same type.
        made.push_back(renderer);
        return renderer;
    }

    QStringList asked;
    std::vector<std::shared_ptr<LayerRendererStub>> made;
};

TEST(RendererFactoryTest, theEngineMakesEveryRendererThroughItsFactory)
{
    // The first slide names its transition and the second leaves it at the default, which shows up
    // as "cut" in the log. The image sits on the second slide, so its layer request comes after
    // that slide's transition and before the closing slide's.
    const auto document = makeDocument({{5.0, ContinueType::slideDuration, SVTransitionType::pageCurl, 1.0}, {5.0}});
    addImage(document, 1);
    const auto engine = SVEngine::create(document);
    const auto factory = std::make_shared<RecordingFactory>();
    engine->setRendererFactory(factory);
    Driver driver(engine);
    engine->createRenderers();

    EXPECT_EQ(factory->asked,
              QStringList({"stage", "transition pageCurl", "transition cut", "layer 0", "transition dissolve"}))
        << "the stage, each slide's transition (the closing slide's last) and the image; no background file";
    const auto &image = *engine->slideObjects()[1]->mediaObjects().front();
    // The media objects are reached through a base type; the layer renderer belongs to the visual
    // kind, hence the cast and the assertion before it is used.
    const auto *visual = dynamic_cast<const SVEngineVisualObject *>(&image);
    ASSERT_TRUE(visual);
    ASSERT_EQ(factory->made.size(), 1u);
    EXPECT_EQ(visual->layerRenderer(), factory->made.front());
    EXPECT_TRUE(std::dynamic_pointer_cast<StageRendererStub>(engine->stageRenderer()));
}

TEST(RendererFactoryTest, withoutAFactoryTheEngineMakesNoRenderersAndGoesOn)
{
    const auto document = makeDocument(2);
    addImage(document, 0);
    const auto engine = SVEngine::create(document);
    // An explicit null takes the place of whatever factory the engine would otherwise use.
    engine->setRendererFactory(nullptr);
    Driver driver(engine);
    engine->createRenderers();
    EXPECT_FALSE(engine->stageRenderer());
    EXPECT_FALSE(engine->slideObjects()[0]->transitionRenderer());
    const auto *visual =
        dynamic_cast<const SVEngineVisualObject *>(engine->slideObjects()[0]->mediaObjects().front().get());
    ASSERT_TRUE(visual);
    EXPECT_FALSE(visual->layerRenderer());
    // Preloading and half a second of frames must run with every renderer pointer null, and the
    // engine stays on slide 0.
    engine->preload(0);
    driver.frames(0.0, 0.5);
    EXPECT_EQ(engine->currentSlideIndex(), 0);
}

} // namespace
