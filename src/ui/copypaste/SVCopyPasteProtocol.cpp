/*
 * Forwards a panel's copy, paste and reset to the shared pasteboard, using what the panel's
 * overrides return. Nothing is cached: the key paths, envelope key and selection are asked for on
 * every call, so a panel may change its answers between calls. The menu entries call the same
 * public methods and add the naming of the undo step.
 */
#include "SVCopyPasteProtocol.h"

#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/Localization.h"

namespace {

QString localizedTitle(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacOptionsView"));
}

} // namespace

QStringList SVCopyPasteProtocol::copyPasteKeyPaths() const
{
    // Derived from the defaults, so what is copied and what is reset cannot drift apart.
    QStringList keyPaths;
    for (const auto &entry : defaultValues())
        keyPaths.append(entry.first);
    return keyPaths;
}

bool SVCopyPasteProtocol::canCopyValues() const
{
    return SVModelPasteboard::shared().canCopyValues(copyPasteKeyPaths(), crossPasteEnvelopeKey(),
                                                     selectionController(), true);
}

bool SVCopyPasteProtocol::canPasteValues() const
{
    return SVModelPasteboard::shared().canPasteValues(copyPasteKeyPaths(), crossPasteEnvelopeKey(),
                                                      selectionController(), true);
}

void SVCopyPasteProtocol::copyValues()
{
    SVModelPasteboard::shared().copyValues(copyPasteKeyPaths(), crossPasteEnvelopeKey(), selectionController());
}

void SVCopyPasteProtocol::pasteValues()
{
    SVModelPasteboard::shared().pasteValues(copyPasteKeyPaths(), crossPasteEnvelopeKey(), selectionController());
}

void SVCopyPasteProtocol::resetValues()
{
    // Reset takes its values from the panel, so it does not depend on anything having been copied.
    SVModelPasteboard::shared().resetValues(selectionController(), defaultValues());
}

HVMenuItemSpecs SVCopyPasteProtocol::copyPasteResetMenuItems()
{
    HVMenuItemSpec copy;
    copy.title = localizedTitle("Copy");
    // The lambdas hold a bare pointer to this panel, and run their check when called, not when the
    // menu is built.
    copy.isEnabled = [this] { return canCopyValues(); };
    copy.action = [this] { copyValues(); };

    HVMenuItemSpec paste;
    paste.title = localizedTitle("Paste");
    paste.isEnabled = [this] { return canPasteValues(); };
    paste.action = [this] {
        // The change comes first, since setUndoName() names the step that is current when it runs.
        // Code that calls pasteValues() or resetValues() directly has to name the step itself.
        pasteValues();
        setUndoName();
    };

    HVMenuItemSpec reset;
    reset.title = localizedTitle("Reset");
    reset.isEnabled = [] { return true; };
    reset.action = [this] {
        resetValues();
        setUndoName();
    };
    return {copy, paste, reset};
}
