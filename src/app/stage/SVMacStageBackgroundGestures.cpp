/*
 * Builds the gestures for the stage's background or foreground picture from the document's
 * settings. The picture's file gives the size and the settings give the transform that the zoom,
 * rotate, move, control-point and context-menu gestures work on. Without a file, a transform or an
 * authoring renderer the list is empty.
 */
#include "SVMacStageGesture.h"

#include "SVMacAuthoringStageViewController.h"

#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "editingrenderers/SVAuthoringLayerRendererMixin.h"
#include "engine/SVLayerRendererProtocol.h"
#include "slideshow/SVSettings.h"

#include <QImageReader>

namespace SVMacStageLayerGestures {

namespace {

// The pixel size of the largest picture in the file (a file may hold several, as an icon file does); an
// empty size for a file that is not a picture.
QSizeF biggestSize(const QUrl &url)
{
    if (!url.isLocalFile())
        return QSizeF();
    QImageReader reader(url.toLocalFile());
    QSize biggest;
    // The count can be 0 when the format does not tell it; one pass is made all the same, so that
    // the size of a single picture is still read.
    const int count = std::max(reader.imageCount(), 1);
    for (int index = 0; index < count; ++index) {
        // A failed jump ends the search with the largest size found so far.
        if (index > 0 && !reader.jumpToNextImage())
            break;
        QSize size = reader.size();
        if (!size.isValid())
            continue;
        // A turned picture is seen, and dragged, the way it is shown.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            size.transpose();
        // The areas are compared in 64 bits, since 60000 x 60000 is 3.6 billion and overflows an
        // int. Of equal areas the first stays.
        if (!biggest.isValid() || qint64(size.width()) * size.height() > qint64(biggest.width()) * biggest.height())
            biggest = size;
    }
    return biggest.isValid() ? QSizeF(biggest) : QSizeF();
}

} // namespace

std::vector<SVMacGesture> backgroundGestures(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                             const std::shared_ptr<SVLayerRendererProtocol> &renderer, bool foreground)
{
    const auto document = stage ? stage->document() : nullptr;
    // The cast of a null renderer gives null too, so a missing renderer is turned away here as
    // well.
    if (!document || !document->settings() || !dynamic_cast<SVAuthoringLayerRendererMixin *>(renderer.get()))
        return {};
    const SVSettings::Values &values = document->settings()->values();
    const auto &file = foreground ? values.foregroundFile : values.backgroundFile;
    const auto transform = foreground ? values.foregroundTransform : values.backgroundTransform;
    const std::optional<QUrl> url = file ? file->url() : std::nullopt;
    if (!url || !transform)
        return {};
    const QSizeF size = biggestSize(*url);
    std::vector<SVMacGesture> gestures;
    // Some of the factories may return no gesture; those are left out of the list.
    const auto append = [&gestures](std::optional<SVMacGesture> gesture) {
        if (gesture)
            gestures.push_back(std::move(*gesture));
    };
    append(zoomLayerTrackpadGesture(stage, renderer, transform));
    append(rotateLayerTrackpadGesture(stage, renderer, transform));
    // The null stands where a layer would be passed: the picture comes from the settings, so its
    // size is handed over beside the transform.
    append(layerControlPointMouseGesture(stage, renderer, nullptr, transform, size));
    gestures.push_back(zoomLayerMouseGesture(stage, renderer, nullptr, transform, size));
    gestures.push_back(rotateLayerMouseGesture(stage, renderer, nullptr, transform, size));
    gestures.push_back(moveLayerMouseGesture(stage, renderer, nullptr, transform, size));
    append(backgroundLayerContextMenuGesture(stage, renderer, transform, size, foreground));
    return gestures;
}

} // namespace SVMacStageLayerGestures
