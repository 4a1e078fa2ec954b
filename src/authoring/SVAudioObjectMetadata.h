#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <map>
#include <optional>

class SVAudioObject;

// The song facts of an audio item's file: what text layers show through the audio-credits token and
// what fills an audio item's name, artists, album and web addresses when it is placed in a show.
//
// There is no desktop search index to ask on this platform: the file's own tags (read through FFmpeg)
// come first, then the addresses a downloader left in the file's extended attributes, then what the
// comment tag holds (web addresses, "128bpm", "meter:3/4").
class SVAudioObjectMetadata {
public:
    enum class MetadataKey {
        duration,
        title,
        authors,
        composer,
        album,
        comment,
        urls,
        copyright,
        genre,
        bpm,
        keySignature,
        timeSignature,
        sampleRate,
        bitRate,
        channels,
        size,
    };
    // The raw values: the case names.
    static QString toString(MetadataKey key);

    // Key -> value: duration and bpm as double, sampleRate, bitRate and channels as qint64, authors as a
    // QStringList, urls as a QStringList from the extended attributes or a QList<QUrl> from the tags and the
    // comment, every other key a QString. A key is absent when nothing gave a value.
    using Metadata = std::map<MetadataKey, QVariant>;

    // The first of the original file, then the working file's original, source, package and own URL, that
    // names an existing file.
    static std::optional<QUrl> bestMetadataSourceURL(const SVAudioObject &audioObject);
    // Name, artists, album and addresses from the best source file; keys it lacks leave the item's values.
    // Each value goes through the item's setter (undoable, ignored while the item is locked).
    static void importMetadataFromAudioFile(SVAudioObject &audioObject);
    // Reads the file synchronously; empty for a file that cannot be read.
    static Metadata metadata(const QUrl &url);

    // The tempo of "...128bpm..." and the meter of "...meter:3/4...", as the comment gives them.
    static std::optional<double> tempoInComment(const QString &comment);
    static std::optional<QString> meterInComment(const QString &comment);
};
