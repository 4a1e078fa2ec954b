#pragma once

#include "SVOptionsSelectionFollower.h"

#include "copypaste/SVCopyPasteProtocol.h"

#include "platform/foundation/Binding.h"
#include "platform/foundation/Cancellable.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class HVDisclosureButton;
class HVDisclosureView;
class HVSelectionController;
class SVEnvelope;
class SVMacActionPopup;
class SVOptionsInspectorFrame;
class SVMultiValueEnvelopeView;

// The "Opacity" group of an option section: how the opacity of the selected layers runs over their slide's
// time. Its body is the curve control over the layers' opacity envelopes, with the selected slides' common
// duration and transitions as its span; its header, while expanded, has an action menu with Copy, Paste and
// Reset and the ready-made curves "Constant", "Fade in", "Fade out" and "Fade in/out". Every choice and every
// edit of the curve is one undo step "Opacity"; a ready-made curve reaches every selected layer as a curve
// of its own. While expanded the group follows the selection by itself; collapsed it reads nothing of it, and
// its curve's row is made when it first opens.
class SVMacOpacityInspector : public QWidget, public SVCopyPasteProtocol {
public:
    using SelectionProvider = std::function<std::shared_ptr<HVSelectionController>()>;

    // The selection is asked for whenever the group is shown or its selection changes (the options
    // context's controllers can be replaced).
    SVMacOpacityInspector(SelectionProvider selectionController, platform::Binding<bool> isExpanded,
                          QWidget *parent = nullptr);
    ~SVMacOpacityInspector() override;

    // A new curve on every call: invisible for the first 20 % of the time, fading in until 30 %; opaque
    // until 70 %, fading out until 80 %; both.
    static std::shared_ptr<SVEnvelope> fadeIn();
    static std::shared_ptr<SVEnvelope> fadeOut();
    static std::shared_ptr<SVEnvelope> fadeInOut();

    // Gives every selected layer a copy of the curve, then names the step.
    void setPreset(const std::shared_ptr<SVEnvelope> &envelope);
    // The localized "Opacity", as the undo manager of the options context names the step.
    static QString undoName();

    // The Copy, Paste and Reset entries, a separator and the four ready-made curves.
    HVMenuItemSpecs actionMenuItems();
    bool isExpanded() const;
    HVDisclosureButton *disclosureButton() const;
    SVMacActionPopup *actionPopup() const;
    // None until the group first shows expanded: the curve's row is made then.
    SVMultiValueEnvelopeView *envelopeView() const { return m_envelopeView; }
    // Shows the body for the flag now and, while expanded, follows the selection again.
    void refresh();

    // SVCopyPasteProtocol
    HVSelectionController &selectionController() const override;
    SVModelPasteboard::KeyPathValues defaultValues() const override;
    std::optional<QString> crossPasteEnvelopeKey() const override;
    void setUndoName() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeCurveRow();
    void follow();
    // The span and the curve of the selection of this moment, once the curve's row is made.
    void showCurve();

    SelectionProvider m_selectionProvider;
    std::shared_ptr<HVSelectionController> m_selection;
    std::unique_ptr<SVOptionsInspectorFrame> m_frame;
    SVMultiValueEnvelopeView *m_envelopeView = nullptr;
    SVOptionsSelectionFollower m_follower;
};
