#pragma once

#include "pane/SVMacAuthoringDocument.h"
#include "storyboard/SVMacStoryboardObjectView.h"
#include "storyboard/SVMacStoryboardSlideView.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "window/SVMacDocumentWindowController.h"

#include "platform/foundation/DispatchQueue.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>

namespace storyboardfixtures {

// Runs the main loop until the storyboard stands (its loading wheel gone) and its throttled layout passes
// and animations have had their time.
inline void settle(SVMacStoryboardViewController &storyboard, qint64 atLeastMilliseconds = 80)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000 && (storyboard.isLoadingWheelVisible() || clock.elapsed() < atLeastMilliseconds)) {
        platform::DispatchQueue::main().runPending();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    testsupport::drainMainQueue();
}

// Puts the window on screen with the storyboard's scroll view at the size (over the pane it stands in), so
// that its viewport has that size.
inline void showScene(const std::shared_ptr<SVMacAuthoringDocument> &document,
                      SVMacStoryboardViewController &storyboard, QSize size)
{
    document->windowController()->window()->show();
    storyboard.scrollView()->raise();
    storyboard.scrollView()->setFixedSize(size);
    testsupport::drainMainQueue();
}

inline std::vector<SVMacStoryboardSlideView *> tiles(const SVMacStoryboardViewController &storyboard)
{
    std::vector<SVMacStoryboardSlideView *> found;
    for (auto *view : storyboard.objectViews())
        if (auto *tile = dynamic_cast<SVMacStoryboardSlideView *>(view))
            found.push_back(tile);
    return found;
}

// A point of the root view where the scroll view's viewport shows it.
inline QPoint inViewport(const SVMacStoryboardViewController &storyboard, QPointF rootPoint)
{
    return storyboard.scrollView()->mapFromScene(rootPoint);
}

// A press and release at the point of the root view, as the user's click arrives.
inline void click(const SVMacStoryboardViewController &storyboard, QPointF rootPoint,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *viewport = storyboard.scrollView()->viewport();
    const QPointF local(inViewport(storyboard, rootPoint)), global(viewport->mapToGlobal(local));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(viewport, &release);
}

// A press at `from`, moves in steps to `to` with the button held, and a release there: a drag by hand.
inline void drag(const SVMacStoryboardViewController &storyboard, QPointF from, QPointF to,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier, int steps = 4)
{
    QWidget *viewport = storyboard.scrollView()->viewport();
    const auto send = [&](QEvent::Type type, QPointF rootPoint, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF local(inViewport(storyboard, rootPoint)), global(viewport->mapToGlobal(local));
        QMouseEvent event(type, local, global, button, buttons, modifiers);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= steps; ++step)
        send(QEvent::MouseMove, from + (to - from) * (double(step) / steps), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// A double click at the point of the root view: press, release, the second press as a double click, release.
inline void doubleClick(const SVMacStoryboardViewController &storyboard, QPointF rootPoint,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *viewport = storyboard.scrollView()->viewport();
    const QPointF local(inViewport(storyboard, rootPoint)), global(viewport->mapToGlobal(local));
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease}) {
        const bool release = type == QEvent::MouseButtonRelease;
        QMouseEvent event(type, local, global, Qt::LeftButton, release ? Qt::NoButton : Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport, &event);
    }
}

// Typing into a widget, one key press per character.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

inline void pressKey(QWidget *widget, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace storyboardfixtures
