#pragma once

#include "platform/foundation/Cancellable.h"

#include <QPalette>
#include <QWidget>
#include <memory>

class SVMacAuthoringStageContainerViewController;
class SVStageJogWheel;
class QAbstractButton;
namespace platform {
class UndoManager;
}

// The stage's control bar: for a target layer with an enabled mask a switch between editing the layer and
// its mask, then a zoom wheel (one unit of its strip doubles or halves the zoom; its field shows the factor
// in percent) and a rotation wheel (one unit of its strip turns by 50 degrees the other way; its field shows
// the rotation in degrees with its sign turned). A drag on a strip shows the grid, snaps to the guides as it
// goes, is one undo step and, once released, is reported with the container's didChangeZoom or
// didChangeRotation. The bar follows every change of the container's target; a click on it, also between
// its controls, stays on the bar.
class SVMacAuthoringStageControlsView : public QWidget {
public:
    // The bar refers to the container weakly: it lies in the container's own view.
    explicit SVMacAuthoringStageControlsView(
        const std::shared_ptr<SVMacAuthoringStageContainerViewController> &container,
        const std::shared_ptr<platform::UndoManager> &undoManager = nullptr, QWidget *parent = nullptr);

    // Named "SVMacAuthoringDocument.stage.zoom" and "SVMacAuthoringDocument.stage.rotation".
    SVStageJogWheel *zoomWheel() const { return m_zoomWheel; }
    SVStageJogWheel *rotationWheel() const { return m_rotationWheel; }
    // The layer/mask switch and its two sides.
    QWidget *maskSwitch() const { return m_maskSwitch; }
    QAbstractButton *layerButton() const { return m_layerButton; }
    QAbstractButton *maskButton() const { return m_maskButton; }
    std::shared_ptr<platform::UndoManager> undoManager() const { return m_undoManager.lock(); }
    // The wheels and the switch show the target's values again.
    void syncFromTarget();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QWidget *layerMaskSwitch();
    void applyStyle();

    std::weak_ptr<SVMacAuthoringStageContainerViewController> m_container;
    std::weak_ptr<platform::UndoManager> m_undoManager;
    SVStageJogWheel *m_zoomWheel = nullptr;
    SVStageJogWheel *m_rotationWheel = nullptr;
    QWidget *m_maskSwitch = nullptr;
    QAbstractButton *m_layerButton = nullptr;
    QAbstractButton *m_maskButton = nullptr;
    bool m_isSyncPending = false;
    platform::Cancellable m_targetSubscription;
    platform::Cancellable m_appearanceSubscription;
};
