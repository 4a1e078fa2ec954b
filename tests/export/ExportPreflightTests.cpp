/*
 * Checks the arithmetic done before an export writes a frame: how many frames a show needs at a
 * given rate and fade, and where and how loudly a sound item plays. The tests build small shows of
 * coloured slides in a temporary folder, and those with sound hang a generated tone on the first
 * slide through addSound. The composition made from such a document is then read back as tracks,
 * whose positions count 48000 to the second. The looping test skips the document and fills in a
 * track by hand.
 */
#include "ExportTestSupport.h"

#include "SVExportAudioComposition.h"
#include "SVExportPreflightEngine.h"
#include "SVExportPreflightEngineAudibleObject.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "platform/media/MediaFixtures.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Needs a document with at least one slide, since the item always goes on the first. A lifetime of
// 2 lets the sound run on over the second slide.
std::shared_ptr<SVAudioObject> addSound(const std::shared_ptr<SVDocument> &document, const QString &path,
                                        qint64 lifetime, double in = 0.0, double out = 0.0, bool loops = false)
{
    const auto &slide = document->slideObjects().front();
    auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    SVMediaObject::MediaValues values = audio->mediaValues();
    values.workingFileRef = SVMediaFileRef::make(QUrl::fromLocalFile(path));
    values.lifetime = lifetime;
    // The values were edited in a local copy, so they count only once they are set back; the
    // options and the slide's item list below work the same way.
    audio->setMediaValues(values);
    audio->setInPoint(in);
    audio->setOutPoint(out);
    if (loops) {
        auto options = audio->options();
        options.loops = true;
        audio->setOptions(options);
    }
    auto items = slide->audioObjects();
    items.push_back(audio);
    slide->setAudioObjects(items);
    return audio;
}

// Two slides of 6.1 s end at 12.2 s; the fade adds its seconds.
TEST(ExportPreflight, theFrameCountCoversTheShowAndTheFade)
{
    const QString folder = testsupport::temporaryFolder();
    const auto engine = SVEngine::make<SVExportPreflightEngine>(
        exporttest::colourShow(folder, {Qt::red, Qt::green}, 6.1), 1.0, SVFrameRate::fromStored(25));
    const struct {
        double rate;
        double fade;
        int64_t frames;
    } rows[] = {
        {25, 1.0, 330},     // ceil(13.2 × 25)
        {30, 0.0, 366},     // 12.2 × 30, already whole
        {29.97, 0.0, 366},  // ceil(365.634)
        {23.976, 1.0, 317}, // ceil(13.2 × 23.976)
        {0.0, 1.0, 0},      // an invalid rate has no frames
    };
    // The rate and fade come from the row, not from the 25 and 1.0 the engine was made with; the
    // engine supplies the show's length.
    for (const auto &row : rows)
        EXPECT_EQ(SVFrameRate::fromStored(row.rate).frameCount(*engine, row.fade), row.frames) << row.rate;
    EXPECT_TRUE(engine->allAudibleObjects().empty());
}

// The gain of every frame in which the item sounds is recorded, and becomes the track's steps.
TEST(ExportPreflight, anItemAtFullVolumeSoundsFromItsFirstFrameToOneFrameAfterItsLast)
{
    const QString folder = testsupport::temporaryFolder();
    const auto document = exporttest::colourShow(folder, {Qt::red, Qt::green}, 1.0);
    const QString tone = QDir(folder).filePath("tone.wav");
    // At 5 s the tone outlasts the show and its fade, so the end of the file does not cut the
    // track short.
    mediafixtures::writeTone(tone, 5.0);
    addSound(document, tone, 2);
    const SVExportAudioComposition composition =
        SVExportAudioComposition::create(document, SVFrameRate::fromStored(30), 0.5);
    ASSERT_EQ(composition.tracks().size(), 1u);
    const SVExportAudioTrack &track = composition.tracks().front();
    EXPECT_EQ(track.destinationIn, 0);
    EXPECT_EQ(track.pieceDuration, track.destinationOut - track.destinationIn);
    // Two slides, and the item's fade-out after them.
    EXPECT_GE(double(track.destinationOut) / 48000.0, 2.0);
    EXPECT_LT(double(track.destinationOut) / 48000.0, 2.5);
    EXPECT_EQ(track.volumeAt(-1), 0.0f);
    EXPECT_NEAR(track.volumeAt(48000), 1.0f, 1e-3);
    EXPECT_EQ(track.volumeAt(track.volumes.back().position), 0.0f);
    // The last step lasts one frame (1/30 s).
    const auto &steps = track.volumes;
    // Guards the index size() - 2 below, which would wrap round on a shorter list.
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[steps.size() - 1].position - steps[steps.size() - 2].position, 1600);
}

// A 5 s piece taken from 10 s of a file plays once, or back to back while it loops.
TEST(ExportPreflight, aPieceLoopsOnlyWhenAskedTo)
{
    SVExportAudioTrack track;
    track.sourceIn = 10 * 48000;
    track.pieceDuration = 5 * 48000;
    track.destinationIn = 48000;
    track.destinationOut = 21 * 48000;
    EXPECT_EQ(track.sourcePosition(48000), 10 * 48000);
    EXPECT_EQ(track.sourcePosition(6 * 48000 - 1), 15 * 48000 - 1);
    // The destination runs on to 21 s, but the single 5 s pass that began at 1 s is over at 6 s,
    // so there is nothing to read.
    EXPECT_EQ(track.sourcePosition(6 * 48000), -1);
    track.loops = true;
    EXPECT_EQ(track.sourcePosition(6 * 48000), 10 * 48000);
    // 15 s into the destination is three whole passes of 5 s, so the fourth starts again at the 10
    // s mark, here 5 samples in.
    EXPECT_EQ(track.sourcePosition(16 * 48000 + 5), 10 * 48000 + 5);
    // The end is exclusive: a fifth pass would begin exactly here, yet looping does not carry past
    // destinationOut.
    EXPECT_EQ(track.sourcePosition(21 * 48000), -1);
    EXPECT_EQ(track.sourcePosition(0), -1);
}

TEST(ExportPreflight, aPieceThatIsEmptyIsAPrepareError)
{
    const QString folder = testsupport::temporaryFolder();
    const auto document = exporttest::colourShow(folder, {Qt::red}, 1.0);
    const QString tone = QDir(folder).filePath("tone.wav");
    mediafixtures::writeTone(tone, 2.0);
    // The in point of 10 s lies beyond the 2 s tone, so nothing is left to play although the file
    // itself exists and is readable.
    addSound(document, tone, 1, 10.0);
    EXPECT_THROW(SVExportAudioComposition::create(document, SVFrameRate::fromStored(30), 0.0), std::exception);
}

} // namespace
