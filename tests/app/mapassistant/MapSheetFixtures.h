#pragma once

// What the tests of the map assistant's sheet share: an assistant over an opened show, a custom map
// image on disk, and mouse input sent to a widget as the window system delivers it (a press, moves with the
// button held, a release), offscreen.

#include "AuthoringFixtures.h"

#include "mapassistant/SVMacMapAssistantViewController.h"

#include "pane/SVMacModalPrompts.h"
#include "support/TestSupport.h"

#include "platform/foundation/UndoManager.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <vector>

namespace mapsheetfixtures {

// A picture of `size` pixels: white with a black grid every 50 pixels, written as PNG.
inline QString writeMapImage(const QTemporaryDir &folder, const QString &name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    for (int x = 0; x < size.width(); x += 50)
        painter.drawLine(x, 0, x, size.height());
    for (int y = 0; y < size.height(); y += 50)
        painter.drawLine(0, y, size.width(), y);
    painter.end();
    const QString path = folder.filePath(name);
    image.save(path, "PNG");
    return path;
}

// Answers the program's alerts without a modal loop: with `answer`, noting each alert's identifier.
struct AnsweredAlerts {
    QStringList asked;
    int answer = 0;
    AnsweredAlerts()
    {
        SVMacModalPrompts::answerers().alert = [this](const SVMacModalPrompts::Alert &alert) {
            asked << alert.identifier;
            return answer;
        };
    }
    ~AnsweredAlerts() { SVMacModalPrompts::answerers().alert = nullptr; }
    AnsweredAlerts(const AnsweredAlerts &) = delete;
    AnsweredAlerts &operator=(const AnsweredAlerts &) = delete;
};

// The map assistant for a new map of an opened show, with a folder for images.
struct Assistant {
    authoringfixtures::Show show;
    QTemporaryDir folder;
    std::shared_ptr<SVMacMapAssistantViewController> controller =
        SVMacMapAssistantViewController::make(nullptr, show.document);

    // The room around the stage area of a first start, whatever an earlier assistant left as the default.
    Assistant()
    {
        controller->setZoomRange(SVMapAssistantMapArea::defaultZoomRange);
        undo().removeAllActions();
    }

    platform::UndoManager &undo() const { return *controller->undoManager(); }
    // Switches to a custom image of `size` pixels (no route to lose yet); answers its URL.
    QUrl useImage(QSize size, const QString &name = QStringLiteral("Map.png"))
    {
        const QUrl url = QUrl::fromLocalFile(writeMapImage(folder, name, size));
        controller->setCustomMapImage(url);
        testsupport::drainMainQueue();
        return url;
    }
    // Undoes every step; answers how many there were.
    int undoAll() const
    {
        int steps = 0;
        for (; undo().canUndo() && steps < 100; ++steps)
            undo().undo();
        return steps;
    }
};

inline void sendMouse(QWidget &widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, modifiers);
    QApplication::sendEvent(&widget, &event);
}

inline void press(QWidget &widget, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
}

inline void moveHeld(QWidget &widget, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, modifiers);
}

inline void release(QWidget &widget, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
}

// A click without moving.
inline void click(QWidget &widget, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    press(widget, at, modifiers);
    release(widget, at, modifiers);
}

// A press at the first point, moves through the others with the button held and a release at the last.
inline void drag(QWidget &widget, const std::vector<QPointF> &path, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (path.empty())
        return;
    press(widget, path.front(), modifiers);
    for (std::size_t index = 1; index < path.size(); ++index)
        moveHeld(widget, path[index], modifiers);
    release(widget, path.back(), modifiers);
}

} // namespace mapsheetfixtures
