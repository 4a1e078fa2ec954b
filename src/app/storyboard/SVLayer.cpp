/*
 * Gives storyboard layers their implicit animations: position, bounds, transform and opacity ease
 * in and out over 0.25 seconds, or 5 seconds while exactly Alt and Control are held; other keys
 * take the base layer's action.
 */
#include "SVLayer.h"

#include "platform/widgets/HVModifierKeys.h"

double SVLayer::storyboardAnimationDuration()
{
    const Qt::KeyboardModifiers held = HVModifierKeys::shared().modifierFlags() &
                                       (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return held == (Qt::AltModifier | Qt::ControlModifier) ? 5.0 : 0.25;
}

std::optional<platform::Layer::Action> SVLayer::action(const QString &key) const
{
    if (key == positionKey || key == boundsKey || key == transformKey || key == opacityKey)
        return Action{storyboardAnimationDuration(), easeInEaseOut()};
    return platform::Layer::action(key);
}
