/*
 * Turns raw Qt events into yes-or-no answers about which playback command a key stands for. The
 * tests keep no state and begin with keyPress, so a key release or another event matches nothing.
 * The pause and stop tests can both accept one press: space in full screen with playStop satisfies
 * both, so the order in which they are asked matters.
 */
#include "SVPlaybackKeys.h"

#include <QKeyEvent>

#include <algorithm>

namespace SVPlaybackKeys {

namespace {

const QKeyEvent *keyPress(const QEvent &event)
{
    return event.type() == QEvent::KeyPress ? static_cast<const QKeyEvent *>(&event) : nullptr;
}

bool noModifierDown(const QKeyEvent &event)
{
    return !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isKey(const QEvent &event, std::initializer_list<int> keys)
{
    const QKeyEvent *press = keyPress(event);
    return press && std::find(keys.begin(), keys.end(), press->key()) != keys.end();
}

} // namespace

bool isPlaybackPauseKey(const QEvent &event, bool fullscreen, SpaceKeyBehavior space)
{
    const QKeyEvent *press = keyPress(event);
    if (!press)
        return false;
    switch (press->key()) {
    case Qt::Key_Space:
        return fullscreen || space == SpaceKeyBehavior::playPause;
    case Qt::Key_Period:
        // Plain "." pauses and Ctrl+"." stops, so this check keeps the two meanings of the key
        // apart.
        return noModifierDown(*press);
    case Qt::Key_B:
        // A "b" whatever else is held; Shift makes it a "B".
        return !press->modifiers().testFlag(Qt::ShiftModifier);
    default:
        return false;
    }
}

bool isPlaybackStopKey(const QEvent &event, bool fullscreen, SpaceKeyBehavior space)
{
    const QKeyEvent *press = keyPress(event);
    if (!press)
        return false;
    switch (press->key()) {
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Period:
        return press->modifiers().testFlag(Qt::ControlModifier);
    case Qt::Key_Space:
        return !fullscreen || space == SpaceKeyBehavior::playStop;
    default:
        return false;
    }
}

bool isPlaybackPrevKey(const QEvent &event)
{
    return isKey(event, {Qt::Key_Left, Qt::Key_PageUp, Qt::Key_Up});
}

bool isPlaybackSuccKey(const QEvent &event)
{
    return isKey(event, {Qt::Key_Right, Qt::Key_PageDown, Qt::Key_Down});
}

bool isMasterVolumeUpKey(const QEvent &event)
{
    // The isKey test has to come first: once it holds, keyPress is known to return a pointer, and
    // only then may it be dereferenced.
    return isKey(event, {Qt::Key_Plus}) && noModifierDown(*keyPress(event));
}

bool isMasterVolumeDownKey(const QEvent &event)
{
    return isKey(event, {Qt::Key_Minus}) && noModifierDown(*keyPress(event));
}

} // namespace SVPlaybackKeys
