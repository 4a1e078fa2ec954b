/*
 * Turns a settings value into the other forms an export needs: the stored JSON, the movie writer's
 * video and audio settings, file extensions and type identifiers, estimated data rates and short
 * texts for display. The JSON is written and read by walking one shared table of stored fields, so
 * both directions agree on part, key and kind for each member. The choice of container, extension
 * and identifier hangs on a single test of the codec, and the H.264 profile's name and encoder
 * values come from one table indexed by the enum. Sizes are worked out in whole numbers so that
 * widths come out even, and rates are in bytes a second. Apart from the two methods that set the
 * render size, the member functions only read the value.
 */
#include "SVExportSettings.h"

#include "SVExportSettingsFields.h"

#include "platform/foundation/Localization.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

using platform::media::MovieWriter;

namespace {

// The literals passed in are lookup keys, not finished text, so rewording one in the code points
// it at a different entry of the table.
QString exportText(const char *key)
{
    return platform::localized(QString::fromUtf8(key), QStringLiteral("SVExportSettings"));
}

// ---- Coded form ----

// A JSON number that is a whole number an int64_t holds exactly.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    // A number in quotes is a JSON string and is refused here; nothing is converted from text.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The bound lies just under 2^53 (about 9.007e15), up to which a double holds each whole
    // number exactly; past it neighbouring integers collapse into one. 30 passes, 30.5 fails the
    // floor test, and an infinity fails the bound.
    if (std::floor(number) != number || std::abs(number) >= 9.0e15)
        return std::nullopt;
    return qint64(number);
}

// Membership matters because the profile level later indexes profileRows with no bounds check, so
// a stored number must match a listed option before it may become a choice.
bool isOption(const SVExportSettingsField &field, qint64 raw)
{
    return std::any_of(field.traits.options.begin(), field.traits.options.end(),
                       [raw](const auto &option) { return option.first == raw; });
}

// The member's value in the JSON, none when it is missing or not of its kind.
std::optional<QVariant> decoded(const SVExportSettingsField &field, const QJsonValue &value)
{
    using Kind = SVExportSettingsField::Stored::Kind;
    // Each kind accepts only its own JSON type, and a mismatch leaves the switch for the empty
    // result at the end, which the caller takes as "keep the default". A missing key arrives as an
    // undefined value and goes the same way.
    switch (field.stored->kind) {
    case Kind::integer:
        if (const auto number = wholeNumber(value))
            return QVariant(*number);
        break;
    case Kind::choice:
        if (const auto raw = wholeNumber(value); raw && isOption(field, *raw))
            return QVariant(*raw);
        break;
    // Any JSON number will do, whole or not, and no range is checked here.
    case Kind::real:
        if (value.isDouble())
            return QVariant(value.toDouble());
        break;
    case Kind::flag:
        if (value.isBool())
            return QVariant(value.toBool());
        break;
    case Kind::url:
        if (value.isString()) {
            // Strict parsing rejects malformed text instead of repairing it. It suits what data()
            // writes, which is fully percent-encoded. An empty string is refused as well, so it
            // can't become a set but empty URL.
            const QUrl url(value.toString(), QUrl::StrictMode);
            if (url.isValid() && !url.isEmpty())
                return QVariant(url);
        }
        break;
    }
    return std::nullopt;
}

bool isFinite(double value)
{
    return std::isfinite(value);
}

} // namespace

// The pixel aspect ratio stretches the width only: 1440×1080 with a ratio of 4/3 is shown as
// 1920×1080.
QSizeF SVExportSettings::Render::displaySize() const
{
    return QSizeF(double(width) * pixelAspectRatio, double(height));
}

// Grows the objects part by part while walking the field table, then hangs them under the root. A
// new stored member needs an entry in that table, not a line here.
std::optional<QByteArray> SVExportSettings::data() const
{
    using Kind = SVExportSettingsField::Stored::Kind;
    // Each part is one object of the root, written even when all its members are left out.
    std::map<QString, QJsonObject> parts;
    for (const SVExportSettingsField &field : SVExportSettingsField::storedFields()) {
        const auto [part, key] = field.storedPath();
        // The lookup creates the part's object before its value is examined; that is what keeps a
        // part in the result when none of its members gets written.
        QJsonObject &object = parts[part.toString()];
        const QVariant value = field.stored->get(*this);
        switch (field.stored->kind) {
        case Kind::integer:
        case Kind::choice:
            object.insert(key, double(value.toLongLong()));
            break;
        case Kind::real:
            // JSON has no notation for NaN or infinity, so one such number gives up the whole
            // record instead of silently dropping a member.
            if (!isFinite(value.toDouble()))
                return std::nullopt;
            object.insert(key, value.toDouble());
            break;
        case Kind::flag:
            object.insert(key, value.toBool());
            break;
        case Kind::url:
            // An unset URL writes no key at all. On reading, the missing key leaves the member at
            // its default, which is unset too, so the round trip holds.
            if (value.isValid())
                object.insert(key, value.toUrl().toString(QUrl::FullyEncoded));
            break;
        }
    }
    QJsonObject root;
    for (const auto &[part, object] : parts)
        root.insert(part, object);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

SVExportSettings SVExportSettings::fromData(const QByteArray &data)
{
    SVExportSettings settings;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Text that doesn't parse, empty data and a root that is not an object all yield the plain
    // defaults, with no sign of failure to the caller.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return settings;
    const QJsonObject root = document.object();
    for (const SVExportSettingsField &field : SVExportSettingsField::storedFields()) {
        const auto [part, key] = field.storedPath();
        // A part that is missing or not an object turns into an empty object, whose members are
        // undefined; decoded() refuses those, so no separate check for the part is needed.
        if (const auto value = decoded(field, root.value(part).toObject().value(key)))
            field.stored->set(settings, *value);
    }
    return settings;
}

// ---- Names and tables ----

QString SVExportSettings::localizedName(Video::Codec codec)
{
    switch (codec) {
    case Video::Codec::HEVC:
        return QStringLiteral("HEVC");
    case Video::Codec::H264:
        return QStringLiteral("H264");
    case Video::Codec::JPEG:
        return QStringLiteral("JPEG");
    case Video::Codec::ProRes422:
        return QStringLiteral("ProRes 422");
    case Video::Codec::ProRes422HQ:
        return QStringLiteral("ProRes 422 HQ");
    case Video::Codec::ProRes444:
        return QStringLiteral("ProRes 444");
    }
    // Reached only by a value outside the enumeration. With no default case in the switch, a
    // compiler that checks enum switches can point here when a codec is added.
    return {};
}

QString SVExportSettings::localizedName(Video::FileFormat format)
{
    return fileExtension(format);
}

QString SVExportSettings::fileExtension(Video::FileFormat format)
{
    switch (format) {
    case Video::FileFormat::mov:
        return QStringLiteral("mov");
    case Video::FileFormat::m4v:
        return QStringLiteral("m4v");
    case Video::FileFormat::mp4:
        return QStringLiteral("mp4");
    }
    return {};
}

QString SVExportSettings::uti(Video::FileFormat format)
{
    switch (format) {
    case Video::FileFormat::mov:
        return QStringLiteral("com.apple.quicktime-movie");
    case Video::FileFormat::m4v:
        return QStringLiteral("com.apple.m4v-video");
    case Video::FileFormat::mp4:
        return QStringLiteral("public.mpeg-4");
    }
    return {};
}

namespace {

// Ties the text shown for a profile and level to the two values the H.264 encoder gets, so that
// the display and the encoding can't drift apart.
struct ProfileRow {
    const char *name;
    const char *profile; // the encoder's profile name
    int level;           // times ten; 0 automatic
};
// The rows must stand in the order of Video::ProfileLevel, since the enum's value is the index.
// highProfile42 is value 11 and finds the twelfth row: "High Profile 4.2", "high", 42. Inserting a
// level in one place only would shift the rows after it.
constexpr ProfileRow profileRows[] = {
    {"Baseline Profile 3.0", "baseline", 30}, {"Baseline Profile 3.1", "baseline", 31},
    {"Baseline Profile 4.1", "baseline", 41}, {"Baseline Profile Auto", "baseline", 0},
    {"Main Profile 3.0", "main", 30},         {"Main Profile 3.1", "main", 31},
    {"Main Profile 3.2", "main", 32},         {"Main Profile 4.1", "main", 41},
    {"Main Profile Auto", "main", 0},         {"High Profile 4.0", "high", 40},
    {"High Profile 4.1", "high", 41},         {"High Profile 4.2", "high", 42},
    {"High Profile 5.0", "high", 50},         {"High Profile 5.1", "high", 51},
    {"High Profile 5.2", "high", 52},         {"High Profile Auto", "high", 0},
};

} // namespace

QString SVExportSettings::localizedName(Video::ProfileLevel level)
{
    return QString::fromLatin1(profileRows[static_cast<int>(level)].name);
}

QString SVExportSettings::localizedName(Audio::Codec codec)
{
    switch (codec) {
    case Audio::Codec::linearPCM:
        return QStringLiteral("PCM");
    case Audio::Codec::AAC:
        return QStringLiteral("AAC");
    case Audio::Codec::MP3:
        return QStringLiteral("MP3");
    case Audio::Codec::AC3:
        return QStringLiteral("AC3");
    }
    return {};
}

// Any mode other than letterbox is named as cropped; scalingModeName() splits the modes the same
// way.
QString SVExportSettings::localizedName(SVRenderMode mode)
{
    return mode == SVRenderMode::letterbox ? exportText("Letterbox") : exportText("Cropped");
}

QString scalingModeName(SVRenderMode mode)
{
    return mode == SVRenderMode::letterbox ? QStringLiteral("AVVideoScalingModeResizeAspect")
                                           : QStringLiteral("AVVideoScalingModeResizeAspectFill");
}

QString SVExportSettings::codecType(Video::Codec codec)
{
    switch (codec) {
    case Video::Codec::HEVC:
        return QStringLiteral("hvc1");
    case Video::Codec::H264:
        return QStringLiteral("avc1");
    case Video::Codec::JPEG:
        return QStringLiteral("jpeg");
    case Video::Codec::ProRes422:
        return QStringLiteral("apcn");
    case Video::Codec::ProRes422HQ:
        return QStringLiteral("apch");
    case Video::Codec::ProRes444:
        return QStringLiteral("ap4h");
    }
    return {};
}

uint32_t SVExportSettings::audioFormatID(Audio::Codec codec)
{
    // The array reference of five takes only literals of four characters plus the terminator, so a
    // code of the wrong length doesn't compile; hence the trailing space in "aac ", which packs to
    // 0x61616320. The casts to uint8_t keep a character with its high bit set from spreading its
    // sign over the other bytes.
    const auto fourCC = [](const char(&code)[5]) {
        return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
               (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
    };
    switch (codec) {
    case Audio::Codec::linearPCM:
        return fourCC("lpcm");
    case Audio::Codec::AAC:
        return fourCC("aac ");
    case Audio::Codec::MP3:
        return fourCC(".mp3");
    case Audio::Codec::AC3:
        return fourCC("ac-3");
    }
    return 0;
}

// Every rate lands on one of the two: 22050 gives 44100 and 96000 gives 48000. At 46050 both are
// 1950 away, and the <= picks 44100.
int64_t SVExportSettings::roundToClosestValidAACSampleRate(int64_t rate)
{
    return std::llabs(rate - 44100) <= std::llabs(rate - 48000) ? 44100 : 48000;
}

namespace {
// Decides whether the chosen file format counts. For the other codecs it is ignored, not reset, so
// the choice is still there when the user goes back to H.264 or HEVC.
bool usesFileFormat(SVExportSettings::Video::Codec codec)
{
    return codec == SVExportSettings::Video::Codec::HEVC || codec == SVExportSettings::Video::Codec::H264;
}
} // namespace

QString SVExportSettings::videoUTI() const
{
    return usesFileFormat(video.codec) ? uti(video.fileFormat) : uti(Video::FileFormat::mov);
}

QString SVExportSettings::videoExtension() const
{
    return usesFileFormat(video.codec) ? fileExtension(video.fileFormat) : QStringLiteral("mov");
}

// With mp4 chosen the list is mp4, mov, m4v: the chosen one leads and the loop skips it, so that
// it doesn't appear twice.
QStringList SVExportSettings::movieExtensions() const
{
    if (!usesFileFormat(video.codec))
        return {QStringLiteral("mov")};
    QStringList extensions{fileExtension(video.fileFormat)};
    for (const Video::FileFormat format : {Video::FileFormat::mov, Video::FileFormat::m4v, Video::FileFormat::mp4})
        if (format != video.fileFormat)
            extensions << fileExtension(format);
    return extensions;
}

std::optional<SVExportSettings::Video::FileFormat> SVExportSettings::fileFormatForExtension(const QString &extension)
{
    // Compares the bare extension, without its dot: "MOV" matches, ".mov" doesn't.
    for (const Video::FileFormat format : {Video::FileFormat::mov, Video::FileFormat::m4v, Video::FileFormat::mp4})
        if (extension.compare(fileExtension(format), Qt::CaseInsensitive) == 0)
            return format;
    return std::nullopt;
}

// m4v differs from mp4 in extension and identifier only, and both are written as "mp4". A ProRes
// or JPEG movie gives "mov" even while the file format is set to mp4.
QString SVExportSettings::containerFormat() const
{
    return usesFileFormat(video.codec) && video.fileFormat != Video::FileFormat::mov ? QStringLiteral("mp4")
                                                                                     : QStringLiteral("mov");
}

// Must stay in step with audioExtension(), codec by codec; PCM sound goes by AIFF in both.
QString SVExportSettings::audioUTI() const
{
    switch (audio.codec) {
    case Audio::Codec::linearPCM:
        return QStringLiteral("public.aiff-audio");
    case Audio::Codec::AAC:
        return QStringLiteral("com.apple.m4a-audio");
    case Audio::Codec::MP3:
        return QStringLiteral("public.mp3");
    case Audio::Codec::AC3:
        return QStringLiteral("public.ac3-audio");
    }
    return {};
}

QString SVExportSettings::audioExtension() const
{
    switch (audio.codec) {
    case Audio::Codec::linearPCM:
        return QStringLiteral("aiff");
    case Audio::Codec::AAC:
        return QStringLiteral("m4a");
    case Audio::Codec::MP3:
        return QStringLiteral("mp3");
    case Audio::Codec::AC3:
        return QStringLiteral("ac3");
    }
    return {};
}

// Starts from the writer's own defaults and overwrites what the settings decide. Automatic choices
// are passed on by leaving the writer's field alone.
MovieWriter::VideoSettings SVExportSettings::videoSettings() const
{
    MovieWriter::VideoSettings v;
    switch (video.codec) {
    case Video::Codec::HEVC:
        v.codec = MovieWriter::VideoCodec::hevc;
        break;
    case Video::Codec::H264:
        v.codec = MovieWriter::VideoCodec::h264;
        break;
    case Video::Codec::JPEG:
        v.codec = MovieWriter::VideoCodec::mjpeg;
        break;
    case Video::Codec::ProRes422:
        v.codec = MovieWriter::VideoCodec::prores422;
        break;
    case Video::Codec::ProRes422HQ:
        v.codec = MovieWriter::VideoCodec::prores422hq;
        break;
    case Video::Codec::ProRes444:
        v.codec = MovieWriter::VideoCodec::prores4444;
        break;
    }
    v.width = static_cast<int>(render.width);
    v.height = static_cast<int>(render.height);
    const double p = render.pixelAspectRatio;
    // One spacing is held at 1 and the other is at least 1, while horizontal over vertical stays
    // equal to p. A ratio of 4/3 gives 1.333 and 1; a ratio of 0.5 gives 1 and 2.
    v.horizontalSpacing = std::max(p, 1.0);
    v.verticalSpacing = p > 1.0 ? 1.0 : 1.0 / p;
    // The matrix follows the height alone: 480 lines use BT.601, while 720 and above use BT.709.
    v.matrix = render.height < 720 ? MovieWriter::ColorMatrix::bt601 : MovieWriter::ColorMatrix::bt709;
    const SVTime frame = render.framerate.frameDuration();
    v.frameDurationValue = frame.value();
    v.frameDurationTimescale = frame.timescale();
    v.encoderThreads = video.encoderThreads;
    v.conversionThreads = video.conversionThreads;
    // Profile, level, bit rate and key frame interval are handed over for H.264 alone; with the
    // other codecs these fields keep the writer's defaults.
    if (video.codec == Video::Codec::H264) {
        const ProfileRow &row = profileRows[static_cast<int>(video.profileLevel)];
        v.h264Profile = QString::fromLatin1(row.profile);
        v.h264Level = row.level;
        // The setting is in kbit/s and the writer's value in bit/s: 16000 becomes 16,000,000.
        if (!video.automaticBitrate)
            v.averageBitRate = video.bitrate * 1000;
        if (!video.automaticKeyframeInterval)
            v.maxKeyFrameInterval = video.keyframeInterval;
    } else if (video.codec == Video::Codec::JPEG) {
        v.quality = video.quality;
    }
    return v;
}

MovieWriter::AudioSettings SVExportSettings::audioSettings() const
{
    MovieWriter::AudioSettings a;
    a.channelCount = static_cast<int>(audio.numberOfChannels);
    a.sampleRate = static_cast<int>(audio.samplingRate);
    a.bitRate = audio.bitrate * 1000;
    a.bitDepth = static_cast<int>(audio.bitdepth);
    switch (audio.codec) {
    case Audio::Codec::linearPCM:
        a.codec = MovieWriter::AudioCodec::pcm;
        break;
    case Audio::Codec::AAC:
        a.codec = MovieWriter::AudioCodec::aac;
        // Replaces the rate assigned above, so the switch has to come after the general
        // assignments. The other codecs get the sampling rate as it is set.
        a.sampleRate = static_cast<int>(roundToClosestValidAACSampleRate(audio.samplingRate));
        break;
    case Audio::Codec::MP3:
        a.codec = MovieWriter::AudioCodec::mp3;
        break;
    case Audio::Codec::AC3:
        a.codec = MovieWriter::AudioCodec::ac3;
        break;
    }
    return a;
}

// ---- Render size and data rates ----

namespace {
// h × a / b to the nearest even whole number (halves upward), for positive sizes.
int64_t evenWidth(int64_t h, int64_t a, int64_t b)
{
    // An aspect ratio with no second term gives a width of 0 instead of a division by zero.
    if (b == 0)
        return 0;
    // Rounds half the width and doubles it, which makes the result even; adding b, half of the
    // divisor 2b, turns the truncating division into rounding. For 480 lines at 16:9: (7680 + 9) /
    // 18 = 427, so 854. An odd exact width lies midway and goes up: 3 becomes 4.
    return 2 * ((h * a + b) / (2 * b));
}
} // namespace

// The limits are the midpoints between neighbouring standard heights: 600 between 480 and 720, 900
// between 720 and 1080, 1620 between 1080 and 2160. A height right on a midpoint goes up, and
// anything below 600, zero and negatives included, gives 480. The settings are not changed.
int64_t SVExportSettings::validatedRenderHeight() const
{
    const int64_t h = render.height;
    if (h < 600)
        return 480;
    if (h < 900)
        return 720;
    if (h < 1620)
        return 1080;
    return 2160;
}

// The width is derived from the snapped height, not the old one, so the aspect holds after the
// snap: 1000 lines at 16:9 become 1920×1080.
void SVExportSettings::validateRenderSize(int64_t a, int64_t b)
{
    const int64_t height = validatedRenderHeight();
    render.height = height;
    render.width = evenWidth(height, a, b);
}

// Unlike validateRenderSize(), takes the height as given; only the width is made even.
void SVExportSettings::setRenderHeight(int64_t h, int64_t a, int64_t b)
{
    render.height = h;
    render.width = evenWidth(h, a, b);
}

// An estimate in bytes a second, for showing a file size; the encoder doesn't get it.
int64_t SVExportSettings::videoDataRate() const
{
    const int64_t w = render.width;
    const int64_t h = render.height;
    // Pixels a second at the rate itself: 29.97 fps is estimated as 29.97, not as 30.
    const double pixels = double(w * h) * render.framerate.framesPerSecond();
    // The automatic estimate is a third of a bit per pixel. 1920×1080 at 30 fps is 62,208,000
    // pixels a second, so 20,736,000 bits, which the H.264 case turns into 2,592,000 bytes.
    const int64_t r = video.automaticBitrate ? static_cast<int64_t>(pixels / 3.0) : video.bitrate * 1000;
    switch (video.codec) {
    case Video::Codec::H264:
        return r / 8;
    case Video::Codec::HEVC:
        return r / 10;
    case Video::Codec::JPEG:
        // The size grows steeply near full quality: quality 1 gives 4 × 0.40 = 1.6 bytes a pixel,
        // quality 0 still gives 0.08. The added 0.5 rounds to the nearest byte, here and for
        // ProRes.
        return static_cast<int64_t>(4.0 * pixels * (0.38 * std::pow(video.quality, 2.9) + 0.02) + 0.5);
    case Video::Codec::ProRes422:
        return static_cast<int64_t>(pixels * 0.295 + 0.5);
    case Video::Codec::ProRes422HQ:
        return static_cast<int64_t>(pixels * 0.4425 + 0.5);
    case Video::Codec::ProRes444:
        return static_cast<int64_t>(pixels * 0.6625 + 0.5);
    }
    return 0;
}

int64_t SVExportSettings::audioDataRate() const
{
    // PCM follows from the samples themselves, with the depth rounded up to whole bytes: 16 bits
    // take 2 and 20 bits take 3. 48000 Hz stereo at 16 bits is 192,000 bytes a second. The
    // compressed codecs depend on the bit rate alone: 256 kbit/s is 32,000.
    if (audio.codec == Audio::Codec::linearPCM)
        return audio.samplingRate * audio.numberOfChannels * ((audio.bitdepth + 7) / 8);
    return audio.bitrate * 1000 / 8;
}

int64_t SVExportSettings::totalDataRate() const
{
    return videoDataRate() + audioDataRate();
}

// Sound and picture only, with nothing added for the container. The default settings give
// 2,592,000 + 32,000 bytes a second, so a minute comes to 157,440,000 bytes.
int64_t SVExportSettings::estimatedFileSize(double seconds) const
{
    return static_cast<int64_t>(double(totalDataRate()) * seconds + 0.5);
}

// ---- Descriptions ----

QString SVExportSettings::Render::description() const
{
    // Testing the whole number of hundredths avoids comparing floating-point rates: 3000 shows as
    // "30", 2997 as "29.97".
    const int32_t n = framerate.hundredths();
    const QString rate =
        n % 100 == 0 ? QString::number(n / 100) : QString::asprintf("%.2f", framerate.framesPerSecond());
    return QString::number(width) + QChar(0x00D7) + QString::number(height) + QLatin1Char(' ') + exportText("Pixels") +
           QStringLiteral(" @ ") + rate + QStringLiteral("fps");
}

QString SVExportSettings::Video::description() const
{
    switch (codec) {
    case Codec::HEVC:
        // The encoder writes 8-bit HEVC, the Main profile.
        return QString::number(bitrate) + QStringLiteral(" kbit ") + localizedName(codec) +
               QStringLiteral(" (Profile Level: Main)");
    case Codec::H264:
        // The bit rate is shown only when the user fixed it: "H264 (High Profile Auto)" against
        // "16000 kbit H264 (High Profile Auto)".
        return (automaticBitrate ? localizedName(codec)
                                 : QString::number(bitrate) + QStringLiteral(" kbit ") + localizedName(codec)) +
               QStringLiteral(" (") + localizedName(profileLevel) + QLatin1Char(')');
    case Codec::JPEG: {
        // Each limit belongs to the step above it: 0.15 is already "low" and 0.85 already "max".
        // These words are keys for exportText(), not the text shown.
        const char *name = quality < 0.15   ? "min"
                           : quality < 0.35 ? "low"
                           : quality < 0.65 ? "medium"
                           : quality < 0.85 ? "high"
                                            : "max";
        return localizedName(codec) + QStringLiteral(" (") + exportText(name) + QLatin1Char(')');
    }
    case Codec::ProRes422:
    case Codec::ProRes422HQ:
    case Codec::ProRes444:
        return localizedName(codec);
    }
    return {};
}

QString SVExportSettings::Audio::description() const
{
    // Whole kilohertz drop the decimal: 48000 reads "48 kHz" and 44100 reads "44.1 kHz".
    const float k = static_cast<float>(samplingRate) / 1000.0f;
    const QString rate = k == std::floor(k) ? QString::asprintf("%d kHz", static_cast<int>(k))
                                            : QString::asprintf("%.1f kHz", double(k));
    // Counts below 2 fall through to mono.
    const QString channels = numberOfChannels == 2   ? exportText("Stereo")
                             : numberOfChannels >= 3 ? exportText("Multichannel")
                                                     : exportText("Mono");
    // PCM is described by its bit depth, the compressed codecs by their bit rate, since each
    // ignores the other in audioDataRate() too.
    if (codec == Codec::linearPCM)
        return rate + QLatin1Char(' ') + channels + QLatin1Char(' ') + QString::number(bitdepth) +
               QStringLiteral(" bit PCM");
    return rate + QLatin1Char(' ') + channels + QLatin1Char(' ') + QString::number(bitrate) + QStringLiteral(" kbit ") +
           localizedName(codec);
}
