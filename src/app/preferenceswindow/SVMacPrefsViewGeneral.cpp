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
    m_theme = picker(QStringLiteral("userInterfaceTheme"),
                     {[&prefs] { return int(prefs.userInterfaceTheme.value()); },
                      [&prefs](const int &raw) {
                          if (const auto theme = SVRawUserDefault<SVPrefs::UserInterfaceTheme>::fromRaw(raw))
                              prefs.userInterfaceTheme.setValue(*theme);
                      }},
                     optionItems(rows.userInterfaceTheme, {{0, QStringLiteral("Theme.dark")},
                                                           {1, QStringLiteral("Theme.light")},
                                                           {2, QStringLiteral("Theme.system")}}));
    addSection(text(QStringLiteral("Theme.label"), QStringLiteral("Appearance:")), leftAligned(m_theme, this));

    addSection(
        text(QStringLiteral("Autosave.label"), QStringLiteral("Documents:")),
        stack({leftAligned(toggle(QStringLiteral("Autosave.checkbox"), QStringLiteral("Save automatically"),
                                  {[&prefs] { return prefs.flag(SVAuthoringPreferences::shared().autoSavingEnabled); },
                                   [&prefs](const bool &on) {
                                       prefs.setFlag(SVAuthoringPreferences::shared().autoSavingEnabled, on);
                                   }})),
               descriptionLabel(text(QStringLiteral("Autosave.description"),
                                     QStringLiteral("An open slideshow is saved in place as you work.")))},
              this));

    m_colorPickerStyle = picker(QStringLiteral("colorPickerStyle"),
                                {[&colorPickerConfig] { return colorPickerConfig.intStyle(); },
                                 [&colorPickerConfig](const int &raw) { colorPickerConfig.setIntStyle(raw); }},
                                SVColorPickerConfig::styleMenuItems());
    addSection(text(QStringLiteral("ColorPicker.label"), QStringLiteral("Colour picker:")),
               leftAligned(m_colorPickerStyle, this));

    addSection(text(QStringLiteral("Diagnostics.label"), QStringLiteral("Diagnostics:")),
               stack({leftAligned(toggle(
                          QStringLiteral("Diagnostics.checkbox"), QStringLiteral("Send anonymous usage diagnostics"),
                          {[&prefs, &rows] { return prefs.flag(rows.diagnosticsConsent); },
                           [&prefs, &rows](const bool &on) { prefs.setFlag(rows.diagnosticsConsent, on); }})),
                      descriptionLabel(text(QStringLiteral("Diagnostics.description"),
                                            QStringLiteral("Nothing is sent without your consent.")))},
                     this));

    follow(prefs.objectWillChange());
    m_styleChanges =
        colorPickerConfig.stylePublisher().sink([this](const SVColorPickerConfig::Style &) { scheduleRefresh(); });
}
