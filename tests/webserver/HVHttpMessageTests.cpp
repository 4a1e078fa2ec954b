/*
 * Parses request heads whole and cut after every byte, and checks that the verdict on a part never
 * contradicts the verdict on the whole. A complete head must be incomplete up to its last byte,
 * and a refused one must stay refused once a part of it has been.
 */
#include "webserver/HVHttpMessage.h"

#include <gtest/gtest.h>
#include <ostream>

namespace hvhttp {

// GoogleTest finds this by the namespace of the status and prints the name instead of a number.
void PrintTo(RequestHead::Status status, std::ostream *out)
{
    // Indexed by the status's number, so the names must follow the order of the enumerators and
    // grow with them.
    static constexpr const char *names[] = {"incomplete", "complete", "malformed", "headersTooLarge", "targetTooLong"};
    *out << names[int(status)];
}

} // namespace hvhttp

namespace {

using Status = hvhttp::RequestHead::Status;

// Every cut of a head is judged as the server would judge it on a read that ends there: the parts of a complete
// head wait for the rest, and a refused part is never followed by a longer one that is let in.
TEST(RequestHead, IsJudgedAlikeWhereverItsBytesAreCut)
{
    const QByteArray sound = "GET /status HTTP/1.1\r\nHost: x\r\n\r\n";
    const struct {
        const char *what;
        QByteArray bytes;
        Status status;
    } cases[] = {
        {"a sound head", sound, Status::complete},
        {"a sound head with a body behind it", "GET / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", Status::complete},
        {"a request line without a version", "GET /\r\n\r\n", Status::malformed},
        {"a request line without a version, ended by LF", "GET /\n\n", Status::malformed},
        {"a request line without a version, with a field", "GET /\r\nHost: x\r\n\r\n", Status::malformed},
        {"no request line", "GARBAGE\r\n\r\n", Status::malformed},
        {"a field over 8 KB", "GET / HTTP/1.1\r\nX: " + QByteArray(9 * 1024, 'a') + "\r\n\r\n",
         Status::headersTooLarge},
        {"spaces before a value, past the bound in raw bytes alone",
         "GET / HTTP/1.1\r\nX:" + QByteArray(12 * 1024, ' ') + "a\r\n\r\n", Status::headersTooLarge},
        {"spaces before a value, within the bound", "GET / HTTP/1.1\r\nX:" + QByteArray(10 * 1024, ' ') + "a\r\n\r\n",
         Status::complete},
        {"a target over 2 KB", "GET /" + QByteArray(2100, 'c') + " HTTP/1.1\r\n\r\n", Status::targetTooLong},
    };
    for (const auto &c : cases) {
        const hvhttp::RequestHead whole = hvhttp::parseRequestHead(c.bytes);
        ASSERT_EQ(whole.status, c.status) << c.what;
        std::optional<qsizetype> refusedFrom;
        // Stops one byte short, as the full length has been judged above.
        for (qsizetype cut = 0; cut < c.bytes.size(); ++cut) {
            const hvhttp::RequestHead part = hvhttp::parseRequestHead(c.bytes.left(cut));
            if (whole.status == Status::complete) {
                // The size is that of the head without a body. With the body "abc" the head takes
                // 37 of 40 bytes, so cuts at 37, 38 and 39 are complete already.
                ASSERT_EQ(part.status, cut < whole.size ? Status::incomplete : Status::complete)
                    << c.what << ", cut after " << cut << " bytes";
                continue;
            }
            ASSERT_NE(part.status, Status::complete) << c.what << ", cut after " << cut << " bytes";
            if (refusedFrom) {
                // One refusal may turn into another as more bytes arrive, but not back into
                // waiting.
                ASSERT_NE(part.status, Status::incomplete)
                    << c.what << ", cut after " << cut << " bytes, refused from " << *refusedFrom;
            } else if (part.status != Status::incomplete) {
                // Remembers the first refused cut, from which the stricter check applies.
                refusedFrom = cut;
            }
        }
    }
}

} // namespace
