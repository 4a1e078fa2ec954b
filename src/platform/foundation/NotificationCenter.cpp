#include "NotificationCenter.h"

#include "DispatchQueue.h"

#include <QDebug>
#include <QHash>
#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

struct Observer {
    quint64 id;
    QString name;
    const void *object;
    NotificationCenter::Handler handler;
    // Cleared on removal, so that a post already holding this observer skips it.
    std::atomic<bool> active{true};
};

// Observers are kept by what they listen for, so that a post looks at the few observers of its name and sender
// rather than at every observer of the program (thousands of views each observe their own model object).
struct Interest {
    QString name;
    const void *object;
    bool operator==(const Interest &other) const { return object == other.object && name == other.name; }
};

struct InterestHash {
    std::size_t operator()(const Interest &interest) const
    {
        return qHash(interest.name) ^ (std::hash<const void *>()(interest.object) * 31u);
    }
};

// By id, which is the order the observers were added in.
using Observers = std::map<quint64, std::shared_ptr<Observer>>;

} // namespace

class NotificationCenterPrivate {
public:
    std::mutex mutex;
    std::unordered_map<Interest, Observers, InterestHash> observers;
    std::unordered_map<quint64, Interest> interestOf;
    // Lets a post with nobody listening return without taking the lock.
    std::atomic<std::size_t> observerCount{0};
    quint64 nextId = 1;

    void add(const std::shared_ptr<Observer> &observer)
    {
        std::lock_guard lock(mutex);
        observer->id = nextId++;
        Interest interest{observer->name, observer->object};
        observers[interest].emplace(observer->id, observer);
        interestOf.emplace(observer->id, std::move(interest));
        observerCount = interestOf.size();
    }

    void remove(quint64 id)
    {
        std::shared_ptr<Observer> removed;
        {
            std::lock_guard lock(mutex);
            const auto interest = interestOf.find(id);
            if (interest != interestOf.end()) {
                const auto bucket = observers.find(interest->second);
                if (bucket != observers.end()) {
                    const auto found = bucket->second.find(id);
                    if (found != bucket->second.end()) {
                        removed = std::move(found->second);
                        bucket->second.erase(found);
                    }
                    if (bucket->second.empty())
                        observers.erase(bucket);
                }
                interestOf.erase(interest);
                observerCount = interestOf.size();
            }
        }
        if (removed)
            removed->active = false;
        // The handler is released here, outside the lock, in case its captures post in turn.
    }

    void post(const Notification &notification)
    {
        if (observerCount == 0)
            return;
        std::vector<std::shared_ptr<Observer>> matching;
        {
            std::lock_guard lock(mutex);
            // An observer matches by its name or by every name, and by the sender or by every sender.
            const auto collect = [&](const QString &name, const void *object) {
                const auto bucket = observers.find(Interest{name, object});
                if (bucket == observers.end())
                    return;
                for (const auto &entry : bucket->second)
                    matching.push_back(entry.second);
            };
            const QString everyName;
            collect(notification.name, notification.object);
            if (!notification.name.isEmpty())
                collect(everyName, notification.object);
            if (notification.object) {
                collect(notification.name, nullptr);
                if (!notification.name.isEmpty())
                    collect(everyName, nullptr);
            }
        }
        // Delivered in the order the observers were added.
        std::sort(matching.begin(), matching.end(),
                  [](const std::shared_ptr<Observer> &a, const std::shared_ptr<Observer> &b) { return a->id < b->id; });
        for (const auto &observer : matching) {
            if (!observer->active)
                continue;
            try {
                observer->handler(notification);
            } catch (const std::exception &error) {
                qWarning() << "Observer of" << notification.name << "threw:" << error.what();
            }
        }
    }
};

NotificationCenter::Token::Token(std::weak_ptr<NotificationCenterPrivate> center, quint64 id)
    : m_center(std::move(center)), m_id(id)
{
}

NotificationCenter::Token::Token(Token &&other) noexcept : m_center(std::move(other.m_center)), m_id(other.m_id)
{
    other.m_id = 0;
}

NotificationCenter::Token &NotificationCenter::Token::operator=(Token &&other) noexcept
{
    if (this != &other) {
        reset();
        m_center = std::move(other.m_center);
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

NotificationCenter::Token::~Token()
{
    reset();
}

void NotificationCenter::Token::reset()
{
    if (auto center = m_center.lock())
        center->remove(m_id);
    m_center.reset();
    m_id = 0;
}

bool NotificationCenter::Token::isActive() const
{
    return m_id != 0 && !m_center.expired();
}

NotificationCenter::NotificationCenter() : d(std::make_shared<NotificationCenterPrivate>())
{
}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString &name, const void *object, Handler handler)
{
    auto observer = std::make_shared<Observer>();
    observer->name = name;
    observer->object = object;
    observer->handler = std::move(handler);
    d->add(observer);
    return Token(d, observer->id);
}

void NotificationCenter::post(const Notification &notification)
{
    d->post(notification);
}

void NotificationCenter::post(const QString &name, const void *object, const QVariantMap &userInfo)
{
    if (hasObservers())
        d->post(Notification{name, object, userInfo});
}

bool NotificationCenter::hasObservers() const
{
    return d->observerCount != 0;
}

namespace {

// The post as work for the main queue; a centre gone by then posts nothing.
DispatchQueue::Work deferredPost(std::weak_ptr<NotificationCenterPrivate> center, Notification notification)
{
    return [center = std::move(center), notification = std::move(notification)] {
        if (auto alive = center.lock())
            alive->post(notification);
    };
}

} // namespace

void NotificationCenter::postOnMain(const QString &name, const void *object, const QVariantMap &userInfo)
{
    DispatchQueue::main().asyncIfNeeded(deferredPost(d, Notification{name, object, userInfo}));
}

void NotificationCenter::postOnMainAsync(const QString &name, const void *object, const QVariantMap &userInfo)
{
    DispatchQueue::main().async(deferredPost(d, Notification{name, object, userInfo}));
}

} // namespace platform
