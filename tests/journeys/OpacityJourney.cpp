#include "Journey.h"

using namespace journey;

namespace {

// The share of the area's pixels that are the test picture's red or blue, at any brightness that is not
// black (a played show fades in from black), sampled every 4 pixels.
double pictureShare(const QImage &image, QRect area)
{
    int picture = 0;
    int all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4) {
            const QColor c(image.pixel(x, y));
            const bool red = c.red() > 60 && c.green() < c.red() / 3 && c.blue() < c.red() / 3;
            const bool blue = c.blue() > 60 && c.red() < c.blue() / 3 && c.green() < c.blue() / 3;
            picture += red || blue ? 1 : 0;
            ++all;
        }
    }
    return all ? double(picture) / all : 0.0;
}

} // namespace

// The opacity of a photo over its slide's time, set in the Options tab: the photo's section opens with the
// Opacity group, Fade in hides the photo at the slide's start, Undo "Opacity" shows it again, and the panel
// is out of use while the show plays.
TEST_F(Journey, OpacityFadeIn)
{
    QRect picture;
    const auto window = openMadeShow(QStringLiteral("Opacity"), 1, picture);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);
    const QPoint origin = window->geometry.topLeft();
    const QRect sidebar(QPoint(layout.stagePane.right() + 1, layout.stagePane.top()),
                        QPoint(window->geometry.right(), layout.stagePane.bottom()));
    // The rows of the sidebar's column: the Opacity group under the Image section's File group, and the
    // titles of the sections below it, past the Image section's Effects group. The slide section above them is
    // open on its rows (Animation, Continue, Duration, Effects, Info, Options), and so is the transition
    // section of the photo's slide (Type, Duration).
    const int belowSlide = 149 + 56 + 32;
    const int fileRow = 28;
    const int effectsRow = 32;
    const QRect opacityRow(origin + QPoint(1330, 168 + belowSlide + fileRow), QSize(260, 18));
    // The opened group's curve of the opacity over the slide's time, under its title.
    const QRect opacityCurve(origin + QPoint(1330, 204 + belowSlide + fileRow), QSize(260, 30));
    const QRect lowerTitles(origin + QPoint(1330, 210 + belowSlide + fileRow + effectsRow), QSize(260, 200));

    // The Options button, the last of the sidebar's tab buttons at the right end of the toolbar.
    desktop->click(origin + QPoint(window->geometry.width() - 44, 716));
    pause(800ms);
    desktop->click(layout.emptyStageMargin);
    pause(800ms);
    const QImage nothing = keep(QStringLiteral("nothing-selected"));
    desktop->click(QPoint(picture.left() + picture.width() / 8, picture.center().y()));
    pause(1000ms);
    const QImage selected = keep(QStringLiteral("photo-selected"));
    EXPECT_GT(lightPixels(selected, opacityRow), lightPixels(nothing, opacityRow) + 40)
        << "the photo's section does not open on its Opacity group";
    // Video, Map, Text and Audio stay collapsed: their dim titles are all that is left of them.
    EXPECT_EQ(lightPixels(selected, lowerTitles), lightPixels(nothing, lowerTitles))
        << "another layers' section opened";
    EXPECT_TRUE(showsTestPictureUpright(selected, picture));

    desktop->click(origin + QPoint(1362, 177 + belowSlide + fileRow)); // the Opacity group's title
    pause(800ms);
    const QImage expanded = keep(QStringLiteral("opacity-expanded"));
    // Open, the group makes the column taller than the sidebar: its scroll bar narrows the column by 15.
    const int scrollBar = 15;
    desktop->click(origin + QPoint(1581 - scrollBar, 177 + belowSlide + fileRow)); // its action menu
    pause(800ms);
    keep(QStringLiteral("opacity-menu"));
    desktop->click(origin + QPoint(1529 - scrollBar, 285 + belowSlide + fileRow)); // Fade in
    pause(1200ms);
    const QImage fadedIn = keep(QStringLiteral("faded-in"));
    const double fadeDrawn = pixels::changedShare(expanded, fadedIn, opacityCurve);
    EXPECT_GT(fadeDrawn, 0.01) << "the curve does not show the fade";

    // The editing stage draws every layer as it is at its most opaque; the show's start, played, has the
    // photo faded out. While it plays the panel is out of use.
    //
    // The show plays once the panel has dimmed and the played stage has taken the place of the editing one,
    // which shows the photo at any opacity; the stage comes a moment after the panel.
    const auto playingBegun = [&](const QImage &before) {
        const QImage screen = desktop->screenshot();
        return lightPixels(screen, sidebar) * 2 < lightPixels(before, sidebar) &&
               pixels::changedShare(before, screen, layout.stageCanvas) > 0.3;
    };
    const QImage beforePlay = desktop->screenshot();
    desktop->click(layout.playPause);
    // A busy machine takes a moment longer to begin.
    EXPECT_TRUE(waitUntil([&] { return playingBegun(beforePlay); }, 5s, 100ms)) << "the show does not play";
    const QImage playing = keep(QStringLiteral("playing-faded"));
    EXPECT_LT(pictureShare(playing, picture), 0.05) << "the photo still shows at the slide's start";
    desktop->click(layout.stop);
    // The show fades out before it ends and gives the stage back to the editing one.
    EXPECT_TRUE(waitUntil(
        [&] { return pixels::changedShare(fadedIn, desktop->screenshot(), layout.stageCanvas) < 0.02; }, 5s, 100ms))
        << "Stop does not end the show";
    pause(300ms);
    const QImage stopped = keep(QStringLiteral("stopped"));
    EXPECT_LT(lightPixels(playing, sidebar) * 2, lightPixels(stopped, sidebar))
        << "the options panel is not dimmed while the show plays";
    EXPECT_GT(lightPixels(stopped, opacityRow), lightPixels(nothing, opacityRow) + 40)
        << "Stop leaves the panel dimmed";

    keyInDocument(QStringLiteral("ctrl+z"));
    pause(1200ms);
    const QImage undone = keep(QStringLiteral("undone"));
    EXPECT_LT(pixels::changedShare(expanded, undone, opacityCurve), fadeDrawn / 4)
        << "Undo does not give the curve back";
    const QImage beforeReplay = desktop->screenshot();
    desktop->click(layout.playPause);
    EXPECT_TRUE(waitUntil([&] { return playingBegun(beforeReplay); }, 5s, 100ms)) << "the show does not play again";
    keep(QStringLiteral("replay-begun"));
    // The show fades in from black at its start: a busy machine takes a moment longer to show the photo.
    waitUntil([&] { return pictureShare(desktop->screenshot(), picture) > 0.5; }, 5s, 100ms);
    const QImage playingAgain = keep(QStringLiteral("playing-undone"));
    EXPECT_GT(pictureShare(playingAgain, picture), 0.5) << "Undo does not bring the photo back";
    desktop->click(layout.stop);
    pause(1200ms);

    menuInDocument('f', 2); // File > Close
    if (waitForPrompt(3s))
        answerDontSave();
    quitFromTheChooserOnceClosed(window->id);
}
