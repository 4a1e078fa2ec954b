#pragma once

// The rating prompt of the services library. This program asks for no rating: the prompt is never shown,
// and the controller only answers the questions the shell puts to it.
class HVAppRatingController {
public:
    static HVAppRatingController &shared();

    // True while the rating prompt is on screen; the chooser waits until it has gone.
    bool isCurrentlyAsking() const { return m_isCurrentlyAsking; }
    void setCurrentlyAsking(bool asking) { m_isCurrentlyAsking = asking; }
    // A document is closing: whatever the prompt was counting towards stops; a prompt on screen stays.
    void stopWorking() { m_isWorking = false; }
    bool isWorking() const { return m_isWorking; }

private:
    bool m_isCurrentlyAsking = false;
    bool m_isWorking = true;
};
