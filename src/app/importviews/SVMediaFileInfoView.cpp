/*
 * Turns a media file's facts into labelled rows and lays them out in a form once, while the widget
 * is being built. info() decides between picture, movie and sound, gathers the file's own facts in
 * one PlistDictionary, lays the caller's metadata over them and hands the result to the matching
 * row builder. A builder leaves out a row when the facts it needs are missing or of another type.
 * The constructor keeps the rows in m_rows and their addresses and actions in hashes keyed by row
 * index, which the lookups by label use afterwards. m_url has to be set before info() runs, since
 * paths, sizes and what may be opened are judged by it.
 */
#include "SVMediaFileInfoView.h"

#include "document/SVTypeIdentifier.h"
#include "import/SVDraggedFile.h"
#include "layers/SVImageObject.h"
#include "layers/SVVideoObject.h"
#include "slideshow/SVAudioObject.h"
#include "tokens/SVTextTokenObserverImageMetadata.h"

#include "platform/coding/PlistValue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MetadataKeys.h"
#include "platform/media/AudioMetadataReader.h"
#include "platform/media/ImageFactsReader.h"
#include "platform/media/ImageMetadataReader.h"
#include "platform/media/StreamFacts.h"
#include "platform/widgets/FileViewer.h"
#include "platform/widgets/HVTimeCodeFormatter.h"

#include <QColorSpace>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFormLayout>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <cmath>

namespace {

namespace keys = platform::metadata;
using platform::PlistDictionary;
using platform::PlistValue;

// The string table that the row labels, the units and the channel layout names are looked up in.
const QString table = QStringLiteral("SVMediaFileInfoView");

// Takes literal keys only as Latin-1. A key known only at run time, such as a channel layout, goes
// to platform::localized directly with the same table.
QString localized(const char *key)
{
    return platform::localized(QString::fromLatin1(key), table);
}

// The returned pointer refers into `facts` and is null when the key is absent, so the typed
// readers below test it before asking for a type.
const PlistValue *fact(const PlistDictionary &facts, QLatin1String key)
{
    return facts.find(QString(key));
}

// A text fact; with `nonEmpty`, an empty text counts as none.
std::optional<QString> textFact(const PlistDictionary &facts, QLatin1String key, bool nonEmpty = false)
{
    const PlistValue *value = fact(facts, key);
    const QString *text = value ? value->stringIf() : nullptr;
    // A value of another type counts as missing, not as something to convert: a number under a
    // text key gives no row.
    if (!text || (nonEmpty && text->isEmpty()))
        return std::nullopt;
    return *text;
}

// A number fact of any kind; none for other types.
std::optional<double> realFact(const PlistDictionary &facts, QLatin1String key)
{
    const PlistValue *value = fact(facts, key);
    // Integers and reals both pass here, so a caller may give a duration as 12 or as 12.5.
    if (!value || !value->isNumber())
        return std::nullopt;
    return value->toReal();
}

// Stricter than realFact: a real such as 44100.0 gives none, so sample rate, channel count, bit
// rate and stored file size must be inserted as integers to be seen.
std::optional<qint64> integerFact(const PlistDictionary &facts, QLatin1String key)
{
    const PlistValue *value = fact(facts, key);
    if (!value || value->type() != PlistValue::Type::integer)
        return std::nullopt;
    return value->toInteger();
}

// The first element of a list of texts with at least one element; none when the fact is no such list.
std::optional<QString> firstOfTexts(const PlistDictionary &facts, QLatin1String key)
{
    const PlistValue *value = fact(facts, key);
    const platform::PlistArray *list = value ? value->arrayIf() : nullptr;
    if (!list || list->empty())
        return std::nullopt;
    // One entry that is no text rejects the whole list, even when the first entry is fine: {"a",
    // 5} gives none. After this loop the front element is known to be a text, so it can be
    // dereferenced without a test.
    for (const PlistValue &entry : *list) {
        if (!entry.stringIf())
            return std::nullopt;
    }
    return *list->front().stringIf();
}

// The address a text makes, when it makes one.
std::optional<QUrl> addressOf(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    // Strict mode refuses malformed text, for example one with a bare space, instead of repairing
    // it. A relative text such as "photo.jpg" is still valid, so a result here does not mean that
    // the address may be opened; opening() decides that.
    const QUrl url(*text, QUrl::StrictMode);
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

// The value at a dotted key path ("{TIFF}.Make"): each step looks in the last dictionary met on the way, so a
// path whose dictionary is missing finds a top-level entry of its last name.
const PlistValue *valueFor(const PlistDictionary &dictionary, const QString &keyPath)
{
    const PlistDictionary *current = &dictionary;
    const PlistValue *value = nullptr;
    for (const QString &component : keyPath.split(QLatin1Char('.'))) {
        // `value` is overwritten at every step, so only the last component decides the result. For
        // "{TIFF}.Make" the first step finds the dictionary and moves `current` into it, and the
        // second looks up "Make" there; if "Make" is absent the result is null, not the "{TIFF}"
        // dictionary.
        value = current->find(component);
        if (value) {
            if (const PlistDictionary *nested = value->dictionaryIf())
                current = nested;
        }
    }
    return value;
}

// Goes through QVariant so that numbers and texts can be shown alike, as with a pixel width held
// as an integer or passed as a text.
QString textOf(const PlistValue &value)
{
    return value.toVariant().toString();
}

// A date in the EXIF form or an ISO one.
std::optional<QDateTime> dateOf(const QString &text)
{
    // The EXIF form has to be tried by its own pattern, because it separates year, month and day
    // with colons, which the ISO parser does not accept.
    QDateTime date = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!date.isValid())
        date = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

// The number with at most two fraction digits, trailing zeros dropped ("25", "29.97").
QString trimmedNumber(double value)
{
    // Two digits are asked for first and then cut back: 25 becomes "25.00" and ends as "25", 44.1
    // becomes "44.10" and ends as "44.1", and 29.97 stays.
    QString text = QLocale().toString(value, 'f', 2);
    const QChar point = QLocale().decimalPoint().front();
    // Zeros are dropped only from a text with a decimal point; without this test a whole number
    // such as "100" would be cut to "1". The point is the locale's own, so "25,00" is handled as
    // well.
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(1);
    }
    return text;
}

QString durationText(double seconds)
{
    HVTimeCodeFormatter &formatter = HVTimeCodeFormatter::timecodeFormatter();
    // Set on each call, since the formatter is an object obtained by reference and its setting is
    // not this function's own. A time for which it gives no text is shown as "-".
    formatter.setAllowsFloats(false);
    return formatter.string(seconds).value_or(QStringLiteral("-"));
}

std::optional<qint64> fileSize(const PlistDictionary &facts, const QUrl &url)
{
    // The stored size comes first, so a size in the caller's metadata wins and also works for a
    // URL that is not local. The disk is asked only when there is none.
    if (const std::optional<qint64> stored = integerFact(facts, keys::fileSizeKey))
        return stored;
    const QFileInfo info(url.toLocalFile());
    // A directory, a missing file or a remote URL has no size, which is told apart from an empty
    // file, whose size is 0.
    if (!url.isLocalFile() || !info.isFile())
        return std::nullopt;
    return info.size();
}

// The names of the codecs the file's information knows, by the decoder's name; none for any other.
std::optional<QString> videoCodecName(const QString &codec, const QString &profile)
{
    if (codec == QLatin1String("hevc"))
        return QStringLiteral("HEVC Video");
    if (codec == QLatin1String("h264"))
        return QStringLiteral("H264 Video");
    if (codec == QLatin1String("mjpeg"))
        return QStringLiteral("JPEG Video");
    // The profile matters for ProRes alone. One that is not listed leaves this block and ends as
    // none, so the codec is left out of the row instead of being shown under a wrong name.
    if (codec == QLatin1String("prores")) {
        if (profile == QLatin1String("Standard"))
            return QStringLiteral("ProRes 422 Video");
        if (profile == QLatin1String("HQ"))
            return QStringLiteral("ProRes 422 HQ Video");
        if (profile == QLatin1String("4444"))
            return QStringLiteral("ProRes 444 Video");
    }
    return std::nullopt;
}

std::optional<QString> audioCodecName(const QString &codec)
{
    // Built on the first call and kept for later ones, as is the expression below.
    static const QHash<QString, QString> names{
        {QStringLiteral("mp1"), QStringLiteral("MPEG-1 Audio")},
        {QStringLiteral("mp2"), QStringLiteral("MPEG-2 Audio")},
        {QStringLiteral("mp3"), QStringLiteral("MPEG-3 Audio")},
        {QStringLiteral("aac"), QStringLiteral("AAC Audio")},
        {QStringLiteral("ac3"), QStringLiteral("AC-3 Audio")},
        {QStringLiteral("alac"), QStringLiteral("Apple Lossless Audio")},
    };
    if (const auto found = names.constFind(codec); found != names.constEnd())
        return *found;
    // Linear samples of any width and order: "pcm_s16le", "pcm_f32be", "pcm_u8"; not the companded ones.
    static const QRegularExpression linear(QStringLiteral("^pcm_[suf][0-9]+(le|be)?(planar)?$"));
    // "pcm_s16le" matches as "s", "16", "le". "pcm_mulaw" and "pcm_alaw" fail, because "pcm_" must
    // be followed by s, u or f and then a digit.
    if (linear.match(codec).hasMatch())
        return QStringLiteral("Linear PCM Audio");
    return std::nullopt;
}

// The channels as they are arranged: one is mono, up to two stereo, more by their layout ("5.1"), or by
// their number when the layout is not known, since calling six channels stereo would be wrong.
QString channelsText(const PlistDictionary &facts, qint64 channels)
{
    if (channels == 1)
        return localized("mono");
    if (channels <= 2)
        return localized("stereo");
    // The layout is itself the key to translate. An empty layout counts as unknown and falls
    // through to the number, so six channels read "6" and the word for channels.
    if (const std::optional<QString> layout = textFact(facts, keys::audioChannelLayoutKey, true))
        return platform::localized(*layout, table);
    return QString::number(channels) + QLatin1Char(' ') + localized("channels");
}

// Copies only what the stream reader knows. Zero, negative or empty members are not inserted,
// which keeps rows such as a length of 0 or an empty codec from appearing.
void addStreamFacts(PlistDictionary &facts, const QString &path)
{
    const std::optional<platform::media::StreamFacts> streams = platform::media::readStreamFacts(path);
    if (!streams)
        return;
    if (streams->duration > 0)
        facts.insert(QString(keys::durationKey), streams->duration);
    // Width and height go in together or not at all, as videoInfo needs both for its size row.
    if (!streams->pixelSize.isEmpty()) {
        facts.insert(QString(keys::widthKey), streams->pixelSize.width());
        facts.insert(QString(keys::heightKey), streams->pixelSize.height());
    }
    if (streams->frameRate > 0)
        facts.insert(QString(keys::fpsKey), streams->frameRate);
    if (!streams->videoCodec.isEmpty())
        facts.insert(QString(keys::videoCodecKey), streams->videoCodec);
    if (!streams->videoProfile.isEmpty())
        facts.insert(QString(keys::videoProfileKey), streams->videoProfile);
    if (!streams->audioCodec.isEmpty())
        facts.insert(QString(keys::audioCodecKey), streams->audioCodec);
    if (streams->sampleRate > 0)
        facts.insert(QString(keys::audioSampleRateKey), streams->sampleRate);
    if (streams->channelCount > 0)
        facts.insert(QString(keys::audioChannelCountKey), streams->channelCount);
    if (!streams->channelLayout.isEmpty())
        facts.insert(QString(keys::audioChannelLayoutKey), streams->channelLayout);
    // Bits a second become whole kilobits, the unit the Bitrate row prints: 128000 gives 128 and
    // 192500 rounds to 193. qRound64 also keeps the fact an integer, which integerFact requires.
    if (streams->bitRate > 0)
        facts.insert(QString(keys::audioBitRateKey), qRound64(double(streams->bitRate) / 1000.0));
}

// The tags of a movie or sound under the fact keys; the first of `names` a file has gives the fact.
void addTags(PlistDictionary &facts, const QString &path)
{
    const QMap<QString, QString> tags = platform::media::AudioMetadataReader::metadata(path).tags;
    // Tries the names in order and stops at the first with text. Values are trimmed before the
    // test, so a tag of blanks does not hide the next name: a blank "description" lets "comment"
    // through. When no name has text, the key stays absent.
    const auto put = [&](QLatin1String key, std::initializer_list<const char *> names) {
        for (const char *name : names) {
            const QString text = tags.value(QString::fromLatin1(name)).trimmed();
            if (!text.isEmpty()) {
                facts.insert(QString(key), text);
                return;
            }
        }
    };
    put(keys::titleKey, {"title"});
    put(keys::albumKey, {"album"});
    put(keys::genreKey, {"genre"});
    put(keys::copyrightKey, {"copyright"});
    put(keys::descriptionKey, {"description", "comment"});
    put(keys::tempoKey, {"tbpm", "bpm"});
    put(keys::keySignatureKey, {"tkey", "initialkey", "key"});
    put(keys::timeSignatureKey, {"time_signature", "timesignature"});
    // The artist is stored as a list with one element, not as a plain text, because the row
    // builders read authorsKey with firstOfTexts.
    const QString artist = tags.value(QStringLiteral("artist")).trimmed();
    if (!artist.isEmpty())
        facts.insert(QString(keys::authorsKey), platform::PlistArray{PlistValue(artist)});
}

} // namespace

// The gate for addresses that come from metadata. Asking for a host as well as the scheme turns
// away texts that carry a web scheme but name no server; schemes other than http and https are
// refused whatever else they contain.
bool SVMediaFileInfoView::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// Returns a reference to one static function shared by all views, so assigning to the result sets
// the handler for each of them. Rows look it up when clicked, so a handler set after a view was
// built still takes effect.
std::function<void(const QUrl &)> &SVMediaFileInfoView::openLink()
{
    static std::function<void(const QUrl &)> open;
    return open;
}

PlistDictionary SVMediaFileInfoView::imageMetadata(const QString &path)
{
    PlistDictionary facts = SVTextTokenObserverImageMetadata::metadataOfFile(path);
    // Gives up only when there are neither metadata nor a file. A picture without metadata goes
    // on, since its pixel size, format and profile can still be read.
    if (facts.isEmpty() && !QFileInfo(path).isFile())
        return facts;
    const platform::media::ImageFacts image = platform::media::ImageFactsReader::facts(path);
    // The size read from the picture replaces a "PixelWidth" or "PixelHeight" from the metadata;
    // when it cannot be read, the metadata's values stay.
    if (!image.pixelSize.isEmpty()) {
        facts.insert(QStringLiteral("PixelWidth"), image.pixelSize.width());
        facts.insert(QStringLiteral("PixelHeight"), image.pixelSize.height());
    }
    // The stored format without decoding the pixels: bits of one component and the colour model.
    const QImage::Format format = QImageReader(path).imageFormat();
    if (format != QImage::Format_Invalid) {
        const bool gray = format == QImage::Format_Grayscale8 || format == QImage::Format_Grayscale16 ||
                          format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
        // The bits of one component, not of a whole pixel: Format_RGBA64 has four components of 16
        // bits and gives 16. Formats not named below count as 8.
        int depth = 8;
        if (format == QImage::Format_Grayscale16 || format == QImage::Format_RGBX64 ||
            format == QImage::Format_RGBA64 || format == QImage::Format_RGBA64_Premultiplied ||
            format == QImage::Format_RGBX16FPx4 || format == QImage::Format_RGBA16FPx4 ||
            format == QImage::Format_RGBA16FPx4_Premultiplied)
            depth = 16;
        else if (format == QImage::Format_RGBX32FPx4 || format == QImage::Format_RGBA32FPx4 ||
                 format == QImage::Format_RGBA32FPx4_Premultiplied)
            depth = 32;
        else if (format == QImage::Format_Mono || format == QImage::Format_MonoLSB)
            depth = 1;
        // Depth and model are inserted as a pair because imageInfo shows the Color row only with
        // both. Format_Grayscale16 gives 16 and "Gray".
        facts.insert(QStringLiteral("Depth"), depth);
        facts.insert(QStringLiteral("ColorModel"), gray ? QStringLiteral("Gray") : QStringLiteral("RGB"));
    }
    // The name of the embedded colour profile; a profile the colour system cannot read has none.
    if (const QByteArray icc = platform::media::ImageMetadataReader::iccProfile(path); !icc.isEmpty()) {
        const QColorSpace space = QColorSpace::fromIccProfile(icc);
        if (space.isValid() && !space.description().isEmpty())
            facts.insert(QStringLiteral("ProfileName"), space.description());
    }
    // The TIFF description is preferred. The IPTC caption is asked when it is absent or no text,
    // and its name keeps the slash because valueFor splits at dots only.
    const PlistValue *description = valueFor(facts, QStringLiteral("{TIFF}.ImageDescription"));
    if (!description || !description->stringIf())
        description = valueFor(facts, QStringLiteral("{IPTC}.Caption/Abstract"));
    if (description && description->stringIf())
        facts.insert(QString(keys::descriptionKey), *description);
    // Lifts the f-number and the exposure time out of the nested EXIF dictionary to the flat keys
    // that imageInfo reads. Entries that are not numbers are passed over, so those rows stay away
    // unless the caller supplies the facts.
    if (const PlistValue *exif = facts.find(QString(keys::exifDictionary)); exif && exif->dictionaryIf()) {
        const PlistDictionary &entries = *exif->dictionaryIf();
        if (const PlistValue *fNumber = entries.find(QStringLiteral("FNumber")); fNumber && fNumber->isNumber())
            facts.insert(QString(keys::exifApertureKey), fNumber->toReal());
        if (const PlistValue *time = entries.find(QStringLiteral("ExposureTime")); time && time->isNumber())
            facts.insert(QString(keys::exifExposureTimeKey), time->toReal());
    }
    return facts;
}

PlistDictionary SVMediaFileInfoView::videoMetadata(const QString &path)
{
    PlistDictionary facts;
    // An empty path ends here too, so a URL that is not local has no facts of its own and shows
    // only what the caller passed.
    if (!QFileInfo(path).isFile())
        return facts;
    addStreamFacts(facts, path);
    addTags(facts, path);
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    // The default type is the one given to content that nothing recognises; its comment would tell
    // the user nothing, so no Kind fact is stored.
    if (type.isValid() && !type.isDefault() && !type.comment().isEmpty())
        facts.insert(QString(keys::kindKey), type.comment());
    const QStringList origins = platform::media::ImageMetadataReader::whereFroms(path);
    // The list is inserted only with at least one origin, in the same form that firstOfTexts
    // expects for the Source row.
    if (!origins.isEmpty()) {
        platform::PlistArray list;
        for (const QString &origin : origins)
            list.emplace_back(origin);
        facts.insert(QString(keys::whereFromsKey), PlistValue(std::move(list)));
    }
    return facts;
}

PlistDictionary SVMediaFileInfoView::audioMetadata(const QString &path)
{
    // A sound's facts are those of a movie without pictures.
    return videoMetadata(path);
}

SVMediaFileInfoView::Row SVMediaFileInfoView::opening(const char *label, const QString &text, const QUrl &address) const
{
    // An address read from a file or its metadata opens only when it is a web address; the file itself, named
    // by its own URL, may be opened too.
    if (!isWebAddress(address) && !(address == m_url && m_url.isLocalFile()))
        return Row{localized(label), text, std::nullopt, {}};
    // The address is captured by value, because the parameter is gone by the time of a click.
    return Row{localized(label), text, address, [address] {
                   if (openLink())
                       openLink()(address);
                   else
                       QDesktopServices::openUrl(address);
               }};
}

// Only the first recorded origin is used. When it makes no valid address there is no row at all,
// and each caller decides what to show instead.
std::optional<SVMediaFileInfoView::Row> SVMediaFileInfoView::sourceFromAddress(const PlistDictionary &facts) const
{
    const std::optional<QUrl> origin = addressOf(firstOfTexts(facts, keys::whereFromsKey));
    if (!origin)
        return std::nullopt;
    const QString host = origin->host();
    // The host alone is shown to keep the row short, while the link keeps the full address. An
    // origin without a host is shown whole, and opening() refuses it as a web address.
    return opening("Source", host.isEmpty() ? origin->toString(QUrl::FullyEncoded) : host, *origin);
}

// The rows shared by pictures and movies. The Source row is there in each case: without an origin
// it shows the file name and opens the file itself, provided that m_url is local.
void SVMediaFileInfoView::addSourceAndPhotographer(QList<Row> &rows, const PlistDictionary &facts) const
{
    if (std::optional<Row> source = sourceFromAddress(facts))
        rows.append(std::move(*source));
    else
        rows.append(opening("Source", m_url.fileName(), m_url));
    if (const std::optional<QString> author = firstOfTexts(facts, keys::authorsKey)) {
        // The photographer's address needs a name to hang on: an address without an author gives
        // no row, and an author without a usable address gives plain text.
        if (const std::optional<QUrl> address = addressOf(firstOfTexts(facts, keys::authorAddressesKey)))
            rows.append(opening("Photographer", *author, *address));
        else
            rows.append(Row{localized("Photographer"), *author, std::nullopt, {}});
    }
    if (const std::optional<QString> description = textFact(facts, keys::descriptionKey))
        rows.append(Row{localized("Description"), *description, std::nullopt, {}});
    if (const std::optional<QString> copyright = textFact(facts, keys::copyrightKey))
        rows.append(Row{localized("Copyright"), *copyright, std::nullopt, {}});
}

// With pixels the text is "1920×1080" followed by the file size in brackets; with an empty
// `pixels`, as for a sound, it is the file size alone. An unknown file size drops the whole row,
// the pixels included.
std::optional<SVMediaFileInfoView::Row> SVMediaFileInfoView::sizeRow(const PlistDictionary &facts,
                                                                     const QString &pixels) const
{
    const std::optional<qint64> bytes = fileSize(facts, m_url);
    if (!bytes)
        return std::nullopt;
    const QString size = QLocale().formattedDataSize(*bytes);
    return Row{localized("Size"),
               pixels.isEmpty() ? size : pixels + QStringLiteral(" (") + size + QLatin1Char(')'),
               std::nullopt,
               {}};
}

QList<SVMediaFileInfoView::Row> SVMediaFileInfoView::imageInfo(const PlistDictionary &facts) const
{
    QList<Row> rows;
    addSourceAndPhotographer(rows, facts);
    const PlistValue *width = facts.find(QStringLiteral("PixelWidth"));
    const PlistValue *height = facts.find(QStringLiteral("PixelHeight"));
    if (width && height) {
        if (std::optional<Row> size = sizeRow(facts, textOf(*width) + QChar(0x00D7) + textOf(*height)))
            rows.append(std::move(*size));
    }
    // Four sources are tried in order: the capture date, the EXIF original date, the creation date
    // as text and the creation date as a date value. Each later one is used only while `date` is
    // empty, so a text that does not parse makes way for the next.
    std::optional<QDateTime> date;
    if (const std::optional<QString> captured = textFact(facts, keys::exifCaptureDateKey))
        date = dateOf(*captured);
    if (const PlistValue *original = valueFor(facts, QStringLiteral("{Exif}.DateTimeOriginal"));
        !date && original && original->stringIf())
        date = dateOf(*original->stringIf());
    if (const std::optional<QString> created = textFact(facts, keys::creationDateKey); !date && created)
        date = dateOf(*created);
    // The same key as above may hold a real date value instead of a text, for which textFact gives
    // none.
    if (const PlistValue *created = fact(facts, keys::creationDateKey);
        !date && created && created->type() == PlistValue::Type::date && created->toDate().isValid())
        date = created->toDate();
    if (date)
        rows.append(Row{localized("Date"), QLocale().toString(*date, QLocale::ShortFormat), std::nullopt, {}});
    if (const std::optional<double> aperture = realFact(facts, keys::exifApertureKey)) {
        // The number can be present and still have no text to show; an empty result gives no row.
        // The exposure time is treated alike.
        if (const QString text = SVTextTokenObserverImageMetadata::apertureText(*aperture); !text.isEmpty())
            rows.append(Row{localized("Aperture"), text, std::nullopt, {}});
    }
    if (const std::optional<double> exposure = realFact(facts, keys::exifExposureTimeKey)) {
        if (const QString text = SVTextTokenObserverImageMetadata::exposureTimeText(*exposure); !text.isEmpty())
            rows.append(Row{localized("Exposure Time"), text, std::nullopt, {}});
    }
    const PlistValue *depth = facts.find(QStringLiteral("Depth"));
    const PlistValue *model = facts.find(QStringLiteral("ColorModel"));
    if (depth && model) {
        // Joined as depth, "bit" and model, then the profile in brackets when it has a name, for
        // example 8, "bit", "RGB" and the profile.
        QString color = textOf(*depth) + localized("bit") + QLatin1Char(' ') + textOf(*model);
        if (const PlistValue *profile = facts.find(QStringLiteral("ProfileName")))
            color += QStringLiteral(" (") + textOf(*profile) + QLatin1Char(')');
        rows.append(Row{localized("Color"), color, std::nullopt, {}});
    }
    const PlistValue *make = valueFor(facts, QStringLiteral("{TIFF}.Make"));
    const PlistValue *cameraModel = valueFor(facts, QStringLiteral("{TIFF}.Model"));
    // Maker and model have to be present together; one of them alone gives no Camera row.
    if (make && cameraModel)
        rows.append(
            Row{localized("Camera"), textOf(*make) + QLatin1Char(' ') + textOf(*cameraModel), std::nullopt, {}});
    return rows;
}

QList<SVMediaFileInfoView::Row> SVMediaFileInfoView::videoInfo(const PlistDictionary &facts) const
{
    QList<Row> rows;
    addSourceAndPhotographer(rows, facts);
    const PlistValue *width = fact(facts, keys::widthKey);
    const PlistValue *height = fact(facts, keys::heightKey);
    if (width && height) {
        if (std::optional<Row> size = sizeRow(facts, textOf(*width) + QChar(0x00D7) + textOf(*height)))
            rows.append(std::move(*size));
    }
    if (const std::optional<double> duration = realFact(facts, keys::durationKey))
        rows.append(Row{localized("Duration"), durationText(*duration), std::nullopt, {}});
    if (const std::optional<double> fps = realFact(facts, keys::fpsKey))
        rows.append(
            Row{localized("Framerate"), trimmedNumber(*fps) + QLatin1Char(' ') + localized("fps"), std::nullopt, {}});
    if (const std::optional<QString> kind = textFact(facts, keys::kindKey))
        rows.append(Row{localized("Kind"), *kind, std::nullopt, {}});
    QString codecs;
    // An unknown video codec leaves `codecs` empty, so the comma is added only when a name stands
    // before it: "H264 Video, AAC Audio" with both known, "AAC Audio" with only the second.
    if (const std::optional<QString> video = textFact(facts, keys::videoCodecKey)) {
        const QString profile = textFact(facts, keys::videoProfileKey).value_or(QString());
        codecs = videoCodecName(*video, profile).value_or(QString());
    }
    if (const std::optional<QString> audio = textFact(facts, keys::audioCodecKey)) {
        if (const std::optional<QString> name = audioCodecName(*audio))
            codecs += (codecs.isEmpty() ? QString() : QStringLiteral(", ")) + *name;
    }
    if (!codecs.isEmpty())
        rows.append(Row{localized("Codec"), codecs, std::nullopt, {}});
    return rows;
}

QList<SVMediaFileInfoView::Row> SVMediaFileInfoView::audioInfo(const PlistDictionary &facts) const
{
    QList<Row> rows;
    if (const std::optional<QString> title = textFact(facts, keys::titleKey, true)) {
        std::function<void()> reveal;
        if (m_url.isLocalFile()) {
            // The row has an action but no address, so activate() works on it while link() returns
            // none. The handler is read at the click, which lets setRevealHandler be called after
            // construction although the rows are already built.
            reveal = [this] {
                if (m_reveal)
                    m_reveal(m_url);
                else
                    platform::FileViewer::reveal(m_url);
            };
        }
        rows.append(Row{localized("Title"), *title, std::nullopt, std::move(reveal)});
    }
    if (std::optional<Row> source = sourceFromAddress(facts))
        rows.append(std::move(*source));
    if (const std::optional<QString> artist = firstOfTexts(facts, keys::authorsKey); artist && !artist->isEmpty())
        rows.append(Row{localized("Artist"), *artist, std::nullopt, {}});
    const auto addText = [&](const char *label, QLatin1String key) {
        if (const std::optional<QString> text = textFact(facts, key, true))
            rows.append(Row{localized(label), *text, std::nullopt, {}});
    };
    addText("Album", keys::albumKey);
    addText("Genre", keys::genreKey);
    addText("Copyright", keys::copyrightKey);
    if (const std::optional<double> duration = realFact(facts, keys::durationKey))
        rows.append(Row{localized("Duration"), durationText(*duration), std::nullopt, {}});
    if (std::optional<Row> size = sizeRow(facts, QString()))
        rows.append(std::move(*size));
    addText("BPM", keys::tempoKey);
    addText("Key", keys::keySignatureKey);
    addText("Meter", keys::timeSignatureKey);
    const std::optional<qint64> rate = integerFact(facts, keys::audioSampleRateKey);
    const std::optional<qint64> channels = integerFact(facts, keys::audioChannelCountKey);
    // Rate and channels share one row, so both are needed. 48000 samples with two channels give
    // "48", the unit, a comma and the word for stereo.
    if (rate && channels) {
        // The rate in kilohertz: 44100 samples a second read "44.1 kHz".
        rows.append(Row{localized("Format"),
                        trimmedNumber(double(*rate) / 1000.0) + QLatin1Char(' ') + localized("kHz") +
                            QStringLiteral(", ") + channelsText(facts, *channels),
                        std::nullopt,
                        {}});
    }
    if (const std::optional<qint64> bitRate = integerFact(facts, keys::audioBitRateKey))
        rows.append(Row{localized("Bitrate"),
                        QString::number(*bitRate) + QLatin1Char(' ') + localized("kbit/s"),
                        std::nullopt,
                        {}});
    return rows;
}

QList<SVMediaFileInfoView::Row> SVMediaFileInfoView::info(const SVMediaObject *mediaObject,
                                                          const PlistDictionary &metadata) const
{
    const QString path = m_url.isLocalFile() ? m_url.toLocalFile() : QString();
    // The type is looked up only for a local file. For any other URL the class of the media object
    // alone decides the kind.
    const std::optional<QString> type = path.isEmpty() ? std::nullopt : SVTypeIdentifier::forFile(path);
    enum class Kind { none, image, video, audio } kind = Kind::none;
    // The object's class and the file's type are joined by "or" and tried in the order picture,
    // movie, sound, so the first match wins. A null mediaObject is allowed: the casts give null
    // and the type decides.
    if (dynamic_cast<const SVImageObject *>(mediaObject) || SVDraggedFile::isImageType(type))
        kind = Kind::image;
    else if (dynamic_cast<const SVVideoObject *>(mediaObject) || SVDraggedFile::isVideoType(type))
        kind = Kind::video;
    else if (dynamic_cast<const SVAudioObject *>(mediaObject) || SVDraggedFile::isAudioType(type))
        kind = Kind::audio;
    // An unrecognised file gives an empty list even when metadata was passed, and so an empty
    // form.
    if (kind == Kind::none)
        return {};
    PlistDictionary facts = kind == Kind::image   ? imageMetadata(path)
                            : kind == Kind::video ? videoMetadata(path)
                                                  : audioMetadata(path);
    // What the caller passes is what the model holds: it wins over the file's own.
    for (const auto &[key, value] : metadata)
        facts.insert(key, value);
    return kind == Kind::image ? imageInfo(facts) : kind == Kind::video ? videoInfo(facts) : audioInfo(facts);
}

SVMediaFileInfoView::SVMediaFileInfoView(const std::shared_ptr<SVMediaObject> &mediaObject, const QUrl &url,
                                         const PlistDictionary &metadata, QWidget *parent)
    : QWidget(parent), m_url(url)
{
    setObjectName(QStringLiteral("SVMediaFileInfoView"));
    const QList<Row> rows = info(mediaObject.get(), metadata);
    auto *form = new QFormLayout(this);
    for (const Row &row : rows) {
        // Taken before the append, so it is the position the row is about to get. m_links and
        // m_actions use the same number, so m_rows must keep its order and length after this loop.
        const int index = int(m_rows.size());
        m_rows.append({row.label, row.text});
        if (row.link)
            m_links.insert(index, *row.link);
        if (row.action)
            m_actions.insert(index, row.action);
        auto *field = new QLabel(this);
        field->setWordWrap(true);
        if (row.action) {
            // A row with an action reads as a link; the action, not the link's address, decides what happens.
            field->setTextFormat(Qt::RichText);
            // The text may come from tags inside the file, so it is escaped before it is put into
            // rich text; otherwise a title containing "<b>" would be read as markup. The "#" is
            // only a placeholder that makes the label emit linkActivated.
            field->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(row.text.toHtmlEscaped()));
            field->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::TextSelectableByMouse);
            // The action is copied into the connection, because `rows` ends with the constructor.
            // With this view as context, the connection ends with the view.
            connect(field, &QLabel::linkActivated, this, [action = row.action] { action(); });
        } else {
            // Set explicitly, because QLabel's default format guesses from the text and could show
            // a description that looks like markup as rich text.
            field->setTextFormat(Qt::PlainText);
            field->setText(row.text);
            field->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
        form->addRow(row.label, field);
    }
}

// Gives the labels as shown, already translated, so link(), value() and activate() have to be
// asked with the translated label and not with the key.
QStringList SVMediaFileInfoView::labels() const
{
    QStringList result;
    for (const auto &row : m_rows)
        result.append(row.first);
    return result;
}

std::optional<QUrl> SVMediaFileInfoView::link(const QString &label) const
{
    const int index = int(labels().indexOf(label));
    if (index < 0)
        return std::nullopt;
    // A label can exist without an address, so the row's index is looked up again in m_links: a
    // plain row and a missing row both give none.
    const auto found = m_links.constFind(index);
    return found == m_links.constEnd() ? std::nullopt : std::optional<QUrl>(*found);
}

bool SVMediaFileInfoView::activate(const QString &label)
{
    const int index = int(labels().indexOf(label));
    const auto found = m_actions.constFind(index);
    // A negative index means that the label is unknown; a row without an action is not in
    // m_actions. Nothing runs in either case.
    if (index < 0 || found == m_actions.constEnd())
        return false;
    (*found)();
    return true;
}

QString SVMediaFileInfoView::value(const QString &label) const
{
    for (const auto &[rowLabel, text] : m_rows) {
        if (rowLabel == label)
            return text;
    }
    // Also what a row with an empty text returns, so labels() is the way to tell whether the row
    // exists.
    return QString();
}
