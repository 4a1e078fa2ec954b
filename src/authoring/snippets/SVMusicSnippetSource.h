#pragma once

#include "snippets/SVSnippetFolderContainer.h"
#include "snippets/SVSnippetFolderSource.h"

// The music snippets of the audio library: one container per category folder of "Music", in the order of
// the snippet categories. Snippets lying directly in "Music" are not shown.
class SVMusicSnippetSource : public SVSnippetFolderSource {
public:
    explicit SVMusicSnippetSource(std::shared_ptr<platform::mediabrowser::FolderFilter> filter = nullptr);

    // Worker thread. Throws ContainerError: unsupportedFilter, listingFailed (also when "Music" is missing).
    std::vector<std::shared_ptr<platform::mediabrowser::Container>>
    loadMusicSnippetContainers(const std::optional<QVariantMap> &state,
                               const std::shared_ptr<platform::mediabrowser::Object::Filter> &filter) const;
};

// A music category folder: its music snippets, found by file name or by their sound's facts.
class SVMusicSnippetContainer : public SVSnippetFolderContainer {
public:
    using SVSnippetFolderContainer::SVSnippetFolderContainer;

    // Snippets only; with a search text, those whose file name holds it, or whose sound's title, artist,
    // album, composer or genre does (in any case).
    std::optional<QUrl> filter(const QUrl &url, const platform::mediabrowser::FolderFilter &filter) const override;
    std::shared_ptr<platform::mediabrowser::Object>
    createObject(const QUrl &url, const platform::mediabrowser::FolderFilter &filter) const override;
    QStringList mediaTypes() const override;
    QStringList allowedSortTypes() const override;

    // Whether the sound file's name or facts hold the search text.
    static bool soundMatches(const QUrl &sound, const QString &searchText);
};
