#include "support/FallbackTileSource.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/maptiles/MapTileRequest.h"
#include "platform/maptiles/OnlineMapTileSource.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <optional>

using namespace platform;

namespace {

// A tile server on loopback: answers each path from its table, notes every path asked.
class TileServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        // Sends nothing at all: the request waits.
        bool stall = false;
        // Sends the body a byte at a time, a few a second.
        bool trickle = false;
    };

    TileServer()
    {
        m_server.trickles = [this](const QString &path) {
            const auto found = answers.find(path);
            return found != answers.end() && found->second.trickle;
        };
    }

    QString base() const { return m_server.base(); }

    std::map<QString, Answer> answers;
    const std::vector<QString> &asked = m_server.asked;

private:
    testsupport::LoopbackHttpServer m_server{[this](const QString &path) {
        const auto found = answers.find(path);
        const Answer answer = found == answers.end() ? Answer{404, "not here"} : found->second;
        return answer.stall ? QByteArray() : testsupport::LoopbackHttpServer::response(answer.status, answer.body);
    }};
};

QByteArray png(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// A valid PNG whose header claims a picture of 100000 by 100000 pixels (the checksum made to match).
QByteArray pngClaimingHugeSize()
{
    QByteArray bytes = png({256, 256}, Qt::red);
    bytes.replace(16, 8, QByteArray("\x00\x01\x86\xa0\x00\x01\x86\xa0", 8));
    quint32 crc = 0xffffffffu;
    for (int i = 12; i < 29; ++i) {
        crc ^= quint8(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = char((crc >> (24 - 8 * i)) & 0xff);
    return bytes;
}

using FallbackSource = testsupport::FallbackTileSource;

struct Fetch {
    bool done = false;
    QImage image;
};

std::shared_ptr<Fetch> fetch(MapTileSource &source, const MapTileKey &tile, MapStyle style, Cancellable &token)
{
    auto result = std::make_shared<Fetch>();
    token = source.request(tile, style, [result](const QImage &image) {
        result->done = true;
        result->image = image;
    });
    return result;
}

QImage fetchNow(MapTileSource &source, const MapTileKey &tile, MapStyle style = MapStyle::standardLight)
{
    Cancellable token;
    const auto result = fetch(source, tile, style, token);
    EXPECT_TRUE(testsupport::spinUntil([&] { return result->done; }));
    return result->image;
}

} // namespace

TEST(OnlineMapTileSourceTests, OnlyHttpAndHttpsTemplatesWithAllThreeFieldsAreUsed)
{
    const std::vector<std::pair<QString, bool>> cases = {
        {QStringLiteral("https://tiles.example.org/{z}/{x}/{y}.png"), true},
        {QStringLiteral("http://127.0.0.1:8080/t?z={z}&x={x}&y={y}"), true},
        {QStringLiteral("  HTTPS://tiles.example.org/{z}/{y}/{x}  "), true},
        {QStringLiteral("ftp://tiles.example.org/{z}/{x}/{y}.png"), false},
        {QStringLiteral("file:///tmp/{z}/{x}/{y}.png"), false},
        {QStringLiteral("javascript:{z}{x}{y}"), false},
        {QStringLiteral("https://tiles.example.org/{z}/{x}.png"), false},
        {QStringLiteral("https:///{z}/{x}/{y}.png"), false},
        {QStringLiteral("{z}/{x}/{y}"), false},
        {QString(), false},
    };
    for (const auto &[address, valid] : cases) {
        QString reason;
        EXPECT_EQ(OnlineMapTileSource::isValidTemplate(address, &reason), valid) << address.toStdString();
        EXPECT_EQ(reason.isEmpty(), valid) << address.toStdString();
    }
    EXPECT_EQ(OnlineMapTileSource::tileAddress(QStringLiteral("https://a.b/{z}/{x}/{y}@2x.png?{z}"), {12, 2047, 1361}),
              QStringLiteral("https://a.b/12/2047/1361@2x.png?12"));
}

TEST(OnlineMapTileSourceTests, TilesComeFromTheTemplatedPathsAndAreCachedOnDisk)
{
    TileServer server;
    server.answers[QStringLiteral("/tiles/3/4/2.png")] = {200, png({256, 256}, Qt::darkGreen)};
    server.answers[QStringLiteral("/tiles/5/17/11.png")] = {200, png({512, 512}, Qt::darkCyan)};
    const QString address = server.base() + QStringLiteral("/tiles/{z}/{x}/{y}.png");
    auto disk = std::make_shared<MapTileDiskCache>(testsupport::temporaryFolder());
    auto fallback = std::make_shared<FallbackSource>();
    {
        OnlineMapTileSource source(address, fallback, disk);
        ASSERT_TRUE(source.isEnabled());
        const QImage tile = fetchNow(source, {3, 4, 2});
        ASSERT_EQ(tile.size(), QSize(256, 256));
        EXPECT_EQ(tile.pixelColor(10, 10).rgb(), QColor(Qt::darkGreen).rgb());
        // Tiles of double density are scaled to the tile size.
        const QImage large = fetchNow(source, {5, 17, 11});
        ASSERT_EQ(large.size(), QSize(256, 256));
        EXPECT_EQ(large.pixelColor(100, 100).rgb(), QColor(Qt::darkCyan).rgb());
        EXPECT_EQ(server.asked,
                  (std::vector<QString>{QStringLiteral("/tiles/3/4/2.png"), QStringLiteral("/tiles/5/17/11.png")}));
        const QString stored = disk->path({source.identifier(), MapStyle::standardLight, {3, 4, 2}});
        EXPECT_TRUE(QFileInfo(stored).isFile()) << stored.toStdString();
        EXPECT_TRUE(stored.startsWith(disk->root() + QStringLiteral("/online-")));
        EXPECT_TRUE(stored.endsWith(QStringLiteral("/standard-light/3/4/2.png")));
    }
    // Another run with the same template: from the disk, the server not asked again, for tiles of double
    // density too, which the disk keeps as they came.
    OnlineMapTileSource again(address, fallback, disk);
    EXPECT_EQ(fetchNow(again, {3, 4, 2}).pixelColor(10, 10).rgb(), QColor(Qt::darkGreen).rgb());
    const QImage large = fetchNow(again, {5, 17, 11});
    ASSERT_EQ(large.size(), QSize(256, 256));
    EXPECT_EQ(large.pixelColor(100, 100).rgb(), QColor(Qt::darkCyan).rgb());
    EXPECT_EQ(server.asked.size(), 2u);
    EXPECT_EQ(fallback->requests, 0);
    // A template of its own has a cache folder of its own.
    OnlineMapTileSource other(address + QStringLiteral("?v=2"), fallback, disk);
    EXPECT_NE(other.identifier(), again.identifier());
}

TEST(OnlineMapTileSourceTests, ATileThatCannotBeHadIsTheOfflineTile)
{
    TileServer server;
    struct Case {
        const char *name;
        TileServer::Answer answer;
    };
    const std::vector<Case> cases = {
        {"not found", {404, png({256, 256}, Qt::red)}},
        {"server error", {500, {}}},
        {"bytes that are no image", {200, QByteArray("<html>no tiles today</html>")}},
        {"an image of another size", {200, png({300, 200}, Qt::red)}},
        {"a body over the limit", {200, QByteArray(OnlineMapTileSource::maxBodyBytes + 1024, '\x89')}},
        {"an empty body", {200, {}}},
        // A PNG header that claims an enormous picture in a few bytes.
        {"a header claiming 100000 pixels", {200, pngClaimingHugeSize()}},
    };
    {
        QBuffer crafted;
        crafted.setData(pngClaimingHugeSize());
        ASSERT_EQ(QImageReader(&crafted).size(), QSize(100000, 100000)) << "the crafted header reads as made";
    }
    auto disk = std::make_shared<MapTileDiskCache>(testsupport::temporaryFolder());
    int y = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/t/6/1/%1").arg(y);
        server.answers[path] = c.answer;
        auto fallback = std::make_shared<FallbackSource>();
        OnlineMapTileSource source(server.base() + QStringLiteral("/t/{z}/{x}/{y}"), fallback, disk);
        const QImage tile = fetchNow(source, {6, 1, y});
        EXPECT_EQ(tile.pixelColor(0, 0).rgb(), QColor(Qt::magenta).rgb());
        EXPECT_EQ(fallback->requests, 1);
        EXPECT_EQ(server.asked.back(), path);
        EXPECT_FALSE(QFileInfo::exists(disk->path({source.identifier(), MapStyle::standardLight, {6, 1, y}})))
            << "nothing stored";
        ++y;
    }
}

TEST(OnlineMapTileSourceTests, NothingIsAskedWhileOnlineTilesAreOff)
{
    TileServer server;
    auto fallback = std::make_shared<FallbackSource>();
    for (const QString &address :
         {QString(), QStringLiteral("ftp://127.0.0.1/{z}/{x}/{y}"), server.base() + QStringLiteral("/no-fields.png")}) {
        OnlineMapTileSource source(address, fallback,
                                   std::make_shared<MapTileDiskCache>(testsupport::temporaryFolder()));
        EXPECT_FALSE(source.isEnabled());
        EXPECT_EQ(fetchNow(source, {2, 1, 1}).pixelColor(0, 0).rgb(), QColor(Qt::magenta).rgb());
    }
    // The satellite styles are always the offline ones: a template names one kind of tile.
    OnlineMapTileSource source(server.base() + QStringLiteral("/{z}/{x}/{y}"), fallback,
                               std::make_shared<MapTileDiskCache>(testsupport::temporaryFolder()));
    fetchNow(source, {2, 1, 1}, MapStyle::satellite);
    fetchNow(source, {2, 1, 1}, MapStyle::hybrid);
    testsupport::drainMainQueue();
    EXPECT_TRUE(server.asked.empty());
    EXPECT_EQ(fallback->requests, 5);

    // The program's default source is offline until a usable template is set.
    EXPECT_EQ(defaultMapTileSource()->identifier(), QStringLiteral("offline"));
    setDefaultOnlineTileTemplate(QStringLiteral("file:///{z}/{x}/{y}"));
    EXPECT_EQ(defaultMapTileSource()->identifier(), QStringLiteral("offline"));
    EXPECT_EQ(defaultOnlineTileTemplate(), QString());
    setDefaultOnlineTileTemplate(server.base() + QStringLiteral("/{z}/{x}/{y}"));
    EXPECT_TRUE(defaultMapTileSource()->identifier().startsWith(QStringLiteral("online-")));
    setDefaultOnlineTileTemplate(QString());
    EXPECT_EQ(defaultMapTileSource()->identifier(), QStringLiteral("offline"));
}

TEST(OnlineMapTileSourceTests, ACancelledRequestIsNeverAnswered)
{
    TileServer server;
    server.answers[QStringLiteral("/0/0/0")] = {200, {}, true};
    auto fallback = std::make_shared<FallbackSource>();
    OnlineMapTileSource source(server.base() + QStringLiteral("/{z}/{x}/{y}"), fallback,
                               std::make_shared<MapTileDiskCache>(testsupport::temporaryFolder()));
    Cancellable token;
    const auto result = fetch(source, {0, 0, 0}, MapStyle::standardLight, token);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !server.asked.empty(); }));
    token.cancel();
    // Long enough for an aborted download to have ended and fallen back, had it done so.
    for (int turn = 0; turn < 20; ++turn)
        testsupport::drainMainQueue();
    EXPECT_FALSE(result->done);
    EXPECT_EQ(fallback->requests, 0);
}

// A server that sends a byte now and then never lets a transfer time out by itself; six such tiles hold
// every connection to it. Each is given up at the deadline and drawn from the offline map, and the tiles
// waiting behind them come from the server as soon as the connections are free.
TEST(OnlineMapTileSourceTests, ATileThatTricklesFallsBackAtTheDeadlineAndHoldsUpNoOtherTile)
{
    TileServer server;
    const auto path = [](int x) { return QStringLiteral("/7/%1/3").arg(x); };
    constexpr int trickling = 6; // the connections a network access manager opens to one server
    for (int x = 0; x < trickling; ++x)
        server.answers[path(x)] = {200, png({256, 256}, Qt::red), false, true};
    for (int x = trickling; x < trickling + 2; ++x)
        server.answers[path(x)] = {200, png({256, 256}, Qt::darkGreen)};
    auto fallback = std::make_shared<FallbackSource>();
    OnlineMapTileSource source(server.base() + QStringLiteral("/{z}/{x}/{y}"), fallback,
                               std::make_shared<MapTileDiskCache>(testsupport::temporaryFolder()));

    struct Answer {
        std::optional<qint64> at; // milliseconds after the first request
        QImage image;
    };
    std::vector<Answer> answers(trickling + 2);
    std::vector<Cancellable> tokens(answers.size());
    QElapsedTimer clock;
    clock.start();
    const auto ask = [&](int x) {
        tokens[size_t(x)] = source.request({7, x, 3}, MapStyle::standardLight, [&answers, &clock, x](const QImage &i) {
            answers[size_t(x)] = {clock.elapsed(), i};
        });
    };
    for (int x = 0; x < trickling; ++x)
        ask(x);
    ASSERT_TRUE(testsupport::spinUntil([&] { return server.asked.size() == size_t(trickling); }));
    // The others a second later, while the trickling ones hold every connection.
    testsupport::spinUntil([] { return false; }, std::chrono::seconds(1));
    for (int x = trickling; x < trickling + 2; ++x)
        ask(x);

    const qint64 deadline = OnlineMapTileSource::requestDeadlineMilliseconds;
    const bool allAnswered = testsupport::spinUntil(
        [&] { return std::all_of(answers.begin(), answers.end(), [](const Answer &a) { return a.at.has_value(); }); },
        std::chrono::milliseconds(deadline + 4000));
    for (int x = 0; x < trickling + 2; ++x) {
        SCOPED_TRACE(x);
        const Answer &answer = answers[size_t(x)];
        ASSERT_TRUE(answer.at.has_value()) << "no answer within " << deadline + 4000 << " ms";
        const bool trickles = x < trickling;
        // Answered by the deadline of the trickling tiles, give or take the turns of a busy machine.
        EXPECT_LE(*answer.at, deadline + 1000);
        if (trickles) {
            EXPECT_GE(*answer.at, deadline) << "a tile that still comes is waited for until its deadline";
        }
        EXPECT_EQ(answer.image.pixelColor(0, 0).rgb(), QColor(trickles ? Qt::magenta : Qt::darkGreen).rgb());
    }
    EXPECT_TRUE(allAnswered);
    EXPECT_EQ(fallback->requests, trickling);
}
