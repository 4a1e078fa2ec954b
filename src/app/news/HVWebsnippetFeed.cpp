#include "HVWebsnippetFeed.h"

#include "preferences/SVAppPreferences.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimeZone>
#include <stdexcept>

namespace {

std::function<void(const QUrl &)> &urlOpener()
{
    static std::function<void(const QUrl &)> opener;
    return opener;
}

// Fetches longer than this end as failures, so that a stalled server does not keep the request open.
constexpr int transferTimeout = 30'000;

} // namespace

std::shared_ptr<HVWebsnippetFeed> HVWebsnippetFeed::make(const QString &identifier)
{
    return std::shared_ptr<HVWebsnippetFeed>(new HVWebsnippetFeed(identifier));
}

HVWebsnippetFeed::HVWebsnippetFeed(const QString &identifier) : m_identifier(identifier)
{
}

HVWebsnippetFeed::~HVWebsnippetFeed() = default;

QString HVWebsnippetFeed::feedURLKey(const QString &identifier)
{
    return SVAppPreferences::shared().newsFeedURL.keyFor(identifier);
}

std::optional<QUrl> HVWebsnippetFeed::feedURL() const
{
    const std::optional<QString> text = platform::prefs().stringValue(feedURLKey(m_identifier));
    if (!text || text->isEmpty())
        return std::nullopt;
    const QUrl url(*text);
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

QString HVWebsnippetFeed::readDateKey() const
{
    const std::optional<QUrl> url = feedURL();
    return SVAppPreferences::shared().newsFeedReadDate.keyFor(url ? url->toString(QUrl::FullyEncoded) : m_identifier);
}

std::pair<HVWebsnippetFeed::Items, std::optional<QUrl>> HVWebsnippetFeed::parse(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error(("the feed is not JSON: " + error.errorString()).toStdString());
    if (!document.isObject() || !document.object().value(QStringLiteral("items")).isArray())
        throw std::runtime_error("the feed has no list of items");
    const QJsonObject root = document.object();
    Items items;
    for (const QJsonValue &value : root.value(QStringLiteral("items")).toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject object = value.toObject();
        HVWebsnippetFeedItem item;
        item.subject = object.value(QStringLiteral("subject")).toString();
        item.link = QUrl(object.value(QStringLiteral("link")).toString());
        const QDateTime date = QDateTime::fromString(object.value(QStringLiteral("date")).toString(), Qt::ISODate);
        if (date.isValid())
            item.date = date;
        items.push_back(std::move(item));
    }
    const QUrl page(root.value(QStringLiteral("url")).toString());
    return {std::move(items), page.isValid() && !page.isEmpty() ? std::optional<QUrl>(page) : std::nullopt};
}

void HVWebsnippetFeed::load(LoadCompletion completion)
{
    const std::optional<QUrl> url = feedURL();
    if (!url) {
        platform::DispatchQueue::main().async([completion] {
            if (completion)
                completion(std::nullopt, QStringLiteral("no address is set for the feed"));
        });
        return;
    }
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(*url);
    request.setTransferTimeout(transferTimeout);
    QNetworkReply *reply = m_network->get(request);
    std::weak_ptr<HVWebsnippetFeed> weak = weak_from_this();
    QObject::connect(reply, &QNetworkReply::finished, reply, [weak, reply, completion] {
        reply->deleteLater();
        const auto self = weak.lock();
        if (!self)
            return;
        std::optional<QString> error;
        std::optional<Items> unread;
        if (reply->error() != QNetworkReply::NoError) {
            error = reply->errorString();
        } else {
            try {
                auto [items, page] = parse(reply->readAll());
                const QDateTime readDate = QDateTime::fromString(
                    platform::prefs().stringValue(self->readDateKey()).value_or(QString()), Qt::ISODate);
                Items fresh;
                for (auto &item : items) {
                    // Undated items are unread until the feed is marked read once.
                    if (!readDate.isValid() || (item.date && *item.date > readDate))
                        fresh.push_back(std::move(item));
                }
                self->m_pageURL = page;
                self->m_unreadItems = fresh.empty() ? std::nullopt : std::optional<Items>(std::move(fresh));
                unread = self->m_unreadItems;
            } catch (const std::exception &exception) {
                error = QString::fromUtf8(exception.what());
            }
        }
        if (completion)
            completion(unread, error);
    });
}

std::optional<QUrl> HVWebsnippetFeed::urlToOpenInBrowser() const
{
    if (m_unreadItems && !m_unreadItems->empty() && m_unreadItems->front().link.isValid() &&
        !m_unreadItems->front().link.isEmpty())
        return m_unreadItems->front().link;
    return m_pageURL;
}

void HVWebsnippetFeed::markAsRead()
{
    m_objectWillChange.send();
    m_unreadItems.reset();
    platform::prefs().setValue(readDateKey(), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
}

void HVWebsnippetFeed::markAsUnread()
{
    platform::prefs().removeObject(readDateKey());
}

std::shared_ptr<HVWebsnippetFeed> HVWebsnippetFeed::Slidovia()
{
    static const std::shared_ptr<HVWebsnippetFeed> feed = [] {
        auto made = make(QStringLiteral("slidovia"));
        made->reload();
        return made;
    }();
    return feed;
}

QDateTime HVWebsnippetFeed::SV6LaunchDate()
{
    static const QDateTime date(QDate(2021, 11, 1), QTime(0, 0), QTimeZone::systemTimeZone());
    return date;
}

void HVWebsnippetFeed::reload()
{
    std::weak_ptr<HVWebsnippetFeed> weak = weak_from_this();
    load([weak](const std::optional<Items> &items, const std::optional<QString> &error) {
        const auto self = weak.lock();
        if (!self)
            return;
        if (error) {
            platform::logGeneral().error(QStringLiteral("HVWebsnippetFeed.Slidovia failed to load - ") + *error);
            return;
        }
        if (!filteredItems(items).empty())
            self->m_objectWillChange.send();
    });
}

bool HVWebsnippetFeed::hasUnreadNews() const
{
    return !filteredItems(m_unreadItems).empty();
}

void HVWebsnippetFeed::showNewsIfNeeded()
{
    if (hasUnreadNews())
        showNews();
}

void HVWebsnippetFeed::showNews()
{
    const std::optional<QUrl> url = urlToOpenInBrowser();
    if (!url)
        return;
    if (const auto &opener = urlOpener())
        opener(*url);
    else
        QDesktopServices::openUrl(*url);
    markAsRead();
    m_objectWillChange.send();
}

HVWebsnippetFeed::Items HVWebsnippetFeed::filteredItems(const std::optional<std::vector<std::any>> &elements)
{
    if (!elements)
        return {};
    Items items;
    for (const std::any &element : *elements) {
        if (const auto *item = std::any_cast<HVWebsnippetFeedItem>(&element))
            items.push_back(*item);
    }
    return filteredItems(std::optional<Items>(std::move(items)));
}

HVWebsnippetFeed::Items HVWebsnippetFeed::filteredItems(const std::optional<Items> &items)
{
    Items news;
    if (!items)
        return news;
    const QDateTime launch = SV6LaunchDate();
    for (const HVWebsnippetFeedItem &item : *items) {
        if (item.date && *item.date > launch)
            news.push_back(item);
    }
    return news;
}

void HVWebsnippetFeed::setURLOpener(std::function<void(const QUrl &)> opener)
{
    urlOpener() = std::move(opener);
}
