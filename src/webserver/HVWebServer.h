#pragma once

#include "HVHttpMessage.h"
#include "platform/foundation/Subject.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <functional>
#include <optional>

class HVWebServerCore;
class QThread;

// A certificate with its private key, for a server that speaks TLS.
struct HVCertificateIdentity {
    QSslCertificate certificate;
    QSslKey key;
};

// The base of the program's web servers: plain HTTP and WebSockets on one port of every interface. Sockets
// and request parsing run on a server thread of its own; routes, the WebSocket bookkeeping and the message
// hook run on the thread that owns the object (the main thread in the program). Requests are checked
// before any route sees them: a head of at most 8 KB with a target of at most 2 KB, GET and HEAD only and
// no body, a path without bad escapes, encoded slashes or dot segments. A head must be whole 4 s after its
// first byte, a connection idle for 30 s closes, and at most 512 are open at once. Until a request has shown
// the key, a connection counts against its client address (an IPv6 client by its /64; 32 at most) and may not
// take the last 64 places, which are kept for clients that have shown it. When its address or the server is
// full, a new connection takes the place of the oldest one that has neither shown the key nor sent a whole
// head, so that slow clients never shut a new one out. A WebSocket message is at most 4 KB, and a client's
// frames are masked. What waits to be written to one WebSocket (answers to its pings, messages) is at most
// 4 MB: a client that reads nothing while more comes is closed with 1008, and what waited for it is let go. A
// closed WebSocket whose client does not end the connection within 5 s is cut off.
//
// Pairing: every object makes a random 128-bit key. Routes made `paired` and the WebSocket upgrade answer
// only a request that carries the key, in the query as "key=…" or in the HttpOnly, SameSite=Strict cookie
// that a paired answer sets when the key came in the query; else 403. An upgrade must also come from the
// server's own origin, with a Host naming this machine.
class HVWebServer : public QObject {
public:
    using WebSocketID = quint64;
    enum class Access { open, paired };
    using Handler = std::function<void(const HVHttpRequest &, HVHttpResponder)>;
    using SyncHandler = std::function<HVHttpResponse(const HVHttpRequest &)>;

    static constexpr int idleTimeoutMilliseconds = 30 * 1000;
    static constexpr int requestHeadDeadlineMilliseconds = 4 * 1000;
    static constexpr int maxConnections = 512;
    static constexpr int maxConnectionsPerAddress = 32;
    static constexpr int connectionsKeptForPairedClients = 64;
    static constexpr qint64 maxWebSocketMessageBytes = 4 * 1024;
    static constexpr qint64 maxQueuedBytesPerWebSocket = 4 * 1024 * 1024;
    static constexpr int closingTimeoutMilliseconds = 5 * 1000;
    static constexpr const char *pairingCookieName = "pairing";
    static constexpr const char *pairingQueryName = "key";

    // The identity and CA certificate are kept for servers that would speak TLS; the program makes neither,
    // and connections are plain HTTP.
    HVWebServer(std::optional<HVCertificateIdentity> identity, std::optional<QSslCertificate> caCertificate);
    ~HVWebServer() override;

    // The WebSockets connected and not yet reported gone, in the order they connected.
    const QList<WebSocketID> &sockets() const { return m_sockets; }
    // The computer's host name.
    QString host() const;
    // The port listened on; 0 when not listening.
    int port() const { return m_port; }
    const std::optional<HVCertificateIdentity> &identity() const { return m_identity; }
    const std::optional<QSslCertificate> &caCertificate() const { return m_caCertificate; }
    // Present exactly when a CA certificate is: peers named "localhost" whose only trusted root it is.
    const std::optional<QSslConfiguration> &tlsPolicy() const { return m_tlsPolicy; }

    // Installs the routes anew and listens on the port (any free one without); false when listening fails,
    // with the reason in startError().
    virtual bool start(std::optional<int> port = std::nullopt);
    // Stops listening and closes every connection: WebSockets with a close frame, requests once their answers
    // are written.
    void stop();
    bool isRunning() const { return m_running; }
    // Why the last start failed; empty after a start that listened.
    const QString &startError() const { return m_startError; }
    QAbstractSocket::SocketError startErrorKind() const { return m_startErrorKind; }
    // Observers hear of every start, failed start and stop.
    platform::Publisher<> &objectWillChange() { return m_objectWillChange; }

    // Sends the text on every connected WebSocket, in connection order.
    void sendMessage(const QString &message);
    // Sends the text on that WebSocket alone; nothing when it is gone.
    void sendMessage(WebSocketID socket, const QString &message);

    // The key of this run, as 32 lower-case hex digits.
    const QString &pairingKey() const { return m_pairingKey; }
    // Makes a new key: the old one, and the cookies that carry it, no longer pair.
    void renewPairingKey();
    // Whether the request carries the key, in its query or its cookie.
    bool isPaired(const HVHttpRequest &request) const;

    // Files of this folder answer GET requests that no route takes, without pairing; nothing outside it
    // (symbolic links included) is served.
    void setAssetsFolder(const QString &folder) { m_assetsFolder = folder; }
    const QString &assetsFolder() const { return m_assetsFolder; }
    // The bytes of the file at the path inside the assets folder; none when it is missing, unreadable or
    // outside the folder.
    std::optional<QByteArray> assetData(const QString &relativePath) const;

    // Answers the bytes of one request as a connection's request is answered once its head is parsed: the
    // head's bounds, the method, body and path checks, pairing, the routes of the last start and the assets. A
    // WebSocket upgrade, which only a connection can become, is answered 400. On the object's thread;
    // `respond` hears the answer once, perhaps later and from another thread (as the preview route does).
    void answerRequestBytes(const QByteArray &bytes, const HVHttpResponder &respond);

    // The group in which a client address counts against the per-address limit: an IPv4 address (also when
    // it comes as IPv6) on its own, an IPv6 address by its /64.
    static QString clientGroup(const QHostAddress &address);

    // The name written at the start of the log lines.
    virtual QString className() const { return QStringLiteral("HVWebServer"); }

protected:
    // Tells the observers of objectWillChange() that something they show is about to change.
    void notifyWillChange() { m_objectWillChange.send(); }
    // Installs the routes; runs at every start before listening. This one installs GET "/status".
    virtual void setupRoutes();
    // A WebSocket connected; it is in sockets() by now.
    virtual void didConnectWebSocket(WebSocketID socket);
    // Every text message that arrives on a WebSocket.
    virtual void didReceiveMessage(WebSocketID socket, const QString &message);

    // A route: a method ("GET" also answers HEAD) and a path whose ":name" segments match any one segment,
    // handed to the handler as parameters. A path without a leading "/" gets one.
    void addRoute(const QByteArray &method, const QString &path, Access access, Handler handler);
    void addRoute(const QByteArray &method, const QString &path, Access access, SyncHandler handler);

private:
    struct Route {
        QByteArray method;
        QStringList segments;
        Access access;
        Handler handler;
    };

    friend class HVWebServerCore;
    void handleRequest(quint64 connection, const HVHttpRequest &request);
    // The route, the asset or 404 for a request that passed the checks.
    void answerRequest(const HVHttpRequest &request, const HVHttpResponder &answer);
    std::optional<HVHttpResponse> assetResponse(const HVHttpRequest &request) const;
    void webSocketConnected(WebSocketID socket);
    void webSocketDisconnected(WebSocketID socket);

    std::optional<HVCertificateIdentity> m_identity;
    std::optional<QSslCertificate> m_caCertificate;
    std::optional<QSslConfiguration> m_tlsPolicy;
    QString m_pairingKey;
    QString m_assetsFolder;
    QList<Route> m_routes;
    QList<WebSocketID> m_sockets;
    bool m_running = false;
    int m_port = 0;
    QString m_startError;
    QAbstractSocket::SocketError m_startErrorKind = QAbstractSocket::UnknownSocketError;
    platform::Subject<> m_objectWillChange;
    QThread *m_thread = nullptr;
    HVWebServerCore *m_core = nullptr;
};
