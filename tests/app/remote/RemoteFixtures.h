#pragma once

// The shared remote server on a free loopback port, switched on for the test and given back as found,
// and a page's WebSocket that keeps the commands it hears.

#include "remote/SVRemoteWebServer.h"
#include "webserver/RawHttp.h"

#include "platform/foundation/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>
#include <QWebSocket>
#include <memory>

namespace remotefixtures {

inline SVRemoteWebServer &server()
{
    return SVRemoteWebServer::shared();
}

// Switched on at a free port for the fixture's life; off, without a document, afterwards.
struct RunningServer {
    QVariant storedEnabled = platform::prefs().value(QString::fromLatin1(SVRemoteWebServer::enabledKey));
    double fontSize = server().fontSize();

    RunningServer()
    {
        server().setListeningPort(0);
        server().setEnabled(true);
    }
    ~RunningServer()
    {
        server().setCurrentDocument(nullptr);
        server().stop();
        server().setState(SVEngineState::initializing);
        server().setFontSize(fontSize);
        server().setListeningPort(std::nullopt);
        platform::prefs().setValue(QString::fromLatin1(SVRemoteWebServer::enabledKey), storedEnabled);
        testsupport::drainMainQueue();
    }
    RunningServer(const RunningServer &) = delete;
    RunningServer &operator=(const RunningServer &) = delete;

    int port() const { return server().port(); }
    QByteArray cookie() const { return "Cookie: pairing=" + server().pairingKey().toLatin1() + "\r\n"; }
    rawhttp::Answer get(const QByteArray &path, bool paired = true) const
    {
        return rawhttp::exchange(port(), rawhttp::get(path, paired ? cookie() : QByteArray()));
    }
};

// One command as the pages get it.
struct Command {
    QString command;
    QString id;
    QString value;
    bool operator==(const Command &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const Command &c)
{
    return out << c.command.toStdString() << "(" << c.id.toStdString() << ", " << c.value.toStdString() << ")";
}

// A page's WebSocket: connected from the server's own origin with the key, keeping what it hears.
struct PageSocket {
    std::unique_ptr<QWebSocket> socket;
    std::vector<Command> heard;
    QStringList texts;

    explicit PageSocket(int port, bool withKey = true)
    {
        const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(port);
        socket = std::make_unique<QWebSocket>(origin);
        QObject::connect(socket.get(), &QWebSocket::textMessageReceived, [this](const QString &text) {
            texts << text;
            const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
            heard.push_back({object.value(QStringLiteral("command")).toString(),
                             object.value(QStringLiteral("id")).toString(),
                             object.value(QStringLiteral("value")).toString()});
        });
        const qsizetype counted = server().sockets().size();
        QString address = QStringLiteral("ws://127.0.0.1:%1/websocket").arg(port);
        if (withKey)
            address += QStringLiteral("?key=") + server().pairingKey();
        socket->open(QUrl(address));
        testsupport::spinUntil([&] {
            return socket->state() == QAbstractSocket::ConnectedState ||
                   socket->state() == QAbstractSocket::UnconnectedState;
        });
        // The server counts the socket once its thread has told the main thread; what it tells a page that
        // connects has come before a later call's commands.
        if (connected() && testsupport::spinUntil([&] { return server().sockets().size() > counted; }))
            after([] {});
    }
    bool connected() const { return socket->state() == QAbstractSocket::ConnectedState; }
    // Everything the server sends the pages during the call: a closing command sent after it marks the end.
    std::vector<Command> after(const std::function<void()> &call)
    {
        const size_t before = heard.size();
        call();
        server().send(QStringLiteral("end-of-call"), QString());
        const bool ended = testsupport::spinUntil(
            [&] { return heard.size() > before && heard.back().command == u"end-of-call"; }, std::chrono::seconds(10));
        if (!ended)
            return {{QStringLiteral("no end heard"), {}, {}}};
        return {heard.begin() + qsizetype(before), heard.end() - 1};
    }
};

} // namespace remotefixtures
