#include "SVSaveProgressSheet.h"

#include "document/SVProgress.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

namespace {

// When, after the save's progress dialog has gone, the window system's last word on it has come (ms): soon
// on an idle machine, later on a busy one, so the document window is looked at more than once.
constexpr int reactivationDelays[] = {250, 1000, 3000};

// At once on the main thread, else on the main queue.
void onMain(std::function<void()> work)
{
    if (qApp && QThread::currentThread() == qApp->thread())
        work();
    else
        platform::DispatchQueue::main().async(std::move(work));
}

} // namespace

SVSaveProgressSheet::SVSaveProgressSheet(std::function<QWidget *()> window) : m_window(std::move(window))
{
}

QWidget *SVSaveProgressSheet::sheet() const
{
    return m_sheet.data();
}

void SVSaveProgressSheet::show(const std::shared_ptr<SVProgress> &progress,
                               std::vector<platform::Cancellable> &observers, const QString &label)
{
    if (!progress)
        return;
    const std::weak_ptr<SVSaveProgressSheet> weak = weak_from_this();
    const std::weak_ptr<SVProgress> weakProgress = progress;
    // Reads the progress and shows it; the sheet may not be there (no window): the reading is harmless.
    const auto update = [weak, weakProgress, label] {
        const auto self = weak.lock();
        const auto current = weakProgress.lock();
        QProgressDialog *sheet = self ? self->m_sheet.data() : nullptr;
        if (!sheet || !current)
            return;
        if (current->totalUnitCount() < 0) {
            sheet->setRange(0, 0);
        } else {
            sheet->setRange(0, 1000);
            sheet->setValue(static_cast<int>(current->fractionCompleted() * 1000.0 + 0.5));
        }
        sheet->setLabelText(label.isEmpty() ? current->localizedDescription() : label);
    };
    onMain([weak, update] {
        const auto self = weak.lock();
        QWidget *documentWindow = self && self->m_window ? self->m_window() : nullptr;
        if (!documentWindow)
            return;
        if (!self->m_sheet) {
            QProgressDialog *sheet = makeDialog(documentWindow);
            sheet->setWindowTitle(platform::Localization::shared().localized(QStringLiteral("Saving Slideshow"),
                                                                             QStringLiteral("SVMacAuthoringDocument"),
                                                                             QStringLiteral("-custom")));
            sheet->setAutoReset(false);
            sheet->setAutoClose(false);
            self->m_sheet = sheet;
        }
        update();
        self->m_sheet->show();
    });
    observers.push_back(progress->observe([update] { onMain(update); }));
}

void SVSaveProgressSheet::hide()
{
    const std::weak_ptr<SVSaveProgressSheet> weak = weak_from_this();
    onMain([weak] {
        if (const auto self = weak.lock())
            dismissDialog(self->m_sheet.data());
    });
}

QProgressDialog *SVSaveProgressSheet::makeDialog(QWidget *documentWindow)
{
    auto *dialog = new QProgressDialog(documentWindow);
    dialog->setObjectName(QStringLiteral("SVMacAuthoringDocument.saveProgress"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setCancelButton(nullptr);
    dialog->setMinimumDuration(0);
    // The keys stay with the document window. A dialog that took them would leave them nowhere as it
    // closed, until the window manager gave them back: keys typed then (Alt+F just after a save) were lost.
    dialog->setAttribute(Qt::WA_ShowWithoutActivating);
    dialog->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    return dialog;
}

void SVSaveProgressSheet::dismissDialog(QWidget *dialog)
{
    if (!dialog)
        return;
    const QPointer<QWidget> documentWindow = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    const bool hadKeys = dialog->isActiveWindow();
    delete dialog;
    // While the dialog blocked it, the document window may have been handed the keys by the window system
    // without the application taking them (they went on to the modal dialog, which does not take them).
    if ((hadKeys || !QGuiApplication::focusWindow()) && documentWindow && documentWindow->isVisible())
        documentWindow->activateWindow();
    // The window system may never have taken the keys from the document window (the dialog refused them), so
    // it sends no new focus change and the request above changes nothing; the dialog's own going, reported
    // a moment later, then leaves the application without an active window, and Alt+F and the other window
    // shortcuts went nowhere. Once that report is in, the document window is made active again.
    if (!documentWindow)
        return;
    for (const int delay : reactivationDelays) {
        QTimer::singleShot(delay, documentWindow.data(), [documentWindow] {
            if (documentWindow && documentWindow->isVisible() && !QApplication::activeWindow() &&
                !QApplication::activeModalWidget() && !QApplication::activePopupWidget())
                QApplication::setActiveWindow(documentWindow);
        });
    }
}
