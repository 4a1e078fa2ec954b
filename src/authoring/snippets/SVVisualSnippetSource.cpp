/*
 * Lists the plain folders directly under a root and wraps each accepted one in a visual snippet
 * container. One loader, registered in the constructor, does this for the base class and its
 * subclasses; it asks virtual functions for the root, the names to skip, the names to accept and
 * the order, so a new kind of section needs only overrides. Three subclasses divide the snippets
 * folder between them: the categories skip the names that the other two show.
 */
#include "SVVisualSnippetSource.h"

#include "snippets/SVSnippetsController.h"
#include "snippets/SVVisualSnippetContainer.h"
#include "snippets/SVVisualSnippetFilter.h"

#include "platform/mediabrowser/MediaBrowserLogs.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

using platform::mediabrowser::Container;
using platform::mediabrowser::FolderFilter;
using platform::mediabrowser::FolderListing;

namespace {

QString lastComponent(const QUrl &url)
{
    return QFileInfo(url.toLocalFile()).fileName();
}

} // namespace

SVVisualSnippetSource::SVVisualSnippetSource(std::shared_ptr<FolderFilter> filter)
    : SVSnippetFolderSource(filter ? std::move(filter) : std::make_shared<SVVisualSnippetFilter>())
{
    // The loader itself is not virtual; subclasses change it only through the virtual functions it
    // calls while running.
    installLoader(&SVVisualSnippetSource::loadVisualSnippetContainers);
}

std::optional<QUrl> SVVisualSnippetSource::rootFolder() const
{
    return SVSnippetsController::shared().snippetsFolderURL();
}

std::vector<QUrl> SVVisualSnippetSource::sortByName(std::vector<QUrl> folders)
{
    const QCollator collator = platform::mediabrowser::nameCollator();
    std::stable_sort(folders.begin(), folders.end(), [&](const QUrl &first, const QUrl &second) {
        return collator.compare(lastComponent(first), lastComponent(second)) < 0;
    });
    return folders;
}

std::vector<QUrl> SVVisualSnippetSource::sort(std::vector<QUrl> folders) const
{
    return sortByName(std::move(folders));
}

std::vector<std::shared_ptr<Container>> SVVisualSnippetSource::loadVisualSnippetContainers(
    const std::optional<QVariantMap> &, const std::shared_ptr<platform::mediabrowser::Object::Filter> &filter) const
{
    platform::mediabrowser::logFolderSource().debug(
        QStringLiteral("SVVisualSnippetSource.loadVisualSnippetContainers(with:filter:)"));
    const std::shared_ptr<FolderFilter> folder = folderFilter(filter);
    const std::optional<QUrl> root = rootFolder();
    if (!root)
        return {};
    const std::optional<QStringList> skipped = blacklist();
    const std::optional<QStringList> accepted = whitelist();

    const std::vector<FolderListing::Entry> listed = FolderListing::list(root->toLocalFile());
    std::vector<QUrl> entries;
    QHash<QString, const FolderListing::Entry *> byPath;
    // The map points into listed, which stays unchanged until the end, while sorting moves only
    // the URLs. Its key is the path read back from the URL, as in the lookup below, so both sides
    // have the same spelling.
    for (const FolderListing::Entry &entry : listed) {
        entries.push_back(QUrl::fromLocalFile(entry.path));
        byPath.insert(entries.back().toLocalFile(), &entry);
    }
    entries = sort(std::move(entries));

    std::vector<std::shared_ptr<Container>> containers;
    for (const QUrl &url : entries) {
        const FolderListing::Entry *entry = byPath.value(url.toLocalFile());
        // Packages are left out, and so is a name ending in exactly .svs, whether or not it is
        // marked as a package.
        if (!entry || entry->isPackage || QFileInfo(entry->name).suffix() == QLatin1String("svs"))
            continue;
        // Names are compared whole and with case. An absent list sets no limit, but an empty
        // whitelist would accept nothing; a name on both lists is skipped.
        if ((skipped && skipped->contains(entry->name)) || (accepted && !accepted->contains(entry->name)))
            continue;
        if (entry->isPlainFolder() && entry->isReadable)
            containers.push_back(SVVisualSnippetContainer::make(url, folder));
    }
    return containers;
}

std::optional<QStringList> SVCategoriesSnippetSource::blacklist() const
{
    return QStringList{QStringLiteral("Music"), QStringLiteral("MY-SNIPPETS"), QStringLiteral("Downloads")};
}

qint64 SVCategoriesSnippetSource::priority(const QString &folderName)
{
    static const QHash<QString, qint64> priorities{
        {QStringLiteral("Intros"), 1000},      {QStringLiteral("Titles"), 900},  {QStringLiteral("Credits"), 800},
        {QStringLiteral("Splitscreens"), 700}, {QStringLiteral("Comics"), -800}, {QStringLiteral("Stories"), -900},
        {QStringLiteral("Wedding"), -1000}};
    return priorities.value(folderName, 0);
}

std::vector<QUrl> SVCategoriesSnippetSource::sort(std::vector<QUrl> folders) const
{
    // The comparison is reversed to put high numbers first: Comics, Other, Titles, Intros have
    // -800, 0, 900, 1000 and become Intros, Titles, Other, Comics.
    std::stable_sort(folders.begin(), folders.end(), [](const QUrl &first, const QUrl &second) {
        return priority(lastComponent(first)) > priority(lastComponent(second));
    });
    return folders;
}

std::optional<QStringList> SVCustomSnippetSource::whitelist() const
{
    return QStringList{QStringLiteral("MY-SNIPPETS")};
}

std::optional<QUrl> SVDownloadsSnippetSource::rootFolder() const
{
    const std::optional<QUrl> root = SVSnippetsController::shared().snippetsFolderURL();
    if (!root)
        return std::nullopt;
    // Only the path is built here; whether the folder exists first matters when the loader lists
    // it.
    return QUrl::fromLocalFile(QDir(root->toLocalFile()).filePath(QStringLiteral("Downloads")));
}
