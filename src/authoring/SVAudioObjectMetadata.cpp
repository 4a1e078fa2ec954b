/*
 * Turns the tags of an audio file into a map of typed values and copies some of them onto an audio
 * item. The import picks a source file from the item's references, has metadata() read it, and
 * hands title, authors, album and addresses to the item's setters. metadata() works by fallback:
 * the reader's own figures or a dedicated tag come first, and the comment text is parsed only for
 * what is still open. The type a value is stored with matters, because the import checks it before
 * using the value. Nothing is cached, so each call reads the file again.
 */
#include "SVAudioObjectMetadata.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "slideshow/SVAudioObject.h"

#include "platform/media/AudioMetadataReader.h"
#include "platform/media/ImageMetadataReader.h"

#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

#include <cmath>

namespace {

using Key = SVAudioObjectMetadata::MetadataKey;

// The first of the tags that is present.
std::optional<QString> firstTag(const QMap<QString, QString> &tags, std::initializer_list<const char *> names)
{
    // The order of the names is their priority. The lookup is case-sensitive, and a tag that is
    // present but empty still wins over later names.
    for (const char *name : names) {
        const auto found = tags.constFind(QString::fromLatin1(name));
        if (found != tags.constEnd())
            return *found;
    }
    return std::nullopt;
}

std::optional<double> numberIn(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Web addresses in a text: whole http, https and ftp addresses.
QList<QUrl> urlsIn(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(\b(?:https?|ftp)://[^\s<>"']+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QList<QUrl> urls;
    for (auto match = pattern.globalMatch(text); match.hasNext();) {
        // Strict parsing rejects a malformed address instead of repairing it, so such a match is
        // dropped.
        const QUrl url(match.next().captured(0), QUrl::StrictMode);
        if (url.isValid() && !url.host().isEmpty())
            urls.append(url);
    }
    return urls;
}

bool existingFile(const std::optional<QUrl> &url)
{
    return url && url->isLocalFile() && QFileInfo(url->toLocalFile()).isFile();
}

} // namespace

QString SVAudioObjectMetadata::toString(MetadataKey key)
{
    // Indexed by the enum's value, so the names must keep the order of MetadataKey: bpm is case 9
    // and finds names[9]. A case added to the enum needs its name at the same position here.
    static const char *const names[] = {
        "duration", "title", "authors",      "composer",      "album",      "comment", "urls",     "copyright",
        "genre",    "bpm",   "keySignature", "timeSignature", "sampleRate", "bitRate", "channels", "size"};
    return QString::fromLatin1(names[static_cast<int>(key)]);
}

std::optional<double> SVAudioObjectMetadata::tempoInComment(const QString &comment)
{
    // Only the first match counts, and the digits must touch the unit. "Live, 128,5BPM" is
    // lowered, matches "128,5bpm", becomes "128.5" and yields 128.5. "128 bpm" matches just "bpm",
    // which leaves an empty number and no tempo.
    static const QRegularExpression pattern(QStringLiteral("[0123456789.,]*bpm"));
    const QRegularExpressionMatch match = pattern.match(comment.toLower());
    if (!match.hasMatch())
        return std::nullopt;
    QString number = match.captured(0);
    number.replace(u',', u'.');
    number.chop(3);
    // The whole rest must be the number.
    if (number.isEmpty() || number.trimmed() != number)
        return std::nullopt;
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<QString> SVAudioObjectMetadata::meterInComment(const QString &comment)
{
    // One digit from 2 to 7 over 4, 6 or 8, with no space after the colon: "Meter:6/8" gives
    // "6/8", "meter:12/8" gives nothing.
    static const QRegularExpression pattern(QStringLiteral("meter:[234567]/[468]"));
    const QRegularExpressionMatch match = pattern.match(comment.toLower());
    if (!match.hasMatch())
        return std::nullopt;
    // Drops the six characters of "meter:".
    return match.captured(0).mid(6);
}

std::optional<QUrl> SVAudioObjectMetadata::bestMetadataSourceURL(const SVAudioObject &audioObject)
{
    std::vector<std::optional<QUrl>> candidates;
    if (const auto &original = audioObject.originalFileRef())
        candidates.push_back(original->url());
    if (const auto &working = audioObject.workingFileRef()) {
        candidates.push_back(working->originalURL());
        candidates.push_back(working->sourceURL());
        candidates.push_back(working->urlForFileInDocumentPackage());
        candidates.push_back(working->url());
    }
    // Existence is tested only here, so an original that was moved or deleted falls through to the
    // working file's addresses.
    for (const std::optional<QUrl> &candidate : candidates) {
        if (existingFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

void SVAudioObjectMetadata::importMetadataFromAudioFile(SVAudioObject &audioObject)
{
    const std::optional<QUrl> url = bestMetadataSourceURL(audioObject);
    if (!url)
        return;
    const Metadata found = metadata(*url);
    // A missing key becomes an invalid QVariant, which fails each type check below, so that setter
    // is not called.
    const auto value = [&](Key key) {
        const auto entry = found.find(key);
        return entry == found.end() ? QVariant() : entry->second;
    };
    if (const QVariant title = value(Key::title); title.typeId() == QMetaType::QString)
        audioObject.setName(title.toString());
    if (const QVariant authors = value(Key::authors); authors.typeId() == QMetaType::QStringList)
        audioObject.setArtists(authors.toStringList());
    if (const QVariant album = value(Key::album); album.typeId() == QMetaType::QString)
        audioObject.setAlbum(album.toString());
    // Addresses found in the tags are only suggestions; the ones the download left on the file are taken.
    if (const QVariant urls = value(Key::urls); urls.typeId() == QMetaType::QStringList)
        audioObject.setUrls(urls.toStringList());
}

SVAudioObjectMetadata::Metadata SVAudioObjectMetadata::metadata(const QUrl &url)
{
    Metadata result;
    if (!url.isLocalFile())
        return result;
    const QString path = url.toLocalFile();
    const platform::media::AudioFileMetadata file = platform::media::AudioMetadataReader::metadata(path);
    const QMap<QString, QString> &tags = file.tags;

    // The tags are asked only when the reader gave no duration, and a text that is no number
    // leaves the key absent.
    if (file.durationSeconds)
        result[Key::duration] = *file.durationSeconds;
    else if (const auto time = firstTag(tags, {"time", "tlen"}); time && numberIn(*time))
        result[Key::duration] = *numberIn(*time) / (tags.contains(QStringLiteral("tlen")) ? 1000.0 : 1.0);
    // Only the first tag present is tried: an unreadable "tbpm" does not lead on to "bpm", but
    // leaves the key open for the comment's tempo further down.
    if (const auto tempo = firstTag(tags, {"tbpm", "bpm"}); tempo && numberIn(*tempo))
        result[Key::bpm] = *numberIn(*tempo);
    if (const auto key = firstTag(tags, {"tkey", "initialkey", "key"}))
        result[Key::keySignature] = *key;
    if (file.sampleRate)
        result[Key::sampleRate] = *file.sampleRate;
    if (file.bitRate)
        result[Key::bitRate] = *file.bitRate;
    if (file.channels)
        result[Key::channels] = *file.channels;
    if (const auto title = firstTag(tags, {"title", "tit2"}))
        result[Key::title] = *title;
    // The loop stops at the first tag found, so the list holds one entry, and a tag naming several
    // artists stays one string. Performer tags such as "tpe1" come before the album artist.
    QStringList authors;
    for (const char *name :
         {"artist", "author", "creator", "tope", "original_artist", "tpe1", "album_artist", "tpe2"}) {
        if (const auto author = firstTag(tags, {name}); author && !authors.contains(*author))
            authors.append(*author);
        if (!authors.isEmpty())
            break;
    }
    // An empty list is not stored, since the import would pass it on and clear the item's artists.
    if (!authors.isEmpty())
        result[Key::authors] = authors;
    if (const auto composer = firstTag(tags, {"composer", "tcom"}))
        result[Key::composer] = *composer;
    if (const auto album = firstTag(tags, {"album", "talb", "toal"}))
        result[Key::album] = *album;
    const std::optional<QString> comment = firstTag(tags, {"comment", "comm", "description"});
    if (comment)
        result[Key::comment] = *comment;

    if (const QStringList origins = platform::media::ImageMetadataReader::whereFroms(path); !origins.isEmpty()) {
        // Stored as a QStringList, the one type the import accepts for addresses.
        result[Key::urls] = origins;
    } else {
        QList<QUrl> urls;
        // Looked up one by one, so that an invalid address in one tag lets the next be tried.
        for (const char *name : {"woaf", "woas", "woar", "wpub"}) {
            if (const auto address = firstTag(tags, {name})) {
                const QUrl tagged(*address, QUrl::StrictMode);
                // A relative text without a scheme also counts as a valid QUrl, hence the second
                // test.
                if (tagged.isValid() && !tagged.scheme().isEmpty())
                    urls.append(tagged);
            }
            if (!urls.isEmpty())
                break;
        }
        if (urls.isEmpty() && comment)
            urls = urlsIn(*comment);
        // Keeping the QList<QUrl> type is what makes the import pass these over; as strings they
        // would be set on the item.
        if (!urls.isEmpty())
            result[Key::urls] = QVariant::fromValue(urls);
    }
    if (const auto copyright = firstTag(tags, {"copyright", "tcop", "wcop"}))
        result[Key::copyright] = *copyright;
    if (const auto genre = firstTag(tags, {"genre", "tcon"}))
        result[Key::genre] = *genre;
    // Has to follow the tag lookup above, whose tempo takes precedence over the comment's.
    if (!result.count(Key::bpm) && comment) {
        if (const auto tempo = tempoInComment(*comment))
            result[Key::bpm] = *tempo;
    }
    // The comment is the only source of the time signature; no tag is consulted for it.
    if (comment) {
        if (const auto meter = meterInComment(*comment))
            result[Key::timeSignature] = *meter;
    }
    return result;
}
