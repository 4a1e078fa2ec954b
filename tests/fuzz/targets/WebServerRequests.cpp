// What a client on the network sends the remote's web server, past the request head: the pairing, Host and
// Origin checks, the upgrade to a WebSocket and the frames after it with the pongs and closes they call for,
// the routes and the assets. The input goes to a running server on one loopback connection, in two parts:
// its first byte says where the rest is cut, and the server takes in each part before the next is sent. In
// the rest "@KEY@" stands for this run's pairing key and "@PORT@" for the server's port, so that the fuzzer
// reaches what only a paired client naming this machine reaches.
//
// The server takes in what came before a request on a second connection is answered: its thread reads the
// connections in the order their bytes came, and the routes run in the order their requests were read. The
// client's side is plain sockets on this thread, and the server's own thread and the one its routes run on
// are threads of their own.
#include "FuzzSupport.h"

#include "webserver/HVWebServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "web server requests: %s\n", what);
    std::abort();
}

// The server with a paired route beside the base's, noting the WebSockets and messages that reach it.
class Server : public HVWebServer {
public:
    Server() : HVWebServer(std::nullopt, std::nullopt) {}

    struct Heard {
        int webSockets = 0;
        int messages = 0;
        qsizetype longestMessage = 0;
    };
    Heard heard() const
    {
        const std::lock_guard lock(m_lock);
        return m_heard;
    }

protected:
    void setupRoutes() override
    {
        HVWebServer::setupRoutes();
        addRoute("GET", QStringLiteral("/page/:name"), Access::paired, SyncHandler([](const HVHttpRequest &request) {
                     return HVHttpResponse::text(200, request.parameters.value(QStringLiteral("name")));
                 }));
    }
    void didConnectWebSocket(WebSocketID) override
    {
        const std::lock_guard lock(m_lock);
        ++m_heard.webSockets;
    }
    void didReceiveMessage(WebSocketID, const QString &message) override
    {
        const std::lock_guard lock(m_lock);
        ++m_heard.messages;
        m_heard.longestMessage = std::max(m_heard.longestMessage, message.toUtf8().size());
    }

private:
    mutable std::mutex m_lock;
    Heard m_heard;
};

struct World {
    QThread routes;
    Server *server = nullptr;
    int port = 0;
    QByteArray key;
};

World &world()
{
    static World *made = [] {
        fuzzsupport::ensureApplication();
        auto *w = new World;
        w->routes.setObjectName(QStringLiteral("routes"));
        w->routes.start();
        w->server = new Server;
        const QString assets = fuzzsupport::temporaryFolder() + QStringLiteral("/assets");
        QDir().mkpath(assets);
        QFile page(assets + QStringLiteral("/remote.html"));
        if (!page.open(QIODevice::WriteOnly) || page.write("<html></html>") != 13)
            qFatal("cannot write the asset");
        page.close();
        w->server->setAssetsFolder(assets);
        if (!w->server->start())
            qFatal("the server does not start: %s", qPrintable(w->server->startError()));
        w->port = w->server->port();
        w->key = w->server->pairingKey().toLatin1();
        w->server->moveToThread(&w->routes);
        qAddPostRoutine([] {
            World &ending = world();
            ending.server->stop();
            ending.routes.quit();
            ending.routes.wait();
            delete ending.server;
            delete &ending;
        });
        return w;
    }();
    return *made;
}

// A connection of the client's. Closed with a reset, so that the many connections of a run leave no
// address waiting out its time.
class Client {
public:
    explicit Client(int port)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_socket < 0 || ::connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            fail("no connection to the server");
        const linger reset{1, 0};
        ::setsockopt(m_socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    ~Client() { ::close(m_socket); }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    void send(const QByteArray &bytes)
    {
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t count = ::send(m_socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            // A server that has answered and closed takes no more; what it said is still to be read.
            if (count < 0 && (errno == EPIPE || errno == ECONNRESET))
                return;
            if (count < 0 && errno != EINTR)
                fail("cannot send to the server");
            sent += std::max<ssize_t>(count, 0);
        }
    }
    // What has come so far, without waiting; or, waiting, everything until the server closes.
    QByteArray received(bool untilClosed)
    {
        QByteArray bytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            pollfd ready{m_socket, POLLIN, 0};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            const int waited = ::poll(&ready, 1, untilClosed ? int(std::max<qint64>(left.count(), 0)) : 0);
            if (waited == 0) {
                if (untilClosed)
                    fail("the server stopped answering");
                return bytes;
            }
            char buffer[4096];
            const ssize_t count = ::recv(m_socket, buffer, sizeof buffer, 0);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                return bytes;
            bytes.append(buffer, count);
        }
    }

private:
    int m_socket = -1;
};

// Once a status request on a connection of its own is answered, the server has taken in every byte sent
// before it and run the routes and message handlers those bytes called for.
void waitForTheServer(int port)
{
    Client status(port);
    status.send("GET /status HTTP/1.1\r\nHost: localhost\r\n\r\n");
    if (!status.received(true).startsWith("HTTP/1.1 200 "))
        fail("the status request is not answered");
}

// The server's frames after the handshake: final and unmasked, pongs of a control frame's size, a close
// with a code and nothing after it.
void checkServerFrames(const QByteArray &frames)
{
    qsizetype at = 0;
    bool closed = false;
    while (at < frames.size()) {
        if (closed)
            fail("a frame after the close");
        if (frames.size() - at < 2)
            fail("half a frame header");
        const quint8 first = quint8(frames[at]);
        const quint8 second = quint8(frames[at + 1]);
        if (!(first & 0x80) || (second & 0x80))
            fail("a frame not final or masked");
        const int opcode = first & 0x0f;
        const qsizetype length = second & 0x7f;
        if (length > 125 || (opcode != 0x8 && opcode != 0xA))
            fail("a frame other than a pong or close of a control frame's size");
        if (opcode == 0x8 && length != 2)
            fail("a close without its code alone");
        // The server's frames come whole, but the close may still be on its way when the reading stops.
        if (frames.size() - at - 2 < length)
            return;
        closed = opcode == 0x8;
        at += 2 + length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    World &w = world();
    if (size == 0)
        return 0;
    QByteArray bytes = fuzzsupport::bytes(data + 1, size - 1);
    bytes.replace("@KEY@", w.key);
    bytes.replace("@PORT@", QByteArray::number(w.port));
    const qsizetype cut = bytes.size() * data[0] / 256;
    const Server::Heard before = w.server->heard();

    QByteArray answer;
    {
        Client client(w.port);
        if (cut > 0) {
            client.send(bytes.left(cut));
            waitForTheServer(w.port);
        }
        client.send(bytes.mid(cut));
        waitForTheServer(w.port);
        answer = client.received(false);
    }

    const Server::Heard heard = w.server->heard();
    const bool upgraded = answer.startsWith("HTTP/1.1 101 ");
    if (!answer.isEmpty() && !answer.startsWith("HTTP/1.1 "))
        fail("an answer that is no HTTP answer");
    if (upgraded != (heard.webSockets > before.webSockets))
        fail("an upgrade answered otherwise than the server was told");
    if ((upgraded || heard.messages > before.messages) && !bytes.contains(w.key))
        fail("a WebSocket for a client without the key");
    if (heard.messages > before.messages && !upgraded)
        fail("messages on a connection that is no WebSocket");
    if (heard.longestMessage > HVWebServer::maxWebSocketMessageBytes)
        fail("a message past the limit");
    if (upgraded) {
        const qsizetype headEnd = answer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            fail("an upgrade without the end of its head");
        checkServerFrames(answer.mid(headEnd + 4));
    }
    return 0;
}
