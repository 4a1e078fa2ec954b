#include "SVExportSettingsFields.h"

#include <cmath>

namespace {

using S = SVExportSettings;
using Type = platform::PropertyValueType;

platform::PropertyTraits ranged(Type type, double minimum, double maximum)
{
    platform::PropertyTraits traits;
    traits.valueType = type;
    traits.minimum = minimum;
    traits.maximum = maximum;
    return traits;
}

platform::PropertyTraits whole(double minimum, double maximum)
{
    return ranged(Type::integer, minimum, maximum);
}

platform::PropertyTraits real(double minimum, double maximum)
{
    return ranged(Type::real, minimum, maximum);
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

using Stage = SVExportSettingsField::Stage;

bool isH264(const S &s, Stage)
{
    return s.video.codec == S::Video::Codec::H264;
}

std::vector<std::pair<qint64, QString>> renderModeOptions()
{
    return {{qint64(SVRenderMode::letterbox), S::localizedName(SVRenderMode::letterbox)},
            {qint64(SVRenderMode::crop), S::localizedName(SVRenderMode::crop)}};
}

SVExportSettingsField renderMode(bool (*shown)(const S &, Stage))
{
    return {QStringLiteral("render.mode"), choice(renderModeOptions()),
            [](const S &s) { return double(s.render.mode); },
            [](S &s, double v) {
                s.render.mode = v == double(SVRenderMode::crop) ? SVRenderMode::crop : SVRenderMode::letterbox;
            },
            shown};
}

SVExportSettingsField reduceAliasing()
{
    return {QStringLiteral("render.reduceAliasingArtefacts"), flag(),
            [](const S &s) -> double { return s.render.reduceAliasingArtefacts; },
            [](S &s, double v) { s.render.reduceAliasingArtefacts = v != 0; }};
}

std::vector<SVExportSettingsField> makeFields()
{
    using Codec = S::Video::Codec;
    return {
        {QStringLiteral("render.width"), whole(2, 8192), [](const S &s) { return double(s.render.width); },
         [](S &s, double v) { s.render.width = int64_t(v); }},
        {QStringLiteral("render.height"), whole(2, 8192), [](const S &s) { return double(s.render.height); },
         [](S &s, double v) { s.render.height = int64_t(v); }},
        // Above 10 a pixel is a stripe, not a shape.
        {QStringLiteral("render.pixelAspectRatio"), real(0, 10), [](const S &s) { return s.render.pixelAspectRatio; },
         [](S &s, double v) { s.render.pixelAspectRatio = v; }},
        renderMode([](const S &s, Stage stage) { return SVExportSettingsField::shapesDiffer(s, stage); }),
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
         [](const S &s) -> double {
             return std::isfinite(s.render.framerate) ? double(int64_t(s.render.framerate * 100.0 + 0.5)) : 0;
         },
         [](S &s, double v) { s.render.framerate = v / 100.0; }},
        reduceAliasing(),
        {QStringLiteral("video.codec"), choice(codecOptions()), [](const S &s) { return double(s.video.codec); },
         [](S &s, double v) { s.video.codec = Codec(int(v)); }},
        // Only H.264 and HEVC go into other containers than QuickTime.
        {QStringLiteral("video.fileFormat"), choice(enumOptions<S::Video::FileFormat>(S::fileFormatCount)),
         [](const S &s) { return double(s.video.fileFormat); },
         [](S &s, double v) {
             s.video.fileFormat = S::Video::FileFormat(int(v));
             // An mp4 movie carries AAC sound.
             if (s.video.fileFormat == S::Video::FileFormat::mp4)
                 s.audio.codec = S::Audio::Codec::AAC;
         },
         [](const S &s, Stage) { return s.video.codec == Codec::HEVC || s.video.codec == Codec::H264; }},
        {QStringLiteral("video.profileLevel"), choice(enumOptions<S::Video::ProfileLevel>(S::profileLevelCount)),
         [](const S &s) { return double(s.video.profileLevel); },
         [](S &s, double v) { s.video.profileLevel = S::Video::ProfileLevel(int(v)); }, isH264},
        {QStringLiteral("video.bitrate"), whole(1, 1000000), [](const S &s) { return double(s.video.bitrate); },
         [](S &s, double v) { s.video.bitrate = int64_t(v); }, isH264,
         [](const S &s) { return !s.video.automaticBitrate; }},
        {QStringLiteral("video.automaticBitrate"), flag(),
         [](const S &s) -> double { return s.video.automaticBitrate; },
         [](S &s, double v) { s.video.automaticBitrate = v != 0; }, isH264},
        {QStringLiteral("video.keyframeInterval"), whole(1, 100000),
         [](const S &s) { return double(s.video.keyframeInterval); },
         [](S &s, double v) { s.video.keyframeInterval = int64_t(v); }, isH264,
         [](const S &s) { return !s.video.automaticKeyframeInterval; }},
        {QStringLiteral("video.automaticKeyframeInterval"), flag(),
         [](const S &s) -> double { return s.video.automaticKeyframeInterval; },
         [](S &s, double v) { s.video.automaticKeyframeInterval = v != 0; }, isH264},
        // Only Photo-JPEG has a quality of its own.
        {QStringLiteral("video.quality"), real(0, 1), [](const S &s) { return s.video.quality; },
         [](S &s, double v) { s.video.quality = v; }, [](const S &s, Stage) { return s.video.codec == Codec::JPEG; }},
        // An mp4 movie carries AAC sound and nothing else.
        {QStringLiteral("audio.codec"), choice(enumOptions<S::Audio::Codec>(S::audioCodecCount)),
         [](const S &s) { return double(s.audio.codec); },
         [](S &s, double v) { s.audio.codec = S::Audio::Codec(int(v)); }, nullptr,
         [](const S &s) { return s.video.fileFormat != S::Video::FileFormat::mp4; }},
        {QStringLiteral("audio.numberOfChannels"), choice({{1, QStringLiteral("mono")}, {2, QStringLiteral("stereo")}}),
         [](const S &s) { return double(s.audio.numberOfChannels); },
         [](S &s, double v) { s.audio.numberOfChannels = int64_t(v); }},
        {QStringLiteral("audio.samplingRate"), whole(8000, 192000),
         [](const S &s) { return double(s.audio.samplingRate); },
         [](S &s, double v) { s.audio.samplingRate = int64_t(v); }},
        // Linear PCM has no bit rate of its own, AAC no bit depth.
        {QStringLiteral("audio.bitrate"), whole(8, 1536), [](const S &s) { return double(s.audio.bitrate); },
         [](S &s, double v) { s.audio.bitrate = int64_t(v); },
         [](const S &s, Stage) { return s.audio.codec != S::Audio::Codec::linearPCM; }},
        {QStringLiteral("audio.bitdepth"), whole(8, 32), [](const S &s) { return double(s.audio.bitdepth); },
         [](S &s, double v) { s.audio.bitdepth = int64_t(v); },
         [](const S &s, Stage) { return s.audio.codec != S::Audio::Codec::AAC; }},
    };
}

std::vector<SVExportSettingsField> makeSimplifiedFields(bool prores)
{
    using Codec = S::Video::Codec;
    std::vector<SVExportSettingsField> fields;
    if (prores) {
        fields.push_back({QStringLiteral("video.codec"),
                          choice({{qint64(Codec::ProRes422), S::localizedName(Codec::ProRes422)},
                                  {qint64(Codec::ProRes422HQ), S::localizedName(Codec::ProRes422HQ)},
                                  {qint64(Codec::ProRes444), S::localizedName(Codec::ProRes444)}}),
                          [](const S &s) { return double(s.video.codec); },
                          [](S &s, double v) { s.video.codec = Codec(int(v)); }});
    }
    // The four 16:9 sizes by their lines, with even sides as 4:2:0 pictures need: 480 lines are 854 wide.
    fields.push_back({QStringLiteral("render.size"),
                      choice({{480, QStringLiteral("480p")},
                              {720, QStringLiteral("720p")},
                              {1080, QStringLiteral("1080p")},
                              {2160, QStringLiteral("2160p")}}),
                      [](const S &s) { return double(SVExportSettingsField::sizeClass(s.render.height)); },
                      [](S &s, double v) { s.setRenderHeight(int64_t(v), 16, 9); }});
    fields.push_back({QStringLiteral("render.framerate"),
                      choice({{25, QStringLiteral("25 fps")},
                              {30, QStringLiteral("30 fps")},
                              {50, QStringLiteral("50 fps")},
                              {60, QStringLiteral("60 fps")}}),
                      [](const S &s) -> double {
                          return std::isfinite(s.render.framerate) ? double(int64_t(s.render.framerate)) : 0;
                      },
                      [](S &s, double v) { s.render.framerate = v; }});
    fields.push_back(renderMode([](const S &, Stage stage) { return SVExportSettingsField::stageIsNot16by9(stage); }));
    if (prores)
        fields.push_back(reduceAliasing());
    return fields;
}

} // namespace

const std::vector<SVExportSettingsField> &SVExportSettingsField::all()
{
    static const std::vector<SVExportSettingsField> fields = makeFields();
    return fields;
}

const std::vector<SVExportSettingsField> &SVExportSettingsField::simplified(bool prores)
{
    static const std::vector<SVExportSettingsField> plain = makeSimplifiedFields(false);
    static const std::vector<SVExportSettingsField> withProRes = makeSimplifiedFields(true);
    return prores ? withProRes : plain;
}

const SVExportSettingsField *SVExportSettingsField::find(QStringView key)
{
    return find(all(), key);
}

const SVExportSettingsField *SVExportSettingsField::find(const std::vector<SVExportSettingsField> &table,
                                                         QStringView key)
{
    for (const SVExportSettingsField &field : table)
        if (field.key == key)
            return &field;
    return nullptr;
}

bool SVExportSettingsField::shapesDiffer(const SVExportSettings &settings, Stage stage)
{
    const double a = double(settings.render.height) * double(stage.width) + 0.5;
    const double b = settings.render.pixelAspectRatio * double(settings.render.width) * double(stage.height) + 0.5;
    if (!std::isfinite(a) || !std::isfinite(b))
        return true;
    return int64_t(a) != int64_t(b);
}

bool SVExportSettingsField::stageIsNot16by9(Stage stage)
{
    return stage.width * 9 != stage.height * 16;
}

int SVExportSettingsField::sizeClass(int64_t height)
{
    return height < 600 ? 480 : height < 900 ? 720 : height < 1620 ? 1080 : 2160;
}
