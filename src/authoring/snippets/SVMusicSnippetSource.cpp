/*
 * Builds the audio library's snippet categories and decides which packages in them match a search.
 * The source's constructor installs its loader, which lists the "Music" folder below the snippets
 * folder and makes one container per readable plain subfolder, sorted by the same helper as the
 * visual snippets. Every container gets the same folder filter object. A container then tests
 * package URLs in filter(), trying the package name before it reads a sound, and wraps them in
 * createObject().
 */
#include "SVMusicSnippetSource.h"

#include "snippets/SVMusicSnippetObject.h"
#include "snippets/SVSnippetsController.h"
#include "snippets/SVVisualSnippetSource.h"

#include "platform/foundation/MetadataKeys.h"
#include "platform/mediabrowser/MediaBrowserLogs.h"

#include <QDir>
#include <QFileInfo>

using platform::mediabrowser::Container;
using platform::mediabrowser::FolderFilter;
using platform::mediabrowser::FolderListing;
using platform::mediabrowser::Object;

SVMusicSnippetSource::SVMusicSnippetSource(std::shared_ptr<FolderFilter> filter)
    : SVSnippetFolderSource(std::move(filter))
{
    // The base constructor has already installed loadSnippetContainers; this replaces that
    // handler, so it must stay in the constructor body, which runs afterwards.
    installLoader(&SVMusicSnippetSource::loadMusicSnippetContainers);
}

std::vector<std::shared_ptr<Container>>
SVMusicSnippetSource::loadMusicSnippetContainers(const std::optional<QVariantMap> &,
                                                 const std::shared_ptr<Object::Filter> &filter) const
{
    platform::mediabrowser::logFolderSource().debug(
        QStringLiteral("SVMusicSnippetSource.loadMusicSnippetContainers(with:filter:)"));
    // Checked before the folder lookup, so an unsupported filter throws even when there is no
    // snippets folder.
    const std::shared_ptr<FolderFilter> folder = folderFilter(filter);
    const std::optional<QUrl> root = SVSnippetsController::shared().snippetsFolderURL();
    if (!root)
        return {};
    const QString music = QDir(root->toLocalFile()).filePath(QStringLiteral("Music"));
    std::vector<QUrl> folders;
    for (const FolderListing::Entry &entry : FolderListing::list(music)) {
        if (entry.isPlainFolder() && entry.isReadable)
            folders.push_back(QUrl::fromLocalFile(entry.path));
    }
    std::vector<std::shared_ptr<Container>> containers;
    for (const QUrl &url : SVVisualSnippetSource::sortByName(std::move(folders)))
        containers.push_back(std::make_shared<SVMusicSnippetContainer>(url, std::nullopt, folder));
    return containers;
}

bool SVMusicSnippetContainer::soundMatches(const QUrl &sound, const QString &searchText)
{
    if (sound.fileName().contains(searchText, Qt::CaseInsensitive))
        return true;
    // Reached when the file name did not match, because reading the tags means going to the sound
    // file.
    const platform::mediabrowser::Metadata facts = SVMusicSnippetObject::audioMetadata(sound.toLocalFile());
    for (const QString &key : {QString(platform::metadata::titleKey), QString(platform::metadata::albumKey),
                               QStringLiteral("composer"), QString(platform::metadata::genreKey)}) {
        if (facts.value(key).toString().contains(searchText, Qt::CaseInsensitive))
            return true;
    }
    // Authors are a list, so each name is tested by itself and a search text cannot match across
    // two names.
    for (const QString &author : facts.value(platform::metadata::authorsKey).toStringList())
        if (author.contains(searchText, Qt::CaseInsensitive))
            return true;
    return false;
}

std::optional<QUrl> SVMusicSnippetContainer::filter(const QUrl &url, const FolderFilter &filter) const
{
    // The type test comes first, so a file that is no snippet is dropped even when its name
    // matches the search.
    if (!isSnippet(url))
        return std::nullopt;
    const QString search = filter.searchString.toLower();
    if (search.isEmpty() || url.fileName().toLower().contains(search))
        return url;
    // A package without a sound can match by its own name alone.
    const std::optional<QUrl> sound = SVMusicSnippetObject::previewItemURL(url);
    if (sound && soundMatches(*sound, search))
        return url;
    return std::nullopt;
}

// Just the last suffix is cut: a package named "Rain.v2.ext" is listed as "Rain.v2".
std::shared_ptr<Object> SVMusicSnippetContainer::createObject(const QUrl &url, const FolderFilter &) const
{
    // Listed as a song is, by its name without the package's extension.
    return std::make_shared<SVMusicSnippetObject>(url, QFileInfo(url.toLocalFile()).completeBaseName());
}

QStringList SVMusicSnippetContainer::mediaTypes() const
{
    return {platform::mediabrowser::MediaType::audio, platform::mediabrowser::MediaType::snippet};
}

QStringList SVMusicSnippetContainer::allowedSortTypes() const
{
    using namespace platform::mediabrowser;
    return {SortType::never, SortType::alphabetical, SortType::duration, SortType::rating};
}
