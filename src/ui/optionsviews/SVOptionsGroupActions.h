#pragma once

#include "pasteboard/SVModelPasteboard.h"

#include "platform/widgets/HVMenuItemSpec.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <span>

class HVSelectionController;
class QWidget;

// The default values of the effects as their inspectors reset them: each effect switched off, its amount a
// new constant envelope (the blend mode and chroma key have none), its parameters at their starting
// values. A new table, with new envelopes, colours and points, on every call.
namespace SVEffectDefaultValues {
SVModelPasteboard::KeyPathValues mask();
SVModelPasteboard::KeyPathValues stroke();
SVModelPasteboard::KeyPathValues shadow();
SVModelPasteboard::KeyPathValues colorCorrection();
SVModelPasteboard::KeyPathValues grayscale();
SVModelPasteboard::KeyPathValues sepia();
SVModelPasteboard::KeyPathValues blur();
SVModelPasteboard::KeyPathValues comic();
SVModelPasteboard::KeyPathValues watercolor();
SVModelPasteboard::KeyPathValues etching();
SVModelPasteboard::KeyPathValues woodcut();
SVModelPasteboard::KeyPathValues vignette();
SVModelPasteboard::KeyPathValues lensDistortion();
SVModelPasteboard::KeyPathValues chromaKey();
SVModelPasteboard::KeyPathValues blendMode();
SVModelPasteboard::KeyPathValues film();
SVModelPasteboard::KeyPathValues video();
SVModelPasteboard::KeyPathValues backgroundRemoval();
SVModelPasteboard::KeyPathValues background();

// The key paths of a table, in its order.
QStringList keyPaths(const SVModelPasteboard::KeyPathValues &table);
} // namespace SVEffectDefaultValues

// One effect of an Effects group's summary: the flag that tells it is on and its name in its inspector's
// table.
struct SVSummaryEffect {
    QString keyPath;
    QString name;
    QString table;
};

// The summary of a collapsed Effects group: the name of every effect that at least one selected object has
// on, in the given order, joined by ", "; "None" when there is none (or no selection).
QString effectsSummary(const HVSelectionController *selection, std::span<const SVSummaryEffect> effects);

// The Copy, Paste and Reset menu of an option group (Effects, a video's Options): all values of the
// selection at the key paths of a table of defaults at once, through the shared model pasteboard. Copy and
// Paste are always enabled (no key path needs one value, nor a copied one); a key path with nothing copied
// is left as it is. Paste and Reset are one undo step each, named after the group where it has a name, and
// only when they changed something: a paste with nothing to write leaves the step before it as it was named.
class SVOptionsGroupActions {
public:
    using Selection = std::function<std::shared_ptr<HVSelectionController>()>;
    using Defaults = std::function<SVModelPasteboard::KeyPathValues()>;

    // The steps go to the undo manager of the options context of `control`, which must outlive the menu.
    // Without `undoName` they keep the names the model's setters give them. A group with an envelope that
    // takes part in cross-pasting names its key path: Copy keeps its points, Paste writes the points last
    // kept by any panel onto it.
    SVOptionsGroupActions(const QWidget *control, Selection selection, Defaults defaults, QString undoName = QString(),
                          std::optional<QString> crossPasteEnvelopeKey = std::nullopt);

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
    QString m_undoName;
    std::optional<QString> m_envelopeKey;
};
