#include "Journey.h"

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

using namespace journey;

namespace {

// The share of the area's pixels that are the test picture's red, and that are its blue, at any brightness
// that is not black (a played show fades in from black), sampled every 4 pixels.
std::pair<double, double> pictureShares(const QImage &image, QRect area)
{
    int red = 0;
    int blue = 0;
    int all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4) {
            const QColor c(image.pixel(x, y));
            red += c.red() > 24 && c.green() < c.red() / 3 && c.blue() < c.red() / 3 ? 1 : 0;
            blue += c.blue() > 24 && c.red() < c.blue() / 3 && c.green() < c.blue() / 3 ? 1 : 0;
            ++all;
        }
    }
    return all ? std::pair(double(red) / all, double(blue) / all) : std::pair(0.0, 0.0);
}

// Whether the area shows the test picture, dimmed or not.
bool showsPicture(const QImage &screen, QRect area)
{
    const auto [red, blue] = pictureShares(screen, area);
    return red > 0.05 && blue > 0.05;
}

// Play clicked and the stage watched for 2.5 s: it shows the photo, never going half a second without it (a
// played show fades in from black). Keeps the screenshots "playing" and the first one without the photo;
// answers the longest time without it in milliseconds.
qint64 expectPlayShowsThePhotoFromTheStart(Desktop &desktop, const DocumentLayout &layout)
{
    QElapsedTimer clock;
    clock.start();
    desktop.click(layout.playPause);
    qint64 longestGap = 0;
    qint64 gapSince = -1;
    int withPicture = 0;
    QImage gap;
    // A look every 10 ms or so: a loop without rest would take from the program, on a machine of one core,
    // the processor it needs to draw.
    for (; clock.elapsed() < 2500; pause(10ms)) {
        const QImage screen = desktop.screenshot();
        const qint64 now = clock.elapsed();
        if (showsPicture(screen, layout.stageCanvas)) {
            ++withPicture;
            gapSince = -1;
            continue;
        }
        if (gapSince < 0) {
            gapSince = now;
            if (gap.isNull())
                gap = screen;
        }
        longestGap = std::max(longestGap, now - gapSince);
    }
    desktop.keepScreenshot(QStringLiteral("playing"));
    if (!gap.isNull())
        desktop.keepImage(gap, QStringLiteral("playing-without-photo"));
    EXPECT_GT(withPicture, 0) << "the played show never shows the photo";
    EXPECT_LT(longestGap, 500) << "after Play the stage went without the photo for " << longestGap << " ms";
    return longestGap;
}

} // namespace

// A show whose second slide holds a 24-megapixel photo, opened on its first slide. A click on the photo's
// slide in the storyboard shows the photo on the stage soon, perhaps soft at first, while its whole picture
// loads; Play on that slide shows the photo from the show's start, with no black stage before it.
TEST_F(Journey, ALargePhotoShowsSoonAfterAClickOnItsSlideAndFromTheStartOfPlay)
{
    const QString large = workPath(QStringLiteral("Harbour.jpg"));
    ASSERT_NO_FATAL_FAILURE(writeTestPicture(large, {6000, 4000}));
    const QString small = workPath(QStringLiteral("Sun.png"));
    QImage sun(1600, 900, QImage::Format_RGB32);
    sun.fill(pictureYellow);
    ASSERT_TRUE(sun.save(small));
    const QString packagePath = workPath(QStringLiteral("Harbour.svs"));
    // The yellow picture on the start stage, the left one of an animated slide's two: the pan-and-zoom fix
    // point is marked in yellow too, once on each stage, and the two marks stand far apart.
    const auto yellowOnStage = [&](const DocumentLayout &layout) {
        const QRect startStage = layout.stagePane.adjusted(0, 0, -layout.stagePane.width() / 2, 0);
        return waitUntil(
            [&] { return pixels::regionOf(desktop->screenshot(), pictureYellow, startStage).width() > 200; }, 30s,
            200ms);
    };
    {
        start();
        const auto window = createShow(QStringLiteral("Harbour"));
        ASSERT_TRUE(window) << "no document window after Create";
        const DocumentLayout layout(*window);
        ASSERT_TRUE(insertImages({large}));
        ASSERT_GT(waitForPictureOnStage(layout, 60s).width(), 200) << "the photo never shows";
        // The second insert goes in front of the slide shown: the yellow picture becomes the first slide.
        ASSERT_TRUE(insertImages({small}));
        ASSERT_TRUE(yellowOnStage(layout));
        ASSERT_TRUE(save(packagePath));
        menuInDocument('f', -1); // File > Quit
        ASSERT_TRUE(program->waitForExit(60s));
        program.reset();
    }

    // Opened again, the stage shows the yellow slide: the photo has not been decoded in this run; the
    // storyboard shows both slides with their thumbnails.
    start({packagePath});
    const auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_TRUE(yellowOnStage(layout)) << "the show does not open on its yellow slide";
    const std::vector<QRect> cells = waitForStoryboardCells(layout, 2, QStringLiteral("opened"));
    ASSERT_EQ(cells.size(), 2u);
    ASSERT_TRUE(waitForRest(layout.storyboard | layout.stagePane, 2s, 30s));

    QElapsedTimer clock;
    clock.start();
    desktop->click(cells[1].center());
    qint64 firstPicture = -1;
    QImage first;
    while (clock.elapsed() < 20000) {
        const QImage screen = desktop->screenshot();
        // The two editing stages, the slide's start and its finish, side by side.
        const QRect canvas = layout.stageCanvas;
        if (showsPicture(screen, canvas.adjusted(0, 0, -canvas.width() / 2, 0)) &&
            showsPicture(screen, canvas.adjusted(canvas.width() / 2, 0, 0, 0))) {
            firstPicture = clock.elapsed();
            first = screen;
            break;
        }
    }
    desktop->keepImage(first, QStringLiteral("clicked-first-picture"));
    ASSERT_GE(firstPicture, 0) << "the photo never shows after the click on its slide";
    // Decoding and uploading the whole photo takes a second or more here: what shows first is what was at
    // hand, the slide's thumbnail.
    EXPECT_LT(firstPicture, 1000) << "the stage showed the photo " << firstPicture << " ms after the click";
    EXPECT_TRUE(showsTestPictureUpright(first, layout.stageCanvas));
    ASSERT_TRUE(waitForRest(layout.stagePane, 2s, 60s)) << "the stage never comes to rest";
    const QImage loaded = keep(QStringLiteral("clicked-whole-picture"));
    EXPECT_TRUE(showsTestPictureUpright(loaded, layout.stageCanvas));

    // Play on the photo's slide: the stage never shows the show without its photo while it starts.
    expectPlayShowsThePhotoFromTheStart(*desktop, layout);
    desktop->click(layout.stop);
    pause(1500ms);

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}

// Twelve 24-megapixel photos chosen at once in Slideshow > Insert > Images…: once the file dialog has closed,
// the stage shows the first of them within a few seconds, Play right after a click on another of them
// shows that photo from the start, and the saved show holds a slide for each.
TEST_F(Journey, TwelveLargePhotosInsertedAtOnceShowOnTheStageSoonAfterTheDialogCloses)
{
    QStringList photos;
    for (int index = 1; index <= 12; ++index)
        photos << workPath(QStringLiteral("Coast-%1.jpg").arg(index, 2, 10, QChar(u'0')));
    ASSERT_NO_FATAL_FAILURE(writeTestPicture(photos.front(), {6000, 4000}));
    for (const QString &photo : photos.mid(1))
        ASSERT_TRUE(QFile::copy(photos.front(), photo));
    const QString packagePath = workPath(QStringLiteral("Coast.svs"));

    start();
    const auto window = createShow(QStringLiteral("Coast"));
    ASSERT_TRUE(window) << "no document window after Create";
    const DocumentLayout layout(*window);
    ASSERT_TRUE(insertImages(photos)) << "the file dialog did not take the twelve photos";
    QElapsedTimer clock;
    clock.start();
    qint64 firstPicture = -1;
    QImage first;
    while (clock.elapsed() < 30000) {
        const QImage screen = desktop->screenshot();
        if (showsPicture(screen, layout.stageCanvas)) {
            firstPicture = clock.elapsed();
            first = screen;
            break;
        }
    }
    desktop->keepImage(first, QStringLiteral("first-picture"));
    ASSERT_GE(firstPicture, 0) << "no photo shows on the stage after the insert";
    std::printf("first photo on the stage %lld ms after the file dialog closed\n",
                static_cast<long long>(firstPicture));
    // Generous: the figure itself is the benchmark's. Each photo analysed after the other took 4 s and more.
    EXPECT_LT(firstPicture, 10000) << "the stage showed the first photo " << firstPicture
                                   << " ms after the file dialog closed";
    EXPECT_TRUE(showsTestPictureUpright(first, layout.stageCanvas));
    ASSERT_TRUE(waitForRest(layout.stagePane, 2s, 60s)) << "the stage never comes to rest";
    keep(QStringLiteral("inserted"));

    // A click on the seventh slide and Play at once, before the stage has its whole picture: the played
    // show starts from the slide's thumbnail instead of a black stage.
    const std::vector<QRect> cells = waitForStoryboardCells(layout, 12, QStringLiteral("inserted"));
    ASSERT_EQ(cells.size(), 12u);
    desktop->click(cells[6].center());
    pause(150ms);
    std::printf("after Play the stage went without the photo for at most %lld ms\n",
                static_cast<long long>(expectPlayShowsThePhotoFromTheStart(*desktop, layout)));
    desktop->click(layout.stop);
    pause(1500ms);

    ASSERT_TRUE(save(packagePath));
    const PackageContents saved = PackageContents::read(packagePath);
    ASSERT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
    ASSERT_EQ(saved.slides.size(), 12u);
    for (const PackageContents::Slide &slide : saved.slides) {
        ASSERT_EQ(slide.layers.size(), 1u);
        EXPECT_EQ(slide.layers.front().className, u"SVImageObject");
    }
    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
}
