#pragma once

#include <QString>
#include <memory>
#include <vector>

class SVEnvelope;
class SVMacPasteboard;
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
// a working folder of this program or in a slideshow package are taken back (SVPasteboardMedia).
namespace SVStagePasteboardForms {

extern const QString layersMimeType;
extern const QString geometryMimeType;
extern const QString animationMimeType;

// Teaches the pasteboard the three forms.
void registerWith(SVMacPasteboard &pasteboard);

} // namespace SVStagePasteboardForms
