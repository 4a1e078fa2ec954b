// Chapters 2 to 6 of the getting-started tutorial from the real Help menu, done as it asks by mouse and
// keys: the panel moves on step by step, the yellow frames stand around what each step asks for, and the
// show changes as the chapters had it changed.

#include "TutorialJourney.h"

#include <QDir>

using namespace journey;

namespace {

// The photos of the desktop's Pictures folder, each of one colour, so that their cells are found in the
// sidebar's object browser.
const QColor photoColours[] = {QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 128, 0),
                               QColor(128, 0, 255), QColor(0, 200, 0),   QColor(255, 0, 128)};

// Everywhere a frame could stand but the stage, whose own marks of the photos' points of interest are yellow
// too.
std::vector<QRect> notStage(const DocumentLayout &layout, const QRect &sidebar)
{
    return {toolbarRow(layout), layout.storyboard, sidebar};
}

// The stored setting that shows the subtitles.
const QByteArray subtitlesOn = "HVSubtitleWindowController.displaySubtitles=true\n";

} // namespace

// Chapter 2 frames the window's areas in turn; chapter 3 has the Images button clicked, the Pictures folder
// chosen and six photos dragged to the storyboard; chapter 4 has a slide clicked and the preview started
// from the first slide and stopped. The saved show holds the six slides, made with the tutorial's six
// seconds.
TEST_F(TutorialJourney, ChaptersTwoToFourFrameTheAreasTakePhotosAndPlayThem)
{
    // The desktop's Pictures folder holds the six photos, and only them.
    const QString pictures = workPath(QStringLiteral("Pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    int number = 0;
    for (const QColor &colour : photoColours) {
        QImage photo(320, 240, QImage::Format_RGB32);
        photo.fill(colour);
        ASSERT_TRUE(photo.save(QStringLiteral("%1/Photo %2.png").arg(pictures).arg(++number), "PNG"));
    }
    qputenv("XDG_PICTURES_DIR", QFile::encodeName(pictures));
    // The subtitles on, as for a user without sound.
    storePreferences(subtitlesOn);
    start();
    const auto window = createShow(QStringLiteral("Tour"));
    qunsetenv("XDG_PICTURES_DIR");
    ASSERT_TRUE(window) << "no document window";
    const DocumentLayout layout(*window);
    const QRect sidebar = sidebarOf(*window, layout);

    ASSERT_TRUE(startChapter(2));
    // From chapter 2 on: 60 steps.
    constexpr int steps = 60;

    // Chapter 2: the storyboard, the stage and the sidebar are framed in turn, each a large frame, and the
    // panel goes on to the sidebar's step.
    EXPECT_FALSE(waitForFrame(layout.storyboard.adjusted(-10, -10, 10, 10),
                              [](const QRect &frame) { return frame.width() > 800; })
                     .isEmpty())
        << "the storyboard is not framed";
    keep(QStringLiteral("storyboard-framed"));
    // Its label stands in the middle of the frame: the subtitle keeps clear of both.
    expectSubtitleClearOf(layout.storyboard, "the framed storyboard");
    EXPECT_FALSE(waitForFrame(layout.stagePane.adjusted(-10, -10, 10, 10),
                              [](const QRect &frame) { return frame.width() > 800 && frame.height() > 400; })
                     .isEmpty())
        << "the stage is not framed";
    EXPECT_TRUE(waitForStep(4, steps));
    EXPECT_FALSE(
        waitForFrame(sidebar.adjusted(-10, -10, 10, 10), [](const QRect &frame) { return frame.height() > 400; })
            .isEmpty())
        << "the sidebar is not framed";
    keep(QStringLiteral("sidebar-framed"));

    // Chapter 3: the Images button is framed (chapter 2 left the options showing); a click on it shows
    // the image browser.
    const QRect imagesButton = waitForFrame(toolbarRow(layout), isSmallFrame, 30s);
    ASSERT_FALSE(imagesButton.isEmpty()) << "the Images button is not framed";
    EXPECT_TRUE(waitForStep(6, steps));
    keep(QStringLiteral("images-button-framed"));
    desktop->click(imagesButton.center());
    // The list of libraries is framed: its first row under LIBRARIES is the Pictures folder.
    const QRect libraries = waitForFrame(sidebar, [](const QRect &frame) { return frame.height() > 40; });
    ASSERT_FALSE(libraries.isEmpty()) << "the list of libraries is not framed";
    keep(QStringLiteral("libraries-framed"));
    desktop->click(QPoint(sidebar.center().x(), libraries.top() + 36));
    // The object browser is framed and shows the folder's photos, the first at the top.
    QRect first;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage screen = desktop->screenshot();
            first = pixels::regionOf(screen, photoColours[0], sidebar, 30);
            return first.width() > 40 && pixels::regionOf(screen, photoColours[1], sidebar, 30).width() > 40;
        },
        20s))
        << "the Pictures folder's photos do not show in the sidebar";
    EXPECT_TRUE(waitForStep(7, steps));
    // The bubble "Drag images here" stands in the middle of the storyboard the photos go to.
    expectSubtitleClearOf(layout.storyboard, "the storyboard under its bubble");
    EXPECT_FALSE(waitForFrame(
                     sidebar, [&](const QRect &frame) { return frame.contains(first.center()); }, 10s)
                     .isEmpty())
        << "the object browser is not framed";
    keep(QStringLiteral("photos-shown"));
    // All six chosen (the first clicked, Shift+End to the last) and dragged to the storyboard together.
    desktop->click(first.center());
    pause(300ms);
    desktop->key(QStringLiteral("shift+End"));
    pause(300ms);
    desktop->drag(first.center(), layout.storyboard.center(), 30);
    const auto slides = waitForTiles(layout, 6, QStringLiteral("photos-dropped"));
    ASSERT_EQ(slides.size(), 6u) << "the six photos did not become six slides";

    // Chapter 4: the playhead's bubble asks for a click on a slide, which moves the playhead there.
    ASSERT_TRUE(waitForStep(10, steps));
    pause(500ms);
    desktop->click(slides[2].center());
    // The playhead is not on the first slide: the start button is framed (back to the first slide), then the
    // play button right of it, then, while the preview plays, the stop button right of that; each is clicked
    // once it is framed.
    const struct {
        int step;
        const char *name;
    } buttons[] = {{11, "start"}, {12, "play"}, {13, "stop"}};
    QRect previous;
    for (const auto &button : buttons) {
        ASSERT_TRUE(waitForStep(button.step, steps));
        const QRect framed = waitForFrame(toolbarRow(layout), [&](const QRect &frame) {
            return isSmallFrame(frame) && (previous.isEmpty() || frame.left() > previous.left() + 10);
        });
        ASSERT_FALSE(framed.isEmpty()) << "the " << button.name << " button is not framed";
        keep(QStringLiteral("%1-framed").arg(QLatin1String(button.name)));
        desktop->click(framed.center());
        previous = framed;
    }
    // Chapter 5 begins: its first step.
    EXPECT_TRUE(waitForStep(14, steps));
    const auto contents = stopSaveAndQuit(notStage(layout, sidebar), QStringLiteral("Tour.svs"));
    ASSERT_EQ(contents.error, QString());
    ASSERT_EQ(contents.slides.size(), 6u);
    for (const auto &slide : contents.slides)
        EXPECT_EQ(slide.duration, 6.0) << "a slide made during the tutorial does not last its six seconds";
}

// Chapter 5 started on an empty show fills it with the sample photos, has the options shown, every slide
// chosen, four seconds typed as their duration and another transition picked; chapter 6 has the slides
// chosen none, one and several, and dragged. The saved show has the six slides with the new duration and
// transition.
TEST_F(TutorialJourney, ChaptersFiveAndSixChangeTheOptionsAndArrangeTheSlides)
{
    storePreferences(subtitlesOn);
    start();
    const auto window = createShow(QStringLiteral("Options"));
    ASSERT_TRUE(window) << "no document window";
    const DocumentLayout layout(*window);
    const QRect sidebar = sidebarOf(*window, layout);

    ASSERT_NO_FATAL_FAILURE(changeTheOptionsInChapter5(layout, sidebar));
    constexpr int steps = chapter5StepCount;
    auto slides = waitForTiles(layout, 6, QStringLiteral("samples-added"));

    // Chapter 6: deselect by a click on the storyboard's background, choose one slide, drag it between two
    // others, choose several with a rubber band and drag them.
    ASSERT_TRUE(waitForStep(7, steps, 40s)) << "chapter 6 does not ask to deselect";
    slides = waitForTiles(layout, 6, QStringLiteral("arranging"));
    ASSERT_EQ(slides.size(), 6u);
    const int background = layout.storyboard.bottom() - 40;
    // The subtitles keep clear of the slides while the chapter asks for clicks and drags among them.
    const QRect tiles(slides.front().topLeft(), slides.back().bottomRight());
    expectSubtitleClearOf(tiles, "the storyboard's background");
    desktop->click(QPoint(slides.back().right() + 120, background));
    ASSERT_TRUE(waitForStep(8, steps));
    expectSubtitleClearOf(tiles, "a slide to choose");
    desktop->click(slides[0].center());
    ASSERT_TRUE(waitForStep(9, steps));
    pause(300ms);
    desktop->drag(slides[0].center(), QPoint((slides[2].right() + slides[3].left()) / 2, slides[2].center().y()), 20);
    ASSERT_TRUE(waitForStep(10, steps)) << "the slide dragged between two others is not taken as moved";
    keep(QStringLiteral("one-dragged"));
    slides = waitForTiles(layout, 6, QStringLiteral("one-moved"));
    ASSERT_EQ(slides.size(), 6u);
    desktop->click(QPoint(slides.back().right() + 120, background));
    pause(300ms);
    // The band from the background right of the last slide (above the tiles a press moves the playhead)
    // across the last three.
    desktop->drag(QPoint(slides.back().right() + 60, slides.back().center().y()),
                  QPoint(slides[3].left() - 4, background), 16);
    ASSERT_TRUE(waitForStep(11, steps)) << "the slides in the rubber band are not chosen";
    pause(300ms);
    desktop->drag(slides[4].center(), QPoint((slides[0].right() + slides[1].left()) / 2, slides[0].center().y()), 20);
    // Chapter 7 begins: its first step.
    ASSERT_TRUE(waitForStep(12, steps)) << "the slides dragged together are not taken as moved";
    keep(QStringLiteral("several-dragged"));
    const auto contents = stopSaveAndQuit(notStage(layout, sidebar), QStringLiteral("Options.svs"));
    ASSERT_EQ(contents.error, QString());
    ASSERT_EQ(contents.slides.size(), 6u);
    for (const auto &slide : contents.slides) {
        EXPECT_EQ(slide.duration, 4.0) << "the duration typed in does not reach every slide";
    }
    // The sample slides came with the tutorial's fade (type 1); the type picked replaced it on every slide
    // that has a transition.
    for (const auto &slide : contents.slides) {
        EXPECT_NE(slide.transitionType, 1) << "a slide kept the fade";
    }
}
