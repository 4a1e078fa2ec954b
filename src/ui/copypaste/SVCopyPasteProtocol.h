#pragma once

#include "pasteboard/SVModelPasteboard.h"

#include "platform/widgets/HVMenuItemSpec.h"

#include <QString>
#include <QStringList>
#include <optional>

class HVSelectionController;

// What an options panel adopts to copy, paste and reset the values of its selection through the shared
// model pasteboard: it names its selection controller, the key paths it copies with their defaults, the key
// path of its envelope that takes part in cross-pasting (if it has one) and how it names an undo step. The
// members below do the rest, with every key path required to hold one value to copy and to have a copied
// value to paste.
class SVCopyPasteProtocol {
public:
    virtual ~SVCopyPasteProtocol() = default;

    // The selection whose values are copied, pasted and reset.
    virtual HVSelectionController &selectionController() const = 0;
    // The key paths the panel copies and pastes, in this order, each with the value Reset writes there.
    virtual SVModelPasteboard::KeyPathValues defaultValues() const = 0;
    // The key path of the panel's envelope whose points can be pasted onto another panel's envelope;
    // none for a panel without such an envelope.
    virtual std::optional<QString> crossPasteEnvelopeKey() const = 0;
    // Names the current undo step after a paste or reset (with the panel's name, such as "Opacity").
    virtual void setUndoName() = 0;

    // The key paths of defaultValues(), in its order.
    QStringList copyPasteKeyPaths() const;
    bool canCopyValues() const;
    bool canPasteValues() const;
    void copyValues();
    void pasteValues();
    void resetValues();

    // "Copy", "Paste" and "Reset", titled from the string table "SVMacOptionsView"; the first two are enabled
    // while copying or pasting is possible, asked each time, Reset always. Paste and Reset name their undo
    // step; Copy changes nothing in the document and names none. The entries refer to this adopter, which
    // must outlive them.
    HVMenuItemSpecs copyPasteResetMenuItems();
};
