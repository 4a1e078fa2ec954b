#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>

namespace platform {

// Calls back after every move and resize of the watched widget, for as long as both exist: the widget
// owns the watcher, and deleting the watcher ends the watching.
class FrameWatcher : public QObject {
public:
    FrameWatcher(QWidget *watched, std::function<void()> changed) : QObject(watched), m_changed(std::move(changed))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            m_changed();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_changed;
};

} // namespace platform
