#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

class QScreen;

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QScreen> m_screen;
    QPointer<QWidget> m_content;
    CursorHiding m_cursorHiding = CursorHiding::none;
    bool m_cursorOverridden = false;
};
