/*
 * Checks how pushed media objects lower the volume of the others. The engine elects a master by
 * priority and moves one shared factor towards the master's own along a ramp; an object that is
 * not master gets one minus that factor as its volume. Time stands still unless a test moves it,
 * so each factor can be worked out by hand. The last test feeds the result into a real player and
 * mixer and measures the samples.
 */
#include "audio/SVAudioMixer.h"
#include "audio/SVAudioPlayer.h"
#include "engine/SVEngineDuckingMixin.h"
#include "platform/media/MediaFixtures.h"
#include "support/TestSupport.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class TestEngine : public SVEngineDuckingMixin {
public:
    SVTime currentSlideshowTime() const override { return now; }
    SVTime now;
};

// The window serves as both ramp lengths: active minus incoming time when the object becomes
// master, unloading minus outgoing time when it is popped. The default of 0.1 s is below the
// shortest ramp, so such objects ramp over a quarter second.
class DuckingObject : public SVEngineMediaObject {
public:
    DuckingObject(double factor, int priority, double window) : m_factor(factor), m_priority(priority)
    {
        setIncomingSlideshowTime(SVTime(0));
        setActiveSlideshowTime(SVTime::fromSeconds(window));
        setOutgoingSlideshowTime(SVTime(0));
        setUnloadingSlideshowTime(SVTime::fromSeconds(window));
    }
    double duckingFactor() const override { return m_factor; }
    int duckingPriority() const override { return m_priority; }
    void load() override {}
    void unload() override {}

private:
    double m_factor;
    int m_priority;
};

std::shared_ptr<DuckingObject> object(double factor, int priority, double window = 0.1)
{
    return std::make_shared<DuckingObject>(factor, priority, window);
}

class AudioDuckingTest : public ::testing::Test {
protected:
    // Sets the clock before updating the factor, since pushes and pops read the clock for the
    // start of their ramp. Without the update the factor would stay where the previous call left
    // it.
    void at(double seconds)
    {
        engine.now = SVTime::fromSeconds(seconds);
        engine.setCurrentDuckingFactor(engine.now);
    }
    TestEngine engine;
};

TEST_F(AudioDuckingTest, narrationRampsTheFactorUpAndBackDown)
{
    const auto narration = object(0.7, 30, 0.1);
    engine.now = SVTime::fromSeconds(12.0);
    engine.pushDuckingObject(narration);
    EXPECT_EQ(engine.masterDuckingObject(), narration);
    const DuckingRamp ramp = *engine.currentDuckingRamp();
    EXPECT_EQ(ramp.endTime, SVTime::fromSeconds(12.25)) << "at least a quarter second";
    at(12.1);
    // 0.1 s into a ramp of 0.25 s is two fifths of the way, and 0.4 of 0.7 is 0.28. The music's
    // own factor of 0.0 plays no part: it gets 1 - 0.28 = 0.72.
    EXPECT_NEAR(engine.currentDuckingFactor(), 0.28, 1e-9);
    const auto music = object(0.0, 10);
    EXPECT_NEAR(engine.duckedVolumeFactor(*music), 0.72, 1e-9);
    EXPECT_EQ(engine.duckedVolumeFactor(*narration), 1.0) << "the master plays at its own volume";
    at(12.3);
    EXPECT_NEAR(engine.currentDuckingFactor(), 0.7, 1e-12);
    EXPECT_FALSE(engine.currentDuckingRamp());

    // The times are set before the pop because the ramp down takes its length from them: 32 - 30
    // gives two seconds, so at 31.0 half of 0.7 is left.
    narration->setOutgoingSlideshowTime(SVTime::fromSeconds(30.0));
    narration->setUnloadingSlideshowTime(SVTime::fromSeconds(32.0));
    engine.now = SVTime::fromSeconds(30.0);
    engine.popDuckingObject(narration);
    EXPECT_EQ(engine.masterDuckingObject(), nullptr);
    at(31.0);
    EXPECT_NEAR(engine.currentDuckingFactor(), 0.35, 1e-9);
    EXPECT_NEAR(engine.duckedVolumeFactor(*narration), 0.65, 1e-9) << "no longer master, ducked like the others";
    at(29.0);
    EXPECT_NEAR(engine.currentDuckingFactor(), 0.35, 1e-9) << "a time before the ramp changes nothing";
    at(32.5);
    EXPECT_EQ(engine.currentDuckingFactor(), 0.0);
}

TEST_F(AudioDuckingTest, electionAndRampsForPushesAndPops)
{
    const auto narration = object(0.7, 30);
    const auto effect = object(0.4, 20);
    const auto sameRank = object(0.9, 30);

    engine.pushDuckingObject(narration);
    // Runs past the end of the first ramp, so the factor rests at 0.7 and no ramp is left over to
    // be mistaken for one begun by the next push.
    at(1.0);
    engine.pushDuckingObject(effect);
    EXPECT_EQ(engine.masterDuckingObject(), narration) << "a lower priority does not win";
    EXPECT_FALSE(engine.currentDuckingRamp());
    engine.pushDuckingObject(sameRank);
    EXPECT_EQ(engine.masterDuckingObject(), narration) << "of equal priority the earlier stays";
    engine.pushDuckingObject(narration);
    EXPECT_EQ(engine.currentDuckingObjects().size(), 3u) << "a second push adds nothing";

    // The master pops while others remain: the next is elected and the factor ramps to its own, over the
    // popped master's outgoing window.
    at(2.0);
    engine.popDuckingObject(narration);
    EXPECT_EQ(engine.masterDuckingObject(), sameRank);
    ASSERT_TRUE(engine.currentDuckingRamp());
    EXPECT_EQ(engine.currentDuckingRamp()->startFactor, 0.7);
    EXPECT_EQ(engine.currentDuckingRamp()->endFactor, 0.9);
    // The ramp begins at the factor reached, not at zero: 0.7 plus two fifths of the 0.2 still to
    // go is 0.78.
    at(2.1);
    EXPECT_NEAR(engine.currentDuckingFactor(), 0.78, 1e-9);
    at(2.3);
    EXPECT_NEAR(engine.currentDuckingFactor(), 0.9, 1e-12);
    engine.popDuckingObject(sameRank);
    EXPECT_EQ(engine.masterDuckingObject(), effect);
    ASSERT_TRUE(engine.currentDuckingRamp());
    EXPECT_EQ(engine.currentDuckingRamp()->endFactor, 0.4);
    engine.popDuckingObject(narration);
    EXPECT_EQ(engine.masterDuckingObject(), effect) << "popping an absent object changes nothing else";
    EXPECT_FALSE(engine.currentDuckingRamp()) << "the master stayed: no new ramp";
    engine.popDuckingObject(effect);
    EXPECT_EQ(engine.masterDuckingObject(), nullptr);
    ASSERT_TRUE(engine.currentDuckingRamp());
    EXPECT_EQ(engine.currentDuckingRamp()->endFactor, 0.0);
}

TEST_F(AudioDuckingTest, aLowerPushEndsARampInProgress)
{
    engine.pushDuckingObject(object(0.8, 30, 1.0));
    at(0.5);
    EXPECT_NEAR(engine.currentDuckingFactor(), 0.4, 1e-9);
    // The lower object does not become master, yet its push drops the running ramp. The factor
    // then holds at the 0.4 last computed and never reaches the master's 0.8, however far the
    // clock moves on.
    engine.pushDuckingObject(object(0.2, 10));
    at(2.0);
    EXPECT_NEAR(engine.currentDuckingFactor(), 0.4, 1e-9);
}

TEST_F(AudioDuckingTest, mutedObjectsAreNotElected)
{
    const auto narration = object(0.7, 30);
    narration->setMuted(true);
    engine.pushDuckingObject(narration);
    EXPECT_EQ(engine.masterDuckingObject(), nullptr);
    EXPECT_FALSE(engine.currentDuckingRamp());
    const auto effect = object(0.4, 20);
    // Priority 20 wins here although 30 was pushed first, because a muted object takes no part in
    // the election.
    engine.pushDuckingObject(effect);
    EXPECT_EQ(engine.masterDuckingObject(), effect);
    ASSERT_TRUE(engine.currentDuckingRamp());
    EXPECT_EQ(engine.currentDuckingRamp()->endFactor, 0.4);
}

// Music under a narration, frame by frame as the engine drives it, heard in the mixed samples.
TEST_F(AudioDuckingTest, musicIsDuckedInTheMix)
{
    const QString path = QDir(testsupport::temporaryFolder()).filePath("music.wav");
    mediafixtures::writeTone(path, 1.0);
    auto mixer = std::make_shared<SVAudioMixer>(8000, 1);
    SVAudioPlayer music(QUrl::fromLocalFile(path), true, std::nullopt, std::nullopt, {}, {}, mixer);
    ASSERT_TRUE(testsupport::spinUntil([&] { return music.state() == SVAudioPlayer::State::readyToPlay; }));
    // This object is never pushed. It only stands for the music when the engine is asked for the
    // volume of something that is not master.
    const auto musicObject = object(0.0, 10);
    // With a window of zero the ramp up still takes a quarter second, from 0.5 s to 0.75 s, so the
    // peak is measured from 0.8 s on. The ramp down lasts from 1.0 s to 1.5 s.
    const auto narration = object(0.7, 30, 0.0);
    narration->setOutgoingSlideshowTime(SVTime::fromSeconds(1.0));
    narration->setUnloadingSlideshowTime(SVTime::fromSeconds(1.5));
    music.play();

    std::vector<float> mixed;
    for (int frame = 0; frame < 100; ++frame) { // 50 frames a second for two seconds
        engine.now = SVTime(frame, 50);
        if (frame == 25)
            engine.pushDuckingObject(narration);
        if (frame == 50)
            engine.popDuckingObject(narration);
        // Must follow the push or pop of the same frame and precede the volume: the player gets
        // whatever factor was computed last.
        engine.setCurrentDuckingFactor(engine.now);
        music.setVolume(engine.duckedVolumeFactor(*musicObject));
        const auto block = mixer->render(160);
        mixed.insert(mixed.end(), block.begin(), block.end());
    }
    // Takes seconds, covers the samples from the first time up to but not including the second,
    // and divides out the tone's own level so that 1.0 means full gain. A volume of 0.3 passes the
    // player's curve as 0.3 to the power 1.6, about 0.146.
    const auto peakOf = [&](double from, double to) {
        float result = 0.0f;
        for (size_t i = size_t(from * 8000); i < size_t(to * 8000); ++i)
            result = std::max(result, std::fabs(mixed[i]));
        return result / (8000.0f / 32768.0f);
    };
    EXPECT_NEAR(peakOf(0.0, 0.5), 1.0, 1e-3);
    EXPECT_NEAR(peakOf(0.8, 1.0), std::pow(0.3, 1.6), 2e-3) << "ducked to 0.3 of the volume";
    EXPECT_GT(peakOf(1.2, 1.3), peakOf(0.8, 1.0)) << "coming back over the outgoing window";
    EXPECT_LT(peakOf(1.2, 1.3), 0.9);
    EXPECT_NEAR(peakOf(1.6, 2.0), 1.0, 1e-3);
}

} // namespace
