/*
 * Drives the playback assistant's sheet, above all its remote control switch, against the
 * process-wide web server, and checks the QR codes offered to a phone. AssistantWithRemote
 * presents the sheet over a show and lets the server take a free port; its destructor undoes this,
 * because server and preferences outlive a test. Ticking the box acts on the server at once,
 * whereas a change made on the server reaches the box later, so the tests spin the event loop
 * before they read the view. The QR image test needs neither sheet nor server.
 */
#include "InsertCommandFixtures.h"
#include "PlaybackFixtures.h"

#include "assistants/SVMacPlaybackAssistantView.h"
#include "assistants/SVMacPlaybackAssistantViewController.h"
#include "assistants/SVMacPlaybackAssistantViewRemote.h"
#include "remote/SVRemoteWebServer.h"
#include "window/SVMacDocumentWindowController.h"
#include "window/SVWindowMenuTable.h"

#include "platform/foundation/ChildObjects.h"
#include "platform/foundation/UserDefaults.h"
#include "webserver/RawHttp.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using playbackfixtures::WindowShow;

// One instance serves the whole process, so its port, running state and setting carry over from
// test to test unless they are put back.
SVRemoteWebServer &server()
{
    return SVRemoteWebServer::shared();
}

// The assistant's sheet over a two-slide show, with the remote control on a free port and given back
// switched off as it was stored.
struct AssistantWithRemote {
    // Read by a member initialiser, so before the constructor's body and before a test can change
    // the setting.
    QVariant storedEnabled = platform::prefs().value(QString::fromLatin1(SVRemoteWebServer::enabledKey));
    WindowShow show{2};
    std::shared_ptr<SVMacPlaybackAssistantViewController> assistant;
    // Becomes null by itself when the view is deleted, and is null from the start if the sheet's
    // view has another type, which is why the tests assert it first.
    QPointer<SVMacPlaybackAssistantView> view;

    AssistantWithRemote()
    {
        // Port 0 lets the system pick a free port, so a run does not collide with another program.
        // It is set before the sheet exists, hence before the box can start the server.
        server().setListeningPort(0);
        show.document->showWindows();
        assistant = SVMacPlaybackAssistantViewController::make(show.document);
        assistant->presentAsSheet(show.document->windowController()->window());
        view = dynamic_cast<SVMacPlaybackAssistantView *>(assistant->view());
    }
    // The sheet goes first, while the show it hangs on still exists, then the server stops and its
    // port override is dropped. The queue is drained last, so posted work still finds the members
    // alive.
    ~AssistantWithRemote()
    {
        if (assistant->isPresented())
            assistant->cancel();
        server().stop();
        server().setListeningPort(std::nullopt);
        platform::prefs().setValue(QString::fromLatin1(SVRemoteWebServer::enabledKey), storedEnabled);
        testsupport::drainMainQueue();
    }
    // A copy would cancel the same sheet and restore the same setting a second time.
    AssistantWithRemote(const AssistantWithRemote &) = delete;
    AssistantWithRemote &operator=(const AssistantWithRemote &) = delete;
};

TEST(PlaybackAssistantRemote, TheSwitchTurnsTheServerOnAndOffWhileTheSheetStaysOpen)
{
    AssistantWithRemote shown;
    ASSERT_TRUE(shown.view);
    QCheckBox *remote = shown.view->remote();
    ASSERT_TRUE(remote->isEnabled());
    // The stored setting may be on. The box has to be seen unticked first, as setChecked(true) on
    // a ticked box emits no signal and would start nothing.
    server().setEnabled(false);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !remote->isChecked(); }));
    remote->setChecked(true);
    // Read without spinning: ticking the box takes effect on the server before setChecked()
    // returns.
    EXPECT_TRUE(server().enabled());
    EXPECT_TRUE(server().isRunning()) << server().startError().toStdString();
    remote->setChecked(false);
    EXPECT_FALSE(server().enabled());
    EXPECT_FALSE(server().isRunning());
    EXPECT_TRUE(shown.assistant->isPresented());
    // Switched elsewhere (the preferences), the box follows.
    server().setEnabled(true);
    EXPECT_TRUE(testsupport::spinUntil([&] { return remote->isChecked(); }));
    EXPECT_TRUE(shown.view->remoteProblem()->isHidden());
}

// Measures the laid-out widgets at the normal font size and at 1.4 times it, comparing each width
// with the size the text asks for.
TEST(PlaybackAssistantRemote, TheSwitchShowsItsWholeLabelWithTheInformationButtonBesideIt)
{
    // A larger system font, as on a screen of more dots per inch, needs more than the column's width.
    const QFont systemFont = QApplication::font();
    for (const double scale : {1.0, 1.4}) {
        QFont font = systemFont;
        font.setPointSizeF(systemFont.pointSizeF() * scale);
        // Set before the sheet is built, so that its widgets are laid out with this font. A fresh
        // sheet is made in each round.
        QApplication::setFont(font);
        AssistantWithRemote shown;
        ASSERT_TRUE(shown.view);
        QCheckBox *remote = shown.view->remote();
        ASSERT_TRUE(testsupport::spinUntil([&] { return remote->isVisible(); }));
        // Sizes are final only after pending layout work has run.
        testsupport::drainMainQueue();
        EXPECT_GE(remote->width(), remote->sizeHint().width()) << remote->text().toStdString() << " at " << scale;
        // Neither may run past the box that holds the options, which would clip them.
        QWidget *options = remote->parentWidget()->parentWidget();
        const QRect button(shown.view->remoteInfoButton()->mapTo(options, QPoint(0, 0)),
                           shown.view->remoteInfoButton()->size());
        EXPECT_TRUE(options->rect().contains(QRect(remote->mapTo(options, QPoint(0, 0)), remote->size()))) << scale;
        EXPECT_TRUE(options->rect().contains(button)) << scale;
        // The point at x = width() is the first one past the check box, so a button that starts
        // right there still counts as beside it.
        EXPECT_GE(button.left(), remote->mapTo(options, QPoint(remote->width(), 0)).x()) << scale;
        // The row's label keeps its text beside them.
        auto *form = qobject_cast<QFormLayout *>(options->layout());
        ASSERT_TRUE(form);
        // The form knows the row widget as its field, not the check box inside it.
        const auto *label = qobject_cast<QLabel *>(form->labelForField(remote->parentWidget()));
        ASSERT_TRUE(label);
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString() << " at " << scale;
    }
    // The font belongs to the application and would otherwise stay enlarged for the tests that
    // follow.
    QApplication::setFont(systemFont);
}

// Occupies a port, points the server at it and follows the failure through the box, the problem
// text and the popover, then recovers on a free port.
TEST(PlaybackAssistantRemote, AServerThatCannotListenIsShownAsAProblemNotAsOn)
{
    QTcpServer taken;
    // Without a port argument the system chooses one, and this socket holds it on all IPv4 and
    // IPv6 interfaces until the test ends.
    ASSERT_TRUE(taken.listen(QHostAddress::Any));
    AssistantWithRemote shown;
    ASSERT_TRUE(shown.view);
    server().setEnabled(false);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !shown.view->remote()->isChecked(); }));
    // Changed while the server is off, so the taken port is used by the start that the next line
    // triggers.
    server().setListeningPort(taken.serverPort());
    shown.view->remote()->setChecked(true);
    EXPECT_FALSE(server().isRunning());
    ASSERT_TRUE(testsupport::spinUntil([&] { return !shown.view->remoteProblem()->isHidden(); }));
    const QString port = QString::number(taken.serverPort());
    EXPECT_TRUE(shown.view->remoteProblem()->text().contains(port))
        << shown.view->remoteProblem()->text().toStdString();
    EXPECT_TRUE(shown.view->remoteProblem()->text().contains(QStringLiteral("in use")));
    EXPECT_FALSE(shown.view->remote()->isChecked()) << "a remote control that does not listen shows as off";
    // No address that does not answer, but the reason.
    shown.view->showRemoteInfo();
    const auto *info = platform::childOfType<SVMacPlaybackAssistantRemoteInfo>(*shown.view->remoteInfo());
    ASSERT_TRUE(info);
    // With no running server there is no link to encode, so the popover has no code at all and
    // carries the problem text instead.
    EXPECT_FALSE(info->remoteCode());
    ASSERT_TRUE(info->remoteProblem());
    EXPECT_TRUE(info->remoteProblem()->text().contains(port));
    shown.view->remoteInfo()->close();
    // Ticking it again tries again, and listening ends the problem.
    server().setListeningPort(0);
    // The failure has unticked the box, so this is a real change again and triggers a second
    // start.
    shown.view->remote()->setChecked(true);
    EXPECT_TRUE(server().isRunning());
    EXPECT_TRUE(testsupport::spinUntil([&] { return shown.view->remoteProblem()->isHidden(); }));
    EXPECT_TRUE(shown.view->remote()->isChecked());
}

// Chooses the menu's command through the window's handler table and expects the assistant's sheet,
// not playback itself.
TEST(PlaybackAssistantRemote, ThePlaybackMenuOpensTheSheetAsAltWithPlayDoes)
{
    WindowShow show(2);
    show.document->showWindows();
    const auto &handlers = show.document->windowController()->menuTable().handlers();
    const auto item = QStringLiteral("play.fullscreen");
    ASSERT_TRUE(commandfixtures::isEnabled(handlers, item));
    commandfixtures::choose(handlers, item);
    const auto sheets = SVModalSheetController::presentedSheets();
    ASSERT_EQ(sheets.size(), 1u);
    const auto assistant = std::dynamic_pointer_cast<SVMacPlaybackAssistantViewController>(sheets.front());
    ASSERT_TRUE(assistant);
    EXPECT_TRUE(dynamic_cast<SVMacPlaybackAssistantView *>(assistant->view()));
    assistant->cancel();
    EXPECT_FALSE(assistant->isPresented());
    EXPECT_FALSE(show.playback().isStartingPlayback()) << "Cancel plays nothing";
}

// Compares what the popover shows with what the server reports, then requests each offered link to
// see that it is answered.
TEST(PlaybackAssistantRemote, ThePopoverShowsBothLinksAsQRCodesTheRemoteOneWithItsKey)
{
    AssistantWithRemote shown;
    ASSERT_TRUE(shown.view);
    server().setEnabled(true);
    // Removed so that the first half runs with the preference unset, whatever was stored.
    platform::prefs().removeObject(QStringLiteral("showRemoteAppStoreURL"));
    shown.view->remoteInfoButton()->click();
    QFrame *popover = shown.view->remoteInfo();
    ASSERT_TRUE(popover);
    const auto *info = platform::childOfType<SVMacPlaybackAssistantRemoteInfo>(*popover);
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->remoteCode()->pixmap().isNull());
    // The code and the texts give the machine's network addresses, never its bare name; the code the first.
    QList<QUrl> urls = server().offeredURLs();
    // A machine without a network address offers no links; the popover then shows the remote URL
    // alone, so the list has at least one entry.
    if (urls.isEmpty())
        urls << server().remoteURL();
    // Both sides use the fully encoded form, so the comparison does not depend on how characters
    // are escaped.
    EXPECT_EQ(info->remoteCode()->toolTip(), urls.front().toString(QUrl::FullyEncoded));
    EXPECT_EQ(urls.front(), server().phonePageURL());
    EXPECT_TRUE(info->remoteCode()->toolTip().contains(QStringLiteral("key=") + server().pairingKey()));
    ASSERT_EQ(info->addresses().size(), urls.size());
    ASSERT_EQ(info->copyButtons().size(), urls.size());
    for (qsizetype index = 0; index < urls.size(); ++index) {
        const QString link = urls[index].toString(QUrl::FullyEncoded);
        EXPECT_EQ(info->addresses()[index]->text(), link);
        EXPECT_TRUE(info->addresses()[index]->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        info->copyButtons()[index]->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
        // Each address leads to the page: asked for here on loopback with the same port, path and query.
        const QByteArray target =
            urls[index].path(QUrl::FullyEncoded).toLatin1() + '?' + urls[index].query(QUrl::FullyEncoded).toLatin1();
        EXPECT_EQ(urls[index].port(), server().port());
        EXPECT_EQ(rawhttp::exchange(server().port(), rawhttp::get(target)).status, 200) << link.toStdString();
    }
    EXPECT_EQ(info->appStoreCode()->toolTip(), server().appStoreURL().toString(QUrl::FullyEncoded));
    EXPECT_FALSE(info->badge()->isHidden()) << "without showRemoteAppStoreURL the badge covers the store code";
    popover->close();

    platform::prefs().setValue(QStringLiteral("showRemoteAppStoreURL"), true);
    // Opening the popover again picks up the changed preference, and the badge no longer covers
    // the store code.
    shown.view->showRemoteInfo();
    EXPECT_TRUE(
        platform::childOfType<SVMacPlaybackAssistantRemoteInfo>(*shown.view->remoteInfo())->badge()->isHidden());
    shown.view->remoteInfo()->close();
    platform::prefs().removeObject(QStringLiteral("showRemoteAppStoreURL"));
}

// The three finder patterns of a QR code: 7 × 7 dark rings with a dark 3 × 3 centre, in three corners.
bool hasFinder(const QImage &image, int scale, int moduleX, int moduleY)
{
    // Samples the top left pixel of a module, which is enough as a module is one colour
    // throughout. Grey below 128 counts as dark.
    const auto dark = [&](int x, int y) {
        return qGray(image.pixel((moduleX + x) * scale, (moduleY + y) * scale)) < 128;
    };
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            const bool ring = x == 0 || y == 0 || x == 6 || y == 6;
            const bool centre = x >= 2 && x <= 4 && y >= 2 && y <= 4;
            // Light modules must match too: (1, 1) lies between ring and centre and has to be
            // light, (3, 3) lies in the centre and has to be dark. An all-dark square therefore
            // fails.
            if (dark(x, y) != (ring || centre))
                return false;
        }
    return true;
}

TEST(PlaybackAssistantRemote, AQRCodeIsAWhiteFramedSymbolOfTheLinksSize)
{
    const int scale = 3;
    const struct {
        QString text;
        // An upper limit, not the exact size: a denser encoding may give a smaller symbol.
        int modules;
    } cases[] = {
        {QStringLiteral("http://h:50000/remote-iphone.html"), 29},
        {QStringLiteral("http://slidovia-host.local:50000/remote-iphone.html?key=0123456789abcdef0123456789abcdef"),
         41},
    };
    for (const auto &c : cases) {
        const auto image = SVMacPrefsViewPlayback::qrCode(c.text, scale);
        ASSERT_TRUE(image) << c.text.toStdString();
        // The image has a quiet zone of 4 modules on each side, hence the 8. A symbol of 29
        // modules at scale 3 is (29 + 8) × 3 = 111 pixels wide, and 111 / 3 − 8 gives 29 again.
        const int modules = image->width() / scale - 8;
        EXPECT_EQ(image->width(), image->height());
        EXPECT_GE(modules, 21) << c.text.toStdString();
        // QR symbols start at 21 modules and grow by 4 a version: 29 is 21 + 2 × 4 and 41 is 21 +
        // 5 × 4.
        EXPECT_EQ((modules - 21) % 4, 0) << "a QR version's size";
        EXPECT_LE(modules, c.modules) << c.text.toStdString();
        EXPECT_EQ(qGray(image->pixel(1, 1)), 255) << "the quiet zone is white";
        EXPECT_TRUE(hasFinder(*image, scale, 4, 4));
        // The right-hand pattern starts 7 modules before the symbol's end: with 29 modules at 4 +
        // 29 − 7 = 26.
        EXPECT_TRUE(hasFinder(*image, scale, 4 + modules - 7, 4));
        EXPECT_TRUE(hasFinder(*image, scale, 4, 4 + modules - 7));
        // The fourth corner has no finder pattern, which is how a reader tells which way up the
        // code is.
        EXPECT_FALSE(hasFinder(*image, scale, 4 + modules - 7, 4 + modules - 7));
    }
    // Text that cannot be encoded, here an empty one, gives an empty result and no blank image.
    EXPECT_FALSE(SVMacPrefsViewPlayback::qrCode(QString()));
    EXPECT_FALSE(SVMacPrefsViewPlayback::qrCode(QString(8000, u'x'))) << "too long for any QR code";
    // For an empty URL the label still exists but has no pixmap. It has no parent here, so the
    // test deletes it.
    QLabel *none = SVMacPrefsViewPlayback::QRCodeImage(QUrl());
    EXPECT_TRUE(none->pixmap().isNull());
    delete none;
}

} // namespace
