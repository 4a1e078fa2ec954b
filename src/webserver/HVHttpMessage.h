#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

// One HTTP request as the server hands it to a route: the method, the decoded path, the query, the header
// fields (names in lower case) and the values of the route's ":name" path parameters.
struct HVHttpRequest {
    QByteArray method;
    QString path;
    QHash<QString, QString> query;
    QHash<QByteArray, QByteArray> headers;
    QHash<QString, QString> parameters;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    // The value of the cookie of that name in the "Cookie" header field; none without it.
    std::optional<QByteArray> cookie(const QByteArray &name) const;
};

struct HVHttpResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers;

    static HVHttpResponse text(int status, const QString &body);
    static HVHttpResponse empty(int status) { return HVHttpResponse{status, {}, {}, {}}; }
    // The whole answer as written on the connection: status line, header fields, the body unless `head`.
    // Every answer closes its connection.
    QByteArray serialized(bool head) const;
    static QByteArray reasonPhrase(int status);
};

// Hands a route's answer back to the connection; callable once, from any thread.
using HVHttpResponder = std::function<void(HVHttpResponse)>;

namespace hvhttp {

// The request head as far as it has arrived, parsed with llhttp.
struct RequestHead {
    enum class Status { incomplete, complete, malformed, headersTooLarge, targetTooLong };
    Status status = Status::incomplete;
    QByteArray method;
    QByteArray target;
    QHash<QByteArray, QByteArray> headers;
    bool upgrade = false;
    bool hasBody = false;
    // The bytes of the head, its blank line included, once it is complete.
    qsizetype size = 0;
};

inline constexpr qsizetype maxHeaderBytes = 8 * 1024;
inline constexpr qsizetype maxTargetBytes = 2 * 1024;
// The whole head, request line and blank line included, with room for what lies between fields and target.
inline constexpr qsizetype maxHeadBytes = maxHeaderBytes + maxTargetBytes + 1024;

// Judges the head as far as it has come, alike however its bytes were cut: every part of a complete head is
// incomplete, and once a part is refused, so is every longer one.
RequestHead parseRequestHead(const QByteArray &bytes);

// An answer that refuses a request before any route sees it: the status with its reason as the text body, and
// any header fields the status calls for.
struct Refusal {
    int status = 400;
    QList<QPair<QByteArray, QByteArray>> headers;
    HVHttpResponse response() const;
};

// The refusal of a head that is not complete: 431 past the bound of its fields, 414 past the bound of its
// target, 400 for one that is malformed or has not ended; none for a complete head.
std::optional<Refusal> headRefusal(const RequestHead &head);
// What a complete head that asks no WebSocket upgrade comes to: the request for the routes, or its refusal
// (405 for a method other than GET and HEAD, 413 for a body, 404 for a path that does not decode).
std::variant<HVHttpRequest, Refusal> routedRequest(const RequestHead &head);
// Whether a complete head asks to become a WebSocket.
bool asksForWebSocket(const RequestHead &head);

// The path of a request target, percent-decoded; none for a bad escape, an encoded slash, a NUL or a ".."
// or "." segment, and for a target that is no absolute path.
std::optional<QString> decodedPath(const QByteArray &target);
// The query of a request target, decoded; pairs whose escapes are bad are left out.
QHash<QString, QString> decodedQuery(const QByteArray &target);

} // namespace hvhttp
