/*
 * Counts nested preparations for dropped items and drives the shared progress window from a single
 * SVProgress. prepareProgress creates and observes that progress, or enlarges the running one; its
 * reports pass through the main queue to progressDidChange, which opens the window or moves its
 * bar. Each prepareProgress needs its own hideProgress, because only the call that brings the
 * count to zero drops the observer and the progress and hides the window.
 */
#include "HVMediaBrowserDraggingProgress.h"

#include "document/SVProgress.h"
#include "import/HVMediaBrowserObject.h"

#include "platform/foundation/AbsoluteTime.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/widgets/HVProgressWindowController.h"

namespace HVMediaBrowser {

namespace {

// The display waits this long, and shows only while less than this share is done.
constexpr double showDelay = 1.0;
constexpr double showBelowFraction = 0.6;

} // namespace

// The observer blocks hold this cell weakly, so a report that arrives after destruction finds the
// cell expired or its pointer null.
DraggingProgressMixin::DraggingProgressMixin() : m_self(std::make_shared<DraggingProgressMixin *>(this))
{
}

DraggingProgressMixin::~DraggingProgressMixin()
{
    *m_self = nullptr;
    if (m_shown)
        platform::HVProgressWindowController::shared().hide();
}

void DraggingProgressMixin::setProgress(std::shared_ptr<SVProgress> progress)
{
    m_progress = std::move(progress);
    setGlobalParent(m_progress);
}

std::shared_ptr<SVProgress> DraggingProgressMixin::prepareProgress(qint64 count, bool showImmediately)
{
    // A negative count adds no units but still counts as a preparation that hideProgress has to
    // end.
    const qint64 items = std::max<qint64>(count, 0);
    setProgressRetainCount(progressRetainCount() + 1);
    if (const std::shared_ptr<SVProgress> running = progress()) {
        // With 10 units running, a drop of 5 more items makes the total 15; start time and
        // observer stay those of the first preparation.
        running->setTotalUnitCount(running->totalUnitCount() + items);
        if (showImmediately)
            showProgress();
        return running;
    }
    auto created = SVProgress::makeDiscrete(items);
    setProgressStartTime(platform::absoluteTime());
    // Reports may come from any thread; the display changes on the main one.
    const std::weak_ptr<DraggingProgressMixin *> self = m_self;
    progressObserver() = created->observe([self] {
        platform::DispatchQueue::main().asyncIfNeeded([self] {
            if (const auto alive = self.lock(); alive && *alive)
                (*alive)->progressDidChange();
        });
    });
    setProgress(created);
    if (showImmediately)
        showProgress();
    return created;
}

void DraggingProgressMixin::hideProgress()
{
    if (progressRetainCount() <= 0)
        return;
    // After two preparations the first call goes from 2 to 1 and leaves the display alone; the
    // second reaches 0 and ends it.
    setProgressRetainCount(progressRetainCount() - 1);
    if (progressRetainCount() > 0)
        return;
    progressObserver() = platform::Cancellable();
    setProgress(nullptr);
    if (m_shown) {
        m_shown = false;
        auto &window = platform::HVProgressWindowController::shared();
        window.setCancelAction({});
        window.hide();
    }
}

bool DraggingProgressMixin::isShowingProgress() const
{
    return m_shown && platform::HVProgressWindowController::shared().isVisible();
}

void DraggingProgressMixin::progressDidChange()
{
    // A report already queued when hideProgress ran still arrives here, and then finds no
    // progress.
    const std::shared_ptr<SVProgress> current = progress();
    if (!current)
        return;
    if (m_shown) {
        platform::HVProgressWindowController::shared().setValue(current->fractionCompleted());
        return;
    }
    // A display asked for at once is shown already.
    if (platform::absoluteTime() - progressStartTime() > showDelay && current->fractionCompleted() < showBelowFraction)
        showProgress();
}

void DraggingProgressMixin::showProgress()
{
    const std::shared_ptr<SVProgress> current = progress();
    if (!current)
        return;
    auto &window = platform::HVProgressWindowController::shared();
    window.setTitle(progressTitle().value_or(QString()));
    window.setMessage(progressMessage().value_or(QString()));
    window.setIndeterminate(current->isIndeterminate());
    window.setValue(current->fractionCompleted());
    // Closing the window only hides it; the drop goes on.
    window.setCancelAction({});
    // Nested preparations may come here again: the texts and the value are refreshed, but the
    // window is opened once.
    if (!m_shown) {
        m_shown = true;
        window.show();
    }
}

} // namespace HVMediaBrowser
