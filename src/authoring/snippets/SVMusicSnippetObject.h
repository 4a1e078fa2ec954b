#pragma once

#include "snippets/SVSnippetObject.h"

// A music snippet: a snippet package whose "Files" folder holds a sound. It behaves like a sound file (its
// song's facts, a preview of the sound) while the file the browser hands on is the package.
class SVMusicSnippetObject : public SVSnippetObject {
public:
    using SVSnippetObject::SVSnippetObject;

    // The first sound directly in the package's "Files", in listing order, hidden files and links skipped;
    // none without one.
    static std::optional<QUrl> previewItemURL(const QUrl &packageURL);
    std::optional<QUrl> previewItemURL() const override { return previewItemURL(url()); }
    QString previewItemTitle() const override { return name(); }

    // The snippet's facts with the sound's over them. Throws ObjectError (metadataFailed) without a sound
    // or readable settings.
    platform::mediabrowser::Metadata loadMetadata() const override;
    // "Song", "Duration", "Album", "Artist", "Composer", "Genre", "File Size", "Tempo", "URL".
    std::vector<platform::mediabrowser::ObjectMetadataEntry> localizedMetadata() const override;

    // Where the creator's web address goes when the sound names no origin: the where-from key.
    static const QString whereFromsAttributeName;
    // The sound file's facts: its tags (title, album, composer, genre, tempo, authors as a list, the
    // addresses it came from as a list) and its duration.
    static platform::mediabrowser::Metadata audioMetadata(const QString &path);
};
