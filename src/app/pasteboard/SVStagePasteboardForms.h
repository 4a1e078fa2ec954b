#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class SVEnvelope;
class SVMacPasteboard;
class SVMediaFileRef;
class SVTransform;
class SVVisualObject;

// What Copy Animation puts on the pasteboard: the layer's first animation envelope and its keyframe
// transforms.
struct SVStageAnimationParams {
    std::shared_ptr<SVEnvelope> speed;
    std::vector<std::shared_ptr<SVTransform>> transforms;
};

// The stage's clipboard forms of layers, geometry and animation: binary property lists that another window
// or another running program reads back. A layer names its media files by absolute location; only files in
// a working folder of this program or in a slideshow package are taken back.
namespace SVStagePasteboardForms {

extern const QString layersMimeType;
extern const QString geometryMimeType;
extern const QString animationMimeType;

// The places a layer keeps a media file of its own.
struct MediaSlot {
    const char *name;
    std::function<std::shared_ptr<SVMediaFileRef>(const SVVisualObject &)> get;
    std::function<void(SVVisualObject &, const std::shared_ptr<SVMediaFileRef> &)> set;
};
const std::vector<MediaSlot> &mediaSlots();

// Teaches the pasteboard the three forms.
void registerWith(SVMacPasteboard &pasteboard);

} // namespace SVStagePasteboardForms
