#pragma once

#include "snippets/SVSnippetFolderContainer.h"

// A folder of visual snippets: its objects are visual snippet objects, enabled by the shared stage size,
// and it loads them again (filtered and sorted anew) whenever that size changes.
class SVVisualSnippetContainer : public SVSnippetFolderContainer {
public:
    // Subscribes the container to the stage-size notification. Any thread.
    static std::shared_ptr<SVVisualSnippetContainer> make(const QUrl &url,
                                                          std::shared_ptr<platform::mediabrowser::FolderFilter> filter,
                                                          RemoveHandler removeHandler = {});

    SVVisualSnippetContainer(const QUrl &url, std::shared_ptr<platform::mediabrowser::FolderFilter> filter,
                             RemoveHandler removeHandler);

    // A visual snippet object, enabled by the filter's test, for a snippet package; none for other files.
    // Throws ObjectError (fileMissing).
    std::shared_ptr<platform::mediabrowser::Object>
    createObject(const QUrl &url, const platform::mediabrowser::FolderFilter &filter) const override;
    QStringList mediaTypes() const override;
    QStringList allowedSortTypes() const override;
};
