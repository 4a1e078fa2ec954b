#pragma once

#include "platform/foundation/Cancellable.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Units of work done out of a total, arranged in a tree the way long file operations report: a progress
// made with make() while another progress is current on the same thread becomes its child and fills the
// units that the parent set aside with becomeCurrent(). When the child is finished those units count as
// completed in the parent; until then the parent's fraction includes the child's share.
//
//     progress->becomeCurrent(fileCount);
//     copyFiles(files);          // makes SVProgress::make(files.size()) and counts each file
//     progress->resignCurrent();
//
// Any thread; observers are called on the thread that made the change, outside every lock.
class SVProgress : public std::enable_shared_from_this<SVProgress> {
public:
    // Attached to the progress that is current on the calling thread, when there is one.
    static std::shared_ptr<SVProgress> make(qint64 totalUnitCount);
    // Never attached, whatever is current.
    static std::shared_ptr<SVProgress> makeDiscrete(qint64 totalUnitCount);
    // The progress that is current on the calling thread, none when there is none.
    static std::shared_ptr<SVProgress> current();

    // Use make() or makeDiscrete().
    explicit SVProgress(qint64 totalUnitCount);
    ~SVProgress();
    SVProgress(const SVProgress &) = delete;
    SVProgress &operator=(const SVProgress &) = delete;

    // A negative total means the amount of work is not known.
    qint64 totalUnitCount() const;
    void setTotalUnitCount(qint64 count);
    qint64 completedUnitCount() const;
    void setCompletedUnitCount(qint64 count);
    bool isIndeterminate() const;
    // Completed reaches a total that is not negative (a total of 0 is finished at once).
    bool isFinished() const;
    // 0 … 1: the completed units and the children's shares of the units they fill; 0 while indeterminate.
    double fractionCompleted() const;

    QString localizedDescription() const;
    void setLocalizedDescription(const QString &description);

    // The next progress made on this thread takes `pendingUnitCount` of this one's units; progresses made
    // after it in the same period take none. Periods nest.
    void becomeCurrent(qint64 pendingUnitCount);
    // Ends the period begun last on this thread. Pending units that no child took count as completed now;
    // a child that has nothing left to do gives its units up too.
    void resignCurrent();

    // Called after every change of this progress, a child's changes included. The token ends it.
    [[nodiscard]] platform::Cancellable observe(std::function<void()> handler);

private:
    struct Child {
        std::shared_ptr<SVProgress> progress;
        qint64 pendingUnitCount = 0;
    };
    struct Observer {
        std::function<void()> handler;
        // Cleared when the token ends, so that a delivery already under way skips it.
        std::atomic<bool> active{true};
    };

    // A count read or written under the lock; writing announces the change.
    qint64 read(const qint64 &count) const;
    void write(qint64 &count, qint64 value);
    void attach(const std::shared_ptr<SVProgress> &child, qint64 pendingUnitCount);
    // A child changed: a finished child's units move into completedUnitCount.
    void childDidChange(const SVProgress &child);
    void didChange();
    void forgetObserver(const Observer *observer);

    mutable std::mutex m_lock;
    qint64 m_totalUnitCount = 0;
    qint64 m_completedUnitCount = 0;
    QString m_localizedDescription;
    std::vector<Child> m_children;
    std::weak_ptr<SVProgress> m_parent;
    std::vector<std::shared_ptr<Observer>> m_observers;
};
