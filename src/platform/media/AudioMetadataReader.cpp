/*
 * Opens the file through openLocalInput() and fills one result step by step: the container's tags
 * and length first, then the tags and facts of the first audio stream. The order matters, since
 * addTags() keeps the value that came first under a key. Each fact is set only when the file gives
 * a usable number, so an absent one stays empty.
 */
#include "AudioMetadataReader.h"

#include "FFmpegPointers.h"

#include <QFileInfo>

#include <cmath>

extern "C" {
#include <libavutil/dict.h>
}

namespace platform::media {

namespace {

// Entries already present win: the container's tags come first.
void addTags(const AVDictionary *dictionary, QMap<QString, QString> &tags)
{
    const AVDictionaryEntry *entry = nullptr;
    // The empty key with the suffix flag matches every entry, and passing the last one found moves
    // on to the next.
    while ((entry = av_dict_get(dictionary, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        if (!entry->key || !entry->value)
            continue;
        const QString key = QString::fromUtf8(entry->key).toLower();
        const QString value = QString::fromUtf8(entry->value).trimmed();
        // A blank value does not claim its key: a blank container title leaves room for the
        // stream's.
        if (!value.isEmpty() && !tags.contains(key))
            tags.insert(key, value);
    }
}

} // namespace

AudioFileMetadata AudioMetadataReader::metadata(const QString &path)
{
    AudioFileMetadata result;
    if (!QFileInfo(path).isFile())
        return result;
    const FormatContext format = openLocalInput(path);
    if (!format)
        return result;
    addTags(format->metadata, result.tags);
    // Counted in AV_TIME_BASE units: 2500000 gives 2.5 seconds. An unknown length is negative and
    // is left out.
    if (format->duration > 0)
        result.durationSeconds = static_cast<double>(format->duration) / AV_TIME_BASE;
    for (unsigned index = 0; index < format->nb_streams; ++index) {
        const AVStream *stream = format->streams[index];
        if (!stream->codecpar || stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        addTags(stream->metadata, result.tags);
        if (stream->codecpar->sample_rate > 0)
            result.sampleRate = stream->codecpar->sample_rate;
        if (stream->codecpar->ch_layout.nb_channels > 0)
            result.channels = stream->codecpar->ch_layout.nb_channels;
        // The container's rate covers all its streams, so it only stands in for a missing one.
        const int64_t bitRate = stream->codecpar->bit_rate > 0 ? stream->codecpar->bit_rate : format->bit_rate;
        if (bitRate > 0)
            result.bitRate = bitRate;
        if (!result.durationSeconds && stream->duration > 0 && stream->time_base.den > 0)
            result.durationSeconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
        break;
    }
    if (result.durationSeconds && !std::isfinite(*result.durationSeconds))
        result.durationSeconds.reset();
    return result;
}

} // namespace platform::media
