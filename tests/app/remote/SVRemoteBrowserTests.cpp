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

// The offscreen stage shows nothing by itself: the test is its display and steps the engine's frames. Its
// clock may start late, as a computer's does.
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

// The address of the page on loopback, with the key as the QR code carries it.
QString loopbackPage(const QString &page)
{
    QUrl url = server().remoteURL();
    url.setPath(u'/' + page);
    return server().generateURLs(url, {QStringLiteral("127.0.0.1")}).front().toString();
}

const QString pageConnected =
    QStringLiteral("document.readyState === 'complete' && typeof socket !== 'undefined' && socket !== null && "
                   "socket.readyState === 1");

// A show of `count` slides with long notes, playing in the window's preview on the test's frames.
struct PlayingShow {
    WindowShow show;
    Frames frames{show};

    PlayingShow(int count, double slideDuration) : show(count)
    {
        for (int index = 0; index < count; ++index) {
            QString notes;
            for (int line = 0; line < 8; ++line)
                notes += QStringLiteral("Slide %1, line %2: words enough to wrap across a phone's screen.\n")
                             .arg(index + 1)
                             .arg(line + 1);
            show.document->slideObjects()[size_t(index)]->setNotes(SVAttributedString(notes));
            show.document->slideObjects()[size_t(index)]->setDuration(slideDuration);
        }
        server().setCurrentDocument(show.document);
    }
    bool play()
    {
        show.playback().preparePreviewPlayback(false);
        return testsupport::spinUntil(
            [&] {
                frames.step();
                return frames.engine() && frames.engine()->currentValues().state == SVEngineState::playing;
            },
            std::chrono::seconds(30));
    }
    std::function<void()> step()
    {
        return [this] { frames.step(); };
    }
};

// Chosen on the phone while a show plays, every text size reloads the page with the current slide's notes
// at the top of their area from the first moment the page stands, and they stay there.
TEST(RemoteBrowser, TheCurrentSlidesNotesStandInViewAtEveryTextSize)
{
    RunningServer running;
    PlayingShow playing(4, 600.0);
    Browser browser;
    ASSERT_TRUE(browser.problem().isEmpty()) << browser.problem().toStdString();
    browser.call(QStringLiteral("Emulation.setDeviceMetricsOverride"), {{QStringLiteral("width"), 390},
                                                                        {QStringLiteral("height"), 640},
                                                                        {QStringLiteral("deviceScaleFactor"), 1},
                                                                        {QStringLiteral("mobile"), true}});
    // Where the current notes stand in their area as the page is built, before any message reaches it.
    const QString where =
        QStringLiteral("(function(){var n = document.querySelector('.slide.primary').getBoundingClientRect();"
                       "var a = document.getElementById('teleprompter').getBoundingClientRect();"
                       "return n.top - a.top;})()");
    browser.call(QStringLiteral("Page.enable"));
    browser.call(QStringLiteral("Page.addScriptToEvaluateOnNewDocument"),
                 {{QStringLiteral("source"),
                   QStringLiteral("document.addEventListener('DOMContentLoaded', function(){window.builtAt = ") +
                       where + QStringLiteral(";});")}});
    ASSERT_TRUE(playing.play());
    const auto step = playing.step();
    server().jumpToSlide(2);
    ASSERT_TRUE(testsupport::spinUntil(
        [&] {
            step();
            return playing.frames.engine()->currentValues().currentSlideIndex == 2;
        },
        std::chrono::seconds(30)));
    browser.navigate(loopbackPage(SVRemoteWebServer::iPhoneHTML));
    ASSERT_TRUE(browser.waitUntil(pageConnected, step));

    const std::pair<const char *, double> sizes[] = {{"button-text-large", SVRemoteWebServer::fontSizeLarge},
                                                     {"button-text-medium", SVRemoteWebServer::fontSizeMedium},
                                                     {"button-text-small", SVRemoteWebServer::fontSizeSmall},
                                                     {"button-text-large", SVRemoteWebServer::fontSizeLarge}};
    for (const auto &[item, size] : sizes) {
        SCOPED_TRACE(item);
        // As the user does it: the menu, then its item.
        browser.evaluate(QStringLiteral("window.reloadMark = 1; togglePopup('button-more'); "
                                        "document.getElementById('%1').click(); true")
                             .arg(QLatin1String(item)));
        ASSERT_TRUE(browser.waitUntil(QStringLiteral("window.reloadMark === undefined && ") + pageConnected, step));
        EXPECT_EQ(server().fontSize(), size);
        EXPECT_EQ(browser.evaluate(QStringLiteral("document.querySelector('.slide.primary').id")).toString(),
                  QStringLiteral("slide-2"));
        EXPECT_NEAR(browser.evaluate(QStringLiteral("window.builtAt")).toDouble(1e9), 0.0, 2.0) << "as the page stood";
        // Once it has heard the server and its pictures have come.
        testsupport::spinUntil(
            [&] {
                step();
                return false;
            },
            std::chrono::milliseconds(800));
        EXPECT_NEAR(browser.evaluate(where).toDouble(1e9), 0.0, 2.0) << "once it has settled";
    }
    playing.show.document->stopRunningPlayback();
}

// Switched off as a show starts (the Play Full Screen dialog's "Use Mobile Phone Remote" unticked), the
// server closes the open phone and tablet pages: each says it is not connected and greys its buttons, which
// tap nothing. A server that comes back on the same address and key has the page load afresh.
TEST(RemoteBrowser, APageWhoseServerWentAwaySaysSo)
{
    RunningServer running;
    PlayingShow playing(3, 600.0);
    Browser browser;
    ASSERT_TRUE(browser.problem().isEmpty()) << browser.problem().toStdString();
    const QString lost =
        QStringLiteral("document.body.classList.contains('disconnected') && "
                       "getComputedStyle(document.getElementById('connection-lost')).display !== 'none' && "
                       "getComputedStyle(document.querySelector('.toolbar')).pointerEvents === 'none'");
    const QString shown = QStringLiteral("getComputedStyle(document.getElementById('connection-lost')).display");
    for (const QString &page : {SVRemoteWebServer::iPhoneHTML, SVRemoteWebServer::iPadHTML}) {
        SCOPED_TRACE(page.toStdString());
        server().setEnabled(true);
        const int port = server().port();
        browser.navigate(loopbackPage(page));
        ASSERT_TRUE(browser.waitUntil(pageConnected));
        EXPECT_EQ(browser.evaluate(shown).toString(), QStringLiteral("none"));

        // The server stops and starts again where it was: the page says it lost it, then loads afresh.
        browser.evaluate(QStringLiteral("window.reloadMark = 1; true"));
        server().stop();
        EXPECT_TRUE(browser.waitUntil(lost));
        ASSERT_TRUE(server().start(port));
        EXPECT_TRUE(browser.waitUntil(QStringLiteral("window.reloadMark === undefined && ") + pageConnected))
            << "the page does not come back with its server";
        EXPECT_EQ(browser.evaluate(shown).toString(), QStringLiteral("none"));

        // Switched off as the show starts: the page says so, and a tap on next reaches nothing.
        server().setEnabled(false);
        ASSERT_TRUE(playing.play());
        EXPECT_TRUE(browser.waitUntil(lost, playing.step()));
        EXPECT_EQ(browser.evaluate(QStringLiteral("document.getElementById('connection-lost').textContent")).toString(),
                  QStringLiteral("Not connected: the remote control is off or out of reach."));
        const qint64 before = playing.frames.engine()->currentValues().currentSlideIndex;
        browser.evaluate(QStringLiteral("document.getElementById('button-succ').click(); true"));
        testsupport::spinUntil(
            [&] {
                playing.frames.step();
                return false;
            },
            std::chrono::milliseconds(300));
        EXPECT_EQ(playing.frames.engine()->currentValues().currentSlideIndex, before);
        EXPECT_TRUE(browser.evaluate(lost).toBool()) << "the page went back to looking live";
        playing.show.document->stopRunningPlayback();
        testsupport::spinUntil([&] {
            playing.frames.step();
            return !playing.frames.engine();
        });
    }
}

// The tablet page shows a bar for every slide, each from 0 to 100 % of its own slide: the current one's
// grows, every other one stands empty, whatever the engine counted before its start and however the show
// skips; and each bar's id is its own.
TEST(RemoteBrowser, TheTabletsBarsShowEachItsOwnSlide)
{
    RunningServer running;
    PlayingShow playing(4, 3.0);
    // The computer's clock has run for an hour: a starting engine counts from no start yet.
    playing.frames.now = SVTime(3600 * 60, 60);
    Browser browser;
    ASSERT_TRUE(browser.problem().isEmpty()) << browser.problem().toStdString();
    // Every width a bar takes, and at each change of the current slide the width its bar has then.
    browser.call(QStringLiteral("Page.enable"));
    browser.call(
        QStringLiteral("Page.addScriptToEvaluateOnNewDocument"),
        {{QStringLiteral("source"),
          QStringLiteral(
              "window.widths = []; window.startingWidths = [];"
              "var note = function(bar){ window.widths.push(bar.closest('.slide').id + ' ' + bar.style.width); };"
              "new MutationObserver(function(changes){ changes.forEach(function(c){"
              "  var t = c.target; if (!t.classList) return;"
              "  if (t.classList.contains('progress-elapsed')) note(t);"
              "  if (t.classList.contains('slide') && t.classList.contains('primary'))"
              "    window.startingWidths.push(t.id + ' ' + t.querySelector('.progress-elapsed').style.width);"
              "});}).observe(document, {attributes: true, subtree: true, attributeFilter: ['style', 'class']});"
              "document.addEventListener('DOMContentLoaded', function(){"
              "  document.querySelectorAll('.progress-elapsed').forEach(note); });")}});
    browser.navigate(loopbackPage(SVRemoteWebServer::iPadHTML));
    ASSERT_TRUE(browser.waitUntil(pageConnected));
    const auto step = playing.step();
    // The engine's start has the page reload while the engine has not started its time.
    browser.evaluate(QStringLiteral("window.reloadMark = 1; true"));
    ASSERT_TRUE(playing.play());
    ASSERT_TRUE(browser.waitUntil(QStringLiteral("window.reloadMark === undefined && ") + pageConnected, step));
    // Half into the second slide, the user skips to the third.
    const auto engine = playing.frames.engine();
    ASSERT_TRUE(testsupport::spinUntil(
        [&] {
            step();
            return engine->currentValues().currentSlideIndex == 1 && engine->currentValues().currentSlideFraction > 0.5;
        },
        std::chrono::seconds(60)));
    ASSERT_TRUE(browser.waitUntil(QStringLiteral("document.querySelector('#slide-1 .progress-elapsed').style.width "
                                                 "!== '0%'"),
                                  step));
    browser.evaluate(QStringLiteral("document.getElementById('button-succ').click(); true"));
    ASSERT_TRUE(testsupport::spinUntil(
        [&] {
            step();
            return engine->currentValues().currentSlideIndex == 3;
        },
        std::chrono::seconds(60)));
    ASSERT_TRUE(browser.waitUntil(QStringLiteral("document.getElementById('slide-3').classList.contains('primary') "
                                                 "&& document.querySelector('#slide-3 .progress-elapsed').style.width "
                                                 "!== '0%'"),
                                  step));

    const QStringList widths = browser.evaluate(QStringLiteral("window.widths.join('|')")).toString().split(u'|');
    ASSERT_GT(widths.size(), 8);
    for (const QString &entry : widths) {
        const QString width = entry.section(u' ', 1);
        ASSERT_TRUE(width.endsWith(u'%')) << entry.toStdString();
        const double percent = width.chopped(1).toDouble();
        EXPECT_GE(percent, 0.0) << entry.toStdString();
        EXPECT_LE(percent, 100.0) << entry.toStdString();
    }
    for (const QString &entry :
         browser.evaluate(QStringLiteral("window.startingWidths.join('|')")).toString().split(u'|'))
        EXPECT_TRUE(entry.endsWith(QStringLiteral(" 0%"))) << "a slide starts with the bar of " << entry.toStdString();
    // Now: the current slide's bar grows, the skipped one and all others stand empty.
    EXPECT_EQ(browser
                  .evaluate(QStringLiteral(
                      "Array.prototype.map.call(document.querySelectorAll('.slide.secondary .progress-elapsed'), "
                      "function(b){ return b.style.width; }).join(',')"))
                  .toString(),
              QStringLiteral("0%,0%,0%"));
    // (The menus' section headers share the id "-", which their taps send and the server ignores.)
    EXPECT_EQ(browser
                  .evaluate(QStringLiteral(
                      "(function(){ var ids = Array.prototype.map.call(document.querySelectorAll('[id]'), "
                      "function(e){ return e.id; }).filter(function(id){ return id !== '-'; });"
                      "return ids.filter(function(id, at){ return ids.indexOf(id) !== at; }).join(','); })()"))
                  .toString(),
              QString())
        << "ids that stand twice";
    playing.show.document->stopRunningPlayback();
}

} // namespace
