/*
 * Counts work in units and rolls it up through a tree of progresses. A per-thread stack of periods
 * decides which parent a new progress joins: the first one made in a period takes its units, and
 * ending the period settles what is still open. Changes end in didChange(), which calls the
 * observers and then passes the news to the parent, up to the root. A parent owns a child until
 * the child's units are booked, while the child points back weakly.
 */
#include "SVProgress.h"

#include <algorithm>

namespace {

// One becomeCurrent() period on this thread.
struct Period {
    std::weak_ptr<SVProgress> progress;
    const SVProgress *owner = nullptr;
    qint64 pendingUnitCount = 0;
    std::weak_ptr<SVProgress> child;
    bool taken = false;
};

std::vector<Period> &periods()
{
    thread_local std::vector<Period> stack;
    return stack;
}

} // namespace

std::shared_ptr<SVProgress> SVProgress::make(qint64 totalUnitCount)
{
    auto progress = std::make_shared<SVProgress>(totalUnitCount);
    std::vector<Period> &stack = periods();
    // Only the innermost period is looked at: when it is already taken, the new progress stays
    // without a parent even if an outer period still has units to give.
    if (!stack.empty() && !stack.back().taken) {
        Period &period = stack.back();
        // Set before attach(), whose observers may call make() themselves and would otherwise be
        // handed the same units again.
        period.taken = true;
        if (const std::shared_ptr<SVProgress> parent = period.progress.lock()) {
            period.child = progress;
            parent->attach(progress, period.pendingUnitCount);
        }
    }
    return progress;
}

std::shared_ptr<SVProgress> SVProgress::makeDiscrete(qint64 totalUnitCount)
{
    return std::make_shared<SVProgress>(totalUnitCount);
}

std::shared_ptr<SVProgress> SVProgress::current()
{
    const std::vector<Period> &stack = periods();
    return stack.empty() ? nullptr : stack.back().progress.lock();
}

SVProgress::SVProgress(qint64 totalUnitCount) : m_totalUnitCount(totalUnitCount)
{
}

SVProgress::~SVProgress() = default;

qint64 SVProgress::read(const qint64 &count) const
{
    const std::lock_guard lock(m_lock);
    return count;
}

void SVProgress::write(qint64 &count, qint64 value)
{
    {
        const std::lock_guard lock(m_lock);
        count = value;
    }
    didChange();
}

qint64 SVProgress::totalUnitCount() const
{
    return read(m_totalUnitCount);
}

void SVProgress::setTotalUnitCount(qint64 count)
{
    write(m_totalUnitCount, count);
}

qint64 SVProgress::completedUnitCount() const
{
    return read(m_completedUnitCount);
}

void SVProgress::setCompletedUnitCount(qint64 count)
{
    write(m_completedUnitCount, count);
}

bool SVProgress::isIndeterminate() const
{
    const std::lock_guard lock(m_lock);
    return m_totalUnitCount < 0 || m_completedUnitCount < 0;
}

bool SVProgress::isFinished() const
{
    const std::lock_guard lock(m_lock);
    return m_totalUnitCount >= 0 && m_completedUnitCount >= m_totalUnitCount;
}

double SVProgress::fractionCompleted() const
{
    qint64 total = 0;
    double done = 0.0;
    std::vector<Child> children;
    {
        const std::lock_guard lock(m_lock);
        total = m_totalUnitCount;
        done = double(m_completedUnitCount);
        // Copied under the same lock as the completed count: a child finishing in between would
        // otherwise be counted twice or not at all.
        children = m_children;
    }
    if (total < 0)
        return 0.0;
    if (total == 0)
        return done >= 0.0 ? 1.0 : 0.0;
    // Each child is asked without holding this lock, so that no two progress locks are ever held at once.
    for (const Child &child : children)
        done += child.progress->fractionCompleted() * double(child.pendingUnitCount);
    // With a total of 10, 4 units completed and a half-done child holding 5, this is (4 + 0.5 * 5)
    // / 10 = 0.65. The clamp covers counts that overshoot the total or fall below 0.
    return std::clamp(done / double(total), 0.0, 1.0);
}

QString SVProgress::localizedDescription() const
{
    const std::lock_guard lock(m_lock);
    return m_localizedDescription;
}

void SVProgress::setLocalizedDescription(const QString &description)
{
    {
        const std::lock_guard lock(m_lock);
        m_localizedDescription = description;
    }
    didChange();
}

void SVProgress::becomeCurrent(qint64 pendingUnitCount)
{
    periods().push_back(Period{weak_from_this(), this, pendingUnitCount, {}, false});
}

void SVProgress::resignCurrent()
{
    std::vector<Period> &stack = periods();
    const auto found = std::find_if(stack.rbegin(), stack.rend(), [this](const Period &p) { return p.owner == this; });
    if (found == stack.rend())
        return;
    // Copied, since the erase below destroys the entry. `std::next(found).base()` is the forward
    // iterator to the same element that the reverse iterator `found` refers to.
    const Period period = *found;
    stack.erase(std::next(found).base());
    if (!period.taken) {
        {
            const std::lock_guard lock(m_lock);
            m_completedUnitCount += period.pendingUnitCount;
        }
        didChange();
        return;
    }
    // attach() does not check whether the child is finished, so one made with a total of 0 and
    // never changed is booked here. The lock fails when the child was already booked and released.
    if (const std::shared_ptr<SVProgress> child = period.child.lock())
        childDidChange(*child);
}

platform::Cancellable SVProgress::observe(std::function<void()> handler)
{
    auto observer = std::make_shared<Observer>();
    observer->handler = std::move(handler);
    {
        const std::lock_guard lock(m_lock);
        m_observers.push_back(observer);
    }
    struct Token final : platform::Cancellable::Handle {
        Token(std::weak_ptr<SVProgress> progress, const Observer *observer)
            : progress(std::move(progress)), observer(observer)
        {
        }
        // The token may outlive the progress; ending it then does nothing. The raw pointer serves
        // only to find the entry in the list.
        ~Token() override
        {
            if (const std::shared_ptr<SVProgress> strong = progress.lock())
                strong->forgetObserver(observer);
        }
        std::weak_ptr<SVProgress> progress;
        const Observer *observer;
    };
    return platform::Cancellable(std::make_unique<Token>(weak_from_this(), observer.get()));
}

void SVProgress::attach(const std::shared_ptr<SVProgress> &child, qint64 pendingUnitCount)
{
    {
        const std::lock_guard childLock(child->m_lock);
        child->m_parent = weak_from_this();
    }
    {
        const std::lock_guard lock(m_lock);
        m_children.push_back(Child{child, pendingUnitCount});
    }
    didChange();
}

void SVProgress::childDidChange(const SVProgress &child)
{
    // Asked before this progress is locked, because isFinished() locks the child.
    const bool finished = child.isFinished();
    {
        const std::lock_guard lock(m_lock);
        const auto found = std::find_if(m_children.begin(), m_children.end(),
                                        [&child](const Child &held) { return held.progress.get() == &child; });
        if (found != m_children.end() && finished) {
            // Booking and erasing under one lock counts the units once; later changes of the child
            // find no entry and only pass on the notification.
            m_completedUnitCount += found->pendingUnitCount;
            m_children.erase(found);
        }
    }
    didChange();
}

void SVProgress::didChange()
{
    // Shared copies let a handler end its own token or add observers while the loop runs: the list
    // may change, but the handler being run stays alive.
    std::vector<std::shared_ptr<Observer>> observers;
    std::shared_ptr<SVProgress> parent;
    {
        const std::lock_guard lock(m_lock);
        observers = m_observers;
        parent = m_parent.lock();
    }
    for (const auto &observer : observers) {
        if (observer->active.load() && observer->handler)
            observer->handler();
    }
    if (parent)
        parent->childDidChange(*this);
}

void SVProgress::forgetObserver(const Observer *observer)
{
    const std::lock_guard lock(m_lock);
    std::erase_if(m_observers, [observer](const auto &held) {
        if (held.get() != observer)
            return false;
        held->active.store(false);
        return true;
    });
}
