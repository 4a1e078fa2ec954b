#pragma once

#include <QWidget>
#include <functional>

class QWindow;

// The widget that holds a stage view (a GL window) through a window container. The container deletes
// the window with itself, so the host tells its owner first: the owner then lets go of every pointer to
// the view, and weak pointers held by engines and renderers expire before the window goes.
class SVMacStageViewHost : public QWidget {
public:
    explicit SVMacStageViewHost(QWindow *stageView, const QString &name);
    ~SVMacStageViewHost() override;

    std::function<void()> willBeDestroyed;

    // Shows `view` over the whole of `pane`, following the pane's size, until the view leaves the pane.
    static void installOver(QWidget *view, QWidget *pane);
};
