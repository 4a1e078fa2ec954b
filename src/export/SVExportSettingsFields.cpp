/*
 * Builds the tables of rows through which the export settings are edited, stored and reported.
 * Small helpers make the traits, and templates turn a pair of member pointers into plain functions
 * that read and write that member: as a double for an editor, as a QVariant for storage.
 * makeFields() lists the custom page's rows, makeStoredFields() copies them and appends the
 * members no page edits, and makeSimplifiedFields() makes rows of its own that carry no storage.
 * The public functions keep each table in a local static built on first use, and find() and
 * usageProperties() read the finished tables, so callers share the same rows.
 */
#include "SVExportSettingsFields.h"

#include <QUrl>

#include <algorithm>
#include <cmath>
#include <type_traits>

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

// Sets no minimum or maximum: the options alone say which values may be picked. Each option pairs
// the raw value a row's `get` and `set` work with and the title shown for it.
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

// Relies on the raw values running from 0 without a gap: a count of 3 gives the options 0, 1 and
// 2. An enum with holes needs a list of its own, as codecOptions() has.
template <class Enum> std::vector<std::pair<qint64, QString>> enumOptions(int count)
{
    std::vector<std::pair<qint64, QString>> options;
    for (int raw = 0; raw < count; ++raw)
        options.emplace_back(raw, S::localizedName(Enum(raw)));
    return options;
}

// Goes through the list of codecs rather than a count, so the raw values need not be consecutive
// and the options keep the list's order.
std::vector<std::pair<qint64, QString>> codecOptions()
{
    std::vector<std::pair<qint64, QString>> options;
    for (const auto codec : S::allVideoCodecs)
        options.emplace_back(qint64(codec), S::localizedName(codec));
    return options;
}

using Stage = SVExportSettingsField::Stage;

// Ignores the stage, and takes one only so that the function fits a row's `shown`.
bool isH264(const S &s, Stage)
{
    return s.video.codec == S::Video::Codec::H264;
}

std::vector<std::pair<qint64, QString>> renderModeOptions()
{
    return {{qint64(SVRenderMode::letterbox), S::localizedName(SVRenderMode::letterbox)},
            {qint64(SVRenderMode::crop), S::localizedName(SVRenderMode::crop)}};
}

// Shared by the custom and the simplified page, which differ only in when the row shows. It comes
// without storage, and makeFields() adds that through withStored().
SVExportSettingsField renderMode(bool (*shown)(const S &, Stage))
{
    return {QStringLiteral("render.mode"), choice(renderModeOptions()),
            [](const S &s) { return double(s.render.mode); },
            [](S &s, double v) {
                // A raw value other than crop's becomes letterbox, so the editor cannot put a mode
                // into the settings that the row does not offer.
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

using Stored = SVExportSettingsField::Stored;
using Kind = Stored::Kind;
using Range = std::pair<double, double>;

// The expression yields a reference to the member, and the reference has to go before
// std::is_same_v can compare the type with bool, int64_t and the others.
template <auto Part, auto Member> using MemberType = std::remove_cvref_t<decltype(std::declval<S &>().*Part.*Member)>;

// How the member `Part`.`Member` is stored, its kind by its type.
template <auto Part, auto Member> Stored storedAs(const char *defaultKey, std::optional<Range> defaultRange = {})
{
    using T = MemberType<Part, Member>;
    // Both functions below capture nothing, since the member is fixed by the template arguments.
    // That is what lets them be kept as plain function pointers.
    Stored stored;
    if constexpr (std::is_same_v<T, bool>)
        stored.kind = Kind::flag;
    else if constexpr (std::is_same_v<T, int64_t>)
        stored.kind = Kind::integer;
    else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, SVFrameRate>)
        stored.kind = Kind::real;
    else if constexpr (std::is_enum_v<T>)
        stored.kind = Kind::choice;
    else {
        // A member of a type not handled above stops the build here instead of being stored under
        // a wrong kind. A new type needs a branch in the kind, in `get` and in `set`.
        static_assert(std::is_same_v<T, std::optional<QUrl>>);
        stored.kind = Kind::url;
    }
    stored.defaultKey = QString::fromLatin1(defaultKey);
    stored.defaultRange = defaultRange;
    // An enum leaves as its raw qint64 and a frame rate as the double of stored(). A URL that is
    // not set leaves as an invalid QVariant, which `set` turns back into no value.
    stored.get = [](const S &s) -> QVariant {
        const T &value = s.*Part.*Member;
        if constexpr (std::is_enum_v<T> || std::is_same_v<T, int64_t>)
            return QVariant(qint64(value));
        else if constexpr (std::is_same_v<T, std::optional<QUrl>>)
            return value ? QVariant(*value) : QVariant();
        else if constexpr (std::is_same_v<T, SVFrameRate>)
            return QVariant(value.stored());
        else
            return QVariant(value);
    };
    // Checks neither bounds nor options, so the value must have been checked before. A variant
    // that does not convert to a number reads as 0, which an enum member would take as its raw
    // value 0.
    stored.set = [](S &s, const QVariant &v) {
        T &value = s.*Part.*Member;
        if constexpr (std::is_enum_v<T>)
            value = T(v.toLongLong());
        else if constexpr (std::is_same_v<T, int64_t>)
            value = v.toLongLong();
        else if constexpr (std::is_same_v<T, double>)
            value = v.toDouble();
        else if constexpr (std::is_same_v<T, SVFrameRate>)
            value = SVFrameRate::fromStored(v.toDouble());
        else if constexpr (std::is_same_v<T, bool>)
            value = v.toBool();
        else
            value = v.isValid() ? std::optional<QUrl>(v.toUrl()) : std::nullopt;
    };
    return stored;
}

// A field whose editor writes the member as it is.
template <auto Part, auto Member>
SVExportSettingsField member(const char *key, platform::PropertyTraits traits, Stored stored,
                             bool (*shown)(const S &, Stage) = nullptr, bool (*enabled)(const S &) = nullptr)
{
    using T = MemberType<Part, Member>;
    // The row is an aggregate filled by position, so these entries must stay in the order in which
    // the struct declares its fields.
    return {QString::fromLatin1(key),
            std::move(traits),
            [](const S &s) { return double(s.*Part.*Member); },
            [](S &s, double v) {
                // An editor hands over every kind as a double. A flag is true for anything but 0,
                // and a whole-number member drops a fraction: 1919.9 is written as 1919.
                if constexpr (std::is_same_v<T, bool>)
                    s.*Part.*Member = v != 0;
                else if constexpr (std::is_enum_v<T>)
                    s.*Part.*Member = T(int(v));
                else
                    s.*Part.*Member = T(v);
            },
            shown,
            enabled,
            std::move(stored)};
}

// A stored member that no page edits.
template <auto Part, auto Member> SVExportSettingsField storedOnly(const char *key)
{
    // The editor's `get` and `set` stay null here, so code that goes through storedFields() must
    // use the functions in `stored` or test for null first.
    SVExportSettingsField field{QString::fromLatin1(key), {}, nullptr, nullptr};
    field.stored = storedAs<Part, Member>("");
    // Keeps these rows out of usageProperties(), which would otherwise put the file URLs into the
    // event as text.
    field.stored->inUsageEvent = false;
    field.traits.hidden = true;
    return field;
}

// Works on its own copy of the row and hands that back, so a row shared with the simplified page
// can be given storage for the custom one alone.
SVExportSettingsField withStored(SVExportSettingsField field, Stored stored)
{
    field.stored = std::move(stored);
    return field;
}

// The order of the rows matters beyond the page: the stored table begins with them, and
// usageProperties() reports in that order. A row without a `shown` or `enabled` function shows or
// takes input in every case.
std::vector<SVExportSettingsField> makeFields()
{
    using Codec = S::Video::Codec;
    using R = S::Render;
    using V = S::Video;
    using A = S::Audio;
    return {
        member<&S::render, &R::width>("render.width", whole(2, 8192),
                                      storedAs<&S::render, &R::width>("defaultExportWidth")),
        member<&S::render, &R::height>("render.height", whole(2, 8192),
                                       storedAs<&S::render, &R::height>("defaultExportHeight")),
        // Above 10 a pixel is a stripe, not a shape.
        member<&S::render, &R::pixelAspectRatio>("render.pixelAspectRatio", real(0, 10),
                                                 [] {
                                                     Stored stored = storedAs<&S::render, &R::pixelAspectRatio>(
                                                         "defaultExportPixelAspectRatio");
                                                     // The row's bounds start at 0, and this marks 0
                                                     // itself as excluded for the stored value: 0.01 is
                                                     // within the range, 0 is not.
                                                     stored.aboveMinimum = true;
                                                     return stored;
                                                 }()),
        withStored(renderMode([](const S &s, Stage stage) { return SVExportSettingsField::shapesDiffer(s, stage); }),
                   storedAs<&S::render, &R::mode>("defaultExportRenderMode")),
        // Hundredths of a frame per second, so that 29.97 is a choice of its own. A stored default may be
        // any rate the writer makes; the page shows it as the nearest choice.
        {QStringLiteral("render.framerate"),
         choice({{2398, QStringLiteral("23.98 fps")},
                 {2400, QStringLiteral("24 fps")},
                 {2500, QStringLiteral("25 fps")},
                 {2997, QStringLiteral("29.97 fps")},
                 {3000, QStringLiteral("30 fps")},
                 {5000, QStringLiteral("50 fps")},
                 {5994, QStringLiteral("59.94 fps")},
                 {6000, QStringLiteral("60 fps")}}),
         [](const S &s) { return double(s.render.framerate.hundredths()); },
         // The choice the rate shows keeps the rate as stored: 23.976 stays 23.976 under "23.98 fps".
         [](S &s, double v) {
             // Any other choice replaces the rate. From 23.976, shown as 2398, picking 2400
             // differs and stores 2400 hundredths, while picking 2398 writes nothing.
             if (s.render.framerate.hundredths() != std::llround(v))
                 s.render.framerate = SVFrameRate::fromHundredths(std::llround(v));
         },
         nullptr, nullptr, storedAs<&S::render, &R::framerate>("defaultExportFramerate", Range{1.0, 240.0})},
        withStored(reduceAliasing(),
                   storedAs<&S::render, &R::reduceAliasingArtefacts>("defaultReduceAliasingArtefacts")),
        member<&S::video, &V::codec>("video.codec", choice(codecOptions()),
                                     storedAs<&S::video, &V::codec>("defaultExportVideoCodec")),
        // Only H.264 and HEVC go into other containers than QuickTime.
        {QStringLiteral("video.fileFormat"), choice(enumOptions<S::Video::FileFormat>(S::fileFormatCount)),
         [](const S &s) { return double(s.video.fileFormat); },
         [](S &s, double v) {
             // The change of sound goes one way: leaving mp4 later keeps AAC until another codec
             // is picked. It also belongs to this editor's setter alone, as the setter in `stored`
             // writes the format and leaves the audio codec as it is.
             s.video.fileFormat = S::Video::FileFormat(int(v));
             // An mp4 movie carries AAC sound.
             if (s.video.fileFormat == S::Video::FileFormat::mp4)
                 s.audio.codec = S::Audio::Codec::AAC;
         },
         [](const S &s, Stage) { return s.video.codec == Codec::HEVC || s.video.codec == Codec::H264; }, nullptr,
         storedAs<&S::video, &V::fileFormat>("defaultExportFileFormat")},
        member<&S::video, &V::profileLevel>("video.profileLevel",
                                            choice(enumOptions<S::Video::ProfileLevel>(S::profileLevelCount)),
                                            storedAs<&S::video, &V::profileLevel>("defaultExportProfileLevel"), isH264),
        member<&S::video, &V::bitrate>("video.bitrate", whole(1, 1000000),
                                       storedAs<&S::video, &V::bitrate>("defaultExportVideoBitrate"), isH264,
                                       [](const S &s) { return !s.video.automaticBitrate; }),
        member<&S::video, &V::automaticBitrate>(
            "video.automaticBitrate", flag(),
            storedAs<&S::video, &V::automaticBitrate>("defaultExportAutomaticBitrate"), isH264),
        member<&S::video, &V::keyframeInterval>(
            "video.keyframeInterval", whole(1, 100000),
            storedAs<&S::video, &V::keyframeInterval>("defaultExportKeyframeInterval"), isH264,
            [](const S &s) { return !s.video.automaticKeyframeInterval; }),
        member<&S::video, &V::automaticKeyframeInterval>(
            "video.automaticKeyframeInterval", flag(),
            [] {
                // The call in place is there to change one flag of the storage before the row
                // takes it. The usage event leaves this flag out but still carries
                // video.keyframeInterval.
                Stored stored =
                    storedAs<&S::video, &V::automaticKeyframeInterval>("defaultExportAutomaticKeyframeInterval");
                stored.inUsageEvent = false;
                return stored;
            }(),
            isH264),
        // Only Photo-JPEG has a quality of its own.
        member<&S::video, &V::quality>("video.quality", real(0, 1),
                                       storedAs<&S::video, &V::quality>("defaultExportVideoQuality"),
                                       [](const S &s, Stage) { return s.video.codec == Codec::JPEG; }),
        // An mp4 movie carries AAC sound and nothing else.
        member<&S::audio, &A::codec>("audio.codec", choice(enumOptions<S::Audio::Codec>(S::audioCodecCount)),
                                     storedAs<&S::audio, &A::codec>("defaultExportAudioCodec"), nullptr,
                                     [](const S &s) { return s.video.fileFormat != S::Video::FileFormat::mp4; }),
        // The page offers mono and stereo; a stored default may have as many channels as the writer makes.
        member<&S::audio, &A::numberOfChannels>(
            "audio.numberOfChannels", choice({{1, QStringLiteral("mono")}, {2, QStringLiteral("stereo")}}),
            storedAs<&S::audio, &A::numberOfChannels>("defaultExportAudioChannels", Range{1, 8})),
        member<&S::audio, &A::samplingRate>("audio.samplingRate", whole(8000, 192000),
                                            storedAs<&S::audio, &A::samplingRate>("defaultExportAudioSampleRate")),
        // Linear PCM has no bit rate of its own, AAC no bit depth.
        member<&S::audio, &A::bitrate>("audio.bitrate", whole(8, 1536),
                                       storedAs<&S::audio, &A::bitrate>("defaultExportAudioBitrate"),
                                       [](const S &s, Stage) { return s.audio.codec != S::Audio::Codec::linearPCM; }),
        member<&S::audio, &A::bitdepth>("audio.bitdepth", whole(8, 32),
                                        storedAs<&S::audio, &A::bitdepth>("defaultExportAudioBitdepth"),
                                        [](const S &s, Stage) { return s.audio.codec != S::Audio::Codec::AAC; }),
    };
}

std::vector<SVExportSettingsField> makeStoredFields()
{
    // A copy, so the rows appended below do not turn up on the custom page. The call also builds
    // the table of all() if nothing has asked for it yet.
    std::vector<SVExportSettingsField> fields = SVExportSettingsField::all();
    using F = S::File;
    // The rows are gathered in a temporary vector, which lives until the loop ends, because its
    // elements can be moved from; those of a bare initializer list are const and would be copied.
    for (SVExportSettingsField &field : std::vector<SVExportSettingsField>{
             storedOnly<&S::file, &F::srcFileURL>("file.srcFileURL"),
             storedOnly<&S::file, &F::dstFileURL>("file.dstFileURL"),
             storedOnly<&S::file, &F::tmpFolderURL>("file.tmpFolderURL"),
             storedOnly<&S::file, &F::tmpFileURL>("file.tmpFileURL"),
             storedOnly<&S::file, &F::keepTmpFiles>("file.keepTmpFiles"),
             storedOnly<&S::render, &S::Render::fadeDuration>("render.fadeDuration"),
         })
        fields.push_back(std::move(field));
    return fields;
}

// Some keys here are also in all(), with other options or other raw units, so a key from this page
// must be looked up in this page's table. The rows have no `stored`, and loading and saving go
// through storedFields().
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
    // The raw values are whole frames per second, not the hundredths of the custom page's row with
    // the same key: 30 is written as 3000 hundredths. The present rate is not compared first, so
    // setting 30 over 29.97 replaces it.
    fields.push_back({QStringLiteral("render.framerate"),
                      choice({{25, QStringLiteral("25 fps")},
                              {30, QStringLiteral("30 fps")},
                              {50, QStringLiteral("50 fps")},
                              {60, QStringLiteral("60 fps")}}),
                      // A stored rate between two whole ones shows as the whole number below it (29.97 as 29), which
                      // the page then takes to its nearest choice.
                      [](const S &s) { return double(s.render.framerate.hundredths() / 100); },
                      [](S &s, double v) { s.render.framerate = SVFrameRate::fromHundredths(std::llround(v) * 100); }});
    // Each size on this page is meant as 16:9, so the stage alone decides whether the fit shows,
    // and the settings are ignored.
    fields.push_back(renderMode([](const S &, Stage stage) { return SVExportSettingsField::stageIsNot16by9(stage); }));
    if (prores)
        fields.push_back(reduceAliasing());
    return fields;
}

} // namespace

const std::vector<SVExportSettingsField> &SVExportSettingsField::all()
{
    // Built once, on the first call, even when several threads make it. The rows then stay where
    // they are, so pointers from find() remain good while the program runs. The localized titles
    // are also taken at that moment, and a later change of language does not reach them.
    static const std::vector<SVExportSettingsField> fields = makeFields();
    return fields;
}

const std::vector<SVExportSettingsField> &SVExportSettingsField::storedFields()
{
    // Holds copies of the rows of all(), so a row found there is equal to the one here but has
    // another address. Compare rows by key, not by pointer.
    static const std::vector<SVExportSettingsField> fields = makeStoredFields();
    return fields;
}

std::vector<std::pair<QString, QString>> SVExportSettingsField::usageProperties(const SVExportSettings &settings)
{
    // Width and height go out together as the first entry, which is why the loop below passes over
    // both of their rows.
    std::vector<std::pair<QString, QString>> properties{
        {QStringLiteral("render.size"),
         QStringLiteral("%1 x %2").arg(settings.render.width).arg(settings.render.height)}};
    for (const SVExportSettingsField &field : storedFields()) {
        if (!field.stored || !field.stored->inUsageEvent || field.key == QLatin1String("render.width") ||
            field.key == QLatin1String("render.height"))
            continue;
        const QVariant value = field.stored->get(settings);
        QString text;
        switch (field.stored->kind) {
        // A value that is not among the options is reported as its raw number, so the property is
        // not left empty.
        case Kind::choice: {
            const auto &options = field.traits.options;
            const auto option = std::find_if(options.begin(), options.end(),
                                             [&](const auto &entry) { return entry.first == value.toLongLong(); });
            text = option != options.end() ? option->second : QString::number(value.toLongLong());
            break;
        }
        case Kind::flag:
            text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
            break;
        // The frame rate comes here too, although its row is a choice: the kind follows the
        // member's type, so the event carries a number and not a title such as "25 fps".
        // QString::number() keeps six significant digits, so 1.0666667 becomes "1.06667".
        case Kind::real:
            text = QString::number(value.toDouble());
            break;
        // An int64_t member is reported as its number even where its row has titled options.
        case Kind::integer:
            text = QString::number(value.toLongLong());
            break;
        case Kind::url:
            text = value.toUrl().toString();
            break;
        }
        properties.emplace_back(field.key, text);
    }
    return properties;
}

std::pair<QStringView, QStringView> SVExportSettingsField::storedPath() const
{
    // Every key needs its dot: "render.width" has it at 6, which gives "render" and "width". Both
    // views point into this row's `key`, so they must not outlive the row, which matters when it
    // is a temporary copy.
    const qsizetype dot = key.indexOf(QLatin1Char('.'));
    return {QStringView(key).left(dot), QStringView(key).mid(dot + 1)};
}

const std::vector<SVExportSettingsField> &SVExportSettingsField::simplified(bool prores)
{
    // Both forms are built on the first call, whichever is asked for, and afterwards the argument
    // only picks between them.
    static const std::vector<SVExportSettingsField> plain = makeSimplifiedFields(false);
    static const std::vector<SVExportSettingsField> withProRes = makeSimplifiedFields(true);
    return prores ? withProRes : plain;
}

const SVExportSettingsField *SVExportSettingsField::find(QStringView key)
{
    // Searches the custom page's rows only. "file.srcFileURL" and the simplified page's
    // "render.size" are not among them and give null, so pass the table for those.
    return find(all(), key);
}

const SVExportSettingsField *SVExportSettingsField::find(const std::vector<SVExportSettingsField> &table,
                                                         QStringView key)
{
    // The first match wins, so keys have to be unique within a table. The pointer leads into the
    // table handed in and is good only as long as that table lives unchanged.
    for (const SVExportSettingsField &field : table)
        if (field.key == key)
            return &field;
    return nullptr;
}

bool SVExportSettingsField::shapesDiffer(const SVExportSettings &settings, Stage stage)
{
    // Compares height / width of both shapes by multiplying crosswise, so a stage of zero size
    // causes no division by zero. With square pixels, 1920 x 1080 on a 1280 x 720 stage gives
    // 1382400 on both sides: the same shape. Adding 0.5 before the cut to a whole number absorbs
    // small floating-point errors, but not a side rounded to even pixels: 854 x 480 on 1920 x 1080
    // gives 921600 against 922320 and counts as different.
    const double a = double(settings.render.height) * double(stage.width) + 0.5;
    const double b = settings.render.pixelAspectRatio * double(settings.render.width) * double(stage.height) + 0.5;
    // Converting an infinity or a NaN to int64_t is undefined, so such a pixel aspect ratio is
    // caught first and counts as another shape, which keeps the fit visible.
    if (!std::isfinite(a) || !std::isfinite(b))
        return true;
    return int64_t(a) != int64_t(b);
}

bool SVExportSettingsField::stageIsNot16by9(Stage stage)
{
    // Exact in whole numbers, with no tolerance: 1366 x 768 gives 12294 against 12288 and is not
    // 16:9. An empty stage of 0 x 0 gives 0 on both sides and counts as 16:9.
    return stage.width * 9 != stage.height * 16;
}

int SVExportSettingsField::sizeClass(int64_t height)
{
    // The limits lie halfway between neighbouring sizes, and the halfway height goes to the larger
    // one: 599 is 480, 600 is 720, and 1440 is 1080. Zero and negative heights fall to 480. The
    // settings' own height is not changed by this, so 1440 stays 1440 until a size is picked.
    return height < 600 ? 480 : height < 900 ? 720 : height < 1620 ? 1080 : 2160;
}
