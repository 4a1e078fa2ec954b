#pragma once

#include "controls/SVSheetButtons.h"

#include "platform/foundation/Binding.h"
#include "platform/foundation/Cancellable.h"
#include "platform/widgets/HVColorTheme.h"
#include "platform/widgets/HVMenuItemSpec.h"

#include <QWidget>
#include <functional>

class HVPicker;
class QCheckBox;
class QLineEdit;
class QPushButton;
class SVMacSaveSnippetViewController;
namespace platform {
struct PropertyTraits;
}

// The content of the Save as Snippet sheet: the save mode (the preference, written the moment it is
// chosen, so that it outlives a Cancel), the name, the creator, the resize behaviour with the universal
// flag, and Cancel and OK. Every field writes straight into its controller; nothing is saved before OK.
// Return and Enter run OK, Escape runs Cancel; OK carries the default look until Escape is pressed,
// Cancel after. Main thread only.
class SVMacSaveSnippetView : public QWidget {
public:
    SVMacSaveSnippetView(SVMacSaveSnippetViewController &controller, std::function<void()> cancelAction,
                         std::function<void()> okAction, QWidget *parent = nullptr);
    ~SVMacSaveSnippetView() override;

    // The entries of a menu over the options of a property's traits, titled from `table`.
    static HVMenuItemSpecs optionItems(const platform::PropertyTraits &traits, const QString &table);
    // The preference of the save mode.
    static platform::Binding<int> saveModeBinding();
    // The border of the text fields: the theme's stroke, opaque in the dark scheme, at a quarter in the light.
    static QColor strokeColor(HVColorScheme scheme);

    HVPicker *saveModePicker() const { return m_saveMode; }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *creatorField() const { return m_creator; }
    HVPicker *resizeBehaviorPicker() const { return m_resizeBehavior; }
    QCheckBox *universalBox() const { return m_universal; }
    QPushButton *cancelButton() const { return m_buttons->cancelButton(); }
    QPushButton *okButton() const { return m_buttons->okButton(); }
    // The last key pressed while the sheet had the keyboard (a Qt::Key); 0 before any.
    int keyCode() const { return m_buttons->keyCode(); }

    // Reads the save mode anew and redraws the borders and the buttons' look.
    void refresh();

protected:
    void changeEvent(QEvent *event) override;

private:
    SVMacSaveSnippetViewController &m_controller;
    SVSheetButtons *m_buttons = nullptr;
    HVPicker *m_saveMode = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_creator = nullptr;
    HVPicker *m_resizeBehavior = nullptr;
    QCheckBox *m_universal = nullptr;
    platform::Cancellable m_saveModeChanges;
};
