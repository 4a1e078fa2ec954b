#pragma once

#include "SVStageSize.h"

#include "platform/foundation/Binding.h"

#include <QComboBox>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;

// A pop-up menu of stage size entries: headings and separators from the menu entries, each regular entry
// carrying its value (a preset index) as its data. Headings cannot be chosen.
class SVMacStageSizePicker : public QComboBox {
public:
    explicit SVMacStageSizePicker(const HVMenuItemSpecs &items, QWidget *parent = nullptr);

    // The entry whose data is `value`; -1 when none has it.
    int rowOfValue(int value) const { return findData(value); }
};

// The stage size control: a menu of the built-in presets, then either the chosen preset's size and note
// shown dimmed, or, for the custom entry, two pixel fields that read and write the bound size directly.
// Choosing a preset writes its width and then its height; choosing the custom entry leaves the size as it
// is. The selection is the control's own: it is set from the bound size each time the control comes on
// screen, and typing a size that equals a preset does not move it.
class SVMacStageSizeView : public QWidget {
public:
    SVMacStageSizeView(platform::Binding<qint64> width, platform::Binding<qint64> height,
                       std::function<void(int presetIndex)> didSelectHandler = {}, int formatPresetIndex = 0,
                       QWidget *parent = nullptr);

    // The preset index of the first preset of that exact size, else the custom entry's.
    static int presetIndex(qint64 width, qint64 height);

    int selectedIndex() const { return m_selectedIndex; }
    // As if the user had picked the entry of that preset index in the menu.
    void choose(int presetIndex);
    // Applies the selected entry: a preset's size is written (width first), then the handler learns the
    // index.
    void didSelectPreset();

    SVMacStageSizePicker *picker() const { return m_picker; }
    // Shown only for the custom entry.
    QLineEdit *widthField() const { return m_widthField; }
    QLineEdit *heightField() const { return m_heightField; }
    // "3840px × 2160px" and the preset's note; hidden for the custom entry.
    QLabel *sizeLabel() const { return m_sizeLabel; }
    QLabel *descriptionLabel() const { return m_descriptionLabel; }
    QWidget *customFields() const { return m_customFields; }

    // The text shown for a preset's size.
    static QString sizeText(const SVStageSizePreset &preset);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *makePixelField(const platform::Binding<qint64> &binding, const char *name);
    void setSelectedIndex(int index);
    void updateDetails();

    platform::Binding<qint64> m_width;
    platform::Binding<qint64> m_height;
    std::function<void(int)> m_didSelectHandler;
    int m_selectedIndex = 0;
    SVMacStageSizePicker *m_picker = nullptr;
    QWidget *m_customFields = nullptr;
    QLineEdit *m_widthField = nullptr;
    QLineEdit *m_heightField = nullptr;
    QLabel *m_sizeLabel = nullptr;
    QLabel *m_descriptionLabel = nullptr;
};
