#pragma once

#include "SVMacPrefsPane.h"

// The libraries pane: which outside sources the media browser offers, read when the browser is first built
// (so a change applies from the next start). On Linux only the photo library (the Pictures and Videos
// folders) and the music library (the Music folder) have a source: their switches show under those titles;
// the switches of the four others stay hidden and keep their stored values.
class SVMacPrefsViewLibraries : public SVMacPrefsPane {
public:
    explicit SVMacPrefsViewLibraries(SVPrefs &prefs, QWidget *parent = nullptr);

    // Every switch in the order of the media browser's sources, hidden ones included; each is named after
    // its preference.
    const std::vector<QCheckBox *> &switches() const { return m_switches; }

private:
    std::vector<QCheckBox *> m_switches;
};
