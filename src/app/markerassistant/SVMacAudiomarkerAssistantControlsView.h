#pragma once

#include "platform/foundation/Cancellable.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class HVSlider;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SVMacToolbarRoundButton;
class SVNumberFormatter;
class SVMacAudiomarkerAssistantViewController;

// The assistant's controls below the waveform: the zoom slider at the top left, "Delete All" at the top
// right and, centred between them, the transport buttons, the switch between automatic and manual markers
// and the controls of the chosen mode (tempo, offset, meter and interval with "Analyze", or the tap area
// that adds a marker at the playback position). It keeps no state: every control shows the sheet's state
// objects and calls the controller's operations. It rebuilds when a state object or the player announces
// a change, and all of it is off while the waveform loads. The controls carry the identifiers by which
// the sheet's tutorial finds them.
class SVMacAudiomarkerAssistantControlsView : public QWidget {
public:
    // The controller owns the sheet and so this view: the view keeps only a weak hold on it.
    explicit SVMacAudiomarkerAssistantControlsView(
        const std::shared_ptr<SVMacAudiomarkerAssistantViewController> &controller, QWidget *parent = nullptr);
    ~SVMacAudiomarkerAssistantControlsView() override;

    // The slider's range, in waveform points per second.
    static constexpr double minimumScale = 50.0;
    static constexpr double maximumScale = 1000.0;
    // The meters offered and the intervals, by the value stored.
    struct Choice {
        const char *title;
        qint64 value;
    };
    static const std::vector<Choice> &meterChoices();
    static const std::vector<Choice> &intervalChoices();

    // Shows the state objects now (a change is otherwise shown once the event loop runs).
    void refresh();

    // The space under the transport buttons and under the mode switch.
    static constexpr int buttonsSpacing = 10;
    static constexpr int modeSwitchSpacing = 8;

    // The opacity a dimmed area is drawn at while it is off.
    static constexpr double disabledOpacity = 0.33;

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *timescaleSlider();
    QWidget *deleteAllButton();
    QWidget *playbackButtons();
    QWidget *modeSwitch();
    QWidget *automaticControls();
    QWidget *manualControls();
    const SVNumberFormatter &formatter(const QLineEdit *field) const;
    // The tempo or offset field: shows the bound value, or stores what was typed into it.
    void showNumber(QLineEdit *field);
    void commitNumber(QLineEdit *field);
    void dimDisabled();

    std::weak_ptr<SVMacAudiomarkerAssistantViewController> m_controller;
    std::vector<platform::Cancellable> m_observers;
    QLabel *m_scaleLabel = nullptr;
    HVSlider *m_scaleSlider = nullptr;
    QPushButton *m_deleteAll = nullptr;
    QWidget *m_playback = nullptr;
    SVMacToolbarRoundButton *m_playButton = nullptr;
    QWidget *m_mode = nullptr;
    QButtonGroup *m_modeGroup = nullptr;
    QWidget *m_automatic = nullptr;
    QLineEdit *m_bpm = nullptr;
    QLineEdit *m_offset = nullptr;
    QWidget *m_spinningWheel = nullptr;
    QComboBox *m_meter = nullptr;
    QComboBox *m_interval = nullptr;
    QWidget *m_manual = nullptr;
};
