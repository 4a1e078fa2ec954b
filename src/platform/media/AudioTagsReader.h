#pragma once

#include <QString>
#include <QStringList>

namespace platform::media {

// The song facts a sound file's tags give: title, album and artists (the main artist first, then the
// album artist when it differs). Whatever a file lacks stays empty.
struct AudioTags {
    QString title;
    QString album;
    QStringList artists;

    bool isEmpty() const { return title.isEmpty() && album.isEmpty() && artists.isEmpty(); }
};

// Reads the tags of a local sound or movie file: the container's, else those of its first audio stream
// (some formats keep them there). Never throws: a file that cannot be opened gives empty tags. Any thread.
class AudioTagsReader {
public:
    static AudioTags tags(const QString &path);
};

} // namespace platform::media
