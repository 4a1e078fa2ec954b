#pragma once

#include "platform/foundation/DispatchQueue.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <utility>

// The widget that holds a stage view (a GL window) through a window container. The view belongs to its
// shared pointers, not to the widgets: engines and renderers on other threads may hold it while the
// window closes, so the host takes it out of the container (which would delete it) before it goes, and
// tells its owner first.
class SVMacStageViewHost : public QWidget {
public:
    explicit SVMacStageViewHost(QWindow *stageView, const QString &name);
    ~SVMacStageViewHost() override;

    // A stage view owned by the pointers to it; the last one deletes it on the main thread.
    template <class View, class... Args> static std::shared_ptr<View> makeStageView(Args &&...args)
    {
        return std::shared_ptr<View>(new View(std::forward<Args>(args)...), [](View *view) {
            platform::DispatchQueue::main().asyncIfNeeded([view] { delete view; });
        });
    }

    std::function<void()> willBeDestroyed;

    // Shows `view` over the whole of `pane`, following the pane's size, until the view leaves the pane.
    static void installOver(QWidget *view, QWidget *pane);

private:
    QPointer<QWindow> m_stageView;
};
