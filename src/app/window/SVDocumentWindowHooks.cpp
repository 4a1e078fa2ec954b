#include "window/SVDocumentWindowHooks.h"

#include "assistants/SVMacMissingFilesAssistantViewController.h"
#include "mapassistant/SVMacMapAssistantViewController.h"
#include "pane/SVMacAuthoringDocument.h"
#include "sheets/SVDocumentAlerts.h"
#include "window/SVMacDocumentWindowController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"

#include <QVariantMap>

namespace {

QWidget *windowOf(const std::weak_ptr<SVMacAuthoringDocument> &weak)
{
    const auto document = weak.lock();
    return document ? documentWindow(*document) : nullptr;
}

SVMacDocumentWindowController *windowControllerOf(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    return document ? document->windowController() : nullptr;
}

} // namespace

SVAuthoringDocumentHooks documentWindowHooks(const std::weak_ptr<SVMacAuthoringDocument> &weak)
{
    SVAuthoringDocumentHooks hooks;
    hooks.askBeforeSavingWithMissingMedia = [weak] {
        return documentalerts::askBeforeSavingWithMissingMedia(windowOf(weak));
    };
    hooks.showMissingMediaAssistant = [weak] {
        if (const auto document = weak.lock())
            SVMacMissingFilesAssistantViewController::showSheet(document);
    };
    hooks.confirmSaveToSlowVolume = [weak](const QUrl &) {
        return documentalerts::confirmSaveToSlowVolume(windowOf(weak));
    };
    hooks.showMissingMediaAlert = [weak] {
        // The package may have been read before its window was made: the alert waits for the window.
        platform::DispatchQueue::main().async([weak] {
            if (auto *window = windowControllerOf(weak.lock()))
                window->showMissingMediaAlert();
        });
    };
    // A GPX track inserted as a map gets its picture as the map assistant's OK draws one.
    hooks.drawMapPicture = &SVMacMapAssistantViewController::drawMapPicture;
    hooks.showUndoMessage = [weak](const QString &message) {
        documentalerts::showUndoMessage(windowOf(weak), message);
    };
    hooks.showAutosaveError = [weak](const QString &message) {
        documentalerts::showAutosaveError(windowOf(weak), message);
    };
    // The writing thread calls these; the sheet lives on the main thread. A document whose save progress
    // someone else shows (the sharing assistant while it makes a player) hands it over instead.
    hooks.showSaveProgress = [weak](const std::shared_ptr<SVProgress> &progress) {
        if (const auto document = weak.lock(); document && document->customShowSaveProgress) {
            document->saveProgressObservers().clear();
            document->customShowSaveProgress(progress, document->saveProgressObservers());
            return;
        }
        platform::DispatchQueue::main().asyncIfNeeded([weak, progress] {
            if (auto *window = windowControllerOf(weak.lock()))
                window->showSaveProgress(progress);
        });
    };
    hooks.hideSaveProgress = [weak] {
        const auto document = weak.lock();
        const bool custom = document && document->customHideSaveProgress;
        if (custom)
            document->customHideSaveProgress();
        // The write returns now: its observations end.
        if (document)
            document->saveProgressObservers().clear();
        if (custom)
            return;
        platform::DispatchQueue::main().asyncIfNeeded([weak] {
            if (auto *window = windowControllerOf(weak.lock()))
                window->hideSaveProgress();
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
