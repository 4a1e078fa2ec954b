#include "Journey.h"

using namespace journey;

namespace {

// How many pixels down the middle of the picture mix its red half with its blue one: none or one where the
// halves meet sharply, many where the picture is blurred.
int mixedBand(const QImage &image, const QRect &picture)
{
    int mixed = 0;
    const int x = picture.left() + picture.width() * 3 / 4;
    for (int y = picture.top() + 4; y <= picture.bottom() - 4; ++y) {
        const QColor c(image.pixel(x, y));
        mixed += c.red() > 40 && c.blue() > 40 && c.green() < c.red() && c.green() < c.blue() ? 1 : 0;
    }
    return mixed;
}

// The Options tab, the photo selected with a click on it, the slide's and the transition's sections folded
// away, the picture's Effects group opened.
void openEffectsGroup(Desktop &desktop, const TopLevel &window, int sidebar, QPoint onPhoto)
{
    const QPoint top = window.geometry.topLeft();
    desktop.click(top + QPoint(window.geometry.width() - 44, 716));
    pause(800ms);
    desktop.click(onPhoto);
    pause(800ms);
    desktop.click(QPoint(sidebar + 17, top.y() + 40));
    pause(800ms);
    desktop.click(QPoint(sidebar + 17, top.y() + 81));
    pause(800ms);
    desktop.click(QPoint(sidebar + 29, top.y() + 237));
    pause(800ms);
}

// Blur's rows opened (`opened` runs then), and the radius knob (at a new blur's 20 of 500, near the left
// end of its slider) dragged some way to the right.
void dragBlurRadiusRight(Desktop &desktop, int sidebar, int blurRow, const std::function<void()> &opened)
{
    desktop.click(QPoint(sidebar + 41, blurRow));
    pause(800ms);
    if (opened)
        opened();
    const QPoint knob(sidebar + 127, blurRow + 84);
    desktop.drag(knob, knob + QPoint(6, 0), 6);
}

} // namespace

// A photo's blur is switched on in the Options sidebar and its radius dragged there: the stage shows the
// photo softened but recognisable at the new blur's radius, more softened with a larger one; each undo
// takes one step back, to the sharp photo.
TEST_F(Journey, BlurIsSwitchedOnAndItsRadiusDraggedInTheSidebar)
{
    QRect picture;
    const auto window = openMadeShow(QStringLiteral("Blur"), 1, picture);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);
    const QPoint top = window->geometry.topLeft();
    const int sidebar = layout.stagePane.right() + 1;

    openEffectsGroup(*desktop, *window, sidebar, QPoint(picture.left() + picture.width() / 8, picture.center().y()));
    const QImage sharp = keep(QStringLiteral("effects-open"));
    ASSERT_LE(mixedBand(sharp, picture), 3) << "the photo is not sharp to begin with";

    // Blur, the eleventh effect of the group: its switch.
    const int blurRow = top.y() + 271 + 10 * 32;
    desktop->click(QPoint(sidebar + 65, blurRow));
    EXPECT_TRUE(waitUntil([&] { return mixedBand(desktop->screenshot(), picture) > 3; }, 10s))
        << "switching blur on does not soften the photo";
    ASSERT_TRUE(waitForRest(picture, 1s, 10s));
    const QImage blurred = keep(QStringLiteral("blur-on"));
    const int soft = mixedBand(blurred, picture);
    // Softened, not smeared: the two halves still meet within a tenth of the picture's height.
    EXPECT_LT(soft, picture.height() / 10) << "the new blur smears the picture beyond recognition";
    EXPECT_TRUE(showsTestPictureUpright(blurred, picture));

    // Its rows opened, the radius knob dragged to the right: more softened.
    dragBlurRadiusRight(*desktop, sidebar, blurRow, [this] { keep(QStringLiteral("blur-open")); });
    EXPECT_TRUE(waitUntil([&] { return mixedBand(desktop->screenshot(), picture) > soft * 3 / 2 + 2; }, 10s))
        << "a larger radius does not soften the photo more";
    ASSERT_TRUE(waitForRest(picture, 1s, 10s));
    keep(QStringLiteral("radius-dragged"));

    // The first undo gives the radius back, the second takes the blur off.
    keyInDocument(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(waitUntil([&] { return std::abs(mixedBand(desktop->screenshot(), picture) - soft) <= 4; }, 10s))
        << "one undo does not give the radius back";
    keep(QStringLiteral("radius-undone"));
    keyInDocument(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(waitUntil([&] { return mixedBand(desktop->screenshot(), picture) <= 3; }, 10s))
        << "two undos do not take the blur off";
    keep(QStringLiteral("blur-undone"));

    menuInDocument('f', 2); // File > Close
    if (waitForPrompt(3s))
        answerDontSave();
    quitFromTheChooserOnceClosed(window->id);
}

namespace {

// A public-domain portrait photo (an astronaut before a backdrop, a flag and a model) that the test
// machine's packages bring.
const QString portraitPhoto = QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/astronaut.png");

// Where the photo shows in the stage pane's first view: the pixels brighter than the stage around it.
QRect photoOnStage(const QImage &screen, const DocumentLayout &layout)
{
    const QRect half(layout.stageCanvas.topLeft(), QSize(layout.stageCanvas.width() / 2, layout.stageCanvas.height()));
    QRect found;
    for (int y = half.top() + 30; y <= half.bottom(); y += 2) {
        for (int x = half.left(); x <= half.right(); x += 2) {
            const QColor c(screen.pixel(x, y));
            if (std::max({c.red(), c.green(), c.blue()}) > 90)
                found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

// A part of the photo by fractions of its width and height.
QRect partOf(const QRect &photo, double left, double top, double right, double bottom)
{
    return QRect(QPoint(photo.left() + int(photo.width() * left), photo.top() + int(photo.height() * top)),
                 QPoint(photo.left() + int(photo.width() * right), photo.top() + int(photo.height() * bottom)));
}

// How much fine detail the area holds: the mean difference between neighbouring pixels, less when blurred.
double detail(const QImage &image, const QRect &area)
{
    double sum = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x < area.right(); ++x) {
            const QColor a(image.pixel(x, y));
            const QColor b(image.pixel(x + 1, y));
            sum += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            ++count;
        }
    }
    return count ? sum / count : 0;
}

// The mean brightness of the area.
double brightness(const QImage &image, const QRect &area)
{
    double sum = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        for (int x = area.left(); x <= area.right(); x += 2) {
            sum += QColor(image.pixel(x, y)).lightness();
            ++count;
        }
    }
    return count ? sum / count : 0;
}

// The middles of the switches that are off in the column at x, from top to bottom: square boxes of a mid
// grey in a dark frame.
std::vector<int> switchesOff(const QImage &image, int x, int from, int to)
{
    const auto lightness = [&](int dx, int y) { return QColor(image.pixel(x + dx, y)).lightness(); };
    std::vector<int> middles;
    for (int y = from; y + 14 < to; ++y) {
        bool box = lightness(0, y) < 24 && lightness(0, y + 13) < 24;
        for (int inside = 1; box && inside <= 12; ++inside) {
            for (int dx = -4; box && dx <= 4; dx += 2)
                box = lightness(dx, y + inside) > 50 && lightness(dx, y + inside) < 80;
        }
        if (box) {
            middles.push_back(y + 7);
            y += 13;
        }
    }
    return middles;
}

} // namespace

// A show with a portrait photo: the photo's blur switched on and its radius dragged in the sidebar soften
// the face, then background removal takes the backdrop away and leaves the person; each undo takes one step
// back, the backdrop first and the sharp photo last.
TEST_F(Journey, APortraitIsBlurredAndItsBackgroundRemovedInTheSidebarAndEachStepUndone)
{
    ASSERT_TRUE(QFile::exists(portraitPhoto)) << "the portrait photo is not installed";
    const QString photo = workPath(QStringLiteral("portrait.png"));
    ASSERT_TRUE(QFile::copy(portraitPhoto, photo));
    const QString packagePath = workPath(QStringLiteral("Portrait.svs"));

    // The show is made and saved with the program, then opened as a user opens it.
    start();
    {
        const auto made = createShow(QStringLiteral("Portrait"));
        ASSERT_TRUE(made);
        ASSERT_TRUE(insertImages({photo}));
        EXPECT_TRUE(
            waitUntil([&] { return photoOnStage(desktop->screenshot(), DocumentLayout(*made)).width() > 200; }, 30s));
        ASSERT_TRUE(save(packagePath));
        menuInDocument('f', -1); // File > Quit
        ASSERT_TRUE(program->waitForExit(60s));
        program.reset();
    }
    start({packagePath});
    const auto window = waitForDocumentWindow();
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);
    const QPoint top = window->geometry.topLeft();
    const int sidebar = layout.stagePane.right() + 1;
    ASSERT_TRUE(waitUntil([&] { return photoOnStage(desktop->screenshot(), layout).width() > 200; }, 30s));
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 20s));
    const QRect picture = photoOnStage(desktop->screenshot(), layout);

    // The face, and the backdrop beside the head and above the flag.
    const QRect face = partOf(picture, 0.38, 0.15, 0.54, 0.30);
    const QRect backdrop = partOf(picture, 0.61, 0.05, 0.70, 0.30);

    openEffectsGroup(*desktop, *window, sidebar,
                     QPoint(picture.left() + picture.width() / 2, picture.top() + picture.height() * 3 / 4));
    ASSERT_TRUE(waitForRest(picture, 1s, 10s));
    const QImage sharp = keep(QStringLiteral("portrait-effects-open"));
    const double sharpFace = detail(sharp, face);
    const double litBackdrop = brightness(sharp, backdrop);
    ASSERT_GT(litBackdrop, 100) << "the backdrop is not the light grey of the photo";

    // Blur, the eleventh effect of the group: its switch, then its rows and the radius knob dragged to the
    // right.
    const int blurRow = top.y() + 271 + 10 * 32;
    desktop->click(QPoint(sidebar + 65, blurRow));
    EXPECT_TRUE(waitUntil([&] { return detail(desktop->screenshot(), face) < sharpFace * 0.6; }, 10s))
        << "switching blur on does not soften the face";
    ASSERT_TRUE(waitForRest(picture, 1s, 10s));
    const QImage blurred = keep(QStringLiteral("portrait-blur-on"));
    const double blurredFace = detail(blurred, face);
    dragBlurRadiusRight(*desktop, sidebar, blurRow, {});
    EXPECT_TRUE(waitUntil([&] { return detail(desktop->screenshot(), face) < blurredFace * 0.9; }, 10s))
        << "a larger radius does not soften the face more";
    ASSERT_TRUE(waitForRest(picture, 1s, 10s));
    const QImage dragged = keep(QStringLiteral("portrait-radius-dragged"));
    const double draggedFace = detail(dragged, face);

    // Blur's rows folded again, and the sidebar scrolled to its end: background removal is the group's
    // last effect, its switch the lowest of the column.
    desktop->click(QPoint(sidebar + 41, blurRow));
    pause(800ms);
    for (int notch = 0; notch < 30; ++notch)
        desktop->click(QPoint(sidebar + 150, top.y() + 400), 5);
    pause(1s);
    const QImage scrolled = keep(QStringLiteral("portrait-sidebar-scrolled"));
    const std::vector<int> switches = switchesOff(scrolled, sidebar + 65, top.y() + 30, layout.stagePane.bottom());
    const int removalRow = switches.empty() ? -1 : switches.back();
    ASSERT_GT(removalRow, 0) << "no switch in the sidebar";
    desktop->click(QPoint(sidebar + 65, removalRow));
    EXPECT_TRUE(waitUntil([&] { return brightness(desktop->screenshot(), backdrop) < litBackdrop * 0.5; }, 60s))
        << "background removal does not take the backdrop away";
    ASSERT_TRUE(waitForRest(picture, 2s, 30s));
    const QImage removed = keep(QStringLiteral("portrait-background-removed"));
    EXPECT_LT(pixels::changedShare(dragged, removed, face), 0.2) << "the person does not stay";
    EXPECT_GT(pixels::changedShare(dragged, removed, backdrop), 0.6) << "the backdrop stays";

    // Undo: the backdrop comes back (the face still softened), then the radius, then the sharp photo.
    keyInDocument(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(waitUntil([&] { return brightness(desktop->screenshot(), backdrop) > litBackdrop * 0.9; }, 30s))
        << "one undo does not bring the backdrop back";
    ASSERT_TRUE(waitForRest(picture, 1s, 10s));
    const QImage restored = keep(QStringLiteral("portrait-background-undone"));
    EXPECT_LT(pixels::changedShare(dragged, restored, picture), 0.05) << "the first undo does more than that";
    keyInDocument(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(waitUntil(
        [&] {
            return std::abs(detail(desktop->screenshot(), face) - blurredFace) <
                   std::abs(draggedFace - blurredFace) / 2;
        },
        10s))
        << "the second undo does not give the radius back";
    keep(QStringLiteral("portrait-radius-undone"));
    keyInDocument(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(waitUntil([&] { return detail(desktop->screenshot(), face) > sharpFace * 0.95; }, 10s))
        << "the third undo does not take the blur off";
    ASSERT_TRUE(waitForRest(picture, 1s, 10s));
    EXPECT_LT(pixels::changedShare(sharp, keep(QStringLiteral("portrait-blur-undone")), picture), 0.02)
        << "the photo is not as it was";

    menuInDocument('f', 2); // File > Close
    if (waitForPrompt(3s))
        answerDontSave();
    quitFromTheChooserOnceClosed(window->id);
}
