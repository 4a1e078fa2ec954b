/*
 * Turns the folders directly below the snippets folder into containers for the media browser. The
 * constructor installs a load handler, which checks the filter, asks the shared snippets
 * controller for the root and lists it. Subclasses reuse installLoader() and folderFilter() with
 * loading functions of their own.
 */
#include "SVSnippetFolderSource.h"

#include "snippets/SVSnippetFolderContainer.h"
#include "snippets/SVSnippetsController.h"

#include "platform/mediabrowser/MediaBrowserLogs.h"

using platform::mediabrowser::Container;
using platform::mediabrowser::ContainerError;
using platform::mediabrowser::FolderFilter;
using platform::mediabrowser::FolderListing;

SVSnippetFolderSource::SVSnippetFolderSource(std::shared_ptr<FolderFilter> filter) : FolderSource(std::move(filter))
{
    installLoader(&SVSnippetFolderSource::loadSnippetContainers);
}

std::shared_ptr<FolderFilter>
SVSnippetFolderSource::folderFilter(const std::shared_ptr<platform::mediabrowser::Object::Filter> &filter)
{
    // A null filter also ends in the throw, since casting a null pointer gives null. Callers can
    // therefore use the result without a check.
    auto folder = std::dynamic_pointer_cast<FolderFilter>(filter);
    if (!folder)
        throw ContainerError(ContainerError::Code::unsupportedFilter,
                             QStringLiteral("Snippet sources take folder filters"));
    return folder;
}

std::vector<std::shared_ptr<Container>> SVSnippetFolderSource::loadSnippetContainers(
    const std::optional<QVariantMap> &, const std::shared_ptr<platform::mediabrowser::Object::Filter> &filter) const
{
    platform::mediabrowser::logFolderSource().debug(
        QStringLiteral("SVSnippetFolderSource.loadSnippetContainers(with:filter:)"));
    const std::shared_ptr<FolderFilter> folder = folderFilter(filter);
    const std::optional<QUrl> root = SVSnippetsController::shared().snippetsFolderURL();
    // Having no snippets folder is an empty result, not an error.
    if (!root)
        return {};
    std::vector<std::shared_ptr<Container>> containers;
    // Unreadable folders and entries that are not plain folders are skipped without failing the
    // load.
    for (const FolderListing::Entry &entry : FolderListing::list(root->toLocalFile())) {
        if (entry.isPlainFolder() && entry.isReadable)
            containers.push_back(
                std::make_shared<SVSnippetFolderContainer>(QUrl::fromLocalFile(entry.path), std::nullopt, folder));
    }
    return containers;
}
