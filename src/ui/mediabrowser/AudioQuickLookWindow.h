#pragma once

#include "platform/foundation/Cancellable.h"
#include "platform/mediabrowser/Object.h"

#include <QWidget>
#include <memory>

class AudioPlayerView;
class QLabel;

// Quick Look on a sound of the media browser, a song or a music snippet's music: a small window under the
// sound's title that plays it at once through the shared audio preview, with its transport (play and pause,
// the time slider and the time) and, when known, its artist and album. Space or Escape closes it, and the
// sound stops as it closes; it closes too when the preview plays another sound or none. One window for the
// program, centred over the window Quick Look came from and kept above the front document window. Main
// thread.
class AudioQuickLookWindow : public QWidget {
public:
    // Closes the window when it is open; otherwise shows the object's sound and plays it. False when the
    // sound cannot be played (nothing is shown then).
    static bool toggle(const std::shared_ptr<platform::mediabrowser::Object> &object);
    // The window while it is open, none otherwise.
    static AudioQuickLookWindow *shared();

    const std::shared_ptr<platform::mediabrowser::Object> &object() const { return m_object; }
    AudioPlayerView *playerView() const { return m_player; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    explicit AudioQuickLookWindow(std::shared_ptr<platform::mediabrowser::Object> object);

    std::shared_ptr<platform::mediabrowser::Object> m_object;
    AudioPlayerView *m_player = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_detail = nullptr;
    platform::Cancellable m_changes;
};
