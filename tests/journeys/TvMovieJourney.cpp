#include "Journey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>

using namespace journey;

namespace {

// ffprobe's answer for the movie's container.
QJsonObject probeFormat(const QString &path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"), QStringLiteral("-of"),
                   QStringLiteral("json"), path});
    if (!ffprobe.waitForFinished(60000))
        return {};
    return QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object().value(QStringLiteral("format")).toObject();
}

// Whether the destination page's estimate box (the page's one box of the information colour, found where
// no text reaches, near its right edge) ends its text in a size, as in "Estimated file size: 627 KB", rather
// than in "measuring…": the ellipsis's dots stand on the baseline, a unit's last letter is as tall as the
// capitals.
bool showsMeasuredSize(const QImage &screen, const QRect &page)
{
    const QRect box =
        pixels::regionOf(screen, QColor(47, 58, 70), QRect(page.right() - 30, page.top(), 1, page.height()), 6, 1);
    if (box.height() < 13)
        return false;
    const int top = box.top(), bottom = box.bottom();
    const auto light = [&](int x, int y) {
        const QRgb pixel = screen.pixel(x, y);
        return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) > 160;
    };
    int right = -1;
    for (int x = page.left(); x <= page.right(); ++x)
        for (int y = top; y <= bottom; ++y)
            if (light(x, y))
                right = x;
    if (right < 0)
        return false;
    int first = bottom, last = top;
    for (int x = right - 2; x <= right; ++x)
        for (int y = top; y <= bottom; ++y)
            if (light(x, y)) {
                first = std::min(first, y);
                last = std::max(last, y);
            }
    return last - first + 1 > 5;
}

// The assistant's forward button (Continue, then Done) at the right end of its button row.
QRect forwardButton(const TopLevel &sheet)
{
    return QRect(sheet.geometry.right() - 106, sheet.geometry.bottom() - 48, 86, 26);
}

} // namespace

// Share > TV… with the movie named Trip.mp4 in the save panel: the destination page says the name as it was
// typed and, once it has measured the show, what the movie will weigh; the movie written is Trip.mp4, an
// MPEG-4 file, never Trip.mp4.mov.
TEST_F(Journey, ATvMovieNamedTripMp4IsWrittenAsTripMp4)
{
    const auto window = createShortShowOfOnePicture(QStringLiteral("Trip"));
    ASSERT_TRUE(window);

    menuInDocument('a', 1); // Share > TV… (after the disabled Video Platform…)
    const auto sheet = desktop->waitForWindowTitled(QStringLiteral("TV"), 20s);
    ASSERT_TRUE(sheet) << "the sharing assistant did not open";
    pause(800ms);
    keep(QStringLiteral("tv-options"));
    desktop->key(QStringLiteral("Return"));

    const QString moviePath = workPath(QStringLiteral("Trip.mp4"));
    ASSERT_TRUE(chooseInFileDialog(*desktop, QStringLiteral("Choose Destination"), moviePath))
        << "no save panel for the movie";
    pause(500ms);
    keep(QStringLiteral("tv-destination"));
    // The estimate's box tells the size once the trial has measured the show, which may be before the panel
    // closes.
    const QRect page(sheet->geometry.left() + 240, sheet->geometry.top() + 60, sheet->geometry.width() - 260,
                     sheet->geometry.height() - 130);
    EXPECT_TRUE(waitUntil([&] { return showsMeasuredSize(desktop->screenshot(), page); }, 120s, 500ms))
        << "the destination page never shows a measured size";
    pause(500ms);
    keep(QStringLiteral("tv-destination-measured"));
    desktop->focus(*sheet);
    desktop->key(QStringLiteral("Return"));

    pause(1000ms);
    keep(QStringLiteral("tv-render"));
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(moviePath) || QFile::exists(moviePath + QStringLiteral(".mov")); },
                          240s, 500ms))
        << "no movie was written";
    EXPECT_TRUE(waitUntil([&] { return lightPixels(desktop->screenshot(), forwardButton(*sheet)) > 40; }, 60s, 200ms))
        << "the assistant does not come to its finish page";
    keep(QStringLiteral("tv-finish"));
    desktop->focus(*sheet);
    desktop->key(QStringLiteral("Return")); // Done
    EXPECT_TRUE(desktop->waitForWindowGone(sheet->id, 10s)) << "the assistant stays open after Done";

    EXPECT_FALSE(QFile::exists(moviePath + QStringLiteral(".mov"))) << "the movie is named Trip.mp4.mov";
    ASSERT_TRUE(QFile::exists(moviePath)) << "no Trip.mp4 was written";
    // A QuickTime movie names its brand "qt  "; an MPEG-4 file an ISO one.
    const QString brand =
        probeFormat(moviePath).value(QStringLiteral("tags")).toObject().value(QStringLiteral("major_brand")).toString();
    EXPECT_FALSE(brand.isEmpty());
    EXPECT_NE(brand.trimmed(), QStringLiteral("qt")) << "Trip.mp4 is a QuickTime movie";
    EXPECT_GT(QFileInfo(moviePath).size(), 0);

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(10s))
        answerDontSave();
    expectCleanExit(60s);
}
