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

    // Takes the stage view out, hidden, as a window of its own that its pointers own, and drops the empty
    // container (Qt's container does not survive a move of the host once its window has left). A host
    // about to leave its window for good does so first: on another X screen the view's window cannot
    // follow the host (Qt does not move a window between screens), and would stay a child of the window
    // left behind, to be deleted with it while its pointers still hold it.
    void releaseStageView();

    // Shows `view` over the whole of `pane`, following the pane's size, until the view leaves the pane.
    static void installOver(QWidget *view, QWidget *pane);

private:
    QPointer<QWindow> m_stageView;
    QPointer<QWidget> m_container;
};
