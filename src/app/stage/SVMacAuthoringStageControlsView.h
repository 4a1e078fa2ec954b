#pragma once

#include "platform/foundation/Cancellable.h"

#include <QPalette>
#include <QWidget>
#include <memory>

class SVMacAuthoringStageContainerViewController;
class QAbstractButton;
class QDoubleSpinBox;
class QSlider;
namespace platform {
class UndoManager;
}

// The stage's control bar: a zoom wheel (one unit doubles or halves the zoom), a rotation wheel and, for a
// target layer with an enabled mask, a switch between editing the layer and its mask. Each wheel has its
// caption and a field that shows and takes the value as a number (the zoom in percent, the rotation in
// degrees). A turn shows the grid, snaps to the guides as it goes and, once released, is reported with the
// container's didChangeZoom or didChangeRotation. The bar follows every change of the container's target.
class SVMacAuthoringStageControlsView : public QWidget {
public:
    // Steps of the wheels per unit of the container's logarithmic zoom and per degree.
    static constexpr int zoomStepsPerUnit = 100;
    static constexpr int rotationStepsPerDegree = 10;

    // The bar refers to the container weakly: it lies in the container's own view.
    explicit SVMacAuthoringStageControlsView(
        const std::shared_ptr<SVMacAuthoringStageContainerViewController> &container,
        const std::shared_ptr<platform::UndoManager> &undoManager = nullptr, QWidget *parent = nullptr);

    QSlider *zoomWheel() const { return m_zoomWheel; }
    QSlider *rotationWheel() const { return m_rotationWheel; }
    QDoubleSpinBox *zoomField() const { return m_zoomField; }
    QDoubleSpinBox *rotationField() const { return m_rotationField; }
    // The layer/mask switch and its two sides.
    QWidget *maskSwitch() const { return m_maskSwitch; }
    QAbstractButton *layerButton() const { return m_layerButton; }
    QAbstractButton *maskButton() const { return m_maskButton; }
    std::shared_ptr<platform::UndoManager> undoManager() const { return m_undoManager.lock(); }
    // The bar's colours over `base`: a dark panel with light text, the same in either appearance.
    static QPalette barPalette(const QPalette &base);
    // The wheels and the switch show the target's values again.
    void syncFromTarget();

private:
    std::weak_ptr<SVMacAuthoringStageContainerViewController> m_container;
    std::weak_ptr<platform::UndoManager> m_undoManager;
    QSlider *m_zoomWheel = nullptr;
    QSlider *m_rotationWheel = nullptr;
    QDoubleSpinBox *m_zoomField = nullptr;
    QDoubleSpinBox *m_rotationField = nullptr;
    QWidget *m_maskSwitch = nullptr;
    QAbstractButton *m_layerButton = nullptr;
    QAbstractButton *m_maskButton = nullptr;
    bool m_isSyncing = false;
    bool m_isSyncPending = false;
    platform::Cancellable m_targetSubscription;
};
