/*
 * Checks how the marker assistant turns beats into markers, guesses tempo and rhythm, lays out a
 * grid from a tempo, and analyses sound. The first tests pass tables of cases to static functions
 * of Assistant; the later ones open a sheet on an AssistantShow and drive it through its
 * automatic() and general() parts. In automatic mode a changed setting or a finished analysis
 * leads to new markers only after the main queue has run, so these tests spin or drain before they
 * look at the list. A sheet that was opened is ended with cancel() or ok().
 */
#include "AudioMarkerAssistantFixture.h"

#include "support/TestSupport.h"

#include <QFile>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using namespace markerfixtures;
// NaN compares false with everything, so a range check that only looks for values too low or too
// high would let it through; the refusal tests below pass it for that reason.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Beats at 120 bpm. Multiples of 0.5 are exact in binary, so the tests can compare these times
// with EXPECT_EQ. halfSeconds(4) gives 0.5, 1.0, 1.5, 2.0.
std::vector<double> halfSeconds(int count, double from = 0.5)
{
    std::vector<double> beats;
    for (int i = 0; i < count; ++i)
        beats.push_back(from + 0.5 * i);
    return beats;
}

// Gives list positions, not times, in ascending order, so a table can state the expected pattern
// as beat numbers.
std::vector<size_t> activePositions(const Assistant::Markers::Values &values)
{
    std::vector<size_t> positions;
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i]->active())
            positions.push_back(i);
    return positions;
}

TEST(AutomaticMarkersTest, BeatsBecomeMarkersActiveEveryMeterTimesInterval)
{
    struct Case {
        std::vector<double> beats;
        qint64 meter, every;
        std::vector<size_t> active;
    };
    // Beat i is active when it lies at 1 s or later and i is a multiple of meter times every. Ten
    // beats from 0.5 s with 3 and 2 leave only beat 6; the same number from 1.0 s with 4 and 2
    // give 0 and 8, as beat 0 is now late enough. A product of zero or less, such as -4 times 2,
    // activates every beat that is late enough.
    const std::vector<Case> cases = {
        // Beat 0 lies before 1 s and stays inactive.
        {halfSeconds(10), 4, 1, {4, 8}},
        {halfSeconds(10), 1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {halfSeconds(10), 4, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {halfSeconds(10, 1.0), 4, 2, {0, 8}},
        {halfSeconds(10), 3, 2, {6}},
        {halfSeconds(4), -4, 2, {1, 2, 3}},
        // A product beyond 64 bits makes only beat 0 (when it is late enough) active.
        {halfSeconds(4, 2.0), std::numeric_limits<qint64>::max(), 3, {0}},
        {{}, 4, 2, {}},
    };
    for (const auto &c : cases) {
        const auto values = Assistant::markers(c.beats, c.meter, c.every);
        // Inactive beats become markers too, and times pass through unrounded, hence the exact
        // comparison.
        EXPECT_EQ(times(values), c.beats);
        EXPECT_EQ(activePositions(values), c.active) << "meter " << c.meter << ", every " << c.every;
        for (const auto &value : values)
            EXPECT_FALSE(value->isAnchor());
    }
}

TEST(AutomaticMarkersTest, TempoAndRhythmGuesses)
{
    // Tempo: at least 9 markers, from min to max; no tempo for a zero span or one outside 10 to 1000 bpm.
    const auto tempo = Assistant::guessedTempo(halfSeconds(9, 2.0));
    ASSERT_TRUE(tempo);
    // Nine markers from 2.0 to 6.0 s have eight gaps in 4 s, so 0.5 s a beat and 120 bpm; the
    // offset is the first marker's time.
    EXPECT_DOUBLE_EQ(tempo->bpm, 120.0);
    EXPECT_DOUBLE_EQ(tempo->offset, 2.0);
    EXPECT_FALSE(Assistant::guessedTempo(halfSeconds(8, 2.0)));
    EXPECT_FALSE(Assistant::guessedTempo(std::vector<double>(12, 3.0)));
    // Nine markers 0.1 ms apart would mean 600000 bpm, far above the limit.
    EXPECT_FALSE(Assistant::guessedTempo({0, 1e-4, 2e-4, 3e-4, 4e-4, 5e-4, 6e-4, 7e-4, 8e-4}));
    // Without the NaN this would be a plain 60 bpm list; one such time is enough to get no tempo.
    EXPECT_FALSE(Assistant::guessedTempo({0, 1, 2, 3, 4, 5, 6, 7, nan}));

    struct Case {
        std::vector<size_t> active;
        size_t count;
        // Meter first, then interval; nullopt stands for no guess at all, which differs from a
        // guess that repeats the current values.
        std::optional<std::pair<qint64, qint64>> rhythm;
    };
    // The common spacing of the active markers is split into meter times interval: 4 is 4 and 1,
    // 10 is 5 and 2. Where two splits fit, the smaller meter is expected, so 12 is 3 and 4, not 4
    // and 3. A spacing of 1 keeps the meter and sets the interval to 0.
    const std::vector<Case> cases = {
        {{1, 5, 9, 13}, 16, std::pair<qint64, qint64>{4, 1}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8}, 9, std::pair<qint64, qint64>{5, 0}},
        {{0, 2, 4, 6, 8}, 9, std::pair<qint64, qint64>{2, 1}},
        {{0, 6, 12}, 14, std::pair<qint64, qint64>{3, 2}},
        {{0, 8, 16}, 18, std::pair<qint64, qint64>{4, 2}},
        {{0, 10, 20}, 22, std::pair<qint64, qint64>{5, 2}},
        {{0, 12, 24}, 26, std::pair<qint64, qint64>{3, 4}},
        // No common o: meter and interval stay.
        {{0, 11, 22}, 24, std::pair<qint64, qint64>{5, 3}},
        // Not all equal: no change.
        {{0, 4, 9}, 12, std::nullopt},
        // One active marker or none: no spacings, meter 3 and interval 0.
        {{4}, 10, std::pair<qint64, qint64>{3, 0}},
        {{}, 10, std::pair<qint64, qint64>{3, 0}},
        {{1, 5}, 8, std::nullopt},
    };
    for (const auto &c : cases) {
        std::vector<bool> flags(c.count, false);
        for (const size_t i : c.active)
            flags[i] = true;
        // 5 and 3 are the current meter and interval. They show up in the result where the guess
        // keeps them: spacing 11 returns both, spacing 1 returns only the 5.
        const auto rhythm = Assistant::guessedRhythm(flags, 5, 3);
        if (!c.rhythm) {
            EXPECT_FALSE(rhythm) << c.active.size() << " active of " << c.count;
            continue;
        }
        ASSERT_TRUE(rhythm);
        EXPECT_EQ(std::make_pair(rhythm->meter, rhythm->activateEvery), *c.rhythm)
            << c.active.size() << " active of " << c.count;
    }
}

TEST(AutomaticMarkersTest, AGridRunsFromTheOffsetToTheEndAndRefusesBadTempi)
{
    AssistantShow show(3, 0, 2, {}, 120.0, 3.0);
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    assistant->createBeatMap(120.0, 0.5);
    // The song is 3 s long and a beat exactly at its end is left out, so the last one is 2.5.
    EXPECT_EQ(assistant->automatic().beatMap(), (std::vector<double>{0.5, 1.0, 1.5, 2.0, 2.5}));
    // A negative offset is kept as it is: the grid starts before the song and is not cut at 0.
    assistant->createBeatMap(60.0, -1.0);
    EXPECT_EQ(assistant->automatic().beatMap(), (std::vector<double>{-1.0, 0.0, 1.0, 2.0}));
    // Starting at the end is accepted and yields an empty grid, unlike the refused calls below,
    // which keep the old one.
    assistant->createBeatMap(120.0, 3.0);
    EXPECT_TRUE(assistant->automatic().beatMap().empty());

    // A filled grid is put back first; with an empty one, a refusal could not be told from a call
    // that cleared the beats.
    assistant->createBeatMap(120.0, 0.5);
    const auto grid = assistant->automatic().beatMap();
    struct Bad {
        double bpm, offset;
    };
    // The tempi miss the range of 10 to 1000 bpm, by as little as 1001, or are not finite. The
    // offsets are not finite or lie further before 0 than the song is long.
    for (const auto &bad : {Bad{0, 0}, Bad{-60, 0}, Bad{nan, 0}, Bad{inf, 0}, Bad{1e12, 0}, Bad{5, 0}, Bad{1001, 0},
                            Bad{120, nan}, Bad{120, inf}, Bad{120, -3.5}}) {
        assistant->createBeatMap(bad.bpm, bad.offset);
        EXPECT_EQ(assistant->automatic().beatMap(), grid) << bad.bpm << " bpm from " << bad.offset;
    }
    // Typed values outside the range leave the fields as they were.
    auto &automatic = assistant->automatic();
    ASSERT_TRUE(automatic.setBpm(90.0));
    for (const double bpm : {0.0, 9.9, 1000.5, nan, inf, -inf})
        EXPECT_FALSE(automatic.setBpm(bpm));
    EXPECT_DOUBLE_EQ(automatic.bpm(), 90.0);
    ASSERT_TRUE(automatic.setOffset(0.25));
    // Within the song's 3 s either side of 0.
    for (const double offset : {nan, inf, 3.01, -3.5})
        EXPECT_FALSE(automatic.setOffset(offset)) << offset;
    EXPECT_DOUBLE_EQ(automatic.offset(), 0.25);
    // The limit itself is allowed: -3.0 passes where -3.5 was refused.
    EXPECT_TRUE(automatic.setOffset(-3.0));
    assistant->cancel();
}

TEST(AutomaticMarkersTest, MeterAndIntervalPostEvenWhenUnchanged)
{
    AssistantShow show(3, 0, 2, {});
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    // Created after open(), because opening posts notifications of its own that would end up in
    // the list.
    NotificationLog log;
    const qint64 meter = assistant->automatic().meter();
    assistant->automatic().setMeter(meter);
    assistant->automatic().setActivateEvery(assistant->automatic().activateEvery());
    EXPECT_EQ(log.names, (QStringList{"didSetMeter", "didSetInterval"}));
    assistant->cancel();
}

TEST(AutomaticMarkersTest, OpeningGuessesModeTempoAndRhythmFromTheMarkers)
{
    // Every fourth of 17 active: automatic mode, meter 4 and interval 1, 120 bpm from 2 s.
    std::vector<Marker> markers;
    // The times run from 2.0 to 10.0 s, and positions 0, 4, 8, 12 and 16 are active, so the
    // spacing is 4.
    for (int i = 0; i < 17; ++i)
        markers.push_back({2.0 + 0.5 * i, i % 4 == 0});
    AssistantShow show(3, 0, 2, markers);
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    EXPECT_EQ(assistant->general().authoringMode(), 0);
    // The mode is there as soon as the sheet is open, but the guessed values are waited for.
    ASSERT_TRUE(testsupport::spinUntil([&] {
        return assistant->automatic().meter() == 4 && assistant->automatic().activateEvery() == 1 &&
               std::abs(assistant->automatic().bpm() - 120.0) < 1e-9;
    }));
    EXPECT_DOUBLE_EQ(assistant->automatic().offset(), 2.0);
    // Guesses make no markers.
    testsupport::drainMainQueue();
    EXPECT_EQ(assistant->markers().values().size(), 17u);
    EXPECT_FALSE(show.undo().canUndo());
    assistant->cancel();

    // Two markers are too few for a guess, so the sheet opens in manual mode, which is 1.
    AssistantShow even(3, 0, 2, {{1, true}, {2, false}});
    const auto manual = even.open();
    EXPECT_EQ(manual->general().authoringMode(), 1);
    manual->cancel();
}

TEST(AutomaticMarkersTest, InAutomaticModeAChangedTempoMakesAGridAndThenMarkers)
{
    AssistantShow show(3, 0, 2, {}, 120.0, 6.0);
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    assistant->general().setAuthoringMode(0);
    NotificationLog log;
    assistant->automatic().setMeter(2);
    assistant->automatic().setActivateEvery(1);
    ASSERT_TRUE(assistant->automatic().setOffset(0.0));
    ASSERT_TRUE(assistant->automatic().setBpm(60.0));
    // The size is checked along with the name, so that a list made from an earlier setting does
    // not end the wait. 60 bpm from 0 over 6 s gives six beats.
    ASSERT_TRUE(testsupport::spinUntil([&] {
        return log.names.contains(QStringLiteral("didCreateMarkers")) && assistant->markers().values().size() == 6;
    }));
    EXPECT_EQ(times(assistant->markers().values()), (std::vector<double>{0, 1, 2, 3, 4, 5}));
    // Meter 2 and interval 1 pick every second beat, but beat 0 lies before 1 s and drops out.
    EXPECT_EQ(activePositions(assistant->markers().values()), (std::vector<size_t>{2, 4}));
    // The generated list is an undoable step of the sheet, gone when it closes.
    EXPECT_TRUE(show.undo().canUndo());
    assistant->cancel();
    EXPECT_FALSE(show.undo().canUndo());
    EXPECT_TRUE(show.music->audioMarkers().empty());
}

TEST(AutomaticMarkersTest, AnalysisOfAClickTrackGivesMarkersOnTheBeat)
{
    // 120 bpm for 12 s: 24 clicks half a second apart.
    AssistantShow show(3, 0, 2, {});
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    assistant->general().setAuthoringMode(0);
    assistant->automatic().setMeter(4);
    assistant->automatic().setActivateEvery(1);
    // Runs what the setters queued before the log starts, so that a marker list of theirs is not
    // taken for the result of the analysis.
    testsupport::drainMainQueue();
    NotificationLog log;
    assistant->analyzeAudio();
    EXPECT_TRUE(assistant->automatic().isAnalyzing());
    ASSERT_TRUE(testsupport::spinUntil([&] {
        return log.names.contains(QStringLiteral("didCreateMarkers")) && assistant->markers().values().size() >= 20;
    }));
    EXPECT_FALSE(assistant->automatic().isAnalyzing());
    EXPECT_NEAR(assistant->automatic().bpm(), 120.0, 1.2);
    const auto &values = assistant->markers().values();
    ASSERT_GE(values.size(), 20u);
    // The markers are the detected beats themselves, within two frames of a click, every fourth active.
    size_t onClick = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const double t = values[i]->time();
        // Adds 1 when the beat is near a multiple of 0.5 s. A beat at 3.49 s rounds to 3.5, is
        // 0.01 s off and counts.
        onClick += std::abs(t - std::round(t * 2.0) / 2.0) <= 0.024;
        // Beat 0 is skipped, since whether it is active depends on its detected time being 1 s or
        // later.
        if (i > 0) {
            EXPECT_EQ(values[i]->active(), i % 4 == 0) << "beat " << i;
        }
    }
    EXPECT_GE(double(onClick), 0.9 * double(values.size()));
    assistant->ok();
    EXPECT_EQ(show.music->audioMarkers().size(), values.size());
}

TEST(AutomaticMarkersTest, AnalysisInManualModeLeavesTheMarkers)
{
    AssistantShow show(3, 0, 2, {{1, true}, {2, true}});
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    ASSERT_EQ(assistant->general().authoringMode(), 1);
    assistant->analyzeAudio();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !assistant->automatic().isAnalyzing(); }));
    EXPECT_GT(assistant->automatic().beatMap().size(), 20u);
    EXPECT_NEAR(assistant->automatic().bpm(), 120.0, 1.2);
    // Gives any queued marker creation the chance to run; without this the unchanged list would
    // prove little.
    testsupport::drainMainQueue();
    EXPECT_EQ(times(assistant->markers().values()), (std::vector<double>{1, 2}));

    // In automatic mode the next meter turns the detected beats into markers.
    const auto beats = assistant->automatic().beatMap();
    assistant->general().setAuthoringMode(0);
    assistant->automatic().setMeter(3);
    // Exact equality holds because the markers take over the detected times without rounding or
    // snapping to a grid.
    ASSERT_TRUE(testsupport::spinUntil([&] { return times(assistant->markers().values()) == beats; }));
    // The next tempo replaces them by a grid: 60 bpm from 0.5 s over the song's 12 s.
    ASSERT_TRUE(assistant->automatic().setOffset(0.5));
    ASSERT_TRUE(assistant->automatic().setBpm(60.0));
    ASSERT_TRUE(testsupport::spinUntil([&] { return assistant->markers().values().size() == 12; }));
    EXPECT_DOUBLE_EQ(assistant->markers().values().front()->time(), 0.5);
    EXPECT_DOUBLE_EQ(assistant->markers().values().back()->time(), 11.5);
    assistant->cancel();
}

TEST(AutomaticMarkersTest, AnalysisThatFindsNoBeatsSaysSoAndChangesNothing)
{
    AssistantShow show(3, 0, 2, {{1, true}, {2, true}});
    // Silence in place of the song, before the sheet opens: its player and waveform read the file as it opens,
    // and a file rewritten under them fails their load now and then.
    beatsignals::writeWav(show.music->workingFileRef()->url()->toLocalFile(), std::vector<int16_t>(44100 * 3, 0));
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    assistant->general().setAuthoringMode(0);
    // Taken after the mode is set, so the later comparison shows the effect of the analysis alone.
    const auto before = assistant->automatic().beatMap();
    AlertLog alerts;
    assistant->analyzeAudio();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !assistant->automatic().isAnalyzing(); }));
    EXPECT_EQ(alerts.identifiers, QStringList{QStringLiteral("audiomarkerAssistant.noMarkersFound")});
    EXPECT_EQ(assistant->automatic().beatMap(), before);
    testsupport::drainMainQueue();
    EXPECT_EQ(times(assistant->markers().values()), (std::vector<double>{1, 2}));

    // No sound file at all.
    QFile file(show.music->workingFileRef()->url()->toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not audio");
    // Closing flushes the text to disk before the analysis reads the file.
    file.close();
    assistant->analyzeAudio();
    // The log still holds the alert from the silent file, so the second failure brings the count
    // to two.
    ASSERT_TRUE(testsupport::spinUntil([&] { return alerts.identifiers.size() == 2; }));
    EXPECT_EQ(times(assistant->markers().values()), (std::vector<double>{1, 2}));
    assistant->cancel();
}

} // namespace
