#pragma once

#include "SVOptionsSelectionFollower.h"

#include "copypaste/SVCopyPasteProtocol.h"
#include "platform/foundation/Binding.h"

#include <QWidget>
#include <functional>
#include <memory>

class HVDisclosureButton;
class HVDisclosureView;
class HVMultiValueDoubleInspectorView;
class HVMultiValueIntInspectorView;
class HVSelectionController;
class QLabel;
class SVEnvelope;
class SVMacActionPopup;
class SVOptionsInspectorFrame;
class SVMultiValueEnvelopeView;

// The "Animation" group of a layer's section: how fast the selected layers run through their keyframes over
// their slide's time (a curve that may also go below 0 while Option is held), usable while the selected
// slides are animated; for pictures also how they are smoothed against flicker (off, manual with a smoothing
// of 0 to 2, automatic). Its action menu copies, pastes and resets the curve and the deflicker values and
// offers the curves "Linear", "Ease in", "Ease out" and "Ease in/out". Curve edits and the menu's steps are
// named "Animation", deflicker edits "Deflicker"; a step that changed nothing names none. Collapsed, the group
// reads and follows nothing of the selection, and its rows are made when it first opens.
class SVMacAnimationInspector : public QWidget, public SVCopyPasteProtocol {
public:
    using SelectionProvider = std::function<std::shared_ptr<HVSelectionController>()>;

    SVMacAnimationInspector(bool showDeflicker, SelectionProvider selectionController,
                            platform::Binding<bool> isExpanded, QWidget *parent = nullptr);
    ~SVMacAnimationInspector() override;

    // A new curve on every call: still for the first tenth, at full speed from three tenths; the reverse at
    // the end; both.
    static std::shared_ptr<SVEnvelope> easeIn();
    static std::shared_ptr<SVEnvelope> easeOut();
    static std::shared_ptr<SVEnvelope> easeInOut();
    static QString undoName();

    void setPreset(const std::shared_ptr<SVEnvelope> &envelope);
    HVMenuItemSpecs actionMenuItems();
    bool isExpanded() const;
    HVDisclosureButton *disclosureButton() const;
    SVMacActionPopup *actionPopup() const;
    // The rows are made when the group first shows expanded: none before.
    SVMultiValueEnvelopeView *envelopeView() const { return m_envelopeView; }
    QWidget *speedGroup() const { return m_speedGroup; }
    // None without the deflicker row.
    HVMultiValueIntInspectorView *deflickerModeRow() const { return m_mode; }
    HVMultiValueDoubleInspectorView *smoothingRow() const { return m_smoothing; }
    void refresh();

    // SVCopyPasteProtocol
    HVSelectionController &selectionController() const override;
    SVModelPasteboard::KeyPathValues defaultValues() const override;
    std::optional<QString> crossPasteEnvelopeKey() const override;
    void setUndoName() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeRows();
    void follow();
    void updateValues();
    void performStep(const std::function<void()> &write);

    SelectionProvider m_selectionProvider;
    bool m_showsDeflicker;
    std::shared_ptr<HVSelectionController> m_selection;
    std::unique_ptr<SVOptionsInspectorFrame> m_frame;
    QWidget *m_speedGroup = nullptr;
    SVMultiValueEnvelopeView *m_envelopeView = nullptr;
    HVMultiValueIntInspectorView *m_mode = nullptr;
    HVMultiValueDoubleInspectorView *m_smoothing = nullptr;
    SVOptionsSelectionFollower m_follower;
};
