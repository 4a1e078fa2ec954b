/*
 * Checks export settings along the routes their values take: to JSON and back, into usage event
 * properties, into the movie writer's video and audio settings, and into size snapping, data rate
 * estimates and summary texts. Most tests start from a default SVExportSettings, change a few
 * members and compare the result with literal numbers, so changing a default breaks expectations
 * in several tests at once. The stored form gets the strictest treatment: its exact bytes, its
 * tolerance of bad input and its table of field rows are each tested, the first and last with one
 * record in which every stored member is edited. Frame rates have tests of their own because a
 * single value must serve display, storage and exact frame durations. The last test covers the
 * scale at which the render engine decodes pictures.
 */
#include "SVExportRenderEngine.h"
#include "SVExportSettings.h"
#include "SVExportSettingsFields.h"
#include "engine/SVFrameRate.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <set>

namespace {

using Codec = SVExportSettings::Video::Codec;
using AudioCodec = SVExportSettings::Audio::Codec;
using platform::media::MovieWriter;

// Parses the coded bytes back to JSON so that a test can read or damage single members. data()
// returns an optional that is dereferenced unchecked here, so pass only settings that have a coded
// form; a NaN frame rate has none.
QJsonObject coded(const SVExportSettings &settings)
{
    return QJsonDocument::fromJson(*settings.data()).object();
}

TEST(ExportSettings, theDefaultRecordCodesWithoutUrlsAndDecodesToItself)
{
    const SVExportSettings defaults;
    const QJsonObject root = coded(defaults);
    // An unset URL leaves its key out altogether rather than writing null or an empty text, so the
    // file part of a default record holds a single key.
    EXPECT_EQ(root.value("file").toObject().keys(), QStringList{"keepTmpFiles"});
    // Enumerations are stored as plain integers, so these numbers are part of the stored format:
    // renumbering an enumerator would change the meaning of settings already saved.
    EXPECT_EQ(root.value("render").toObject().value("mode").toInt(), 0);
    EXPECT_EQ(root.value("video").toObject().value("codec").toInt(), 1);
    EXPECT_EQ(root.value("video").toObject().value("profileLevel").toInt(), 15);
    EXPECT_EQ(root.value("audio").toObject().value("codec").toInt(), 1);
    EXPECT_EQ(SVExportSettings::fromData(*defaults.data()), defaults);

    SVExportSettings edited;
    edited.file.dstFileURL = QUrl::fromLocalFile("/tmp/My Show.mov");
    edited.file.keepTmpFiles = true;
    edited.render.framerate = SVFrameRate::fromStored(29.97);
    edited.video.codec = Codec::ProRes422HQ;
    edited.audio.codec = AudioCodec::linearPCM;
    // Comparing whole records makes this cover the members left at their defaults too, not just
    // the five edited ones.
    EXPECT_EQ(SVExportSettings::fromData(*edited.data()), edited);
}

// One bad stored member must not throw away the user's other choices.
TEST(ExportSettings, aBadOrMissingMemberKeepsItsDefaultAndTheOtherChoices)
{
    SVExportSettings stored;
    stored.render.width = 1280;
    stored.render.height = 720;
    stored.audio.codec = AudioCodec::MP3;
    QJsonObject root = coded(stored);
    QJsonObject video = root.value("video").toObject();
    // 6 is a number the decoder accepts for no codec, and a text is no bitrate. Each falls back by
    // itself, to H264 and 16000, while the rest of the video part is still read.
    video.insert("codec", 6);
    video.insert("bitrate", "fast");
    root.insert("video", video);
    // With the whole part gone, the stored 1280 by 720 is lost and render equals a fresh Render,
    // while the MP3 choice in the untouched audio part survives.
    root.remove("render");
    const SVExportSettings decoded = SVExportSettings::fromData(QJsonDocument(root).toJson());
    EXPECT_EQ(decoded.video.codec, Codec::H264);
    EXPECT_EQ(decoded.video.bitrate, 16000);
    EXPECT_EQ(decoded.render, SVExportSettings::Render{});
    EXPECT_EQ(decoded.audio.codec, AudioCodec::MP3);

    // Input that does not parse yields the full defaults, not an error, so a caller cannot tell
    // damaged data from a default record by the result.
    EXPECT_EQ(SVExportSettings::fromData("not json"), SVExportSettings{});
    const SVExportSettings onlyKeep =
        SVExportSettings::fromData(R"({"file":{"keepTmpFiles":true},"render":{},"video":{},"audio":{}})");
    EXPECT_TRUE(onlyKeep.file.keepTmpFiles);
    EXPECT_FALSE(onlyKeep.file.dstFileURL);
}

// A value with every stored member away from its default.
SVExportSettings everyMemberEdited()
{
    // Every value here must differ from its default. The row test copies one member at a time into
    // a default record and expects a change, so a member left at its default would fail there as a
    // row that reaches nothing.
    SVExportSettings s;
    s.file.srcFileURL = QUrl::fromLocalFile("/shows/My Show.svshow");
    s.file.dstFileURL = QUrl::fromLocalFile("/tmp/My Show.mov");
    s.file.tmpFolderURL = QUrl::fromLocalFile("/tmp/work/");
    // Built from text that is already percent-encoded, unlike the local paths above. The coded
    // form must keep %20 as it is and not encode the percent sign a second time.
    s.file.tmpFileURL = QUrl("file:///tmp/work/a%20b.mov");
    s.file.keepTmpFiles = true;
    s.render.width = 1280;
    s.render.height = 720;
    s.render.pixelAspectRatio = 4.0 / 3.0;
    s.render.mode = SVRenderMode::crop;
    s.render.framerate = SVFrameRate::fromStored(29.97);
    s.render.fadeDuration = 0.5;
    s.render.reduceAliasingArtefacts = false;
    s.video.codec = Codec::ProRes422HQ;
    // ProRes in an mp4 file is a pair the writer does not use as chosen: it writes mov. The stored
    // form must still keep the mp4 choice.
    s.video.fileFormat = SVExportSettings::Video::FileFormat::mp4;
    s.video.profileLevel = SVExportSettings::Video::ProfileLevel::mainProfile31;
    s.video.automaticBitrate = false;
    s.video.bitrate = 5000;
    s.video.automaticKeyframeInterval = false;
    s.video.keyframeInterval = 12;
    s.video.quality = 0.25;
    s.audio.codec = AudioCodec::MP3;
    s.audio.numberOfChannels = 6;
    s.audio.samplingRate = 44100;
    s.audio.bitrate = 192;
    s.audio.bitdepth = 24;
    return s;
}

// The coded form is what stored settings already hold, byte for byte, and reads back whole.
TEST(ExportSettings, theCodedFormKeepsItsStoredKeysAndBytes)
{
    // Keys stand in alphabetical order at both levels because QJsonObject sorts them, and the text
    // is compact, without spaces. A new, renamed or removed stored member changes these literals.
    const struct {
        SVExportSettings settings;
        const char *json;
    } cases[] = {
        {SVExportSettings{},
         R"({"audio":{"bitdepth":16,"bitrate":256,"codec":1,"numberOfChannels":2,"samplingRate":48000},)"
         R"("file":{"keepTmpFiles":false},"render":{"fadeDuration":1,"framerate":30,"height":1080,"mode":0,)"
         R"("pixelAspectRatio":1,"reduceAliasingArtefacts":true,"width":1920},"video":{"automaticBitrate":true,)"
         R"("automaticKeyframeInterval":true,"bitrate":16000,"codec":1,"fileFormat":0,"keyframeInterval":30,)"
         R"("profileLevel":15,"quality":1}})"},
        {everyMemberEdited(),
         R"({"audio":{"bitdepth":24,"bitrate":192,"codec":2,"numberOfChannels":6,"samplingRate":44100},)"
         R"("file":{"dstFileURL":"file:///tmp/My%20Show.mov","keepTmpFiles":true,)"
         R"("srcFileURL":"file:///shows/My%20Show.svshow","tmpFileURL":"file:///tmp/work/a%20b.mov",)"
         R"("tmpFolderURL":"file:///tmp/work/"},"render":{"fadeDuration":0.5,"framerate":29.97,"height":720,)"
         R"("mode":1,"pixelAspectRatio":1.3333333333333333,"reduceAliasingArtefacts":false,"width":1280},)"
         R"("video":{"automaticBitrate":false,"automaticKeyframeInterval":false,"bitrate":5000,"codec":4,)"
         R"("fileFormat":2,"keyframeInterval":12,"profileLevel":5,"quality":0.25}})"},
    };
    for (const auto &c : cases) {
        // data() is an optional, so this comparison also fails when there is no coded form. Bytes
        // are compared, not parsed JSON, which catches a change in number formatting such as
        // 1.3333333333333333 losing digits.
        EXPECT_EQ(c.settings.data(), QByteArray(c.json));
        // An mp4 movie with MP3 sound stays as stored: decoding writes the members, not the page's choices.
        EXPECT_EQ(SVExportSettings::fromData(c.json), c.settings);
    }
}

// Each stored member has one row of its own, and a value of it comes back through the coded form alone.
TEST(ExportSettings, everyStoredMemberHasOneRowThatRoundTrips)
{
    // Keep this a reference: the inner loop tells rows apart by address, which works only while
    // both loops walk the same container.
    const auto &rows = SVExportSettingsField::storedFields();
    const SVExportSettings defaults;
    const SVExportSettings edited = everyMemberEdited();
    std::set<QString> keys;
    // Gathers the edited values row by row, starting from defaults. It can equal the fully edited
    // record at the end only if no stored member lacks a row.
    SVExportSettings all;
    for (const SVExportSettingsField &row : rows) {
        SCOPED_TRACE(row.key.toStdString());
        // An assertion that leaves the test, unlike the expectations around it, because the lines
        // below dereference stored.
        ASSERT_TRUE(row.stored);
        EXPECT_TRUE(keys.insert(row.key).second) << "two rows of one key";
        // The part has to be one of the four top-level objects of the coded form; a row outside
        // them would have no place in the JSON.
        const auto [part, member] = row.storedPath();
        EXPECT_TRUE(part == u"file" || part == u"render" || part == u"video" || part == u"audio");
        EXPECT_FALSE(member.isEmpty());
        // A fresh copy of the defaults for each row, so that any difference from the defaults
        // comes from this row alone.
        SVExportSettings one = defaults;
        row.stored->set(one, row.stored->get(edited));
        row.stored->set(all, row.stored->get(edited));
        EXPECT_NE(one, defaults) << "the row reaches no member";
        EXPECT_EQ(SVExportSettings::fromData(*one.data()), one);
        // No other row reaches the member this one wrote.
        for (const SVExportSettingsField &other : rows) {
            // Skips the row itself, whose value is meant to differ. Every other row must still
            // read its default, which catches two rows bound to the same member, for instance a
            // copied row with only its key changed.
            if (&other != &row) {
                EXPECT_EQ(other.stored->get(one), other.stored->get(defaults)) << other.key.toStdString();
            }
        }
    }
    // The rows together reach every stored member.
    EXPECT_EQ(all, edited);
    // The page's fields are all stored.
    for (const SVExportSettingsField &field : SVExportSettingsField::all())
        EXPECT_TRUE(keys.count(field.key)) << field.key.toStdString();
}

// The usage event of an export carries its 17 properties, read from the settings by their rows: the size as
// one text, the choices by their names.
TEST(ExportSettings, theUsageEventCarriesItsSeventeenPropertiesFromTheStoredRows)
{
    SVExportSettings settings;
    settings.render.width = 1280;
    settings.render.height = 720;
    settings.render.framerate = SVFrameRate::fromStored(29.97);
    settings.video.codec = Codec::HEVC;
    settings.video.automaticBitrate = false;
    settings.audio.numberOfChannels = 6;
    // Collected in a map so that emplace reports a key that arrives twice; a plain lookup by key
    // would hide the duplicate.
    std::map<QString, QString> properties;
    for (const auto &[key, value] : SVExportSettingsField::usageProperties(settings))
        EXPECT_TRUE(properties.emplace(key, value).second) << key.toStdString() << " twice";
    // Compared as a whole set, so an added property fails as well as a missing one. Width and
    // height appear only joined as render.size, and the file part with its URLs, the fade duration
    // and the automatic keyframe switch are not carried.
    const std::set<QString> keys{"render.size",
                                 "render.mode",
                                 "render.pixelAspectRatio",
                                 "render.framerate",
                                 "render.reduceAliasingArtefacts",
                                 "video.codec",
                                 "video.profileLevel",
                                 "video.fileFormat",
                                 "video.automaticBitrate",
                                 "video.bitrate",
                                 "video.keyframeInterval",
                                 "video.quality",
                                 "audio.codec",
                                 "audio.numberOfChannels",
                                 "audio.samplingRate",
                                 "audio.bitrate",
                                 "audio.bitdepth"};
    std::set<QString> carried;
    for (const auto &entry : properties)
        carried.insert(entry.first);
    EXPECT_EQ(carried, keys);
    // A plain letter x joins the sizes here, whereas the render summary shown to the user has a
    // multiplication sign.
    EXPECT_EQ(properties["render.size"], QStringLiteral("1280 x 720"));
    EXPECT_EQ(properties["render.framerate"], QStringLiteral("29.97"));
    // Choices travel as their localized names, not as the integers used in the stored form.
    EXPECT_EQ(properties["video.codec"], SVExportSettings::localizedName(Codec::HEVC));
    EXPECT_EQ(properties["render.mode"], SVExportSettings::localizedName(settings.render.mode));
    EXPECT_EQ(properties["video.automaticBitrate"], QStringLiteral("false"));
    EXPECT_EQ(properties["audio.numberOfChannels"], QStringLiteral("6"));
}

TEST(ExportSettings, aFramerateThatIsNotANumberHasNoCodedForm)
{
    SVExportSettings settings;
    // JSON has no way to write NaN, so data() returns nothing at all instead of a record with a
    // damaged rate. Code that saves settings has to check for this.
    settings.render.framerate = SVFrameRate::fromStored(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(settings.data());
    // Resets the whole render part, which also removes the NaN rate. The display size stretches
    // the width by the pixel aspect: 1440 × 4/3 = 1920, with the height left at 1080.
    settings.render = {};
    settings.render.width = 1440;
    settings.render.pixelAspectRatio = 4.0 / 3.0;
    EXPECT_EQ(settings.render.displaySize(), QSizeF(1920, 1080));
}

// What a page shows, what is stored and what the writer gets are one value: a stored real reads back to
// its thousandth, in hundredths where it has no thousandth of its own, and is stored again as that; the
// pages show it to the nearest hundredth, and the broadcast rates get their exact 1001-based durations.
TEST(ExportFrameRate, aStoredRateKeepsItsThousandthWithItsExactFrameDuration)
{
    const struct {
        double stored;
        // The rate as pages show it, rounded: 23.976 becomes 2398 and 12.345 becomes 1235.
        int32_t hundredths;
        // What goes back to storage. 24000/1001 is 23.97602..., which settles at 23.976, while
        // 23.98 has no thousandth and stays 23.98.
        double storedAgain;
        // The unit the rate counts its frames in, which is the timescale of a rate without a 1001 duration.
        int32_t seconds;
        // Value over timescale is the length of one frame in seconds. Rates without a 1001
        // duration use the unit itself as value: 12.345 gives 1000/12345. Both 23.976 and 23.98
        // give 1001/24000.
        int64_t value;
        int32_t timescale;
    } rows[] = {
        {23.976, 2398, 23.976, 1000, 1001, 24000},
        {24000.0 / 1001.0, 2398, 23.976, 1000, 1001, 24000},
        {23.98, 2398, 23.98, 100, 1001, 24000},
        {24, 2400, 24, 100, 100, 2400},
        {25, 2500, 25, 100, 100, 2500},
        {29.97, 2997, 29.97, 100, 1001, 30000},
        {30000.0 / 1001.0, 2997, 29.97, 100, 1001, 30000},
        {30, 3000, 30, 100, 100, 3000},
        {50, 5000, 50, 100, 100, 5000},
        {59.94, 5994, 59.94, 100, 1001, 60000},
        {60, 6000, 60, 100, 100, 6000},
        {12.5, 1250, 12.5, 100, 100, 1250},
        {12.345, 1235, 12.345, 1000, 1000, 12345},
    };
    for (const auto &row : rows) {
        const SVFrameRate rate = SVFrameRate::fromStored(row.stored);
        EXPECT_TRUE(rate.isValid()) << row.stored;
        EXPECT_EQ(rate.hundredths(), row.hundredths) << row.stored;
        EXPECT_EQ(rate.seconds(), row.seconds) << row.stored;
        EXPECT_EQ(rate.stored(), row.storedAgain) << row.stored;
        // Reading back what was stored must change nothing more, otherwise a rate would drift with
        // each save and load.
        EXPECT_EQ(SVFrameRate::fromStored(rate.stored()), rate) << row.stored;
        // This is the rounded stored rate, not the inverse of the frame duration: 29.97 here,
        // while 30000/1001 is about 29.97003. Use frameDuration() where exact timing matters.
        EXPECT_DOUBLE_EQ(rate.framesPerSecond(), row.storedAgain) << row.stored;
        const SVTime duration = rate.frameDuration();
        EXPECT_EQ(duration.value(), row.value) << row.stored;
        EXPECT_EQ(duration.timescale(), row.timescale) << row.stored;
        // Rates counted in thousandths are left out, since hundredths cannot carry them: 2398
        // hundredths stand for 23.98, not for 23.976.
        if (row.seconds == 100) {
            EXPECT_EQ(rate, SVFrameRate::fromHundredths(row.hundredths)) << row.stored;
        }
    }
    EXPECT_EQ(SVExportSettings().render.framerate, SVFrameRate::fromHundredths(3000));
}

// A show exported at 23.976 frames a second keeps that rate in its settings: the settings' data and the
// preferences' default hold 23.976 again, and the pages show it as the 23.98 they offer.
TEST(ExportFrameRate, aStoredRateWithAThousandthIsStoredBackAsItWas)
{
    SVExportSettings settings;
    settings.render.framerate = SVFrameRate::fromStored(23.976);
    const QJsonObject root = coded(settings);
    EXPECT_EQ(root.value("render").toObject().value("framerate").toDouble(), 23.976);
    const SVExportSettings read = SVExportSettings::fromData(*settings.data());
    EXPECT_EQ(read.render.framerate.stored(), 23.976);
    EXPECT_EQ(read, settings);
    EXPECT_TRUE(read.render.description().endsWith("@ 23.98fps"));
}

// A stored rate that is not finite, not above 0 or too fine to have a hundredth is invalid: it has no frames,
// a frame of one second keeps the arithmetic defined, and it has no coded form.
TEST(ExportFrameRate, aRateThatIsNotFiniteOrNotAboveZeroIsInvalid)
{
    // 0.004 is finite and above zero, yet it comes to 0.4 hundredths and rounds to 0, which leaves
    // no usable rate. 1e300 fails at the other end of the range.
    for (const double stored : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), 0.0, -25.0, 0.004, 1e300}) {
        const SVFrameRate rate = SVFrameRate::fromStored(stored);
        EXPECT_FALSE(rate.isValid()) << stored;
        EXPECT_EQ(rate.hundredths(), 0) << stored;
        EXPECT_EQ(rate.framesPerSecond(), 0.0) << stored;
        // NaN does not equal itself, so an ordinary equality check could not pass here.
        EXPECT_TRUE(std::isnan(rate.stored())) << stored;
        EXPECT_EQ(rate.frameDuration().value(), 1) << stored;
        EXPECT_EQ(rate.frameDuration().timescale(), 1) << stored;
    }
    // The shifted value needs more than 32 bits, so it must be refused and not cut down to some
    // smaller rate.
    for (const int64_t hundredths : {int64_t(0), int64_t(-2500), int64_t(1) << 40})
        EXPECT_FALSE(SVFrameRate::fromHundredths(hundredths).isValid()) << hundredths;
}

TEST(ExportWriterSettings, theDefaultRecordWritesHighProfileH264At709)
{
    const SVExportSettings settings;
    const MovieWriter::VideoSettings video = settings.videoSettings();
    EXPECT_EQ(video.codec, MovieWriter::VideoCodec::h264);
    EXPECT_EQ(video.width, 1920);
    EXPECT_EQ(video.height, 1080);
    EXPECT_EQ(video.h264Profile, "high");
    // Level 0 goes with the automatic level of the High profile; a fixed level arrives as a number
    // such as 31.
    EXPECT_EQ(video.h264Level, 0);
    // Left unset because both switches are automatic by default, although the settings hold a
    // bitrate of 16000 and a keyframe interval of 30.
    EXPECT_FALSE(video.averageBitRate);
    EXPECT_FALSE(video.maxKeyFrameInterval);
    EXPECT_EQ(video.matrix, MovieWriter::ColorMatrix::bt709);
    // 30 frames a second counted in hundredths: 100/3000 is 1/30 of a second.
    EXPECT_EQ(video.frameDurationValue, 100);
    EXPECT_EQ(video.frameDurationTimescale, 3000);
    EXPECT_EQ(settings.videoUTI(), "com.apple.quicktime-movie");
    EXPECT_EQ(settings.containerFormat(), "mov");

    const MovieWriter::AudioSettings audio = settings.audioSettings();
    EXPECT_EQ(audio.codec, MovieWriter::AudioCodec::aac);
    EXPECT_EQ(audio.sampleRate, 48000);
    EXPECT_EQ(audio.channelCount, 2);
    // The settings hold kilobits and the writer takes bits: 256 becomes 256000.
    EXPECT_EQ(audio.bitRate, 256000);
}

TEST(ExportWriterSettings, choicesMapToTheWriterAsTheTablesSay)
{
    SVExportSettings settings;
    // Only the height changes and the width stays 1920, so the colour matrix is chosen by height.
    // The change from bt601 to bt709 lies somewhere above 576 and at or below 720.
    settings.render.height = 576;
    EXPECT_EQ(settings.videoSettings().matrix, MovieWriter::ColorMatrix::bt601);
    settings.render.height = 720;
    EXPECT_EQ(settings.videoSettings().matrix, MovieWriter::ColorMatrix::bt709);

    settings.render.pixelAspectRatio = 4.0 / 3.0;
    EXPECT_DOUBLE_EQ(settings.videoSettings().horizontalSpacing, 4.0 / 3.0);
    EXPECT_DOUBLE_EQ(settings.videoSettings().verticalSpacing, 1.0);
    // The smaller side of the ratio is held at 1, so neither spacing drops below it: 4/3 widens
    // horizontally, while 0.9 becomes 1 to about 1.111 vertically.
    settings.render.pixelAspectRatio = 0.9;
    EXPECT_DOUBLE_EQ(settings.videoSettings().horizontalSpacing, 1.0);
    EXPECT_DOUBLE_EQ(settings.videoSettings().verticalSpacing, 1.0 / 0.9);

    settings.video.automaticBitrate = false;
    settings.video.bitrate = 8000;
    settings.video.automaticKeyframeInterval = false;
    settings.video.profileLevel = SVExportSettings::Video::ProfileLevel::mainProfile31;
    EXPECT_EQ(settings.videoSettings().averageBitRate, 8000000);
    EXPECT_EQ(settings.videoSettings().maxKeyFrameInterval, 30);
    EXPECT_EQ(settings.videoSettings().h264Profile, "main");
    EXPECT_EQ(settings.videoSettings().h264Level, 31);
    // The switch is still manual and the bitrate still 8000, but for HEVC neither the bitrate nor
    // an H.264 profile is passed to the writer.
    settings.video.codec = Codec::HEVC;
    EXPECT_FALSE(settings.videoSettings().averageBitRate);
    EXPECT_TRUE(settings.videoSettings().h264Profile.isEmpty());

    settings.video.codec = Codec::JPEG;
    settings.video.quality = 0.5;
    EXPECT_EQ(settings.videoSettings().quality, 0.5);

    settings.video.codec = Codec::ProRes422HQ;
    settings.video.fileFormat = SVExportSettings::Video::FileFormat::mp4;
    EXPECT_EQ(SVExportSettings::codecType(settings.video.codec), "apch");
    EXPECT_EQ(settings.videoUTI(), "com.apple.quicktime-movie");
    EXPECT_EQ(settings.videoExtension(), "mov");
    EXPECT_EQ(settings.containerFormat(), "mov");
    // The earlier mov came from the codec alone and did not overwrite the choice: back on H264,
    // the mp4 still held in fileFormat takes effect again.
    settings.video.codec = Codec::H264;
    EXPECT_EQ(settings.videoExtension(), "mp4");
    EXPECT_EQ(settings.containerFormat(), "mp4");

    // Letterbox fits the picture whole, crop fills the frame: two different fits.
    EXPECT_NE(scalingModeName(SVRenderMode::letterbox), scalingModeName(SVRenderMode::crop));
}

TEST(ExportWriterSettings, audioRatesAndLayoutsFollowTheChoices)
{
    // AAC is written at 44100 or 48000, whichever is nearer. Their midpoint is 46050, which goes
    // down to 44100, while 46051 goes up.
    const std::pair<int64_t, int64_t> aac[] = {{22050, 44100}, {44100, 44100}, {46050, 44100},
                                               {46051, 48000}, {48000, 48000}, {96000, 48000}};
    SVExportSettings settings;
    for (const auto &[given, used] : aac) {
        settings.audio.samplingRate = given;
        EXPECT_EQ(settings.audioSettings().sampleRate, used) << given;
    }
    settings.audio.codec = AudioCodec::MP3;
    // The same 22050 that AAC raises to 44100 passes unchanged for MP3.
    settings.audio.samplingRate = 22050;
    EXPECT_EQ(settings.audioSettings().sampleRate, 22050);
    settings.audio.codec = AudioCodec::linearPCM;
    settings.audio.bitdepth = 24;
    settings.audio.numberOfChannels = 1;
    EXPECT_EQ(settings.audioSettings().codec, MovieWriter::AudioCodec::pcm);
    EXPECT_EQ(settings.audioSettings().bitDepth, 24);
    EXPECT_EQ(settings.audioSettings().channelCount, 1);
    EXPECT_EQ(SVExportSettings::audioFormatID(AudioCodec::AAC), 0x61616320u);
    EXPECT_EQ(SVExportSettings::audioFormatID(AudioCodec::AC3), 0x61632d33u);
}

TEST(ExportRenderSize, heightsSnapAndWidthsStayEvenFor420)
{
    // Each row is the given height, then the resulting height and width in that order. Limits lie
    // midway between the offered heights and a tie goes up: 600 is halfway from 480 to 720, so it
    // becomes 720.
    const std::pair<int64_t, std::pair<int64_t, int64_t>> rows[] = {
        {0, {480, 854}},     {599, {480, 854}},    {600, {720, 1280}},  {899, {720, 1280}},
        {900, {1080, 1920}}, {1619, {1080, 1920}}, {1620, {2160, 3840}}};
    for (const auto &[given, size] : rows) {
        SVExportSettings settings;
        settings.render.height = given;
        // An odd, absurd width proves that the new width is computed from the height and aspect,
        // not adjusted from the old one.
        settings.render.width = 7;
        // Read before validateRenderSize, while the height is still the given one.
        EXPECT_EQ(settings.validatedRenderHeight(), size.first) << given;
        settings.validateRenderSize(16, 9);
        EXPECT_EQ(settings.render.height, size.first) << given;
        EXPECT_EQ(settings.render.width, size.second) << given;
        // 4:2:0 video halves the colour samples across, so the width must be even: 480 × 16/9 is
        // 853.3 and becomes 854.
        EXPECT_EQ(settings.render.width % 2, 0);
    }
    SVExportSettings settings;
    settings.render.height = 480;
    settings.validateRenderSize(4, 3);
    EXPECT_EQ(settings.render.width, 640);
    // Unlike validateRenderSize, this keeps the height without snapping it to 1080. The width
    // still comes out even: 1000 × 16/9 is 1777.8, giving 1778.
    settings.setRenderHeight(1000, 16, 9);
    EXPECT_EQ(settings.render.height, 1000);
    EXPECT_EQ(settings.render.width, 1778);
}

TEST(ExportDataRates, estimatesFollowTheCodec)
{
    SVExportSettings settings;
    // Rates are in bytes per second. 1920 × 1080 × 30 is 62208000 pixels a second, and the H264
    // estimate amounts to one byte per 24 of them.
    EXPECT_EQ(settings.videoDataRate(), 2592000);
    // 256 kbit is 256000 bits, or 32000 bytes, a second. Added to the video rate and multiplied by
    // 60 seconds, it gives the file size below.
    EXPECT_EQ(settings.audioDataRate(), 32000);
    EXPECT_EQ(settings.totalDataRate(), 2624000);
    EXPECT_EQ(settings.estimatedFileSize(60), 157440000);
    // All at the default size, frame rate and quality, with only the codec changing between rows.
    // HEVC, for example, comes to one byte per 30 pixels.
    const std::pair<Codec, int64_t> rows[] = {{Codec::HEVC, 2073600},
                                              {Codec::ProRes422, 18351360},
                                              {Codec::ProRes422HQ, 27527040},
                                              {Codec::ProRes444, 41212800},
                                              {Codec::JPEG, 99532800}};
    for (const auto &[codec, rate] : rows) {
        settings.video.codec = codec;
        EXPECT_EQ(settings.videoDataRate(), rate) << SVExportSettings::localizedName(codec).toStdString();
    }
    settings.video.codec = Codec::H264;
    settings.video.automaticBitrate = false;
    // With a manual bitrate the picture size no longer counts: 16000 kbit × 1000 / 8 = 2000000.
    EXPECT_EQ(settings.videoDataRate(), 2000000);
    // 29.97 fps is estimated at 29.97, not rounded to 30 (2592000).
    settings.render.framerate = SVFrameRate::fromStored(29.97);
    // Must be switched back on, or the estimate would stay at the fixed 2000000 and ignore the new
    // frame rate.
    settings.video.automaticBitrate = true;
    EXPECT_EQ(settings.videoDataRate(), 2589408);
    settings.audio.codec = AudioCodec::linearPCM;
    // Uncompressed sound follows from its format and not from the bitrate: 48000 samples × 2
    // channels × 2 bytes.
    EXPECT_EQ(settings.audioDataRate(), 192000);
}

TEST(ExportDescriptions, summariesReadAsTheUserExpects)
{
    SVExportSettings settings;
    EXPECT_EQ(settings.render.description(), QString::fromUtf8("1920×1080 Pixels @ 30fps"));
    settings.render.framerate = SVFrameRate::fromStored(29.97);
    EXPECT_TRUE(settings.render.description().endsWith("@ 29.97fps"));
    settings.render.framerate = SVFrameRate::fromStored(23.976);
    EXPECT_TRUE(settings.render.description().endsWith("@ 23.98fps"));

    EXPECT_EQ(settings.video.description(), "H264 (High Profile Auto)");
    // The bitrate leads the summary only when it is set by hand; in automatic mode the stored
    // number would mislead.
    settings.video.automaticBitrate = false;
    EXPECT_EQ(settings.video.description(), "16000 kbit H264 (High Profile Auto)");
    // The HEVC encoder writes the Main profile; the summary says so.
    settings.video.codec = Codec::HEVC;
    EXPECT_EQ(settings.video.description(), "16000 kbit HEVC (Profile Level: Main)");
    settings.video.codec = Codec::JPEG;
    // For JPEG the summary turns the quality into a word and drops the bitrate, even though the
    // manual switch is still on.
    settings.video.quality = 0.15;
    EXPECT_EQ(settings.video.description(), "JPEG (low)");
    settings.video.quality = 0.85;
    EXPECT_EQ(settings.video.description(), "JPEG (max)");

    EXPECT_EQ(settings.audio.description(), "48 kHz Stereo 256 kbit AAC");
    // PCM ends its summary with the bit depth where AAC shows a bitrate.
    settings.audio.codec = AudioCodec::linearPCM;
    settings.audio.samplingRate = 44100;
    settings.audio.bitdepth = 24;
    EXPECT_EQ(settings.audio.description(), "44.1 kHz Stereo 24 bit PCM");
    settings.audio.samplingRate = 22050;
    EXPECT_TRUE(settings.audio.description().startsWith("22.0 kHz"));
    // Zero channels reads as Mono, just like one, so an empty count still gives a usable text.
    for (const int64_t channels : {0, 1}) {
        settings.audio.numberOfChannels = channels;
        EXPECT_TRUE(settings.audio.description().contains("Mono"));
    }
    settings.audio.numberOfChannels = 6;
    EXPECT_TRUE(settings.audio.description().contains("Multichannel"));
}

} // namespace

// The scale needed is the largest absolute zoom times the output pixels per stage pixel, raised to
// the next power of two, then kept at 1/64 or more and capped at the engine's scale. For 0.648 ×
// 0.5 = 0.324 that is 0.5.
TEST(ExportRenderScale, APictureIsDecodedAtThePowerOfTwoThatCoversWhatTheFrameShowsAtItsLargestZoom)
{
    // Builds one transform per zoom and leaves the other values at their defaults, so the cases
    // depend on zoom alone.
    const auto zooms = [](std::initializer_list<double> values) {
        std::vector<SVTransform::Values> transforms;
        for (double zoom : values) {
            SVTransform::Values transform;
            transform.zoom = zoom;
            transforms.push_back(transform);
        }
        return transforms;
    };
    const struct {
        // The upper limit of the result. It need not be a power of two: with 0.3, a needed 0.9 is
        // first raised to 1.0 and then cut to 0.3.
        double engineScale;
        // Output pixels per stage pixel, such as 1920/3840 = 0.5. Zero or infinity counts as
        // unknown and gives the engine's scale, which costs memory but no sharpness.
        double outputPerStage;
        std::vector<SVTransform::Values> transforms;
        double expected;
    } cases[] = {
        // A 6000-pixel photo on a 3840 stage exported at 1920: 0.54 zoom, to 1.2 times that, shows 1944
        // pixels of its width; half of the photo covers them.
        {1.0, 0.5, zooms({0.54, 0.648}), 0.5},
        // Exactly a quarter shown: a quarter; a hair more: half.
        {1.0, 1.0, zooms({0.25}), 0.25},
        {1.0, 1.0, zooms({0.2501}), 0.5},
        // Mirrored zooms count by their size.
        {1.0, 1.0, zooms({-0.1, 0.05}), 0.125},
        // Never above the engine's own scale.
        {1.0, 1.0, zooms({2.0}), 1.0},
        {1.0, 1.0, zooms({0.6}), 1.0},
        {0.3, 1.0, zooms({0.9}), 0.3},
        // A layer zoomed to almost nothing still gets a texel per 64 pixels.
        {1.0, 0.5, zooms({0.0001}), 1.0 / 64},
        // Nothing known: the engine's scale.
        {1.0, 0.0, zooms({0.5}), 1.0},
        {1.0, 0.5, {}, 1.0},
        {1.0, 0.5, zooms({0.0}), 1.0},
        {1.0, 0.5, zooms({std::nan("")}), 1.0},
        {1.0, std::numeric_limits<double>::infinity(), zooms({0.5}), 1.0},
    };
    for (const auto &row : cases)
        EXPECT_DOUBLE_EQ(SVExportRenderEngine::pictureRenderScale(row.engineScale, row.outputPerStage, row.transforms),
                         row.expected);
}
