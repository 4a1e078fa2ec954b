#pragma once

#include "platform/widgets/Layer.h"

// The layer the storyboard's item views build their markers, fades, shading and handles from: changes of
// position, bounds, transform and opacity follow the storyboard's animation; other changes are the
// layer's default (at once).
class SVLayer : public platform::Layer {
public:
    SVLayer() = default;

    // The storyboard's animation duration: 0.25 seconds, or 5.0 seconds while exactly Option and Command
    // are held, so that a user can watch a change in slow motion.
    static double storyboardAnimationDuration();

protected:
    // Asked at every change, so holding the keys as a change starts slows down just that change.
    std::optional<Action> action(const QString &key) const override;
};
