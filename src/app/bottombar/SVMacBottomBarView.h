#pragma once

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/widgets/HVColorTheme.h"

#include <QColor>
#include <QWidget>
#include <memory>

class QLabel;
class HVSlider;
class SVMacBottomBarViewController;
class SVMacToolbarRoundButton;

// The bar itself, 26 points high: the track toggle and the storyboard's scale slider on the left, the
// status message centred, the master volume on the right. It keeps no state: it reads everything from its
// controller (again a turn after each change the controller announces) and writes the sliders and the
// toggle back into it. A click on an empty part ends text editing in the window.
class SVMacBottomBarView : public QWidget {
public:
    static constexpr int barHeight = 26;
    static constexpr int sliderWidth = 100;

    explicit SVMacBottomBarView(std::shared_ptr<SVMacBottomBarViewController> controller, QWidget *parent = nullptr);
    ~SVMacBottomBarView() override;

    // Reads the controller now.
    void refresh();

    static QColor strokeColor(HVColorScheme scheme);
    static QColor upperBevelColor(HVColorScheme scheme);
    static QColor backgroundColor(HVColorScheme scheme);
    static QColor contentColor(HVColorScheme scheme);
    HVColorScheme colorScheme() const;

    SVMacToolbarRoundButton *tracksButton() const { return m_tracksButton; }
    HVSlider *scaleSlider() const { return m_scaleSlider; }
    HVSlider *volumeSlider() const { return m_volumeSlider; }
    QLabel *statusLabel() const { return m_status; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build();
    void applyColors();
    void scheduleRefresh();

    std::weak_ptr<SVMacBottomBarViewController> m_controller;
    SVMacToolbarRoundButton *m_tracksButton = nullptr;
    QLabel *m_scaleLabel = nullptr;
    HVSlider *m_scaleSlider = nullptr;
    QLabel *m_volumeLabel = nullptr;
    HVSlider *m_volumeSlider = nullptr;
    QLabel *m_status = nullptr;
    bool m_refreshQueued = false;
    platform::Cancellable m_controllerObserver;
    platform::UserDefaults::Observation m_volumeObservation;
};
