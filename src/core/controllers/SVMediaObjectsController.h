#pragma once

#include "SVModelObjectsController.h"

#include <QUrl>
#include <optional>

// The base of the selection controllers of media items (layers and audio items): the file URLs of the
// selection that the media file section of the options panel shows.
class SVMediaObjectsController : public SVModelObjectsController {
public:
    using SVModelObjectsController::SVModelObjectsController;

    // The one URL the selection's working file references resolve to (two references to one file count
    // once); none for no selection, no URL or different URLs.
    std::optional<QUrl> uniqueWorkingFileURL() const;
    // For exactly one selected media item: its original file's URL, else the working file's original URL,
    // else the working file's source URL.
    std::optional<QUrl> uniqueOriginalFileURL() const;
};
