#include "BrowserDriver.h"
#include "PlaybackFixtures.h"
#include "RemoteFixtures.h"

#include "bottombar/SVMacBottomBarViewController.h"
#include "playback/SVMacPlaybackStageViewController.h"
#include "window/SVMacDocumentWindowController.h"

#include "engine/SVPlaybackEngine.h"
#include "engine/SVTime.h"
#include "text/SVAttributedString.h"

#include <gtest/gtest.h>

namespace {

using browserdriver::Browser;
using playbackfixtures::WindowShow;
using remotefixtures::RunningServer;
using remotefixtures::server;

// The offscreen stage shows nothing by itself: the test is its display and steps the engine's frames.
struct Frames {
    const WindowShow &show;
    SVTime now{0, 60};

    std::shared_ptr<SVPlaybackEngine> engine() const
    {
        const auto stage = show.document->windowController()->playbackStageViewController();
        return stage ? stage->playbackEngine() : nullptr;
    }
    void step()
    {
        if (const auto running = engine()) {
            now = now + SVTime(1, 60);
            running->setCurrentSystemTime(now);
            running->render();
        }
    }
};

TEST(RemoteBrowser, APhoneAndATabletPageSteerThePlayingShow)
{
    RunningServer running;
    ASSERT_TRUE(server().isRunning()) << server().startError().toStdString();
    WindowShow show(3);
    for (int index = 0; index < 3; ++index)
        show.document->slideObjects()[size_t(index)]->setNotes(
            SVAttributedString(QStringLiteral("Notes of slide %1 & <more>").arg(index + 1)));
    server().setCurrentDocument(show.document);
    show.document->windowController()->bottomBarViewController()->setMasterVolume(1.0);

    Browser browser;
    ASSERT_TRUE(browser.problem().isEmpty()) << browser.problem().toStdString();
    Frames frames{show};
    const auto step = [&] { frames.step(); };

    // The phone page from the paired address (the key in it, as the QR code carries it).
    // The announced address names the page requested last, which an earlier test may have made the tablet's.
    QUrl phone = server().remoteURL();
    phone.setPath(u'/' + SVRemoteWebServer::iPhoneHTML);
    const QList<QUrl> paired = server().generateURLs(phone, {QStringLiteral("127.0.0.1")});
    ASSERT_EQ(paired.size(), 1);
    browser.navigate(paired.front().toString());
    ASSERT_TRUE(browser.waitUntil(QStringLiteral("typeof socket !== 'undefined' && socket !== null && "
                                                 "socket.readyState === 1")))
        << browser.evaluate(QStringLiteral("document.documentElement.outerHTML")).toString().toStdString();
    EXPECT_EQ(browser.evaluate(QStringLiteral("document.getElementById('slide-0').textContent")).toString(),
              QStringLiteral("Notes of slide 1 & <more>"));

    // Play starts the preview playback, offscreen; the page shows pause once the engine plays.
    browser.evaluate(
        QStringLiteral("window.reloadMark = 1; document.getElementById('button-play-pause').click(); true"));
    ASSERT_TRUE(testsupport::spinUntil([&] { return frames.engine() != nullptr; }));
    ASSERT_TRUE(testsupport::spinUntil(
        [&] {
            step();
            return frames.engine()->currentValues().state == SVEngineState::playing;
        },
        std::chrono::seconds(30)));
    // The engine's start has the pages reload; the new page connects again before it is tapped.
    EXPECT_TRUE(
        browser.waitUntil(QStringLiteral("window.reloadMark === undefined && document.readyState === 'complete' "
                                         "&& typeof socket !== 'undefined' && socket !== null && "
                                         "socket.readyState === 1"),
                          step));
    EXPECT_TRUE(browser.waitUntil(
        QStringLiteral("document.getElementById('button-play-pause').innerHTML.indexOf('pause.png') >= 0"), step));
    EXPECT_TRUE(browser.waitUntil(
        QStringLiteral("!document.getElementById('button-stop').classList.contains('disabled')"), step));

    // Next: the engine goes to slide 2, the page's thumbnail, current slide and progress follow.
    browser.evaluate(QStringLiteral("document.getElementById('button-succ').click(); true"));
    ASSERT_TRUE(testsupport::spinUntil(
        [&] {
            step();
            return frames.engine()->currentValues().currentSlideIndex == 1;
        },
        std::chrono::seconds(30)));
    EXPECT_TRUE(browser.waitUntil(
        QStringLiteral(
            "document.getElementById('thumbnail').innerHTML.indexOf('/document/current/slides/1/preview') >= 0"),
        step))
        << browser
               .evaluate(QStringLiteral("'socket ' + (socket ? socket.readyState : 'none') + ' at ' + location.href + "
                                        "' ' + performance.getEntriesByType('navigation')[0].type"))
               .toString()
               .toStdString()
        << " sockets " << server().sockets().size();
    EXPECT_TRUE(browser.waitUntil(QStringLiteral("document.getElementById('slide-1').classList.contains('primary') && "
                                                 "document.getElementById('slide-0').classList.contains('secondary')"),
                                  step));
    // Scrolled to, the current slide's notes stand right below the thumbnail that stays on top, not under it.
    const QString notesBelowThumbnail =
        QStringLiteral("(function(){var n = document.getElementById('slide-1').getBoundingClientRect();"
                       "var t = document.getElementById('current-slide').getBoundingClientRect();"
                       "return n.height > 0 && Math.abs(n.top - t.bottom) < 1;})()");
    EXPECT_TRUE(browser.waitUntil(notesBelowThumbnail, step))
        << browser
               .evaluate(QStringLiteral("'notes at ' + document.getElementById('slide-1').getBoundingClientRect().top "
                                        "+ ', thumbnail ends at ' + "
                                        "document.getElementById('current-slide').getBoundingClientRect().bottom"))
               .toString()
               .toStdString();
    EXPECT_TRUE(browser.waitUntil(QStringLiteral("(function(){var w = document.querySelector('#current-slide "
                                                 ".progress-elapsed').style.width; return w !== '' && w !== '0%';})()"),
                                  step));

    // The slider at 40 sets the master volume to 0.4.
    browser.evaluate(QStringLiteral("var s = document.getElementById('volumeSlider'); s.value = 40; "
                                    "s.dispatchEvent(new Event('input')); true"));
    EXPECT_TRUE(testsupport::spinUntil([&] {
        step();
        return std::abs(show.document->windowController()->bottomBarViewController()->masterVolume() - 0.4) < 1e-9;
    }));

    // Large: the page reloads itself with 32-point notes.
    browser.evaluate(
        QStringLiteral("window.reloadMark = 1; document.getElementById('button-text-large').click(); true"));
    EXPECT_TRUE(
        browser.waitUntil(QStringLiteral("window.reloadMark === undefined && document.readyState === 'complete' "
                                         "&& document.getElementById('slide-0').getAttribute('style') === "
                                         "'font-size: 32.0pt;'"),
                          step));
    EXPECT_EQ(server().fontSize(), SVRemoteWebServer::fontSizeLarge);
    EXPECT_EQ(browser.evaluate(QStringLiteral("document.getElementById('button-text-large').className")).toString(),
              QStringLiteral("popup-menu-item checkmark"));

    // The tablet page, by its layout item, lists every slide's notes.
    browser.evaluate(QStringLiteral("document.getElementById('button-extended-view').click(); true"));
    EXPECT_TRUE(browser.waitUntil(
        QStringLiteral(
            "document.querySelectorAll('#teleprompter.list .notes').length === 3 && "
            "document.querySelectorAll('#teleprompter .notes')[2].textContent === 'Notes of slide 3 & <more>'"),
        step));
    EXPECT_TRUE(browser.waitUntil(QStringLiteral("typeof socket !== 'undefined' && socket !== null && "
                                                 "socket.readyState === 1"),
                                  step));
    // The tablet's notes are as large as the text size chosen: 32 points are 42.67 CSS pixels.
    const QString tabletNotesSize =
        QStringLiteral("parseFloat(getComputedStyle(document.querySelector('#slide-0 .notes')).fontSize)");
    EXPECT_NEAR(browser.evaluate(tabletNotesSize).toDouble(), 32.0 * 4 / 3, 0.1)
        << browser.evaluate(QStringLiteral("document.getElementById('slide-0').outerHTML")).toString().toStdString();
    // Chosen on the tablet itself, Small makes its notes 16 points (21.33 pixels).
    browser.evaluate(
        QStringLiteral("window.reloadMark = 1; document.getElementById('button-text-small').click(); true"));
    EXPECT_TRUE(
        browser.waitUntil(QStringLiteral("window.reloadMark === undefined && document.readyState === 'complete' "
                                         "&& document.querySelector('#slide-0 .notes') !== null"),
                          step));
    EXPECT_NEAR(browser.evaluate(tabletNotesSize).toDouble(), 16.0 * 4 / 3, 0.1)
        << browser.evaluate(QStringLiteral("document.getElementById('slide-0').outerHTML")).toString().toStdString();
    EXPECT_EQ(server().fontSize(), SVRemoteWebServer::fontSizeSmall);

    // Without the key (another host name, so no cookie): the page is forbidden and no WebSocket opens.
    browser.navigate(QStringLiteral("http://localhost:%1/%2").arg(running.port()).arg(SVRemoteWebServer::iPhoneHTML));
    EXPECT_TRUE(browser.waitUntil(QStringLiteral("document.readyState === 'complete' && "
                                                 "document.body.textContent === 'Forbidden'"),
                                  step));
    EXPECT_EQ(browser
                  .evaluate(QStringLiteral(
                      "new Promise(function(done){var w = new WebSocket('ws://' + location.host + '/websocket');"
                      "w.onopen = function(){done('open');}; w.onerror = function(){done('refused');};})"))
                  .toString(),
              QStringLiteral("refused"));
    EXPECT_EQ(browser.evaluate(QStringLiteral("fetch(location.href).then(function(r){return r.status;})")).toInt(),
              403);
    EXPECT_EQ(browser.evaluate(QStringLiteral("fetch('/status').then(function(r){return r.text();})")).toString(),
              QStringLiteral("Server is running"));

    show.document->stopRunningPlayback();
}

} // namespace
