// The tutorial's voice as the listener hears it, recorded from the speakers of the tests' own sound server:
// through the speech engine the program uses (flite), each sentence a tutorial says is heard while its
// subtitle stands, long ones too, and one paused goes on where it stopped.

#include "SoundFixtures.h"

#include "HVScriptCommand.h"
#include "overlay/HVQtSpeaker.h"
#include "overlay/HVScriptCommandSpeakText.h"
#include "overlay/HVScriptVoice.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::SpeakerRecording;
using Clock = SpeakerRecording::Clock;

// When each sentence started and stopped being spoken, as the voice reported it.
struct Spans {
    std::vector<Clock::time_point> starts, stops;
};

// The share of the 50 ms windows of [from, to) seconds of the recording in which a voice is heard.
double voicedShare(const SpeakerRecording &recording, double from, double to)
{
    int windows = 0, voiced = 0;
    for (double t = from; t + 0.05 <= to; t += 0.05) {
        ++windows;
        voiced += recording.level(t, t + 0.05) > 0.01;
    }
    return windows ? double(voiced) / windows : 0.0;
}

// The getting-started tutorial's welcome (chapter 1, step 1): a short sentence, then one of 203 characters
// in two sentences, the first of 137. Said one after the other, as the tutorial's script says them; each is
// heard through most of the time it takes, and the long one takes as long as a voice needs for it.
TEST(TutorialVoiceSound, TheWelcomesLongSentenceIsHeardToItsEnd)
{
    ASSERT_TRUE(testsupport::soundServerRunning()) << "the sound tests run beside a sound server of their own";
    {
        const HVQtSpeaker flite(QStringLiteral("flite"), false);
        ASSERT_TRUE(flite.hasEngine()) << "the flite speech engine is missing (scripts/install-deps)";
        ASSERT_TRUE(flite.isHeard()) << "the speech engine finds no sound device";
    }
    const std::vector<QString> sentences = {
        QStringLiteral("Welcome to the Slidovia Getting Started tutorial."),
        QStringLiteral("This interactive learning experience introduces the key concepts and guides you step by step "
                       "through creating your first brief slideshow. You will also learn how to edit it and present "
                       "it to an audience."),
    };
    Spans spans;
    HVScriptVoice::didStartSpeakingHandler = [&] { spans.starts.push_back(Clock::now()); };
    HVScriptVoice::didStopSpeakingHandler = [&] { spans.stops.push_back(Clock::now()); };
    SpeakerRecording recording;
    ASSERT_TRUE(recording.recording());

    // Each sentence once the one before has been said, as the script goes on.
    std::vector<HVAnyScriptCommand> commands;
    for (const QString &sentence : sentences)
        commands.push_back(HVScriptCommands::speakText([sentence] { return sentence; }, false, true));
    int said = 0;
    std::function<void()> sayNext = [&] {
        if (size_t(said) >= commands.size())
            return;
        HVAnyScriptCommand &command = commands[size_t(said)];
        command->completionHandler = [&] {
            ++said;
            sayNext();
        };
        command->execute();
    };
    sayNext();
    const bool ended = testsupport::spinUntil([&] { return size_t(said) == sentences.size(); }, 90s);
    // The end of the last sentence reaches the speakers a little after the voice reports it.
    testsupport::spinUntil([] { return false; }, 300ms);
    recording.stop();
    HVScriptVoice::didStartSpeakingHandler = {};
    HVScriptVoice::didStopSpeakingHandler = {};
    ASSERT_TRUE(ended) << "the voice does not come to the end of the welcome";
    ASSERT_EQ(spans.starts.size(), sentences.size());
    ASSERT_EQ(spans.stops.size(), sentences.size());

    for (size_t i = 0; i < sentences.size(); ++i) {
        const double from = recording.at(spans.starts[i]), to = recording.at(spans.stops[i]);
        // A voice speaks some 15 characters a second; flite a little faster.
        EXPECT_GT(to - from, double(sentences[i].size()) / 25.0) << "sentence " << i << " is cut short";
        // Speech has its short pauses between words; silence is what a sentence not spoken leaves.
        EXPECT_GT(voicedShare(recording, from, to), 0.6) << "sentence " << i << " is not heard while it stands";
    }
}

// Paused in the middle of the long sentence and continued, the voice is silent meanwhile and then says the
// rest: the text ends once, after as much speech as it takes unpaused.
TEST(TutorialVoiceSound, APausedLongSentenceGoesOnWhereItStopped)
{
    ASSERT_TRUE(testsupport::soundServerRunning()) << "the sound tests run beside a sound server of their own";
    const QString text = QStringLiteral(
        "This interactive learning experience introduces the key concepts and guides you step by step through "
        "creating your first brief slideshow. You will also learn how to edit it and present it to an audience.");
    HVQtSpeaker speaker(QStringLiteral("flite"), false);
    ASSERT_TRUE(speaker.hasEngine() && speaker.isHeard()) << "no flite speech engine on a sound device";
    QStringList reported;
    Clock::time_point started, finished;
    speaker.setEvents({.didStart =
                           [&] {
                               started = Clock::now();
                               reported << "start";
                           },
                       .didFinish =
                           [&] {
                               finished = Clock::now();
                               reported << "finish";
                           },
                       .didCancel = [&] { reported << "cancel"; }});
    SpeakerRecording recording;
    ASSERT_TRUE(recording.recording());
    speaker.speak(text, std::nullopt, 1.0);
    // Some way into the text, past the first piece the engine is given.
    testsupport::spinUntil([] { return false; }, 5s);
    speaker.pause();
    const auto paused = Clock::now();
    testsupport::spinUntil([] { return false; }, 2s);
    const auto resumed = Clock::now();
    speaker.resume();
    const bool ended =
        testsupport::spinUntil([&] { return !reported.filter(QStringLiteral("finish")).isEmpty(); }, 60s);
    testsupport::spinUntil([] { return false; }, 300ms);
    recording.stop();
    ASSERT_TRUE(ended) << "the voice does not come to the end";
    EXPECT_EQ(reported, (QStringList{"start", "finish"}));
    // A pause holds at the end of the word being said.
    const double from = recording.at(started), pause = recording.at(paused), resume = recording.at(resumed),
                 to = recording.at(finished);
    EXPECT_LT(voicedShare(recording, pause + 0.8, resume), 0.1) << "the voice goes on while paused";
    const double spoken =
        voicedShare(recording, from, pause) * (pause - from) + voicedShare(recording, resume, to) * (to - resume);
    // Unpaused, some 10 s of the sentences' 13 are voiced.
    EXPECT_GT(spoken, 8.0) << "the voice leaves part of the text unsaid";
}

} // namespace
