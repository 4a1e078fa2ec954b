#include "BeatSignals.h"

#include "analysis/AnalysisController.h"
#include "analysis/BDPAudioUtils.h"
#include "analysis/BDPBeatMap.h"

#include "platform/foundation/LogCategories.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string_view>
#include <vector>

using namespace beatsignals;

namespace {

QString pathOf(const QString &name)
{
    return QDir(testsupport::temporaryFolder()).filePath(name);
}

// How the detected beats meet the clicks after the first two seconds.
struct Match {
    double clicksMatched = 0.0;  // share of clicks with a beat within two frames
    double beatsUnmatched = 0.0; // share of beats with no click within two frames
    double tempo = 0.0;          // of the whole beat map, as the markers reckon it
};

Match match(const std::vector<double> &beats, const std::vector<double> &clicks)
{
    constexpr double tolerance = 2.0 * 512.0 / rate;
    constexpr double settle = 2.0;
    const auto near = [](const std::vector<double> &list, double time) {
        return std::any_of(list.begin(), list.end(), [time](double t) { return std::abs(t - time) <= tolerance; });
    };
    Match result;
    int clicksCounted = 0, clicksHit = 0, beatsCounted = 0, beatsMissed = 0;
    for (const double click : clicks) {
        if (click < settle)
            continue;
        ++clicksCounted;
        clicksHit += near(beats, click) ? 1 : 0;
    }
    for (const double beat : beats) {
        if (beat < settle)
            continue;
        ++beatsCounted;
        beatsMissed += near(clicks, beat) ? 0 : 1;
    }
    result.clicksMatched = clicksCounted ? double(clicksHit) / clicksCounted : 0.0;
    result.beatsUnmatched = beatsCounted ? double(beatsMissed) / beatsCounted : 1.0;
    if (beats.size() >= 2 && beats.back() > beats.front())
        result.tempo = 60.0 * double(beats.size() - 1) / (beats.back() - beats.front());
    return result;
}

std::vector<double> analyze(const QString &path)
{
    AnalysisController controller;
    return controller.analyzeAssetForURL(path);
}

} // namespace

TEST(BeatAnalysis, ClickTracksAreFoundAtTheirTempo)
{
    struct Case {
        double bpm;
        double noiseDb;
    };
    std::vector<Case> cases;
    for (const double bpm : {100.0, 120.0, 137.0, 160.0, 190.0}) {
        cases.push_back({bpm, 0.0});
        cases.push_back({bpm, -20.0});
    }
    for (const Case c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpm << " bpm, noise " << c.noiseDb << " dB");
        const QString path = pathOf(QStringLiteral("clicks-%1-%2.wav").arg(c.bpm).arg(-c.noiseDb));
        writeWav(path, clickTrack(c.bpm, 30.0, c.noiseDb));
        const std::vector<double> beats = analyze(path);
        ASSERT_FALSE(beats.empty());
        EXPECT_TRUE(std::is_sorted(beats.begin(), beats.end()));
        const Match m = match(beats, clickTimes(c.bpm, 30.0));
        EXPECT_GE(m.clicksMatched, 0.95);
        EXPECT_LE(m.beatsUnmatched, 0.05);
        EXPECT_NEAR(m.tempo, c.bpm, 0.01 * c.bpm);
    }
}

TEST(BeatAnalysis, SlowAndFastTracksAreBroughtTowardsTheMiddleRange)
{
    // At 70 bpm every click has its beat (the map may be divided to 140 bpm, the added beats midway).
    const QString slow = pathOf(QStringLiteral("clicks-70.wav"));
    writeWav(slow, clickTrack(70.0, 30.0));
    const std::vector<double> slowBeats = analyze(slow);
    const Match slowMatch = match(slowBeats, clickTimes(70.0, 30.0));
    EXPECT_EQ(slowMatch.clicksMatched, 1.0);
    const bool divided = std::abs(slowMatch.tempo - 140.0) < 1.4;
    EXPECT_TRUE(divided || std::abs(slowMatch.tempo - 70.0) < 0.7) << slowMatch.tempo;
    if (divided) {
        std::vector<double> midway;
        for (const double click : clickTimes(70.0, 30.0))
            midway.push_back(click + 30.0 / 70.0);
        const Match added = match(slowBeats, midway);
        EXPECT_GE(added.clicksMatched, 0.95) << "the added beats lie midway";
    } else {
        EXPECT_LE(slowMatch.beatsUnmatched, 0.05);
    }

    // At 250 bpm every other click is kept: 125 bpm.
    const QString fast = pathOf(QStringLiteral("clicks-250.wav"));
    writeWav(fast, clickTrack(250.0, 30.0));
    const std::vector<double> fastBeats = analyze(fast);
    const Match fastMatch = match(fastBeats, clickTimes(250.0, 30.0));
    EXPECT_NEAR(fastMatch.tempo, 125.0, 1.25);
    EXPECT_LE(fastMatch.beatsUnmatched, 0.05) << "each kept beat lies on a click";
    std::vector<double> everyOther;
    const std::vector<double> clicks = clickTimes(250.0, 30.0);
    for (size_t phase = 0; phase < 2; ++phase) {
        everyOther.clear();
        for (size_t i = phase; i < clicks.size(); i += 2)
            everyOther.push_back(clicks[i]);
        if (match(fastBeats, everyOther).clicksMatched >= 0.95)
            break;
    }
    EXPECT_GE(match(fastBeats, everyOther).clicksMatched, 0.95) << "on one phase of the clicks";
}

TEST(BeatAnalysis, InputWithoutBeatsEndsWithNone)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const std::vector<int16_t> clicks = clickTrack(120.0, 30.0);
    const std::vector<int16_t> halfASecond(clicks.begin(), clicks.begin() + rate / 2);
    const std::vector<Case> cases{
        {"silence.wav", wavBytes(std::vector<int16_t>(30 * rate, 0), 1)},
        {"short.wav", wavBytes(clickTrack(120.0, 0.3), 1)},
        {"shorter-than-a-frame.wav", wavBytes(clickTrack(120.0, 0.02), 1)},
        {"empty.wav", QByteArray()},
        {"not-audio.wav", QByteArray("This is a text file, not a sound.\n").repeated(200)},
        {"header-only.wav", wavBytes({}, 1, 30 * rate * 2)},
        // The header promises 30 seconds; half a second follows, and the file ends.
        {"cut-short.wav", wavBytes(halfASecond, 1, 30 * rate * 2)},
    };
    for (const Case &c : cases) {
        const QString path = pathOf(QString::fromLatin1(c.name));
        writeFile(path, c.bytes);
        EXPECT_TRUE(analyze(path).empty()) << c.name;
    }
    EXPECT_TRUE(analyze(pathOf(QStringLiteral("missing.wav"))).empty());
}

TEST(BeatAnalysis, NoiseAndACutShortTrackGiveOnlyBeatsWithinTheSound)
{
    const std::vector<int16_t> clicks = clickTrack(120.0, 30.0);
    const std::vector<int16_t> tenSeconds(clicks.begin(), clicks.begin() + 10 * rate);
    const QString cut = pathOf(QStringLiteral("cut-after-ten.wav"));
    writeFile(cut, wavBytes(tenSeconds, 1, 30 * rate * 2));
    const std::vector<double> cutBeats = analyze(cut);
    ASSERT_FALSE(cutBeats.empty()) << "the ten seconds there are analysed";
    EXPECT_LT(cutBeats.back(), 10.0);
    EXPECT_NEAR(match(cutBeats, clickTimes(120.0, 10.0)).tempo, 120.0, 1.2);

    const QString noise = pathOf(QStringLiteral("noise.wav"));
    writeWav(noise, whiteNoise(20.0, 0.5));
    for (const double beat : analyze(noise)) {
        EXPECT_GE(beat, 0.0);
        EXPECT_LT(beat, 20.0);
    }
}

TEST(BeatAnalysis, EnvelopeHasOneValuePerCompleteFrame)
{
    AnalysisController controller;
    struct Case {
        int samples;
        size_t frames;
    };
    // Half a frame of silence comes before the file, so that frame k is centred on sample 512·k: it covers
    // samples 512·k − 512 … 512·k + 511. The rest after the last whole frame is not analysed.
    for (const Case c : {Case{511, 0}, Case{512, 1}, Case{1023, 1}, Case{1024, 2}, Case{44100, 86}}) {
        const QString path = pathOf(QStringLiteral("frames-%1.wav").arg(c.samples));
        writeWav(path, whiteNoise(double(c.samples) / rate, 0.3));
        const std::vector<double> onset = controller.onsetEnvelopeForURL(path);
        ASSERT_EQ(onset.size(), c.frames) << c.samples;
        if (!onset.empty()) {
            EXPECT_GT(onset[0], 0.0) << "the first frame changes from the silence before the file";
        }
    }

    const QString silence = pathOf(QStringLiteral("frames-silent.wav"));
    writeWav(silence, std::vector<int16_t>(rate, 0));
    for (const double value : controller.onsetEnvelopeForURL(silence))
        EXPECT_EQ(value, 0.0) << "silent frames in a row change nothing";
}

TEST(BeatAnalysis, EachAnalysisStartsAfresh)
{
    // The level average carries over from frame to frame, never from one file to the next.
    const QString quiet = pathOf(QStringLiteral("quiet-clicks.wav"));
    const QString loud = pathOf(QStringLiteral("loud-noise.wav"));
    writeWav(quiet, clickTrack(120.0, 3.0, -20.0));
    writeWav(loud, whiteNoise(3.0, 0.9));
    AnalysisController controller;
    const std::vector<double> first = controller.onsetEnvelopeForURL(quiet);
    controller.onsetEnvelopeForURL(loud);
    EXPECT_EQ(controller.onsetEnvelopeForURL(quiet), first);
    EXPECT_EQ(AnalysisController().onsetEnvelopeForURL(quiet), first);
}

TEST(BeatAnalysis, EnvelopeGrowsPastTheRoomMadeForIt)
{
    // A file that decodes longer than it says: the frames past the room made go on being counted, and
    // nothing is written outside the envelope.
    BDPAccel accel;
    accel.AccelInit(1024, 44100, 512, 40);
    AnalysisController::OnsetEnvelope envelope(accel, 2);
    const std::vector<int16_t> samples = whiteNoise(1.0, 0.3);
    // Chunks of odd sizes, as a decoder may deliver them.
    for (size_t at = 0; at < samples.size(); at += 777)
        envelope.addSamples(samples.data() + at, std::min<size_t>(777, samples.size() - at));
    EXPECT_EQ(envelope.values().size(), size_t((samples.size() - 512) / 512 + 1));

    EXPECT_EQ(AnalysisController::envelopeCapacity(30.0), size_t((30.0 + 1.0) * 44100 / 512));
    EXPECT_EQ(AnalysisController::envelopeCapacity(-5.0), size_t(44100 / 512));
    EXPECT_LT(AnalysisController::envelopeCapacity(1e300), size_t(1) << 30) << "a false duration reserves no world";
    EXPECT_LT(AnalysisController::envelopeCapacity(std::nan("")), size_t(100));
    EXPECT_DOUBLE_EQ(AnalysisController::secondsOfFrame(43), 43 * 0.011609977324263039);
}

TEST(BeatAnalysis, TheEnvelopeIsTheSameHoweverTheSamplesAreCutIntoChunks)
{
    // Chunks that end inside a frame, on its last sample, on a hop, or span several frames at once.
    const std::vector<int16_t> samples = clickTrack(120.0, 2.0, -20.0);
    const auto envelopeIn = [&samples](size_t chunk) {
        BDPAccel accel;
        accel.AccelInit(1024, 44100, 512, 40);
        AnalysisController::OnsetEnvelope envelope(accel, 0);
        for (size_t at = 0; at < samples.size(); at += chunk)
            envelope.addSamples(samples.data() + at, std::min(chunk, samples.size() - at));
        return envelope.values();
    };
    const std::vector<double> whole = envelopeIn(samples.size());
    ASSERT_EQ(whole.size(), (samples.size() - 512) / 512 + 1);
    for (const size_t chunk : {size_t(1), size_t(3), size_t(511), size_t(512), size_t(513), size_t(1023), size_t(1024),
                               size_t(1025), size_t(8192)})
        EXPECT_EQ(envelopeIn(chunk), whole) << chunk;
}

TEST(BeatAnalysis, TheFilesEnvelopeIsThatOfAllItsSamplesInOnePiece)
{
    // Long enough that its samples cross to the spectra in several parts, the last of them a short one.
    const QString path = pathOf(QStringLiteral("crossing-clicks.wav"));
    writeWav(path, clickTrack(137.0, 3.3, -20.0));
    std::vector<int16_t> decoded;
    ASSERT_TRUE(BDPAudioUtils::decompressAsset(path, 1, 44100, [&decoded](const int16_t *samples, size_t frames) {
        decoded.insert(decoded.end(), samples, samples + frames);
    }));
    BDPAccel accel;
    accel.AccelInit(1024, 44100, 512, 40);
    AnalysisController::OnsetEnvelope whole(accel, 0);
    whole.addSamples(decoded.data(), decoded.size());
    EXPECT_EQ(AnalysisController().onsetEnvelopeForURL(path), whole.values());
}

TEST(BeatDecoding, ChunksArriveInOrderAndWhole)
{
    // Stereo, left rising, right its negative: the mono mix is silent, the stereo copy exact.
    std::vector<int16_t> stereo;
    const int frames = 30000;
    for (int i = 0; i < frames; ++i) {
        stereo.push_back(int16_t(i % 20000));
        stereo.push_back(int16_t(-(i % 20000)));
    }
    const QString path = pathOf(QStringLiteral("ramp.wav"));
    writeWav(path, stereo, 2);
    EXPECT_NEAR(BDPAudioUtils::durationOfAsset(path), double(frames) / rate, 1e-3);

    std::vector<int16_t> copied;
    int chunks = 0;
    EXPECT_TRUE(BDPAudioUtils::decompressAsset(path, 2, rate, [&](const int16_t *samples, size_t count) {
        ++chunks;
        copied.insert(copied.end(), samples, samples + 2 * count);
    }));
    EXPECT_GT(chunks, 1);
    EXPECT_EQ(copied, stereo);

    std::vector<int16_t> mono;
    EXPECT_TRUE(BDPAudioUtils::decompressAsset(path, 1, rate, [&](const int16_t *samples, size_t count) {
        mono.insert(mono.end(), samples, samples + count);
    }));
    ASSERT_EQ(mono.size(), size_t(frames));
    EXPECT_TRUE(std::all_of(mono.begin(), mono.end(), [](int16_t v) { return std::abs(v) <= 1; }));

    // At another rate the file is converted to 44.1 kHz.
    const QString lowRate = pathOf(QStringLiteral("ramp-22k.wav"));
    QByteArray bytes = wavBytes(std::vector<int16_t>(22050, 1000), 1);
    qToLittleEndian<uint32_t>(22050, bytes.data() + 24);
    qToLittleEndian<uint32_t>(44100, bytes.data() + 28);
    writeFile(lowRate, bytes);
    size_t converted = 0;
    EXPECT_TRUE(
        BDPAudioUtils::decompressAsset(lowRate, 1, rate, [&](const int16_t *, size_t count) { converted += count; }));
    EXPECT_NEAR(double(converted), 44100.0, 100.0);
}

TEST(BeatDecoding, FailuresAreReportedAndCallNothing)
{
    // One folder for all the cases: the fine file must be there, so that only the bad arguments fail it.
    const QDir folder(testsupport::temporaryFolder());
    const auto pathOf = [&folder](const QString &name) { return folder.filePath(name); };
    writeFile(pathOf(QStringLiteral("text.wav")), QByteArray("not a sound at all\n").repeated(100));
    writeFile(pathOf(QStringLiteral("nothing.wav")), QByteArray());
    writeWav(pathOf(QStringLiteral("fine.wav")), std::vector<int16_t>(4096, 100));
    struct Case {
        QString name;
        unsigned channels;
        double sampleRate;
    };
    const std::vector<Case> cases{
        {QStringLiteral("missing.wav"), 1, 44100.0}, {QStringLiteral("text.wav"), 1, 44100.0},
        {QStringLiteral("nothing.wav"), 1, 44100.0}, {QStringLiteral("fine.wav"), 0, 44100.0},
        {QStringLiteral("fine.wav"), 1, 0.0},        {QStringLiteral("fine.wav"), 1, std::nan("")},
    };
    for (const Case &c : cases) {
        bool called = false;
        EXPECT_FALSE(BDPAudioUtils::decompressAsset(pathOf(c.name), c.channels, c.sampleRate,
                                                    [&called](const int16_t *, size_t) { called = true; }))
            << c.name.toStdString() << " " << c.channels << " " << c.sampleRate;
        EXPECT_FALSE(called);
    }
    EXPECT_TRUE(BDPAudioUtils::decompressAsset(pathOf(QStringLiteral("fine.wav")), 1, 44100.0, nullptr));
    EXPECT_EQ(BDPAudioUtils::durationOfAsset(pathOf(QStringLiteral("text.wav"))), 0.0);
}

TEST(BeatAnalysis, BeatsLieOnTheClicksFromTheFirstOn)
{
    // Markers are the beats, and the first beat is the offset of the tempo grid: each within 20 ms of the
    // start of a click, also on a track that begins with one. Clicks, ticks that die away over a tenth of a
    // second, and beeps switched off after one, whose ends are no beats.
    constexpr double tolerance = 0.020;
    struct Case {
        const char *sound;
        double bpm;
    };
    std::vector<Case> cases;
    for (const double bpm : {60.0, 100.0, 120.0, 150.0, 190.0}) {
        for (const char *sound : {"click", "tick", "beep"})
            cases.push_back({sound, bpm});
    }
    for (const Case c : cases) {
        SCOPED_TRACE(testing::Message() << c.sound << "s at " << c.bpm << " bpm");
        const std::string_view sound(c.sound);
        const QString path = pathOf(QStringLiteral("%1s-%2.wav").arg(QLatin1String(c.sound)).arg(c.bpm));
        writeWav(path, sound == "tick"   ? tickTrack(c.bpm, 30.0)
                       : sound == "beep" ? beepTrack(c.bpm, 30.0)
                                         : clickTrack(c.bpm, 30.0));
        const std::vector<double> beats = analyze(path);
        ASSERT_GE(beats.size(), size_t(30.0 * c.bpm / 60.0 * 0.9));
        const std::vector<double> clicks = clickTimes(c.bpm, 30.0);
        for (const double beat : beats) {
            const double nearest = *std::min_element(clicks.begin(), clicks.end(), [beat](double a, double b) {
                return std::abs(a - beat) < std::abs(b - beat);
            });
            EXPECT_NEAR(beat, nearest, tolerance) << "the beat at " << beat << " s";
        }
        // The first beat is on the first or the second click, the grid's offset in step with the clicks.
        EXPECT_LT(beats.front(), 60.0 / c.bpm + tolerance);
    }
}

// A kick drum on every beat at 120 bpm for 12 s, from the first sample on: each beat lies within 20 ms of the
// start of its kick, and not after it, where a movie cut on the beat would come a frame late when the kick
// starts a frame. A short kick; a low one still ringing 13 dB down when the next comes, whose tail dips at
// every crossing; one that sweeps down from 150 Hz as a drum machine's does.
TEST(BeatAnalysis, BeatsOfAKickTrackLieAtTheStartsOfTheKicks)
{
    constexpr double bpm = 120.0, seconds = 12.0, beat = 60.0 / bpm;
    struct Case {
        const char *kick;
        double hz, sweepHz, decay;
    };
    const std::vector<Case> cases = {
        {"short", 60.0, 0.0, 30.0},
        {"ringing", 50.0, 0.0, 3.0},
        {"sweeping", 45.0, 105.0, 8.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kick);
        std::vector<double> signal(size_t(seconds * rate), 0.0);
        const std::vector<double> kicks = clickTimes(bpm, seconds);
        for (const double kick : kicks) {
            const auto start = size_t(std::llround(kick * rate));
            double phase = 0.0;
            for (size_t k = 0; k < size_t(beat * rate) && start + k < signal.size(); ++k) {
                const double t = double(k) / rate;
                signal[start + k] += 0.7 * std::sin(phase) * std::exp(-t * c.decay);
                phase += 2.0 * std::numbers::pi * (c.hz + c.sweepHz * std::exp(-t * 25.0)) / rate;
            }
        }
        const QString path = pathOf(QStringLiteral("kicks-%1.wav").arg(QLatin1String(c.kick)));
        writeWav(path, samplesOf(signal));
        const std::vector<double> beats = analyze(path);
        ASSERT_GE(beats.size(), kicks.size() - 1);
        for (const double found : beats) {
            const double kick = beat * std::round(found / beat);
            EXPECT_NEAR(found, kick, 0.020) << "the beat at " << found << " s";
            EXPECT_LE(found, kick) << "the beat at " << found << " s comes after its kick";
        }
    }
}

// The count of a finished read is a debug line of the media log, not a message on stderr.
TEST(BeatDecoding, TheSampleCountGoesToTheLogOnly)
{
    const QString path = pathOf(QStringLiteral("count.wav"));
    writeWav(path, std::vector<int16_t>(60000, 100), 2);
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) { messages << text; });
    testsupport::LogCapture media(platform::logMedia());
    EXPECT_TRUE(BDPAudioUtils::decompressAsset(path, 2, rate, nullptr));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(media.linesContaining(QStringLiteral("read 30000 samples")).size(), 1);
}
