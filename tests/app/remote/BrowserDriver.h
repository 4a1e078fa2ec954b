#pragma once

// A headless chromium of its own (an empty profile, nothing fetched but what the test asks for), driven
// over its debugging protocol on loopback: navigate, evaluate script, read the answers. It is started with
// posix_spawn (testsupport::ChildProcess), which the thread sanitizer follows.

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebSocket>
#include <csignal>
#include <memory>
#include <optional>
#include <unistd.h>

namespace browserdriver {

class Browser {
public:
    Browser()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (program.isEmpty()) {
            m_problem = QStringLiteral("chromium is not on PATH (scripts/install-deps installs it)");
            return;
        }
        QStringList arguments{QStringLiteral("--headless"),
                              QStringLiteral("--disable-gpu"),
                              QStringLiteral("--disable-quic"),
                              QStringLiteral("--no-first-run"),
                              QStringLiteral("--disable-background-networking"),
                              QStringLiteral("--disable-component-update"),
                              QStringLiteral("--disable-sync"),
                              QStringLiteral("--remote-debugging-address=127.0.0.1"),
                              QStringLiteral("--remote-debugging-port=0"),
                              QStringLiteral("--user-data-dir=") + m_profile.path()};
        if (geteuid() == 0)
            arguments << QStringLiteral("--no-sandbox");
        arguments << QStringLiteral("about:blank");
        const QString log = m_profile.filePath(QStringLiteral("chromium.log"));
        if (!m_process.start(program, arguments, {}, log)) {
            m_problem = QStringLiteral("chromium did not start");
            return;
        }
        // The browser writes the port it chose into its profile.
        const QString portFile = m_profile.filePath(QStringLiteral("DevToolsActivePort"));
        int port = 0;
        testsupport::spinUntil(
            [&] {
                QFile file(portFile);
                if (file.open(QIODevice::ReadOnly))
                    port = file.readLine().trimmed().toInt();
                return port > 0;
            },
            std::chrono::seconds(60));
        if (port <= 0) {
            QFile output(log);
            output.open(QIODevice::ReadOnly);
            m_problem = QStringLiteral("chromium gave no debugging port: ") + QString::fromUtf8(output.readAll());
            return;
        }
        // The debugging WebSocket of the page it opened.
        QNetworkAccessManager network;
        QString pageSocket;
        testsupport::spinUntil(
            [&] {
                std::unique_ptr<QNetworkReply> reply(
                    network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port)))));
                testsupport::spinUntil([&] { return reply->isFinished(); }, std::chrono::seconds(10));
                for (const QJsonValue target : QJsonDocument::fromJson(reply->readAll()).array())
                    if (target.toObject().value(QStringLiteral("type")).toString() == u"page")
                        pageSocket = target.toObject().value(QStringLiteral("webSocketDebuggerUrl")).toString();
                return !pageSocket.isEmpty();
            },
            std::chrono::seconds(30));
        if (pageSocket.isEmpty()) {
            m_problem = QStringLiteral("chromium lists no page");
            return;
        }
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString &text) {
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            if (message.contains(QStringLiteral("id")))
                m_answers.insert(message.value(QStringLiteral("id")).toInt(), message);
        });
        m_socket.open(QUrl(pageSocket));
        testsupport::spinUntil([&] { return m_socket.state() == QAbstractSocket::ConnectedState; },
                               std::chrono::seconds(20));
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            m_problem = QStringLiteral("no debugging connection to the page");
    }
    ~Browser()
    {
        m_socket.close();
        // Asked to end, it closes its output as it goes; one still there after the time is killed.
        if (m_process.sendSignal(SIGTERM))
            m_process.finish(10000);
    }
    Browser(const Browser &) = delete;
    Browser &operator=(const Browser &) = delete;

    // Empty when the browser is ready.
    const QString &problem() const { return m_problem; }

    // One call of the debugging protocol; its result, none when it failed or gave no answer.
    std::optional<QJsonObject> call(const QString &method, const QJsonObject &parameters = {})
    {
        const int id = ++m_lastID;
        m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                                                             {QStringLiteral("method"), method},
                                                                             {QStringLiteral("params"), parameters}})
                                                       .toJson(QJsonDocument::Compact)));
        testsupport::spinUntil([&] { return m_answers.contains(id); }, std::chrono::seconds(30));
        const QJsonObject answer = m_answers.take(id);
        if (!answer.contains(QStringLiteral("result")))
            return std::nullopt;
        return answer.value(QStringLiteral("result")).toObject();
    }

    void navigate(const QString &url) { call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url}}); }

    // The value of a script expression in the page (promises awaited); an undefined value when it threw.
    QJsonValue evaluate(const QString &expression)
    {
        const auto result = call(QStringLiteral("Runtime.evaluate"), {{QStringLiteral("expression"), expression},
                                                                      {QStringLiteral("returnByValue"), true},
                                                                      {QStringLiteral("awaitPromise"), true}});
        if (!result || result->contains(QStringLiteral("exceptionDetails")))
            return QJsonValue(QJsonValue::Undefined);
        return result->value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
    }

    // Waits until the expression is true in the page, stepping `step` between tries.
    bool waitUntil(const QString &expression, const std::function<void()> &step = {},
                   std::chrono::seconds limit = std::chrono::seconds(30))
    {
        return testsupport::spinUntil(
            [&] {
                if (step)
                    step();
                return evaluate(expression).toBool();
            },
            limit);
    }

private:
    QTemporaryDir m_profile;
    testsupport::ChildProcess m_process;
    QWebSocket m_socket;
    QHash<int, QJsonObject> m_answers;
    int m_lastID = 0;
    QString m_problem;
};

} // namespace browserdriver
