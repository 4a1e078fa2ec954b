/*
 * Checks the query for a local name byte by byte, then which answers yield addresses, and finally
 * the probe as a whole against a responder on the loopback interface. The first two tests call
 * plain functions on byte arrays, while the last needs the event loop to run until the probe
 * reports.
 */
#include "NameResponder.h"
#include "support/TestSupport.h"
#include "webserver/HVLocalNameProbe.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using nameresponder::answer;
using nameresponder::Record;

TEST(LocalName, TheQueryAsksOnceForTheAddressWithAnAnswerStraightBack)
{
    // The length is given because the bytes contain zeros, at which a plain string would end. It
    // adds up to 12 for the header, 10 for the name and 4 for type and class.
    EXPECT_EQ(hvmdns::addressQuery(0x1234, QStringLiteral("vm.local")),
              QByteArray("\x12\x34\0\0\0\x01\0\0\0\0\0\0\x02vm\x05local\0\0\x01\x80\x01", 26));
}

TEST(LocalName, OnlyAnAnswerToTheQueryForTheNameGivesItsAddresses)
{
    // What a record carries when its case gives no data of its own.
    const QHostAddress address(QStringLiteral("192.0.2.2"));
    // Points at offset 12, where the question's name starts right behind the header. The
    // self-pointing case uses offset 26, the end of header and question, where the first record's
    // name begins; following it must come to an end.
    const QByteArray pointerToQuestion("\xc0\x0c", 2);
    const struct {
        const char *what;
        QByteArray message;
        QList<QHostAddress> addresses;
    } cases[] = {
        {"the name written out", answer(7, "vm.local", {{"vm.local"}}), {address}},
        {"the name pointing at the question's", answer(7, "vm.local", {{pointerToQuestion}}), {address}},
        {"the name in other letters", answer(7, "vm.local", {{"VM.Local"}}), {address}},
        {"without the cache's flag", answer(7, "vm.local", {{"vm.local", 1, 1}}), {address}},
        {"two records",
         answer(7, "vm.local", {{"vm.local"}, {"vm.local", 1, 1, QByteArray("\x0a\0\0\x05", 4)}}),
         {address, QHostAddress(QStringLiteral("10.0.0.5"))}},
        {"another query's id", answer(8, "vm.local", {{"vm.local"}}), {}},
        {"a query, not an answer", answer(7, "vm.local", {{"vm.local"}}, 0x0000), {}},
        {"an answer with an error", answer(7, "vm.local", {{"vm.local"}}, 0x8403), {}},
        {"another name", answer(7, "vm.local", {{"other.local"}}), {}},
        {"an IPv6 record", answer(7, "vm.local", {{"vm.local", 28, 0x8001, QByteArray(16, '\1')}}), {}},
        {"an address of three bytes", answer(7, "vm.local", {{"vm.local", 1, 0x8001, QByteArray("\xc0\0\2", 3)}}), {}},
        {"a pointer to itself", answer(7, "vm.local", {{QByteArray("\xc0\x1a", 2)}}), {}},
        {"nothing", {}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hvmdns::answeredAddresses(c.message, 7, QStringLiteral("vm.local")), c.addresses) << c.what;
    // An answer cut anywhere short gives nothing.
    const QByteArray whole = answer(7, "vm.local", {{"vm.local"}, {pointerToQuestion}});
    // Holds also for cuts behind the first record: an address that arrived whole is not given out
    // if the rest of the message is missing.
    for (qsizetype cut = 0; cut < whole.size(); ++cut)
        EXPECT_TRUE(hvmdns::answeredAddresses(whole.left(cut), 7, QStringLiteral("vm.local")).isEmpty()) << cut;
}

TEST(LocalName, TheProbeHearsWhetherAResponderAnswersWithOneOfTheAddresses)
{
    nameresponder::Responder responder;
    const struct {
        const char *what;
        std::optional<QByteArray> data; // none: no answer
        bool sameID;
        bool answered;
    } cases[] = {
        {"an answer with one of the addresses", QByteArray("\xc0\x00\x02\x02", 4), true, true},
        {"an answer with another machine's address", QByteArray("\xc0\x00\x02\x09", 4), true, false},
        {"an answer to another query", QByteArray("\xc0\x00\x02\x02", 4), false, false},
        {"no answer", std::nullopt, true, false},
    };
    for (const auto &c : cases) {
        // One responder serves all cases, so the queries of the case before must go or the count
        // below would be wrong.
        responder.queries.clear();
        // Refers to the current case, and is replaced in the next round before another query is
        // sent.
        responder.reply = [&](quint16 id) -> std::optional<QByteArray> {
            if (!c.data)
                return std::nullopt;
            // An id one higher makes a well-formed answer that belongs to another query.
            return answer(c.sameID ? id : quint16(id + 1), "vm.local", {{"vm.local", 1, 0x8001, *c.data}});
        };
        HVLocalNameProbe probe;
        probe.setResponder(QHostAddress::LocalHost, responder.port());
        std::optional<bool> heard;
        // Two addresses are accepted and the matching answer carries the second alone, so one
        // match is enough.
        probe.probe(QStringLiteral("vm.local"),
                    {QHostAddress(QStringLiteral("10.0.0.5")), QHostAddress(QStringLiteral("192.0.2.2"))},
                    [&](bool answered) { heard = answered; });
        // The callback must not run inside the call; the optional is still empty here, whatever
        // the answer will be.
        EXPECT_FALSE(heard) << c.what << ": heard before the probe returned";
        // Without a usable answer the probe reports false only once it gives up, which has to
        // happen within these five seconds.
        ASSERT_TRUE(testsupport::spinUntil([&] { return heard.has_value(); }, std::chrono::seconds(5))) << c.what;
        EXPECT_EQ(*heard, c.answered) << c.what;
        ASSERT_EQ(responder.queries.size(), 1) << c.what;
        // The first two bytes are the id, which the probe chooses itself, so the comparison starts
        // behind them.
        EXPECT_EQ(responder.queries.front().mid(2), hvmdns::addressQuery(0, QStringLiteral("vm.local")).mid(2))
            << c.what;
    }
}

} // namespace
