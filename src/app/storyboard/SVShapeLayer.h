#pragma once

#include "platform/widgets/Layer.h"

// The layer of the storyboard's vector shapes (fades and volume of audio items, the shapes of visual cells,
// the playhead's triangle, waveform segments): changes of its position, bounds, transform, opacity and path
// follow the storyboard's animation, along the ease-in ease-out curve; other changes (its colours among
// them) are the layer's default.
class SVShapeLayer : public platform::Layer {
public:
    SVShapeLayer() = default;

    // The storyboard's animation duration: 0.25 seconds, or 5.0 seconds while exactly Option and Command
    // are held, so that a user can watch a change in slow motion.
    static double storyboardAnimationDuration();

protected:
    // Asked at every change, so holding the keys as a change starts slows down just that change.
    std::optional<Action> action(const QString &key) const override;
};
