#pragma once

#include "SVMacEffectInspector.h"

#include "pasteboard/SVModelPasteboard.h"

#include "platform/foundation/Binding.h"
#include "platform/foundation/Cancellable.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/widgets/HVMenuItemSpec.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class HVMultiValueDoubleInspectorView;
class HVMultiValueIntInspectorView;
class SVSlideshowTextFormattingCommands;
class SVColor;
class SVMacOptionsGroupView;
class SVMacTextSpacingView;
class SVMultiValueColorPickerView;
class SVTextAlignmentView;
class SVTextObjectsController;
namespace platform {
class UndoManager;
}

// The body of the text section: Font, Style, Alignment, Size and Color of the current text (the text being
// edited on the stage, else every selected text layer), the Spacing group (kerning and leading), the
// opacity group the section hands in, and the Effects group. The formatting goes through the text
// formatting commands of the options context, the effects through its text selection controller. Every edit names its
// undo step after its row.
//
// The Spacing group keeps a clipboard of its own for one kerning and one leading value; its Copy, Paste and
// Reset, and those of the Effects group, which adds the effect values of the selected layers through the
// shared model pasteboard, act on the current text.
class SVMacTextOptionsView : public QWidget {
public:
    // The kerning jog wheel turns the kerning at this scale: a wheel value v stores v × 8.
    static constexpr double kerningWheelScale = 0.125;
    static constexpr double kerningSpeed = 0.03;
    static constexpr double leadingSpeed = 0.3;
    static constexpr double minimumSize = 10;
    static constexpr double maximumSize = 240;

    explicit SVMacTextOptionsView(QWidget *opacityInspector = nullptr, QWidget *parent = nullptr);
    ~SVMacTextOptionsView() override;

    HVMultiValueIntInspectorView *fontRow() const { return m_font; }
    HVMultiValueIntInspectorView *styleRow() const { return m_style; }
    SVTextAlignmentView *alignmentRow() const { return m_alignment; }
    HVMultiValueDoubleInspectorView *sizeRow() const { return m_size; }
    SVMultiValueColorPickerView *colorRow() const { return m_color; }
    SVMacOptionsGroupView *spacingGroup() const { return m_spacingGroup; }
    SVMacOptionsGroupView *effectsGroup() const { return m_effectsGroup; }
    // The spacing controls; none until the group first opens.
    SVMacTextSpacingView *kerningView() const { return m_kerning; }
    SVMacTextSpacingView *leadingView() const { return m_leading; }

    const QStringList &fontFamilies() const { return m_fontFamilies; }
    const QStringList &fontFaces() const { return m_fontFaces; }
    const QStringList &fontFacesLocalized() const { return m_fontFacesLocalized; }
    // The families on offer, from the authoring controller; kept only when they differ.
    void updateFontFamilies();
    // The faces of the current text's family; nothing changes while the text has no family.
    void updateFontFaces();

    // Spacing.
    platform::Binding<double> kerningBinding() const;
    platform::Binding<double> leadingBinding() const;
    platform::Binding<std::vector<double>> multiValueKerningBinding() const;
    platform::Binding<std::vector<double>> multiValueLeadingBinding() const;
    std::optional<double> uniqueKerningValue() const;
    std::optional<double> uniqueLeadingValue() const;
    QString kerningSummary() const;
    QString leadingSummary() const;
    QString spacingSummary() const;
    HVMenuItemSpecs spacingActionMenuItems();
    bool canCopySpacingValues() const;
    void copySpacingValues();
    bool canPasteSpacingValues() const;
    void pasteSpacingValues();
    void resetSpacingValues();
    std::optional<double> copiedKerningValue() const { return m_copiedKerning; }
    std::optional<double> copiedLeadingValue() const { return m_copiedLeading; }

    // Effects. The key paths and defaults of the mask, background shape, border, shadow, blur and blend mode
    // of text layers, in that order; every call makes new envelopes, colours and points.
    static QStringList effectsKeyPaths();
    static SVModelPasteboard::KeyPathValues effectsDefaultValues();
    QString effectsSummary() const;
    HVMenuItemSpecs effectsActionMenuItems();
    bool canCopyEffectsValues() const;
    void copyEffectsValues();
    bool canPasteEffectsValues() const;
    // One undo step named "Effects", named only when something was pasted.
    void pasteEffectsValues();
    // One undo step named "Effects".
    void resetEffectsValues();

    // Shows the values of this moment in every row.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::shared_ptr<SVSlideshowTextFormattingCommands> authoring() const;
    std::shared_ptr<SVTextObjectsController> texts() const;
    void follow();
    void scheduleRefresh();
    platform::UndoManager *undoManager() const;

    HVMultiValueIntInspectorView *m_font = nullptr;
    HVMultiValueIntInspectorView *m_style = nullptr;
    SVTextAlignmentView *m_alignment = nullptr;
    HVMultiValueDoubleInspectorView *m_size = nullptr;
    SVMultiValueColorPickerView *m_color = nullptr;
    SVMacOptionsGroupView *m_spacingGroup = nullptr;
    SVMacOptionsGroupView *m_effectsGroup = nullptr;
    SVMacTextSpacingView *m_kerning = nullptr;
    SVMacTextSpacingView *m_leading = nullptr;
    QStringList m_fontFamilies;
    QStringList m_fontFaces;
    QStringList m_fontFacesLocalized;
    std::optional<double> m_copiedKerning;
    std::optional<double> m_copiedLeading;
    bool m_isSpacingExpanded = false;
    bool m_isOptionsExpanded = false;
    SVEffectInspectorExpansion m_effectInspectors;
    bool m_refreshScheduled = false;
    const void *m_observedAuthoring = nullptr;
    const void *m_observedTexts = nullptr;
    platform::Cancellable m_authoringObserver;
    platform::Cancellable m_textsObserver;
    platform::NotificationCenter::Token m_selectionObserver;
};
