/*
 * Builds the general pane from top to bottom, each section a picker or switch bound to a stored
 * setting. Most settings go through SVPrefs, but the colour picker's style belongs to
 * SVColorPickerConfig, so the pane listens to both objects for changes made elsewhere. The
 * bindings keep references to them, which means that both must outlive the pane.
 */
#include "SVMacPrefsViewGeneral.h"

#include "preferences/SVAppPreferences.h"
#include "preferences/SVPrefs.h"

#include "SVAuthoringPreferences.h"
#include "optionsviews/SVColorPickerConfig.h"

#include "platform/widgets/HVLabelView.h"
#include "platform/widgets/HVPicker.h"

#include <QCheckBox>

SVMacPrefsViewGeneral::SVMacPrefsViewGeneral(SVPrefs &prefs, SVColorPickerConfig &colorPickerConfig, QWidget *parent)
    : SVMacPrefsPane(parent)
{
    const SVAppPreferences &rows = SVAppPreferences::shared();
    // The list pairs each raw value with the key of its title, so a stored 2 shows the title of
    // Theme.system. A value added to the preference needs its pair here.
    m_theme = picker(QStringLiteral("userInterfaceTheme"), rawBinding(prefs.userInterfaceTheme),
                     optionItems(rows.userInterfaceTheme, {{0, QStringLiteral("Theme.dark")},
                                                           {1, QStringLiteral("Theme.light")},
                                                           {2, QStringLiteral("Theme.system")}}));
    addSection(text(QStringLiteral("Theme.label"), QStringLiteral("Appearance:")), leftAligned(m_theme, this));

    // The row comes from SVAuthoringPreferences and not from the application's rows, yet it is
    // read and written through the same prefs.
    addSection(text(QStringLiteral("Autosave.label"), QStringLiteral("Documents:")),
               stack({leftAligned(toggle(QStringLiteral("Autosave.checkbox"), QStringLiteral("Save automatically"),
                                         flagBinding(prefs, SVAuthoringPreferences::shared().autoSavingEnabled))),
                      descriptionLabel(text(QStringLiteral("Autosave.description"),
                                            QStringLiteral("An open slideshow is saved in place as you work.")))},
                     this));

    // Reads and writes the style as an int through the config object, which also supplies the menu
    // entries; their raw values have to be those that setIntStyle() takes.
    m_colorPickerStyle = picker(QStringLiteral("colorPickerStyle"),
                                {[&colorPickerConfig] { return colorPickerConfig.intStyle(); },
                                 [&colorPickerConfig](const int &raw) { colorPickerConfig.setIntStyle(raw); }},
                                SVColorPickerConfig::styleMenuItems());
    addSection(text(QStringLiteral("ColorPicker.label"), QStringLiteral("Colour picker:")),
               leftAligned(m_colorPickerStyle, this));

    addSection(text(QStringLiteral("Diagnostics.label"), QStringLiteral("Diagnostics:")),
               stack({leftAligned(toggle(QStringLiteral("Diagnostics.checkbox"),
                                         QStringLiteral("Allow anonymous usage diagnostics"),
                                         flagBinding(prefs, rows.diagnosticsIsGranted))),
                      descriptionLabel(
                          text(QStringLiteral("Diagnostics.description"),
                               QStringLiteral("Usage events are kept in the log on this computer; nothing is sent.")))},
                     this));

    // The way to the Debug tab for a mouse: the switch of the Debug menu brings the tab along.
    addSection(
        text(QStringLiteral("Debug.label"), QStringLiteral("Troubleshooting:")),
        stack({leftAligned(toggle(QStringLiteral("Debug.checkbox"), QStringLiteral("Show the Debug menu and pane"),
                                  flagBinding(prefs, rows.showDebugMenu))),
               descriptionLabel(text(QStringLiteral("Debug.description"),
                                     QStringLiteral("Tools for finding faults: the Debug menu, and a Debug "
                                                    "tab in this window.")))},
              this));

    follow(prefs.objectWillChange());
    // A change of style is announced by the config's own publisher, so following prefs alone would
    // leave this picker showing the old one. The new value is ignored here, as the refresh reads
    // it again through the binding.
    m_styleChanges =
        colorPickerConfig.stylePublisher().sink([this](const SVColorPickerConfig::Style &) { scheduleRefresh(); });
}
