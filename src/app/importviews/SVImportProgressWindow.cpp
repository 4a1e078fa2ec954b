/*
 * Connects one import's progress to the shared progress window. begin makes the new object the
 * owner, observes the progress and schedules show for after the delay; from then on update copies
 * message and fraction into the window, but only while the object is shown, not ended and still
 * the owner. end, which the destructor also runs, stops the observation and releases the progress.
 * The caller has to keep the returned pointer, since owner, observer and timer hold it only
 * weakly.
 */
#include "SVImportProgressWindow.h"

#include "analysis/SVImageAIPrefs.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/widgets/HVProgressWindowController.h"

#include <QWindow>

namespace {

const QString documentTable = QStringLiteral("SVMacAuthoringDocument");
const QString storyboardTable = QStringLiteral("SVMacStoryboardViewController");

// The import whose progress the shared window shows now.
std::weak_ptr<SVImportProgressWindow> &owner()
{
    static std::weak_ptr<SVImportProgressWindow> current;
    return current;
}

} // namespace

SVImportProgressWindow::SVImportProgressWindow(const std::shared_ptr<SVImportProgress> &progress,
                                               const QString &message, QWidget *over)
    : m_progress(progress), m_message(message), m_over(over)
{
}

std::shared_ptr<SVImportProgressWindow> SVImportProgressWindow::begin(const std::shared_ptr<SVImportProgress> &progress,
                                                                      QWidget *over)
{
    // The pan-and-zoom strategies other than the image centre analyse every new image.
    const bool analyses = SVImageAI::prefs().panAndZoomStrategy() != SVImageAI::Prefs::PanAndZoomStrategy::imageCenter;
    auto window = std::make_shared<SVImportProgressWindow>(
        progress, analyses ? platform::localized(QStringLiteral("AI Image Analysis"), storyboardTable) : QString(),
        over);
    // Ownership passes here and not in show, so an earlier import stops updating the window at
    // once, even while this one still waits for its delay.
    owner() = window;
    const std::weak_ptr<SVImportProgressWindow> weak = window;
    // The import changes its progress on the main thread, where the window is updated too.
    if (progress)
        window->m_observation = progress->observe([weak] {
            if (const auto self = weak.lock())
                self->update();
        });
    platform::DispatchQueue::main().asyncAfter(showDelay, [weak] {
        if (const auto self = weak.lock())
            self->show();
    });
    return window;
}

SVImportProgressWindow::~SVImportProgressWindow()
{
    // The weak reference in owner() has expired by now if it pointed here, so ownsWindow() is
    // false; the expired() test in end is what still gets the window hidden.
    end();
}

bool SVImportProgressWindow::ownsWindow() const
{
    return owner().lock().get() == this;
}

void SVImportProgressWindow::show()
{
    // If one import begins at 0 ms and another at 300 ms, the first one's call at 500 ms finds the
    // other as owner and returns; the second shows at 800 ms.
    if (m_ended || m_shown || !ownsWindow())
        return;
    // Set before update, which does nothing while this is false; the window thus has its content
    // before it opens.
    m_shown = true;
    auto &window = platform::HVProgressWindowController::shared();
    window.setTitle(platform::localized(QStringLiteral("Importing Files…"), documentTable));
    // Held weakly, so that the window's cancel action does not keep the progress alive after end
    // has released it.
    const std::weak_ptr<SVImportProgress> progress = m_progress;
    window.setCancelAction([progress] {
        if (const auto current = progress.lock())
            current->cancel();
    });
    update();
    window.show();
    // Clicks in the document window must not bury it.
    QWidget *dialog = window.window();
    // A window handle exists only once the native window has been created, so this follows show
    // and checks both sides.
    if (dialog && dialog->windowHandle() && m_over && m_over->window()->windowHandle()) {
        dialog->windowHandle()->setTransientParent(m_over->window()->windowHandle());
        dialog->raise();
    }
}

void SVImportProgressWindow::update()
{
    if (!m_shown || m_ended || !ownsWindow())
        return;
    auto &window = platform::HVProgressWindowController::shared();
    window.setMessage(m_message);
    const auto &progress = m_progress;
    window.setIndeterminate(m_indeterminate || !progress || progress->isIndeterminate());
    if (progress)
        window.setValue(progress->fractionCompleted());
}

void SVImportProgressWindow::setMessage(const QString &message)
{
    m_message = message;
    update();
}

void SVImportProgressWindow::setIndeterminate()
{
    // Nothing clears this again: later reports still set the value, but the bar stays without a
    // fraction.
    m_indeterminate = true;
    update();
}

void SVImportProgressWindow::end()
{
    if (m_ended)
        return;
    // Set first, so that a delayed show or a late report that still arrives does nothing.
    m_ended = true;
    m_observation = platform::Cancellable();
    m_progress.reset();
    if (!m_shown)
        return;
    // A later import that took the window over hides it itself.
    if (owner().expired() || ownsWindow()) {
        auto &window = platform::HVProgressWindowController::shared();
        window.setCancelAction({});
        window.hide();
    }
}

bool SVImportProgressWindow::isShown() const
{
    return m_shown && !m_ended && platform::HVProgressWindowController::shared().isVisible();
}
