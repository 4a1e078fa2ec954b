#include "Journey.h"
#include "PackageContents.h"

#include <QSettings>

using namespace journey;

namespace {

// Presses from the Slideshow menu's end up to Animation Assistant…, skipping what is off (with no song,
// Map Assistant… and Record Narration… stand below it).
constexpr int kAssistantUps = 3;

// The pixels of the yellow "AI" marks of the assistant's automatic pans.
int yellowPixels(const QImage &screen, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += pixels::near(screen.pixel(x, y), QColor(255, 214, 10), 60) ? 1 : 0;
    return count;
}

// The start and end zoom of the one picture of each slide of the saved show; none where a slide holds other.
std::vector<std::pair<double, double>> pictureZooms(const QString &packagePath)
{
    std::vector<std::pair<double, double>> zooms;
    for (const auto &slide : PackageContents::read(packagePath).slides) {
        if (slide.layers.size() != 1)
            return {};
        zooms.emplace_back(slide.layers.front().startZoom, slide.layers.front().endZoom);
    }
    return zooms;
}

} // namespace

// Three pictures selected, the animation assistant opened from the Slideshow menu: vertical pictures stop
// zooming (their automatic pan gives way to the pan menu), horizontal ones zoom out, and Apply gives the three
// layers their new animation as one step, which Undo takes back. The settings stay for later layers.
TEST_F(Journey, TheAnimationAssistantAppliesItsSettingsToTheSelectedLayers)
{
    const QString packagePath = workPath(QStringLiteral("Animated.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 3));
    const auto made = pictureZooms(packagePath);
    ASSERT_EQ(made.size(), 3u);

    start({packagePath});
    auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    ASSERT_EQ(waitForStoryboardCells(layout, 3, QStringLiteral("opened"), 30s).size(), 3u);

    keyInDocument(QStringLiteral("ctrl+a")); // the three pictures
    pause(500ms);
    menuInDocument('s', -kAssistantUps);
    const auto sheet = desktop->waitForWindowTitled(QStringLiteral("Animation Assistant"), 15s);
    ASSERT_TRUE(sheet) << "the assistant does not open";
    ASSERT_TRUE(waitForRest(sheet->geometry, 1s, 20s));
    const QImage opened = keep(QStringLiteral("assistant"));
    const int marks = yellowPixels(opened, sheet->geometry);
    EXPECT_GT(marks, 10) << "horizontal and vertical pictures pan automatically by default";

    // The keyboard starts at the speed; Tab goes on to the zoom target, then along the rows of menus.
    for (int tab = 0; tab < 3; ++tab)
        desktop->key(QStringLiteral("Tab"));
    desktop->key(QStringLiteral("Home")); // horizontal zoom: Off
    desktop->key(QStringLiteral("Down")); // In
    desktop->key(QStringLiteral("Down")); // Out
    desktop->key(QStringLiteral("Tab"));
    desktop->key(QStringLiteral("Tab"));
    desktop->key(QStringLiteral("Home")); // vertical zoom: Off
    ASSERT_TRUE(waitForRest(sheet->geometry, 500ms, 10s));
    const QImage verticalOff = keep(QStringLiteral("vertical-zoom-off"));
    const int marksLeft = yellowPixels(verticalOff, sheet->geometry);
    EXPECT_GT(marksLeft, 5) << "horizontal pictures still pan automatically";
    EXPECT_LT(marksLeft, marks * 3 / 4) << "vertical pictures still show the automatic pan";

    desktop->key(QStringLiteral("Return")); // Apply
    ASSERT_TRUE(desktop->waitForWindowGone(sheet->id, 10s)) << "Return does not close the assistant";
    pause(500ms);
    keep(QStringLiteral("applied"));

    ASSERT_TRUE(save(packagePath));
    const auto applied = pictureZooms(packagePath);
    ASSERT_EQ(applied.size(), 3u);
    for (std::size_t index = 0; index < 3; ++index)
        EXPECT_GT(applied[index].first, applied[index].second * 1.01) << "picture " << index << " does not zoom out";

    keyInDocument(QStringLiteral("ctrl+z"));
    pause(500ms);
    keep(QStringLiteral("undone"));
    ASSERT_TRUE(save(packagePath));
    const auto undone = pictureZooms(packagePath);
    ASSERT_EQ(undone.size(), 3u);
    for (std::size_t index = 0; index < 3; ++index) {
        EXPECT_NEAR(undone[index].first, made[index].first, 1e-6) << "Undo does not bring picture " << index << " back";
        EXPECT_NEAR(undone[index].second, made[index].second, 1e-6) << "picture " << index;
    }

    menuInDocument('f', -1); // File > Quit
    expectCleanExit();

    // What was set in the assistant stays set, for the layers added later.
    QSettings settings(home.filePath(QStringLiteral(".config/Slidovia/Slidovia.ini")), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("imageVerticalZoomEnabled")).toString(), QStringLiteral("false"));
    EXPECT_EQ(settings.value(QStringLiteral("imageHorizontalZoomDirection")).toString(), QStringLiteral("1"));
}
