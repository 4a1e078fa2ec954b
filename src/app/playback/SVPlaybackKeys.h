#pragma once

#include "preferences/SVPrefs.h"

class QEvent;

// Which key presses drive a running playback. Each answers false for anything but a key press. Ctrl
// stands where the keys of other platforms use Command; Shift and the keypad do not count as modifiers
// for the keys typed as characters ("+" needs Shift on many layouts).
namespace SVPlaybackKeys {

using SpaceKeyBehavior = SVPrefs::SpaceKeyBehavior;

// Space in full screen, or when the space bar is set to pause; "." without modifiers; "b" (a "B" is not).
bool isPlaybackPauseKey(const QEvent &event, bool fullscreen, SpaceKeyBehavior space);
// Escape; Ctrl+"."; space in the preview, or when the space bar is set to stop.
bool isPlaybackStopKey(const QEvent &event, bool fullscreen, SpaceKeyBehavior space);
// Left, up, page up.
bool isPlaybackPrevKey(const QEvent &event);
// Right, down, page down.
bool isPlaybackSuccKey(const QEvent &event);
bool isMasterVolumeUpKey(const QEvent &event);
bool isMasterVolumeDownKey(const QEvent &event);

} // namespace SVPlaybackKeys
