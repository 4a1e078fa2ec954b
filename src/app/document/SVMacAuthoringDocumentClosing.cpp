#include "SVMacAuthoringDocument.h"

#include "assistants/SVMacMissingFilesAssistantViewController.h"
#include "debug/SVDebugOverlays.h"
#include "playback/SVDocumentPlayback.h"
#include "sheets/SVSaveProgressSheet.h"
#include "shell/HVAppRatingController.h"
#include "shell/SVMacDocumentController.h"
#include "shell/SVMacModalPrompts.h"
#include "window/SVMacDocumentWindowController.h"

#include "SVAuthoringSlideshowController.h"
#include "document/SVProgress.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

namespace {

// Most keys are the English texts themselves; a key that is not gives its English text beside it.
QString text(const char *key, const char *english = nullptr)
{
    return platform::localized(QString::fromUtf8(key), QStringLiteral("SVMacAuthoringDocument"),
                               QStringLiteral("-custom"), QString(), english ? QString::fromUtf8(english) : QString());
}

constexpr const char *missingMediaTitle = "Some media files of this slideshow are missing.";

constexpr int progressSteps = 1000;

} // namespace

struct SVMacAuthoringDocument::SaveProgressSheet {
    QPointer<QProgressDialog> dialog;
    platform::Cancellable observation;
};

SVAuthoringDocumentHooks SVMacAuthoringDocument::windowHooks()
{
    const std::weak_ptr<SVMacAuthoringDocument> weak =
        std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    SVAuthoringDocumentHooks hooks;
    hooks.askBeforeSavingWithMissingMedia = [weak] {
        const auto document = weak.lock();
        SVMacModalPrompts::Alert alert;
        alert.identifier = QStringLiteral("SVMacAuthoringDocument.save.missingMediaFiles");
        alert.message = text("Alert.save.missingMediaFiles.title", missingMediaTitle);
        alert.informativeText = text("Alert.save.missingMediaFiles.message",
                                     "The saved slideshow will lack the photos, videos or sounds that cannot be "
                                     "found. Locate them first, or save without them.");
        alert.buttons = {text("Save Anyway"), text("Locate Missing Files"), text("Cancel")};
        alert.parent = document ? document->window() : nullptr;
        switch (SVMacModalPrompts::runAlert(alert)) {
        case 0:
            return SVAuthoringDocumentHooks::MissingMediaChoice::saveAnyway;
        case 1:
            return SVAuthoringDocumentHooks::MissingMediaChoice::locateMissingFiles;
        default:
            return SVAuthoringDocumentHooks::MissingMediaChoice::cancel;
        }
    };
    hooks.showMissingMediaAssistant = [weak] {
        if (const auto document = weak.lock())
            SVMacMissingFilesAssistantViewController::showSheet(document);
    };
    hooks.confirmSaveToSlowVolume = [weak](const QUrl &) {
        const auto document = weak.lock();
        SVMacModalPrompts::Alert alert;
        alert.identifier = QStringLiteral("SVMacAuthoringDocument.save.slowVolume");
        alert.message = text("Performance Warning");
        alert.informativeText = text("You are trying to save onto a volume that yields very bad performance. You "
                                     "should consider saving to an internal volume instead.");
        alert.buttons = {text("Save Anyway"), text("Cancel")};
        alert.parent = document ? document->window() : nullptr;
        return SVMacModalPrompts::runAlert(alert) == 0;
    };
    hooks.showMissingMediaAlert = [weak] {
        // The package may have been read before its window was made: the alert waits for the window.
        platform::DispatchQueue::main().async([weak] {
            if (const auto document = weak.lock())
                document->showMissingMediaAlert();
        });
    };
    // A message with an OK button over the document's window.
    const auto tell = [weak](const QString &identifier, QMessageBox::Icon icon, const QString &message,
                             const QString &informative) {
        const auto document = weak.lock();
        SVMacModalPrompts::Alert alert;
        alert.identifier = identifier;
        alert.icon = icon;
        alert.message = message;
        alert.informativeText = informative;
        alert.buttons = {text("OK")};
        alert.parent = document ? document->window() : nullptr;
        SVMacModalPrompts::runAlert(alert);
    };
    hooks.showUndoMessage = [tell](const QString &message) {
        tell(QStringLiteral("SVMacAuthoringDocument.undoMessage"), QMessageBox::Information, message, QString());
    };
    hooks.showAutosaveError = [tell](const QString &message) {
        tell(QStringLiteral("SVMacAuthoringDocument.autosaveError"), QMessageBox::Warning,
             text("The document could not be autosaved."), message);
    };
    // The writing thread calls these; the sheet lives on the main thread.
    hooks.showSaveProgress = [weak](const std::shared_ptr<SVProgress> &progress) {
        platform::DispatchQueue::main().asyncIfNeeded([weak, progress] {
            if (const auto document = weak.lock())
                document->showSaveProgressSheet(progress);
        });
    };
    hooks.hideSaveProgress = [weak] {
        platform::DispatchQueue::main().asyncIfNeeded([weak] {
            if (const auto document = weak.lock())
                document->hideSaveProgressSheet();
        });
    };
    hooks.stopPlayback = [weak] {
        if (const auto document = weak.lock(); document && document->stopRunningPlayback)
            document->stopRunningPlayback();
    };
    // Usage events stay in the log; nothing is sent anywhere.
    hooks.reportEvent = [](const QString &name, const QVariantMap &properties) {
        QString line = QStringLiteral("usage event ") + name;
        for (auto property = properties.cbegin(); property != properties.cend(); ++property)
            line += QStringLiteral("    ") + property.key() + u'=' + property.value().toString();
        platform::logGeneral().debug(line);
    };
    return hooks;
}

void SVMacAuthoringDocument::showMissingMediaAlert()
{
    if (!window() || m_closed)
        return;
    SVMacModalPrompts::Alert alert;
    alert.identifier = QStringLiteral("SVMacAuthoringDocument.open.missingMediaFiles");
    alert.icon = QMessageBox::Critical;
    alert.message = text("Alert.open.missingMediaFiles.title", missingMediaTitle);
    alert.informativeText = text("Alert.open.missingMediaFiles.message",
                                 "Some photos, videos or sounds of this slideshow are no longer where they were. "
                                 "Locate them now, or go on without them.");
    alert.buttons = {text("Locate Missing Files"), text("Cancel")};
    alert.parent = window();
    if (SVMacModalPrompts::runAlert(alert) == 0)
        SVMacMissingFilesAssistantViewController::showSheet(
            std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this()));
}

void SVMacAuthoringDocument::showSaveProgressSheet(const std::shared_ptr<SVProgress> &progress)
{
    hideSaveProgressSheet();
    QWidget *parent = window();
    if (!parent || !parent->isVisible())
        return;
    auto sheet = std::make_shared<SaveProgressSheet>();
    QProgressDialog *dialog = SVSaveProgressSheet::makeDialog(parent);
    dialog->setRange(0, progressSteps);
    const std::optional<QUrl> package = fileURL();
    dialog->setLabelText(package ? text("Saving “%1”…").arg(QFileInfo(package->toLocalFile()).completeBaseName())
                                 : text("Saving…"));
    sheet->dialog = dialog;
    const std::weak_ptr<SVProgress> weakProgress = progress;
    const QPointer<QProgressDialog> shown = dialog;
    sheet->observation = progress->observe([weakProgress, shown] {
        platform::DispatchQueue::main().asyncIfNeeded([weakProgress, shown] {
            if (const auto current = weakProgress.lock(); current && shown)
                shown->setValue(static_cast<int>(current->fractionCompleted() * progressSteps));
        });
    });
    m_saveProgress = sheet;
    dialog->show();
}

void SVMacAuthoringDocument::hideSaveProgressSheet()
{
    if (!m_saveProgress)
        return;
    const auto sheet = std::exchange(m_saveProgress, nullptr);
    sheet->observation.cancel();
    SVSaveProgressSheet::dismissDialog(sheet->dialog.data());
}

bool SVMacAuthoringDocument::windowShouldClose()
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
        alert.parent = window();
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
    const std::weak_ptr<SVMacAuthoringDocument> weak =
        std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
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

void SVMacAuthoringDocument::windowDidBecomeMain()
{
    const std::weak_ptr<SVMacAuthoringDocument> weak =
        std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    platform::DispatchQueue::main().async([weak] {
        const auto document = weak.lock();
        if (!document || document->m_closed)
            return;
        if (const auto controller = document->authoringController())
            controller->updateUseCounts();
    });
}

void SVMacAuthoringDocument::prepareForClosing()
{
    HVAppRatingController::shared().stopWorking();
    SVAuthoringDocument::prepareForClosing();
}

void SVMacAuthoringDocument::documentWillClose()
{
    SVAuthoringDocument::documentWillClose();
    if (m_windowController)
        m_windowController->releasePlaybackPanes();
}

void SVMacAuthoringDocument::close()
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
    prepareForClosing();
    hideSaveProgressSheet();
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
