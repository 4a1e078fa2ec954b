#include "SVMacWindowedAuthoringDocument.h"

#include "debug/SVDebugOverlays.h"
#include "pane/SVMacModalPrompts.h"
#include "playback/SVDocumentPlayback.h"
#include "shell/HVAppRatingController.h"
#include "shell/SVMacDocumentController.h"
#include "window/SVMacDocumentWindowController.h"

#include "controls/SVModalSheetController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"

namespace {

QString text(const char *key)
{
    return platform::localized(QString::fromUtf8(key), QStringLiteral("SVMacAuthoringDocument"));
}

} // namespace

bool SVMacWindowedAuthoringDocument::windowShouldClose()
{
    if (m_closed)
        return true;
    // The close check comes first: it stops a running playback and decides whether the save offered
    // next must compact the package.
    canClose();
    if (!isDocumentEdited())
        return true;
    // A document that autosaves in place keeps its changes as it closes, as it has kept them all along; one
    // never saved has no place yet, and asks.
    if (!autosavesInPlace() || !fileURL()) {
        SVMacModalPrompts::Alert alert;
        alert.identifier = QStringLiteral("SVMacAuthoringDocument.unsavedChanges");
        alert.message = text("Do you want to keep the changes you made to this slideshow?");
        alert.informativeText = text("Your changes will be lost if you don't save them.");
        alert.buttons = {text("Save"), text("Don't Save"), text("Cancel")};
        alert.parent = documentWindow(*this);
        switch (SVMacModalPrompts::runAlert(alert)) {
        case 0:
            break;
        case 1:
            // Nothing of these changes is to come back at the next start either.
            discardAutosaveCopy();
            return true;
        default:
            return false;
        }
    }
    struct Outcome {
        bool answered = false;
        bool finished = false;
        bool saved = false;
    };
    const auto outcome = std::make_shared<Outcome>();
    const std::weak_ptr<SVMacWindowedAuthoringDocument> weak =
        std::static_pointer_cast<SVMacWindowedAuthoringDocument>(shared_from_this());
    SVMacDocumentController::shared().saveDocument(weak.lock(), [outcome, weak](bool saved) {
        outcome->finished = true;
        outcome->saved = saved;
        // The save had to wait for other file work: the window stayed open, and closes now. Not from
        // here: the save still holds the document's file work, which closing waits for.
        if (outcome->answered && saved)
            platform::DispatchQueue::main().async([weak] {
                if (const auto document = weak.lock())
                    document->close();
            });
    });
    outcome->answered = true;
    return outcome->finished && outcome->saved;
}

void SVMacWindowedAuthoringDocument::prepareForClosing()
{
    HVAppRatingController::shared().stopWorking();
    SVAuthoringDocument::prepareForClosing();
}

void SVMacWindowedAuthoringDocument::documentWillClose()
{
    SVAuthoringDocument::documentWillClose();
    if (m_windowController)
        m_windowController->releasePlaybackPanes();
}

void SVMacWindowedAuthoringDocument::close()
{
    if (m_closed)
        return;
    m_closed = true;
    // A full-screen start still in its preflight is called off: closing runs queued work while it waits for
    // file work, which would otherwise carry the preflight on to its end.
    if (m_windowController)
        m_windowController->playback().cancelFullscreenPreflight();
    // The document controller lets go of the document in closeHandler.
    const auto keepAlive = shared_from_this();
    // A sheet over the window (the program told to end while one is up) goes before what it works on.
    if (QWidget *shown = window())
        SVModalSheetController::dismissSheetsOver(shown);
    prepareForClosing();
    if (m_windowController)
        m_windowController->hideSaveProgress();
    if (const auto &overlays = m_windowController ? m_windowController->debugOverlays() : nullptr)
        overlays->hide();
    documentWillClose();
    if (m_windowController && m_windowController->window())
        m_windowController->window()->hide();
    if (closeHandler)
        closeHandler(*this);
    SVMacDocumentController::presentChooserIfNeeded();
    // The close comes from the window's own menu item, key or close button: the window with its menus
    // goes with the document, so both stay until that event is over. A deferred delete waits for it even
    // when a prompt for another document runs an event loop inside it.
    auto *release = new QObject;
    QObject::connect(release, &QObject::destroyed, [keepAlive] {});
    release->deleteLater();
}
