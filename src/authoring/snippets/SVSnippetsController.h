#pragma once

#include "platform/foundation/HVInstanceInfoMixin.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class SVDocument;
class SVSnippetInfo;

// Where snippets live: the snippet tree below the user's data folder ("Snippets", with "MY-SNIPPETS",
// "Music", "Downloads" and the category folders), made on demand. It tidies empty folders away, counts
// music snippets, reads a snippet's info without opening it, and hands the front slideshow's stage size to
// the snippet browser's filter. Keeps no state of its own but the front-document provider: each answer
// comes from the file system. Folders are asked for on any thread; reloadSnippetBrowser() on the main one.
class SVSnippetsController : public HVInstanceInfoMixin {
public:
    // The extended attributes of snippet files, by the names platform::FileFacts takes (it keeps them in the
    // user namespace, "user." before the name). Only the identifier is written (by Save as Snippet); none is
    // read.
    struct ExtendedAttributeKey {
        static const QString snippetIdentifier;
        static const QString snippetRevision;
        static const QString snippetInstallationPath;
        static const QString demoSlideshowModificationDate;
    };
    // The media type of snippets, also the snippet side panel's.
    static const QString mediaType;

    // The document in front; the program installs the document controller's current document.
    using FrontDocumentProvider = std::function<std::shared_ptr<SVDocument>()>;

    // Over the pack installer's root (SViOSSnippetController::defaultSnippetsFolder()).
    static SVSnippetsController &shared();
    SVSnippetsController();
    // Over another root (none: no snippet tree at all).
    explicit SVSnippetsController(std::optional<QString> snippetsFolder);
    virtual ~SVSnippetsController() = default;

    SVSnippetsController(const SVSnippetsController &) = delete;
    SVSnippetsController &operator=(const SVSnippetsController &) = delete;

    void setFrontDocumentProvider(FrontDocumentProvider provider) { m_frontDocument = std::move(provider); }

    // Sets the snippet filter's shared stage size to the front authoring document's stage size, 3840 x 2160
    // without one. The filter announces only a change, so a second call for the same slideshow reloads
    // nothing.
    virtual void reloadSnippetBrowser();
    // deleteEmptyFolders(in:) over the whole tree.
    virtual void deleteEmptyFolders();
    // Depth first, removes every folder at or below `folder` that holds nothing at all. Hidden files (a
    // partial download, a desktop's folder settings) and links count as content, links are never followed,
    // and packages are never entered or removed. Failures are swallowed.
    virtual void deleteEmptyFolders(const std::optional<QUrl> &folder);

    // The root and its two fixed folders, made when missing (a failure to make one still answers its URL).
    virtual std::optional<QUrl> snippetsFolderURL() const;
    virtual std::optional<QUrl> userSnippetsFolderURL() const;
    virtual std::optional<QUrl> musicFolderURL() const;

    // Entries named "*.svs" (case-sensitive) at any depth below "Music" or its named subfolder; packages
    // are not entered, hidden entries and links not counted. 0 for anything unreadable, and for a name
    // that is not one plain folder name.
    virtual qint64 countOfMusicSnippets(const std::optional<QString> &folderName) const;
    // The snippet info of the package's settings, read from its property list; none when unreadable.
    virtual std::shared_ptr<SVSnippetInfo> snippetInfo(const QUrl &packageURL) const;
    // The comma-separated paths, each trimmed of blanks and tabs and then of slashes at both ends; empty
    // pieces stay.
    virtual QStringList installationPaths(const QString &string) const;
    // installationPaths() without its first element.
    virtual QStringList symlinkPaths(const QString &string) const;

private:
    std::optional<QUrl> subfolderURL(const QString &name) const;

    std::optional<QString> m_root;
    FrontDocumentProvider m_frontDocument;
};
