#pragma once

#include "SVMacSettingsPane.h"

#include <QString>
#include <memory>
#include <vector>

class QLabel;
class SVColor;
class SVMacStageSizeView;
class SVMultiValueColorPicker;

// The General pane of the slideshow settings sheet: the stage format (a preset, or a custom width and
// height) with a description that follows the chosen preset, and the stage's background colour. It edits
// the settings object it is given (the sheet's copy): the size through the settings' "width" and "height",
// the colour in the settings' own colour object, component by component.
class SVMacSettingsViewGeneral : public SVMacSettingsPane {
public:
    explicit SVMacSettingsViewGeneral(std::shared_ptr<SVSettings> settings, QWidget *parent = nullptr);

    // The key of the description of a preset index: 16:9, 3:2, 4:3, the three vertical presets, the four
    // Instagram ones; none for the custom entry and beyond.
    static QString formatDescriptionKey(int presetIndex);
    // The text under the format: the custom description once the custom entry was chosen in this showing,
    // else the description of the preset the size matches (none without a match).
    QString formatDescription() const;
    bool isCustom() const { return m_isCustom; }

    // The background colour as the one-colour set the picker edits. Writing takes the first colour of the
    // set (an empty set writes nothing) into the settings' own colour object, red, green, blue, then alpha.
    static platform::Binding<std::vector<std::shared_ptr<SVColor>>>
    colorBinding(const std::shared_ptr<SVSettings> &settings);
    // A stage side of the settings as the stage size control reads and writes it: a value outside the
    // traits' range of the side is not written.
    static platform::Binding<qint64> sideBinding(const std::shared_ptr<SVSettings> &settings, const QString &key);

    SVMacStageSizeView *stageSizeView() const { return m_stageSize; }
    QLabel *formatDescriptionLabel() const { return m_formatDescription; }
    SVMultiValueColorPicker *colorPicker() const { return m_colorPicker; }

    void refresh() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SVMacStageSizeView *m_stageSize = nullptr;
    QLabel *m_formatDescription = nullptr;
    SVMultiValueColorPicker *m_colorPicker = nullptr;
    bool m_isCustom = false;
};
