#pragma once

#include "platform/foundation/Cancellable.h"

#include "platform/maps/MapRect.h"

#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class HVSlider;
class QLabel;
class QPushButton;
class SVMacMapAssistantViewController;
class SVMacMapSearchView;
class SVNumericTextField;

// The part of the map assistant's map tools that chooses which part of the world the map layer shows: the
// place search, the buttons that set the map area from the visible map, the stage area or the
// route, the room around the stage area as a percentage field with a slider, and the pixel size of the
// picture OK makes. With a custom map image everything but the size is off. Main thread only.
class SVMacMapAreaView : public QWidget {
public:
    using Controller = SVMacMapAssistantViewController;

    // The width of the buttons' titles in the sidebar, and the zoom range field's.
    static double buttonTitleWidth();
    static constexpr int buttonTitleHeight = 18;
    static constexpr int zoomRangeFieldWidth = 60;
    static constexpr double disabledLabelOpacity = 0.33;
    static constexpr double sizeTextOpacity = 0.5;
    // Map rectangles closer than this in every component count as the same.
    static constexpr double rectTolerance = 0.001;

    explicit SVMacMapAreaView(const std::shared_ptr<Controller> &controller, QWidget *parent = nullptr);
    ~SVMacMapAreaView() override;

    // "1920 x 1080 px".
    static QString sizeText(const QSize &renderSize);
    static bool sameRect(const platform::MapRect &a, const platform::MapRect &b);

    // The place search's row and its field.
    QWidget *searchSlot() const { return m_searchSlot; }
    SVMacMapSearchView *searchView() const { return m_searchView; }
    QPushButton *resetToVisibleButton() const { return m_resetToVisible; }
    QPushButton *resizeToStageButton() const { return m_resizeToStage; }
    QPushButton *resizeForRouteButton() const { return m_resizeForRoute; }
    QWidget *zoomRangeBlock() const { return m_zoomRangeBlock; }
    QLabel *zoomRangeLabel() const { return m_zoomRangeLabel; }
    SVNumericTextField *zoomRangeField() const { return m_zoomRangeField; }
    HVSlider *zoomRangeSlider() const { return m_zoomRangeSlider; }
    QLabel *sizeLabel() const { return m_sizeLabel; }
    // The opacity the zoom range's label is drawn at now.
    double zoomRangeLabelOpacity() const;

    // Reads the controller's state again into the controls.
    void refresh();

protected:
    void changeEvent(QEvent *event) override;

private:
    QPushButton *makeButton(const QString &key, void (Controller::*action)());

    std::weak_ptr<Controller> m_controller;
    QWidget *m_searchSlot = nullptr;
    SVMacMapSearchView *m_searchView = nullptr;
    QPushButton *m_resetToVisible = nullptr;
    QPushButton *m_resizeToStage = nullptr;
    QPushButton *m_resizeForRoute = nullptr;
    QWidget *m_zoomRangeBlock = nullptr;
    QLabel *m_zoomRangeLabel = nullptr;
    SVNumericTextField *m_zoomRangeField = nullptr;
    HVSlider *m_zoomRangeSlider = nullptr;
    QLabel *m_sizeLabel = nullptr;
    std::vector<platform::Cancellable> m_observers;
};
