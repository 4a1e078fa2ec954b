#pragma once

#include <QWidget>
#include <memory>

class SVMacAuthoringStageContainerViewController;
class QSlider;

// The stage's control bar: a zoom wheel (one unit doubles or halves the zoom) and a rotation wheel for the
// container's target. A turn shows the grid, snaps to the guides as it goes and, once released, is
// reported with the container's didChangeZoom or didChangeRotation.
class SVMacAuthoringStageControlsView : public QWidget {
public:
    // Steps of the wheels per unit of the container's logarithmic zoom and per degree.
    static constexpr int zoomStepsPerUnit = 100;
    static constexpr int rotationStepsPerDegree = 10;

    explicit SVMacAuthoringStageControlsView(std::shared_ptr<SVMacAuthoringStageContainerViewController> container,
                                             QWidget *parent = nullptr);

    QSlider *zoomWheel() const { return m_zoomWheel; }
    QSlider *rotationWheel() const { return m_rotationWheel; }
    // The wheels show the target's values again.
    void syncFromTarget();

private:
    std::shared_ptr<SVMacAuthoringStageContainerViewController> m_container;
    QSlider *m_zoomWheel = nullptr;
    QSlider *m_rotationWheel = nullptr;
    bool m_isSyncing = false;
};
