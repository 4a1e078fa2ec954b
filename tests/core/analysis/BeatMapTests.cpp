/*
 * Checks beat tracking stage by stage, so that a failure points at the stage that broke. The front
 * end takes 16-bit frames through level, window, spectrum and mel bands; the vector helpers run on
 * inputs small enough to work out by hand; the tracker gets made-up onset curves instead of audio.
 * Tables and spectra are compared with formulas written out again in the tests, the rest mostly
 * with literal values. The tests share no state. Where a frame is rendered, AccelInit has to come
 * first, because it builds the tables that AccelRender needs.
 */
#include "analysis/BDPAccel.h"
#include "analysis/BDPBeatMap.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>
#include <stdexcept>
#include <vector>

using namespace bdp;

namespace {

// Impulses of `height` every `period` frames from `first` on, over `count` frames.
std::vector<double> impulses(size_t count, size_t period, double height, size_t first = 0)
{
    std::vector<double> onset(count, 0.0);
    // `period` must be above 0, or the loop would not advance. A period longer than the curve
    // leaves a single impulse: impulses(20, 43, 30.0) sets frame 0 alone.
    for (size_t i = first; i < count; i += period)
        onset[i] = height;
    return onset;
}

} // namespace

TEST(BeatFrontEnd, TablesFollowTheMelFormulas)
{
    BDPAccel accel;
    accel.AccelInit(1024, 44100, 512, 40);
    // 22050 / 513 = 42.98. Dividing by 513 instead of 512 puts the last bin, 512, at about 22007
    // Hz, just below half the rate.
    EXPECT_DOUBLE_EQ(accel.binHz(), 42.98245614035088) << "half the rate over the bin count plus one";
    EXPECT_DOUBLE_EQ(512.0 / 44100.0, 0.011609977324263039);
    EXPECT_DOUBLE_EQ(secondsPerFrame, 512.0 / 44100.0);
    EXPECT_NEAR(lin2mel(8000.0), 2840.0377117383778, 1e-9);
    EXPECT_NEAR(mel2lin(lin2mel(1234.5)), 1234.5, 1e-9);

    ASSERT_EQ(accel.melOfLin().size(), 513U);
    for (const int k : {0, 1, 100, 512})
        EXPECT_DOUBLE_EQ(accel.melOfLin()[size_t(k)], lin2mel(k * 44100.0 / 1026.0)) << k;
    // 40 bands need 42 points: the centres are evenly spaced in mel from 0 to lin2mel(8000), so
    // the step is 2840.04 / 41 = 69.27 mel. The 41 widths are the gaps between neighbouring
    // points.
    ASSERT_EQ(accel.melCenter().size(), 42U);
    EXPECT_DOUBLE_EQ(accel.melCenter()[0], 0.0);
    EXPECT_DOUBLE_EQ(accel.melCenter()[41], 2840.0377117383778);
    EXPECT_NEAR(accel.melCenter()[1], 69.26921248142385, 1e-12);
    ASSERT_EQ(accel.melWidth().size(), 41U);
    // The lowest step is the tightest in Hz: 69.27 mel above 0 is about 44.4 Hz, just more than
    // one bin of 42.98 Hz. Every band therefore reaches a neighbouring bin without help.
    for (size_t j = 0; j < 41; ++j)
        EXPECT_DOUBLE_EQ(accel.melWidth()[j], accel.melCenter()[j + 1] - accel.melCenter()[j])
            << "no band is widened at these parameters: " << j;

    int widest = 0;
    for (size_t i = 0; i < 40; ++i) {
        const int start = accel.weightArrayStartBin()[i];
        const int count = accel.weightArrayCount()[i];
        ASSERT_GE(start, 0) << i;
        ASSERT_EQ(size_t(count), accel.weightArrays()[i].size());
        // The power spectrum holds 512 values, 0 to 511, so a band that reached bin 512 would read
        // past its end.
        EXPECT_LE(start + count, 512) << "bin 512 is never used";
        widest = std::max(widest, count);
        for (int j = 0; j < count; ++j) {
            // A triangle in mel: weight 1 at the band's own centre, falling to 0 one width away on
            // either side. Both slopes use the width above the centre.
            const double expected =
                1.0 - std::abs(accel.melOfLin()[size_t(start + j)] - accel.melCenter()[i]) / accel.melWidth()[i];
            EXPECT_DOUBLE_EQ(accel.weightArrays()[i][size_t(j)], expected);
            // Bins whose weight would be 0 are left out of the stored run, so start and count
            // describe just the bins that contribute.
            EXPECT_GT(expected, 0.0);
        }
    }
    // The top band is the widest in Hz: its neighbours' centres lie at about 6535 and 7481 Hz, and
    // the 946 Hz between them span 22 bins.
    EXPECT_EQ(widest, 22);
    EXPECT_EQ(accel.weightArrayStartBin()[0], 0);
    EXPECT_DOUBLE_EQ(accel.weightArrays()[0][0], 1.0) << "band 0 is centred on 0 Hz";
    // Bin 1 lies at about 67.2 mel, so its weight is 1 - 67.2 / 69.27, or 0.03. Bin 2, near 130
    // mel, is already outside.
    EXPECT_EQ(accel.weightArrayCount()[0], 2) << "and takes a small share of bin 1";
    // The running level starts at 0.1, the same value that frames are normalised to, so the first
    // gain is close to 1.
    EXPECT_FLOAT_EQ(accel.rms(), 0.1f);
}

TEST(BeatFrontEnd, BandsNarrowerThanABinAreWidenedToReachOne)
{
    // 16-sample frames: bins 2450 Hz apart, far wider than a 69-mel band.
    BDPAccel accel;
    // A 69-mel step covers about 44 Hz at the bottom and 519 Hz at the top, both less than a 2450
    // Hz bin. Without widening, a band could fall between two bins and hold no weight.
    accel.AccelInit(16, 44100, 8, 40);
    const double binHz = 44100.0 * 0.5 / 9.0;
    ASSERT_DOUBLE_EQ(accel.binHz(), binHz);
    for (const size_t j : {size_t(0), size_t(20), size_t(40)}) {
        // The widened width is one bin measured upwards from the band's centre in Hz, then taken
        // back to mel. It thus differs from band to band, which is why the bottom, middle and top
        // are sampled.
        const double lo = mel2lin(accel.melCenter()[j]);
        EXPECT_DOUBLE_EQ(accel.melWidth()[j], lin2mel(lo + binHz) - accel.melCenter()[j]) << j;
    }
    for (size_t i = 0; i < 40; ++i)
        EXPECT_LE(accel.weightArrayCount()[i], BDPAccel::maxWeightsPerBand);
}

TEST(BeatFrontEnd, WindowIsTheSymmetricBlackman)
{
    const std::vector<float> window = BDPAccel::makeWindow(1024);
    ASSERT_EQ(window.size(), 1024U);
    for (const int n : {0, 1, 200, 511, 777, 1023}) {
        // Dividing by 1023, not 1024, makes the first and last samples equal; with 1024 the mirror
        // check below would fail.
        const double phase = 2.0 * std::numbers::pi * n / 1023.0;
        EXPECT_FLOAT_EQ(window[size_t(n)], float(0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2 * phase))) << n;
        EXPECT_FLOAT_EQ(window[size_t(n)], window[size_t(1023 - n)]) << "symmetric at " << n;
    }
    // 0.42 - 0.5 + 0.08 cancels to nothing but rounding error, so the bound here is absolute; a
    // relative one means little near 0.
    EXPECT_NEAR(window[0], 0.0f, 1e-7f);
}

TEST(BeatFrontEnd, SpectrumIsScaledAsFourTimesThePowerOverHalfTheFrame)
{
    BDPAccel accel;
    accel.AccelInit(1024, 44100, 512, 40);
    // A tone between bins, plus an offset, so that DC and the bins around the tone all carry energy.
    std::vector<int16_t> samples(1024);
    // 37.3 cycles per frame put the tone between bins 37 and 38. The peak of 2000 + 9000 = 11000
    // stays well inside 16 bits, so nothing clips.
    for (size_t n = 0; n < samples.size(); ++n)
        samples[n] =
            int16_t(std::lround(2000.0 + 9000.0 * std::sin(2.0 * std::numbers::pi * 37.3 * double(n) / 1024.0)));
    ASSERT_NE(accel.AccelRender(samples.data()), nullptr);

    // The same frame by hand: level, window and normalisation, then a plain transform in double precision.
    double squares = 0.0;
    std::vector<float> frame(1024);
    for (size_t n = 0; n < 1024; ++n) {
        frame[n] = float(samples[n]) / 32767.0f;
        squares += double(frame[n]) * frame[n];
    }
    // The level is a slow average: each frame moves it by a thousandth towards that frame's own
    // root mean square. This is the first frame, so the old value is the starting 0.1.
    const float rms = 0.999f * 0.1f + 0.001f * float(std::sqrt(squares / 1024.0));
    EXPECT_NEAR(accel.rms(), rms, 1e-6f);
    const std::vector<float> window = BDPAccel::makeWindow(1024);
    // The gain divides by the level already updated with this frame. Using the one from before it
    // would shift the whole spectrum slightly.
    for (size_t n = 0; n < 1024; ++n)
        frame[n] = frame[n] * window[n] * (0.1f / rms);
    const auto dft = [&frame](int k) {
        std::complex<double> sum;
        for (size_t n = 0; n < 1024; ++n)
            sum += double(frame[n]) * std::polar(1.0, -2.0 * std::numbers::pi * k * double(n) / 1024.0);
        return sum;
    };
    const std::vector<float> &power = accel.powerSpectrum();
    ASSERT_EQ(power.size(), 512U);
    // For real input the transform is purely real at bins 0 and 512, so the two fit together into
    // one complex slot. Bin 0 therefore carries the sum of both powers.
    const double dc = std::norm(dft(0)) + std::norm(dft(512));
    EXPECT_NEAR(power[0], 4.0 * dc / 512.0, 1e-4 * 4.0 * dc / 512.0) << "DC and Nyquist share bin 0";
    for (const int k : {36, 37, 38, 100}) {
        const double expected = 4.0 * std::norm(dft(k)) / 512.0;
        // The bound is relative, as the bins differ greatly in size. The added 1e-9 keeps it from
        // vanishing at bin 100, far from the tone, where little energy is left.
        EXPECT_NEAR(power[size_t(k)], expected, 1e-3 * expected + 1e-9) << k;
    }
}

TEST(BeatFrontEnd, SilenceSitsAtTheFloorAndBadParametersChangeNothing)
{
    BDPAccel accel;
    const std::vector<int16_t> silence(1024, 0);
    EXPECT_EQ(accel.AccelRender(silence.data()), nullptr) << "before the tables are built";
    accel.AccelInit(1024, 44100, 512, 40);
    // Silence has no energy, whose logarithm would be minus infinity; each band must come out at
    // exactly -40 instead.
    const float *mel = accel.AccelRender(silence.data());
    ASSERT_NE(mel, nullptr);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(mel[i], -40.0f) << i;

    struct Bad {
        int frame, rate, hop, bands;
    };
    // Each set has one fault against the working one: 1000 is no power of two, a hop of 2048 is
    // longer than the frame. The frame of 2 comes with a hop of 1 so that the hop is not at fault.
    for (const Bad bad :
         {Bad{1000, 44100, 512, 40}, Bad{1024, 0, 512, 40}, Bad{1024, 44100, 0, 40}, Bad{1024, 44100, 2048, 40},
          Bad{1024, 44100, 512, 0}, Bad{2, 44100, 1, 40}, Bad{-1024, 44100, 512, 40}}) {
        EXPECT_THROW(accel.AccelInit(bad.frame, bad.rate, bad.hop, bad.bands), std::invalid_argument)
            << bad.frame << " " << bad.rate << " " << bad.hop << " " << bad.bands;
        // A refused call must leave the earlier set-up in place, so the parameters have to be
        // checked before a table is touched.
        EXPECT_EQ(accel.analysisFrameSize(), 1024);
        EXPECT_EQ(accel.melSpecSize(), 40);
    }
    EXPECT_NE(accel.AccelRender(silence.data()), nullptr) << "still usable";
    accel.AccelDealloc();
    EXPECT_EQ(accel.AccelRender(silence.data()), nullptr);
}

TEST(BeatFrontEnd, LongSilenceThenSoundStaysFinite)
{
    // The level average decays through silence towards nothing; the frames after it must stay numbers.
    BDPAccel accel;
    accel.AccelInit(1024, 44100, 512, 40);
    std::vector<int16_t> silence(1024, 0);
    // 0.999 to the power 120000 is about 7e-53, below the smallest float. An unguarded 0.1 / level
    // would overflow to infinity, and infinity times a zero sample is not a number.
    for (int i = 0; i < 120000; ++i)
        accel.AccelRender(silence.data());
    std::vector<int16_t> tone(1024);
    for (size_t n = 0; n < tone.size(); ++n)
        tone[n] = int16_t(8000.0 * std::sin(double(n) * 0.3));
    // The order matters: silence at the decayed level, a loud frame that lifts it, then silence
    // again, all through the same running average.
    for (const std::vector<int16_t> *frame : {&silence, &tone, &silence}) {
        const float *mel = accel.AccelRender(frame->data());
        for (int i = 0; i < 40; ++i)
            EXPECT_TRUE(std::isfinite(mel[i]) && mel[i] >= -40.0f) << i;
    }
}

TEST(BeatVectors, FunctionsOnSmallInputs)
{
    using V = std::vector<double>;
    // f[i] = x[i] − x[i−1] + 0.99·f[i−1]
    const V highPass = bdp_filter({1, -1}, {1, -0.99}, {1, 0, 0});
    ASSERT_EQ(highPass.size(), 3U);
    EXPECT_DOUBLE_EQ(highPass[0], 1.0);
    EXPECT_DOUBLE_EQ(highPass[1], -1.0 + 0.99);
    EXPECT_DOUBLE_EQ(highPass[2], 0.99 * (-1.0 + 0.99));
    // Divided by 2, the coefficients become {1} and {1, -0.5}: f[0] = 1, then f[1] = 1 + 0.5 · 1 =
    // 1.5.
    EXPECT_EQ(bdp_filter({2}, {2, -1}, {1, 1}), (V{1.0, 1.5})) << "coefficients divided by a[0]";
    EXPECT_EQ(bdp_filter({1}, {0}, {1, 2}), (V{0, 0})) << "no division by zero";

    // The result has 2 · 2 + 1 values, from lag -2 to lag 2, with lag 0 in the middle: 1 + 4 + 9 =
    // 14.
    EXPECT_EQ(xcorr({1, 2, 3}, {1, 2, 3}, 2), (V{3, 8, 14, 8, 3}));
    EXPECT_EQ(xcorr({1, 2}, {3, 4}, 1), (V{4, 11, 6})) << "r[L] = Σ x[j]·y[j−L]";
    EXPECT_EQ(xcorr({1}, {1}, 3), (V{0, 0, 0, 1, 0, 0, 0})) << "lags past the signal are 0";
    EXPECT_EQ(conv({1, 2}, {1, 1, 1}), (V{1, 3, 3, 2}));
    EXPECT_TRUE(conv({}, {1}).empty());

    EXPECT_EQ(localmax({0, 2, 1, 5, 4}), (std::vector<int32_t>{0, 1, 0, 1, 0}));
    EXPECT_EQ(localmax({1, 3, 3, 1}), (std::vector<int32_t>{0, 0, 0, 0})) << "a plateau is no strict peak";
    EXPECT_EQ(localmax({1, 2}), (std::vector<int32_t>{0, 0}));
    // The second argument is a mask, not a list of positions: whatever is not 0 keeps its element,
    // so the 2 works just like the 1.
    EXPECT_EQ(subsref({5, 6, 7}, {0, 1, 2}), (V{6, 7}));

    EXPECT_EQ(median({5, 1, 3}), 3.0);
    // Sorted, the values are 1, 2, 3, 4 and index 4 / 2 holds 3; the two middle values are not
    // averaged.
    EXPECT_EQ(median({4, 1, 3, 2}), 3.0) << "the upper middle of an even count";
    EXPECT_EQ(compare_doubles(2, 1), 1);
    EXPECT_EQ(compare_doubles(1, 2), -1);
    EXPECT_EQ(compare_doubles(1, 1), 0);

    // The end is included when a step lands on it, as the next case shows with 0. A step of 0 or
    // one pointing away from the end gives an empty result.
    EXPECT_EQ(range(0, 10, 3), (V{0, 3, 6, 9}));
    EXPECT_EQ(range(10, 0, -5), (V{10, 5, 0}));
    EXPECT_TRUE(range(5, 1, 1).empty());
    EXPECT_TRUE(range(1, 5, 0).empty());
}

TEST(BeatVectors, TempoLagsInSinglePrecision)
{
    struct Case {
        float bpm;
        int lag;
    };
    // The lag is 60 / bpm · 44100 / 512, truncated: 200 bpm gives 25.84 and so 25, 100 bpm gives
    // 51.68 and so 51. Rounding would yield 26 and 52.
    for (const Case c : {Case{516, 10}, Case{258, 20}, Case{200, 25}, Case{120, 43}, Case{100, 51}})
        EXPECT_EQ(binIndexForBPM(c.bpm), c.lag) << c.bpm;
}

TEST(BeatTracking, NothingToTrackFails)
{
    EXPECT_TRUE(getBeatMap({}).empty());
    EXPECT_TRUE(getBeatMap(std::vector<double>(2000, 0.0)).empty()) << "silence";
    EXPECT_TRUE(getBeatMap(std::vector<double>(2000, 5.0)).empty()) << "a constant has no periodicity";
    EXPECT_TRUE(getBeatMap(impulses(20, 43, 30.0)).empty()) << "too short for a lag";
    EXPECT_TRUE(getBeatMap(impulses(2000, 43, 0.5)).empty()) << "too weak: the greatest peak stays below 1200";
}

TEST(BeatTracking, SteadyImpulsesAreTrackedAtTheirPeriod)
{
    struct Case {
        size_t period;
        size_t expectedSpacing;
    };
    // 43 frames (120 bpm) stays; 22 (235 bpm) is doubled; 64 (81 bpm) has no half-period peak and stays.
    for (const Case c : {Case{43, 43}, Case{22, 44}, Case{64, 64}}) {
        const std::vector<double> onset = impulses(2600, c.period, 30.0, 5);
        const std::vector<int64_t> beats = getBeatMap(onset);
        ASSERT_GT(beats.size(), 10U) << c.period;
        EXPECT_TRUE(std::is_sorted(beats.begin(), beats.end()));
        // The chain may start off the beat, before the score has settled; from the second beat on it holds.
        for (size_t j = 2; j < beats.size(); ++j) {
            // Index 2 is the first one checked, so the gap from the possibly stray first beat to
            // the second is left out.
            EXPECT_NEAR(double(beats[j] - beats[j - 1]), double(c.expectedSpacing), 1.0) << c.period << " at " << j;
            // Impulses start at frame 5. The cast keeps the arithmetic signed; for 22 the doubled
            // spacing of 44 still lands on every other impulse.
            EXPECT_EQ((beats[j] - 5) % int64_t(c.period), 0) << "on the impulses: " << c.period << " at " << j;
        }
    }
}

TEST(BeatTracking, SlowBeatWithWeakHalvesIsSubdivided)
{
    // Strong impulses every 86 frames (60 bpm), weak ones midway: the half period shows in the
    // autocorrelation without being chosen, so the map is divided back to 120 bpm.
    std::vector<double> onset = impulses(3000, 86, 40.0, 10);
    // 53 = 10 + 43, halfway between the strong impulses at 10 and 96.
    for (size_t i = 53; i < onset.size(); i += 86)
        onset[i] = 10.0;
    const std::vector<int64_t> beats = getBeatMap(onset);
    ASSERT_GT(beats.size(), 20U);
    for (size_t j = 1; j < beats.size(); ++j)
        EXPECT_NEAR(double(beats[j] - beats[j - 1]), 43.0, 1.0) << j;
}

TEST(BeatTracking, TempoAdjustment)
{
    const std::vector<double> noOnsets(1000, 0.0);
    // 86 frames apart: 60 bpm.
    const std::vector<int64_t> slow{0, 86, 172};
    EXPECT_EQ(massageBeatMap(slow, 1, noOnsets), slow);
    EXPECT_EQ(massageBeatMap(slow, 2, noOnsets), (std::vector<int64_t>{0, 43, 86, 129, 172}));
    EXPECT_EQ(massageBeatMap(slow, 4, noOnsets), (std::vector<int64_t>{0, 43, 86, 129, 172}))
        << "four times 60 would pass 200: halves";
    // Each third is measured from its own beat and truncated there: 86 + 28.67 = 114.67 gives 114.
    // The error does not add up along the map.
    EXPECT_EQ(massageBeatMap(slow, 3, noOnsets), (std::vector<int64_t>{0, 28, 57, 86, 114, 143, 172}))
        << "thirds, truncated";
    // 60 frames apart: 86 bpm; three times is 258, so the beats stay.
    EXPECT_EQ(massageBeatMap({0, 60, 120}, 3, noOnsets), (std::vector<int64_t>{0, 60, 120}));
    const std::vector<int64_t> middle{0, 43, 86, 129};
    EXPECT_EQ(massageBeatMap(middle, 2, noOnsets), middle) << "100 … 200 bpm stays";

    // 10 frames apart: 517 bpm. The odd beats have the stronger onsets.
    std::vector<double> onset(100, 0.0);
    const std::vector<int64_t> fast{0, 10, 20, 30, 40, 50};
    for (size_t j = 0; j < fast.size(); ++j)
        onset[size_t(fast[j])] = j % 2 ? 5.0 : 1.0;
    // The odd phase sums to 15 against 3 and wins, but it keeps two beats and drops the one at 50.
    // The halved map is still at 258 bpm; it is halved just once.
    EXPECT_EQ(massageBeatMap(fast, 1, onset), (std::vector<int64_t>{10, 30})) << "trunc((6 − 1) / 2) beats";
    for (size_t j = 0; j < fast.size(); ++j)
        onset[size_t(fast[j])] = j % 2 ? 1.0 : 5.0;
    EXPECT_EQ(massageBeatMap(fast, 1, onset), (std::vector<int64_t>{0, 20, 40}));
    onset.assign(100, 0.0);
    EXPECT_EQ(massageBeatMap(fast, 1, onset), (std::vector<int64_t>{0, 20, 40})) << "phase 0 on a tie";
    onset[10] = 1.0;
    EXPECT_TRUE(massageBeatMap({0, 10}, 1, onset).empty()) << "two beats on the odd phase leave none";
    EXPECT_TRUE(massageBeatMap({7}, 1, onset).empty());
}

TEST(BeatTracking, LastBeatOfTheScore)
{
    struct Case {
        std::vector<double> cum;
        int64_t lastBeat;
        // 0 means no looking back, so cases that leave it out test the plain search.
        int64_t span = 0;
    };
    const std::vector<Case> cases{
        {{0, 5, 0, 5, 0}, 3},
        {{0, 5, 0, 4, 4, 4}, 3},       // a plateau: its first frame, equal to the right, above the left
        {{0, 5, 0, 1, 0}, 1},          // the late peak is below half the median
        {{0, 1, 2, 3, 4}, -1},         // no strict peak at all: no median, no beat
        {{1, 2}, 0},                   // too short
        {{0, 5, 0, 5, 0, 9, 9, 9}, 5}, // the plateau ends the score: it is not a strict peak
        // Looking back: a higher peak within the span wins over the last one; one beyond it does not.
        {{0, 9, 0, 5, 0}, 1, 2},
        {{0, 9, 0, 5, 0}, 3, 1},
        {{0, 4, 0, 9, 0, 5, 0}, 3, 4},
    };
    // A candidate must reach half the median peak. In {0, 5, 0, 1, 0} the peaks 1 and 5 have the
    // upper middle 5, so the limit is 2.5 and the 1 at frame 3 is passed over for frame 1.
    for (const Case &c : cases)
        EXPECT_EQ(lastBeatOfScore(c.cum, c.span), c.lastBeat) << ::testing::PrintToString(c.cum) << " " << c.span;
}
