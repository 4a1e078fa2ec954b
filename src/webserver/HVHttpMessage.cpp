/*
 * Turns the bytes of a request head into a request for the routes or a refusal, and a response
 * into bytes. parseRequestHead runs llhttp, whose callbacks gather the target and the fields in a
 * ParseState and stop the parser at the end of the head. It keeps nothing between calls, so it
 * needs all bytes received so far, not just the latest piece. A complete head then goes to
 * asksForWebSocket or routedRequest; headRefusal turns the other states into an answer.
 */
#include "HVHttpMessage.h"

#include "HVUtf8.h"

#include <llhttp.h>

#include <QUrl>
#include <algorithm>

std::optional<QByteArray> HVHttpRequest::cookie(const QByteArray &name) const
{
    // For "a=1; b=x=y" the second pair is split at its first "=", so b yields "x=y". When a name
    // is repeated, the first pair wins.
    const QList<QByteArray> pairs = header("cookie").split(';');
    for (const QByteArray &pair : pairs) {
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0)
            continue;
        if (pair.left(equals).trimmed() == name)
            return pair.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

HVHttpResponse HVHttpResponse::text(int status, const QString &body)
{
    return HVHttpResponse{status, body.toUtf8(), "text/plain; charset=utf-8", {}};
}

QByteArray HVHttpResponse::reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Content Too Large";
    case 414:
        return "URI Too Long";
    case 426:
        return "Upgrade Required";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

QByteArray HVHttpResponse::serialized(bool head) const
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (!contentType.isEmpty())
        out += "Content-Type: " + contentType + "\r\n";
    // 204 carries no body and so no length.
    if (status != 204)
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const auto &[name, value] : headers)
        out += name + ": " + value + "\r\n";
    out += "Connection: close\r\n\r\n";
    // An answer to HEAD leaves the body out but still states its length above, as the answer to
    // GET would.
    if (!head && status != 204)
        out += body;
    return out;
}

namespace hvhttp {
namespace {

// Holds the field being read. llhttp may deliver a name or a value in several pieces, so both are
// appended to, and the field is filed only when the next name starts or the head ends.
struct ParseState {
    RequestHead head;
    QByteArray field;
    QByteArray value;
    bool inValue = false;
    qsizetype headerBytes = 0;

    void finishField()
    {
        // A head without any fields gets here from on_headers_complete with nothing gathered.
        if (!field.isEmpty()) {
            // Names are filed in lower case, which HVHttpRequest::header() and the lookups below
            // depend on.
            const QByteArray name = field.toLower();
            // Repeated fields are joined as HTTP allows; cookies with the separator of their own field.
            if (head.headers.contains(name))
                head.headers[name] += (name == "cookie" ? "; " : ", ") + value.trimmed();
            else
                head.headers.insert(name, value.trimmed());
        }
        field.clear();
        value.clear();
        inValue = false;
    }
};

ParseState &state(llhttp_t *parser)
{
    return *static_cast<ParseState *>(parser->data);
}

} // namespace

RequestHead parseRequestHead(const QByteArray &bytes)
{
    ParseState parse;
    llhttp_settings_t settings;
    llhttp_settings_init(&settings);
    settings.on_url = [](llhttp_t *parser, const char *at, size_t length) {
        ParseState &s = state(parser);
        s.head.target.append(at, qsizetype(length));
        // The bound applies to the sum of all pieces: 2048 bytes pass, 2049 do not. The status is
        // set before the parser is stopped, so that the reason is not lost in llhttp's general
        // error.
        if (s.head.target.size() > maxTargetBytes) {
            s.head.status = RequestHead::Status::targetTooLong;
            return -1;
        }
        return 0;
    };
    settings.on_header_field = [](llhttp_t *parser, const char *at, size_t length) {
        ParseState &s = state(parser);
        // A name after a value begins a new field; a name after a name is a further piece of the
        // same one.
        if (s.inValue)
            s.finishField();
        s.field.append(at, qsizetype(length));
        s.headerBytes += qsizetype(length);
        // Names and values count towards one total for all fields; colons, spaces and line ends
        // between them do not.
        if (s.headerBytes > maxHeaderBytes) {
            s.head.status = RequestHead::Status::headersTooLarge;
            return -1;
        }
        return 0;
    };
    settings.on_header_value = [](llhttp_t *parser, const char *at, size_t length) {
        ParseState &s = state(parser);
        s.inValue = true;
        s.value.append(at, qsizetype(length));
        s.headerBytes += qsizetype(length);
        if (s.headerBytes > maxHeaderBytes) {
            s.head.status = RequestHead::Status::headersTooLarge;
            return -1;
        }
        return 0;
    };
    settings.on_headers_complete = [](llhttp_t *parser) {
        ParseState &s = state(parser);
        // A request line without a version (HTTP/0.9) is no HTTP/1.1 head, also when a blank line follows it.
        if (parser->http_major == 0 && parser->http_minor == 9) {
            s.head.status = RequestHead::Status::malformed;
            return -1;
        }
        // No further name follows the last field, so it has to be filed here.
        s.finishField();
        s.head.method = llhttp_method_name(llhttp_method_t(parser->method));
        s.head.upgrade = parser->upgrade != 0;
        // "Content-Length: 0" counts as no body. A chunked request counts as having one, since its
        // length is not known at this point.
        s.head.hasBody =
            (parser->flags & F_CHUNKED) || ((parser->flags & F_CONTENT_LENGTH) && parser->content_length > 0);
        s.head.status = RequestHead::Status::complete;
        // The body, if any, is refused: nothing after the head is read.
        return int(HPE_PAUSED);
    };

    llhttp_t parser;
    llhttp_init(&parser, HTTP_REQUEST, &settings);
    // The callbacks are plain functions that capture nothing and find the state through this
    // pointer. It is set after llhttp_init, which clears the parser.
    parser.data = &parse;
    // No more than a head may take is read, so that one longer is refused alike whether it came whole or cut:
    // the bound in its fields and target alone leaves out what lies between them.
    const qsizetype readBytes = std::min(bytes.size(), maxHeadBytes);
    // The limit is 8192 + 2048 + 1024 = 11264 bytes. Exactly that many without an end still count
    // as incomplete; one more makes the head too large in the check below.
    const llhttp_errno_t result = llhttp_execute(&parser, bytes.constData(), size_t(readBytes));
    // llhttp pauses just behind the blank line, so the distance from the start is the size of the
    // head, and bytes that follow it are not counted.
    if (parse.head.status == RequestHead::Status::complete && result == HPE_PAUSED)
        parse.head.size = qsizetype(llhttp_get_error_pos(&parser) - bytes.constData());
    // A status set by a callback is final. This has to come before the test of the result, which
    // is an error after a refusal too and would turn a 414 or 431 into a malformed head.
    if (parse.head.status != RequestHead::Status::incomplete)
        return parse.head;
    // A request line without a version (HTTP/0.9) has no head to wait for.
    if (result != HPE_OK || (parser.http_major == 0 && parser.http_minor == 9))
        parse.head.status = RequestHead::Status::malformed;
    // More has come than a head may take, and still no end.
    else if (bytes.size() > maxHeadBytes)
        parse.head.status = RequestHead::Status::headersTooLarge;
    return parse.head;
}

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent-decodes; none for an escape that is not two hex digits or bytes that are no UTF-8.
std::optional<QByteArray> percentDecoded(const QByteArray &text, bool plusIsSpace)
{
    // An escape can yield any byte, NUL included; the callers check the decoded bytes with
    // hvutf8::isValid before making text of them.
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '%') {
            // Two characters must follow the percent sign: "%4" is turned down, "%41" gives 4 * 16
            // + 1 = 65, the letter A.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = hexValue(text.at(i + 1));
            const int low = hexValue(text.at(i + 2));
            if (high < 0 || low < 0)
                return std::nullopt;
            out += char(high * 16 + low);
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

HVHttpResponse Refusal::response() const
{
    HVHttpResponse refusal = HVHttpResponse::text(status, QString::fromLatin1(HVHttpResponse::reasonPhrase(status)));
    refusal.headers = headers;
    return refusal;
}

std::optional<Refusal> headRefusal(const RequestHead &head)
{
    switch (head.status) {
    case RequestHead::Status::complete:
        return std::nullopt;
    case RequestHead::Status::headersTooLarge:
        return Refusal{431, {}};
    case RequestHead::Status::targetTooLong:
        return Refusal{414, {}};
    // An incomplete head is refused like a malformed one, so a caller that still waits for bytes
    // has to look at the status first.
    case RequestHead::Status::incomplete:
    case RequestHead::Status::malformed:
        break;
    }
    return Refusal{400, {}};
}

bool asksForWebSocket(const RequestHead &head)
{
    // The flag alone is not enough, as llhttp also sets it for upgrades to other protocols. The
    // value is compared whole and without regard to case: "WebSocket" matches, a list such as
    // "websocket, h2c" does not.
    return head.upgrade && head.headers.value("upgrade").toLower() == "websocket" && head.method == "GET";
}

std::variant<HVHttpRequest, Refusal> routedRequest(const RequestHead &head)
{
    // The method is judged before the body, so a POST with a body gets 405 and not 413.
    if (head.method != "GET" && head.method != "HEAD")
        return Refusal{405, {{"Allow", "GET, HEAD"}}};
    if (head.hasBody)
        return Refusal{413, {}};
    const auto path = decodedPath(head.target);
    if (!path)
        return Refusal{404, {}};
    // The path parameters stay empty here; they depend on the route.
    return HVHttpRequest{head.method, *path, decodedQuery(head.target), head.headers, {}};
}

std::optional<QString> decodedPath(const QByteArray &target)
{
    const qsizetype end = target.indexOf('?');
    const QByteArray rawPath = target.left(end < 0 ? target.size() : end);
    if (!rawPath.startsWith('/'))
        return std::nullopt;
    QStringList segments;
    // The path is split before it is decoded, so an encoded slash cannot add a segment: "/a%2Fb"
    // has the one segment "a/b", which is turned down below.
    const QList<QByteArray> rawSegments = rawPath.split('/');
    for (const QByteArray &rawSegment : rawSegments) {
        const auto segment = percentDecoded(rawSegment, false);
        // The tests look at the decoded bytes, so "%2e%2e" is caught just like "..".
        if (!segment || segment->contains('/') || segment->contains('\\') || segment->contains('\0') ||
            *segment == ".." || *segment == "." || !hvutf8::isValid(*segment))
            return std::nullopt;
        segments << hvutf8::decoded(*segment);
    }
    // The leading slash gives an empty first segment, which restores it here: "/a/b" becomes "",
    // "a", "b" and then "/a/b" again. Doubled slashes are kept in the same way.
    return segments.join(u'/');
}

QHash<QString, QString> decodedQuery(const QByteArray &target)
{
    QHash<QString, QString> query;
    const qsizetype start = target.indexOf('?');
    if (start < 0)
        return query;
    // Splitting before decoding lets a value contain "%26" or "%3D" without being cut there.
    const QList<QByteArray> pairs = target.mid(start + 1).split('&');
    for (const QByteArray &pair : pairs) {
        const qsizetype equals = pair.indexOf('=');
        // A pair without "=" is a name with an empty value: "x=1+2&y" gives x as "1 2" and y as
        // "".
        const auto name = percentDecoded(pair.left(equals < 0 ? pair.size() : equals), true);
        const auto value = percentDecoded(equals < 0 ? QByteArray() : pair.mid(equals + 1), true);
        // A name that occurs again replaces the earlier value, unlike in cookie(), where the first
        // one counts.
        if (name && value && !name->isEmpty() && hvutf8::isValid(*name) && hvutf8::isValid(*value))
            query.insert(hvutf8::decoded(*name), hvutf8::decoded(*value));
    }
    return query;
}

} // namespace hvhttp
