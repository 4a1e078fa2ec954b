#pragma once

#include "SVMacPrefsPane.h"

// The general pane: the look of the program (dark, light or the system's), autosaving of documents, the
// style of the colour picker and the consent to send diagnostics.
class SVMacPrefsViewGeneral : public SVMacPrefsPane {
public:
    SVMacPrefsViewGeneral(SVPrefs &prefs, SVColorPickerConfig &colorPickerConfig, QWidget *parent = nullptr);

    HVPicker *themePicker() const { return m_theme; }
    HVPicker *colorPickerStylePicker() const { return m_colorPickerStyle; }

private:
    HVPicker *m_theme;
    HVPicker *m_colorPickerStyle;
    platform::Cancellable m_styleChanges;
};
