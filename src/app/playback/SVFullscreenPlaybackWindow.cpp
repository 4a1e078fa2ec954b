/*
 * Shows the playback stage alone on one screen, keeps the keyboard there and hides the cursor. The
 * shared window is set from outside, so constructing a window does not make it the shared one. The
 * keyboard hold tests shared() at each focus change, so clearing the shared window ends the hold's
 * effect even while the connection lasts. Hiding and showing the cursor are paired, and the
 * destructor undoes a hide that is still in force.
 */
#include "SVFullscreenPlaybackWindow.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {

QPointer<SVFullscreenPlaybackWindow> &sharedWindow()
{
    // A QPointer turns null when its window is destroyed, so shared() then answers null.
    static QPointer<SVFullscreenPlaybackWindow> window;
    return window;
}

// Whether `window` is the native window of `widget` or lies inside it.
bool isWithin(const QWindow *window, const QWidget &widget)
{
    const QWindow *top = widget.windowHandle();
    // A null focus window, as when another application is active, lies inside nothing.
    for (; window && top; window = window->parent())
        if (window == top)
            return true;
    return false;
}

} // namespace

SVFullscreenPlaybackWindow::SVFullscreenPlaybackWindow(QScreen *screen, QWidget *contentView)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_screen(screen)
{
    setObjectName(QStringLiteral("SVFullscreenPlaybackWindow"));
    // Closing only hides the window; deleting it stays with its owner.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setStyleSheet(QStringLiteral("background: black;"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    setContentView(contentView);
}

SVFullscreenPlaybackWindow::~SVFullscreenPlaybackWindow()
{
    showCursor();
    // Takes the content out of the children, since ~QWidget deletes those that are left.
    setContentView(nullptr);
}

SVFullscreenPlaybackWindow *SVFullscreenPlaybackWindow::shared()
{
    return sharedWindow().data();
}

void SVFullscreenPlaybackWindow::setShared(SVFullscreenPlaybackWindow *window)
{
    sharedWindow() = window;
}

void SVFullscreenPlaybackWindow::setContentView(QWidget *view)
{
    // The parent check leaves alone a view that another widget has taken since.
    if (m_content && m_content != view && m_content->parentWidget() == this) {
        layout()->removeWidget(m_content);
        m_content->hide();
        m_content->setParent(nullptr);
    }
    m_content = view;
    if (view) {
        view->setParent(this);
        layout()->addWidget(view);
        // setParent() hides a widget, so it has to be shown again.
        view->show();
    }
}

void SVFullscreenPlaybackWindow::holdKeyboardOver(QWidget *covered)
{
    QObject::disconnect(m_keyboardHold);
    m_covered = covered;
    if (!covered)
        return;
    m_keyboardHold = connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focused) {
        // Once playback has let go of this window (it is closing), the keys may go back.
        if (shared() != this || !isVisible() || !m_covered || !isWithin(focused, *m_covered))
            return;
        raise();
        activateWindow();
    });
}

void SVFullscreenPlaybackWindow::hideCursor(int screenCount)
{
    // Undoes an earlier hide first, so that this window has at most one entry on the override
    // cursor stack.
    showCursor();
    QApplication::setOverrideCursor(Qt::BlankCursor);
    m_cursorOverridden = true;
    if (screenCount > 1) {
        m_cursorHiding = CursorHiding::untilMouseMoves;
        qApp->installEventFilter(this);
    } else {
        m_cursorHiding = CursorHiding::whilePlaying;
    }
}

void SVFullscreenPlaybackWindow::showCursor()
{
    if (m_cursorHiding == CursorHiding::untilMouseMoves)
        qApp->removeEventFilter(this);
    if (m_cursorOverridden)
        QApplication::restoreOverrideCursor();
    m_cursorOverridden = false;
    m_cursorHiding = CursorHiding::none;
}

bool SVFullscreenPlaybackWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && m_cursorHiding == CursorHiding::untilMouseMoves)
        showCursor();
    return QWidget::eventFilter(watched, event);
}
