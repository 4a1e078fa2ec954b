#pragma once

#include "platform/foundation/Cancellable.h"

#include <QColor>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class SVMacRecordNarrationController;
class SVVUMeterView;

// The content of the narration popover: the workflow, the input, its gain with the level meter, the
// muting of the show's own sound, the record button with its blinking dot and, for newTiming, Continue.
// Every value lives in the controller; the view shows it again after each change the controller announces.
class SVMacRecordNarrationView : public QWidget {
public:
    explicit SVMacRecordNarrationView(std::weak_ptr<SVMacRecordNarrationController> controller,
                                      QWidget *parent = nullptr);

    // Red while hilited, else the primary colour at 0.33.
    static QColor recordIconColor(bool hilited, const QColor &primary);

    QPushButton *closeButton() const { return m_close; }
    QComboBox *workflowPicker() const { return m_workflow; }
    QComboBox *sourcePicker() const { return m_source; }
    QSlider *levelSlider() const { return m_level; }
    SVVUMeterView *meter() const { return m_meter; }
    QCheckBox *muteToggle() const { return m_mute; }
    QPushButton *recordButton() const { return m_record; }
    QPushButton *continueButton() const { return m_continue; }
    // The colour of the record button's dot now.
    QColor recordIndicatorColor() const { return m_indicatorColor; }

    void refresh();

private:
    std::shared_ptr<SVMacRecordNarrationController> controller() const { return m_controller.lock(); }

    std::weak_ptr<SVMacRecordNarrationController> m_controller;
    // Children of the view, which lives no longer than they do.
    platform::Cancellable m_changes;
    QPushButton *m_close = nullptr;
    QLabel *m_title = nullptr;
    QComboBox *m_workflow = nullptr;
    QComboBox *m_source = nullptr;
    QSlider *m_level = nullptr;
    SVVUMeterView *m_meter = nullptr;
    QCheckBox *m_mute = nullptr;
    QPushButton *m_record = nullptr;
    QPushButton *m_continue = nullptr;
    QColor m_indicatorColor;
};
