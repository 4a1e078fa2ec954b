/*
 * Logs an inconsistent undo state, tells the user in a modal box unless a stored preference
 * suppresses it, then queues the clearing of the undo history. The clearing is queued only after
 * the box has closed, so the state the user may choose to keep is written out before the reset
 * wipes it.
 */
#include "SVUndoErrorAlert.h"

#include "pane/SVPaneContext.h"
#include "preferences/SVAppPreferences.h"

#include "SVAuthoringDocument.h"
#include "SVUndoManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

void debugviews::showUndoError(const SVPaneContext &context, const QString &error, const QString &stacktrace,
                               std::function<void()> completionHandler)
{
    // Holds the document for the whole call: the box below runs its own event loop, and the raw
    // undo pointer is used again after it.
    const auto document = context.lockedDocument();
    auto *undo = document ? document->authoringUndoManager() : nullptr;
    // The completion is not called on this path.
    if (!undo)
        return;
    const auto localized = [](const char *key) {
        return platform::Localization::shared().localized(QString::fromUtf8(key), QStringLiteral("SVUndoManager"),
                                                          QStringLiteral("-custom"));
    };
    platform::logGeneral().error(QStringLiteral("Inconsistent undo state: %1\n%2").arg(error, stacktrace));
    const platform::PreferenceRow &suppression = SVAppPreferences::shared().suppressInconsistentStateAlert;
    if (!platform::prefs().boolValue(suppression)) {
        QMessageBox alert(QMessageBox::Critical, localized("InconsistentState.alert.title"),
                          localized("InconsistentState.alert.message-2"), QMessageBox::NoButton, context.window);
        alert.setObjectName(QStringLiteral("SVUndoManager.inconsistentStateAlert"));
        auto *keep = alert.addButton(localized("InconsistentState.alert.send"), QMessageBox::AcceptRole);
        alert.addButton(localized("InconsistentState.alert.cancel"), QMessageBox::RejectRole);
        // The box takes ownership of the checkbox, so it must be read before the alert goes out of
        // scope.
        auto *suppress = new QCheckBox(localized("Do not show this message again"));
        alert.setCheckBox(suppress);
        alert.exec();
        // The tick counts whichever button closed the box. Later calls then skip the box but still
        // log the error and clear the history.
        if (suppress->isChecked())
            platform::prefs().setValue(suppression, true);
        // Nothing leaves the machine: the undo state goes into the program's log for the user to pass on.
        if (alert.clickedButton() == keep)
            platform::logGeneral().error(QStringLiteral("Undo state:\n%1").arg(undo->logDescription()));
    }
    // The queued block does not keep the document alive; if it is gone by then, the reset is
    // skipped and the completion still runs.
    const std::weak_ptr<SVAuthoringDocument> weak = document;
    platform::DispatchQueue::main().async([weak, completionHandler = std::move(completionHandler)] {
        if (const auto document = weak.lock()) {
            if (auto *manager = document->authoringUndoManager()) {
                manager->reset();
                manager->clearLog();
            }
        }
        if (completionHandler)
            completionHandler();
    });
}
