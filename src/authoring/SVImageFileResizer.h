#pragma once

#include <QString>
#include <memory>
#include <vector>

class SVDocument;
class SVVisualObject;

// Scales down the picture of an image layer that is never shown at its full pixel size: the layer's
// working file is replaced by a copy scaled by the layer's largest zoom, and every keyframe zoom is divided
// by that factor, so that the layer looks the same on the stage with fewer pixels. The layer's setters
// register the undo; the caller names the step. Main thread; each layer is decoded, scaled, encoded and
// imported synchronously.
class SVImageFileResizer {
public:
    // The scaled copy's file name and the format its data is written in.
    struct ScaledFile {
        QString fileName;
        const char *format = "JPEG";
    };

    // Scales down every image layer of the list whose largest zoom lies below the threshold; text, video
    // and map layers, locked layers and layers on no slide are passed over.
    static void resizeImageFiles(const std::vector<std::shared_ptr<SVVisualObject>> &layers, double maxZoom,
                                 double quality, const std::shared_ptr<SVDocument> &document);
    // Scales down one layer when its largest zoom lies strictly between 0 and 1. Answers whether the layer
    // was changed; every failure (no file, unreadable picture, failed write or import) leaves it as it was.
    static bool resizeImageFile(SVVisualObject &layer, double quality, const std::shared_ptr<SVDocument> &document);

    // "<name>-scaled.<extension in lower case>", written as PNG for "png" and as JPEG for "jpg" and "jpeg".
    // Any other extension would not describe the data written: the copy becomes a PNG when the picture
    // has an alpha channel, else a JPEG, and is named with that format's extension.
    static ScaledFile scaledFile(const QString &workingFileName, bool hasAlphaChannel);
};
