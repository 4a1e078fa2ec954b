#include "SVShapeLayer.h"

#include "platform/widgets/HVModifierKeys.h"

double SVShapeLayer::storyboardAnimationDuration()
{
    // The mask drops flags such as the keypad's, so they cannot spoil the exact comparison. Shift
    // held as well still does, and gives 0.25.
    const Qt::KeyboardModifiers held = HVModifierKeys::shared().modifierFlags() &
                                       (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return held == (Qt::AltModifier | Qt::ControlModifier) ? 5.0 : 0.25;
}

// The listed keys get a duration read afresh at each call; others fall to the base class.
std::optional<platform::Layer::Action> SVShapeLayer::action(const QString &key) const
{
    if (key == positionKey || key == boundsKey || key == transformKey || key == opacityKey || key == pathKey)
        return Action{storyboardAnimationDuration(), easeInEaseOut()};
    return platform::Layer::action(key);
}
