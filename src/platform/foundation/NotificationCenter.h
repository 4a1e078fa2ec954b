#pragma once

#include "Notification.h"

#include <functional>
#include <memory>

namespace platform {

class NotificationCenterPrivate;

// Notifications by string name. Delivery is synchronous on the posting thread, in the order the observers
// were added; observers may be added or removed from any thread, also from inside a handler.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification &)>;

    // Keeps one observer registered; destroying or resetting the token removes it. A token may outlive
    // its centre.
    class Token {
    public:
        Token() = default;
        Token(Token &&other) noexcept;
        Token &operator=(Token &&other) noexcept;
        ~Token();
        void reset();
        bool isActive() const;

        Token(const Token &) = delete;
        Token &operator=(const Token &) = delete;

    private:
        friend class NotificationCenter;
        Token(std::weak_ptr<NotificationCenterPrivate> center, quint64 id);
        std::weak_ptr<NotificationCenterPrivate> m_center;
        quint64 m_id = 0;
    };

    NotificationCenter();
    ~NotificationCenter();

    static NotificationCenter &defaultCenter();

    // An empty name observes every name; a null object observes every sender.
    [[nodiscard]] Token addObserver(const QString &name, const void *object, Handler handler);

    void post(const Notification &notification);
    void post(const QString &name, const void *object = nullptr, const QVariantMap &userInfo = {});
    // On the main thread: at once when called there, otherwise queued to the main queue.
    void postOnMain(const QString &name, const void *object = nullptr, const QVariantMap &userInfo = {});
    // Lets frequent posters skip building user info that nobody would see.
    bool hasObservers() const;
    // Always queued to the main queue, also when called on the main thread.
    void postOnMainAsync(const QString &name, const void *object = nullptr, const QVariantMap &userInfo = {});

    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

private:
    std::shared_ptr<NotificationCenterPrivate> d;
};

} // namespace platform
