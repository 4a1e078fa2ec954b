#pragma once

#include "SVAudioPlayerState.h"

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
};
