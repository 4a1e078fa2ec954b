/*
 * Manages the snippet tree on disk: it makes the root and its fixed subfolders when they are asked
 * for, removes empty folders, counts music snippets and splits installation path strings. Folder
 * URLs derive from one root fixed at construction; without a root the folder getters answer
 * nullopt and the count is 0. Nothing about the tree is cached, so an answer reflects the disk at
 * the time of the call. reloadSnippetBrowser() is separate from the tree: it passes the front
 * document's stage size to the shared filter setting, whose notification drives the rest.
 */
#include "SVSnippetsController.h"

#include "SVAuthoringDocument.h"
#include "SViOSSnippetController.h"
#include "snippets/SVSnippetPackage.h"
#include "snippets/SVVisualSnippetFilter.h"

#include "model/SVSnippetInfo.h"
#include "slideshow/SVSettings.h"

#include "platform/mediabrowser/FolderListing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;
using platform::mediabrowser::FolderListing;

const QString SVSnippetsController::ExtendedAttributeKey::snippetIdentifier =
    QStringLiteral("com.halvorn.slidovia.snippet.identifier");
const QString SVSnippetsController::ExtendedAttributeKey::snippetRevision =
    QStringLiteral("com.halvorn.slidovia.snippet.revision");
const QString SVSnippetsController::ExtendedAttributeKey::snippetInstallationPath =
    QStringLiteral("com.halvorn.slidovia.snippet.installationPath");
const QString SVSnippetsController::ExtendedAttributeKey::demoSlideshowModificationDate =
    QStringLiteral("com.halvorn.slidovia.demo-slideshow.zip-file-date");
const QString SVSnippetsController::mediaType = QStringLiteral("com.halvorn.slidovia");

namespace {

fs::path nativePath(const QString &path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

bool isRealFolder(const QString &path)
{
    // The status is taken without following links, so a link to a folder answers false, as does a
    // path that cannot be examined.
    std::error_code error;
    return fs::is_directory(fs::symlink_status(nativePath(path), error));
}

// Makes the folder when nothing stands there; a link or a file in its place is left alone, and the URL is
// answered all the same, so that its users find it unusable when they list it.
QUrl madeFolder(const QString &path)
{
    std::error_code error;
    // Testing the link itself makes a dangling link count as present; following it would report
    // nothing there and lead to an attempt to make the folder.
    if (!fs::exists(fs::symlink_status(nativePath(path), error)))
        QDir().mkpath(path);
    return QUrl::fromLocalFile(path);
}

// Spaces and tabs, not line breaks.
bool isBlank(QChar character)
{
    // A tab is a control character in Unicode, not a space separator, so it needs its own test.
    // The category also takes in no-break spaces.
    return character == u'\t' || character.category() == QChar::Separator_Space;
}

} // namespace

SVSnippetsController &SVSnippetsController::shared()
{
    static SVSnippetsController controller;
    return controller;
}

SVSnippetsController::SVSnippetsController() : SVSnippetsController(SViOSSnippetController::defaultSnippetsFolder())
{
}

SVSnippetsController::SVSnippetsController(std::optional<QString> snippetsFolder)
{
    // An empty string is treated as no root, because QDir would take it for the working directory.
    // Making the path absolute here keeps the root fixed if the working directory changes later.
    if (snippetsFolder && !snippetsFolder->isEmpty())
        m_root = QDir::cleanPath(QDir(*snippetsFolder).absolutePath());
}

void SVSnippetsController::reloadSnippetBrowser()
{
    QSizeF size(3840, 2160);
    // A missing provider, a null document and a document of another type all end as a null pointer
    // here, which leaves the default size in place.
    const auto document = std::dynamic_pointer_cast<SVAuthoringDocument>(m_frontDocument ? m_frontDocument() : nullptr);
    if (document && document->settings())
        size = QSizeF(double(document->settings()->width()), double(document->settings()->height()));
    SVVisualSnippetFilter::setStageSize(size);
}

void SVSnippetsController::deleteEmptyFolders()
{
    // The root itself goes too when nothing is left in it; the next snippetsFolderURL() makes it
    // again.
    deleteEmptyFolders(snippetsFolderURL());
}

void SVSnippetsController::deleteEmptyFolders(const std::optional<QUrl> &folder)
{
    if (!folder || !folder->isLocalFile())
        return;
    const QString path = folder->toLocalFile();
    if (!isRealFolder(path) || FolderListing::isPackage(path))
        return;
    // Subfolders go first, so a folder that held only empty folders is itself empty by the time it
    // is tested below. A folder that cannot be listed is kept.
    try {
        for (const FolderListing::Entry &entry : FolderListing::list(path, FolderListing::Hidden::include)) {
            if (entry.isPlainFolder())
                deleteEmptyFolders(QUrl::fromLocalFile(entry.path));
        }
    } catch (const std::exception &) {
        return;
    }
    // Looked at again without the listing's filters: links are skipped there, but they are content here.
    std::error_code error;
    if (fs::is_empty(nativePath(path), error) && !error)
        fs::remove(nativePath(path), error);
}

std::optional<QUrl> SVSnippetsController::snippetsFolderURL() const
{
    if (!m_root)
        return std::nullopt;
    return madeFolder(*m_root);
}

std::optional<QUrl> SVSnippetsController::subfolderURL(const QString &name) const
{
    // The root is asked for through the virtual method, so a subclass that overrides it moves both
    // fixed subfolders along.
    const std::optional<QUrl> root = snippetsFolderURL();
    if (!root)
        return std::nullopt;
    return madeFolder(QDir(root->toLocalFile()).filePath(name));
}

std::optional<QUrl> SVSnippetsController::userSnippetsFolderURL() const
{
    return subfolderURL(QStringLiteral("MY-SNIPPETS"));
}

std::optional<QUrl> SVSnippetsController::musicFolderURL() const
{
    return subfolderURL(QStringLiteral("Music"));
}

qint64 SVSnippetsController::countOfMusicSnippets(const std::optional<QString> &folderName) const
{
    const std::optional<QUrl> music = musicFolderURL();
    if (!music)
        return 0;
    QString folder = music->toLocalFile();
    if (folderName) {
        // One plain name: a path or ".." would count somewhere else.
        if (!SViOSSnippetController::isConfinedRelativePath(*folderName) || folderName->contains(u'/'))
            return 0;
        folder = QDir(folder).filePath(*folderName);
    }
    qint64 count = 0;
    // A list of folders still to visit replaces recursion, and each is listed inside its own try,
    // so one failure does not end the count.
    std::vector<QString> pending{folder};
    while (!pending.empty()) {
        const QString current = pending.back();
        pending.pop_back();
        try {
            for (const FolderListing::Entry &entry : FolderListing::list(current)) {
                // The suffix is tested before the kind of entry, so a folder named "Intro.svs"
                // counts as one snippet and is not searched. Only the part after the last dot
                // matters: "Intro.v2.svs" counts, "Intro.SVS" does not.
                if (QFileInfo(entry.name).suffix() == QLatin1String("svs"))
                    ++count;
                else if (entry.isPlainFolder())
                    pending.push_back(entry.path);
            }
        } catch (const std::exception &) {
            // An unreadable folder counts nothing; its neighbours still count.
        }
    }
    return count;
}

std::shared_ptr<SVSnippetInfo> SVSnippetsController::snippetInfo(const QUrl &packageURL) const
{
    const std::shared_ptr<SVSettings> settings = SVSnippetPackage::settings(packageURL);
    return settings ? settings->snippetInfo() : nullptr;
}

QStringList SVSnippetsController::installationPaths(const QString &string) const
{
    QStringList paths;
    for (const QString &piece : string.split(u',')) {
        // Blanks go before slashes, in one pass each: " /Themes/Dark/ " becomes "Themes/Dark",
        // while "/ A /" keeps the blanks around the A. A piece of slashes alone becomes an empty
        // string and still takes its place in the list.
        qsizetype start = 0;
        qsizetype end = piece.size();
        while (start < end && isBlank(piece[start]))
            ++start;
        while (end > start && isBlank(piece[end - 1]))
            --end;
        while (start < end && piece[start] == u'/')
            ++start;
        while (end > start && piece[end - 1] == u'/')
            --end;
        paths.append(piece.mid(start, end - start));
    }
    return paths;
}

QStringList SVSnippetsController::symlinkPaths(const QString &string) const
{
    // Splitting yields at least one piece even for an empty string, so the emptiness test matters
    // only to an override of installationPaths().
    QStringList paths = installationPaths(string);
    if (!paths.isEmpty())
        paths.removeFirst();
    return paths;
}
