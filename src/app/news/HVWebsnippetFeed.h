#pragma once

#include "HVWebsnippetFeedItem.h"

#include "platform/foundation/Subject.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;

// The news feed of the program: a JSON document of dated items fetched from an address kept in the user
// defaults ("HVWebsnippetFeed:URL:<identifier>"), read up to a stored date. A feed that cannot be fetched
// or read reports an error; nothing shown before is lost. Main thread only.
//
//     {"url": "<web page of the news>", "items": [{"subject": "…", "link": "…", "date": "2021-11-02T09:00:00Z"}]}
class HVWebsnippetFeed : public std::enable_shared_from_this<HVWebsnippetFeed> {
public:
    using Items = std::vector<HVWebsnippetFeedItem>;
    // The unread items (none when there are none) and no error, or no items and the error.
    using LoadCompletion =
        std::function<void(const std::optional<Items> &unreadItems, const std::optional<QString> &error)>;

    static std::shared_ptr<HVWebsnippetFeed> make(const QString &identifier);
    ~HVWebsnippetFeed();

    QString identifier() const { return m_identifier; }
    // From the user defaults; none when no address is set.
    std::optional<QUrl> feedURL() const;
    static QString feedURLKey(const QString &identifier);
    // The user-default key of the date up to which the news were read.
    QString readDateKey() const;

    // Fetches and reads the feed; the completion runs on the main queue.
    void load(LoadCompletion completion);
    const std::optional<Items> &unreadItems() const { return m_unreadItems; }
    // The first unread item's link, else the feed's web page; none when neither is known.
    std::optional<QUrl> urlToOpenInBrowser() const;
    // No item is unread any more from now on.
    void markAsRead();
    // Every item counts as unread again.
    void markAsUnread();

    // Before the feed's items or read state change.
    platform::Publisher<> &objectWillChange() { return m_objectWillChange; }
    void sendObjectWillChange() { m_objectWillChange.send(); }

    // Reads a feed document; throws std::runtime_error for one that is not a feed.
    static std::pair<Items, std::optional<QUrl>> parse(const QByteArray &json);

    // ---- The program's feed ----
    // Made on first use with the identifier "slidovia"; starts loading at once.
    static std::shared_ptr<HVWebsnippetFeed> Slidovia();
    // 1 November 2021, midnight, local time: only items after it are news.
    static QDateTime SV6LaunchDate();
    // Loads again: a failure is logged and changes nothing; new news announce a change.
    void reload();
    bool hasUnreadNews() const;
    void showNewsIfNeeded();
    // Opens the news page in the browser and marks the feed read; nothing without a page.
    void showNews();
    // The feed items among the elements that are dated after the launch date, in order; undated items
    // are not news.
    static Items filteredItems(const std::optional<std::vector<std::any>> &elements);
    static Items filteredItems(const std::optional<Items> &items);

    // Opens a URL in the user's browser; tests put a recorder in its place.
    static void setURLOpener(std::function<void(const QUrl &)> opener);

private:
    explicit HVWebsnippetFeed(const QString &identifier);

    QString m_identifier;
    std::optional<Items> m_unreadItems;
    std::optional<QUrl> m_pageURL;
    platform::Subject<> m_objectWillChange;
    std::unique_ptr<QNetworkAccessManager> m_network;
};
