#include "SVExportSettingsFields.h"

#include <cmath>

namespace {

using S = SVExportSettings;
using Type = platform::PropertyValueType;

platform::PropertyTraits whole(double minimum, double maximum)
{
    platform::PropertyTraits traits;
    traits.valueType = Type::integer;
    traits.minimum = minimum;
    traits.maximum = maximum;
    return traits;
}

platform::PropertyTraits choice(std::vector<std::pair<qint64, QString>> options)
{
    platform::PropertyTraits traits;
    traits.valueType = Type::integer;
    traits.options = std::move(options);
    return traits;
}

platform::PropertyTraits flag()
{
    platform::PropertyTraits traits;
    traits.valueType = Type::boolean;
    return traits;
}

template <class Enum> std::vector<std::pair<qint64, QString>> enumOptions(int count)
{
    std::vector<std::pair<qint64, QString>> options;
    for (int raw = 0; raw < count; ++raw)
        options.emplace_back(raw, S::localizedName(Enum(raw)));
    return options;
}

std::vector<std::pair<qint64, QString>> codecOptions()
{
    std::vector<std::pair<qint64, QString>> options;
    for (const auto codec : S::allVideoCodecs)
        options.emplace_back(qint64(codec), S::localizedName(codec));
    return options;
}

bool isH264(const S &s)
{
    return s.video.codec == S::Video::Codec::H264;
}

std::vector<SVExportSettingsField> makeFields()
{
    using Codec = S::Video::Codec;
    return {
        {QStringLiteral("render.width"), whole(2, 8192), [](const S &s) { return s.render.width; },
         [](S &s, int64_t v) { s.render.width = v; }},
        {QStringLiteral("render.height"), whole(2, 8192), [](const S &s) { return s.render.height; },
         [](S &s, int64_t v) { s.render.height = v; }},
        // Hundredths of a frame per second, so that 29.97 is a choice of its own.
        {QStringLiteral("render.framerate"),
         choice({{2398, QStringLiteral("23.98 fps")},
                 {2400, QStringLiteral("24 fps")},
                 {2500, QStringLiteral("25 fps")},
                 {2997, QStringLiteral("29.97 fps")},
                 {3000, QStringLiteral("30 fps")},
                 {5000, QStringLiteral("50 fps")},
                 {5994, QStringLiteral("59.94 fps")},
                 {6000, QStringLiteral("60 fps")}}),
         [](const S &s) -> int64_t {
             return std::isfinite(s.render.framerate) ? int64_t(s.render.framerate * 100.0 + 0.5) : 0;
         },
         [](S &s, int64_t v) { s.render.framerate = double(v) / 100.0; }},
        {QStringLiteral("render.reduceAliasingArtefacts"), flag(),
         [](const S &s) -> int64_t { return s.render.reduceAliasingArtefacts; },
         [](S &s, int64_t v) { s.render.reduceAliasingArtefacts = v != 0; }},
        {QStringLiteral("video.codec"), choice(codecOptions()), [](const S &s) { return int64_t(s.video.codec); },
         [](S &s, int64_t v) { s.video.codec = Codec(v); }},
        // Only H.264 and HEVC go into other containers than QuickTime.
        {QStringLiteral("video.fileFormat"), choice(enumOptions<S::Video::FileFormat>(S::fileFormatCount)),
         [](const S &s) { return int64_t(s.video.fileFormat); },
         [](S &s, int64_t v) {
             s.video.fileFormat = S::Video::FileFormat(v);
             // An mp4 movie carries AAC sound.
             if (s.video.fileFormat == S::Video::FileFormat::mp4)
                 s.audio.codec = S::Audio::Codec::AAC;
         },
         [](const S &s) { return s.video.codec == Codec::HEVC || s.video.codec == Codec::H264; }},
        {QStringLiteral("video.profileLevel"), choice(enumOptions<S::Video::ProfileLevel>(S::profileLevelCount)),
         [](const S &s) { return int64_t(s.video.profileLevel); },
         [](S &s, int64_t v) { s.video.profileLevel = S::Video::ProfileLevel(v); }, isH264},
        {QStringLiteral("video.bitrate"), whole(1, 1000000), [](const S &s) { return s.video.bitrate; },
         [](S &s, int64_t v) { s.video.bitrate = v; }, isH264},
        {QStringLiteral("video.automaticBitrate"), flag(),
         [](const S &s) -> int64_t { return s.video.automaticBitrate; },
         [](S &s, int64_t v) { s.video.automaticBitrate = v != 0; }, isH264},
        {QStringLiteral("video.keyframeInterval"), whole(1, 100000),
         [](const S &s) { return s.video.keyframeInterval; }, [](S &s, int64_t v) { s.video.keyframeInterval = v; },
         isH264},
        {QStringLiteral("video.automaticKeyframeInterval"), flag(),
         [](const S &s) -> int64_t { return s.video.automaticKeyframeInterval; },
         [](S &s, int64_t v) { s.video.automaticKeyframeInterval = v != 0; }, isH264},
        {QStringLiteral("audio.codec"), choice(enumOptions<S::Audio::Codec>(S::audioCodecCount)),
         [](const S &s) { return int64_t(s.audio.codec); },
         [](S &s, int64_t v) { s.audio.codec = S::Audio::Codec(v); }},
        {QStringLiteral("audio.numberOfChannels"), choice({{1, QStringLiteral("mono")}, {2, QStringLiteral("stereo")}}),
         [](const S &s) { return s.audio.numberOfChannels; }, [](S &s, int64_t v) { s.audio.numberOfChannels = v; }},
        {QStringLiteral("audio.samplingRate"), whole(8000, 192000), [](const S &s) { return s.audio.samplingRate; },
         [](S &s, int64_t v) { s.audio.samplingRate = v; }},
        // Linear PCM has no bit rate of its own, AAC no bit depth.
        {QStringLiteral("audio.bitrate"), whole(8, 1536), [](const S &s) { return s.audio.bitrate; },
         [](S &s, int64_t v) { s.audio.bitrate = v; },
         [](const S &s) { return s.audio.codec != S::Audio::Codec::linearPCM; }},
        {QStringLiteral("audio.bitdepth"), whole(8, 32), [](const S &s) { return s.audio.bitdepth; },
         [](S &s, int64_t v) { s.audio.bitdepth = v; },
         [](const S &s) { return s.audio.codec != S::Audio::Codec::AAC; }},
    };
}

} // namespace

const std::vector<SVExportSettingsField> &SVExportSettingsField::all()
{
    static const std::vector<SVExportSettingsField> fields = makeFields();
    return fields;
}

const SVExportSettingsField *SVExportSettingsField::find(QStringView key)
{
    for (const SVExportSettingsField &field : all())
        if (field.key == key)
            return &field;
    return nullptr;
}
