/*
 * Drives the server-defaults loader through whole loads and checks both what its completion
 * receives and what ends up in the preference store. The loads go to a loopback server with a
 * fixed answer, to a local port nobody listens on, or to an address that is refused. Each load is
 * asynchronous, so a test spins the event loop until the completion has run and only then reads
 * the store. The store is shared by the whole process, which is why the fixture clears the tests'
 * keys and why those keys carry a prefix of their own. Two tests also call the address check and
 * the entry filter directly, without a load.
 */
#include "preferences/SVMacServerDefaults.h"

#include "platform/coding/PlistDictionary.h"
#include "platform/coding/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

using platform::PlistDictionary;
using platform::PlistValue;
using platform::PropertyList;

const QString prefix = QStringLiteral("test.serverDefaults.");

QByteArray plist(const PlistValue &value)
{
    return PropertyList::writeXML(value);
}

// Answers every request on the loopback interface with the bytes given, then closes.
class AnswerServer {
public:
    // The bytes are moved into the handler, which ignores its argument and gives the same answer
    // to any request. The object has to stay alive until the load has completed.
    explicit AnswerServer(QByteArray answer)
        : m_server([answer = std::move(answer)](const QString &) { return answer; })
    {
    }
    QUrl url() const { return m_server.url(QStringLiteral("/defaults.xml")); }

private:
    testsupport::LoopbackHttpServer m_server;
};

// A claimedLength lets the header announce more than is sent: the cut-off case passes 40 bytes of
// body with a claim of 400.
QByteArray response(int status, const QByteArray &body, qint64 claimedLength = -1)
{
    return testsupport::LoopbackHttpServer::response(status, body, claimedLength);
}

// Only keys of the tests' own, of string or integer type, are stored.
HVServerDefaults::Policy testPolicy()
{
    HVServerDefaults::Policy policy;
    // Only accepts is replaced. The size limit stays at the policy's default, which the 2 MiB case
    // depends on. A boolean is neither of the two types, so PlistValue(true) under a prefixed key
    // is refused.
    policy.accepts = [](const QString &key, const PlistValue &value) {
        return key.startsWith(prefix) &&
               (value.type() == PlistValue::Type::string || value.type() == PlistValue::Type::integer);
    };
    return policy;
}

// The call is recorded apart from the two optionals, so a wait can end on the completion itself
// whatever it delivers.
struct Result {
    bool called = false;
    std::optional<PlistValue> value;
    std::optional<QString> error;
};

// The completion writes into a local by reference, so the function waits before it returns the
// result. The policy is fixed to testPolicy(); a test that needs another one calls load() itself.
Result loadAndWait(const QUrl &server, const std::optional<QString> &fallback)
{
    Result result;
    HVServerDefaults::load(
        server, fallback, true,
        [&result](const std::optional<PlistValue> &value, const std::optional<QString> &error) {
            result.called = true;
            result.value = value;
            result.error = error;
        },
        testPolicy());
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // stand in a function that returns one.
    EXPECT_TRUE(testsupport::spinUntil([&result] { return result.called; }));
    return result;
}

class ServerDefaults : public ::testing::Test {
protected:
    // A test's stored values and the fallback's registered ones go with it: a later test (in any order)
    // starts without them.
    ~ServerDefaults() override
    {
        // These are the keys the tests store or register under the prefix. A test that uses a
        // further key has to add it here, or its value reaches the tests that run after it.
        for (const QString &key : {QStringLiteral("link"), QStringLiteral("count"), QStringLiteral("fallbackOnly")}) {
            platform::prefs().removeObject(prefix + key);
            // Registered values can be read without being stored, so they need a step of their
            // own: an invalid QVariant is registered over each of them.
            platform::prefs().registerDefaults(QVariantMap{{prefix + key, QVariant()}});
        }
    }
};

// Runs one load per row without a fallback, so that value and error come from the answer alone,
// and then compares the store with the row.
TEST_F(ServerDefaults, EachAnswerStoresOnlyAnAllowedDictionaryOfTheRightTypes)
{
    const PlistDictionary allowed{{prefix + QStringLiteral("link"), PlistValue(QStringLiteral("https://a.example/%@"))},
                                  {prefix + QStringLiteral("count"), PlistValue(qint64(3))}};
    // Only the link may pass: "enabled" lacks the prefix, and the count is a boolean. The row
    // shows that refused entries do not take the accepted one down with them.
    const PlistDictionary mixed{{prefix + QStringLiteral("link"), PlistValue(QStringLiteral("https://b.example"))},
                                {QStringLiteral("enabled"), PlistValue(false)},
                                {prefix + QStringLiteral("count"), PlistValue(true)}};
    // Listening and closing again yields a local port number on which nothing answers. The number
    // is read before close(), since serverPort() is 0 once the server has stopped listening.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QUrl closedURL(QStringLiteral("http://127.0.0.1:%1/defaults.xml").arg(closed.serverPort()));
    closed.close();

    struct Case {
        const char *name;
        std::optional<QByteArray> answer; // none: the closed port
        bool valueExpected;
        bool errorExpected;
        QVariant storedLink;
        QVariant storedCount;
    };
    // A property list the policy would take, were it not larger than 1 MiB.
    const QByteArray big =
        plist(PlistValue(PlistDictionary{{prefix + QStringLiteral("link"), PlistValue(QString(2 << 20, u'a'))}}));
    // Each row expects either a value or an error. An array is a value without an error although
    // it stores nothing, because the load itself succeeded. The text in the 2 MiB row has 2 << 20
    // = 2097152 characters, twice the limit, under a key and type that would pass.
    const std::vector<Case> cases = {
        {"closed port", std::nullopt, false, true, {}, {}},
        {"404", response(404, plist(PlistValue(allowed))), false, true, {}, {}},
        {"200 without a body", response(200, {}), false, true, {}, {}},
        {"200, not a property list", response(200, "<html>hello</html>"), false, true, {}, {}},
        {"a body cut off", response(200, plist(PlistValue(allowed)).left(40), 400), false, true, {}, {}},
        {"2 MiB", response(200, big), false, true, {}, {}},
        {"an array", response(200, plist(PlistValue(platform::PlistArray{PlistValue(1)}))), true, false, {}, {}},
        {"keys outside the list and a wrong type",
         response(200, plist(PlistValue(mixed))),
         true,
         false,
         QStringLiteral("https://b.example"),
         {}},
        {"a dictionary", response(200, plist(PlistValue(allowed))), true, false, QStringLiteral("https://a.example/%@"),
         qint64(3)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture clears the keys only after the whole test, so each row removes what the row
        // before it may have stored.
        platform::prefs().removeObject(prefix + QStringLiteral("link"));
        platform::prefs().removeObject(prefix + QStringLiteral("count"));
        // The store may already hold this key, so the check compares before and after instead of
        // expecting it to be absent.
        const bool enabledBefore = platform::prefs().contains(QStringLiteral("enabled"));
        // Stays empty for the closed port. Otherwise it lives to the end of the loop body, past
        // the wait for the answer.
        std::optional<AnswerServer> server;
        if (c.answer)
            server.emplace(*c.answer);
        const Result result = loadAndWait(server ? server->url() : closedURL, std::nullopt);
        EXPECT_EQ(result.value.has_value(), c.valueExpected);
        EXPECT_EQ(result.error.has_value(), c.errorExpected);
        EXPECT_EQ(platform::prefs().value(prefix + QStringLiteral("link")), c.storedLink);
        // Compared as numbers, so the integer type the store hands back does not matter. A missing
        // count and an empty expectation both read as 0, while a wrongly stored true would read as
        // 1 and fail.
        EXPECT_EQ(platform::prefs().value(prefix + QStringLiteral("count")).toLongLong(), c.storedCount.toLongLong());
        EXPECT_EQ(platform::prefs().contains(QStringLiteral("enabled")), enabledBefore) << "the user's switch";
    }
}

// Three loads build on each other's state: fallback only, then a server answer, then the fallback
// again. They cannot be reordered.
TEST_F(ServerDefaults, TheFallbackStandsInUntilTheServerAnswersAndStoredAnswersOutliveALaunchWithoutIt)
{
    const QString fallback = testsupport::temporaryFolder() + QStringLiteral("/fallback.xml");
    {
        // Leaving the block closes the file, so its bytes are on disk before a load reads it by
        // path.
        QFile file(fallback);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(plist(PlistValue(
            PlistDictionary{{prefix + QStringLiteral("link"), PlistValue(QStringLiteral("https://fallback.example"))},
                            {prefix + QStringLiteral("fallbackOnly"), PlistValue(QStringLiteral("kept"))}})));
    }
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QUrl closedURL(QStringLiteral("http://127.0.0.1:%1/defaults.xml").arg(closed.serverPort()));
    closed.close();

    // Without the server: the fallback's values are read, nothing is stored, and the completion has them.
    Result result = loadAndWait(closedURL, fallback);
    // The same closed port gives an error when there is no fallback; here the fallback's
    // dictionary is the result instead.
    EXPECT_FALSE(result.error.has_value());
    ASSERT_TRUE(result.value.has_value());
    EXPECT_EQ(platform::prefs().value(prefix + QStringLiteral("link")).toString(),
              QStringLiteral("https://fallback.example"));
    // value() above finds the link and contains() does not: a registered value is readable but
    // does not count as stored.
    EXPECT_FALSE(platform::prefs().contains(prefix + QStringLiteral("link")));

    // The server answers: its value is stored over the fallback's, also over a value the user stored.
    platform::prefs().setValue(prefix + QStringLiteral("link"), QStringLiteral("https://user.example"));
    {
        AnswerServer server(
            response(200, plist(PlistValue(PlistDictionary{{prefix + QStringLiteral("link"),
                                                            PlistValue(QStringLiteral("https://server.example"))}}))));
        result = loadAndWait(server.url(), fallback);
        EXPECT_FALSE(result.error.has_value());
    }
    EXPECT_EQ(platform::prefs().value(prefix + QStringLiteral("link")).toString(),
              QStringLiteral("https://server.example"));

    // The next launch without the server: the stored answer wins over the fallback, which still gives the
    // key only it has.
    result = loadAndWait(closedURL, fallback);
    EXPECT_EQ(platform::prefs().value(prefix + QStringLiteral("link")).toString(),
              QStringLiteral("https://server.example"));
    EXPECT_EQ(platform::prefs().value(prefix + QStringLiteral("fallbackOnly")).toString(), QStringLiteral("kept"));
}

// A small answer may share one text thousands of times; stored whole it would be far larger than the settings
// file gives back. Such an entry is left out, the others are stored.
TEST_F(ServerDefaults, AnEntryTooLargeForTheSettingsFileIsLeftOutAndTheOthersStored)
{
    // Written out, the array holds 50000 * 200 = 10000000 characters, while the binary form can
    // hold the text once and refer to it.
    const QString shared(200, u'x');
    platform::PlistArray copies;
    for (int i = 0; i < 50000; ++i)
        copies.push_back(PlistValue(shared));
    const QByteArray answer = PropertyList::writeBinary(
        PlistValue(PlistDictionary{{prefix + QStringLiteral("link"), PlistValue(QStringLiteral("https://a.example"))},
                                   {prefix + QStringLiteral("count"), PlistValue(std::move(copies))}}));
    // Guards the premise: an answer above the limit would be refused whole, and the test would say
    // nothing about single entries.
    ASSERT_LT(answer.size(), HVServerDefaults::Policy().maximumSize) << "within the size an answer may have";
    AnswerServer server(response(200, answer));
    // testPolicy() would refuse the array for its type. This policy looks at the key alone, so
    // only the size can keep the entry out.
    HVServerDefaults::Policy policy;
    policy.accepts = [](const QString &key, const PlistValue &) { return key.startsWith(prefix); };
    bool called = false;
    HVServerDefaults::load(
        server.url(), std::nullopt, true, [&called](const auto &, const auto &) { called = true; }, policy);
    ASSERT_TRUE(testsupport::spinUntil([&called] { return called; }));
    EXPECT_EQ(platform::prefs().value(prefix + QStringLiteral("link")), QVariant(QStringLiteral("https://a.example")));
    EXPECT_FALSE(platform::prefs().contains(prefix + QStringLiteral("count")));
}

TEST_F(ServerDefaults, OnlyHttpsOrThisMachinesHttpIsAsked)
{
    struct Case {
        const char *url;
        bool allowed;
    };
    for (const Case &c : std::vector<Case>{{"https://updates.example/com.halvorn.Slidovia6.macOS.xml", true},
                                           {"http://127.0.0.1:8080/x.xml", true},
                                           {"http://localhost/x.xml", true},
                                           {"http://[::1]/x.xml", true},
                                           {"http://updates.example/x.xml", false},
                                           {"http://10.0.0.1/x.xml", false},
                                           {"ftp://updates.example/x.xml", false},
                                           {"file:///etc/passwd", false},
                                           {"", false}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(HVServerDefaults::isAllowedAddress(QUrl(QString::fromLatin1(c.url))), c.allowed);
    }
    // A refused address is not asked: the completion comes with the error and nothing is stored.
    const Result result = loadAndWait(QUrl(QStringLiteral("http://updates.example/x.xml")), std::nullopt);
    EXPECT_FALSE(result.value.has_value());
    EXPECT_TRUE(result.error.has_value());
}

// Calls the filter directly, so nothing is stored and the real preference names can be used.
// "showRemoteAppStoreURL2" differs from an accepted key by one character and is refused, and
// "faqURL" arrives as an integer.
TEST_F(ServerDefaults, TheProgramsPolicyLetsThroughOnlyItsAddressesAndTheStoreSwitch)
{
    const PlistDictionary answer{
        {QStringLiteral("helpURL2"), PlistValue(QStringLiteral("https://help.example/%@"))},
        {QStringLiteral("introVideoURL"), PlistValue(QStringLiteral("https://video.example/intro.mp4"))},
        {QStringLiteral("remoteAppStoreURL"), PlistValue(QStringLiteral("https://store.example/remote"))},
        {QStringLiteral("showRemoteAppStoreURL"), PlistValue(true)},
        {QStringLiteral("faqURL"), PlistValue(qint64(5))},
        {QStringLiteral("showRemoteAppStoreURL2"), PlistValue(true)},
        {QStringLiteral("enabled"), PlistValue(false)},
        {QStringLiteral("logEnabled"), PlistValue(true)},
    };
    QStringList refused;
    const QVariantMap entries =
        HVServerDefaults::acceptedEntries(PlistValue(answer), SVMacServerDefaults::policy(), &refused);
    // A QVariantMap is sorted by key, so this list is alphabetical; the refused keys below are
    // expected in the order of the answer.
    EXPECT_EQ(entries.keys(),
              (QStringList{QStringLiteral("helpURL2"), QStringLiteral("introVideoURL"),
                           QStringLiteral("remoteAppStoreURL"), QStringLiteral("showRemoteAppStoreURL")}));
    EXPECT_EQ(refused, (QStringList{QStringLiteral("faqURL"), QStringLiteral("showRemoteAppStoreURL2"),
                                    QStringLiteral("enabled"), QStringLiteral("logEnabled")}));
    // The program's own fallback file is among its resources and reads as a dictionary.
    QFile file(SVMacServerDefaults::fallbackPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(HVServerDefaults::read(file.readAll(), SVMacServerDefaults::policy()).type(),
              PlistValue::Type::dictionary);
    // Without a configured host there is no address to ask.
    EXPECT_TRUE(SVMacServerDefaults::serverURL().isEmpty());
}

} // namespace
