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

} // namespace

// A photo's blur is switched on in the Options sidebar and its radius dragged there: the stage shows the
// photo softened, less so with the smaller radius; each undo takes one step back, to the sharp photo.
TEST_F(Journey, BlurIsSwitchedOnAndItsRadiusDraggedInTheSidebar)
{
    QRect picture;
    const auto window = openMadeShow(QStringLiteral("Blur"), 1, picture);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);
    const QPoint top = window->geometry.topLeft();
    const int sidebar = layout.stagePane.right() + 1;

    // The Options tab, the photo selected, the slide's and the transition's sections folded away, the
    // picture's Effects group opened.
    desktop->click(top + QPoint(window->geometry.width() - 44, 716));
    pause(800ms);
    desktop->click(QPoint(picture.left() + picture.width() / 8, picture.center().y()));
    pause(800ms);
    desktop->click(QPoint(sidebar + 17, top.y() + 40));
    pause(800ms);
    desktop->click(QPoint(sidebar + 17, top.y() + 81));
    pause(800ms);
    desktop->click(QPoint(sidebar + 29, top.y() + 237));
    pause(800ms);
    const QImage sharp = keep(QStringLiteral("effects-open"));
    ASSERT_LE(mixedBand(sharp, picture), 3) << "the photo is not sharp to begin with";

    // Blur, the eleventh effect of the group: its switch.
    const int blurRow = top.y() + 271 + 10 * 32;
    desktop->click(QPoint(sidebar + 65, blurRow));
    EXPECT_TRUE(waitUntil([&] { return mixedBand(desktop->screenshot(), picture) > 40; }, 10s))
        << "switching blur on does not soften the photo";
    ASSERT_TRUE(waitForRest(picture, 1s, 10s));
    const QImage blurred = keep(QStringLiteral("blur-on"));
    const int wide = mixedBand(blurred, picture);

    // Its rows opened, the radius knob (250 of 500, in the middle of its slider) dragged most of the way to
    // the left: less softened, still not sharp.
    desktop->click(QPoint(sidebar + 41, blurRow));
    pause(800ms);
    keep(QStringLiteral("blur-open"));
    const QPoint knob(sidebar + 162, blurRow + 84);
    desktop->drag(knob, knob - QPoint(32, 0), 8);
    EXPECT_TRUE(waitUntil(
        [&] {
            const int band = mixedBand(desktop->screenshot(), picture);
            return band < wide * 2 / 3 && band > 3;
        },
        10s))
        << "a smaller radius does not soften the photo less";
    ASSERT_TRUE(waitForRest(picture, 1s, 10s));
    keep(QStringLiteral("radius-dragged"));

    // The first undo gives the radius back, the second takes the blur off.
    keyInDocument(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(waitUntil([&] { return mixedBand(desktop->screenshot(), picture) >= wide - 4; }, 10s))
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
