#include "SVTextTokenObserver.h"

#include "text/SVLocalizedStringParser.h"

#include "document/SVDocument.h"
#include "layers/SVTextObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/KVO.h"
#include "platform/foundation/KeyValueError.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/NotificationCenter.h"

#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

namespace {

// Every text layer owns dozens of observers, each subscribing to a few notifications. They share one
// registration per notification name with the notification centre, so that adding and removing them costs
// the same however many there are.
class TokenNotificationHub : public std::enable_shared_from_this<TokenNotificationHub> {
public:
    using Handler = std::function<void(const platform::Notification &)>;

    static const std::shared_ptr<TokenNotificationHub> &shared()
    {
        static const std::shared_ptr<TokenNotificationHub> hub = std::make_shared<TokenNotificationHub>();
        return hub;
    }

    platform::Cancellable subscribe(const QString &name, const void *object, Handler handler)
    {
        auto subscriber = std::make_shared<Subscriber>();
        subscriber->object = object;
        subscriber->handler = std::move(handler);
        {
            std::lock_guard lock(m_mutex);
            Channel &channel = m_channels[name];
            if (!channel.token.isActive()) {
                std::weak_ptr<TokenNotificationHub> weak = weak_from_this();
                channel.token = platform::NotificationCenter::defaultCenter().addObserver(
                    name, nullptr, [weak, name](const platform::Notification &notification) {
                        if (const auto hub = weak.lock())
                            hub->deliver(name, notification);
                    });
            }
            Subscribers &subscribers = channel.subscribers[object];
            subscriber->place = subscribers.size();
            subscribers.push_back(subscriber);
        }
        struct Subscription final : platform::Cancellable::Handle {
            std::weak_ptr<TokenNotificationHub> hub;
            QString name;
            std::shared_ptr<Subscriber> subscriber;
            ~Subscription() override
            {
                // A delivery already under way skips it from now on.
                subscriber->active = false;
                if (const auto strong = hub.lock())
                    strong->remove(name, *subscriber);
            }
        };
        auto subscription = std::make_unique<Subscription>();
        subscription->hub = weak_from_this();
        subscription->name = name;
        subscription->subscriber = std::move(subscriber);
        return platform::Cancellable(std::move(subscription));
    }

private:
    struct Subscriber {
        const void *object = nullptr;
        Handler handler;
        std::atomic<bool> active = true;
        // Its place among its sender's subscribers, kept under the hub's lock.
        std::size_t place = 0;
    };
    // In no order: a removal moves the last one into the place it leaves, so that adding and removing one
    // costs the same however many texts a long show has, and touches no table that grows with them.
    using Subscribers = std::vector<std::shared_ptr<Subscriber>>;
    // Kept by the sender they wait for (none for every sender): a post reaches the few subscribers of its sender
    // without walking those of every other text.
    struct Channel {
        platform::NotificationCenter::Token token;
        std::unordered_map<const void *, Subscribers> subscribers;
    };

    void remove(const QString &name, const Subscriber &subscriber)
    {
        std::shared_ptr<Subscriber> removed;
        std::lock_guard lock(m_mutex);
        const auto channel = m_channels.find(name);
        if (channel == m_channels.end())
            return;
        const auto bucket = channel->second.subscribers.find(subscriber.object);
        if (bucket == channel->second.subscribers.end())
            return;
        Subscribers &subscribers = bucket->second;
        const std::size_t place = subscriber.place;
        if (place >= subscribers.size() || subscribers[place].get() != &subscriber)
            return;
        removed = std::move(subscribers[place]);
        if (place + 1 < subscribers.size()) {
            subscribers[place] = std::move(subscribers.back());
            subscribers[place]->place = place;
        }
        subscribers.pop_back();
        if (subscribers.empty())
            channel->second.subscribers.erase(bucket);
    }

    void deliver(const QString &name, const platform::Notification &notification)
    {
        std::vector<std::shared_ptr<Subscriber>> matching;
        {
            std::lock_guard lock(m_mutex);
            const auto channel = m_channels.find(name);
            if (channel == m_channels.end())
                return;
            const auto collect = [&](const void *object) {
                const auto bucket = channel->second.subscribers.find(object);
                if (bucket == channel->second.subscribers.end())
                    return;
                matching.insert(matching.end(), bucket->second.begin(), bucket->second.end());
            };
            collect(notification.object);
            if (notification.object)
                collect(nullptr);
        }
        for (const auto &subscriber : matching) {
            if (subscriber->active)
                subscriber->handler(notification);
        }
    }

    std::mutex m_mutex;
    std::map<QString, Channel> m_channels;
};

} // namespace

// ---- Class-level members ----

QString SVTextTokenObserver::ClassInfo::localizedTokenName() const
{
    if (displayNameKey.isEmpty())
        return QString();
    return platform::localized(displayNameKey, QString(stringTable));
}

QString SVTextTokenObserver::ClassInfo::localizedTokenString() const
{
    const QStringList codes = SVLocalizedStringParser::preferredLanguageCodes();
    return codes.isEmpty() ? QString() : tokenStrings.value(codes.first());
}

const SVTextTokenObserver::ClassInfo &SVTextTokenObserver::classInfo()
{
    static const ClassInfo info{QStringLiteral("SVTextTokenObserver"), {}, QString(), nullptr};
    return info;
}

std::vector<SVTextTokenObserver::Pointer>
SVTextTokenObserver::makeTextObjectObservers(const std::shared_ptr<SVDocument> &document)
{
    std::vector<Pointer> observers;
    observers.reserve(textObjectClasses().size());
    for (const ClassInfo *info : textObjectClasses())
        observers.push_back(info->make(document));
    return observers;
}

// ---- Life ----

SVTextTokenObserver::SVTextTokenObserver(const std::shared_ptr<SVDocument> &document, TokenStrings tokenStrings)
    : SVModelObject(document, nullptr), m_tokenStrings(std::move(tokenStrings))
{
    installObserversAfterOpeningDocument();
}

SVTextTokenObserver::~SVTextTokenObserver()
{
    platform::cancelAllDelayedPerforms(this);
    m_documentDidOpenObserver.cancel();
    stopObserving();
}

QString SVTextTokenObserver::localizedTokenString() const
{
    const QStringList codes = SVLocalizedStringParser::preferredLanguageCodes();
    return codes.isEmpty() ? QString() : m_tokenStrings.value(codes.first());
}

bool SVTextTokenObserver::isTokenDetected() const
{
    return m_isTokenDetected.load();
}

void SVTextTokenObserver::setTokenDetected(bool detected)
{
    m_isTokenDetected.store(detected);
}

std::shared_ptr<SVTextObject> SVTextTokenObserver::textObject() const
{
    return std::dynamic_pointer_cast<SVTextObject>(parent());
}

std::shared_ptr<SVSlideObject> SVTextTokenObserver::slideObject() const
{
    const std::shared_ptr<SVTextObject> text = textObject();
    return text ? std::dynamic_pointer_cast<SVSlideObject>(text->parent()) : nullptr;
}

platform::Cancellable
SVTextTokenObserver::observeNotification(const QString &name, const void *object,
                                         std::function<void(const platform::Notification &)> handler)
{
    return TokenNotificationHub::shared()->subscribe(name, object, std::move(handler));
}

platform::Cancellable SVTextTokenObserver::observeNotificationDebounced(const QString &name,
                                                                        std::chrono::milliseconds interval,
                                                                        std::function<void()> handler)
{
    auto task = std::make_shared<platform::DebounceScheduler::Handle>(
        platform::DebounceScheduler::shared().makeTask(interval, std::move(handler)));
    // The task lives as long as the subscription that requests it. Its work redraws the text, which
    // one without the token has no reason to do: such a text asks for no run (every text layer holds
    // these subscriptions, and a long show posts the notifications often).
    std::weak_ptr<SVTextTokenObserver> weak = weakSelf<SVTextTokenObserver>();
    return observeNotification(name, nullptr, [task, weak](const platform::Notification &) {
        const auto self = weak.lock();
        if (self && self->isTokenDetected())
            task->request();
    });
}

void SVTextTokenObserver::observeCreditsNotification(const QString &name)
{
    m_creditsNotification = name;
    m_creditsObserver.cancel();
    followCredits();
}

void SVTextTokenObserver::followCredits()
{
    if (m_creditsNotification.isEmpty() || !isTokenDetected()) {
        m_creditsObserver.cancel();
        return;
    }
    if (!m_creditsObserver.isEmpty())
        return;
    std::weak_ptr<SVTextTokenObserver> weak = weakSelf<SVTextTokenObserver>();
    m_creditsObserver = observeNotificationDebounced(m_creditsNotification, creditsDebounce, [weak] {
        if (const auto self = weak.lock())
            self->setNeedsUpdateBitmapImage(std::chrono::milliseconds(0));
    });
}

void SVTextTokenObserver::tokensRechecked()
{
    // Installed observers only: a layer out of its document, or one whose document is still opening,
    // watches nothing.
    if (isInstalled())
        followCredits();
}

void SVTextTokenObserver::stopObserving()
{
    m_observers.clear();
    m_creditsObserver.cancel();
}

void SVTextTokenObserver::installObserversAfterOpeningDocument()
{
    // The subscription ends with the observer, so the handler may refer to it directly; the observer is
    // the same object whether or not a shared pointer holds it yet.
    const std::shared_ptr<SVDocument> owner = document();
    m_documentDidOpenObserver = observeNotification(SVDocument::didOpenNotification, owner.get(),
                                                    [this](const platform::Notification &) { installObservers(); });
}

void SVTextTokenObserver::installObservers()
{
    platform::logText().verbose([this] { return instanceClassName() + QStringLiteral(".installObservers()"); }, true);
    const std::shared_ptr<SVTextObject> text = textObject();
    if (!text)
        return;
    checkForTokens();
    stopObserving();
    std::weak_ptr<SVTextTokenObserver> weak = weakSelf<SVTextTokenObserver>();
    auto check = std::make_shared<platform::DebounceScheduler::Handle>(
        platform::DebounceScheduler::shared().makeTask(textDebounce, [weak] {
            if (const auto self = weak.lock()) {
                self->checkForTokens();
                self->tokensRechecked();
            }
        }));
    m_observers.push_back(platform::Cancellable::holding(
        // Only changes: the text as it is now was checked above.
        platform::KVO(text, QStringLiteral("text"), platform::KVO::Option::newValue,
                      [check](platform::Object &, const platform::KeyValueChange &) { check->request(); })));
}

void SVTextTokenObserver::checkForTokens()
{
    setTokenDetected(textContainsTokens());
}

bool SVTextTokenObserver::textContainsTokens() const
{
    const std::shared_ptr<SVTextObject> text = textObject();
    if (!text || !text->text())
        return false;
    const QString &characters = text->text()->string();
    for (const QString &token : m_tokenStrings) {
        if (!token.isEmpty() && characters.contains(token, Qt::CaseSensitive))
            return true;
    }
    return false;
}

void SVTextTokenObserver::setNeedsUpdateBitmapImage(std::chrono::milliseconds delay)
{
    if (!isTokenDetected())
        return;
    if (const std::shared_ptr<SVTextObject> text = textObject())
        text->setNeedsUpdateBitmapImage(delay);
}

void SVTextTokenObserver::replaceTokenStrings(SVAttributedString &text)
{
    if (!isTokenDetected())
        return;
    const QString value = renderedStringForTokenString();
    std::set<QString> tokens;
    for (const QString &token : m_tokenStrings) {
        if (!token.isEmpty())
            tokens.insert(token);
    }
    // One pass: each spelling keeps its next occurrence and is searched again only once the pass has gone
    // beyond it. The earliest occurrence wins, the first spelling in order among those that start there.
    // The pass goes on after the token, so a value holding a token text is not replaced again.
    const QString &source = text.string();
    std::vector<std::pair<QString, qsizetype>> next;
    for (const QString &token : tokens)
        next.emplace_back(token, source.indexOf(token, 0, Qt::CaseSensitive));
    SVAttributedStringSplicer splicer(text);
    bool replaced = false;
    for (;;) {
        qsizetype found = -1;
        qsizetype foundLength = 0;
        for (auto &[token, at] : next) {
            if (at >= 0 && at < splicer.position())
                at = source.indexOf(token, splicer.position(), Qt::CaseSensitive);
            if (at >= 0 && (found < 0 || at < found)) {
                found = at;
                foundLength = token.size();
            }
        }
        if (found < 0)
            break;
        splicer.copyTo(found);
        splicer.insert(value, splicer.attributesHere());
        splicer.skipTo(found + foundLength);
        replaced = true;
    }
    if (replaced)
        text = splicer.finish();
}

QStringList SVTextTokenObserver::values(const QString &key, const std::vector<std::shared_ptr<SVMediaObject>> &objects)
{
    std::set<QString> values;
    for (const auto &object : objects) {
        if (!object)
            continue;
        QVariant value;
        try {
            value = object->value(key);
        } catch (const platform::KeyValueError &) {
            continue;
        }
        if (value.metaType() == QMetaType::fromType<QStringList>()) {
            for (const QString &element : value.toStringList())
                values.insert(element);
        } else if (value.metaType() == QMetaType::fromType<QString>()) {
            values.insert(value.toString());
        }
    }
    return QStringList(values.begin(), values.end());
}

void SVTextTokenObserver::setDocument(const std::shared_ptr<SVDocument> &document)
{
    SVModelObject::setDocument(document);
    if (!document) {
        // A layer taken out of its document watches nothing until it joins one again.
        m_documentDidOpenObserver.cancel();
        stopObserving();
    }
}

void SVTextTokenObserver::didSetDocument()
{
    SVModelObject::didSetDocument();
    installObserversAfterOpeningDocument();
    const std::shared_ptr<SVDocument> owner = document();
    if (owner && owner->allowSaving() && !owner->isOpening())
        installObservers();
}

void SVTextTokenObserver::documentWillClose()
{
    m_documentDidOpenObserver.cancel();
    stopObserving();
    SVModelObject::documentWillClose();
}
