/*
 * Resolves the selection to a single file URL, or to none. The working file lookup accepts any
 * number of selected objects that agree on one URL, while the original file lookup insists on
 * exactly one object.
 */
#include "SVMediaObjectsController.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVMediaObject.h"

#include <algorithm>
#include <vector>

std::optional<QUrl> SVMediaObjectsController::uniqueWorkingFileURL() const
{
    std::vector<QUrl> urls;
    for (const platform::ObjectPointer &object : selectedObjects()) {
        const auto *media = dynamic_cast<const SVMediaObject *>(object.get());
        const std::shared_ptr<SVMediaFileRef> fileRef = media ? media->workingFileRef() : nullptr;
        const std::optional<QUrl> url = fileRef ? fileRef->url() : std::nullopt;
        // Two objects on one file add a single URL, so the result is still unique. Objects without
        // a URL are skipped and do not spoil it.
        if (url && std::find(urls.begin(), urls.end(), *url) == urls.end())
            urls.push_back(*url);
    }
    if (urls.size() != 1)
        return std::nullopt;
    return urls.front();
}

std::optional<QUrl> SVMediaObjectsController::uniqueOriginalFileURL() const
{
    const platform::ObjectList selected = selectedObjects();
    const auto *media = selected.size() == 1 ? dynamic_cast<const SVMediaObject *>(selected.front().get()) : nullptr;
    if (!media)
        return std::nullopt;
    // A reference that exists but yields no URL does not end the search; the working file is asked
    // next.
    if (const std::shared_ptr<SVAbsoluteFileRef> &original = media->originalFileRef()) {
        if (std::optional<QUrl> url = original->url())
            return url;
    }
    if (const std::shared_ptr<SVMediaFileRef> &working = media->workingFileRef()) {
        if (std::optional<QUrl> url = working->originalURL())
            return url;
        // The last resort, returned as it is, even when empty.
        return working->sourceURL();
    }
    return std::nullopt;
}
