#pragma once

#include "platform/foundation/Cancellable.h"

#include <QWidget>
#include <memory>
#include <vector>

class HVPicker;
class QCheckBox;
class QLabel;
class SVMacMapAreaView;
class SVMacMapAssistantViewController;
class SVMacQuickHelpView;

// The "Style" section of the map panel: the map type (the four drawn styles, and "Custom" that asks for a
// map image) and the points-of-interest switch, which is off while a custom image is the map (it keeps its
// value meanwhile). Nothing here can be changed while the place search's list is open over it.
class SVMacMapStyleView : public QWidget {
public:
    using Controller = SVMacMapAssistantViewController;

    explicit SVMacMapStyleView(const std::shared_ptr<Controller> &controller, QWidget *parent = nullptr);
    ~SVMacMapStyleView() override;

    // The map type as the picker reads and writes it; what names no map type stores standard light, and
    // the custom type asks for an image instead of being stored.
    static int mapTypeValue(const Controller &controller);
    static void setMapTypeValue(Controller &controller, int value);

    HVPicker *mapTypePicker() const { return m_mapType; }
    QWidget *showRow() const { return m_showRow; }
    QCheckBox *pointsOfInterestToggle() const { return m_pointsOfInterest; }
    void refresh();

private:
    std::weak_ptr<Controller> m_controller;
    HVPicker *m_mapType = nullptr;
    QWidget *m_showRow = nullptr;
    QLabel *m_showLabel = nullptr;
    QCheckBox *m_pointsOfInterest = nullptr;
    std::vector<platform::Cancellable> m_observers;
};

// The map assistant's panel for its map mode: the "Style" section, the "Region" section with the map area
// view (its place search's list hangs over what follows), and the help box.
class SVMacEditMapView : public QWidget {
public:
    using Controller = SVMacMapAssistantViewController;

    explicit SVMacEditMapView(const std::shared_ptr<Controller> &controller, QWidget *parent = nullptr);

    SVMacMapStyleView *styleView() const { return m_style; }
    SVMacMapAreaView *mapAreaView() const { return m_mapArea; }
    SVMacQuickHelpView *quickHelp() const { return m_help; }

private:
    SVMacMapStyleView *m_style = nullptr;
    SVMacMapAreaView *m_mapArea = nullptr;
    SVMacQuickHelpView *m_help = nullptr;
};
