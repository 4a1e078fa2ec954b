#pragma once

#include "SVModelObjectsController.h"

#include <QUrl>
#include <optional>

// The base of the selection controllers of media items (layers and audio items): the file URLs of the
// selection.
class SVMediaObjectsController : public SVModelObjectsController {
public:
    using SVModelObjectsController::SVModelObjectsController;

    // The one distinct known working-file URL of the selection; none otherwise.
    std::optional<QUrl> uniqueWorkingFileURL() const;
    // For a single selected media item: its original file's URL, else the working file's original URL,
    // else the working file's source URL.
    std::optional<QUrl> uniqueOriginalFileURL() const;
};
