/*
 * Builds the document window's alerts and turns the answers into choices. Each function fills an
 * Alert and hands it to SVMacModalPrompts::runAlert, whose result is read as a position in the
 * button list, so the order of the buttons and the tests on the result must change together. Texts
 * go through one lookup with an English fallback, and the plain messages share one helper with a
 * single OK button.
 */
#include "SVDocumentAlerts.h"

#include "pane/SVMacModalPrompts.h"

#include "platform/foundation/Localization.h"

namespace {

// Most keys are the English texts themselves; a key that is not gives its English text beside it.
QString text(const char *key, const char *english = nullptr)
{
    return platform::localized(QString::fromUtf8(key), QStringLiteral("SVMacAuthoringDocument"),
                               QStringLiteral("-custom"), QString(), english ? QString::fromUtf8(english) : QString());
}

// The English fallback for both missing media alerts, on saving and on opening; each has its own
// key, so translations may differ.
constexpr const char *missingMediaTitle = "Some media files of this slideshow are missing.";

// A message with an OK button.
void tell(QWidget *window, const QString &identifier, QMessageBox::Icon icon, const QString &message,
          const QString &informative = QString())
{
    SVMacModalPrompts::Alert alert;
    alert.identifier = identifier;
    alert.icon = icon;
    alert.message = message;
    alert.informativeText = informative;
    alert.buttons = {text("OK")};
    alert.parent = window;
    // With OK as the only button there is nothing to choose, so the result is dropped.
    SVMacModalPrompts::runAlert(alert);
}

} // namespace

namespace documentalerts {

SVAuthoringDocumentHooks::MissingMediaChoice askBeforeSavingWithMissingMedia(QWidget *window)
{
    SVMacModalPrompts::Alert alert;
    alert.identifier = QStringLiteral("SVMacAuthoringDocument.save.missingMediaFiles");
    alert.message = text("Alert.save.missingMediaFiles.title", missingMediaTitle);
    alert.informativeText = text("Alert.save.missingMediaFiles.message",
                                 "The saved slideshow will lack the photos, videos or sounds that cannot be "
                                 "found. Locate them first, or save without them.");
    // The position in this list is the answer: 0 saves anyway, 1 locates the files, 2 cancels.
    alert.buttons = {text("Save Anyway"), text("Locate Missing Files"), text("Cancel")};
    alert.parent = window;
    switch (SVMacModalPrompts::runAlert(alert)) {
    case 0:
        return SVAuthoringDocumentHooks::MissingMediaChoice::saveAnyway;
    case 1:
        return SVAuthoringDocumentHooks::MissingMediaChoice::locateMissingFiles;
    // Cancel lands here, and so does any result other than 0 or 1, so an unexpected answer never
    // leads to a save.
    default:
        return SVAuthoringDocumentHooks::MissingMediaChoice::cancel;
    }
}

bool confirmSaveToSlowVolume(QWidget *window)
{
    SVMacModalPrompts::Alert alert;
    alert.identifier = QStringLiteral("SVMacAuthoringDocument.save.slowVolume");
    alert.message = text("Performance Warning");
    alert.informativeText = text("You are trying to save onto a volume that yields very bad performance. You "
                                 "should consider saving to an internal volume instead.");
    alert.buttons = {text("Save Anyway"), text("Cancel")};
    alert.parent = window;
    // Only the first button, Save Anyway, gives true; Cancel, at position 1, gives false like any
    // other result.
    return SVMacModalPrompts::runAlert(alert) == 0;
}

bool askToLocateMissingMedia(QWidget *window)
{
    SVMacModalPrompts::Alert alert;
    alert.identifier = QStringLiteral("SVMacAuthoringDocument.open.missingMediaFiles");
    alert.icon = QMessageBox::Critical;
    alert.message = text("Alert.open.missingMediaFiles.title", missingMediaTitle);
    alert.informativeText = text("Alert.open.missingMediaFiles.message",
                                 "Some photos, videos or sounds of this slideshow are no longer where they were. "
                                 "Locate them now, or go on without them.");
    alert.buttons = {text("Locate Missing Files"), text("Cancel")};
    alert.parent = window;
    // True only for position 0, Locate Missing Files. False means going on without the files,
    // although the button reads Cancel.
    return SVMacModalPrompts::runAlert(alert) == 0;
}

void showUndoMessage(QWidget *window, const QString &message)
{
    // The message is shown as it comes, with no lookup, so the caller passes text ready for the
    // user.
    tell(window, QStringLiteral("SVMacAuthoringDocument.undoMessage"), QMessageBox::Information, message);
}

void showAutosaveError(QWidget *window, const QString &message)
{
    // The fixed sentence is the headline and is looked up; the caller's message goes below it
    // unchanged as the informative text.
    tell(window, QStringLiteral("SVMacAuthoringDocument.autosaveError"), QMessageBox::Warning,
         text("The document could not be autosaved."), message);
}

} // namespace documentalerts
