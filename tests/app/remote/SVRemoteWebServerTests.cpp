/*
 * Checks the remote-control web server by talking to it as a phone or tablet would, over HTTP
 * requests and web sockets, and by calling it directly as the playing app would. A typical test
 * connects a PageSocket, makes one call on the shared server() and compares the list of commands
 * that page.after returns, in which order counts. WindowShow supplies documents with slides,
 * windows and playback where a test needs a show. The server object is shared between tests, so
 * something like the page requested last can carry over from one to the next. Message parsing,
 * volume, percentage and log escaping are tested as static functions, without a running server.
 */
#include "PlaybackFixtures.h"
#include "RemoteFixtures.h"
#include "remote/SVRemotePages.h"

#include "bottombar/SVMacBottomBarViewController.h"
#include "playback/SVMacPlaybackStageViewController.h"
#include "preferences/SVPrefs.h"
#include "window/SVMacDocumentWindowController.h"

#include "engine/SVEngineMediaObject.h"
#include "engine/SVEngineSlideObject.h"
#include "engine/SVPlaybackEngine.h"
#include "platform/foundation/LogCategories.h"
#include "slideshow/SVChapterObject.h"
#include "support/LogCapture.h"
#include "text/SVAttributedString.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QNetworkInterface>
#include <QSet>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <limits>

namespace {

using playbackfixtures::WindowShow;
using remotefixtures::Command;
using remotefixtures::PageSocket;
using remotefixtures::RunningServer;
using remotefixtures::server;
using State = SVEngineState;

// The selector that takes the place of an element id in setWidth commands. The slide commands and
// the progress tests share it, so both expect the same target.
const QString progress = QStringLiteral(".primary .progress-elapsed");

// Builds what a page is told when the current slide changes, in the order of sending, because the
// tests compare whole vectors. With 2 and "startChapter" it gives five commands: the preview image
// of slide 2, makePrimary and scrollTo for "slide-2", the width reset to 0% and selectChapter.
std::vector<Command> slideCommands(int index, const QString &chapter)
{
    const QString n = QString::number(index);
    std::vector<Command> commands{
        {QStringLiteral("setInnerHTML"), QStringLiteral("thumbnail"),
         QStringLiteral("<IMG src='/document/current/slides/") + n + QStringLiteral("/preview'>")},
        {QStringLiteral("makePrimary"), QStringLiteral("slide-") + n, {}},
        {QStringLiteral("scrollTo"), QStringLiteral("slide-") + n, {}},
        {QStringLiteral("setWidth"), progress, QStringLiteral("0%")}};
    // Tests for null, not for empty: {} or QString() leaves selectChapter out and gives four
    // commands, while an empty but non-null string would still add one.
    if (!chapter.isNull())
        commands.push_back({QStringLiteral("selectChapter"), chapter, {}});
    return commands;
}

// GoogleTest builds a new fixture object for each test, so the running member is constructed
// before every test body and destroyed after it. Tests on bare static functions use plain TEST and
// go without it.
class RemoteServer : public ::testing::Test {
protected:
    RunningServer running;
};

// Passing false to get sends the request without the pairing, so here only a key in the address
// can let a page through. A missing key and a wrong one must both end in 403.
TEST_F(RemoteServer, PagesNeedTheKeyAndSetTheCookieThatLaterRequestsCarry)
{
    ASSERT_TRUE(server().isRunning()) << server().startError().toStdString();
    const QByteArray page = "/" + SVRemoteWebServer::iPhoneHTML.toLatin1();
    EXPECT_EQ(running.get(page, false).status, 403);
    EXPECT_EQ(running.get("/remote-ipad.html?key=0123", false).status, 403);

    const QUrl address = server().remoteURL();
    ASSERT_TRUE(address.isValid()) << server().remoteAddress().toStdString();
    EXPECT_EQ(address.scheme(), u"http");
    // The page requested last, the phone page before any.
    EXPECT_EQ(address.path(), QStringLiteral("/") + server().remoteHTML());
    // The query of remoteURL carries the key, and the request has no cookie. A 200 therefore shows
    // that the announced address is enough to pair, and the answer hands out the cookie for what
    // follows.
    const auto answer = running.get(page + "?" + address.query().toLatin1(), false);
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("content-type"), "text/html; charset=utf-8");
    const QByteArray cookie = answer.header("set-cookie");
    EXPECT_TRUE(cookie.startsWith("pairing=" + server().pairingKey().toLatin1())) << cookie.constData();
    EXPECT_TRUE(cookie.contains("HttpOnly") && cookie.contains("SameSite=Strict")) << cookie.constData();
    // No document: the empty page.
    EXPECT_EQ(answer.body, SVRemoteEmptyHTML::html().toUtf8());

    // Status and the page assets stay open.
    EXPECT_EQ(running.get("/status", false).body, "Server is running");
    for (const QByteArray asset : {"/script.js", "/iPhone.css", "/iPad.css", "/toolbar.css", "/play.png"}) {
        const auto served = running.get(asset, false);
        EXPECT_EQ(served.status, 200) << asset.constData();
        EXPECT_FALSE(served.body.isEmpty()) << asset.constData();
    }
    EXPECT_EQ(running.get("/script.js", false).header("content-type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(running.get("/play.png", false).header("content-type"), "image/png");
    // Climbing out of the asset folder must fail in plain form, with encoded dots (%2e%2e) and
    // with an encoded slash (%2f). Decoding the path after the check instead of before would let
    // the last two through.
    for (const QByteArray missing : {"/nothing.js", "/../script.js", "/%2e%2e/script.js", "/a%2fscript.js"})
        EXPECT_EQ(running.get(missing, false).status, 404) << missing.constData();
}

// Follows one show through several requests, so the order of steps matters: each later page must
// reflect a change made after the earlier one was rendered.
TEST_F(RemoteServer, PagesRenderTheShowAsItIsAtTheRequest)
{
    WindowShow show(3);
    // The angle brackets and the ampersand are there to prove escaping: the page must contain
    // &lt;hello&gt; and &amp;, or notes could inject markup into it.
    show.document->slideObjects()[1]->setNotes(SVAttributedString(QStringLiteral("Say <hello> & wave")));
    server().setCurrentDocument(show.document);
    // The playhead moves before any page connects, so slide 2 is what the new socket hears without
    // asking.
    show.controller().setPlayhead(2, false, false);
    PageSocket page(running.port());
    ASSERT_TRUE(page.connected());
    // A page that connects hears the current slide at once: the follow-up of its request came too early.
    auto connectedCommands = slideCommands(2, QStringLiteral("startChapter"));
    // The raw list in heard keeps the end-of-call marker, so it is added here by hand. The lists
    // returned by page.after come without it.
    connectedCommands.push_back({QStringLiteral("end-of-call"), {}, {}});
    EXPECT_EQ(page.heard, connectedCommands);

    // Remembers how much was heard so far, so that the comparison below covers the commands caused
    // by the HTTP request alone.
    const size_t before = page.heard.size();
    const auto phone = running.get("/remote-iphone.html");
    ASSERT_EQ(phone.status, 200);
    EXPECT_TRUE(phone.body.contains("Say &lt;hello&gt; &amp; wave")) << phone.body.constData();
    EXPECT_TRUE(phone.body.contains("id=\"button-succ\" class=\"button \""));
    // The request's own follow-up: the current slide to every page.
    ASSERT_TRUE(testsupport::spinUntil([&] { return page.heard.size() >= before + 5; }));
    EXPECT_EQ(std::vector<Command>(page.heard.begin() + qsizetype(before), page.heard.end()),
              slideCommands(2, QStringLiteral("startChapter")));

    // A state reported after the routes were installed shows in the next page.
    server().setState(State::waiting);
    EXPECT_TRUE(running.get("/remote-iphone.html").body.contains("id=\"button-succ\" class=\"button pulse\""));
    // Read before the tablet page is requested. That request then changes which page the announced
    // address names, as the check of remoteURL shows.
    EXPECT_EQ(server().remoteHTML(), SVRemoteWebServer::iPhoneHTML);
    const auto tablet = running.get("/remote-ipad.html");
    ASSERT_EQ(tablet.status, 200);
    EXPECT_TRUE(tablet.body.contains("class=\"list\""));
    EXPECT_TRUE(server().remoteURL().toString().contains(QStringLiteral("/remote-ipad.html?key=")));

    // Switched off while still answering: the pages are not there.
    platform::prefs().setValue(QString::fromLatin1(SVRemoteWebServer::enabledKey), false);
    const auto off = running.get("/remote-iphone.html");
    EXPECT_EQ(off.status, 404);
    EXPECT_TRUE(off.body.isEmpty());
}

// The refused socket must not be counted either: of the two attempts only the one with the key
// appears in sockets().
TEST_F(RemoteServer, AWebSocketNeedsTheKeyAndTheOnePath)
{
    PageSocket without(running.port(), false);
    EXPECT_FALSE(without.connected());
    PageSocket with(running.port());
    EXPECT_TRUE(with.connected());
    EXPECT_EQ(server().sockets().size(), 1);
}

// The rule behind the table: the text is split at '=' and empty parts are dropped, and only
// exactly two parts count as id and value. So "a==b" gives a and b, while "volumeSlider=" has one
// part and "a=b=c" three, and both stay whole as the id with no value.
TEST(RemoteMessages, SplitIntoIdAndValueOnlyWhenThereAreTwoFields)
{
    const struct {
        QString text, id, value;
    } cases[] = {
        {QStringLiteral("button-play-pause"), QStringLiteral("button-play-pause"), {}},
        {QStringLiteral("volumeSlider=40"), QStringLiteral("volumeSlider"), QStringLiteral("40")},
        {QStringLiteral("volumeSlider="), QStringLiteral("volumeSlider="), {}},
        {QStringLiteral("a=b=c"), QStringLiteral("a=b=c"), {}},
        {QStringLiteral("=5"), QStringLiteral("=5"), {}},
        {QStringLiteral("a==b"), QStringLiteral("a"), QStringLiteral("b")},
        {QString(), QString(), {}},
    };
    for (const auto &c : cases) {
        const auto [id, value] = SVRemoteWebServer::parsedMessage(c.text);
        EXPECT_EQ(id, c.id) << c.text.toStdString();
        EXPECT_EQ(value, c.value) << c.text.toStdString();
    }
}

// The number is a percentage, divided by 100 and held to 0 through 1: "250" gives 2.5 and ends at
// 1, "-3" ends at 0. Text that yields no usable number counts as 1 percent, hence 0.01 and not
// silence. "1e999" belongs there because its conversion overflows and is reported as failed,
// whereas "inf" is read as infinity and held to 1.
TEST(RemoteMessages, TheVolumeTextBecomesAVolumeWithinZeroAndOne)
{
    const struct {
        QString text;
        double volume;
    } cases[] = {
        {QStringLiteral("40"), 0.4},
        {QStringLiteral("100"), 1.0},
        {QStringLiteral("0"), 0.0},
        {QStringLiteral("loud"), 0.01},
        {QString(), 0.01},
        {QStringLiteral("nan"), 0.01},
        {QStringLiteral("250"), 1.0},
        {QStringLiteral("-3"), 0.0},
        {QStringLiteral("inf"), 1.0},
        {QStringLiteral("1e999"), 0.01},
        {QStringLiteral("12.5"), 0.125},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(SVRemoteWebServer::masterVolume(c.text), c.volume) << c.text.toStdString();
}

TEST_F(RemoteServer, MessagesRunTheirActionsAndUnknownOnesAreLogged)
{
    WindowShow show(2);
    server().setCurrentDocument(show.document);
    // Rendering a page registers its toolbar's actions, the slider's among them.
    ASSERT_EQ(running.get("/remote-iphone.html").status, 200);
    PageSocket page(running.port());
    ASSERT_TRUE(page.connected());
    QStringList ran;
    // An id containing '=' can be reached because a message of three fields is not split. The
    // action then runs with an empty value, which leaves "abc:" in the list.
    server().registerAction(QStringLiteral("a=b=c"),
                            [&](const QString &value) { ran << QStringLiteral("abc:") + value; });
    // Registers another action from inside a running one. A lock that the same thread could not
    // take twice would hang here.
    server().registerAction(QStringLiteral("probe"), [&](const QString &value) {
        ran << QStringLiteral("probe:") + value;
        // The lock is the same thread's: an action may register another.
        server().registerAction(QStringLiteral("later"), [](const QString &) {});
    });
    testsupport::LogCapture log(platform::logPlayback());
    page.socket->sendTextMessage(QStringLiteral("a=b=c"));
    page.socket->sendTextMessage(QStringLiteral("probe=7"));
    page.socket->sendBinaryMessage("probe=8");
    page.socket->sendTextMessage(QStringLiteral("nobody=1"));
    // The bottom bar's volume follows the slider.
    page.socket->sendTextMessage(QStringLiteral("volumeSlider=40"));
    // Messages on one socket arrive in order. Once "nobody=1" is in the log, the three frames sent
    // before it have been dealt with, so the later check of ran can also rule out the binary
    // "probe=8".
    ASSERT_TRUE(testsupport::spinUntil([&] {
        return !log.linesContaining(QStringLiteral("Could not handle unknown message: 'nobody=1'")).isEmpty();
    }));
    // The slider message was sent after the unknown one and needs its own wait. It passes through
    // parsing, the registered slider action and the bottom bar, where "40" has become 0.4.
    ASSERT_TRUE(testsupport::spinUntil([&] {
        return std::abs(show.document->windowController()->bottomBarViewController()->masterVolume() - 0.4) < 1e-9;
    }));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("abc:"), QStringLiteral("probe:7")})) << "binary frames are ignored";
    EXPECT_TRUE(server().hasAction(QStringLiteral("later")));
    // Registering a null function removes the action, and executeAction reports by returning false
    // that nothing ran.
    server().registerAction(QStringLiteral("probe"), nullptr);
    EXPECT_FALSE(server().executeAction(QStringLiteral("probe"), {}));
}

TEST_F(RemoteServer, EachEngineStateShowsItsIconStopItemAndPulseOnce)
{
    PageSocket page(running.port());
    ASSERT_TRUE(page.connected());
    // The three commands of a state change in sending order: the icon of the play button, whether
    // stop is enabled, and whether the next button gains or loses its pulse.
    const auto stateCommands = [](const char *icon, const char *stop, const char *pulse) {
        return std::vector<Command>{{QStringLiteral("setInnerHTML"), QStringLiteral("button-play-pause"),
                                     QStringLiteral("<img src='%1.png'>").arg(QLatin1String(icon))},
                                    {QStringLiteral("setEnabled"), QStringLiteral("button-stop"), QLatin1String(stop)},
                                    {QLatin1String(pulse), QStringLiteral("button-succ"), QStringLiteral("pulse")}};
    };
    // The order of the cases matters. A state the server already holds is not announced, so each
    // case must differ from the one before it, and the check after the loop relies on stopping
    // being the last.
    const struct {
        State state;
        std::vector<Command> commands;
    } cases[] = {
        {State::playing, stateCommands("pause", "true", "removeClass")},
        {State::waiting, stateCommands("play", "true", "addClass")},
        {State::paused, stateCommands("play", "true", "removeClass")},
        {State::stopping, stateCommands("play", "false", "removeClass")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(page.after([&] { server().didChangeState(nullptr, c.state); }), c.commands) << int(c.state);
    EXPECT_TRUE(page.after([&] { server().didChangeState(nullptr, State::stopping); }).empty())
        << "the state it holds is not sent again";

    // Initializing adds a reload to the three commands. Reporting it a second time drops the
    // three, since the state is unchanged, but the reload is still sent.
    auto initializing = stateCommands("pause", "false", "removeClass");
    initializing.push_back({QStringLiteral("reload"), {}, {}});
    EXPECT_EQ(page.after([&] { server().didChangeState(nullptr, State::initializing); }), initializing);
    EXPECT_EQ(page.after([&] { server().didChangeState(nullptr, State::initializing); }),
              (std::vector<Command>{{QStringLiteral("reload"), {}, {}}}));

    // Stopping sends the state commands, then moves the pages to slide 0, then resets the
    // progress. The width is therefore set to 0% twice in a row: the slide commands end with it
    // when there is no chapter, and the reset adds its own. That makes eight commands.
    auto stopped = stateCommands("play", "false", "removeClass");
    for (const auto &command : slideCommands(0, {}))
        stopped.push_back(command);
    stopped.push_back({QStringLiteral("setWidth"), progress, QStringLiteral("0%")});
    EXPECT_EQ(page.after([&] { server().didChangeState(nullptr, State::stopped); }), stopped);
}

// With five slides the valid indices are 0 to 4, so 7 becomes 4 and -3 becomes 0. The chapter is
// set on slide 3 only, yet slide 4 names it as well: a slide belongs to the nearest chapter at or
// before it, and slides ahead of the first one count as "startChapter".
TEST_F(RemoteServer, TheCurrentSlideIsHeldToTheShowAndNamesItsChapter)
{
    WindowShow show(5);
    auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    chapter->setName(QStringLiteral("Second part"));
    show.document->slideObjects()[3]->setChapterObject(chapter);
    server().setCurrentDocument(show.document);
    PageSocket page(running.port());
    ASSERT_TRUE(page.connected());

    EXPECT_EQ(page.after([] { server().setSlideIndex(7); }), slideCommands(4, chapter->uuid()));
    EXPECT_EQ(page.after([] { server().setSlideIndex(-3); }), slideCommands(0, QStringLiteral("startChapter")));
    // An advance reported by the engine must lead to the same commands as setting the index
    // directly.
    EXPECT_EQ(page.after([] { server().didAdvance(nullptr, 3); }), slideCommands(3, chapter->uuid()));
    // The index has to be limited before it is narrowed. Cut to 32 bits first, the largest qint64
    // would turn into -1 and the pages would jump to slide 0 instead of the last one.
    EXPECT_EQ(page.after([] { server().setSlideIndex(std::numeric_limits<qint64>::max()); }),
              slideCommands(4, chapter->uuid()));
    // Without a document the pages are shown slide 0, and no chapter.
    server().setCurrentDocument(nullptr);
    EXPECT_EQ(page.after([] { server().setSlideIndex(2); }), slideCommands(0, QString()));
}

TEST_F(RemoteServer, ProgressVolumeAndTextSizeReachThePages)
{
    PageSocket page(running.port());
    ASSERT_TRUE(page.connected());
    // No engine: nothing has elapsed.
    EXPECT_EQ(page.after([] { server().displayProgress(nullptr, SVTime(3, 60)); }),
              (std::vector<Command>{{QStringLiteral("setWidth"), progress, QStringLiteral("0%")}}));
    // Volumes go out as whole percentages: 0.8 gives 80, and 0.005 is half a percent and rounds up
    // to 1.
    for (const auto &[volume, value] : std::vector<std::pair<double, QString>>{
             {0.8, QStringLiteral("80")}, {0.005, QStringLiteral("1")}, {0.0, QStringLiteral("0")}})
        EXPECT_EQ(page.after([&] { server().updateMasterVolumeSlider(volume); }),
                  (std::vector<Command>{{QStringLiteral("updateSliderValue"), QStringLiteral("volumeSlider"), value}}));
    // NaN has no percentage, so nothing is sent and the sliders keep their position.
    EXPECT_TRUE(
        page.after([] { server().updateMasterVolumeSlider(std::numeric_limits<double>::quiet_NaN()); }).empty());
    const std::vector<Command> reload{{QStringLiteral("reload"), {}, {}}};
    // Choosing a text size reloads the pages even when it is the size already set, unlike a
    // repeated engine state, whose button commands are held back.
    EXPECT_EQ(page.after([] { server().setFontSize(SVRemoteWebServer::fontSizeLarge); }), reload);
    EXPECT_EQ(page.after([] { server().setFontSize(SVRemoteWebServer::fontSizeLarge); }), reload)
        << "the same size again";
    // Without playback, reload announces and reloads.
    EXPECT_EQ(page.after([] { server().reload(); }), reload);
    // The JSON the pages parse, offset included.
    EXPECT_EQ(page.texts.last(),
              QStringLiteral("{\"command\":\"end-of-call\",\"id\":\"\",\"offset\":0,\"value\":\"\"}"));
}

// The fraction is multiplied by 100, rounded and held to 0 through 100: 0.994 is 99.4 and gives
// 99%, 0.995 is 99.5 and gives 100%. Values that are not finite give 0%, so infinity does not end
// at 100% as a merely large number like 958.44 does.
TEST(RemoteProgress, AFractionBecomesAWholePercentage)
{
    const struct {
        double fraction;
        const char *width;
    } cases[] = {{0.426, "43%"},
                 {0.5, "50%"},
                 {0.994, "99%"},
                 {0.995, "100%"},
                 {0.0, "0%"},
                 {1.5, "100%"},
                 {958.44, "100%"},
                 {-0.2, "0%"},
                 {std::numeric_limits<double>::quiet_NaN(), "0%"},
                 {std::numeric_limits<double>::infinity(), "0%"}};
    for (const auto &c : cases)
        EXPECT_EQ(SVRemoteWebServer::progressWidth(c.fraction), QLatin1String(c.width)) << c.fraction;
}

TEST_F(RemoteServer, SwitchingOffClosesEveryPageAndTheOldKeyPairsNoMore)
{
    // The cookie and the key are taken while the server is on, because switching it on again makes
    // a new key and these two serve as the outdated pairing.
    const QByteArray oldCookie = running.cookie();
    const QString oldKey = server().pairingKey();
    PageSocket page(running.port());
    ASSERT_TRUE(page.connected());
    server().setEnabled(false);
    EXPECT_FALSE(server().isRunning());
    EXPECT_FALSE(platform::prefs().boolValue(QString::fromLatin1(SVRemoteWebServer::enabledKey)));
    ASSERT_TRUE(testsupport::spinUntil([&] { return !page.connected(); }));
    // GoingAway tells the page that the server closed the connection on purpose, as opposed to a
    // link that broke.
    EXPECT_EQ(page.socket->closeCode(), QWebSocketProtocol::CloseCodeGoingAway);
    EXPECT_TRUE(testsupport::spinUntil([] { return server().sockets().isEmpty(); }));
    // Once switched off, start refuses, so only setEnabled(true) brings the server back in this
    // test.
    EXPECT_FALSE(server().start());
    // These two reports arrive while the server is off. If they were kept, the first page after
    // switching on would show a state from before.
    server().setSlideIndex(1);
    server().didChangeState(nullptr, State::playing);
    EXPECT_EQ(server().state(), State::initializing) << "reports while switched off are not taken";

    server().setEnabled(true);
    ASSERT_TRUE(server().isRunning());
    EXPECT_NE(server().pairingKey(), oldKey);
    // The old cookie is sent by hand through rawhttp. The next line tries the old key in the
    // address without a cookie, so both ways of pairing are shown to have ended.
    EXPECT_EQ(rawhttp::exchange(running.port(), rawhttp::get("/remote-iphone.html", oldCookie)).status, 403);
    EXPECT_EQ(running.get("/remote-iphone.html?key=" + oldKey.toLatin1(), false).status, 403);
    EXPECT_EQ(running.get("/remote-iphone.html").status, 200);
    // A page that scanned the new address hears what comes now.
    PageSocket again(running.port());
    ASSERT_TRUE(again.connected());
    EXPECT_EQ(again.after([] { server().updateMasterVolumeSlider(0.5); }),
              (std::vector<Command>{
                  {QStringLiteral("updateSliderValue"), QStringLiteral("volumeSlider"), QStringLiteral("50")}}));
}

TEST(RemoteMessages, TheLogShowsAnEscapedPrefixOfAMessage)
{
    // The second case passes its length of 5 explicitly (a, zero, b, newline, c). Without it the
    // zero character would end the text after the a.
    const struct {
        QString message;
        QString logged;
    } cases[] = {
        {QStringLiteral("nobody=1"), QStringLiteral("nobody=1")},
        {QString::fromUtf8("a\0b\nc", 5), QStringLiteral("a\\u{0}b\\u{a}c")},
        {QStringLiteral("it's a \\"), QStringLiteral("it\\'s a \\\\")},
        {QStringLiteral("Caf\u00e9\u202e"), QStringLiteral("Caf\u00e9\\u{202e}")},
        {QString(100, u'x'), QString(80, u'x') + QStringLiteral("… (100 characters)")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SVRemoteWebServer::loggableMessage(c.message), c.logged) << c.message.toStdString();
}

// Fifty unknown messages are sent in one go, and the log may neither fill up with lines nor hold
// long ones.
TEST_F(RemoteServer, AFloodOfUnknownMessagesLeavesAFewShortLinesASecond)
{
    PageSocket page(running.port());
    ASSERT_TRUE(page.connected());
    testsupport::LogCapture log(platform::logPlayback());
    // The length is 5 for "flood", 4090 zero characters and 1 for the exclamation mark: 4096 in
    // all, the number the log lines must quote.
    const QString unknown = QStringLiteral("flood") + QString(4 * 1024 - 6, QChar(0)) + u'!';
    for (int i = 0; i < 50; ++i)
        page.socket->sendTextMessage(unknown);
    // Sent last on the same socket, so it is handled after the whole flood. Counting the lines
    // before it shows up would miss some.
    page.socket->sendTextMessage(QStringLiteral("volumeSlider=40"));
    const QString marker = QStringLiteral("Could not handle unknown message");
    // The known message behind the flood marks its end.
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return !log.linesContaining(QStringLiteral("message:) volumeSlider=40")).isEmpty(); }));
    const QStringList logged = log.linesContaining(marker);
    ASSERT_FALSE(logged.isEmpty());
    // The flood may straddle the turn of a second, no more.
    EXPECT_LE(logged.size(), 2 * SVRemoteWebServer::maxUnknownMessagesLoggedPerSecond);
    for (const QString &line : logged) {
        // Each zero character takes five characters once escaped, so a line under 400 shows that
        // only a short prefix of the 4096 is written.
        EXPECT_LT(line.size(), 400) << line.toStdString();
        EXPECT_FALSE(line.contains(QChar(0)));
        EXPECT_TRUE(line.contains(QStringLiteral("flood\\u{0}"))) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("(4096 characters)"))) << line.toStdString();
    }
    // A second later the next one is logged, with the count of those left out.
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(1100));
    page.socket->sendTextMessage(QStringLiteral("nobody=2"));
    ASSERT_TRUE(testsupport::spinUntil([&] { return !log.linesContaining(QStringLiteral("'nobody=2'")).isEmpty(); }));
    EXPECT_TRUE(log.linesContaining(QStringLiteral("'nobody=2'")).front().contains(QStringLiteral("more not logged)")));
}

// A failed start must leave the server stopped, keep a reason for the user and notify observers,
// and a later start on a free port must clear the reason again.
TEST_F(RemoteServer, AStartOnAPortInUseIsToldAndRetriedLater)
{
    QTcpServer taken;
    // Without a port number the system picks a free one. Holding it open in taken is what makes
    // the start below fail.
    ASSERT_TRUE(taken.listen(QHostAddress::Any));
    // The fixture has the server running already, so it is stopped first to make the next start a
    // real attempt.
    server().stop();
    int notices = 0;
    auto observation = server().objectWillChange().sink([&] { ++notices; });
    EXPECT_FALSE(server().start(taken.serverPort()));
    EXPECT_FALSE(server().isRunning());
    EXPECT_FALSE(server().startError().isEmpty());
    EXPECT_TRUE(server().startProblem().contains(QString::number(taken.serverPort())))
        << server().startProblem().toStdString();
    EXPECT_TRUE(server().startProblem().contains(QStringLiteral("in use")));
    EXPECT_GE(notices, 1);
    // Port 0 leaves the choice to the system, so the retry cannot meet the occupied port.
    EXPECT_TRUE(server().start(0));
    EXPECT_TRUE(server().startError().isEmpty());
    EXPECT_TRUE(server().startProblem().isEmpty());
}

// A port that was free a moment ago.
int freePort()
{
    // The socket closes when it goes out of scope at the return, which frees the port for the
    // caller. Nothing reserves it from then on.
    QTcpServer probe;
    probe.listen(QHostAddress::Any);
    return probe.serverPort();
}

TEST_F(RemoteServer, ThePortIsAPreferenceAndMovingItMovesTheServer)
{
    const QString key = SVPrefs::remotePortKey;
    // The stored port is kept and written back at the end, because the test removes and overwrites
    // the preference.
    const QVariant stored = platform::prefs().value(key);
    platform::prefs().removeObject(key);
    EXPECT_EQ(SVPrefs::shared().remotePort(), SVRemoteWebServer::defaultPort);
    // Zero, a number above the highest port 65535 and text that is no number all fall back to the
    // default port. Zero is fine for start, where it means any free port, but not as a preference.
    for (const QVariant &bad : {QVariant(0), QVariant(70000), QVariant(QStringLiteral("x"))}) {
        platform::prefs().setValue(key, bad);
        EXPECT_EQ(SVPrefs::shared().remotePort(), SVRemoteWebServer::defaultPort) << bad.toString().toStdString();
    }

    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any));
    // Takes away the fixed listening port so that the preference decides. Setting it to 0 at the
    // end puts an arbitrary free port back in force.
    server().setListeningPort(std::nullopt);
    // Changing the preference restarts the server at once, here onto an occupied port. It then
    // stays down with a problem to show, and the next change has to start it again from that
    // stopped state.
    SVPrefs::shared().setRemotePort(taken.serverPort());
    EXPECT_FALSE(server().isRunning());
    EXPECT_FALSE(server().startProblem().isEmpty());
    const int port = freePort();
    SVPrefs::shared().setRemotePort(port);
    EXPECT_TRUE(server().isRunning()) << server().startProblem().toStdString();
    EXPECT_EQ(server().port(), port);
    EXPECT_EQ(rawhttp::exchange(port, rawhttp::get("/status")).status, 200);
    EXPECT_TRUE(server().remoteAddress().contains(u':' + QString::number(port) + u'/'));
    server().setListeningPort(0);
    platform::prefs().setValue(key, stored);
}

// Two passes in opposite directions: the first checks that every listed address is valid, usable
// and listed once, the second that no IPv4 address of a running interface is missing.
TEST_F(RemoteServer, ThePageAddressesAreTheMachinesNetworkAddressesWithPortPageAndKey)
{
    // The addresses name the page requested last (in this process, perhaps by an earlier test).
    ASSERT_EQ(running.get("/remote-iphone.html").status, 200);
    const QList<QUrl> urls = server().pageURLs();
    QSet<QString> hosts;
    bool ipv6Seen = false;
    for (const QUrl &url : urls) {
        const QHostAddress host(url.host());
        ASSERT_FALSE(host.isNull()) << url.toString().toStdString();
        EXPECT_FALSE(host.isLoopback());
        EXPECT_FALSE(host.isLinkLocal()) << "a browser cannot open an address without its interface";
        const bool ipv6 = host.protocol() == QAbstractSocket::IPv6Protocol;
        EXPECT_FALSE(ipv6Seen && !ipv6) << "IPv4 addresses come first";
        // Stays true once an IPv6 address has come by, so any IPv4 address after it breaks the
        // expected order.
        ipv6Seen |= ipv6;
        EXPECT_TRUE(QNetworkInterface::allAddresses().contains(host));
        EXPECT_EQ(url.port(), server().port());
        EXPECT_EQ(url.path(), QStringLiteral("/remote-iphone.html"));
        EXPECT_EQ(url.query(), QStringLiteral("key=") + server().pairingKey());
        EXPECT_FALSE(hosts.contains(url.host())) << "each address once";
        hosts.insert(url.host());
    }
    // Every IPv4 address of an interface that is up is there.
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        // Interfaces that are down or loopback are skipped, since another device could not reach
        // the server through them.
        if (!interface.flags().testFlag(QNetworkInterface::IsRunning) ||
            interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            // Only IPv4 is required here. Link-local IPv6 addresses are left out of the list on
            // purpose, so asking for every address of an interface would fail.
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                EXPECT_TRUE(hosts.contains(entry.ip().toString())) << entry.ip().toString().toStdString();
            }
        }
    }
    server().setEnabled(false);
    EXPECT_TRUE(server().pageURLs().isEmpty()) << "no address while nothing listens";
}

TEST_F(RemoteServer, TheAnnouncedAddressesAreTheHostsThenEachIPv4AddressOnce)
{
    // The address is built by hand with the server's own host name, so the expected results do not
    // depend on the real port or key. Only the host may change in the generated ones: port, path
    // and query are carried over.
    const QUrl url(QStringLiteral("http://") + server().host() + QStringLiteral(":50000/remote-ipad.html?key=ab"));
    const QList<QUrl> generated =
        server().generateURLs(url, {QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.5")});
    ASSERT_EQ(generated.size(), 2);
    EXPECT_EQ(generated[0].toString(), QStringLiteral("http://192.168.1.20:50000/remote-ipad.html?key=ab"));
    EXPECT_EQ(generated[1].toString(), QStringLiteral("http://10.0.0.5:50000/remote-ipad.html?key=ab"));

    const QStringList addresses = server().resolveIPAddresses(server().host());
    EXPECT_TRUE(addresses.contains(QStringLiteral("127.0.0.1")));
    // A set drops duplicates, so equal sizes mean that each address was listed once.
    EXPECT_EQ(QSet<QString>(addresses.begin(), addresses.end()).size(), addresses.size());
    for (const QString &address : addresses)
        EXPECT_FALSE(address.contains(u':')) << address.toStdString();

    EXPECT_EQ(SVRemoteWebServer::urlsMessage({url, generated[0]}),
              "{\"urls\":[\"" + url.toString().toUtf8() + "\",\"http://192.168.1.20:50000/remote-ipad.html?key=ab\"]}");
    EXPECT_EQ(SVRemoteWebServer::urlsMessage({}), "{\"urls\":[]}");

    // With no companion device the peer link logs the message and drops it.
    WindowShow show(1);
    server().setCurrentDocument(show.document);
    testsupport::LogCapture log(platform::logGeneral());
    server().sendURL();
    // The announcement is logged as one line of JSON in which the key is replaced by an ellipsis.
    // Searching the whole capture for the real key then makes sure that no other line gives it
    // away.
    const QStringList announced = log.linesContaining(QStringLiteral("sendURLs(_:) {\"urls\":[\"http://"));
    ASSERT_EQ(announced.size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(announced.front().contains(QStringLiteral("?key=\u2026")));
    EXPECT_TRUE(log.linesContaining(server().pairingKey()).isEmpty()) << "the key is never logged";
    EXPECT_FALSE(log.linesContaining(QStringLiteral("connectedPeers is empty")).isEmpty());
}

// With a single screen there is none to spare for the show, so bestPlaybackScreen gives null and
// play starts the preview inside the window instead of fullscreen playback.
TEST_F(RemoteServer, PlayPauseWithoutPlaybackStartsThePreviewOnTheOnlyScreen)
{
    WindowShow show(2);
    server().setCurrentDocument(show.document);
    EXPECT_EQ(server().bestPlaybackScreen(), nullptr) << "one screen, the window's";
    EXPECT_EQ(server().playhead(), 0);
    server().handlePlayPause();
    const auto stage = show.document->windowController()->playbackStageViewController();
    ASSERT_TRUE(stage);
    EXPECT_FALSE(stage->isFullscreenPlayback());
    // While playback runs the pages are not asked to reload.
    ASSERT_TRUE(server().engine());
    PageSocket page(running.port());
    EXPECT_TRUE(page.after([] { server().reload(); }).empty());
    server().handleStop();
    show.document->stopRunningPlayback();
}

} // namespace

namespace {

// The phone's previous button, tapped while the show plays its second slide, takes it back to the first:
// the slide starts again, its photo coming in and staying, not the background alone.
TEST_F(RemoteServer, ThePreviousButtonTakesThePlayingShowBackToTheFirstSlideWithItsPhoto)
{
    using Phase = SVEngineMediaObjectPhase;
    WindowShow show(2, {Qt::red, Qt::yellow});
    server().setCurrentDocument(show.document);
    // Rendering a page registers its toolbar's buttons.
    ASSERT_EQ(running.get("/remote-iphone.html").status, 200);
    PageSocket page(running.port());
    ASSERT_TRUE(page.connected());
    show.playback().preparePreviewPlayback();
    const auto stage = show.document->windowController()->playbackStageViewController();
    ASSERT_TRUE(stage);
    playbackfixtures::FrameStepper frames{stage->playbackEngine()};
    const auto &engine = frames.engine;
    ASSERT_TRUE(frames.until([&] { return engine->currentValues().state == State::playing; }));
    // Well into the second slide: the first one's photo has gone.
    const double second = engine->slideObjects()[1]->checkpointTime().seconds();
    ASSERT_TRUE(frames.until([&] {
        const SVEngineValues values = engine->currentValues();
        return values.currentSlideIndex == 1 && values.currentSlideshowTime.seconds() > second + 2.0;
    }));
    const auto photo = engine->slideObjects()[0]->mediaObjects().front();
    // The photo has to be gone before the button is tapped. If it were still on stage, finding it
    // there afterwards would prove nothing.
    ASSERT_FALSE(engine->currentMediaObjects().contains(photo));

    page.socket->sendTextMessage(QStringLiteral("button-prev"));
    ASSERT_TRUE(frames.until([&] { return engine->currentValues().currentSlideIndex == 0; }));
    EXPECT_LT(engine->currentValues().currentSlideshowTime.seconds(), 0.1) << "the first slide starts again";
    // Collects the phase and time of each bad frame instead of stopping at the first, so that a
    // failure shows when the photo was missing and for how long.
    QStringList wrong;
    for (int frame = 0; frame < 90; ++frame) {
        frames.until([] { return true; });
        const Phase phase = photo->phase();
        // Both conditions are needed: the photo must be coming in or active, and the engine must
        // also list it among its current media.
        if ((phase != Phase::incoming && phase != Phase::active) || !engine->currentMediaObjects().contains(photo))
            wrong << QStringLiteral("%1 at %2 s")
                         .arg(toString(phase))
                         .arg(engine->currentValues().currentSlideshowTime.seconds(), 0, 'f', 2);
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(engine->currentValues().currentSlideIndex, 0);
    server().handleStop();
    show.document->stopRunningPlayback();
}

// The front window decides the current document as long as the server has no engine. A new
// document reloads the pages, the one already held sends nothing, and during playback a change of
// window is ignored.
TEST_F(RemoteServer, TheWindowInFrontGivesTheCurrentDocumentButNotWhileItPlays)
{
    WindowShow first(2);
    WindowShow second(2);
    PageSocket page(running.port());
    ASSERT_TRUE(page.connected());
    const std::vector<Command> reload{{QStringLiteral("reload"), {}, {}}};
    EXPECT_EQ(page.after([&] { server().documentWindowDidBecomeMain(first.document); }), reload);
    EXPECT_EQ(server().currentDocument(), first.document);
    EXPECT_TRUE(page.after([&] { server().documentWindowDidBecomeMain(first.document); }).empty())
        << "the document it holds already";

    first.playback().preparePreviewPlayback();
    ASSERT_TRUE(server().engine());
    server().documentWindowDidBecomeMain(second.document);
    EXPECT_EQ(server().currentDocument(), first.document) << "not while the current one plays";
    first.document->stopRunningPlayback();
    // The engine may outlast the stop call for a moment. Until it is gone the second window would
    // be refused like before, so the test waits for that.
    ASSERT_TRUE(testsupport::spinUntil([] { return !server().engine(); }));
    server().documentWindowDidBecomeMain(second.document);
    EXPECT_EQ(server().currentDocument(), second.document);

    // The current document's window gone: the pages reload, to the empty page.
    size_t before = 0;
    {
        // The inner scope destroys this show, and its window with it, at the closing brace. That
        // is the event under test.
        WindowShow third(1);
        server().documentWindowDidBecomeMain(third.document);
        // An empty action lets the commands caused by switching to the third document arrive
        // first. Only then is the count taken, so the reload found below can only come from the
        // window going away.
        page.after([] {});
        before = page.heard.size();
    }
    EXPECT_TRUE(testsupport::spinUntil([&] {
        return std::any_of(page.heard.begin() + qsizetype(before), page.heard.end(),
                           [](const Command &command) { return command.command == u"reload"; });
    }));
    EXPECT_FALSE(server().currentDocument());
}

} // namespace
