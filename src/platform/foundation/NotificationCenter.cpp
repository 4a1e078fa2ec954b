#include "NotificationCenter.h"

#include "DispatchQueue.h"

#include <QDebug>
#include <atomic>
#include <exception>
#include <mutex>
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

} // namespace

class NotificationCenterPrivate {
public:
    std::mutex mutex;
    std::vector<std::shared_ptr<Observer>> observers;
    // Lets a post with nobody listening return without taking the lock.
    std::atomic<std::size_t> observerCount{0};
    quint64 nextId = 1;

    void remove(quint64 id)
    {
        std::shared_ptr<Observer> removed;
        {
            std::lock_guard lock(mutex);
            for (auto it = observers.begin(); it != observers.end(); ++it) {
                if ((*it)->id == id) {
                    removed = *it;
                    observers.erase(it);
                    observerCount = observers.size();
                    break;
                }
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
            for (const auto &observer : observers) {
                if ((observer->name.isEmpty() || observer->name == notification.name) &&
                    (!observer->object || observer->object == notification.object))
                    matching.push_back(observer);
            }
        }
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
    std::lock_guard lock(d->mutex);
    observer->id = d->nextId++;
    d->observers.push_back(observer);
    d->observerCount = d->observers.size();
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
