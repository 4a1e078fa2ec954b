/*
 * Turns small documents into engines and checks the plan an engine holds before its show runs:
 * slides with their checkpoints, the closing slide at the end, next indexes that jump for loops
 * and variants, and the media objects each slide owns or requires. Several tests only build an
 * engine and read it. Those that go on to preload or make renderers first create a Driver, which
 * supplies the stage view; the death test leaves it out on purpose.
 */
#include "EngineStageFixtures.h"
#include "audio/SVEngineError.h"
#include "engine/SVEngineImageObject.h"
#include "engine/SVPlaybackDiagnosticsController.h"
#include "layers/SVImageObject.h"
#include "layers/SVTransparentObject.h"
#include "layers/SVVideoObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "support/RecordingRenderers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace enginefixtures;

namespace {

using Tag = SVMediaObject::MediaValues::Tag;
using Engine = FixtureEngine<SVEngine>;

// Used where a test looks at FixtureMediaObject items or at fixtures(); SVEngine::create makes the
// engine's own kinds of item instead.
std::shared_ptr<Engine> fixtureEngine(const std::shared_ptr<SVDocument> &document)
{
    return SVEngine::make<Engine>(document, false, 1.0, SVFrameRate(60));
}

// Puts a new chapter on the slide in place of one set earlier. The index must exist in the
// document, or at() throws. A chapter runs until the next slide that has one.
std::shared_ptr<SVChapterObject> chapterAt(const std::shared_ptr<SVDocument> &document, int slideIndex)
{
    auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    document->slideObjects().at(size_t(slideIndex))->setChapterObject(chapter);
    return chapter;
}

TEST(EngineConstructionTest, aSnapshotOfThreeSlidesEndsWithTheClosingSlide)
{
    const auto engine = SVEngine::create(makeDocument({{2.0}, {3.0}, {4.0}}));
    // The list holds one slide more than count(), and the closing slide's index equals count().
    ASSERT_EQ(engine->slideObjects().size(), 4u);
    EXPECT_EQ(engine->count(), 3);
    const auto &closing = *engine->slideObjects().back();
    EXPECT_EQ(closing.index(), 3);
    // The closing slide starts where the others end, at 2 + 3 + 4 = 9 s. Its duration() is zero,
    // while its slide values hold the quarter second that is shown.
    EXPECT_EQ(closing.checkpointTime(), SVTime::fromSeconds(9.0));
    EXPECT_EQ(closing.duration(), 0.0);
    EXPECT_EQ(engine->slideObjects()[1]->checkpointTime(), SVTime::fromSeconds(2.0));
    EXPECT_EQ(engine->slideObjects()[1]->duration(), 3.0);
    // Without looping: a blank quarter second, entered by a dissolve that the limit shortens.
    EXPECT_EQ(closing.slideValues().duration, 0.25);
    EXPECT_FALSE(closing.slideValues().animated);
    EXPECT_EQ(closing.transitionValues().type, SVTransitionType::dissolve);
    // The transition is kept one thirtieth of a second shorter than its slide: 0.25 - 0.0333 =
    // 0.2167 s.
    EXPECT_DOUBLE_EQ(closing.transitionValues().duration, 0.25 - 1.0 / 30.0);
    EXPECT_FALSE(closing.nextSlideIndex());
    // An empty next index means that the show goes on in order; a jump is written down as an
    // index.
    EXPECT_FALSE(engine->slideObjects()[2]->nextSlideIndex());
    EXPECT_EQ(engine->state(), SVEngineState::initializing);
    EXPECT_EQ(engine->phase(), SVEnginePhase::initializing);
}

TEST(EngineConstructionTest, aLoopingShowRepeatsItsFirstSlideAtTheEnd)
{
    const auto document = makeDocument({{2.0, ContinueType::userEvent, SVTransitionType::push, 1.0}, {3.0}}, true);
    const auto engine = SVEngine::create(document);
    const auto &closing = *engine->slideObjects().back();
    // The closing slide takes over the first slide's continue type and transition, while the last
    // real slide points straight back to 0.
    EXPECT_EQ(closing.slideValues().continueType, ContinueType::userEvent);
    EXPECT_EQ(closing.transitionValues().type, SVTransitionType::push);
    EXPECT_EQ(engine->slideObjects()[1]->nextSlideIndex(), 0);
    EXPECT_TRUE(engine->currentValues().count == 0) << "nothing published before the first frame";
}

// Built as a looping show would be, the closing slide would copy a first slide that does not
// exist; the show ends on the blank slide instead.
TEST(EngineConstructionTest, anEmptyLoopingShowEndsOnTheBlankSlide)
{
    const auto engine = SVEngine::create(makeDocument(0, 5.0, true));
    ASSERT_EQ(engine->slideObjects().size(), 1u);
    EXPECT_EQ(engine->count(), 0);
    EXPECT_EQ(engine->slideObjects()[0]->slideValues().duration, 0.25);
    Driver driver(engine);
    // Index 0 is the closing slide here, and a show cannot start there. The frames afterwards
    // check that the engine can still be driven after the failed preload.
    EXPECT_THROW(engine->preload(0), SVEngineError);
    driver.frames(0.0, 1.0);
    EXPECT_EQ(engine->currentSlideIndex(), 0);
}

TEST(EngineConstructionTest, chapterLoopsAndPlaybackVariantsSetTheNextIndex)
{
    const auto looped = makeDocument(6);
    // The loop closes at the slide before the next chapter: chapters on 2 and 5 make slide 4 go
    // back to 2.
    chapterAt(looped, 2)->setLoops(true);
    chapterAt(looped, 5);
    const auto engine = SVEngine::create(looped);
    EXPECT_EQ(engine->slideObjects()[4]->nextSlideIndex(), 2) << "the chapter of slides 2 … 4 repeats";
    EXPECT_FALSE(engine->slideObjects()[5]->nextSlideIndex());

    const auto variants = makeDocument(10);
    chapterAt(variants, 0);
    chapterAt(variants, 5)->setIncluded(false, "B");
    chapterAt(variants, 8);
    // The variant comes from the document's settings. Slide 4 is the last one before the excluded
    // chapter and jumps over 5, 6 and 7. Those slides stay in the list, so the indexes do not
    // shift, and slide 7 gets no jump of its own.
    variants->settings()->setPlaybackVariant(QStringLiteral("B"));
    const auto engineB = SVEngine::create(variants);
    EXPECT_EQ(engineB->playbackVariant(), "B");
    EXPECT_EQ(engineB->slideObjects()[4]->nextSlideIndex(), 8) << "slides 5 … 7 are left out of variant B";
    EXPECT_FALSE(engineB->slideObjects()[7]->nextSlideIndex());

    // With the chapter at 8 excluded too, no included slide follows, so slide 4 points at 10, the
    // index just after the ten slides of the document.
    chapterAt(variants, 8)->setIncluded(false, "B");
    EXPECT_EQ(SVEngine::create(variants)->slideObjects()[4]->nextSlideIndex(), 10) << "on to the closing slide";
    EXPECT_EQ(SVEngine::validateIndex(3, std::nullopt, variants->slideObjects()), 3);
    // An index beyond the document's slides comes back unchanged, even with a variant given.
    EXPECT_EQ(SVEngine::validateIndex(12, QStringLiteral("B"), variants->slideObjects()), 12);
}

TEST(EngineConstructionTest, whatEachLayerAndAudioItemBecomes)
{
    const auto document = makeDocument(3);
    // The slide ends up with four layers, the video last. The hidden image, the transparent object
    // and the music without its file give no media object.
    const auto hidden = addImage(document, 0);
    hidden->setHidden(true);
    addImage(document, 0);
    const auto missing = addAudio(document, 0, Tag::music);
    missing->setAuthoringState(SVMediaObject::AuthoringState::missingMediaFile);
    const auto slide = document->slideObjects()[0];
    auto layers = slide->visualObjects();
    layers.push_back(SVModelObject::make<SVTransparentObject>(nullptr, nullptr));
    auto video = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
    video->setAuthoringState(SVMediaObject::AuthoringState::missingMediaFile);
    layers.push_back(video);
    slide->setVisualObjects(layers);
    addAudio(document, 1, Tag::narration, 2);

    const auto engine = fixtureEngine(document);
    const auto &first = engine->slideObjects()[0]->mediaObjects();
    ASSERT_EQ(first.size(), 2u) << "the visible image and the video's stand-in";
    EXPECT_TRUE(std::dynamic_pointer_cast<FixtureMediaObject>(first[0]));
    const auto placeholder = std::dynamic_pointer_cast<SVEngineImageObject>(first[1]);
    ASSERT_TRUE(placeholder) << "a video whose file is missing is drawn as an image";
    // The index counts the document's layers, including the two that were left out; counting the
    // media objects would give 1.
    EXPECT_EQ(placeholder->layerIndex(), 3);
    EXPECT_FALSE(placeholder->loadDurationHandler()) << "a stand-in has no load time to judge";
    EXPECT_TRUE(first[0]->loadDurationHandler());

    // The narration starts on slide 1 and lasts two slides: required by slides 1 and 2, owned by slide 1.
    const auto &narration = engine->slideObjects()[1]->mediaObjects();
    ASSERT_EQ(narration.size(), 1u);
    // The range is half open: from slide 1 up to, but not including, slide 3.
    EXPECT_EQ(narration[0]->slideIndexRange(), std::make_pair(1, 3));
    // The fourth slide is the closing one, which must not require the narration.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(engine->slideObjects()[size_t(i)]->requiredMediaObjects().contains(narration[0]), i == 1 || i == 2)
            << i;
    EXPECT_TRUE(engine->slideObjects()[2]->mediaObjects().empty());
}

TEST(EngineConstructionTest, frameDurationsKeepExactRates)
{
    // A frame lasts the inverse of the rate, kept as a fraction of whole numbers: SVFrameRate(25,
    // 2) is 12.5 frames per second and gives 2/25 s, and a stored 29.97 becomes 30000/1001 and
    // gives 1001/30000 s. A rate of zero or below has no usable inverse and falls back to 1/60 s.
    struct Case {
        SVFrameRate rate;
        int64_t value;
        int32_t timescale;
    };
    // 29.97 would become 1/29 s if the rate were truncated to an integer.
    for (const Case &c :
         {Case{SVFrameRate(60), 1, 60}, Case{SVFrameRate(30), 1, 30}, Case{SVFrameRate(25), 1, 25},
          Case{SVFrameRate::fromStored(29.97), 1001, 30000}, Case{SVFrameRate::fromStored(23.976), 1001, 24000},
          Case{SVFrameRate::fromStored(59.94), 1001, 60000}, Case{SVFrameRate(25, 2), 2, 25},
          Case{SVFrameRate(0), 1, 60}, Case{SVFrameRate(-5), 1, 60}}) {
        const SVTime duration = SVEngine::create(makeDocument(1), 1.0, c.rate)->frameDuration();
        EXPECT_EQ(duration.value(), c.value) << c.rate.framesPerSecond();
        EXPECT_EQ(duration.timescale(), c.timescale) << c.rate.framesPerSecond();
    }
    const auto ntsc = SVEngine::create(makeDocument({{2.0}, {3.0}}), 1.0, SVFrameRate::fromStored(29.97));
    EXPECT_EQ(ntsc->frameDuration().timescale(), 30000);
    EXPECT_EQ(ntsc->slideObjects()[1]->checkpointTime().timescale(), 30000) << "checkpoints at the frame timescale";
    EXPECT_EQ(ntsc->slideObjects()[1]->checkpointTime(), SVTime::fromSeconds(2.0));
    EXPECT_EQ(SVEngine::create(makeDocument(1), 1.0, SVFrameRate(30))->slideObjects()[0]->checkpointTime().timescale(),
              30);
}

TEST(EngineConstructionTest, preloadReadiesTheStartSlide)
{
    const auto document = makeDocument(3);
    addImage(document, 0, 2);
    addImage(document, 1);
    const auto engine = fixtureEngine(document);
    const auto delegate = std::make_shared<RecordingDelegate>();
    engine->setDelegate(delegate);
    Driver driver(engine);
    // Valid starts run from 0 to count() - 1. A rejected index must tell the delegate nothing,
    // although the renderers exist by then.
    EXPECT_THROW(engine->preload(3), SVEngineError) << "the closing slide is no start";
    EXPECT_THROW(engine->preload(-1), SVEngineError);
    EXPECT_TRUE(engine->stageRenderer()) << "the renderers are made before the index is checked";
    EXPECT_TRUE(delegate->calls().isEmpty());

    engine->preload(1);
    EXPECT_EQ(delegate->calls(), QStringList({"state initializing"}));
    EXPECT_EQ(engine->currentSlideIndex(), 1);
    // The start slide is both current and next, with a jump already requested: it is the first
    // frame that enters it.
    EXPECT_EQ(engine->nextSlideIndex(), 1);
    EXPECT_EQ(engine->requestedJumpType(), ContinueType::slideDuration);
    const auto items = engine->fixtures();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->phase(), SVEngineMediaObjectPhase::loaded);
    EXPECT_TRUE(items[0]->forcePhaseIncoming()) << "it lasts into slide 1 from slide 0";
    EXPECT_FALSE(items[1]->forcePhaseIncoming());
    EXPECT_EQ(engine->state(), SVEngineState::initializing) << "preload does not start the show";
}

TEST(EngineConstructionTest, renderersForEverySlideAndTheBackground)
{
    const auto document = makeDocument({{5.0, ContinueType::slideDuration, SVTransitionType::random, 1.0},
                                        {5.0, ContinueType::slideDuration, SVTransitionType::pageCurl, 1.0}});
    const auto engine = SVEngine::create(document);
    Driver driver(engine);
    engine->createRenderers();
    const auto *stage = dynamic_cast<RecordingStageRenderer *>(engine->stageRenderer().get());
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->maskColor().a, 1.0);
    EXPECT_TRUE(stage->isLoaded());
    const auto kindOf = [&](size_t i) {
        return std::dynamic_pointer_cast<SVMetalTransitionRenderer>(engine->slideObjects()[i]->transitionRenderer())
            ->kind();
    };
    EXPECT_EQ(kindOf(0), SVTransitionType::dissolve) << "pseudo kinds draw as a dissolve";
    EXPECT_EQ(kindOf(1), SVTransitionType::pageCurl);
    EXPECT_FALSE(engine->backgroundLayerRenderer()) << "no background file";
}

TEST(EngineConstructionDeathTest, renderersNeedAStageView)
{
    const auto engine = SVEngine::create(makeDocument(1));
    // No Driver has set a stage view here. EXPECT_DEATH runs the call in a child process, so the
    // failed check ends only the child, and the DeathTest suffix makes googletest run this suite
    // before the ordinary ones.
    EXPECT_DEATH(engine->createRenderers(), "stageView must be set");
}

} // namespace
