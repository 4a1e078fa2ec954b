#pragma once

#include "pasteboard/SVModelPasteboard.h"

#include "platform/widgets/HVMenuItemSpec.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class HVSelectionController;
class QWidget;

// The default values of the effects a slide carries of its own, as their inspectors reset them: each
// effect switched off, its amount a new constant envelope, its parameters at their starting values. A new
// table and envelope on every call.
namespace SVEffectDefaultValues {
SVModelPasteboard::KeyPathValues grayscale();
SVModelPasteboard::KeyPathValues sepia();
SVModelPasteboard::KeyPathValues vignette();
SVModelPasteboard::KeyPathValues film();
SVModelPasteboard::KeyPathValues video();

// The tables one after another, in the given order.
SVModelPasteboard::KeyPathValues merged(std::initializer_list<SVModelPasteboard::KeyPathValues> tables);
// The key paths of a table, in its order.
QStringList keyPaths(const SVModelPasteboard::KeyPathValues &table);
} // namespace SVEffectDefaultValues

// The Copy, Paste and Reset menu of an Effects group: all effects of the selection at once through the
// shared model pasteboard, over the key paths of a table of defaults. Copy and Paste are always enabled
// (no key path needs one value, nor a copied one); a key path with nothing copied is left as it is. Paste and
// Reset are one undo step each, named "Effects", and only when they changed something: a paste with nothing
// to write leaves the step before it as it was named.
class SVEffectsGroupActions {
public:
    using Selection = std::function<std::shared_ptr<HVSelectionController>()>;
    using Defaults = std::function<SVModelPasteboard::KeyPathValues()>;

    // The steps go to the undo manager of the options context of `control`, which must outlive the menu.
    SVEffectsGroupActions(const QWidget *control, Selection selection, Defaults defaults);

    bool canCopyValues() const;
    bool canPasteValues() const;
    void copyValues() const;
    void pasteValues() const;
    void resetValues() const;
    // "Copy", "Paste", "Reset", titled from the table "SVMacOptionsView". `afterEdit` runs after a paste or
    // reset (the owner redraws its summary).
    HVMenuItemSpecs menuItems(std::function<void()> afterEdit = {}) const;

private:
    void performStep(const std::function<void(HVSelectionController &)> &write) const;

    const QWidget *m_control;
    Selection m_selection;
    Defaults m_defaults;
};
