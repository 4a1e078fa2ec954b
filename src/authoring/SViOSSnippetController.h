#pragma once

#include "platform/foundation/HVInstanceInfoMixin.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

class SVSnippetInfo;

// Installs the snippet packs that ship with the program into the user's snippets folder: for every snippet
// document of a pack, a symbolic link in each folder its metadata names, so that the snippets appear there
// without being copied. It also clears what earlier installations left behind: links whose target has gone
// and folders that became empty.
//
// Everything it writes or removes lies inside the snippets folder: installation paths that climb out of it
// or lead through a link are refused, a link replaces only a link (never a user's file or folder), and the
// cleanups never follow a link nor remove a folder that still holds anything, hidden files included.
//
// Runs synchronously on the calling thread and takes no lock.
class SViOSSnippetController : public HVInstanceInfoMixin {
public:
    enum class Errors {
        listingFailed,       // a folder could not be listed
        unsafePath,          // an installation path or a destination leaves the snippets folder
        brokenLink,          // a snippet of the pack is a link whose target is missing
        destinationOccupied, // a file or folder that is not a link stands where a link should go
        linkFailed,          // a folder or the link itself could not be made
    };
    class Error : public std::runtime_error {
    public:
        Error(Errors error, const QString &message);
        Errors error() const { return m_error; }

    private:
        Errors m_error;
    };

    // How one snippet of a pack is installed: the document in the pack and the links that point at it.
    struct InstallationInfo {
        qint64 revision = 0;
        QUrl srcURL;
        std::vector<QUrl> dstURLs;
    };
    // Snippet identifier -> how that snippet is installed.
    using InstallationInfos = std::map<QString, InstallationInfo>;

    // "Snippets" in the user's data folder of the program, and the program's resource folders.
    static SViOSSnippetController &shared();
    // The snippets folder of the user's data folder ("Slidovia/Snippets"); none without a data folder.
    static std::optional<QString> defaultSnippetsFolder();
    SViOSSnippetController();
    // A controller over the given snippets folder (made when missing; none when it cannot be) and the
    // folders in which packs are looked up by tag.
    SViOSSnippetController(const std::optional<QString> &snippetsFolder, QStringList resourceFolders);
    virtual ~SViOSSnippetController();

    SViOSSnippetController(const SViOSSnippetController &) = delete;
    SViOSSnippetController &operator=(const SViOSSnippetController &) = delete;

    const std::optional<QUrl> &snippetsFolderURL() const { return m_snippetsFolderURL; }
    // The links this controller installed, with the revision each came from.
    const std::map<QString, std::vector<std::pair<QUrl, qint64>>> &installedSnippetsForIdentifier() const
    {
        return m_installedSnippetsForIdentifier;
    }

    // Packs are not downloaded on this platform: nothing happens and no handler is called.
    virtual void downloadSnippetPacks(const QStringList &tags, const std::function<void()> &beginHandler,
                                      const std::function<void(double)> &progressHandler,
                                      const std::function<void(bool, std::exception_ptr)> &completionHandler);
    // Installs the packs named by the tags, after removing broken links and before removing empty
    // folders. Errors are logged, never thrown; the first one ends the operation.
    virtual void installSnippetPacks(const QStringList &tags);
    // Installs one pack folder; throws Error. The pack is checked as a whole first: a pack with an unsafe
    // path or a broken link installs nothing.
    virtual void installSnippetFiles(const QUrl &packFolder);
    // Links the snippets of a downloaded content item into the snippets folder where their metadata places
    // them: the snippet documents inside a plain folder, or the item itself when it is one. Checked as a
    // pack is; throws Error.
    virtual void installSnippetsOf(const QUrl &item);
    // What an uninstalled content item leaves: removes the links below the snippets folder that lead to one of
    // the locations or into it, then each folder that such links alone filled (the snippets folder itself
    // stays). Nothing else is removed and no link is followed. Answers how many links went; folders that
    // cannot be listed are passed over.
    virtual qsizetype removeSnippetsOf(const QStringList &locations);
    // Throws Error: listingFailed, unsafePath or brokenLink. Empty without a snippets folder.
    virtual InstallationInfos snippetPackInstallationInfo(const QUrl &packFolder);
    // The snippet metadata of a snippet document; none when it has none or cannot be read.
    virtual std::shared_ptr<SVSnippetInfo> snippetInfo(const QUrl &documentURL);
    // The comma-separated folder paths, each trimmed of blanks and of slashes at both ends; empty pieces
    // are dropped.
    virtual QStringList installationPaths(const QString &commaSeparatedString);
    // The first of installationPaths(), none when there is none.
    virtual std::optional<QString> installationPath(const QString &commaSeparatedString);
    // The same list as installationPaths().
    virtual QStringList symlinkPaths(const QString &commaSeparatedString);
    // Removes everything below the snippets folder (links are removed, never followed); the folder stays.
    virtual void deleteInstalledSnippets();
    // Depth first: removes links whose target is missing, then the folder itself when it is empty.
    // Throws Error (listingFailed) when a folder cannot be listed.
    virtual void removeBrokenSymlinks(const std::optional<QUrl> &folder);

    // Whether a relative folder path stays inside the folder it is relative to: no empty, "." or ".."
    // component, not absolute.
    static bool isConfinedRelativePath(const QString &path);

private:
    qsizetype installSnippetFiles(const InstallationInfos &installationInfo);
    void installSnippet(const QString &identifier, qint64 revision, const QUrl &src, const QUrl &dst);
    void deleteOutdatedInstalledSnippets(const QString &identifier, qint64 revision);
    void deleteEmptySubfolders(const QUrl &folder);
    std::optional<QUrl> packFolderForTag(const QString &tag) const;
    // Makes the folders from the snippets folder down to `folder`, refusing any that is a link or a file.
    void makeConfinedFolder(const QString &folder) const;

    std::optional<QUrl> m_snippetsFolderURL;
    QStringList m_resourceFolders;
    std::map<QString, std::vector<std::pair<QUrl, qint64>>> m_installedSnippetsForIdentifier;
    std::vector<std::shared_ptr<void>> m_observers;
};
