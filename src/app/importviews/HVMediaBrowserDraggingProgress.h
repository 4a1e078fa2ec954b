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

    // The storage. Setting the progress also makes it the browser's global parent (none included).
    virtual std::shared_ptr<SVProgress> progress() const = 0;
    virtual void setProgress(std::shared_ptr<SVProgress> progress) = 0;
    virtual platform::Cancellable &progressObserver() = 0;
    virtual double progressStartTime() const = 0;
    virtual void setProgressStartTime(double time) = 0;
    virtual qint64 progressRetainCount() const = 0;
    virtual void setProgressRetainCount(qint64 count) = 0;
    // The window's title and message; none shows no text.
    virtual std::optional<QString> progressTitle() const = 0;
    virtual std::optional<QString> progressMessage() const = 0;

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
};

} // namespace HVMediaBrowser
