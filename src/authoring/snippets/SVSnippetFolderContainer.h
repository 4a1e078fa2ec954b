#pragma once

#include "platform/mediabrowser/Container.h"

// A snippet folder in the browser, under its display name (SVSnippetTexts::folderDisplayName), listing
// the snippet packages directly inside it.
class SVSnippetFolderContainer : public platform::mediabrowser::FolderContainer {
public:
    // The name given is not used: the folder's display name is.
    SVSnippetFolderContainer(const QUrl &url, const std::optional<QString> &name,
                             std::shared_ptr<platform::mediabrowser::FolderFilter> filter,
                             RemoveHandler removeHandler = {});

    // A snippet object for a snippet package, none for any other file. Throws ObjectError (fileMissing).
    std::shared_ptr<platform::mediabrowser::Object>
    createObject(const QUrl &url, const platform::mediabrowser::FolderFilter &filter) const override;
    // "n files".
    QString localizedObjectCount() const override;

    // Whether the file is a snippet: its type conforms to the slideshow document type.
    static bool isSnippet(const QUrl &url);
    // Throws ObjectError (fileMissing) when nothing is at the URL (links are not followed to find out).
    static void requireExisting(const QUrl &url);
};
