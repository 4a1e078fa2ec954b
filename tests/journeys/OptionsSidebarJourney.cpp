#include "Journey.h"

using namespace journey;

namespace {

// A photo taken before a green screen: a person-like block of skin, a white shirt and blue trousers in the
// middle, the screen's green all around.
const QColor screenGreen{40, 180, 60};
const QColor skin{224, 172, 140};
const QColor shirt{240, 240, 240};
const QColor trousers{30, 60, 200};

void writeGreenScreenPhoto(const QString &path)
{
    QImage image(1600, 900, QImage::Format_RGB32);
    image.fill(screenGreen);
    for (int y = 150; y < 750; ++y) {
        for (int x = 600; x < 1000; ++x)
            image.setPixelColor(x, y, y < 330 ? skin : y < 540 ? shirt : trousers);
    }
    ASSERT_TRUE(image.save(path));
}

} // namespace

// The Options sidebar of a photo, used as a user goes through it: opening the picture's Animation group
// keeps the column within the pane (its right-hand fields and the lock stay in sight), the wheel over a slider
// scrolls the panel and leaves the slider's value, and ticking Chroma Key on a green-screen photo takes the
// green away and keeps the person, on the stage and in the photo's storyboard cell.
TEST_F(Journey, TheOptionsSidebarFitsItsPaneScrollsPastSlidersAndKeysOutAGreenScreen)
{
    const QString photo = workPath(QStringLiteral("green-screen.png"));
    ASSERT_NO_FATAL_FAILURE(writeGreenScreenPhoto(photo));
    start();
    const auto window = createShow(QStringLiteral("Green Screen"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(insertImages({photo}));
    const DocumentLayout layout(*window);
    const QPoint top = window->geometry.topLeft();
    const int sidebar = layout.stagePane.right() + 1;
    // The photo's slide is animated: the stage splits into its start, left, and its finish, and the person is
    // looked for on the start once the split has come to rest.
    const QRect startStage = layout.stageCanvas.adjusted(0, 0, -layout.stageCanvas.width() / 2, 0);
    QRect person;
    ASSERT_TRUE(waitUntil(
        [&] {
            person = pixels::regionOf(desktop->screenshot(), skin, startStage, 24);
            return person.width() > 40;
        },
        30s))
        << "the photo does not show on the stage";
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 20s)) << "the stage never comes to rest";
    const QImage shown = keep(QStringLiteral("photo"));
    person = pixels::regionOf(shown, skin, startStage, 24);
    // The person's column: skin on top, the shirt and the trousers below it.
    const QRect column(QPoint(person.left() - 4, layout.stageCanvas.top()),
                       QPoint(person.right() + 4, layout.stageCanvas.bottom()));
    const auto partOfPerson = [&](const QImage &screen, const QColor &colour) {
        return pixels::regionOf(screen, colour, column, 24);
    };

    // The Options tab, the photo selected, the slide's and the transition's sections folded away.
    desktop->click(top + QPoint(window->geometry.width() - 44, 716));
    pause(800ms);
    desktop->click(QPoint(person.center().x(), person.center().y()));
    pause(800ms);
    desktop->click(QPoint(sidebar + 17, top.y() + 40));
    pause(800ms);
    desktop->click(QPoint(sidebar + 17, top.y() + 81));
    pause(800ms);
    const QImage folded = keep(QStringLiteral("image-section"));

    // The Animation group of the picture opened: the column keeps the pane's width, so the Image header's
    // lock at its right end stays in sight.
    desktop->click(QPoint(sidebar + 29, top.y() + 205));
    pause(800ms);
    const QImage animation = keep(QStringLiteral("animation-open"));
    // The lock at the right end of the Image header.
    const QRect lock(QPoint(window->geometry.right() - 36, top.y() + 105),
                     QPoint(window->geometry.right() - 8, top.y() + 130));
    ASSERT_GT(lightPixels(folded, lock), 10) << "no lock at the right of the Image header";
    EXPECT_GE(lightPixels(animation, lock), lightPixels(folded, lock) * 9 / 10)
        << "opening Animation pushes the Image header's lock out of the pane";

    // Animation closed again, the Effects group opened.
    desktop->click(QPoint(sidebar + 29, top.y() + 205));
    pause(800ms);
    desktop->click(QPoint(sidebar + 29, top.y() + 237));
    pause(800ms);
    keep(QStringLiteral("effects-open"));

    // Blur, the eleventh effect of the group, switched on and its rows opened: its radius slider shows.
    const QRect sidebarArea(QPoint(sidebar, top.y() + 30), QPoint(window->geometry.right() - 16, top.y() + 660));
    const int blurRow = top.y() + 271 + 10 * 32;
    desktop->click(QPoint(sidebar + 65, blurRow));
    pause(1500ms);
    desktop->click(QPoint(sidebar + 41, blurRow));
    pause(800ms);
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 10s));
    const QImage blurOpen = keep(QStringLiteral("blur-open"));

    // The wheel turned over the radius slider, which has not the focus: the panel scrolls, the radius and
    // with it the stage stay.
    const QPoint knob(sidebar + 162, blurRow + 84);
    desktop->moveTo(knob);
    pause(300ms);
    for (int notch = 0; notch < 2; ++notch) {
        desktop->click(knob, 5);
        pause(150ms);
    }
    pause(800ms);
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 10s));
    const QImage wheeled = keep(QStringLiteral("wheeled-over-slider"));
    EXPECT_LT(pixels::changedShare(blurOpen, wheeled, layout.stageCanvas), 0.002)
        << "the wheel over the slider changes the blur";
    EXPECT_GT(pixels::changedShare(blurOpen, wheeled, sidebarArea), 0.02) << "the wheel does not scroll the panel";

    // The blur undone (the wheel made no step of its own), the panel scrolled to its end.
    keyInDocument(QStringLiteral("ctrl+z"));
    pause(800ms);
    const QPoint panel(sidebar + 120, top.y() + 300);
    desktop->moveTo(panel);
    for (int notch = 0; notch < 25; ++notch) {
        desktop->click(panel, 5);
        pause(60ms);
    }
    pause(800ms);
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 10s));
    keep(QStringLiteral("scrolled-to-end"));

    // Chroma Key, the third effect from the end, switched on: the green screen goes, the person stays. The
    // panel scrolled to its end, the row lies as far above the foot of the stage row as the window gives.
    desktop->click(QPoint(sidebar + 65, top.y() + 446));
    const auto greenShown = [&](const QImage &screen) {
        return pixels::regionOf(screen, screenGreen, layout.stageCanvas, 30).width();
    };
    EXPECT_TRUE(waitUntil([&] { return greenShown(desktop->screenshot()) == 0; }, 10s))
        << "the chroma key leaves the green screen";
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 10s));
    const QImage keyed = keep(QStringLiteral("chroma-key"));
    for (const QColor &kept : {skin, shirt, trousers}) {
        const QRect before = partOfPerson(shown, kept);
        const QRect after = partOfPerson(keyed, kept);
        EXPECT_GT(before.height(), 40) << kept.name().toStdString();
        EXPECT_GE(after.width() * after.height(), before.width() * before.height() * 9 / 10)
            << "the chroma key takes " << kept.name().toStdString();
    }
    // The photo's cell in the storyboard follows the stage: its green screen goes, the person stays.
    const auto greenInStoryboard = [&](const QImage &screen) {
        return pixels::regionOf(screen, screenGreen, layout.storyboard, 30, 1).width();
    };
    EXPECT_GT(greenInStoryboard(shown), 20) << "the storyboard does not show the photo's cell";
    EXPECT_TRUE(waitUntil([&] { return greenInStoryboard(desktop->screenshot()) == 0; }, 10s))
        << "the storyboard's cell of the keyed photo still shows the green screen";
    const QImage keyedCell = keep(QStringLiteral("chroma-key-storyboard"));
    EXPECT_GT(pixels::regionOf(keyedCell, skin, layout.storyboard, 30, 1).width(), 3)
        << "the storyboard's cell of the keyed photo loses the person";

    // Slideshow > Chapter > Add Chapter, then Slideshow > Chapter > Chapter Options…: the chapter's popover.
    // The show has no playback variants, so the warning shows under the empty variant row. Its texts are
    // looked at in the screenshot: words, no keys of the string tables.
    const auto chapterItem = [&](int downsInSubmenu) {
        // The menu opens on Slideshow Settings…; Insert and Chapter are next.
        keyInDocument(QStringLiteral("alt+s"));
        pause(500ms);
        desktop->key(QStringLiteral("Down"));
        desktop->key(QStringLiteral("Down"));
        desktop->key(QStringLiteral("Right"));
        pause(300ms);
        for (int step = 0; step < downsInSubmenu; ++step)
            desktop->key(QStringLiteral("Down"));
        pause(200ms);
        keep(QStringLiteral("chapter-menu"));
        desktop->key(QStringLiteral("Return"));
        pause(1200ms);
    };
    chapterItem(0);
    chapterItem(1);
    keep(QStringLiteral("chapter-popover"));
    desktop->key(QStringLiteral("Escape"));
    pause(800ms);

    menuInDocument('f', 2); // File > Close
    if (waitForPrompt(3s))
        answerDontSave();
    quitFromTheChooserOnceClosed(window->id);
}
