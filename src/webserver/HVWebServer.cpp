#include "HVWebServer.h"

#include "platform/foundation/LogCategories.h"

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
#include <QWebSocket>
#include <QWebSocketServer>
#include <memory>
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
// heads and the WebSockets.
class HVWebServerCore : public QObject {
public:
    HVWebServerCore(HVWebServer *owner, QByteArray pairingKey) : m_owner(owner), m_pairingKey(std::move(pairingKey)) {}

    void setUp()
    {
        m_tcpServer = new QTcpServer(this);
        // Room for a burst of clients: a full queue drops their handshakes, and they retry only a second later.
        m_tcpServer->setListenBacklogSize(HVWebServer::maxConnections);
        m_webSocketServer = new QWebSocketServer(QStringLiteral("HVWebServer"), QWebSocketServer::NonSecureMode, this);
        connect(m_tcpServer, &QTcpServer::newConnection, this, [this] { acceptConnections(); });
        connect(m_webSocketServer, &QWebSocketServer::newConnection, this, [this] { acceptWebSockets(); });
    }

    struct ListenResult {
        bool ok = false;
        int port = 0;
        QString error;
    };

    ListenResult listen(int port)
    {
        m_tcpServer->close();
        if (!m_tcpServer->listen(QHostAddress::Any, quint16(port)))
            return {false, 0, m_tcpServer->errorString()};
        m_port = m_tcpServer->serverPort();
        return {true, m_port, {}};
    }

    void close()
    {
        m_tcpServer->close();
        m_port = 0;
    }

    void respond(quint64 connection, const HVHttpResponse &response)
    {
        const auto found = m_connections.constFind(connection);
        if (found == m_connections.constEnd())
            return;
        QTcpSocket *socket = found->socket;
        socket->write(response.serialized(found->head));
        socket->disconnectFromHost();
    }

    void sendMessage(const QString &message)
    {
        for (const auto id : std::as_const(m_webSocketOrder))
            if (QWebSocket *socket = m_webSockets.value(id))
                socket->sendTextMessage(message);
    }

    void sendMessage(quint64 id, const QString &message)
    {
        if (QWebSocket *socket = m_webSockets.value(id))
            socket->sendTextMessage(message);
    }

private:
    struct Connection {
        QTcpSocket *socket = nullptr;
        QTimer *idleTimer = nullptr;
        // What reads requests; let go when the socket is handed on.
        QList<QMetaObject::Connection> handlers;
        bool answering = false;
        bool head = false;
    };

    void acceptConnections()
    {
        while (QTcpSocket *socket = m_tcpServer->nextPendingConnection()) {
            if (m_openSockets >= HVWebServer::maxConnections) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            ++m_openSockets;
            // The place is given back once, when the connection ends, whoever holds the socket by then (a
            // WebSocket, or the WebSocket server during the handshake).
            auto released = std::make_shared<bool>(false);
            const auto release = [this, released] {
                if (!std::exchange(*released, true))
                    --m_openSockets;
            };
            connect(socket, &QAbstractSocket::disconnected, this, release);
            connect(socket, &QObject::destroyed, this, release);
            const quint64 id = ++m_lastID;
            auto *timer = new QTimer(socket);
            timer->setSingleShot(true);
            timer->setInterval(HVWebServer::idleTimeoutMilliseconds);
            connect(timer, &QTimer::timeout, socket, [socket] { socket->abort(); });
            timer->start();
            m_connections.insert(
                id, Connection{socket,
                               timer,
                               {connect(socket, &QTcpSocket::readyRead, this, [this, id] { readRequest(id); }),
                                connect(socket, &QTcpSocket::disconnected, this, [this, id] { closeConnection(id); }),
                                connect(socket, &QTcpSocket::errorOccurred, this, [this, id] { closeConnection(id); })},
                               false,
                               false});
        }
    }

    void closeConnection(quint64 id)
    {
        const auto connection = m_connections.take(id);
        if (connection.socket)
            connection.socket->deleteLater();
    }

    // Answers on the server thread without asking the owner, and closes the connection.
    void refuse(quint64 id, int status, QList<QPair<QByteArray, QByteArray>> headers = {})
    {
        Connection &connection = m_connections[id];
        connection.answering = true;
        connection.socket->readAll();
        HVHttpResponse response =
            HVHttpResponse::text(status, QString::fromLatin1(HVHttpResponse::reasonPhrase(status)));
        response.headers = std::move(headers);
        respond(id, response);
    }

    void readRequest(quint64 id)
    {
        const auto found = m_connections.find(id);
        if (found == m_connections.end())
            return;
        QTcpSocket *socket = found->socket;
        if (found->answering) {
            // What comes after the request is not read: the answer closes the connection.
            socket->readAll();
            return;
        }
        found->idleTimer->start();
        // Peeked, not read, so that an upgrade hands the socket on untouched.
        const QByteArray bytes = socket->peek(socket->bytesAvailable());
        const hvhttp::RequestHead head = hvhttp::parseRequestHead(bytes);
        using Status = hvhttp::RequestHead::Status;
        switch (head.status) {
        case Status::incomplete:
            return;
        case Status::malformed:
            return refuse(id, 400);
        case Status::headersTooLarge:
            return refuse(id, 431);
        case Status::targetTooLong:
            return refuse(id, 414);
        case Status::complete:
            break;
        }
        if (head.upgrade && head.headers.value("upgrade").toLower() == "websocket" && head.method == "GET")
            return upgrade(id, head);
        if (head.method != "GET" && head.method != "HEAD")
            return refuse(id, 405, {{"Allow", "GET, HEAD"}});
        if (head.hasBody)
            return refuse(id, 413);
        const auto path = hvhttp::decodedPath(head.target);
        if (!path)
            return refuse(id, 404);
        HVHttpRequest request{head.method, *path, hvhttp::decodedQuery(head.target), head.headers, {}};
        found->answering = true;
        found->head = head.method == "HEAD";
        socket->readAll();
        QMetaObject::invokeMethod(
            m_owner, [owner = m_owner, id, request] { owner->handleRequest(id, request); }, Qt::QueuedConnection);
    }

    bool mayUpgrade(const hvhttp::RequestHead &head) const
    {
        HVHttpRequest request{head.method, {}, hvhttp::decodedQuery(head.target), head.headers, {}};
        const auto cookie = request.cookie(HVWebServer::pairingCookieName);
        const QByteArray queryKey = request.query.value(QString::fromLatin1(HVWebServer::pairingQueryName)).toUtf8();
        if (!(cookie && sameSecret(*cookie, m_pairingKey)) && !sameSecret(queryKey, m_pairingKey))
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
        Connection connection = m_connections.take(id);
        delete connection.idleTimer;
        for (const auto &handler : std::as_const(connection.handlers))
            disconnect(handler);
        // The socket still counts against the limit until its connection ends.
        m_webSocketServer->handleConnection(connection.socket);
    }

    void acceptWebSockets()
    {
        while (QWebSocket *socket = m_webSocketServer->nextPendingConnection()) {
            socket->setParent(this);
            // One that ended before it was taken (a broken frame right behind the handshake) never counts:
            // its end was told before anyone listened.
            if (socket->state() != QAbstractSocket::ConnectedState) {
                socket->deleteLater();
                continue;
            }
            socket->setMaxAllowedIncomingMessageSize(quint64(HVWebServer::maxWebSocketMessageBytes));
            socket->setMaxAllowedIncomingFrameSize(quint64(HVWebServer::maxWebSocketMessageBytes));
            const quint64 id = ++m_lastID;
            m_webSockets.insert(id, socket);
            m_webSocketOrder.append(id);
            HVWebServer *owner = m_owner;
            connect(socket, &QWebSocket::textMessageReceived, this, [owner, id](const QString &message) {
                QMetaObject::invokeMethod(
                    owner, [owner, id, message] { owner->didReceiveMessage(id, message); }, Qt::QueuedConnection);
            });
            connect(socket, &QWebSocket::disconnected, this, [this, owner, id] {
                if (QWebSocket *gone = m_webSockets.take(id))
                    gone->deleteLater();
                m_webSocketOrder.removeOne(id);
                QMetaObject::invokeMethod(
                    owner, [owner, id] { owner->webSocketDisconnected(id); }, Qt::QueuedConnection);
            });
            QMetaObject::invokeMethod(
                owner, [owner, id] { owner->webSocketConnected(id); }, Qt::QueuedConnection);
        }
    }

    HVWebServer *m_owner;
    const QByteArray m_pairingKey;
    QTcpServer *m_tcpServer = nullptr;
    QWebSocketServer *m_webSocketServer = nullptr;
    QHash<quint64, Connection> m_connections;
    QHash<quint64, QWebSocket *> m_webSockets;
    QList<quint64> m_webSocketOrder;
    quint64 m_lastID = 0;
    int m_openSockets = 0;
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
    auto answer = [core, connection](const HVHttpResponse &response) {
        if (core)
            QMetaObject::invokeMethod(
                core, [core, connection, response] { core->respond(connection, response); }, Qt::QueuedConnection);
    };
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
