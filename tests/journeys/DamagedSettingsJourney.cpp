#include "Journey.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <algorithm>
#include <zbar.h>

using namespace journey;

namespace {

// Every text zbar finds in the area of the screenshot, read as QR codes only: enlarged without smoothing
// and framed in white, so that the reader finds codes drawn a pixel a module.
QStringList qrCodesIn(const QImage &screen, const QRect &area)
{
    const QImage enlarged = screen.copy(area).scaled(area.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage framed(enlarged.size() + QSize(80, 80), QImage::Format_RGB32);
    framed.fill(Qt::white);
    for (int y = 0; y < enlarged.height(); ++y)
        for (int x = 0; x < enlarged.width(); ++x)
            framed.setPixel(x + 40, y + 40, enlarged.pixel(x, y));
    const QImage grey = framed.convertToFormat(QImage::Format_Grayscale8);
    zbar::ImageScanner scanner;
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    QByteArray pixels;
    for (int y = 0; y < grey.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    zbar::Image frame(unsigned(grey.width()), unsigned(grey.height()), "Y800", pixels.constData(),
                      unsigned(pixels.size()));
    scanner.scan(frame);
    QStringList texts;
    for (auto symbol = frame.symbol_begin(); symbol != frame.symbol_end(); ++symbol)
        texts.append(QString::fromStdString(symbol->get_data()));
    frame.set_data(nullptr, 0);
    return texts;
}

// A typed value of lists nested 50,000 deep, as a damaged or hostile settings file may hold one.
QByteArray deeplyNestedLine()
{
    QByteArray form;
    QDataStream stream(&form, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_0);
    for (int i = 0; i < 50000; ++i)
        stream << quint32(QMetaType::QVariantList) << qint8(0) << quint32(1);
    stream << QVariant(7);
    return "nested=@Variant(" + form.toBase64() + ")\n";
}

} // namespace

// A settings file with one value nested 50,000 levels deep, beside the user's own settings, one of which
// moves the remote control to a port another program holds: the program starts all the same, and the
// Playback tab of its preferences offers no address of the remote page, which listens nowhere, until the
// port is free and the remote switched on. Written again, the file keeps the user's settings and the odd
// value as the text it was.
TEST_F(Journey, ADeeplyNestedSettingStopsNoStartAndAPageThatDoesNotListenShowsNoAddress)
{
    auto taken = std::make_unique<QTcpServer>();
    ASSERT_TRUE(taken->listen(QHostAddress::Any));
    const QString iniPath = home.filePath(QStringLiteral(".config/Slidovia/Slidovia.ini"));
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    {
        QFile preferences(iniPath);
        ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
        preferences.write("[General]\ngridSpacing=90\n" + deeplyNestedLine() +
                          "remotePort=" + QByteArray::number(taken->serverPort()) + "\n");
    }

    start();
    const auto window = createShow(QStringLiteral("Settings kept"));
    ASSERT_TRUE(window) << "the program does not get as far as a document window";
    pause(800ms);
    menuInDocument('e', -1); // Edit > Preferences…, the menu's last item
    const auto prefs = desktop->waitForWindowTitled(QStringLiteral("Settings"), 15s);
    ASSERT_TRUE(prefs) << "Preferences… opens no window";
    const QPoint origin = prefs->geometry.topLeft();
    desktop->click(origin + QPoint(425, 26)); // Playback, the fourth of the four tabs
    pause(1s);
    // The window takes the size of the tab shown.
    const auto playbackTab = desktop->waitForWindowTitled(QStringLiteral("Settings"), 5s);
    ASSERT_TRUE(playbackTab);
    const QImage playback = keep(QStringLiteral("playback"));
    for (const QString &code : qrCodesIn(playback, playbackTab->geometry))
        EXPECT_FALSE(code.contains(QStringLiteral(".html"))) << "the pane offers " << code.toStdString();

    // Once the port is free and the remote is switched on, the page's code is there, with its port.
    const quint16 port = taken->serverPort();
    taken.reset();
    desktop->click(origin + QPoint(116, 236)); // Allow remote control
    pause(1s);
    const auto listening = desktop->waitForWindowTitled(QStringLiteral("Settings"), 5s);
    ASSERT_TRUE(listening);
    const QImage on = keep(QStringLiteral("playback-listening"));
    const QStringList codes = qrCodesIn(on, listening->geometry);
    EXPECT_TRUE(std::any_of(
        codes.begin(), codes.end(),
        [port](const QString &code) { return code.contains(QStringLiteral(":%1/remote-iphone.html").arg(port)); }))
        << "the listening page's code is not shown: " << codes.join(u' ').toStdString();
    desktop->key(QStringLiteral("Escape")); // the preferences
    pause(500ms);
    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(3s))
        answerDontSave();
    expectCleanExit();
    QFile stored(iniPath);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray contents = stored.readAll();
    // Written again since (the switch is stored), with the user's setting and the odd value as its text.
    EXPECT_TRUE(contents.contains("\nenabled=true\n")) << contents.left(400).toStdString();
    EXPECT_TRUE(contents.contains("\ngridSpacing=90\n")) << "the user's grid spacing is lost";
    EXPECT_TRUE(contents.contains(deeplyNestedLine().replace("nested=", "nested=\"").replace(")\n", ")\"\n")))
        << "the odd value is not kept as it came";
}
