/*
 * Drives the preferences panes, their tabbed view and the window controller through their own
 * widgets, then compares what they show with what the preference store, the web server or a fake
 * updater holds. The preferences, the server and the window controller are shared by the whole
 * process, so tests that write a stored preference declare a RestoredDefault for its key before
 * the first write. Panes are mostly built after the stored values are set up, because the first
 * checks concern what a new pane reads. Codes are checked by grabbing the widget, enlarging the
 * picture and decoding it, so a test compares the text that a phone would read. Where a change
 * comes from outside the widget under test, events are often processed before its state is
 * checked.
 */
#include "MenuFixtures.h"
#include "webserver/NameResponder.h"
#include "webserver/RawHttp.h"

#include "assistants/SVMacPlaybackAssistantViewRemote.h"

#include "preferences/SVAppPreferences.h"
#include "preferences/SVPrefs.h"
#include "preferenceswindow/HVSoftwareUpdateController.h"
#include "preferenceswindow/SVMacPrefsView.h"
#include "preferenceswindow/SVMacPrefsViewAuthoring.h"
#include "preferenceswindow/SVMacPrefsViewLibraries.h"
#include "preferenceswindow/SVMacPrefsViewPlaybackPane.h"
#include "preferenceswindow/SVMacPrefsViewSoftwareUpdate.h"
#include "preferenceswindow/SVMacPrefsWindowController.h"
#include "remote/SVRemoteWebServer.h"
#include "toolbar/SVMacToolbarRectButton.h"

#include "SVAppearance.h"
#include "optionsviews/SVColorPickerConfig.h"

#include "platform/foundation/ChildObjects.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/widgets/HVPicker.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTcpServer>

#include <gtest/gtest.h>
#include <zbar.h>

namespace {

using menufixtures::RestoredDefault;

// Every text zbar finds in the image, read as QR codes only.
QStringList decodedTexts(const QImage &image)
{
    // One grey byte per pixel is the layout that the "Y800" format below declares to zbar.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    zbar::ImageScanner scanner;
    // The order matters: ZBAR_NONE applies the setting to all symbologies, so it has to come
    // before the line that turns QR codes back on.
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    QByteArray pixels;
    // Rows are copied one at a time because QImage pads each scan line to a multiple of four
    // bytes, while zbar expects them without gaps. A picture 402 pixels wide has lines of 404
    // bytes, and copying the whole buffer would shift each row by two more pixels.
    for (int y = 0; y < grey.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    // The frame refers to the bytes of pixels and does not copy them, so pixels must stay alive
    // and unchanged until the scan is over.
    zbar::Image frame(unsigned(grey.width()), unsigned(grey.height()), "Y800", pixels.constData(),
                      unsigned(pixels.size()));
    scanner.scan(frame);
    QStringList texts;
    for (auto symbol = frame.symbol_begin(); symbol != frame.symbol_end(); ++symbol)
        texts.append(QString::fromStdString(symbol->get_data()));
    // The texts have been copied out by now; the frame lets go of the buffer, which belongs to
    // pixels.
    frame.set_data(nullptr, 0);
    return texts;
}

// What the square shows, enlarged without smoothing and framed in white so that the reader finds it.
QImage shown(QWidget *widget)
{
    // Scaling goes by the widget's logical size, so a screen with a higher pixel ratio gives the
    // same result: a square of 80 becomes 320 pixels wide. The fast transformation keeps the edges
    // of the modules hard.
    const QImage grabbed = widget->grab().toImage().scaled(widget->width() * 4, widget->height() * 4,
                                                           Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The extra 80 pixels are a border of 40 on each side, which is why the copy below is offset
    // by 40. The enlarged square of 320 ends up in a picture of 400.
    QImage framed(grabbed.width() + 80, grabbed.height() + 80, QImage::Format_RGB32);
    framed.fill(Qt::white);
    for (int y = 0; y < grabbed.height(); ++y)
        for (int x = 0; x < grabbed.width(); ++x)
            framed.setPixel(x + 40, y + 40, grabbed.pixel(x, y));
    return framed;
}

// Lists the values behind the picker's entries in their order. An entry without a value becomes
// -1, which no expected list contains, so such an entry makes the comparison fail instead of being
// skipped.
std::vector<int> entryValues(const HVPicker *picker)
{
    std::vector<int> values;
    for (const auto &value : picker->itemValues())
        values.push_back(value.value_or(-1));
    return values;
}

// A software updater that only remembers what it was told.
struct FakeUpdater : HVSoftwareUpdater {
    // In seconds: 86400 is 24 times 3600, one day. The software update test relies on this start
    // value when it expects the daily entry to be shown before anything is chosen.
    double interval = 86400;
    // Stays empty until the setter is called, so a test can tell "was told false" from "was not
    // told at all".
    std::optional<bool> automaticChecks;
    int checks = 0;
    // Empty stands for no check so far, which the pane shows as "Never".
    std::optional<QDateTime> lastCheck;
    double scheduledCheckInterval() const override { return interval; }
    void setScheduledCheckInterval(double seconds) override { interval = seconds; }
    // The parameter hides the counter of the same name here; only automaticChecks changes.
    void setAutomaticallyChecksForUpdates(bool checks) override { automaticChecks = checks; }
    void checkForUpdates() override { ++checks; }
    std::optional<QDateTime> lastUpdateCheckDate() const override { return lastCheck; }
};

// Gives the shared environment with the update controller replaced by the caller's, so that a view
// can be tested with or without an updater. Callers declare the controller before the view, so
// that it is destroyed after it.
SVMacPrefsEnvironment environmentWith(HVSoftwareUpdateController &updates)
{
    SVMacPrefsEnvironment environment = SVMacPrefsEnvironment::shared();
    // The values are matched by position, so this list has to follow any change in the order of
    // the environment's members.
    return {environment.prefs, environment.appearance, environment.colorPickerConfig, updates, environment.webServer};
}

// Chooses each entry of the three pickers in turn and reads the raw number back from the store,
// not through SVPrefs, so that a wrong conversion on both ways cannot cancel itself out.
TEST(PrefsAuthoring, PickersOfferTheirEntriesAndStoreTheRawValues)
{
    const SVAppPreferences &rows = SVAppPreferences::shared();
    RestoredDefault grid(rows.gridType.key), show(rows.showGrid.key), audio(rows.audioLinkingPolicy.key);
    SVMacPrefsViewAuthoring pane(SVPrefs::shared());
    const struct {
        HVPicker *picker;
        QString key;
        std::vector<int> values;
    } pickers[] = {
        {pane.gridTypePicker(), rows.gridType.key, {0, 1, 2}},
        // No "never" among them.
        {pane.showGridPicker(), rows.showGrid.key, {1, 2}},
        {pane.audioLinkingPicker(), rows.audioLinkingPolicy.key, {0, 1, 2}},
    };
    for (const auto &row : pickers) {
        SCOPED_TRACE(row.key.toStdString());
        // Comparing whole vectors checks the order and the number of entries too.
        EXPECT_EQ(entryValues(row.picker), row.values);
        for (int value : row.values) {
            EXPECT_TRUE(row.picker->choose(value));
            EXPECT_EQ(platform::prefs().value(row.key).toLongLong(), value);
        }
    }
    // The loop chose the grid type's entries in the order 0, 1, 2, so 2 is what is stored now, and
    // it has to read back as custom.
    EXPECT_EQ(stageGridType(), SVStageGridType::custom);
}

// Types into the spacing field of a single pane and then switches the grid type, checking the
// stored number, the field's text, the note and which parts of the row are hidden.
TEST(PrefsAuthoring, SpacingIsClippedAndShownOnlyForTheRegularGrid)
{
    const SVAppPreferences &rows = SVAppPreferences::shared();
    RestoredDefault grid(rows.gridType.key), spacing(rows.gridSpacing.key);
    SVPrefs &prefs = SVPrefs::shared();
    // Set before the pane is built, so that the spacing row applies from the start.
    prefs.setGridType(SVStageGridType::regular);
    SVMacPrefsViewAuthoring pane(prefs);
    // The note under the row gives the range, and tells a value outside it what it became.
    const QString range = QStringLiteral("Spacing: 60 to 1080 px.");
    EXPECT_EQ(pane.spacingNote()->text(), range);
    // The rows build on each other. "250 px" stores 250, and the two entries after it hold no
    // number, so they leave 250 stored and bring the plain range note back. Reordering the rows
    // changes what those two must expect.
    const struct {
        const char *typed;
        int stored;
        QString note;
    } entries[] = {
        {"30", 60, QStringLiteral("30 px is outside the range of 60 to 1080 px: the spacing is 60 px.")},
        {"5000", 1080, QStringLiteral("5000 px is outside the range of 60 to 1080 px: the spacing is 1080 px.")},
        {"300", 300, range},
        {"250 px", 250, range},
        {"abc", 250, range},
        {"", 250, range}};
    for (const auto &entry : entries) {
        SCOPED_TRACE(entry.typed);
        pane.spacingField()->setText(QString::fromLatin1(entry.typed));
        // QLineEdit sends this signal when the user presses Return or leaves the field, not on
        // setText(), so it is emitted by hand.
        emit pane.spacingField()->editingFinished();
        EXPECT_EQ(prefs.gridSpacing(), entry.stored);
        // The field is rewritten with the number in effect: "30" turns into "60", and "250 px"
        // into "250".
        EXPECT_EQ(pane.spacingField()->text(), QString::number(entry.stored));
        EXPECT_EQ(pane.spacingNote()->text(), entry.note);
    }
    // The regular grid comes last, so that the row has to appear again after being hidden, and the
    // check of the field after the loop sees it in use.
    const struct {
        SVStageGridType type;
        bool showsSpacing;
    } types[] = {
        {SVStageGridType::ruleOfThirds, false}, {SVStageGridType::custom, false}, {SVStageGridType::regular, true}};
    for (const auto &row : types) {
        pane.gridTypePicker()->choose(int(row.type));
        QCoreApplication::processEvents();
        // The pane is not shown in this test, so isVisible() would be false for its children
        // whatever the grid type. isHidden() tells whether the widget itself has been hidden.
        EXPECT_EQ(!pane.spacingField()->isHidden(), row.showsSpacing) << int(row.type);
        EXPECT_EQ(!pane.spacingCaption()->isHidden(), row.showsSpacing) << int(row.type);
        EXPECT_EQ(!pane.spacingNote()->isHidden(), row.showsSpacing) << int(row.type);
    }
    // Going through the other grid types has not changed the spacing.
    EXPECT_EQ(pane.spacingField()->text(), QStringLiteral("250"));
}

// Writes raw values into the store, past the typed setters, and checks how the panes and SVPrefs
// read them.
TEST(PrefsAuthoring, StoredValuesOfTheWrongTypeReadAsDefaultOrClippedAndUnofferedOnesAreKept)
{
    const SVAppPreferences &rows = SVAppPreferences::shared();
    RestoredDefault spacing(rows.gridSpacing.key), show(rows.showGrid.key), snap(rows.snapToGrid.key);
    // A string or a boolean counts as no number and gives the default of 120; a number is clipped
    // to the range of 60 to 1080, so 5 gives 60 and 5000 gives 1080.
    const struct {
        QVariant stored;
        int spacing;
    } spacings[] = {{QStringLiteral("abc"), 120}, {5, 60}, {5000, 1080}, {300, 300}, {true, 120}};
    for (const auto &row : spacings) {
        platform::prefs().setValue(rows.gridSpacing.key, row.stored);
        // A new pane for each row, because the reading at construction is what is tested.
        SVMacPrefsViewAuthoring pane(SVPrefs::shared());
        EXPECT_EQ(pane.spacingField()->text(), QString::number(row.spacing)) << row.stored.toString().toStdString();
    }
    // The text "yes" is not converted to true; the flag reads as off.
    platform::prefs().setValue(rows.snapToGrid.key, QStringLiteral("yes"));
    EXPECT_FALSE(SVPrefs::shared().snapToGrid());
    // "never" is a valid value that the pane does not offer: no entry shows, and it stays stored.
    platform::prefs().setValue(rows.showGrid.key, 0);
    SVMacPrefsViewAuthoring pane(SVPrefs::shared());
    EXPECT_EQ(pane.showGridPicker()->shownValue(), std::nullopt);
    EXPECT_EQ(SVPrefs::shared().showGrid.value(), SVPrefs::ShowGrid::never);
    // Read raw once more, to show that building the pane did not replace the stored 0 by one of
    // the values it offers.
    EXPECT_EQ(platform::prefs().value(rows.showGrid.key).toLongLong(), 0);
}

// Runs each test with the shared web server switched on and listening on a port of the system's
// choice, and stops it afterwards. The RestoredDefault members are constructed before SetUp() and
// destroyed after TearDown(), so they enclose all that the server and the tests do to these keys.
class PrefsPlayback : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The port has to be set before the server is enabled, since enabling makes it listen.
        // Port 0 asks the system for a free one; tests read the actual number from port().
        server().setListeningPort(0);
        server().setEnabled(true);
    }
    void TearDown() override
    {
        // The server outlives the test, so it is stopped and the port set in SetUp() is withdrawn
        // before the next test.
        server().stop();
        server().setListeningPort(std::nullopt);
    }
    static SVRemoteWebServer &server() { return SVRemoteWebServer::shared(); }

    RestoredDefault m_enabled{QString::fromLatin1(SVRemoteWebServer::enabledKey)};
    RestoredDefault m_store{QString::fromLatin1(SVRemoteWebServer::appStoreURLKey)};
    RestoredDefault m_showStore{QStringLiteral("showRemoteAppStoreURL")};
};

TEST_F(PrefsPlayback, TheCodesReadBackAsExactlyTheTwoLinks)
{
    const QString store = QStringLiteral("https://apps.example.org/slidovia-remote?id=42");
    // Both values are stored before the pane is built, which makes the app's square hold the code
    // alone, without the badge over it.
    platform::prefs().setValue(QString::fromLatin1(SVRemoteWebServer::appStoreURLKey), store);
    platform::prefs().setValue(QStringLiteral("showRemoteAppStoreURL"), true);
    SVMacPrefsViewPlaybackPane pane(SVPrefs::shared(), server());
    // The lines below dereference both views, so a missing one has to end the test here.
    ASSERT_TRUE(pane.appStoreCode() && pane.remoteCode());
    EXPECT_EQ(pane.appStoreCode()->size(), QSize(80, 80));
    EXPECT_EQ(pane.remoteCode()->size(), QSize(80, 80));
    EXPECT_FALSE(pane.appStoreCode()->showsBadge());
    // The comparison with a list of one text fails as well when nothing is decoded or when a
    // second code turns up.
    EXPECT_EQ(decodedTexts(shown(pane.appStoreCode())), QStringList{store});
    // The fully encoded form is the one to compare with, because it is the text that the code
    // carries.
    const QString remote = server().phonePageURL().toString(QUrl::FullyEncoded);
    EXPECT_TRUE(remote.startsWith(QStringLiteral("http://"))) << remote.toStdString();
    EXPECT_TRUE(remote.contains(QStringLiteral(":%1/remote-iphone.html").arg(server().port())));
    EXPECT_EQ(decodedTexts(shown(pane.remoteCode())), QStringList{remote});
}

// The page's code here and the one of the Play Full Screen dialog, both read back, name the address the
// dialog lists first: an address of this machine (a phone cannot look up its bare host name), or its .local
// name while a multicast DNS responder answers for that name with one of those addresses.
TEST_F(PrefsPlayback, ThePageCodeAndTheDialogsNameTheAddressTheDialogListsFirst)
{
    // Fetches the page over a socket first, with the pairing key as a cookie, so that the
    // addresses compared below belong to a page that is in fact served.
    ASSERT_EQ(
        rawhttp::exchange(server().port(), rawhttp::get("/remote-iphone.html",
                                                        "Cookie: pairing=" + server().pairingKey().toLatin1() + "\r\n"))
            .status,
        200);
    // The hosts of the page's URLs serve as the list of this machine's own addresses; the first
    // one is used for the answer further down.
    QList<QHostAddress> own;
    for (const QUrl &url : server().pageURLs())
        own << QHostAddress(url.host());
    ASSERT_FALSE(own.isEmpty()) << "this machine has no network address a phone could reach";
    // Builds a new pane and a new dialog at each call, so that both take up the server's present
    // state, checks that their codes match the dialog's first line, and returns that line as a URL
    // for the checks that differ from case to case.
    const auto codes = [] {
        SVMacPrefsViewPlaybackPane pane(SVPrefs::shared(), server());
        SVMacPlaybackAssistantRemoteInfo dialog;
        // A missing code view becomes an empty list, which fails the comparison below instead of
        // crashing.
        const QStringList prefsCode = pane.remoteCode() ? decodedTexts(shown(pane.remoteCode())) : QStringList();
        const QStringList dialogCode = dialog.remoteCode() ? decodedTexts(shown(dialog.remoteCode())) : QStringList();
        const QString listedFirst = dialog.addresses().isEmpty() ? QString() : dialog.addresses().front()->text();
        EXPECT_EQ(prefsCode, QStringList{listedFirst});
        EXPECT_EQ(dialogCode, QStringList{listedFirst});
        return QUrl(listedFirst, QUrl::StrictMode);
    };
    const QUrl byAddress = codes();
    EXPECT_TRUE(own.contains(QHostAddress(byAddress.host()))) << byAddress.toString().toStdString();
    EXPECT_EQ(byAddress.port(), server().port());
    EXPECT_EQ(byAddress.path(), QStringLiteral("/remote-iphone.html"));
    // The key is part of the address, so a phone that scans the code brings the pairing key along.
    EXPECT_EQ(byAddress.query(), QStringLiteral("key=") + server().pairingKey());

    // A responder answers for the name: with another machine's address, then with this one's.
    nameresponder::Responder responder;
    // Name queries now go to the local responder instead of the multicast group, so the test
    // decides what answer the server gets.
    server().setLocalNameResponder(QHostAddress::LocalHost, responder.port());
    // Also runs when an ASSERT leaves the test early. It is declared after the responder and
    // therefore puts the multicast address back before the responder is destroyed.
    const auto guard = qScopeGuard([] { server().setLocalNameResponder(hvmdns::groupAddress(), hvmdns::port); });
    for (const bool ours : {false, true}) {
        SCOPED_TRACE(ours ? "this machine's address" : "another machine's address");
        // The foreign address comes from a range reserved for documentation, so it should not be
        // among this machine's own.
        const QHostAddress answered = ours ? own.front() : QHostAddress(QStringLiteral("198.51.100.7"));
        // The reply is set before the server restarts, so that it is in place for the first query.
        // It echoes the query's id and answers for the server's own local name with the address of
        // this pass.
        responder.reply = [&](quint16 id) -> std::optional<QByteArray> {
            const QByteArray name = server().localName().toUtf8();
            return nameresponder::answer(id, name, {{name, 1, 0x8001, nameresponder::addressData(answered)}});
        };
        // Emptied so that the wait below is ended by a query from this restart and not by one left
        // from the pass before.
        responder.queries.clear();
        server().stop();
        // Starting again makes the server ask for its name again. It may get another port this
        // way, which is why the port is read anew further down.
        ASSERT_TRUE(server().start(0));
        ASSERT_TRUE(testsupport::spinUntil([&] { return !responder.queries.isEmpty(); }));
        // The answer, or the wait for one, comes within a second.
        testsupport::spinUntil([&] { return server().localNameURL().has_value(); }, std::chrono::milliseconds(1500));
        // The result of the wait above is left unchecked, because with a foreign answer no local
        // name is expected and the time simply runs out. What counts is the code: the local name
        // for our own address, otherwise one of the numeric addresses.
        const QUrl shownURL = codes();
        if (ours)
            EXPECT_EQ(shownURL.host(), server().localName()) << shownURL.toString().toStdString();
        else
            EXPECT_TRUE(own.contains(QHostAddress(shownURL.host()))) << shownURL.toString().toStdString();
        EXPECT_EQ(shownURL.port(), server().port());
        EXPECT_EQ(shownURL.query(), QStringLiteral("key=") + server().pairingKey());
    }
}

// Two rules are checked over their combinations: the square has a code only for an http or https
// link, and it has the badge unless showRemoteAppStoreURL is stored as true. With a web link and
// no stored flag both appear; with a file link and the flag set to true neither does.
TEST_F(PrefsPlayback, TheAppSquareHoldsTheBadgeAndACodeOnlyForAWebLink)
{
    const struct {
        std::optional<QString> store;
        std::optional<bool> showStore;
        bool hasCode;
        bool badge;
    } cases[] = {
        {std::nullopt, std::nullopt, false, true},
        {QStringLiteral("https://apps.example.org/remote"), std::nullopt, true, true},
        {QStringLiteral("http://apps.example.org/remote"), false, true, true},
        {QStringLiteral("https://apps.example.org/remote"), true, true, false},
        {QStringLiteral("file:///etc/passwd"), true, false, false},
        {QStringLiteral("javascript:alert(1)"), std::nullopt, false, true},
        {QStringLiteral("not a link"), true, false, false},
        {QStringLiteral(""), true, false, false},
    };
    const QString storeKey = QString::fromLatin1(SVRemoteWebServer::appStoreURLKey);
    for (const auto &row : cases) {
        SCOPED_TRACE(row.store.value_or(QStringLiteral("<none>")).toStdString());
        // An absent key is a case of its own, so it is removed rather than set to some neutral
        // value; otherwise the value of the previous row would remain.
        if (row.store)
            platform::prefs().setValue(storeKey, *row.store);
        else
            platform::prefs().removeObject(storeKey);
        if (row.showStore)
            platform::prefs().setValue(QStringLiteral("showRemoteAppStoreURL"), *row.showStore);
        else
            platform::prefs().removeObject(QStringLiteral("showRemoteAppStoreURL"));
        SVMacPrefsViewPlaybackPane pane(SVPrefs::shared(), server());
        // The view exists in all cases, even when it holds neither a code nor a badge.
        ASSERT_TRUE(pane.appStoreCode());
        EXPECT_EQ(pane.appStoreCode()->code().has_value(), row.hasCode);
        EXPECT_EQ(pane.appStoreCode()->showsBadge(), row.badge);
        EXPECT_EQ(pane.appStoreCode()->size(), QSize(80, 80));
        if (row.badge) {
            // The red band crosses the square's centre.
            const QImage pixels = pane.appStoreCode()->grab().toImage();
            // Sampled 12 pixels below the middle. Demanding much red and little green, out of 255
            // each, rules out both white, which has full green, and black, which has no red.
            const QColor centre = pixels.pixelColor(pixels.width() / 2, pixels.height() / 2 + 12);
            EXPECT_GT(centre.red(), 200);
            EXPECT_LT(centre.green(), 80);
        }
    }
}

// Follows one pane through off, a failed start and a successful one, checking each time that the
// switch, the stored value or the message agrees with whether the server runs.
TEST_F(PrefsPlayback, TheSwitchStartsAndStopsTheServerAndAFailedStartShowsOffWithTheReason)
{
    // SetUp() has already started the server, so the pane opens with the switch on and the problem
    // label hidden.
    SVMacPrefsViewPlaybackPane pane(SVPrefs::shared(), server());
    EXPECT_TRUE(pane.remoteSwitch()->isChecked());
    EXPECT_TRUE(pane.remoteProblem()->isHidden());

    pane.remoteSwitch()->click();
    EXPECT_FALSE(server().isRunning());
    EXPECT_FALSE(platform::prefs().boolValue(QString::fromLatin1(SVRemoteWebServer::enabledKey)));
    EXPECT_FALSE(pane.remoteSwitch()->isChecked());
    // The codes stay while switched off.
    EXPECT_TRUE(pane.appStoreCode() != nullptr);

    // Holds a port open, so that the server's attempt to listen on the same one has to fail.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    // Set while the server is stopped, so the port takes effect with the click that follows.
    server().setListeningPort(taken.serverPort());
    pane.remoteSwitch()->click();
    EXPECT_FALSE(server().isRunning());
    // A click alone would leave the box checked; after the failed start it has to be back to off,
    // and the message names the port.
    EXPECT_FALSE(pane.remoteSwitch()->isChecked());
    EXPECT_FALSE(pane.remoteProblem()->isHidden());
    EXPECT_TRUE(pane.remoteProblem()->text().contains(QString::number(taken.serverPort())))
        << pane.remoteProblem()->text().toStdString();

    // Once the port is free, turning it on again listens.
    taken.close();
    // Port 0 leaves the choice to the system, so this start does not depend on how soon the
    // released port can be used again.
    server().setListeningPort(0);
    pane.remoteSwitch()->click();
    EXPECT_TRUE(server().isRunning());
    EXPECT_TRUE(pane.remoteSwitch()->isChecked());
    EXPECT_TRUE(pane.remoteProblem()->isHidden());
}

// Switched off, or on while its port is taken, the server listens nowhere: the pane offers no page address
// (the server's own would name port 0) and says that the page is not available; once it listens, the code
// is back with the port it listens on.
TEST_F(PrefsPlayback, WhileTheServerDoesNotListenNoPageAddressIsShown)
{
    // Stays open for the whole test, so the port is still taken when the second pass needs it.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    // Collects the code views by their type and not through the pane's accessors, so that a page
    // code left in any place within the pane is decoded too.
    const auto pageCodes = [](const QWidget &pane) {
        QStringList texts;
        for (auto *code : platform::childrenOfType<SVMacPrefsRemoteCodeView>(pane))
            texts += decodedTexts(shown(code));
        return texts;
    };
    // Gathers the label texts and tooltips of all descendants, hidden ones included. The line
    // breaks between them keep a search from matching across two neighbouring texts.
    const auto shownTexts = [](const QWidget &pane) {
        QStringList texts;
        for (const QWidget *widget : pane.findChildren<QWidget *>()) {
            if (const auto *label = qobject_cast<const QLabel *>(widget))
                texts << label->text();
            texts << widget->toolTip();
        }
        return texts.join(u'\n');
    };
    for (const bool portTaken : {false, true}) {
        SCOPED_TRACE(portTaken ? "port taken" : "switched off");
        // The first pass ends with the server running, so each pass switches it off before setting
        // up its own reason for not listening.
        server().setEnabled(false);
        if (portTaken) {
            server().setListeningPort(taken.serverPort());
            server().setEnabled(true);
        }
        ASSERT_FALSE(server().isRunning());
        // The pane's function gives no address here, although the server's own remoteURL() still
        // returns one, which the failure message prints.
        EXPECT_FALSE(SVMacPrefsViewPlaybackPane::remoteURL(server()).has_value())
            << server().remoteURL().toString().toStdString();

        SVMacPrefsViewPlaybackPane pane(SVPrefs::shared(), server());
        EXPECT_EQ(pane.remoteCode(), nullptr);
        EXPECT_TRUE(pane.appStoreCode() != nullptr) << "the app's square stays";
        const QString texts = shownTexts(pane);
        EXPECT_FALSE(texts.contains(QStringLiteral(".html"))) << texts.toStdString();
        EXPECT_FALSE(texts.contains(QStringLiteral(":0/"))) << texts.toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("not available"))) << texts.toStdString();
        // The app's square may still hold its own code, so only codes that name a page are ruled
        // out.
        for (const QString &code : pageCodes(pane))
            EXPECT_FALSE(code.contains(QStringLiteral(".html"))) << code.toStdString();

        // Listening again, the page's code comes back with the port.
        server().setListeningPort(0);
        // The switch shows off in both passes, as a failed start turns it back, so a single click
        // turns the server on.
        pane.remoteSwitch()->click();
        ASSERT_TRUE(server().isRunning());
        ASSERT_TRUE(pane.remoteCode() != nullptr);
        const QString remote = server().phonePageURL().toString(QUrl::FullyEncoded);
        EXPECT_TRUE(remote.contains(QStringLiteral(":%1/").arg(server().port()))) << remote.toStdString();
        EXPECT_EQ(decodedTexts(shown(pane.remoteCode())), QStringList{remote});
        // The same pane has to drop the notice once the server listens; it is not built anew.
        EXPECT_FALSE(shownTexts(pane).contains(QStringLiteral("not available")));
    }
}

// Covers both directions: a choice in the picker reaches the preference, and a value written
// elsewhere reaches the picker. The server is only an argument of the pane here, so the fixture
// that starts it is not needed.
TEST(PrefsPlaybackSpaceKey, ThePickerStoresTheCaseAndFollowsOtherWriters)
{
    RestoredDefault space(SVPrefs::shared().spaceKeyBehavior.key());
    SVMacPrefsViewPlaybackPane pane(SVPrefs::shared(), SVRemoteWebServer::shared());
    EXPECT_EQ(entryValues(pane.spaceKeyPicker()), (std::vector<int>{0, 1}));
    EXPECT_TRUE(pane.spaceKeyPicker()->choose(1));
    EXPECT_EQ(SVPrefs::shared().spaceKeyBehavior.value(), SVPrefs::SpaceKeyBehavior::playPause);
    SVPrefs::shared().spaceKeyBehavior.setValue(SVPrefs::SpaceKeyBehavior::playStop);
    // Gives the pane the chance to react to the change, which did not come from its own picker.
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.spaceKeyPicker()->shownValue(), 0);
}

// Checks the six switches against their preferences: the first two show, the other four are hidden
// but still reflect what is stored.
TEST(PrefsLibraries, OnlyTheLinuxSourcesShowAndEachSwitchWritesItsPreference)
{
    const SVAppPreferences &rows = SVAppPreferences::shared();
    // The order has to be that of the pane's switches, as the loop pairs them by index and takes
    // the first two as the visible ones.
    const platform::PreferenceRow *sources[] = {&rows.showApplePhotos,      &rows.showAppleMusic,
                                                &rows.showAdobeLightroomCC, &rows.showAdobeLightroomClassic,
                                                &rows.showUnsplashCom,      &rows.showPexelsCom};
    // Held through pointers, so that the vector can grow without moving or copying a guard.
    std::vector<std::unique_ptr<RestoredDefault>> restored;
    for (const auto *row : sources) {
        // The guard comes before the removal, while the key still has its earlier value.
        restored.push_back(std::make_unique<RestoredDefault>(row->key));
        platform::prefs().removeObject(row->key);
    }
    // One stored false among absent keys lets the loop check both readings: off for this one, on
    // by default for the others.
    platform::prefs().setValue(rows.showPexelsCom.key, false);
    SVMacPrefsViewLibraries pane(SVPrefs::shared());
    // The loop below indexes the switches by the length of sources, so the counts must match
    // before it runs.
    ASSERT_EQ(pane.switches().size(), std::size(sources));
    for (size_t i = 0; i < std::size(sources); ++i) {
        QCheckBox *box = pane.switches()[i];
        SCOPED_TRACE(sources[i]->key.toStdString());
        EXPECT_EQ(box->objectName(), sources[i]->key);
        EXPECT_EQ(!box->isHidden(), i < 2);
        // On unless stored off; the hidden ones keep their values.
        EXPECT_EQ(box->isChecked(), sources[i] != &rows.showPexelsCom);
    }
    EXPECT_EQ(pane.switches()[0]->text(), QStringLiteral("Pictures and Videos folders"));
    EXPECT_EQ(pane.switches()[1]->text(), QStringLiteral("Music folder"));
    // Starts from on, so this click stores false and the next one true again; the neighbouring
    // preferences are checked to be untouched.
    pane.switches()[1]->click();
    EXPECT_FALSE(SVPrefs::shared().flag(rows.showAppleMusic));
    EXPECT_TRUE(SVPrefs::shared().flag(rows.showApplePhotos));
    pane.switches()[1]->click();
    EXPECT_TRUE(SVPrefs::shared().flag(rows.showAppleMusic));
    EXPECT_FALSE(SVPrefs::shared().flag(rows.showPexelsCom));
}

// Connects the pane, the controller and the fake updater and checks that each choice arrives at
// the updater, then tries a controller that has none.
TEST(PrefsSoftwareUpdate, TheFiveIntervalsReachTheUpdaterAndTheRestFollows)
{
    RestoredDefault beta(SVAppPreferences::shared().shouldShowBetaBuilds.key);
    auto updater = std::make_unique<FakeUpdater>();
    // Taken before the pointer is moved into the controller. The move passes on ownership but
    // leaves the object where it is, so the reference holds for as long as the controller keeps
    // the updater.
    FakeUpdater &fake = *updater;
    HVSoftwareUpdateController controller(std::move(updater));
    SVMacPrefsViewSoftwareUpdate pane(controller);
    // The updater's default interval is the daily entry.
    EXPECT_EQ(pane.intervalPicker()->shownValue(), 86400);
    // In seconds and in the order shown: 0 for no automatic checks, then 30 days, 7 days, one day
    // and one hour; 2592000 is 30 times 86400.
    EXPECT_EQ(entryValues(pane.intervalPicker()), (std::vector<int>{0, 2592000, 604800, 86400, 3600}));
    const struct {
        int seconds;
        bool automatic;
    } intervals[] = {{0, false}, {2592000, true}, {604800, true}, {86400, true}, {3600, true}};
    for (const auto &row : intervals) {
        SCOPED_TRACE(row.seconds);
        EXPECT_TRUE(pane.intervalPicker()->choose(row.seconds));
        QCoreApplication::processEvents();
        EXPECT_EQ(fake.interval, row.seconds);
        // An optional that has not been set differs from both true and false, so this also proves
        // that the updater was told.
        EXPECT_EQ(fake.automaticChecks, row.automatic);
        // The description goes away with the entry 0, where there is no interval to describe.
        EXPECT_EQ(!pane.intervalDescription()->isHidden(), row.automatic);
    }
    EXPECT_EQ(pane.lastCheck()->text(), QStringLiteral("Never"));
    pane.checkButton()->click();
    EXPECT_EQ(fake.checks, 1);
    fake.lastCheck = QDateTime(QDate(2026, 3, 4), QTime(5, 6));
    // The fake sends no notice when its date changes, so the pane has to be asked to read it
    // again.
    pane.refresh();
    EXPECT_EQ(pane.lastCheck()->text(), QLocale().toString(*fake.lastCheck, QLocale::ShortFormat));
    EXPECT_FALSE(pane.betaSwitch()->isChecked());
    pane.betaSwitch()->click();
    EXPECT_TRUE(controller.shouldShowBetaBuilds());

    // Without an updater nothing is available and checks do nothing.
    HVSoftwareUpdateController none;
    // From here on the calls go to a controller without an updater. Setting an interval and asking
    // for a check must pass without effect, and the date stays empty.
    EXPECT_FALSE(none.isAvailable());
    EXPECT_EQ(none.updateCheckInterval(), 0);
    none.setUpdateCheckInterval(3600);
    none.checkForUpdates();
    EXPECT_EQ(none.lastUpdateCheckDate(), std::nullopt);
    EXPECT_FALSE(HVSoftwareUpdateController::shared().isAvailable());
    // The updater's schedule is registered all the same: automatic checks, once a day.
    EXPECT_EQ(platform::prefs().value(QStringLiteral("SUEnableAutomaticChecks")), QVariant(true));
    EXPECT_EQ(platform::prefs().value(QStringLiteral("SUScheduledCheckInterval")).toLongLong(), 86400);
}

// Gives the titles in the order of the tab buttons. A button without a title counts as an empty
// string, so the list keeps one entry per tab.
std::vector<QString> buttonTitles(const SVMacPrefsView &view)
{
    std::vector<QString> titles;
    for (const auto &[tab, button] : view.tabButtons())
        titles.push_back(button->title().value_or(QString()));
    return titles;
}

// An updater adds the Software Update tab, and Alt held at the first showing adds the Debug tab at
// the end and selects it. The four rows go through all combinations.
TEST(PrefsView, TheTabsFollowTheUpdaterAndAltAsTheContentFirstShows)
{
    const struct {
        bool updater;
        bool alt;
        std::vector<QString> titles;
        SVMacPrefsView::Tab selected;
    } cases[] = {
        {false, false, {"General", "Authoring", "Libraries", "Playback"}, SVMacPrefsView::Tab::general},
        {true,
         false,
         {"General", "Authoring", "Libraries", "Playback", "Software Update"},
         SVMacPrefsView::Tab::general},
        {false, true, {"General", "Authoring", "Libraries", "Playback", "Debug"}, SVMacPrefsView::Tab::debug},
        {true,
         true,
         {"General", "Authoring", "Libraries", "Playback", "Software Update", "Debug"},
         SVMacPrefsView::Tab::debug},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(testing::Message() << "updater " << row.updater << ", alt " << row.alt);
        // A null pointer gives a controller without an updater, which is the case in which the tab
        // is left out.
        HVSoftwareUpdateController updates(row.updater ? std::make_unique<FakeUpdater>() : nullptr);
        SVMacPrefsView view(environmentWith(updates));
        // Has to be set before show(), because the first showing is when the modifiers are asked
        // for.
        view.setModifierQuery([&row] { return row.alt ? Qt::AltModifier : Qt::NoModifier; });
        view.show();
        EXPECT_EQ(buttonTitles(view), row.titles);
        EXPECT_EQ(view.tab(), row.selected);
        for (const auto &[tab, button] : view.tabButtons())
            EXPECT_EQ(button->isSelected(), tab == row.selected);
        EXPECT_EQ(view.width(), 620);
        // Alt counts only at the first showing.
        view.hide();
        view.setModifierQuery([] { return Qt::AltModifier; });
        view.show();
        EXPECT_EQ(view.showsDebug(), row.alt);
        if (!row.updater) {
            // Selecting a tab that this view does not have leaves the current one selected.
            view.setTab(SVMacPrefsView::Tab::update);
            EXPECT_EQ(view.tab(), row.selected);
        }
        view.setTab(SVMacPrefsView::Tab::authoring);
        EXPECT_NE(dynamic_cast<SVMacPrefsViewAuthoring *>(view.pane()), nullptr);
        // The pane keeps a margin of 32 on either side: 620 less 64 is 556.
        EXPECT_EQ(view.pane()->width(), 620 - 2 * 32);
    }
}

// The Debug menu's switch (in the General pane) brings the Debug tab, without Alt; switched off, the tab
// stays while it is the one shown and goes once another is.
TEST(PrefsView, TheDebugTabFollowsTheDebugMenusSwitch)
{
    RestoredDefault debugMenu(SVAppPreferences::shared().showDebugMenu.key);
    SVPrefs &prefs = SVPrefs::shared();
    // Written after the guard and before the view is built, so that the test starts without the
    // Debug tab whatever was stored.
    prefs.setShowDebugMenu(false);
    HVSoftwareUpdateController updates(nullptr);
    SVMacPrefsView view(environmentWith(updates));
    view.setModifierQuery([] { return Qt::NoModifier; });
    view.show();
    const std::vector<QString> four{"General", "Authoring", "Libraries", "Playback"};
    const std::vector<QString> five{"General", "Authoring", "Libraries", "Playback", "Debug"};
    EXPECT_EQ(buttonTitles(view), four);
    prefs.setShowDebugMenu(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(buttonTitles(view), five);
    view.setTab(SVMacPrefsView::Tab::debug);
    EXPECT_EQ(view.tab(), SVMacPrefsView::Tab::debug);
    prefs.setShowDebugMenu(false);
    QCoreApplication::processEvents();
    // The tab list stays at five because Debug is the tab on show; removing it now would take away
    // the pane in use.
    EXPECT_EQ(buttonTitles(view), five);
    view.setTab(SVMacPrefsView::Tab::general);
    // Leaving the Debug tab removes it within setTab() itself, so no events are processed before
    // this check.
    EXPECT_EQ(buttonTitles(view), four);
}

// Changes the stored theme under a living view and checks the tab bar's colour, then checks the
// text field colours for each mix of dark and enabled.
TEST(PrefsView, TabBarTintAndFieldAlphaFollowTheTheme)
{
    RestoredDefault theme(SVPrefs::shared().userInterfaceTheme.key());
    HVSoftwareUpdateController updates;
    SVMacPrefsView view(environmentWith(updates));
    // The themes 1 and 2 tint the bar with 5 percent black. Values that are no known theme, such
    // as 7 or a string, read like 0 and give no tint.
    const struct {
        QVariant stored;
        double alpha;
    } themes[] = {{0, 0.0}, {1, 0.05}, {2, 0.05}, {7, 0.0}, {QStringLiteral("light"), 0.0}};
    for (const auto &row : themes) {
        platform::prefs().setValue(SVPrefs::shared().userInterfaceTheme.key(), row.stored);
        SCOPED_TRACE(row.stored.toString().toStdString());
        EXPECT_NEAR(view.tabBarColor().alphaF(), row.alpha, 0.002);
        // With an alpha of 0 the colour cannot be seen, so black is asked for only where there is
        // a tint. The mask cuts off the alpha byte.
        if (row.alpha > 0) {
            EXPECT_EQ(view.tabBarColor().rgb() & 0xffffff, 0u);
        }
        EXPECT_NEAR(view.tabBar()->palette().color(QPalette::Window).alphaF(), row.alpha, 0.002);
    }
    // Being disabled multiplies the alpha by 0.33 in both modes: 0.07 becomes 0.0231 in dark mode,
    // and 1 becomes 0.33 in light mode.
    const struct {
        bool dark;
        bool enabled;
        double alpha;
    } fields[] = {{true, true, 0.07}, {true, false, 0.07 * 0.33}, {false, true, 1.0}, {false, false, 0.33}};
    for (const auto &row : fields) {
        EXPECT_NEAR(SVMacPrefsView::borderedTextFieldAlpha(row.dark, row.enabled), row.alpha, 1e-9);
        QLineEdit field;
        SVMacPrefsView::borderedTextField(&field, row.dark, row.enabled);
        // The tolerance is wider than for the plain number above, because QColor keeps its alpha
        // as an integer and rounds it.
        EXPECT_NEAR(field.palette().color(QPalette::Base).alphaF(), row.alpha, 0.005);
        EXPECT_EQ(field.palette().color(QPalette::Base).rgb() & 0xffffff, 0xffffffu);
    }
}

// Follows the one window from a menu item through a second show() to closing, then opens a new one
// with Alt held. The controller is shared, so the query and the reporter set here are taken back
// at the end.
TEST(PrefsWindow, EveryPreferencesItemOpensTheOneWindowWhichClosingDiscards)
{
    auto &controller = SVMacPrefsWindowController::shared();
    // A single handler serves the preferences items, told apart by their names, and refuses the
    // name of another menu's item.
    const HVMenuItemHandlers handlers = SVMacPrefsWindowController::menuItemHandlers();
    ASSERT_EQ(handlers.size(), 1u);
    EXPECT_TRUE(handlers.front().serves(QStringLiteral("slidovia.preferences-general")));
    EXPECT_TRUE(handlers.front().serves(QStringLiteral("slidovia.preferences-debug")));
    EXPECT_FALSE(handlers.front().serves(QStringLiteral("slideshow.settings")));
    controller.setModifierQuery([] { return Qt::NoModifier; });
    // Every bringing to the front is one usage event, which says whether Alt was held.
    QList<std::pair<QString, QVariantMap>> events;
    controller.setUsageReporter([&events](const QString &name, const QVariantMap &properties) {
        events.append({name, properties});
    });
    // The handler gets a bare action with nothing but the object name set, so no menu has to be
    // built.
    QAction item;
    item.setObjectName(QStringLiteral("slidovia.preferences-general"));
    handlers.front().action(item);
    // Becomes null by itself when the window is destroyed, which is how the test can tell that
    // closing deletes it and does not just hide it.
    QPointer<QWidget> window = controller.window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->width(), 620);
    EXPECT_EQ(controller.view()->tab(), SVMacPrefsView::Tab::general);
    // Moves away from the first tab, so that the second show() can prove it keeps the window and
    // its tab instead of starting afresh.
    controller.view()->setTab(SVMacPrefsView::Tab::playback);
    const QPoint position = window->pos();
    SVMacPrefsWindowController::show();
    EXPECT_EQ(controller.window(), window.data());
    EXPECT_EQ(window->pos(), position);
    EXPECT_EQ(controller.view()->tab(), SVMacPrefsView::Tab::playback);

    window->close();
    // Closing leaves the deletion to a posted event, which waits for an event loop to take over.
    // None runs in this test, so the event is sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(controller.window(), nullptr);
    controller.setModifierQuery([] { return Qt::AltModifier; });
    SVMacPrefsWindowController::show();
    ASSERT_TRUE(controller.view());
    // The new view asks for the modifiers again and opens on Debug; the Playback tab of the
    // discarded window is not carried over.
    EXPECT_EQ(controller.view()->tab(), SVMacPrefsView::Tab::debug);
    controller.window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The reporter refers to the local list of events, so it must be gone from the shared
    // controller before this test returns.
    controller.setModifierQuery({});
    controller.setUsageReporter({});
    const QVariantMap plain{{QStringLiteral("debug"), false}};
    const QVariantMap debug{{QStringLiteral("debug"), true}};
    // One event for each time the window was brought forward: the menu item, show() on the open
    // window, and show() with Alt held. Closing adds none.
    const QList<std::pair<QString, QVariantMap>> expected{{QStringLiteral("show.preferences"), plain},
                                                          {QStringLiteral("show.preferences"), plain},
                                                          {QStringLiteral("show.preferences"), debug}};
    EXPECT_EQ(events, expected);
}

} // namespace
