#pragma once

#include "SVMacPrefsPane.h"

class QLabel;
class QLineEdit;

// The authoring pane: the stage grid (type, spacing, when it shows, snapping), the pan-and-zoom fix point,
// the linking of audio, the timing of slides to audio markers and the image alerts.
class SVMacPrefsViewAuthoring : public SVMacPrefsPane {
public:
    explicit SVMacPrefsViewAuthoring(SVPrefs &prefs, QWidget *parent = nullptr);

    HVPicker *gridTypePicker() const { return m_gridType; }
    HVPicker *showGridPicker() const { return m_showGrid; }
    HVPicker *audioLinkingPicker() const { return m_audioLinking; }
    // Only while the grid is the regular one.
    QLineEdit *spacingField() const { return m_spacingField; }
    QLabel *spacingCaption() const { return m_spacingCaption; }
    // Beneath the grid row while the spacing shows: the range the spacing keeps to, and what became of a
    // typed value outside it.
    QLabel *spacingNote() const { return m_spacingNote; }

    void refresh() override;

private:
    void commitSpacing();

    SVPrefs &m_prefs;
    HVPicker *m_gridType;
    HVPicker *m_showGrid;
    HVPicker *m_audioLinking;
    QLabel *m_spacingCaption;
    QLineEdit *m_spacingField;
    QLabel *m_spacingNote;
    // Set when the last value typed lay outside the range; cleared by one within it.
    QString m_spacingNotice;
};
