#pragma once

#include "platform/foundation/Cancellable.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

class SVProgress;

namespace HVMediaBrowser {

// The progress display of a view that takes dropped items: the shared progress window over the items being
// made ready. The view keeps the display's state in its own storage (the accessors below). A display
// prepared without showing at once appears only when a report arrives after its first second with less than
// 60 % done, so a quick drop shows nothing. Preparations nest: the last hide ends the display. Main thread.
class DraggingProgressMixin {
public:
    DraggingProgressMixin();
    virtual ~DraggingProgressMixin();
    DraggingProgressMixin(const DraggingProgressMixin &) = delete;
    DraggingProgressMixin &operator=(const DraggingProgressMixin &) = delete;

    // The display's state. Setting the progress also makes it the browser's global parent (none included).
    std::shared_ptr<SVProgress> progress() const { return m_progress; }
    void setProgress(std::shared_ptr<SVProgress> progress);
    platform::Cancellable &progressObserver() { return m_progressObserver; }
    double progressStartTime() const { return m_progressStartTime; }
    void setProgressStartTime(double time) { m_progressStartTime = time; }
    qint64 progressRetainCount() const { return m_progressRetainCount; }
    void setProgressRetainCount(qint64 count) { m_progressRetainCount = count; }
    // The window's title and message; none (the default) shows no text.
    virtual std::optional<QString> progressTitle() const { return std::nullopt; }
    virtual std::optional<QString> progressMessage() const { return std::nullopt; }

    // A display for `count` more items; the progress that counts them (the running one, its total grown,
    // while a display is up).
    std::shared_ptr<SVProgress> prepareProgress(qint64 count, bool showImmediately);
    // Ends one preparation; ending one that was never prepared does nothing.
    void hideProgress();
    bool isShowingProgress() const;

private:
    void progressDidChange();
    void showProgress();

    // Reports of the progress reach the display through this, which the display's end clears.
    std::shared_ptr<DraggingProgressMixin *> m_self;
    bool m_shown = false;
    std::shared_ptr<SVProgress> m_progress;
    platform::Cancellable m_progressObserver;
    double m_progressStartTime = 0.0;
    qint64 m_progressRetainCount = 0;
};

} // namespace HVMediaBrowser
