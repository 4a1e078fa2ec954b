#include "RawHttp.h"
#include "support/TestSupport.h"
#include "webserver/HVWebServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The base with a page that needs pairing, a route with parameters, and the messages it heard.
class TestServer : public HVWebServer {
public:
    TestServer() : HVWebServer(std::nullopt, std::nullopt) {}
    QList<std::pair<WebSocketID, QString>> received;

protected:
    void setupRoutes() override
    {
        HVWebServer::setupRoutes();
        addRoute("GET", QStringLiteral("/page"), Access::paired, SyncHandler([](const HVHttpRequest &) {
                     return HVHttpResponse{200, "<p>page</p>", "text/html; charset=utf-8", {}};
                 }));
        addRoute("GET", QStringLiteral("item/:id/part/:part"), Access::open,
                 SyncHandler([](const HVHttpRequest &request) {
                     return HVHttpResponse::text(200, request.parameters.value(QStringLiteral("id")) + u'|' +
                                                          request.parameters.value(QStringLiteral("part")));
                 }));
    }
    void didReceiveMessage(WebSocketID socket, const QString &message) override { received.append({socket, message}); }
};

// A WebSocket handshake for the target, with the Host and Origin fields and any more fields.
QByteArray upgrade(const QByteArray &target, const QByteArray &host, const QByteArray &origin, const QByteArray &extra)
{
    return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n" +
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\nOrigin: " + origin + "\r\n" +
           extra + "\r\n";
}

class WebServer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()) << server.startError().toStdString(); }
    int port() const { return server.port(); }
    QByteArray keyQuery() const { return "key=" + server.pairingKey().toLatin1(); }
    QByteArray cookieHeader() const { return "Cookie: pairing=" + server.pairingKey().toLatin1() + "\r\n"; }
    QByteArray ownHost() const { return "127.0.0.1:" + QByteArray::number(port()); }

    TestServer server;
};

TEST_F(WebServer, StatusAnswersWithoutPairingAndHeadLeavesTheBodyOut)
{
    const auto answer = rawhttp::exchange(port(), rawhttp::get("/status"));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "Server is running");
    EXPECT_EQ(answer.header("content-type"), "text/plain; charset=utf-8");

    const auto head = rawhttp::exchange(port(), "HEAD /status HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("content-length"), "17");
    EXPECT_TRUE(head.body.isEmpty());
}

TEST_F(WebServer, RefusesBadRequests)
{
    const QByteArray longValue(9 * 1024, 'a');
    const QByteArray fittingValue(7 * 1024, 'a');
    const struct {
        const char *what;
        QByteArray request;
        int status;
    } cases[] = {
        {"no request line", "GARBAGE\r\n\r\n", 400},
        {"unknown method", "BREW /status HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"binary noise", QByteArray("\x00\xff\x13\x37\r\n\r\n", 8), 400},
        {"POST with a body", "POST /status HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc", 405},
        {"DELETE", "DELETE /status HTTP/1.1\r\nHost: x\r\n\r\n", 405},
        {"GET with a body", "GET /status HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello", 413},
        {"GET chunked", "GET /status HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 413},
        {"header over 8 KB", rawhttp::get("/status", "X-Long: " + longValue + "\r\n"), 431},
        {"header under 8 KB", rawhttp::get("/status", "X-Long: " + fittingValue + "\r\n"), 200},
        {"head without end", "GET /status HTTP/1.1\r\nX-Endless: " + QByteArray(20 * 1024, 'b'), 431},
        {"target over 2 KB", rawhttp::get("/" + QByteArray(2100, 'c')), 414},
        {"bad escape", rawhttp::get("/stat%zzus"), 404},
        {"cut escape", rawhttp::get("/status%2"), 404},
        {"encoded slash", rawhttp::get("/item%2Fa/part/b"), 404},
        {"dot segments", rawhttp::get("/x/../status"), 404},
        {"encoded dot segments", rawhttp::get("/%2e%2e/status"), 404},
        {"NUL", rawhttp::get("/status%00"), 404},
        {"bytes that are no UTF-8", rawhttp::get("/%C3"), 404},
        {"no absolute path", rawhttp::get("status"), 400},
        {"HTTP/0.9 request line", "GET /status\r\n", 400},
        {"HTTP/0.9 request line ended by LF", "GET /status\n", 400},
        {"unknown path", rawhttp::get("/nothing"), 404},
        {"empty parameter", rawhttp::get("/item//part/b"), 404},
    };
    for (const auto &c : cases) {
        const auto answer = rawhttp::exchange(port(), c.request);
        EXPECT_EQ(answer.status, c.status) << c.what;
        // The same bytes handed to the server without a connection are answered alike.
        std::optional<HVHttpResponse> direct;
        server.answerRequestBytes(c.request, [&](const HVHttpResponse &response) { direct = response; });
        ASSERT_TRUE(direct) << c.what;
        EXPECT_EQ(direct->status, c.status) << c.what;
        EXPECT_EQ(direct->serialized(false), QByteArray(answer.head + "\r\n\r\n" + answer.body)) << c.what;
    }
    // Still answering after all that.
    EXPECT_EQ(rawhttp::exchange(port(), rawhttp::get("/status")).status, 200);
}

// The request bytes handed straight to the server meet the pairing and the routes as a connection's do;
// an upgrade, which only a connection can become, is refused.
TEST_F(WebServer, RequestBytesWithoutAConnectionMeetThePairingAndTheRoutes)
{
    const struct {
        const char *what;
        QByteArray request;
        int status;
        bool setsCookie;
    } cases[] = {
        {"a paired page with the key", rawhttp::get("/page?" + keyQuery()), 200, true},
        {"a paired page with the cookie", rawhttp::get("/page", cookieHeader()), 200, false},
        {"a paired page without either", rawhttp::get("/page"), 403, false},
        {"an open route", rawhttp::get("/item/a/part/b"), 200, false},
        {"an upgrade", upgrade("/websocket?" + keyQuery(), ownHost(), "http://" + ownHost(), {}), 400, false},
        {"a head cut short", "GET /status HTTP/1.1\r\nHost: x\r\n", 400, false},
    };
    for (const auto &c : cases) {
        std::optional<HVHttpResponse> answer;
        server.answerRequestBytes(c.request, [&](const HVHttpResponse &response) { answer = response; });
        ASSERT_TRUE(answer) << c.what;
        EXPECT_EQ(answer->status, c.status) << c.what;
        const bool setsCookie = std::any_of(answer->headers.begin(), answer->headers.end(),
                                            [](const auto &field) { return field.first == "Set-Cookie"; });
        EXPECT_EQ(setsCookie, c.setsCookie) << c.what;
    }
}

// A head is judged the same however its bytes come: in one write, or in two cut where the server may see the
// first alone.
TEST_F(WebServer, AHeadIsJudgedTheSameHoweverItsBytesAreCut)
{
    // Few bytes of name and value, the rest spaces before the value: over the bound in its raw bytes alone.
    const QByteArray spaced = rawhttp::get("/status", "X-Spaced:" + QByteArray(12 * 1024, ' ') + "x\r\n");
    const struct {
        const char *what;
        QByteArray request;
        qsizetype cut;
        int status;
    } cases[] = {
        {"a request line without a version", "GET /status\r\n\r\n", 13, 400},
        {"a request line without a version, with a field", "GET /status\r\nHost: x\r\n\r\n", 13, 400},
        {"a field of spaces past the bound", spaced, 11 * 1024 + 512, 431},
        {"a sound head", rawhttp::get("/status"), 13, 200},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rawhttp::exchange(port(), c.request).status, c.status) << c.what << ", in one write";
        EXPECT_EQ(
            rawhttp::exchange(port(), c.request.left(c.cut), false, std::chrono::seconds(60), c.request.mid(c.cut))
                .status,
            c.status)
            << c.what << ", cut after " << c.cut << " bytes";
    }
}

TEST_F(WebServer, RouteParametersAreDecodedSegments)
{
    const struct {
        QByteArray target;
        int status;
        QString body;
    } cases[] = {
        {"/item/a%20b%C3%A9/part/7?x=1", 200, QStringLiteral("a bé|7")},
        // A byte-order mark is a character like any other, at the start of a segment as inside it.
        {"/item/%EF%BB%BFx/part/7", 200, QStringLiteral("\uFEFFx|7")},
        {"/item/x%EF%BB%BF/part/%EF%BB%BF", 200, QStringLiteral("x\uFEFF|\uFEFF")},
        {"/item/%ED%A0%80/part/7", 404, {}},    // a surrogate
        {"/item/%C0%AF/part/7", 404, {}},       // an overlong slash
        {"/item/%F4%90%80%80/part/7", 404, {}}, // past U+10FFFF
        {"/item/%EF%BB/part/7", 404, {}},       // a mark cut short
    };
    for (const auto &c : cases) {
        const auto answer = rawhttp::exchange(port(), rawhttp::get(c.target));
        EXPECT_EQ(answer.status, c.status) << c.target.toStdString();
        if (c.status == 200) {
            // Compared as bytes: a decoding of the test's own could drop a leading mark.
            EXPECT_EQ(answer.body, c.body.toUtf8()) << c.target.toStdString();
        }
    }
}

TEST_F(WebServer, PairedRoutesNeedTheKeyAndTheFirstPageSetsTheCookie)
{
    EXPECT_EQ(rawhttp::exchange(port(), rawhttp::get("/page")).status, 403);
    EXPECT_EQ(rawhttp::exchange(port(), rawhttp::get("/page?key=00000000000000000000000000000000")).status, 403);
    EXPECT_EQ(rawhttp::exchange(port(), rawhttp::get("/page", "Cookie: pairing=wrong\r\n")).status, 403);
    EXPECT_EQ(server.pairingKey().size(), 32);

    QNetworkAccessManager manager;
    auto fetch = [&](const QString &address) {
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(address)));
        testsupport::spinUntil([&] { return reply->isFinished(); });
        reply->deleteLater();
        return std::tuple{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                          reply->rawHeader("Set-Cookie")};
    };
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port());
    const auto [status, body, setCookie] = fetch(base + QStringLiteral("/page?key=") + server.pairingKey());
    EXPECT_EQ(status, 200);
    EXPECT_EQ(body, "<p>page</p>");
    EXPECT_TRUE(setCookie.contains("pairing=" + server.pairingKey().toLatin1()));
    EXPECT_TRUE(setCookie.contains("HttpOnly"));
    EXPECT_TRUE(setCookie.contains("SameSite=Strict"));
    // The manager's cookie jar carries the key from now on; no cookie is set again.
    const auto [laterStatus, laterBody, laterCookie] = fetch(base + QStringLiteral("/page"));
    EXPECT_EQ(laterStatus, 200);
    EXPECT_EQ(laterBody, "<p>page</p>");
    EXPECT_TRUE(laterCookie.isEmpty());

    // A stale cookie beside the key in the address is replaced.
    const auto stale = rawhttp::exchange(port(), rawhttp::get("/page?" + keyQuery(), "Cookie: pairing=old\r\n"));
    EXPECT_EQ(stale.status, 200);
    EXPECT_TRUE(stale.header("set-cookie").startsWith("pairing=" + server.pairingKey().toLatin1()));
}

TEST_F(WebServer, ServesAssetsOnlyFromInsideTheirFolder)
{
    const QString root = testsupport::temporaryFolder();
    QDir(root).mkpath(QStringLiteral("assets/sub"));
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(root + QStringLiteral("/assets/style.css"), "body{}");
    write(root + QStringLiteral("/assets/sub/script.js"), "go()");
    write(root + QStringLiteral("/secret.txt"), "secret");
    QFile::link(root + QStringLiteral("/secret.txt"), root + QStringLiteral("/assets/link.txt"));
    server.setAssetsFolder(root + QStringLiteral("/assets"));

    const auto css = rawhttp::exchange(port(), rawhttp::get("/style.css"));
    EXPECT_EQ(css.status, 200);
    EXPECT_EQ(css.body, "body{}");
    EXPECT_EQ(css.header("content-type"), "text/css; charset=utf-8");
    const auto script = rawhttp::exchange(port(), rawhttp::get("/sub/script.js"));
    EXPECT_EQ(script.status, 200);
    EXPECT_EQ(script.header("content-type"), "text/javascript; charset=utf-8");
    for (const QByteArray target : {"/link.txt", "/../secret.txt", "/%2e%2e/secret.txt", "/sub", "/", "/missing.css",
                                    "/sub%2Fscript.js", "/style.css/", "/sub/script.js/", "/sub//script.js"})
        EXPECT_EQ(rawhttp::exchange(port(), rawhttp::get(target)).status, 404) << target.constData();
}

TEST_F(WebServer, UpgradeNeedsTheKeyTheOwnOriginAndAHostOfThisMachine)
{
    const QByteArray own = "http://" + ownHost();
    const QByteArray localhost = "localhost:" + QByteArray::number(port());
    const struct {
        const char *what;
        QByteArray request;
        int status;
    } cases[] = {
        {"no key", upgrade("/websocket", ownHost(), own, {}), 403},
        {"wrong key", upgrade("/websocket?key=1234", ownHost(), own, "Cookie: pairing=1234\r\n"), 403},
        {"foreign origin", upgrade("/websocket", ownHost(), "http://evil.example", cookieHeader()), 403},
        {"no origin", upgrade("/websocket", ownHost(), "", cookieHeader()), 403},
        {"foreign host",
         upgrade("/websocket", "evil.example:" + QByteArray::number(port()),
                 "http://evil.example:" + QByteArray::number(port()), cookieHeader()),
         403},
        {"other port", upgrade("/websocket", "127.0.0.1:1", "http://127.0.0.1:1", cookieHeader()), 403},
        {"key in the cookie", upgrade("/websocket", ownHost(), own, cookieHeader()), 101},
        {"key in the query", upgrade("/websocket?" + keyQuery(), ownHost(), own, {}), 101},
        {"localhost", upgrade("/websocket", localhost, "http://" + localhost, cookieHeader()), 101},
        {"another path", upgrade("/", ownHost(), own, cookieHeader()), 404},
        {"a path below", upgrade("/websocket/x", ownHost(), own, cookieHeader()), 404},
        {"an escaped path", upgrade("/web%73ocket", ownHost(), own, cookieHeader()), 101},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rawhttp::exchange(port(), c.request, true).status, c.status) << c.what;
}

std::unique_ptr<QWebSocket> openWebSocket(int port, const QString &key)
{
    const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(port);
    auto socket = std::make_unique<QWebSocket>(origin);
    socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/websocket?key=%2").arg(port).arg(key)));
    testsupport::spinUntil([&] { return socket->state() == QAbstractSocket::ConnectedState; });
    return socket;
}

TEST_F(WebServer, MessagesReachTheConnectedSocketsAndTheHook)
{
    auto first = openWebSocket(port(), server.pairingKey());
    auto second = openWebSocket(port(), server.pairingKey());
    ASSERT_EQ(first->state(), QAbstractSocket::ConnectedState);
    ASSERT_EQ(second->state(), QAbstractSocket::ConnectedState);
    ASSERT_TRUE(testsupport::spinUntil([&] { return server.sockets().size() == 2; }));
    const auto secondID = server.sockets().at(1);

    QStringList heardByFirst, heardBySecond;
    QObject::connect(first.get(), &QWebSocket::textMessageReceived, [&](const QString &m) { heardByFirst << m; });
    QObject::connect(second.get(), &QWebSocket::textMessageReceived, [&](const QString &m) { heardBySecond << m; });
    server.sendMessage(QStringLiteral("one"));
    server.sendMessage(QStringLiteral("two"));
    ASSERT_TRUE(testsupport::spinUntil([&] { return heardByFirst.size() == 2 && heardBySecond.size() == 2; }));
    EXPECT_EQ(heardByFirst, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));

    second->sendTextMessage(QStringLiteral("hello"));
    ASSERT_TRUE(testsupport::spinUntil([&] { return !server.received.isEmpty(); }));
    EXPECT_EQ(server.received.front(), std::pair(secondID, QStringLiteral("hello")));

    first->close();
    ASSERT_TRUE(testsupport::spinUntil([&] { return server.sockets().size() == 1; }));
    EXPECT_EQ(server.sockets(), QList<HVWebServer::WebSocketID>{secondID});
    server.sendMessage(QStringLiteral("three"));
    ASSERT_TRUE(testsupport::spinUntil([&] { return heardBySecond.size() == 3; }));
    EXPECT_EQ(heardBySecond.last(), QStringLiteral("three"));
    EXPECT_EQ(heardByFirst.size(), 2);
}

TEST_F(WebServer, AWebSocketBrokenRightBehindItsHandshakeIsNeverCounted)
{
    // A masked text frame with a reserved bit set, in the same packet as the handshake.
    const QByteArray broken =
        upgrade("/websocket?" + keyQuery(), ownHost(), "http://" + ownHost(), {}) + QByteArray("\xc1\x80\0\0\0\0", 6);
    for (int round = 0; round < 5; ++round)
        rawhttp::exchange(port(), broken);
    // A sound one afterwards is the only one counted.
    auto socket = openWebSocket(port(), server.pairingKey());
    ASSERT_TRUE(testsupport::spinUntil([&] { return server.sockets().size() == 1; }));
    testsupport::drainMainQueue();
    EXPECT_EQ(server.sockets().size(), 1);
}

TEST_F(WebServer, AMessageOverFourKilobytesClosesItsSocket)
{
    auto socket = openWebSocket(port(), server.pairingKey());
    ASSERT_EQ(socket->state(), QAbstractSocket::ConnectedState);
    socket->sendTextMessage(QString(4 * 1024, u'a'));
    ASSERT_TRUE(testsupport::spinUntil([&] { return server.received.size() == 1; }));
    socket->sendTextMessage(QString(4 * 1024 + 1, u'a'));
    ASSERT_TRUE(testsupport::spinUntil([&] { return socket->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(socket->closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
    EXPECT_EQ(server.received.size(), 1);
}

// A connection to the server on loopback from the source address 127.0.0.<host>, which Linux gives every
// loopback client that asks for it: so a test can be many clients.
std::unique_ptr<QTcpSocket> connectFrom(int host, int port)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(host)));
    socket->connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket;
}

// Spins until every socket has connected or been dropped; the ones still connected.
qsizetype settledConnected(const std::vector<std::unique_ptr<QTcpSocket>> &sockets)
{
    testsupport::spinUntil([&] {
        return std::none_of(sockets.begin(), sockets.end(), [](const auto &socket) {
            return socket->state() == QAbstractSocket::ConnectingState ||
                   socket->state() == QAbstractSocket::HostLookupState;
        });
    });
    // A refused one is dropped right after its handshake: give the drops time to arrive.
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(300));
    return std::count_if(sockets.begin(), sockets.end(),
                         [](const auto &socket) { return socket->state() == QAbstractSocket::ConnectedState; });
}

TEST_F(WebServer, RefusesConnectionsBeyondTheLimitUntilOneCloses)
{
    // Paired WebSockets hold every place: none of them gives way to a newcomer.
    auto webSocket = openWebSocket(port(), server.pairingKey());
    ASSERT_EQ(webSocket->state(), QAbstractSocket::ConnectedState);
    const QByteArray handshake = upgrade("/websocket?" + keyQuery(), ownHost(), "http://" + ownHost(), {});
    std::vector<std::unique_ptr<QTcpSocket>> held;
    // A few at a time: until its head has come, a connection is one the server may drop to make room.
    for (int index = 1; index < HVWebServer::maxConnections; ++index) {
        held.push_back(connectFrom(2 + index / HVWebServer::maxConnectionsPerAddress, port()));
        QTcpSocket *raw = held.back().get();
        QObject::connect(raw, &QTcpSocket::connected, raw, [raw, handshake] { raw->write(handshake); });
        if (index % 64 == 0 || index == HVWebServer::maxConnections - 1) {
            ASSERT_TRUE(testsupport::spinUntil([&] { return server.sockets().size() == index + 1; })) << index;
        }
    }
    const auto refused = rawhttp::exchange(port(), rawhttp::get("/status", cookieHeader()));
    EXPECT_EQ(refused.status, 0);
    EXPECT_TRUE(refused.head.isEmpty());

    // A WebSocket that closes gives its place back.
    webSocket->close();
    EXPECT_TRUE(testsupport::spinUntil(
        [&] { return rawhttp::exchange(port(), rawhttp::get("/status", cookieHeader())).status == 200; }));
    EXPECT_EQ(settledConnected(held), HVWebServer::maxConnections - 1);
}

TEST_F(WebServer, AHeadMustBeWholeWithinItsDeadlineHoweverSlowlyItsBytesCome)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port()));
    ASSERT_TRUE(socket.waitForConnected(5000));
    const QByteArray head = rawhttp::get("/status");
    QElapsedTimer sinceFirstByte;
    sinceFirstByte.start();
    QByteArray received;
    // A byte every half second would keep an idle timer from ever running out.
    for (qsizetype sent = 0; sent < head.size() - 1 && socket.state() == QAbstractSocket::ConnectedState; ++sent) {
        socket.write(head.mid(sent, 1));
        testsupport::spinUntil(
            [&] {
                received += socket.readAll();
                return socket.state() != QAbstractSocket::ConnectedState;
            },
            std::chrono::milliseconds(500));
        if (sinceFirstByte.elapsed() > HVWebServer::requestHeadDeadlineMilliseconds + 3000)
            break;
    }
    received += socket.readAll();
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState);
    EXPECT_EQ(rawhttp::parse(received).status, 408);
    EXPECT_GE(sinceFirstByte.elapsed(), HVWebServer::requestHeadDeadlineMilliseconds - 100);
}

TEST_F(WebServer, SixHundredSlowClientsLeaveTheStatusAndThePairedWebSocketServed)
{
    auto page = openWebSocket(port(), server.pairingKey());
    ASSERT_EQ(page->state(), QAbstractSocket::ConnectedState);
    QStringList heard;
    QObject::connect(page.get(), &QWebSocket::textMessageReceived, [&](const QString &m) { heard << m; });

    // Five neighbours with 120 connections each, every one trickling a head a byte at a time.
    constexpr int neighbours = 5;
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int index = 0; index < 600; ++index)
        slow.push_back(connectFrom(2 + index % neighbours, port()));
    EXPECT_LE(settledConnected(slow), neighbours * HVWebServer::maxConnectionsPerAddress);
    const QByteArray head = rawhttp::get("/status");
    for (int round = 0; round < 3; ++round) {
        for (const auto &socket : slow)
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write(head.mid(round, 1));
        QElapsedTimer answered;
        answered.start();
        EXPECT_EQ(rawhttp::exchange(port(), rawhttp::get("/status")).status, 200) << "round " << round;
        EXPECT_LT(answered.elapsed(), 1000) << "round " << round;
        server.sendMessage(QStringLiteral("slide %1").arg(round));
        EXPECT_TRUE(testsupport::spinUntil([&] { return heard.size() == round + 1; }, std::chrono::seconds(1)));
        page->sendTextMessage(QStringLiteral("tap %1").arg(round));
        EXPECT_TRUE(
            testsupport::spinUntil([&] { return server.received.size() == round + 1; }, std::chrono::seconds(1)));
        testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(500));
    }
    EXPECT_EQ(heard, (QStringList{QStringLiteral("slide 0"), QStringLiteral("slide 1"), QStringLiteral("slide 2")}));
}

TEST_F(WebServer, TheLastPlacesAreKeptForClientsThatShowTheKey)
{
    // Fifteen neighbours ask for more than every place that a client without the key may take: the oldest of
    // them give way to the later ones, and the last places stay free.
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    for (int index = 0; index < 15 * HVWebServer::maxConnectionsPerAddress; ++index)
        silent.push_back(connectFrom(2 + index / HVWebServer::maxConnectionsPerAddress, port()));
    ASSERT_EQ(settledConnected(silent), HVWebServer::maxConnections - HVWebServer::connectionsKeptForPairedClients);
    EXPECT_EQ(silent.front()->state(), QAbstractSocket::UnconnectedState);
    EXPECT_EQ(silent.back()->state(), QAbstractSocket::ConnectedState);

    EXPECT_EQ(rawhttp::exchange(port(), rawhttp::get("/status")).status, 200);
    EXPECT_EQ(rawhttp::exchange(port(), rawhttp::get("/status", cookieHeader())).status, 200);
    EXPECT_EQ(rawhttp::exchange(port(), rawhttp::get("/page?" + keyQuery())).status, 200);
    auto page = openWebSocket(port(), server.pairingKey());
    EXPECT_EQ(page->state(), QAbstractSocket::ConnectedState);
}

// Clients that open connections and send the start of a head and no more; told to, each one the server
// drops (and each dropped before) comes back a moment later, as a flood's clients do.
class SlowFlood {
public:
    SlowFlood(int port, int addresses, int perAddress) : m_port(port), m_addresses(addresses)
    {
        for (int index = 0; index < addresses * perAddress; ++index)
            m_sockets.push_back(open(index));
    }
    qsizetype connected() const { return settledConnected(m_sockets); }
    void comeBackWhenDropped()
    {
        m_comesBack = true;
        for (size_t index = 0; index < m_sockets.size(); ++index)
            if (m_sockets[index]->state() == QAbstractSocket::UnconnectedState)
                comeBack(m_sockets[index].get(), int(index));
    }

private:
    std::unique_ptr<QTcpSocket> open(int index)
    {
        auto socket = connectFrom(2 + index % m_addresses, m_port);
        QTcpSocket *raw = socket.get();
        QObject::connect(raw, &QTcpSocket::connected, raw, [raw] { raw->write("GET /status HTTP/1.1\r\nHo"); });
        QObject::connect(raw, &QTcpSocket::disconnected, raw, [this, raw, index] { comeBack(raw, index); });
        QObject::connect(raw, &QTcpSocket::errorOccurred, raw, [this, raw, index] { comeBack(raw, index); });
        return socket;
    }
    void comeBack(QTcpSocket *gone, int index)
    {
        if (!m_comesBack)
            return;
        QTimer::singleShot(200, gone, [this, gone, index] {
            if (m_sockets[size_t(index)].get() != gone)
                return;
            m_sockets[size_t(index)].release()->deleteLater();
            m_sockets[size_t(index)] = open(index);
        });
    }

    int m_port;
    int m_addresses;
    bool m_comesBack = false;
    std::vector<std::unique_ptr<QTcpSocket>> m_sockets;
};

TEST_F(WebServer, SixHundredSlowClientsOfThirtyAddressesShutOutNeitherTheStatusNorAKeyedPhone)
{
    auto page = openWebSocket(port(), server.pairingKey());
    ASSERT_EQ(page->state(), QAbstractSocket::ConnectedState);
    QStringList heard;
    QObject::connect(page.get(), &QWebSocket::textMessageReceived, [&](const QString &m) { heard << m; });

    // Twenty from each of thirty neighbours: each under the limit of its address, together more than the server
    // holds.
    SlowFlood flood(port(), 30, 20);
    // A busy machine takes a while over the drops of 152 connections.
    const qsizetype unpaired = HVWebServer::maxConnections - HVWebServer::connectionsKeptForPairedClients;
    EXPECT_TRUE(testsupport::spinUntil([&] { return flood.connected() == unpaired; }, std::chrono::seconds(10)))
        << flood.connected() << " connections: clients that never showed the key hold the places kept for those "
        << "that did";
    flood.comeBackWhenDropped();
    const struct {
        const char *what;
        QByteArray request;
    } probes[] = {{"status", rawhttp::get("/status")}, {"keyed phone", rawhttp::get("/page?" + keyQuery())}};
    for (const auto &probe : probes) {
        int answered = 0;
        for (int round = 0; round < 10; ++round) {
            QElapsedTimer clock;
            clock.start();
            const auto answer = rawhttp::exchange(port(), probe.request);
            answered += answer.status == 200 && clock.elapsed() < 1000;
            testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(50));
        }
        EXPECT_EQ(answered, 10) << probe.what << " answered within a second";
    }
    server.sendMessage(QStringLiteral("slide"));
    EXPECT_TRUE(testsupport::spinUntil([&] { return heard.size() == 1; }, std::chrono::seconds(2)));
    EXPECT_EQ(page->state(), QAbstractSocket::ConnectedState);
}

// A phone behind the same address as a flood (one network behind one router, or one IPv6 network) is let in:
// the flood's oldest connection without a whole head makes room for it.
TEST_F(WebServer, AClientOfTheAddressOfAFloodStillGetsIn)
{
    SlowFlood flood(port(), 1, 2 * HVWebServer::maxConnectionsPerAddress);
    EXPECT_EQ(flood.connected(), HVWebServer::maxConnectionsPerAddress);
    flood.comeBackWhenDropped();
    for (int round = 0; round < 5; ++round) {
        auto phone = connectFrom(2, port());
        ASSERT_TRUE(testsupport::spinUntil([&] { return phone->state() != QAbstractSocket::ConnectingState; }));
        phone->write(rawhttp::get("/page?" + keyQuery()));
        QByteArray answer;
        testsupport::spinUntil(
            [&] {
                answer += phone->readAll();
                return phone->state() == QAbstractSocket::UnconnectedState;
            },
            std::chrono::seconds(5));
        answer += phone->readAll();
        EXPECT_EQ(rawhttp::parse(answer).status, 200) << "round " << round;
    }
}

TEST_F(WebServer, StoppingClosesTheWebSocketsAndARenewedKeyNoLongerTakesTheOldOne)
{
    const QString oldKey = server.pairingKey();
    auto page = openWebSocket(port(), oldKey);
    ASSERT_TRUE(testsupport::spinUntil([&] { return server.sockets().size() == 1; }));
    server.stop();
    ASSERT_TRUE(testsupport::spinUntil([&] { return page->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(page->closeCode(), QWebSocketProtocol::CloseCodeGoingAway);
    EXPECT_TRUE(testsupport::spinUntil([&] { return server.sockets().isEmpty(); }));

    server.renewPairingKey();
    EXPECT_NE(server.pairingKey(), oldKey);
    ASSERT_TRUE(server.start());
    EXPECT_EQ(rawhttp::exchange(port(), rawhttp::get("/page?key=" + oldKey.toLatin1())).status, 403);
    EXPECT_EQ(rawhttp::exchange(port(), rawhttp::get("/page", "Cookie: pairing=" + oldKey.toLatin1() + "\r\n")).status,
              403);
    EXPECT_EQ(
        rawhttp::exchange(port(), upgrade("/websocket?key=" + oldKey.toLatin1(), ownHost(), "http://" + ownHost(), {}))
            .status,
        403);
    EXPECT_EQ(openWebSocket(port(), server.pairingKey())->state(), QAbstractSocket::ConnectedState);
}

// A client frame as it goes over the wire, masked unless told otherwise.
QByteArray clientFrame(quint8 first, const QByteArray &payload, bool masked = true)
{
    QByteArray frame;
    frame += char(first);
    frame += char((masked ? 0x80 : 0) | payload.size());
    const QByteArray mask("\x12\x34\x56\x78", 4);
    if (!masked)
        return frame + payload;
    frame += mask;
    for (qsizetype i = 0; i < payload.size(); ++i)
        frame += char(payload.at(i) ^ mask.at(i % 4));
    return frame;
}

// What the server sends on the socket past its handshake's answer, until it closes the connection or `limit`
// passes; none when it answered no handshake.
std::optional<QByteArray> framesUntilClosed(QTcpSocket &socket, std::chrono::milliseconds limit)
{
    QByteArray received;
    testsupport::spinUntil(
        [&] {
            received += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        limit);
    received += socket.readAll();
    if (!received.startsWith("HTTP/1.1 101"))
        return std::nullopt;
    return received.mid(received.indexOf("\r\n\r\n") + 4);
}

// The code of the frames when they are one close frame with a code alone; none otherwise.
std::optional<int> loneCloseCode(const QByteArray &frames)
{
    if (frames.size() != 4 || quint8(frames.at(0)) != 0x88 || quint8(frames.at(1)) != 2)
        return std::nullopt;
    return quint8(frames.at(2)) << 8 | quint8(frames.at(3));
}

TEST_F(WebServer, FramesAgainstTheProtocolCloseTheWebSocketWithItsCode)
{
    const struct {
        const char *what;
        QByteArray frames;
        QStringList heard;
        int closeCode;
    } cases[] = {
        {"a masked text", clientFrame(0x81, "hello") + clientFrame(0x88, "\x03\xe8"), {"hello"}, 1000},
        {"fragments with a ping between",
         clientFrame(0x01, "hel") + clientFrame(0x89, "p") + clientFrame(0x80, "lo"),
         {"hello"},
         0},
        {"an unmasked text", clientFrame(0x81, "hello", false), {}, 1002},
        {"an unmasked close", clientFrame(0x88, "\x03\xe8", false), {}, 1002},
        {"an unmasked text after a masked one",
         clientFrame(0x81, "one") + clientFrame(0x81, "two", false),
         {"one"},
         1002},
        {"a reserved opcode", clientFrame(0x83, "x"), {}, 1002},
        {"a continuation without a start", clientFrame(0x80, "x"), {}, 1002},
        {"a fragmented ping", clientFrame(0x09, "x"), {}, 1002},
        {"text that is no UTF-8", clientFrame(0x81, "\xc3"), {}, 1007},
        {"text led by a byte-order mark",
         clientFrame(0x81, "\xef\xbb\xbf"
                           "a") +
             clientFrame(0x88, "\x03\xe8"),
         {QStringLiteral("\uFEFFa")},
         1000},
        {"a surrogate", clientFrame(0x81, "\xed\xa0\x80"), {}, 1007},
    };
    for (const auto &c : cases) {
        server.received.clear();
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port()));
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(upgrade("/websocket?" + keyQuery(), ownHost(), "http://" + ownHost(), {}) + c.frames);
        const auto frames = framesUntilClosed(socket, std::chrono::seconds(c.closeCode ? 10 : 1));
        testsupport::drainMainQueue();
        QStringList heard;
        for (const auto &[id, message] : std::as_const(server.received))
            heard << message;
        EXPECT_EQ(heard, c.heard) << c.what;
        ASSERT_TRUE(frames) << c.what;
        if (c.closeCode == 0) {
            EXPECT_EQ(socket.state(), QAbstractSocket::ConnectedState) << c.what;
            EXPECT_EQ(*frames, QByteArray("\x8a\x01p", 3)) << c.what;
            continue;
        }
        EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState) << c.what;
        EXPECT_EQ(loneCloseCode(*frames), c.closeCode) << c.what;
    }
}

// A client's close frame is answered with its own code when that is a code a close frame may carry and its
// reason is UTF-8; any other with 1002 (protocol error).
TEST_F(WebServer, ACloseIsEchoedOnlyWithACodeAndReasonAClosingFrameMayCarry)
{
    const auto code = [](quint16 value) {
        QByteArray bytes;
        bytes += char(value >> 8);
        bytes += char(value & 0xFF);
        return bytes;
    };
    const struct {
        const char *what;
        QByteArray payload;
        int answer;
    } cases[] = {
        {"no code", {}, 1000},
        {"1000", code(1000), 1000},
        {"1003", code(1003), 1003},
        {"1007", code(1007), 1007},
        {"1011", code(1011), 1011},
        {"3000", code(3000), 3000},
        {"4999 with a reason", code(4999) + "bye", 4999},
        {"1000 with a reason led by a byte-order mark",
         code(1000) + "\xef\xbb\xbf"
                      "bye",
         1000},
        {"0", code(0), 1002},
        {"999", code(999), 1002},
        {"1004", code(1004), 1002},
        {"1005, which only stands for a close without a code", code(1005), 1002},
        {"1006, which only stands for a connection lost", code(1006), 1002},
        {"1012", code(1012), 1002},
        {"1015", code(1015), 1002},
        {"2999", code(2999), 1002},
        {"5000", code(5000), 1002},
        {"65535", code(65535), 1002},
        {"1000 with a reason that is no UTF-8", code(1000) + "\xc3", 1002},
        {"1000 with a reason that is a surrogate", code(1000) + "\xed\xbf\xbf", 1002},
    };
    for (const auto &c : cases) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port()));
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(upgrade("/websocket?" + keyQuery(), ownHost(), "http://" + ownHost(), {}) +
                     clientFrame(0x88, c.payload));
        const auto frames = framesUntilClosed(socket, std::chrono::seconds(10));
        ASSERT_TRUE(frames) << c.what;
        EXPECT_EQ(loneCloseCode(*frames), c.answer) << c.what;
        EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState) << c.what;
    }
}

// A paired client that pings without reading the answers: the server queues them up to its bound for one
// WebSocket, then closes it with 1008 (policy violation), while a page beside it is served as ever.
TEST_F(WebServer, AClientThatReadsNoAnswersIsClosedWhenItsQueueIsFull)
{
    auto page = openWebSocket(port(), server.pairingKey());
    ASSERT_EQ(page->state(), QAbstractSocket::ConnectedState);
    QStringList heard;
    QObject::connect(page.get(), &QWebSocket::textMessageReceived, [&](const QString &m) { heard << m; });

    QTcpSocket flood;
    flood.connectToHost(QHostAddress::LocalHost, quint16(port()));
    ASSERT_TRUE(flood.waitForConnected(5000));
    flood.write(upgrade("/websocket?" + keyQuery(), ownHost(), "http://" + ownHost(), {}));
    QByteArray received;
    ASSERT_TRUE(testsupport::spinUntil([&] {
        received += flood.readAll();
        return received.contains("\r\n\r\n");
    }));
    ASSERT_TRUE(received.startsWith("HTTP/1.1 101"));
    received = received.mid(received.indexOf("\r\n\r\n") + 4);
    // From now on it reads next to nothing: once the connection's buffers are full, its answers pile up in the
    // server.
    flood.setReadBufferSize(1);
    const QByteArray ping = clientFrame(0x89, QByteArray(125, 'p'));
    const qint64 floodBytes = 8 * HVWebServer::maxQueuedBytesPerWebSocket;
    QByteArray burst;
    for (qint64 bytes = 0; bytes < 1024 * 1024; bytes += ping.size())
        burst += ping;
    for (qint64 sent = 0; sent < floodBytes; sent += burst.size()) {
        flood.write(burst);
        ASSERT_TRUE(
            testsupport::spinUntil([&] { return flood.bytesToWrite() < 4 * burst.size(); }, std::chrono::seconds(30)))
            << "the server stopped reading after " << sent << " bytes";
    }
    // Meanwhile the page beside it hears what the server sends.
    server.sendMessage(QStringLiteral("slide"));
    EXPECT_TRUE(testsupport::spinUntil([&] { return heard.size() == 1; }, std::chrono::seconds(10)));

    // Read at last: the answers the server kept, then its close.
    flood.setReadBufferSize(0);
    testsupport::spinUntil(
        [&] {
            received += flood.readAll();
            return flood.state() == QAbstractSocket::UnconnectedState;
        },
        std::chrono::seconds(30));
    received += flood.readAll();
    qint64 pongs = 0;
    std::optional<int> closeCode;
    for (qsizetype at = 0; at + 2 <= received.size() && !closeCode;) {
        const int opcode = quint8(received.at(at)) & 0x0F;
        const int length = quint8(received.at(at + 1)) & 0x7F;
        if (opcode == 0x8 && length == 2 && at + 4 <= received.size())
            closeCode = quint8(received.at(at + 2)) << 8 | quint8(received.at(at + 3));
        else if (opcode == 0xA)
            ++pongs;
        at += 2 + length;
    }
    EXPECT_EQ(closeCode, 1008) << pongs << " answers to " << floodBytes / ping.size() << " pings";
    EXPECT_LT(pongs * ping.size(), floodBytes / 2) << "the server answered nearly every ping";
    EXPECT_EQ(flood.state(), QAbstractSocket::UnconnectedState);
    EXPECT_EQ(page->state(), QAbstractSocket::ConnectedState);
}

TEST(WebServerFrames, ALengthThatWouldWrapTheSizeCheckAroundIsTooBigAndOthersAreStillServed)
{
    // On the heap: a server whose thread never comes back can be neither stopped nor destroyed. Such a one is
    // left behind, so that the test fails in its time instead of hanging.
    auto server = std::make_unique<TestServer>();
    const auto leaveStuckServer = qScopeGuard([&] {
        if (::testing::Test::HasFailure())
            (void)server.release();
    });
    ASSERT_TRUE(server->start());
    const int port = server->port();
    const QByteArray host = "127.0.0.1:" + QByteArray::number(port);
    const QByteArray key = "key=" + server->pairingKey().toLatin1();
    auto page = openWebSocket(port, server->pairingKey());
    ASSERT_EQ(page->state(), QAbstractSocket::ConnectedState);
    QStringList heard;
    QObject::connect(page.get(), &QWebSocket::textMessageReceived, [&](const QString &m) { heard << m; });

    // The start of a text message of 25 bytes, then a continuation, not the last, that claims 2^64 - 25 more:
    // 45 bytes, whose lengths add up to 0 in 64 bits.
    QByteArray frames = clientFrame(0x01, QByteArray(25, 'a'));
    frames += QByteArray("\x00\xff", 2);
    const quint64 length = ~quint64(0) - 25 + 1;
    for (int shift = 56; shift >= 0; shift -= 8)
        frames += char((length >> shift) & 0xFF);
    frames += QByteArray("\x12\x34\x56\x78", 4);
    ASSERT_EQ(frames.size(), 45);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write(upgrade("/websocket?" + key, host, "http://" + host, {}) + frames);

    // Meanwhile the others are served, each within a bounded wait.
    const auto status = rawhttp::exchange(port, rawhttp::get("/status"), false, std::chrono::seconds(3));
    ASSERT_EQ(status.status, 200) << "the server's thread no longer answers";
    server->sendMessage(QStringLiteral("slide"));
    EXPECT_TRUE(testsupport::spinUntil([&] { return heard.size() == 1; }, std::chrono::seconds(3)));

    const auto close = framesUntilClosed(socket, std::chrono::seconds(3));
    ASSERT_TRUE(close);
    EXPECT_EQ(loneCloseCode(*close), 1009);
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState);

    // And it stops as ever: the page is told it goes away, and the server's thread ends.
    server->stop();
    EXPECT_TRUE(testsupport::spinUntil([&] { return page->state() == QAbstractSocket::UnconnectedState; },
                                       std::chrono::seconds(3)));
    EXPECT_EQ(page->closeCode(), QWebSocketProtocol::CloseCodeGoingAway);
    server.reset();
}

TEST_F(WebServer, AnUpgradeOfAnotherVersionOrWithoutAKeyIsRefused)
{
    const QByteArray plain = upgrade("/websocket?" + keyQuery(), ownHost(), "http://" + ownHost(), {});
    QByteArray otherVersion = plain;
    otherVersion.replace("Sec-WebSocket-Version: 13", "Sec-WebSocket-Version: 8");
    const auto refusedVersion = rawhttp::exchange(port(), otherVersion);
    EXPECT_EQ(refusedVersion.status, 426);
    EXPECT_EQ(refusedVersion.header("sec-websocket-version"), "13");
    QByteArray noKey = plain;
    noKey.replace("Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n", "");
    EXPECT_EQ(rawhttp::exchange(port(), noKey).status, 400);
    // The example of the protocol's own description.
    EXPECT_EQ(rawhttp::exchange(port(), plain, true).header("sec-websocket-accept"), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(WebServerClients, AnIPv6ClientCountsByItsSlash64)
{
    const auto group = [](const char *address) {
        return HVWebServer::clientGroup(QHostAddress(QString::fromLatin1(address)));
    };
    const struct {
        const char *first;
        const char *second;
        bool same;
    } cases[] = {
        {"192.168.1.20", "192.168.1.21", false},
        {"192.168.1.20", "::ffff:192.168.1.20", true},
        {"2001:db8:1:2::1", "2001:db8:1:2:ffff:ffff:ffff:ffff", true},
        {"2001:db8:1:2:a:b:c:d", "2001:db8:1:2::", true},
        {"2001:db8:1:2::1", "2001:db8:1:3::1", false},
        {"fe80::1", "fe80::2", true},
        {"::1", "127.0.0.1", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(group(c.first) == group(c.second), c.same) << c.first << " and " << c.second;
}

TEST(WebServerStart, APortInUseIsReportedAndALaterStartTriesAgain)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any));
    TestServer server;
    int notices = 0;
    auto subscription = server.objectWillChange().sink([&] { ++notices; });

    EXPECT_FALSE(server.start(taken.serverPort()));
    EXPECT_FALSE(server.isRunning());
    EXPECT_FALSE(server.startError().isEmpty());
    EXPECT_EQ(notices, 1);

    ASSERT_TRUE(server.start());
    EXPECT_TRUE(server.isRunning());
    EXPECT_TRUE(server.startError().isEmpty());
    EXPECT_EQ(rawhttp::exchange(server.port(), rawhttp::get("/status")).status, 200);
    server.stop();
    EXPECT_FALSE(server.isRunning());
    EXPECT_EQ(notices, 3);
}

} // namespace

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(testsupport::testDataPath(QStringLiteral("webserver/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(WebServerTLS, APolicyComesWithTheCACertificateAlone)
{
    const QSslCertificate certificate(fixture(QStringLiteral("localhost-cert.pem")), QSsl::Pem);
    const QSslKey key(fixture(QStringLiteral("localhost-key.pem")), QSsl::Ec, QSsl::Pem);
    ASSERT_FALSE(certificate.isNull());
    ASSERT_FALSE(key.isNull());

    const HVWebServer caOnly(std::nullopt, certificate);
    ASSERT_TRUE(caOnly.tlsPolicy().has_value());
    EXPECT_EQ(caOnly.tlsPolicy()->caCertificates(), QList<QSslCertificate>{certificate});

    const HVWebServer identityOnly(HVCertificateIdentity{certificate, key}, std::nullopt);
    EXPECT_FALSE(identityOnly.tlsPolicy().has_value());

    const HVWebServer both(HVCertificateIdentity{certificate, key}, certificate);
    EXPECT_TRUE(both.tlsPolicy().has_value());
}

} // namespace
