#pragma once

#include "controls/SVSheetButtons.h"
#include "preferences/SVPrefs.h"

#include "platform/foundation/Binding.h"
#include "platform/foundation/Cancellable.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/widgets/HVMenuItemSpec.h"

#include <QWidget>
#include <array>
#include <functional>

class HVPicker;
class HVSlider;
class QGridLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
namespace SVImageAI {
class Prefs;
}

// The content of the animation assistant: for each kind of layer how the default animation places, zooms
// and pans it, the speed of the default animations and the zoom target of pictures. Every control writes its
// preference the moment it is chosen and follows the preferences whoever writes them; the view keeps no copy
// of the settings. Return and Enter run the confirm action, Escape the cancel action; the confirm button
// carries the highlighted look until Escape is pressed, the Cancel button after. Main thread only.
class SVMacAnimationAssistantView : public QWidget {
public:
    // The table of every text of the view (without a table suffix).
    static const QString stringTable;
    // The value of the "Off" entry of the zoom and pan menus: no direction's raw value.
    static constexpr int offValue = 99;
    // The width of every menu of the three setting columns.
    static constexpr int columnWidth = 150;

    // `apply`: the confirm button applies the settings to selected layers ("Apply") rather than keeping
    // them for layers to come ("Save").
    SVMacAnimationAssistantView(bool apply, std::function<void()> cancelAction, std::function<void()> okAction,
                                SVPrefs &prefs, SVImageAI::Prefs &imageAIPrefs, QWidget *parent = nullptr);
    ~SVMacAnimationAssistantView() override;

    QString okButtonTitle() const;

    // ---- The menus: a regular entry per value, titled from the view's table ----
    // Fill or fit, from the options of the placement flags.
    static HVMenuItemSpecs scaleMenuItems();
    // "Off", a separator, then the directions of the zoom and of the two kinds of pan.
    static HVMenuItemSpecs zoomMenuItems();
    static HVMenuItemSpecs panRightLeftMenuItems();
    // Vertical pans store the values of the right and left pans, titled up and down.
    static HVMenuItemSpecs panUpDownMenuItems();
    // Still or scrolling text: "Off" (0), a separator, "Scroll" (1).
    static HVMenuItemSpecs scrollMenuItems();
    // The picture's centre or its point of interest; the analysis of faces only is offered nowhere.
    static HVMenuItemSpecs zoomTargetMenuItems();

    // ---- The bindings from a menu's value to the preferences ----
    // 1 while the flag is on, else 0; choosing 1 turns it on, anything else off.
    static platform::Binding<int> scaleBinding(platform::Binding<bool> flag);
    static platform::Binding<int> scrollBinding(platform::Binding<bool> flag);
    // The direction's raw value while the flag is on, else offValue. Choosing a direction turns the flag on
    // and stores it; choosing offValue or any number that names no direction only turns the flag off, the
    // stored direction staying as it was.
    static platform::Binding<int> zoomBinding(platform::Binding<bool> enabled,
                                              SVRawUserDefault<SVPrefs::ZoomDirection> &direction);
    static platform::Binding<int> panBinding(platform::Binding<bool> enabled,
                                             SVRawUserDefault<SVPrefs::PanDirection> &direction);
    // The zoom target's raw value; a number that names no target stores the point of interest.
    static platform::Binding<int> imageAIBinding(SVImageAI::Prefs &imageAIPrefs);
    // A flag of the preferences store.
    static platform::Binding<bool> flagBinding(SVPrefs &prefs, SVPrefs::AnimationKey key);

    // ---- What the view shows, for its owner and its tests ----
    enum class Kind { horizontalImages, verticalImages, squareImages, panoramaImages, videos, text };
    enum class Column { layerZoom = 1, zoomAnimation = 2, panAnimation = 3 };
    // The widget that a kind's cell shows now: a menu (HVPicker), a dimmed text (QLabel) or the automatic
    // pan (named "SVMacAnimationAssistantView.automatic").
    QWidget *shownCell(Kind kind, Column column) const;
    QGridLayout *grid() const { return m_grid; }
    // The control the keyboard starts at; Tab goes on row by row, then to the buttons.
    QWidget *firstControl() const;
    HVSlider *speedSlider() const { return m_speed; }
    HVPicker *zoomTargetPicker() const { return m_zoomTarget; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *okButton() const { return m_ok; }
    // The last key pressed while the sheet had the keyboard (a Qt::Key); 0 before any.
    int keyCode() const { return m_buttons->keyCode(); }

    // Reads every control anew from the preferences.
    void refresh();

private:
    struct KindCells {
        std::array<QWidget *, 3> cells{};
        // The pan cell of a kind whose pan follows its zoom: the automatic pan, or the kind's own choice.
        QStackedWidget *automaticPan = nullptr;
        std::optional<SVPrefs::AnimationKey> zoomFlag;
    };
    void buildGrid();
    QWidget *menuCell(platform::Binding<int> binding, const HVMenuItemSpecs &items);
    QWidget *automaticPanCell(KindCells &kind, QWidget *alternative);

    SVPrefs &m_prefs;
    SVImageAI::Prefs &m_imageAIPrefs;
    bool m_apply;
    SVSheetButtons *m_buttons = nullptr;
    QGridLayout *m_grid = nullptr;
    HVSlider *m_speed = nullptr;
    HVPicker *m_zoomTarget = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_ok = nullptr;
    std::array<KindCells, 6> m_kinds;
    // The vertical and panorama pan menus, off while their kind fits the stage.
    HVPicker *m_verticalPan = nullptr;
    HVPicker *m_panoramaPan = nullptr;
    std::vector<HVPicker *> m_pickers;
    platform::Cancellable m_prefsChanges;
    platform::UserDefaults::Observation m_zoomTargetChanges;
};
