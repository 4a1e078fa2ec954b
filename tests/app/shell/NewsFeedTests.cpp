/*
 * Drives a news feed from its stored address to the page it opens, using JSON served from the
 * loopback interface or from temporary files. The fixture gives each test a feed whose preference
 * keys are its own, and records the logged errors, change notifications and opened URLs in members
 * that the tests read. A reload delivers its result later, so each test that reloads spins the
 * event loop until the expected effect shows. The address has to be stored before the reload that
 * should use it.
 */
#include "news/HVWebsnippetFeed.h"

#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"

#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Uses the system's time zone, as the launch date is expected to be local midnight wherever the
// tests run.
QDateTime local(int year, int month, int day, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone::systemTimeZone());
}

HVWebsnippetFeedItem item(const QString &subject, const std::optional<QDateTime> &date)
{
    return HVWebsnippetFeedItem{subject, QUrl(QStringLiteral("https://news.example/") + subject), date};
}

QStringList subjects(const HVWebsnippetFeed::Items &items)
{
    QStringList result;
    for (const auto &entry : items)
        result << entry.subject;
    return result;
}

QByteArray feedJSON(const QStringList &itemsWithDates)
{
    QStringList entries;
    for (const QString &pair : itemsWithDates) {
        const QStringList parts = pair.split(u'@');
        entries << QStringLiteral(R"({"subject": "%1", "link": "https://news.example/%1", "date": "%2"})")
                       .arg(parts[0], parts[1]);
    }
    return QStringLiteral(R"({"url": "https://news.example/page", "items": [%1]})").arg(entries.join(u',')).toUtf8();
}

// Serves one body to every request on the loopback interface.
class FeedServer {
public:
    // The handler owns the body, so the caller's array need not outlive the constructor.
    explicit FeedServer(QByteArray body)
        : m_server([body = std::move(body)](const QString &) {
              return testsupport::LoopbackHttpServer::response(200, body);
          })
    {
    }
    QUrl url() const { return m_server.url(QStringLiteral("/feed.json")); }

private:
    testsupport::LoopbackHttpServer m_server;
};

// A feed of its own identifier, its address and read date removed from the defaults afterwards; every
// general error line and change notification is recorded.
class NewsFeed : public ::testing::Test {
protected:
    NewsFeed()
    {
        // The destination holds this fixture's address, so the identifier is kept for the
        // destructor to remove it.
        m_logID =
            platform::logGeneral().addDestination([this](platform::HVLogger::Level, const QString &message,
                                                         const platform::HVLogger::Location &) { errors << message; });
        m_changes = feed->objectWillChange().sink([this] { ++changes; });
        // The opener is static and so shared by all feeds; recording the URLs here keeps pages
        // from being opened for real.
        HVWebsnippetFeed::setURLOpener([this](const QUrl &url) { opened << url; });
    }
    ~NewsFeed() override
    {
        // The log destination and the opener both refer to this object and have to go before its
        // members do.
        platform::logGeneral().removeDestination(m_logID);
        HVWebsnippetFeed::setURLOpener({});
        platform::prefs().removeObject(feed->readDateKey());
        platform::prefs().removeObject(HVWebsnippetFeed::feedURLKey(feed->identifier()));
    }
    void setAddress(const QUrl &url)
    {
        platform::prefs().setValue(HVWebsnippetFeed::feedURLKey(feed->identifier()), url.toString());
    }
    // The counter gives each call a new file, feed1.json, feed2.json and so on, so earlier
    // addresses keep their contents. The file is closed on return, which flushes it before a
    // reload can read it.
    QUrl fileWith(const QByteArray &contents)
    {
        const QString path = folder.filePath(QStringLiteral("feed%1.json").arg(++m_files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return QUrl::fromLocalFile(path);
    }
    // Exactly one line is accepted, so errors must be cleared before each further failure is
    // provoked. Only the start is compared, as the reason that follows differs from case to case.
    bool failedToLoad() const
    {
        return errors.size() == 1 &&
               errors[0].startsWith(QStringLiteral("HVWebsnippetFeed.Slidovia failed to load - "));
    }

    // The time in milliseconds sets this feed's preference keys apart from those of earlier runs.
    std::shared_ptr<HVWebsnippetFeed> feed =
        HVWebsnippetFeed::make(QStringLiteral("test-%1").arg(QDateTime::currentMSecsSinceEpoch()));
    QTemporaryDir folder;
    QStringList errors;
    QList<QUrl> opened;
    int changes = 0;

private:
    platform::HVLogger::DestinationID m_logID = 0;
    // Declared after the feed and the counter, so the subscription is destroyed before both.
    platform::Cancellable m_changes;
    int m_files = 0;
};

TEST(NewsFeedItems, OnlyItemsDatedAfterTheLaunchAreNews)
{
    EXPECT_EQ(HVWebsnippetFeed::SV6LaunchDate(), local(2021, 11, 1));
    // Elements of another type and items without a date are dropped. The comparison is strict:
    // midnight of November 1 is the launch itself and is left out, while November 2 stays. The
    // order of the rest is kept.
    const std::vector<std::any> elements = {
        item(QStringLiteral("october"), local(2021, 10, 15)), std::any(QStringLiteral("not an item")),
        item(QStringLiteral("november"), local(2021, 11, 2)), item(QStringLiteral("midnight"), local(2021, 11, 1)),
        item(QStringLiteral("undated"), std::nullopt),        std::any(42),
        item(QStringLiteral("later"), local(2022, 1, 5, 8)),
    };
    EXPECT_EQ(subjects(HVWebsnippetFeed::filteredItems(elements)), (QStringList{"november", "later"}));
    EXPECT_TRUE(HVWebsnippetFeed::filteredItems(std::optional<std::vector<std::any>>()).empty());
}

TEST_F(NewsFeed, AGoodFeedOverTheNetworkAnnouncesNewsAndShowingItMarksItRead)
{
    const FeedServer server(feedJSON({"october@2021-10-15T10:00:00", "november@2021-11-02T10:00:00"}));
    setAddress(server.url());
    feed->reload();
    ASSERT_TRUE(testsupport::spinUntil([&] { return changes == 1; }));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(feed->hasUnreadNews());
    // The unread items still hold both entries; the filter alone leaves november.
    EXPECT_EQ(subjects(HVWebsnippetFeed::filteredItems(feed->unreadItems())), QStringList{"november"});

    feed->showNewsIfNeeded();
    // The page opened is that of october, the first item in the feed, although only november makes
    // it news.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://news.example/october"))});
    EXPECT_FALSE(feed->hasUnreadNews());
    EXPECT_TRUE(platform::prefs().stringValue(feed->readDateKey()));

    // Read now: the page of the feed is what opens next.
    EXPECT_EQ(feed->urlToOpenInBrowser(), QUrl(QStringLiteral("https://news.example/page")));
}

TEST_F(NewsFeed, OnlyOldItemsAreNoNewsAndOpenNothing)
{
    setAddress(fileWith(feedJSON({"old@2021-06-01T10:00:00Z", "older@2020-01-01T10:00:00Z"})));
    feed->reload();
    // Old items send no change notification, so the wait is for the items themselves.
    ASSERT_TRUE(testsupport::spinUntil([&] { return feed->unreadItems().has_value(); }));
    // Lets a notification still queued arrive before the count is expected to be zero.
    testsupport::drainMainQueue();
    EXPECT_EQ(feed->unreadItems()->size(), 2u);
    EXPECT_FALSE(feed->hasUnreadNews());
    EXPECT_EQ(changes, 0);
    feed->showNewsIfNeeded();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(NewsFeed, AMalformedOrUnreachableFeedIsLoggedAndKeepsWhatWasThere)
{
    // A good load comes first, so that there is something for the failures to leave in place.
    setAddress(fileWith(feedJSON({"november@2021-11-02T10:00:00"})));
    feed->reload();
    ASSERT_TRUE(testsupport::spinUntil([&] { return changes == 1; }));

    // In turn: text that is not JSON, JSON whose items are a number instead of a list, and an
    // empty file.
    for (const QByteArray &bad : {QByteArray("<html>not a feed</html>"), QByteArray(R"({"items": 3})"), QByteArray()}) {
        errors.clear();
        setAddress(fileWith(bad));
        feed->reload();
        ASSERT_TRUE(testsupport::spinUntil([&] { return !errors.isEmpty(); })) << bad.constData();
        EXPECT_TRUE(failedToLoad()) << errors.join(u'\n').toStdString();
    }

    // Nothing listens on the port any more.
    quint16 closedPort = 0;
    {
        // Listening without a port number lets the system pick a free one, and the end of the
        // block closes it again.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    errors.clear();
    setAddress(QUrl(QStringLiteral("http://127.0.0.1:%1/feed.json").arg(closedPort)));
    feed->reload();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !errors.isEmpty(); }));
    EXPECT_TRUE(failedToLoad()) << errors.join(u'\n').toStdString();

    // No address at all is an error of its own kind, not a crash.
    errors.clear();
    platform::prefs().removeObject(HVWebsnippetFeed::feedURLKey(feed->identifier()));
    feed->reload();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !errors.isEmpty(); }));
    EXPECT_TRUE(failedToLoad());

    // The one change is that of the first load; none of the five failures added another.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(feed->hasUnreadNews()) << "the items read before stay";
}

TEST_F(NewsFeed, ShowingNewsWithoutAnAddressDoesNothing)
{
    // Nothing was loaded, so neither a page nor a read date may come of the call.
    feed->showNews();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(platform::prefs().stringValue(feed->readDateKey()));
    EXPECT_EQ(changes, 0);
}

} // namespace
