/*
 * Runs one small show through the playback engine and follows the phases and drawn values of its
 * picture, sound and movie. The media files are written first, then the document is filled, the
 * engine is created on it and slide 0 is preloaded. From there the test's own clock is the time
 * the view gets: each step passes it in, and spinning between steps leaves room for loading and
 * decoding to finish.
 */
#include "EngineStageFixtures.h"
#include "audio/SVAudioPlayer.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "engine/SVEngineAudioObject.h"
#include "engine/SVEngineImageObject.h"
#include "engine/SVEngineSlideObject.h"
#include "engine/SVEngineVideoObject.h"
#include "engine/SVPlaybackEngine.h"
#include "gpustage/SVSteppedStageView.h"
#include "layers/SVImageObject.h"
#include "layers/SVVideoObject.h"
#include "platform/media/MediaFixtures.h"
#include "renderers/SVMetalImageLayerRenderer.h"
#include "renderers/SVMetalVideoLayerRenderer.h"
#include "slideshow/SVAudioObject.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace engineobjectfixtures;
using Phase = SVEngineMediaObject::Phase;

// The engine objects as the playback engine makes and drives them: a picture on slide 0, a movie on
// slide 1 and a sound across both, two 4-second slides joined by cuts, frames stepped by hand.
TEST(EngineObjectPlaybackTest, thePlaybackEngineDrivesEveryKind)
{
    SVAudioPlayer::setMasterVolume(1.0);
    const QDir folder(testsupport::temporaryFolder());
    const QString picture = folder.filePath("picture.png");
    writePicture(picture, 32, 32);
    const QString movie = folder.filePath("movie.mp4");
    // 40 frames at a tenth of a second each last 4 seconds, one slide; the 8-second tone below
    // covers both slides.
    mediafixtures::writeMovie(movie, 40, 64, 48);
    const QString tone = folder.filePath("tone.wav");
    mediafixtures::writeTone(tone, 8.0);

    Show show(2, 4.0);
    for (const auto &slide : show.slides) {
        auto values = slide->transitionObject()->values();
        values.type = SVTransitionType::cut;
        values.duration = 0.0;
        slide->transitionObject()->setValues(values);
    }
    auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    // Two different keyframes make the object count as animated and give x a value that can be
    // checked at any moment: 100 * fraction.
    image->setStoredTransforms(keyframes({0, 0, 1, 0}, {100, 0, 1, 0}));
    image->setStoredAnimations({envelope({0, 1, 1, 1})});
    place(image, show.slide(0), picture);
    auto video = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
    place(video, show.slide(1), movie);
    auto sound = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    auto media = sound->mediaValues();
    media.workingFileRef = SVMediaFileRef::make(QUrl::fromLocalFile(tone));
    // The lifetime counts slides, so the sound put on slide 0 must outlive the change to slide 1.
    media.lifetime = 2;
    media.tag = 10;
    sound->setMediaValues(media);
    show.slide(0)->insertObjectInAudioObjects(sound, 0);

    const auto view = std::make_shared<SVSteppedStageView>();
    const auto engine = SVPlaybackEngine::create(show.document, view, nullptr, 6.0);
    const auto &first = engine->slideObjects()[0]->mediaObjects();
    ASSERT_EQ(first.size(), 2u);
    const auto imageObject = std::dynamic_pointer_cast<SVEngineImageObject>(first[0]);
    const auto soundObject = std::dynamic_pointer_cast<SVEngineAudioObject>(first[1]);
    const auto videoObject =
        std::dynamic_pointer_cast<SVEngineVideoObject>(engine->slideObjects()[1]->mediaObjects().at(0));
    ASSERT_TRUE(imageObject && soundObject && videoObject);
    EXPECT_TRUE(imageObject->isAnimated());
    engine->preload(0);

    // The show starts once slide 0's media are loaded; frames at 10 s of system time and after.
    double now = 10.0;
    // The clock stands still at 10 s while the media load, however long that takes. The show
    // therefore begins at exactly this time, and later fractions can be worked out from it.
    ASSERT_TRUE(testsupport::spinUntil([&] {
        view->step(SVTime::fromSeconds(now));
        return imageObject->phase() == Phase::active && soundObject->phase() == Phase::active;
    }));
    EXPECT_EQ(soundObject->audioPlayer()->state(), SVAudioPlayerState::playing);
    const double start = now;
    // 2 of the slide's 4 seconds give a lifetime fraction of 0.5, and x is halfway from 0 to 100.
    now = start + 2.0;
    view->step(SVTime::fromSeconds(now));
    const auto renderer = std::dynamic_pointer_cast<SVMetalImageLayerRenderer>(imageObject->layerRenderer());
    ASSERT_TRUE(renderer && renderer->lastDraw());
    EXPECT_NEAR(renderer->lastDraw()->context.lifetimeFraction, 0.5, 0.02);
    EXPECT_NEAR(renderer->lastDraw()->context.layerTransform.x, 50.0, 2.0);

    // Slide 1: the movie comes in and plays; the picture has gone.
    ASSERT_TRUE(testsupport::spinUntil(
        [&] {
            // Here the clock has to move on with each try, because slide 1 is not due until 4
            // seconds into the show, about 120 steps from here.
            now += 1.0 / 60.0;
            view->step(SVTime::fromSeconds(now));
            return videoObject->phase() == Phase::active;
        },
        std::chrono::seconds(10)));
    EXPECT_EQ(engine->currentSlideIndex(), 1);
    EXPECT_EQ(stageVideo(videoObject->videoRenderer())->status(), SVMetalVideoLayerRenderer::Status::playing);
    EXPECT_TRUE(stageVideo(videoObject->videoRenderer())->currentFrameTime());
    // No further step is given: the picture has to finish going out on the frames already shown.
    EXPECT_TRUE(testsupport::spinUntil([&] { return imageObject->phase() == Phase::inactive; }));
    EXPECT_EQ(soundObject->phase(), Phase::active) << "the sound lasts two slides";
}
