#pragma once

#include "SVAudioPlayerState.h"

#include <QString>

class SVAudioPlayer;

// The one listener of an audio player; every call does nothing unless overridden.
class SVAudioPlayerDelegate {
public:
    virtual ~SVAudioPlayerDelegate() = default;

    virtual void willChangeState(SVAudioPlayer &player, SVAudioPlayerState state)
    {
        (void)player;
        (void)state;
    }
    virtual void didChangeState(SVAudioPlayer &player, SVAudioPlayerState state)
    {
        (void)player;
        (void)state;
    }
    // `completedLoops` counts the loop just finished.
    virtual void didLoopAround(SVAudioPlayer &player, int completedLoops)
    {
        (void)player;
        (void)completedLoops;
    }
    // Periodic, on the main thread.
    virtual void updateUserInterface(SVAudioPlayer &player) { (void)player; }
    // An active marker was reached; on the main thread.
    virtual void didFireAudioMarker(SVAudioPlayer &player) { (void)player; }
    // The file could not be opened or decoded; the player stays without sound. On the thread that
    // prepared the file (the main thread when the load was asked for there).
    virtual void didFailToLoad(SVAudioPlayer &player, const QString &message)
    {
        (void)player;
        (void)message;
    }
};
