/*
 * Takes the song facts from the container's tags, and turns to the first audio stream only when
 * the container gives none of them. The two are never merged: a container with just an album
 * yields no title, even if the stream has one.
 */
#include "AudioTagsReader.h"

#include "FFmpegPointers.h"

#include <QFileInfo>

extern "C" {
#include <libavutil/dict.h>
}

namespace platform::media {

namespace {

// The entry under the key, compared without regard to case as tag names are.
QString entry(const AVDictionary *dictionary, const char *key)
{
    // Without flags the whole key must match, so "title" does not find "title-eng".
    const AVDictionaryEntry *found = av_dict_get(dictionary, key, nullptr, 0);
    if (!found || !found->value)
        return QString();
    return QString::fromUtf8(found->value).trimmed();
}

AudioTags tagsIn(const AVDictionary *dictionary)
{
    AudioTags tags;
    if (!dictionary)
        return tags;
    tags.title = entry(dictionary, "title");
    tags.album = entry(dictionary, "album");
    const QString artist = entry(dictionary, "artist");
    const QString albumArtist = entry(dictionary, "album_artist");
    if (!artist.isEmpty())
        tags.artists.append(artist);
    // Compared exactly: the same name in both tags is listed once, while a difference in case
    // keeps both.
    if (!albumArtist.isEmpty() && albumArtist != artist)
        tags.artists.append(albumArtist);
    return tags;
}

} // namespace

AudioTags AudioTagsReader::tags(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    const FormatContext format = openLocalInput(path);
    if (!format)
        return {};
    AudioTags tags = tagsIn(format->metadata);
    if (!tags.isEmpty())
        return tags;
    for (unsigned index = 0; index < format->nb_streams; ++index) {
        const AVStream *stream = format->streams[index];
        // The first audio stream decides, even when its tags are empty; later ones are not asked.
        if (stream->codecpar && stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return tagsIn(stream->metadata);
    }
    return tags;
}

} // namespace platform::media
