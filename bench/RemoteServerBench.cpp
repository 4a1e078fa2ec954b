// The remote control server against bare Qt servers in the same run: one current-slide change reaching 300
// connected pages against a bare WebSocket server sending the same texts to 300 sockets (aim: at most 1.5
// times as long), and a /status request against a bare TCP server with a fixed answer (aim: at most 2).

#include "WidgetBenchMain.h"

#include "remote/SVRemoteWebServer.h"

#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Shared by both WebSocket benchmarks, so that their ratio compares equal loads. The benchmark
// names and the printed label repeat the figure.
constexpr int pageCount = 300;

// Runs the event loop until the condition holds.
void spin(const std::function<bool()> &done)
{
    // Handles what is pending, for up to 5 ms a turn, and does not sleep when there is nothing, so
    // a wait adds little delay of its own to a measurement. It returns only once the condition
    // holds, so callers must wait for something that the event loop will bring about.
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Pages that count the texts they hear.
struct Pages {
    std::vector<std::unique_ptr<QWebSocket>> sockets;
    // Total over all sockets, never set back. The benchmarks wait for it to reach its present
    // value plus the number of texts they expect.
    qint64 heard = 0;

    // The pages come in groups that finish their handshakes before the next opens, as the remote server
    // lets one address have only a few connections that have not shown the key yet.
    Pages(const QString &address, const QString &origin)
    {
        constexpr int group = 16;
        for (int index = 0; index < pageCount; ++index) {
            auto socket = std::make_unique<QWebSocket>(origin);
            // The handler keeps the address of this object, so a Pages must not be moved or copied
            // while its sockets are open.
            QObject::connect(socket.get(), &QWebSocket::textMessageReceived, [this](const QString &) { ++heard; });
            socket->open(QUrl(address));
            sockets.push_back(std::move(socket));
            // Waits after sockets 16, 32 and so on up to 288, and once more after the last 12, so
            // the constructor returns with all 300 connected.
            if ((index + 1) % group == 0 || index + 1 == pageCount)
                spin([&] {
                    for (const auto &socket : sockets)
                        if (socket->state() != QAbstractSocket::ConnectedState)
                            return false;
                    return true;
                });
        }
    }
};

SVRemoteWebServer &remote()
{
    return SVRemoteWebServer::shared();
}

// Called at the start of each benchmark function that needs the server. The library may run a
// function several times to settle its iteration count, and the later calls find the server
// running.
void startRemote()
{
    if (remote().isRunning())
        return;
    platform::prefs().setValue(QString::fromLatin1(SVRemoteWebServer::enabledKey), true);
    // Port 0 lets the system choose a free one. Callers therefore ask remote().port() for the
    // number after the start.
    remote().setListeningPort(0);
    remote().start(0);
}

// The texts one current-slide change sends without a document.
QStringList slideTexts()
{
    QStringList texts;
    // Four commands, so four texts for each page. The bare server sends the same strings, and the
    // length of this list also sets how many texts both benchmarks wait for.
    for (const auto &[command, id, value] : std::vector<std::tuple<QString, QString, QString>>{
             {QStringLiteral("setInnerHTML"), QStringLiteral("thumbnail"),
              QStringLiteral("<IMG src='/document/current/slides/0/preview'>")},
             {QStringLiteral("makePrimary"), QStringLiteral("slide-0"), QString()},
             {QStringLiteral("scrollTo"), QStringLiteral("slide-0"), QString()},
             {QStringLiteral("setWidth"), QStringLiteral(".primary .progress-elapsed"), QStringLiteral("0%")}})
        texts << QString::fromUtf8(SVRemoteWebServer::HTMLCommandInfo{command, id, value, 0}.json());
    return texts;
}

void BM_RemoteSlideIndexTo300Pages(benchmark::State &state)
{
    startRemote();
    const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(remote().port());
    Pages pages(QStringLiteral("ws://127.0.0.1:%1/websocket?key=%2").arg(remote().port()).arg(remote().pairingKey()),
                origin);
    // A page can see itself connected before the server has it in its list. Without this wait the
    // first change could miss some pages, and the count below would not be reached.
    spin([&] { return remote().sockets().size() >= pageCount; });
    // 4 texts × 300 pages = 1200 texts heard for one change.
    const qint64 perChange = slideTexts().size() * qint64(pageCount);
    for (auto _ : state) {
        // Taken before the change is made, so that no text is missed: with 2400 heard so far, the
        // iteration ends at 3600. This relies on setSlideIndex(0) sending its texts each time,
        // although the index stays the same.
        const qint64 target = pages.heard + perChange;
        remote().setSlideIndex(0);
        spin([&] { return pages.heard >= target; });
    }
    // Closes the pages and waits until the server has let go of them all. Sockets left over from
    // this run would otherwise count towards the 300 that the next run waits for.
    pages.sockets.clear();
    spin([&] { return remote().sockets().isEmpty(); });
}

void BM_BareWebSocketServerTo300Sockets(benchmark::State &state)
{
    QWebSocketServer server(QStringLiteral("bare"), QWebSocketServer::NonSecureMode);
    server.listen(QHostAddress::LocalHost);
    std::vector<QWebSocket *> accepted;
    QObject::connect(&server, &QWebSocketServer::newConnection, [&] {
        // Takes all the connections that are waiting, as more than one may have arrived by the
        // time the signal is handled.
        while (QWebSocket *socket = server.nextPendingConnection())
            accepted.push_back(socket);
    });
    Pages pages(QStringLiteral("ws://127.0.0.1:%1/websocket").arg(server.serverPort()), QString());
    spin([&] { return accepted.size() >= size_t(pageCount); });
    const QStringList texts = slideTexts();
    const qint64 perChange = texts.size() * qint64(pageCount);
    for (auto _ : state) {
        const qint64 target = pages.heard + perChange;
        // Each text goes to all sockets before the next one starts. The iteration ends when the
        // pages have heard everything, as on the remote side, so delivery is timed and not only
        // sending.
        for (const QString &text : texts)
            for (QWebSocket *socket : accepted)
                socket->sendTextMessage(text);
        spin([&] { return pages.heard >= target; });
    }
}

// One request on a new connection, read until the server closes it.
QByteArray request(quint16 port)
{
    QTcpSocket socket;
    QByteArray answer;
    // The handlers are connected before connectToHost(), so no signal can come too early for them.
    // The answer may arrive in pieces and is put together in `answer`.
    QObject::connect(&socket, &QTcpSocket::connected,
                     [&] { socket.write("GET /status HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"); });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, port);
    // connectToHost() leaves the unconnected state at once, so this wait doesn't end before the
    // attempt has begun. It ends when the server closes the connection, or when connecting fails,
    // in which case the answer is empty.
    spin([&] { return socket.state() == QAbstractSocket::UnconnectedState; });
    return answer;
}

void BM_RemoteStatus(benchmark::State &state)
{
    startRemote();
    // Each iteration opens a connection of its own, so connecting and closing are part of the
    // time, here and for the bare server.
    for (auto _ : state)
        benchmark::DoNotOptimize(request(quint16(remote().port())));
}

void BM_BareTcpServerFixedAnswer(benchmark::State &state)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                // The content length matches the body: "Server is running" has 17 characters.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 17\r\n"
                              "Connection: close\r\n\r\nServer is running");
                // Closes only after the pending bytes are written, so the answer arrives whole.
                // The close is also what ends the wait in request().
                socket->disconnectFromHost();
            });
            // Each request leaves one socket behind, so it is deleted once it has disconnected.
            // deleteLater() puts that off until the socket's own signal has been handled.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    for (auto _ : state)
        benchmark::DoNotOptimize(request(server.serverPort()));
}

// The two pairs report in different units. RatioReporter keeps seconds throughout, so the units
// affect the table and not the ratios.
BENCHMARK(BM_RemoteSlideIndexTo300Pages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWebSocketServerTo300Sockets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoteStatus)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareTcpServerFixedAnswer)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Real time, because much of what is measured is waiting for sockets, which CPU time would
    // leave out.
    return runWidgetBenchmarks(
        argc, argv, RatioReporter::Clock::real,
        [](const RatioReporter &reporter) {
            // A baseline that did not run has time 0; the check then skips the line instead of
            // dividing by it.
            if (const double bare = reporter.time("BM_BareWebSocketServerTo300Sockets"); bare > 0)
                RatioReporter::printRatio("current slide to 300 pages / bare WebSocket server",
                                          reporter.time("BM_RemoteSlideIndexTo300Pages") / bare,
                                          RatioReporter::Aim::atMost(1.5));
            if (const double bare = reporter.time("BM_BareTcpServerFixedAnswer"); bare > 0)
                RatioReporter::printRatio("/status / bare TCP server with a fixed answer",
                                          reporter.time("BM_RemoteStatus") / bare, RatioReporter::Aim::atMost(2));
            // startRemote() leaves the server running from one benchmark to the next, so it is
            // stopped here, after the ratios are printed.
            remote().stop();
        },
        [] {
            // The user's own settings stay untouched.
            QStandardPaths::setTestModeEnabled(true);
        });
}
