#pragma once

#include "SVMacPrefsPane.h"

class QLabel;
class QPushButton;

// The software update pane: how often the updater looks for a new version, a check now, beta versions and
// the date of the last check. A thin view over the update controller.
class SVMacPrefsViewSoftwareUpdate : public SVMacPrefsPane {
public:
    explicit SVMacPrefsViewSoftwareUpdate(HVSoftwareUpdateController &controller, QWidget *parent = nullptr);

    HVPicker *intervalPicker() const { return m_interval; }
    QPushButton *checkButton() const { return m_check; }
    QWidget *intervalDescription() const { return m_intervalDescription; }
    QCheckBox *betaSwitch() const { return m_beta; }
    QLabel *lastCheck() const { return m_lastCheck; }

    void refresh() override;

private:
    HVSoftwareUpdateController &m_controller;
    HVPicker *m_interval;
    QPushButton *m_check;
    QWidget *m_intervalDescription;
    QCheckBox *m_beta;
    QLabel *m_lastCheck;
};
