#include "Journey.h"
#include "PackageContents.h"

#include <QDir>
#include <pwd.h>
#include <unistd.h>

using namespace journey;

namespace {

// The full name of the account the program runs under, as the program reads it for a new show's author.
QString accountFullName()
{
    const passwd *account = getpwuid(getuid());
    return account && account->pw_gecos ? QString::fromLocal8Bit(account->pw_gecos).section(u',', 0, 0) : QString();
}

// Whether the area shows mostly the program's blue, as the onboarding sidebar and the branding are drawn.
bool mostlyBlue(const QImage &screen, const QRect &area)
{
    int blue = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4) {
            const QColor colour(screen.pixel(x, y));
            ++all;
            if (colour.blue() > 180 && colour.red() < 90)
                ++blue;
        }
    }
    return all > 0 && blue * 2 > all;
}

} // namespace

// A new user's first start: the onboarding window, then the start window on New with the account's name
// and 16:9; a portrait show made there, closed, listed among the recent shows with its thumbnail and
// opened again by a double click.
TEST_F(Journey, StartWindow)
{
    homeHasSeenOnboarding = false;
    const QString packagePath = workPath(QStringLiteral("Portrait.svs"));
    start();

    // The onboarding window: the sidebar's blue beside the diagnostics consent.
    const auto onboarding = waitForChooser();
    ASSERT_TRUE(onboarding) << "no onboarding window";
    pause(1000ms);
    const QImage first = keep(QStringLiteral("onboarding"));
    const QPoint at = onboarding->geometry.topLeft();
    EXPECT_EQ(onboarding->geometry.size(), QSize(910, 520));
    EXPECT_TRUE(mostlyBlue(first, QRect(at + QPoint(10, 60), QSize(240, 400)))) << "no sidebar";
    desktop->click(at + QPoint(523, 232)); // Allow
    pause(500ms);
    keep(QStringLiteral("answered"));
    desktop->click(at + QPoint(837, 483)); // Done
    EXPECT_TRUE(desktop->waitForWindowGone(onboarding->id, 20s)) << "Done leaves the onboarding open";

    // The start window comes, and gives way to the new downloads of the content folder that ships with the
    // program: the demo is downloaded there, and Done (declining the tutorial) brings the start window back,
    // whose Demos list the demo and whose Tutorials the tutorial show, neither counting anything new.
    const auto before = waitForChooser();
    ASSERT_TRUE(before) << "no start window after the onboarding";
    // On a busy machine the start window can have given way before it is looked for, and the window found
    // then is the new downloads page itself (of the same size): whether the page came is judged by the
    // download made on it below.
    desktop->waitForWindowGone(before->id, 20s);
    const auto downloads = waitForChooser();
    ASSERT_TRUE(downloads) << "no new downloads page";
    ASSERT_TRUE(waitForRest(downloads->frame, 1s, 20s));
    keep(QStringLiteral("new-downloads"));
    desktop->click(downloads->frame.topLeft() + QPoint(810, 324)); // Four Seasons' Download
    const QString demo = home.filePath(QStringLiteral(".local/share/Slidovia/Content/Demos/Four Seasons.svs"));
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(demo + QStringLiteral("/Slideshow.plist")); }, 30s))
        << "the demo is not downloaded";
    ASSERT_TRUE(waitForRest(downloads->frame, 1s, 20s));
    keep(QStringLiteral("demo-downloaded"));
    desktop->click(downloads->frame.topLeft() + QPoint(836, 483)); // Done
    ASSERT_TRUE(desktop->waitForWindowGone(downloads->id, 20s)) << "Done leaves the downloads page open";

    // The start window, on New: an empty title, the account's name and 16:9 (checked in the show made).
    const auto chooser = waitForChooser();
    ASSERT_TRUE(chooser) << "no start window after the new downloads";
    pause(800ms);
    const QImage back = keep(QStringLiteral("chooser"));
    {
        const QPoint origin = chooser->geometry.topLeft();
        // Nothing is new any more: the demo was downloaded and the tutorial declined with Done, and no segment
        // shows the red badge of a count.
        EXPECT_TRUE(
            pixels::regionOf(back, QColor(255, 0, 0), QRect(origin + QPoint(420, 6), QSize(340, 34)), 60, 1).isEmpty())
            << "a segment of the start window still counts a new package";
        const struct {
            const char *name;
            QPoint segment;
            QColor icon;
        } lists[] = {{"demos", QPoint(599, 22), QColor(80, 160, 80)},
                     {"tutorials", QPoint(679, 22), QColor(150, 70, 170)}};
        for (const auto &list : lists) {
            desktop->click(origin + list.segment);
            pause(800ms);
            const QImage shown = keep(QString::fromLatin1(list.name));
            EXPECT_GT(pixels::regionOf(shown, list.icon, QRect(origin, chooser->geometry.size()), 40).width(), 20)
                << list.name << ": the package of the content folder is not listed";
        }
        desktop->click(origin + QPoint(468, 22)); // New
        pause(800ms);
    }
    const QPoint origin = chooser->geometry.topLeft();
    // 2:3 from the format menu: four entries down from 16:9, past the headings and separators.
    desktop->click(origin + QPoint(443, 307));
    pause(500ms);
    keep(QStringLiteral("format-menu"));
    for (int down = 0; down < 4; ++down)
        desktop->key(QStringLiteral("Down"));
    desktop->key(QStringLiteral("Return"));
    pause(300ms);
    keep(QStringLiteral("portrait"));
    const auto window = createShow(QStringLiteral("Portrait"));
    ASSERT_TRUE(window) << "no document window after Create";
    // A slide, so that the saved show has a thumbnail.
    const QString picturePath = workPath(QStringLiteral("Harbour.png"));
    writeTestPicture(picturePath);
    ASSERT_TRUE(insertImages({picturePath})) << "the file dialog did not take the picture";
    ASSERT_GT(waitForPictureOnStage(DocumentLayout(*window)).width(), 50);
    ASSERT_TRUE(save(packagePath)) << "the show was not saved";
    const auto made = PackageContents::read(packagePath);
    ASSERT_EQ(made.error, QString());
    EXPECT_EQ(made.settings.width, 2160);
    EXPECT_EQ(made.settings.height, 3240);
    EXPECT_EQ(made.settings.title, QStringLiteral("Portrait"));
    EXPECT_EQ(made.settings.author, accountFullName());

    // Closed, the show is the first of the recent ones, with its thumbnail; a double click opens it again.
    menuInDocument('f', 2); // File > Close
    EXPECT_TRUE(desktop->waitForWindowGone(window->id, 20s)) << "File > Close leaves the window open";
    const auto again = waitForChooser();
    ASSERT_TRUE(again) << "no start window after the show closed";
    const QPoint place = again->geometry.topLeft();
    const QImage recents = showRecents(place);
    EXPECT_TRUE(QFile::exists(packagePath + QStringLiteral("/QuickLook/Thumbnail.jpg")));
    // The row shows the show's own thumbnail, not the grey picture of a show without one.
    const QRect thumbnail(place + QPoint(282, 56), QSize(100, 56));
    int grey = 0, all = 0;
    for (int y = thumbnail.top(); y <= thumbnail.bottom(); y += 2) {
        for (int x = thumbnail.left(); x <= thumbnail.right(); x += 2) {
            const QColor colour(recents.pixel(x, y));
            ++all;
            if (std::abs(colour.red() - 96) < 6 && std::abs(colour.green() - 96) < 6 &&
                std::abs(colour.blue() - 96) < 6)
                ++grey;
        }
    }
    EXPECT_LT(grey * 2, all) << "the recent show's row shows no thumbnail of its own";
    desktop->doubleClick(place + QPoint(585, 92)); // the first row
    const auto reopened = waitForDocumentWindow();
    ASSERT_TRUE(reopened) << "the recent show does not open";
    keep(QStringLiteral("reopened"));
    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
}
// A show saved at an earlier start and deleted since: the start window still lists it among the recent
// shows, and a double click on its row says that it cannot be found (not that it is damaged) and offers to
// remove it; Remove takes the row away, and the program's settings forget it.
TEST_F(Journey, ADeletedRecentShowIsSaidNotToBeFoundAndItsEntryRemoved)
{
    const QString packagePath = workPath(QStringLiteral("Deleted.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 1));
    const QString settingsPath = home.filePath(QStringLiteral(".config/Slidovia/Slidovia.ini"));
    // Whether the settings file lists the show among the recent ones.
    const QByteArray listed = "SVMacDocumentController_recentDocuments=" + storedList({packagePath}) + '\n';
    const auto settingsList = [&settingsPath, &listed] {
        QFile file(settingsPath);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(listed);
    };
    ASSERT_TRUE(settingsList()) << "the saved show is not among the recent ones";
    ASSERT_TRUE(QDir(packagePath).removeRecursively());

    start();
    const auto chooser = waitForChooser();
    ASSERT_TRUE(chooser) << "no start window";
    const QPoint place = chooser->geometry.topLeft();
    const QImage withRow = showRecents(place);
    desktop->doubleClick(place + QPoint(585, 92)); // the first row
    const auto prompt = waitForPrompt(10s);
    ASSERT_TRUE(prompt) << "a double click on the deleted show says nothing";
    keep(QStringLiteral("not-found"));
    desktop->key(QStringLiteral("Return")); // Remove
    EXPECT_TRUE(desktop->waitForWindowGone(prompt->id, 5s)) << "the question stays";
    EXPECT_FALSE(waitForDocumentWindow(2s)) << "something opened";
    const auto still = waitForChooser(5s);
    ASSERT_TRUE(still) << "the start window went";
    pause(800ms);
    const QImage emptied = keep(QStringLiteral("entry-removed"));
    // The row, its title and thumbnail, is gone from the list.
    const QRect row(place + QPoint(282, 56), QSize(500, 70));
    EXPECT_GT(pixels::changedShare(withRow, emptied, row), 0.05) << "the row of the deleted show stays";
    closeChooser(*still);
    expectCleanExit();
    EXPECT_FALSE(settingsList()) << "the settings still list the show";
}
