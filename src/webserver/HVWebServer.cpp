#include "HVWebServer.h"

#include "HVWebSocketFrames.h"

#include "platform/foundation/LogCategories.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <sys/socket.h>
#include <utility>

namespace {

// Compares in time that does not depend on where the texts differ.
bool sameSecret(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

QString newPairingKey()
{
    QByteArray bytes(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 4);
    return QString::fromLatin1(bytes.toHex());
}

// The host and port of a Host header field; none when it is malformed.
std::optional<std::pair<QString, int>> hostAndPort(const QByteArray &field)
{
    QString text = QString::fromLatin1(field).trimmed().toLower();
    QString host = text;
    QString portText;
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return std::nullopt;
            portText = rest.mid(1);
        }
    } else if (const qsizetype colon = text.lastIndexOf(u':'); colon >= 0) {
        host = text.left(colon);
        portText = text.mid(colon + 1);
    }
    int port = 80;
    if (!portText.isEmpty()) {
        bool ok = false;
        port = portText.toInt(&ok);
        if (!ok || port <= 0 || port > 65535)
            return std::nullopt;
    }
    if (host.isEmpty())
        return std::nullopt;
    return std::pair{host, port};
}

// Whether the name is this machine: its host name, "localhost", or an address of one of its interfaces.
bool namesThisMachine(const QString &host)
{
    const QString localName = QHostInfo::localHostName().toLower();
    if (host == u"localhost" || host == localName || host == localName + QStringLiteral(".local"))
        return true;
    QHostAddress address;
    if (!address.setAddress(host))
        return false;
    const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
    for (QHostAddress local : addresses) {
        local.setScopeId(QString());
        address.setScopeId(QString());
        if (local.isEqual(address, QHostAddress::TolerantConversion))
            return true;
    }
    return false;
}

QByteArray contentTypeForSuffix(const QString &suffix)
{
    static const QHash<QString, QByteArray> types{{QStringLiteral("html"), "text/html; charset=utf-8"},
                                                  {QStringLiteral("css"), "text/css; charset=utf-8"},
                                                  {QStringLiteral("js"), "text/javascript; charset=utf-8"},
                                                  {QStringLiteral("json"), "application/json"},
                                                  {QStringLiteral("png"), "image/png"},
                                                  {QStringLiteral("jpg"), "image/jpeg"},
                                                  {QStringLiteral("jpeg"), "image/jpeg"},
                                                  {QStringLiteral("svg"), "image/svg+xml"},
                                                  {QStringLiteral("ico"), "image/x-icon"},
                                                  {QStringLiteral("txt"), "text/plain; charset=utf-8"}};
    return types.value(suffix.toLower(), "application/octet-stream");
}

} // namespace

// The side of the server that lives on its thread: the listening socket, the connections, the request
// heads and the WebSocket frames.
class HVWebServerCore : public QObject {
public:
    HVWebServerCore(HVWebServer *owner, QByteArray pairingKey) : m_owner(owner), m_pairingKey(std::move(pairingKey)) {}

    void setUp()
    {
        m_tcpServer = new QTcpServer(this);
        // Room for a burst of clients: a full queue drops their handshakes, and they retry only a second later.
        m_tcpServer->setListenBacklogSize(HVWebServer::maxConnections);
        connect(m_tcpServer, &QTcpServer::newConnection, this, [this] { acceptConnections(); });
    }

    struct ListenResult {
        bool ok = false;
        int port = 0;
        QString error;
        QAbstractSocket::SocketError errorKind = QAbstractSocket::UnknownSocketError;
    };

    ListenResult listen(int port)
    {
        m_tcpServer->close();
        if (!m_tcpServer->listen(QHostAddress::Any, quint16(port)))
            return {false, 0, m_tcpServer->errorString(), m_tcpServer->serverError()};
        m_port = m_tcpServer->serverPort();
        return {true, m_port, {}, QAbstractSocket::UnknownSocketError};
    }

    // Stops listening and ends every connection: WebSockets with a close frame, requests once their
    // answers (if any are under way) have been written.
    void close()
    {
        m_tcpServer->close();
        m_port = 0;
        const QList<quint64> ids = m_connections.keys();
        for (const quint64 id : ids) {
            const auto found = m_connections.find(id);
            if (found == m_connections.end())
                continue;
            if (found->webSocket)
                closeWebSocket(id, hvwebsocket::closeGoingAway);
            else
                found->socket->disconnectFromHost();
        }
    }

    void setPairingKey(const QByteArray &key) { m_pairingKey = key; }

    void respond(quint64 connection, const HVHttpResponse &response)
    {
        const auto found = m_connections.constFind(connection);
        if (found == m_connections.constEnd() || found->socket->state() != QAbstractSocket::ConnectedState)
            return;
        QTcpSocket *socket = found->socket;
        socket->write(response.serialized(found->head));
        socket->disconnectFromHost();
    }

    void sendMessage(const QString &message)
    {
        const QByteArray frame = hvwebsocket::serverFrame(hvwebsocket::opText, message.toUtf8());
        for (const auto id : std::as_const(m_webSocketOrder))
            writeFrame(id, frame);
    }

    void sendMessage(quint64 id, const QString &message)
    {
        writeFrame(id, hvwebsocket::serverFrame(hvwebsocket::opText, message.toUtf8()));
    }

private:
    struct Connection {
        QTcpSocket *socket = nullptr;
        QTimer *idleTimer = nullptr;
        QTimer *headDeadline = nullptr;
        QString address;
        // Its request carried the key; until then it counts against its address and the others' room.
        bool paired = false;
        // Taken from the room kept for paired clients: its request must carry the key.
        bool reserved = false;
        bool answering = false;
        bool head = false;
        bool webSocket = false;
        bool closing = false;
        hvwebsocket::FrameReader frames{HVWebServer::maxWebSocketMessageBytes};
        // Frames the socket is not given yet, so that they can be let go when the client reads nothing.
        std::deque<QByteArray> outbox;
        qint64 outboxBytes = 0;
        // Its close frame is written and the connection's sending side shut; it waits for the client's end.
        bool sendingShut = false;
    };

    // The socket is handed frames while it holds less than this; the rest waits in the outbox.
    static constexpr qint64 socketWriteBytes = 64 * 1024;

    void acceptConnections()
    {
        while (QTcpSocket *socket = m_tcpServer->nextPendingConnection()) {
            const QString address = HVWebServer::clientGroup(socket->peerAddress());
            // A full share of its address, or of the server, makes room by the oldest connection that has not
            // shown the key or even sent a whole head: so a flood of slow clients never shuts a new one out.
            if (m_unpairedByAddress.value(address) >= HVWebServer::maxConnectionsPerAddress &&
                !dropOldestWithoutHead(address)) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            bool reserved = false;
            if (m_openSockets >= HVWebServer::maxConnections ||
                m_unpaired >= HVWebServer::maxConnections - HVWebServer::connectionsKeptForPairedClients) {
                // With none to drop, the last places take only a request that shows the key.
                if (!dropOldestWithoutHead()) {
                    if (m_openSockets >= HVWebServer::maxConnections) {
                        socket->abort();
                        socket->deleteLater();
                        continue;
                    }
                    reserved = true;
                }
            }
            ++m_openSockets;
            ++m_unpaired;
            ++m_unpairedByAddress[address];
            const quint64 id = ++m_lastID;
            auto *idleTimer = new QTimer(socket);
            idleTimer->setSingleShot(true);
            idleTimer->setInterval(HVWebServer::idleTimeoutMilliseconds);
            connect(idleTimer, &QTimer::timeout, socket, [socket] { socket->abort(); });
            idleTimer->start();
            // A whole head must come within its time, however its bytes trickle in.
            auto *headDeadline = new QTimer(socket);
            headDeadline->setSingleShot(true);
            // A coarse timer may end a head's time a twentieth early.
            headDeadline->setTimerType(Qt::PreciseTimer);
            headDeadline->setInterval(HVWebServer::requestHeadDeadlineMilliseconds);
            connect(headDeadline, &QTimer::timeout, this, [this, id] {
                const auto found = m_connections.find(id);
                if (found != m_connections.end() && !found->answering && !found->webSocket)
                    refuse(id, 408);
            });
            connect(socket, &QTcpSocket::readyRead, this, [this, id] { readRequest(id); });
            connect(socket, &QTcpSocket::bytesWritten, this, [this, id] { writeOutbox(id); });
            connect(socket, &QTcpSocket::disconnected, this, [this, id] { closeConnection(id); });
            connect(socket, &QTcpSocket::errorOccurred, this, [this, id] { closeConnection(id); });
            Connection connection;
            connection.socket = socket;
            connection.idleTimer = idleTimer;
            connection.headDeadline = headDeadline;
            connection.address = address;
            connection.reserved = reserved;
            m_connections.insert(id, connection);
            m_awaitingHead.emplace(id, address);
        }
    }

    // Closes the oldest connection still waiting for its head (of that address group, when one is given);
    // false when there is none.
    bool dropOldestWithoutHead(const QString &address = {})
    {
        const auto oldest = std::find_if(m_awaitingHead.begin(), m_awaitingHead.end(), [&](const auto &entry) {
            return address.isEmpty() || entry.second == address;
        });
        if (oldest == m_awaitingHead.end())
            return false;
        const quint64 id = oldest->first;
        m_awaitingHead.erase(oldest);
        if (const auto found = m_connections.constFind(id); found != m_connections.constEnd())
            found->socket->abort();
        closeConnection(id);
        return true;
    }

    void markPaired(Connection &connection)
    {
        if (std::exchange(connection.paired, true))
            return;
        --m_unpaired;
        if (--m_unpairedByAddress[connection.address] <= 0)
            m_unpairedByAddress.remove(connection.address);
    }

    void closeConnection(quint64 id)
    {
        m_awaitingHead.erase(id);
        auto connection = m_connections.take(id);
        if (!connection.socket)
            return;
        markPaired(connection);
        --m_openSockets;
        connection.socket->deleteLater();
        if (connection.webSocket) {
            m_webSocketOrder.removeOne(id);
            QMetaObject::invokeMethod(
                m_owner, [owner = m_owner, id] { owner->webSocketDisconnected(id); }, Qt::QueuedConnection);
        }
    }

    // Answers on the server thread without asking the owner, and closes the connection.
    void refuse(quint64 id, const hvhttp::Refusal &refusal)
    {
        m_awaitingHead.erase(id);
        Connection &connection = m_connections[id];
        connection.answering = true;
        connection.socket->readAll();
        respond(id, refusal.response());
    }
    void refuse(quint64 id, int status) { refuse(id, hvhttp::Refusal{status, {}}); }

    bool carriesKey(const hvhttp::RequestHead &head) const
    {
        HVHttpRequest request{head.method, {}, hvhttp::decodedQuery(head.target), head.headers, {}};
        const auto cookie = request.cookie(HVWebServer::pairingCookieName);
        const QByteArray queryKey = request.query.value(QString::fromLatin1(HVWebServer::pairingQueryName)).toUtf8();
        return (cookie && sameSecret(*cookie, m_pairingKey)) || sameSecret(queryKey, m_pairingKey);
    }

    void readRequest(quint64 id)
    {
        const auto found = m_connections.find(id);
        if (found == m_connections.end())
            return;
        if (found->webSocket)
            return readFrames(id);
        QTcpSocket *socket = found->socket;
        if (found->answering) {
            // What comes after the request is not read: the answer closes the connection.
            socket->readAll();
            return;
        }
        found->idleTimer->start();
        if (!found->headDeadline->isActive())
            found->headDeadline->start();
        // Peeked, not read, so that the frames behind an upgrade's head stay for the WebSocket.
        const QByteArray bytes = socket->peek(socket->bytesAvailable());
        const hvhttp::RequestHead head = hvhttp::parseRequestHead(bytes);
        if (head.status == hvhttp::RequestHead::Status::incomplete)
            return;
        // Whatever its head asks, it is no longer one to make room with.
        m_awaitingHead.erase(id);
        if (const auto refusal = hvhttp::headRefusal(head))
            return refuse(id, *refusal);
        found->headDeadline->stop();
        if (carriesKey(head))
            markPaired(*found);
        else if (found->reserved)
            return refuse(id, 503);
        if (hvhttp::asksForWebSocket(head))
            return upgrade(id, head);
        auto routed = hvhttp::routedRequest(head);
        if (const auto *refusal = std::get_if<hvhttp::Refusal>(&routed))
            return refuse(id, *refusal);
        HVHttpRequest request = std::get<HVHttpRequest>(std::move(routed));
        found->answering = true;
        found->head = head.method == "HEAD";
        socket->readAll();
        QMetaObject::invokeMethod(
            m_owner, [owner = m_owner, id, request] { owner->handleRequest(id, request); }, Qt::QueuedConnection);
    }

    bool mayUpgrade(const hvhttp::RequestHead &head) const
    {
        if (!carriesKey(head))
            return false;
        const QByteArray hostField = head.headers.value("host");
        const auto host = hostAndPort(hostField);
        if (!host || host->second != m_port || !namesThisMachine(host->first))
            return false;
        return head.headers.value("origin").toLower() == "http://" + hostField.trimmed().toLower();
    }

    void upgrade(quint64 id, const hvhttp::RequestHead &head)
    {
        // WebSockets are taken on their one path only.
        if (hvhttp::decodedPath(head.target) != QStringLiteral("/websocket"))
            return refuse(id, 404);
        if (!mayUpgrade(head))
            return refuse(id, 403);
        if (head.headers.value("sec-websocket-version").trimmed() != "13")
            return refuse(id, hvhttp::Refusal{426, {{"Sec-WebSocket-Version", "13"}}});
        const QByteArray key = head.headers.value("sec-websocket-key").trimmed();
        if (QByteArray::fromBase64(key).size() != 16)
            return refuse(id, 400);
        Connection &connection = m_connections[id];
        connection.socket->read(head.size);
        connection.idleTimer->stop();
        connection.webSocket = true;
        const QByteArray accept =
            QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64();
        connection.socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                 "Sec-WebSocket-Accept: " +
                                 accept + "\r\n\r\n");
        m_webSocketOrder.append(id);
        QMetaObject::invokeMethod(
            m_owner, [owner = m_owner, id] { owner->webSocketConnected(id); }, Qt::QueuedConnection);
        // Frames may have come in the same packet as the handshake.
        readFrames(id);
    }

    // Queues the frame behind what the WebSocket has not been written yet; one that would take its queue past
    // the bound closes it instead.
    void writeFrame(quint64 id, const QByteArray &frame)
    {
        const auto found = m_connections.find(id);
        if (found == m_connections.end() || !found->webSocket || found->closing)
            return;
        Connection &c = *found;
        if (c.socket->bytesToWrite() + c.outboxBytes + frame.size() > HVWebServer::maxQueuedBytesPerWebSocket)
            return closeWebSocket(id, hvwebsocket::closePolicyViolation);
        c.outbox.push_back(frame);
        c.outboxBytes += frame.size();
        writeOutbox(id);
    }

    // Hands the socket frames of the outbox while it holds little.
    void writeOutbox(quint64 id)
    {
        const auto found = m_connections.find(id);
        if (found == m_connections.end())
            return;
        Connection &c = *found;
        while (!c.outbox.empty() && c.socket->bytesToWrite() < socketWriteBytes) {
            c.outboxBytes -= c.outbox.front().size();
            c.socket->write(c.outbox.front());
            c.outbox.pop_front();
        }
        // Closing, only the sending side ends once all is written: closed while the client's frames still come,
        // the connection would be reset, and the client would lose what it had not read yet, the close frame too.
        if (c.closing && !c.sendingShut && c.socket->bytesToWrite() == 0) {
            c.sendingShut = true;
            ::shutdown(int(c.socket->socketDescriptor()), SHUT_WR);
        }
    }

    // Lets go of what waited and sends the close frame with the code; the connection ends when the client ends
    // it, or after the closing time.
    void closeWebSocket(quint64 id, quint16 code)
    {
        const auto found = m_connections.find(id);
        if (found == m_connections.end() || std::exchange(found->closing, true))
            return;
        std::deque<QByteArray>().swap(found->outbox);
        found->outboxBytes = 0;
        QByteArray payload;
        payload += char(code >> 8);
        payload += char(code & 0xFF);
        found->idleTimer->setInterval(HVWebServer::closingTimeoutMilliseconds);
        found->idleTimer->start();
        found->socket->write(hvwebsocket::serverFrame(hvwebsocket::opClose, payload));
        writeOutbox(id);
    }

    // Reads every whole frame that has come; a frame against the protocol closes the WebSocket with the code
    // the protocol gives for it.
    void readFrames(quint64 id)
    {
        const auto found = m_connections.find(id);
        if (found == m_connections.end())
            return;
        Connection &c = *found;
        if (c.closing) {
            c.socket->readAll();
            return;
        }
        const hvwebsocket::ReadResult read = c.frames.read(c.socket->readAll());
        for (const QByteArray &ping : read.pings)
            writeFrame(id, hvwebsocket::serverFrame(hvwebsocket::opPong, ping));
        for (const QString &text : read.messages)
            QMetaObject::invokeMethod(
                m_owner, [owner = m_owner, id, text] { owner->didReceiveMessage(id, text); }, Qt::QueuedConnection);
        if (read.closeCode)
            closeWebSocket(id, *read.closeCode);
    }

    HVWebServer *m_owner;
    QByteArray m_pairingKey;
    QTcpServer *m_tcpServer = nullptr;
    QHash<quint64, Connection> m_connections;
    QList<quint64> m_webSocketOrder;
    QHash<QString, int> m_unpairedByAddress;
    // The connections whose head has not all come, oldest first, with their address groups.
    std::map<quint64, QString> m_awaitingHead;
    quint64 m_lastID = 0;
    int m_openSockets = 0;
    int m_unpaired = 0;
    int m_port = 0;
};

HVWebServer::HVWebServer(std::optional<HVCertificateIdentity> identity, std::optional<QSslCertificate> caCertificate)
    : m_identity(std::move(identity)), m_caCertificate(std::move(caCertificate)), m_pairingKey(newPairingKey())
{
    if (m_caCertificate) {
        QSslConfiguration policy = QSslConfiguration::defaultConfiguration();
        policy.setCaCertificates({*m_caCertificate});
        policy.setPeerVerifyMode(QSslSocket::VerifyPeer);
        m_tlsPolicy = policy;
    }
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("HVWebServer"));
    m_core = new HVWebServerCore(this, m_pairingKey.toLatin1());
    m_core->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::finished, m_core, &QObject::deleteLater);
    m_thread->start();
    QMetaObject::invokeMethod(
        m_core, [core = m_core] { core->setUp(); }, Qt::BlockingQueuedConnection);
}

HVWebServer::~HVWebServer()
{
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

QString HVWebServer::clientGroup(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    if (isIPv4)
        return QHostAddress(ipv4).toString();
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return address.toString();
    // One device takes any number of addresses of its network's /64.
    Q_IPV6ADDR bytes = address.toIPv6Address();
    std::fill(std::begin(bytes.c) + 8, std::end(bytes.c), quint8(0));
    return QHostAddress(bytes).toString() + QStringLiteral("/64");
}

QString HVWebServer::host() const
{
    return QHostInfo::localHostName();
}

bool HVWebServer::start(std::optional<int> port)
{
    m_routes.clear();
    setupRoutes();
    HVWebServerCore::ListenResult result;
    QMetaObject::invokeMethod(
        m_core, [&] { result = m_core->listen(port.value_or(0)); }, Qt::BlockingQueuedConnection);
    m_running = result.ok;
    m_port = result.port;
    m_startError = result.ok ? QString() : result.error;
    m_startErrorKind = result.errorKind;
    if (!result.ok)
        platform::logGeneral().error(className() + QStringLiteral(".start(port:) ") + result.error);
    m_objectWillChange.send();
    return result.ok;
}

void HVWebServer::stop()
{
    QMetaObject::invokeMethod(
        m_core, [core = m_core] { core->close(); }, Qt::BlockingQueuedConnection);
    m_running = false;
    m_port = 0;
    m_objectWillChange.send();
}

void HVWebServer::sendMessage(const QString &message)
{
    QMetaObject::invokeMethod(
        m_core, [core = m_core, message] { core->sendMessage(message); }, Qt::QueuedConnection);
}

void HVWebServer::renewPairingKey()
{
    m_pairingKey = newPairingKey();
    QMetaObject::invokeMethod(
        m_core, [core = m_core, key = m_pairingKey.toLatin1()] { core->setPairingKey(key); },
        Qt::BlockingQueuedConnection);
}

bool HVWebServer::isPaired(const HVHttpRequest &request) const
{
    const QByteArray key = m_pairingKey.toLatin1();
    const auto cookie = request.cookie(pairingCookieName);
    return (cookie && sameSecret(*cookie, key)) ||
           sameSecret(request.query.value(QString::fromLatin1(pairingQueryName)).toUtf8(), key);
}

void HVWebServer::setupRoutes()
{
    addRoute("GET", QStringLiteral("status"), Access::open, SyncHandler([](const HVHttpRequest &) {
                 return HVHttpResponse::text(200, QStringLiteral("Server is running"));
             }));
}

void HVWebServer::didReceiveMessage(WebSocketID, const QString &)
{
}

void HVWebServer::addRoute(const QByteArray &method, const QString &path, Access access, Handler handler)
{
    const QString absolute = path.startsWith(u'/') ? path : u'/' + path;
    m_routes.append(Route{method, absolute.split(u'/'), access, std::move(handler)});
}

void HVWebServer::addRoute(const QByteArray &method, const QString &path, Access access, SyncHandler handler)
{
    addRoute(method, path, access,
             Handler([handler = std::move(handler)](const HVHttpRequest &request, const HVHttpResponder &respond) {
                 respond(handler(request));
             }));
}

void HVWebServer::handleRequest(quint64 connection, const HVHttpRequest &incoming)
{
    QPointer<HVWebServerCore> core = m_core;
    answerRequest(incoming, [core, connection](const HVHttpResponse &response) {
        if (core)
            QMetaObject::invokeMethod(
                core, [core, connection, response] { core->respond(connection, response); }, Qt::QueuedConnection);
    });
}

void HVWebServer::answerRequestBytes(const QByteArray &bytes, const HVHttpResponder &respond)
{
    const hvhttp::RequestHead head = hvhttp::parseRequestHead(bytes);
    if (const auto refusal = hvhttp::headRefusal(head))
        return respond(refusal->response());
    // Only a connection becomes a WebSocket.
    if (hvhttp::asksForWebSocket(head))
        return respond(hvhttp::Refusal{400, {}}.response());
    auto routed = hvhttp::routedRequest(head);
    if (const auto *refusal = std::get_if<hvhttp::Refusal>(&routed))
        return respond(refusal->response());
    answerRequest(std::get<HVHttpRequest>(routed), respond);
}

void HVWebServer::answerRequest(const HVHttpRequest &incoming, const HVHttpResponder &answer)
{
    const QStringList segments = incoming.path.split(u'/');
    for (const Route &route : std::as_const(m_routes)) {
        if (route.segments.size() != segments.size() ||
            !(route.method == incoming.method || (route.method == "GET" && incoming.method == "HEAD")))
            continue;
        HVHttpRequest request = incoming;
        bool matches = true;
        for (qsizetype i = 0; i < segments.size() && matches; ++i) {
            if (route.segments[i].startsWith(u':') && !segments[i].isEmpty())
                request.parameters.insert(route.segments[i].mid(1), segments[i]);
            else
                matches = route.segments[i] == segments[i];
        }
        if (!matches)
            continue;
        if (route.access == Access::paired && !isPaired(request))
            return answer(HVHttpResponse::text(403, QStringLiteral("Forbidden")));
        // A page opened with the key in its address leaves the cookie that later requests carry.
        const auto cookie = request.cookie(pairingCookieName);
        const bool setsCookie = route.access == Access::paired && !(cookie && *cookie == m_pairingKey.toLatin1());
        const QByteArray setCookie =
            QByteArray(pairingCookieName) + '=' + m_pairingKey.toLatin1() + "; Path=/; HttpOnly; SameSite=Strict";
        route.handler(request, [answer, setsCookie, setCookie](HVHttpResponse response) {
            if (setsCookie)
                response.headers.append({"Set-Cookie", setCookie});
            answer(response);
        });
        return;
    }
    if (auto asset = assetResponse(incoming))
        return answer(*asset);
    answer(HVHttpResponse::text(404, QStringLiteral("Not Found")));
}

std::optional<QByteArray> HVWebServer::assetData(const QString &relativePath) const
{
    if (m_assetsFolder.isEmpty() || relativePath.isEmpty())
        return std::nullopt;
    const QString root = QFileInfo(m_assetsFolder).canonicalFilePath();
    if (root.isEmpty())
        return std::nullopt;
    // Symbolic links are followed first, so that one pointing out of the folder is refused too.
    const QString canonical = QFileInfo(QDir(root).filePath(relativePath)).canonicalFilePath();
    if (canonical.isEmpty() || !canonical.startsWith(root + u'/') || !QFileInfo(canonical).isFile())
        return std::nullopt;
    QFile reader(canonical);
    if (!reader.open(QIODevice::ReadOnly))
        return std::nullopt;
    return reader.readAll();
}

std::optional<HVHttpResponse> HVWebServer::assetResponse(const HVHttpRequest &request) const
{
    const QString relativePath = request.path.mid(1);
    // A file is named exactly: a trailing or doubled slash would name a folder that is not there.
    if (relativePath.split(u'/').contains(QString()))
        return std::nullopt;
    auto bytes = assetData(relativePath);
    if (!bytes)
        return std::nullopt;
    return HVHttpResponse{200, std::move(*bytes), contentTypeForSuffix(QFileInfo(relativePath).suffix()), {}};
}

void HVWebServer::webSocketConnected(WebSocketID socket)
{
    platform::logGeneral().debug(className() + QStringLiteral(".server(_:webSocketDidConnect:)"));
    m_sockets.append(socket);
    didConnectWebSocket(socket);
}

void HVWebServer::didConnectWebSocket(WebSocketID)
{
}

void HVWebServer::sendMessage(WebSocketID socket, const QString &message)
{
    QMetaObject::invokeMethod(
        m_core, [core = m_core, socket, message] { core->sendMessage(socket, message); }, Qt::QueuedConnection);
}

void HVWebServer::webSocketDisconnected(WebSocketID socket)
{
    platform::logGeneral().debug(className() + QStringLiteral(".server(_:webSocketDidDisconnect:error:)"));
    m_sockets.removeAll(socket);
}
