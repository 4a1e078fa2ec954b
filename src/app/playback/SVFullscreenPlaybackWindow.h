#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

class QScreen;
class QWindow;

// The one frameless window that full-screen playback shows on its screen, holding the playback stage.
// Its presence (shared()) means that full-screen playback runs, for any document. While it is up the
// cursor is hidden: with one screen for as long as it plays, with several until the mouse moves.
class SVFullscreenPlaybackWindow : public QWidget {
public:
    // Covers the screen and holds the content view, which it takes from its previous parent.
    SVFullscreenPlaybackWindow(QScreen *screen, QWidget *contentView);
    ~SVFullscreenPlaybackWindow() override;

    static SVFullscreenPlaybackWindow *shared();
    static void setShared(SVFullscreenPlaybackWindow *window);

    QScreen *playbackScreen() const { return m_screen; }
    QWidget *contentView() const { return m_content; }
    // The content view leaves the window (its owner keeps it); none empties the window.
    void setContentView(QWidget *view);

    // How the cursor was hidden: none, until it moves (several screens), or while playing (one screen).
    enum class CursorHiding { none, untilMouseMoves, whilePlaying };
    CursorHiding cursorHiding() const { return m_cursorHiding; }
    void hideCursor(int screenCount);
    void showCursor();

    // While this is the shared window, the keyboard comes back to it whenever `covered` (a window the show
    // lies over on its screen) or a window inside it takes the keyboard: the window manager hands it there
    // when a sheet on that window closes, and the keys would then act out of sight. None ends the hold.
    void holdKeyboardOver(QWidget *covered);
    QWidget *keyboardHeldOver() const { return m_covered.data(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QScreen> m_screen;
    QPointer<QWidget> m_content;
    CursorHiding m_cursorHiding = CursorHiding::none;
    bool m_cursorOverridden = false;
    QPointer<QWidget> m_covered;
    QMetaObject::Connection m_keyboardHold;
};
