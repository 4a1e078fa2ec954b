#include "Journey.h"
#include "PackageContents.h"
#include "XdndSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <functional>
#include <memory>

using namespace journey;

namespace {

const QColor droppedColour{255, 0, 255};

// The pixels of the yellow drop marks in the area: strong red and green, little blue.
int yellowPixels(const QImage &screen, QRect area)
{
    int count = 0;
    area &= screen.rect();
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            const QColor pixel = screen.pixelColor(x, y);
            count += pixel.red() > 170 && pixel.green() > 130 && pixel.blue() < 110 && pixel.red() - pixel.blue() > 90;
        }
    return count;
}

// Three photos of the dropped colour at the size, written beside the show.
QStringList droppedPhotos(const std::function<QString(const QString &)> &workPath, const QString &stem, QSize size)
{
    QStringList photos;
    for (int index = 1; index <= 3; ++index) {
        photos << workPath(QStringLiteral("%1 %2.png").arg(stem).arg(index));
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(droppedColour);
        if (!picture.save(photos.back(), "PNG"))
            return {};
    }
    return photos;
}

} // namespace

// A new user drops the shipped song Bright Day (four slides of music with room for a picture each, then its
// credits) from the Audio tab on the music track under the first of three pictures: the pictures take the
// song's timing, and the fourth place, which no picture took, stands before the credits as a slide of the
// song's timing. Chosen, its stage does not stand empty: both keyframes wear a placeholder's dashed frame
// around the stage, waiting for a picture. The saved show holds the three pictures, that slide without layers
// and the credits, under the song.
TEST_F(Journey, AMusicSnippetLongerThanTheShowLeavesAPlaceThatShowsItWaitsForAPicture)
{
    ASSERT_TRUE(installShippedSong(QStringLiteral("Bright Day")));
    const QString packagePath = workPath(QStringLiteral("Holiday.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 3));
    start({packagePath});
    const auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    const QPoint origin = window->geometry.topLeft();
    const auto pictures = waitForStoryboardCells(layout, 3, QStringLiteral("opened"), 30s);
    ASSERT_EQ(pictures.size(), 3u);

    // The Audio tab, its Cheerful songs, the song dragged to the music track under the first slide.
    const QPoint song = showCheerfulSongs(*window, layout);
    ASSERT_FALSE(song.isNull());
    desktop->drag(song, QPoint(pictures.front().center().x(), origin.y() + 888), 30);

    // The credits come two tiles after the third picture: the place between them is the fourth.
    const int pitch = pictures[1].x() - pictures[0].x();
    std::vector<QRect> tiles;
    EXPECT_TRUE(waitUntil(
        [&] {
            tiles = waitForStoryboardCells(layout, 4, QStringLiteral("dropped"), 5s);
            return tiles.size() == 4 && std::abs(tiles[3].x() - (pictures[2].x() + 2 * pitch)) < pitch / 4;
        },
        30s))
        << "no credits slide after a place for a fourth picture";
    desktop->click(pictures[2].center() + QPoint(pitch, 0));
    pause(1s);
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 20s));
    const QImage chosen = keep(QStringLiteral("fourth-place"));

    // Each keyframe's stage: black (the show's background), with grey dashes along each of its edges just
    // inside it, and nothing in its middle.
    const QRect halves[] = {
        QRect(layout.stageCanvas.topLeft(), QSize(layout.stageCanvas.width() / 2, layout.stageCanvas.height())),
        QRect(QPoint(layout.stageCanvas.center().x(), layout.stageCanvas.top()), layout.stageCanvas.bottomRight())};
    for (const QRect &half : halves) {
        const QRect stage = pixels::regionOf(chosen, Qt::black, half, 4);
        ASSERT_GT(stage.width(), 300) << "no black stage in " << half.x();
        const auto dashes = [&](const QRect &band) {
            int count = 0;
            for (int y = band.top(); y <= band.bottom(); ++y)
                for (int x = band.left(); x <= band.right(); ++x)
                    count += pixels::near(chosen.pixel(x, y), QColor(71, 71, 71), 24);
            return count;
        };
        const int inset = 16;
        const QRect bands[] = {
            QRect(stage.left() + inset * 4, stage.top(), stage.width() - inset * 8, inset),
            QRect(stage.left() + inset * 4, stage.bottom() - inset, stage.width() - inset * 8, inset),
            QRect(stage.left(), stage.top() + inset * 4, inset, stage.height() - inset * 8),
            QRect(stage.right() - inset, stage.top() + inset * 4, inset, stage.height() - inset * 8)};
        for (const QRect &band : bands)
            EXPECT_GT(dashes(band), band.width() * band.height() / (inset * 4))
                << "no dashed frame along the stage's edge at " << band.x() << "," << band.y();
        // In its middle only the line of grey words across its centre that says what the place waits for.
        const QRect middle = stage.adjusted(inset * 3, inset * 3, -inset * 3, -inset * 3);
        const QRect line(middle.left(), stage.center().y() - stage.height() / 10, middle.width(), stage.height() / 5);
        EXPECT_GT(dashes(line), 0) << "the stage does not say what its place waits for";
        EXPECT_EQ(dashes(middle) - dashes(line.intersected(middle)), 0) << "the stage's middle shows something";
    }

    ASSERT_TRUE(save(packagePath)) << "the show was not saved";
    menuInDocument('f', -1); // File > Quit
    EXPECT_FALSE(waitForPrompt(2s)) << "quitting a show just saved asks about changes";
    expectCleanExit();
    const auto contents = PackageContents::read(packagePath);
    ASSERT_EQ(contents.error, QString());
    ASSERT_EQ(contents.slides.size(), 5u);
    for (size_t index = 0; index < 3; ++index) {
        ASSERT_EQ(contents.slides[index].layers.size(), 1u) << "picture " << index;
        EXPECT_EQ(contents.slides[index].layers.front().className, QStringLiteral("SVImageObject"));
    }
    EXPECT_TRUE(contents.slides[3].layers.empty()) << "the fourth place holds a layer";
    ASSERT_EQ(contents.slides[4].layers.size(), 1u);
    EXPECT_EQ(contents.slides[4].layers.front().className, QStringLiteral("SVTextObject")) << "no credits at the end";
    // Two bars of the song's 128 beats a minute each, as the song's markers time its slides.
    for (size_t index = 0; index < 4; ++index)
        EXPECT_NEAR(contents.slides[index].duration, 3.75, 0.01) << "slide " << index;
    ASSERT_EQ(contents.slides[0].songs.size(), 1u) << "the song does not start under the first picture";
    EXPECT_EQ(contents.slides[0].songs.front().lifetime, 5) << "the song does not lie under every slide";
}

// Three photos dragged from a file manager past the last slide of the storyboard: they become slides of
// their own, the stage shows the first of them, one undo takes all three away, and dropped again they stay
// through a save and a reopening.
TEST_F(Journey, PhotosDroppedOnTheStoryboard)
{
    const QString packagePath = workPath(QStringLiteral("Storyboard Drop.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 1));
    const QStringList photos = droppedPhotos([this](const QString &name) { return workPath(name); },
                                             QStringLiteral("Dropped"), QSize(800, 450));
    ASSERT_EQ(photos.size(), 3);

    start({packagePath});
    const auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    keep(QStringLiteral("opened"));

    // Into the storyboard from above, to its right half, where no slide stands.
    const QPoint target(layout.storyboard.left() + layout.storyboard.width() * 3 / 4,
                        layout.storyboard.top() + layout.storyboard.height() / 2);
    const std::vector<QPoint> path{layout.stageCanvas.center(), target - QPoint(40, 0), target};
    const auto onStage = [&] { return pixels::regionOf(desktop->screenshot(), droppedColour, layout.stageCanvas); };
    const auto dropAndSee = [&](const QString &name) {
        const XdndOutcome outcome = dragFilesOverX(desktop->displayName(), photos, path);
        EXPECT_TRUE(outcome.foundTarget && outcome.accepted && outcome.dropSucceeded)
            << name.toStdString() << ": " << outcome.describe().toStdString();
        const bool shown = waitUntil([&] { return onStage().width() > 200; }, 30s);
        keep(name);
        return shown;
    };

    EXPECT_TRUE(dropAndSee(QStringLiteral("dropped"))) << "the first dropped photo does not show on the stage";
    keyInDocument(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(waitUntil([&] { return onStage().width() < 20; }, 10s)) << "one undo does not take the drop back";
    keep(QStringLiteral("undone"));

    ASSERT_TRUE(dropAndSee(QStringLiteral("dropped-again"))) << "the second drop does not show";
    ASSERT_TRUE(save(packagePath)) << "the show was not saved";
    menuInDocument('f', -1); // File > Quit
    EXPECT_FALSE(waitForPrompt(2s)) << "quitting a show just saved asks about changes";
    expectCleanExit();

    const auto contents = PackageContents::read(packagePath);
    ASSERT_EQ(contents.error, QString());
    ASSERT_EQ(contents.slides.size(), 4u) << "each dropped photo is a slide of its own after the first";
    for (size_t index = 1; index < contents.slides.size(); ++index)
        EXPECT_EQ(contents.slides[index].layers.size(), 1u) << "slide " << index;

    start({packagePath});
    const auto reopened = waitForDocumentWindow();
    ASSERT_TRUE(reopened) << "the saved package does not open";
    keep(QStringLiteral("reopened"));
    menuInDocument('f', -1); // File > Quit
    EXPECT_FALSE(waitForPrompt(2s)) << "quitting a show only opened asks about changes";
    expectCleanExit();
}

// A new user drops three photos on the storyboard and watches the yellow mark show where they will go, sees
// their cells appear, drags the first slide past the last with the mouse, takes both back with two undos,
// and the show saved and opened again is the one it was before.
TEST_F(Journey, PhotosDroppedWhereTheMarkShowsAndASlideDraggedToTheEnd)
{
    const QString packagePath = workPath(QStringLiteral("Storyboard Drag.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 1));
    const QStringList photos = droppedPhotos([this](const QString &name) { return workPath(name); },
                                             QStringLiteral("Marked"), QSize(640, 360));
    ASSERT_EQ(photos.size(), 3);

    start({packagePath});
    const auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    const QImage opened = keep(QStringLiteral("drag-opened"));
    EXPECT_EQ(yellowPixels(opened, layout.storyboard), 0) << "a mark shows before any drag";

    const QPoint target(layout.storyboard.left() + layout.storyboard.width() * 3 / 4,
                        layout.storyboard.top() + layout.storyboard.height() / 2);
    QImage marked;
    const XdndOutcome outcome = dragFilesOverX(
        desktop->displayName(), photos, {layout.stageCanvas.center(), target - QPoint(40, 0), target}, [&] {
            waitUntil([&] { return yellowPixels(desktop->screenshot(), layout.storyboard) > 20; }, 5s);
            marked = keep(QStringLiteral("drag-marked"));
        });
    ASSERT_TRUE(outcome.accepted && outcome.dropSucceeded) << outcome.describe().toStdString();
    EXPECT_GT(yellowPixels(marked, layout.storyboard), 20) << "no yellow mark while the photos rest over the strip";

    QRect cells;
    EXPECT_TRUE(waitUntil(
        [&] {
            cells = pixels::changedRegion(opened, desktop->screenshot(), layout.storyboard);
            // Three new columns of about 104 pixels each; the playhead and the transition marks beside them
            // change earlier and cover less.
            return cells.width() > 250 && yellowPixels(desktop->screenshot(), layout.storyboard) == 0;
        },
        30s))
        << "the dropped photos' cells do not appear, or the mark stays";
    // On a slow machine the cells paint one after another: the picture to come back to is the one at rest.
    EXPECT_TRUE(waitForRest(layout.storyboard, 1500ms, 30s)) << "the storyboard does not come to rest after the drop";
    const QImage dropped = keep(QStringLiteral("drag-dropped"));

    // The first slide's cell starts the strip (its padding and cell scale alike); dragged past the last
    // slide it moves to the end and is the current slide there.
    const QPoint first(layout.storyboard.left() + 26, cells.center().y());
    const QPoint end(layout.storyboard.right() - 30, cells.center().y());
    desktop->drag(first, end, 16);
    EXPECT_GT(waitForPictureOnStage(layout).width(), 200) << "the moved slide is not the current one";
    EXPECT_GT(pixels::changedShare(dropped, desktop->screenshot(), layout.storyboard), 0.005)
        << "the dragged slide does not move";
    keep(QStringLiteral("drag-moved"));

    // The first undo puts the slide back at the start, the storyboard as the drop left it.
    keyInDocument(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(
        waitUntil([&] { return pixels::changedShare(dropped, desktop->screenshot(), layout.storyboard) < 0.01; }, 20s))
        << "one undo does not put the moved slide back";
    keep(QStringLiteral("drag-move-undone"));
    keyInDocument(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(waitUntil(
        [&] { return pixels::regionOf(desktop->screenshot(), droppedColour, layout.stageCanvas).width() < 20; }, 10s))
        << "two undos do not take the move and the drop back";
    keep(QStringLiteral("drag-undone"));

    ASSERT_TRUE(save(packagePath)) << "the show was not saved";
    menuInDocument('f', -1); // File > Quit
    EXPECT_FALSE(waitForPrompt(2s)) << "quitting a show just saved asks about changes";
    expectCleanExit();
    const auto contents = PackageContents::read(packagePath);
    ASSERT_EQ(contents.error, QString());
    EXPECT_EQ(contents.slides.size(), 1u) << "the undone drop left slides behind";

    start({packagePath});
    ASSERT_TRUE(waitForDocumentWindow()) << "the saved package does not open";
    keep(QStringLiteral("drag-reopened"));
    menuInDocument('f', -1); // File > Quit
    EXPECT_FALSE(waitForPrompt(2s)) << "quitting a show only opened asks about changes";
    expectCleanExit();
}

// A slide picked up on the storyboard and let go over the sidebar, where nothing takes it: it comes back
// to its place selected, as it was picked up.
TEST_F(Journey, ASlideLetGoWhereNothingTakesItComesBackSelected)
{
    const QString packagePath = workPath(QStringLiteral("Refused.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 3));

    start({packagePath});
    auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    const auto cells = waitForStoryboardCells(layout, 3, QStringLiteral("opened"));
    ASSERT_EQ(cells.size(), 3u);
    desktop->click(cells[1].center());
    pause(700ms);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage selected = keep(QStringLiteral("second-selected"));

    const QPoint sidebar(layout.stagePane.right() + 120, layout.stagePane.center().y());
    desktop->drag(cells[1].center(), sidebar, 16);
    pause(800ms);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 10s));
    const QImage back = keep(QStringLiteral("let-go-over-the-sidebar"));
    EXPECT_LT(pixels::changedShare(selected, back, layout.storyboard), 0.01)
        << "the slide does not come back as it was picked up, selected";

    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
}

// The small transition square at the far left of the first slide: a photo dropped on its left half from a file
// manager becomes the new first slide, and the last slide dragged there with the mouse goes before it. The
// saved show holds them in that order: the made slides last nine seconds, the dropped photo the default.
TEST_F(Journey, APhotoAndASlideDroppedLeftOfTheFirstSlideGoBeforeIt)
{
    const QString packagePath = workPath(QStringLiteral("Before The First.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 2));
    ASSERT_TRUE(PackageContents::setSlideDurations(packagePath, 9.0));
    const QStringList photos =
        droppedPhotos([this](const QString &name) { return workPath(name); }, QStringLiteral("First"), QSize(640, 360));
    ASSERT_EQ(photos.size(), 3);

    start({packagePath});
    const auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    const auto cells = waitForStoryboardCells(layout, 2, QStringLiteral("before-opened"), 30s);
    ASSERT_EQ(cells.size(), 2u);
    // The square sits centred on the first slide's left edge, four pixels left of its tile, at the height of
    // the middle of its layer cell: its left half lies in the strip's padding, left of every slide.
    const QPoint square(cells.front().left() - 10, cells.front().center().y());
    ASSERT_GT(square.x(), layout.storyboard.left());

    const XdndOutcome outcome = dragFilesOverX(desktop->displayName(), {photos.front()},
                                               {layout.stageCanvas.center(), square + QPoint(60, -40), square});
    ASSERT_TRUE(outcome.accepted && outcome.dropSucceeded) << outcome.describe().toStdString();
    auto tiles = waitForStoryboardCells(layout, 3, QStringLiteral("before-photo-dropped"));
    ASSERT_EQ(tiles.size(), 3u) << "the dropped photo is no slide of its own";
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 20s));
    const auto magentaIn = [&](const QRect &tile) {
        return pixels::regionOf(desktop->screenshot(), droppedColour, tile).width() > tile.width() / 3;
    };
    EXPECT_TRUE(magentaIn(tiles.front())) << "the dropped photo is not the first slide";
    ASSERT_TRUE(save(packagePath));
    std::vector<double> durations;
    for (const auto &slide : PackageContents::read(packagePath).slides)
        durations.push_back(slide.duration);
    ASSERT_EQ(durations.size(), 3u);
    EXPECT_NE(durations[0], 9.0) << "the dropped photo was not put before the first slide";
    EXPECT_EQ(durations[2], 9.0);

    // The last slide dragged by its picture onto the same square.
    desktop->click(tiles.back().center());
    pause(500ms);
    desktop->drag(tiles.back().center(), QPoint(tiles.front().left() - 10, square.y()), 20);
    pause(1s);
    ASSERT_TRUE(waitForRest(layout.storyboard, 1s, 20s));
    tiles = waitForStoryboardCells(layout, 3, QStringLiteral("before-slide-moved"));
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_FALSE(magentaIn(tiles.front())) << "the dragged slide did not go before the first slide";
    EXPECT_TRUE(magentaIn(tiles[1])) << "the dropped photo is not the second slide after the move";

    ASSERT_TRUE(save(packagePath));
    menuInDocument('f', -1); // File > Quit
    EXPECT_FALSE(waitForPrompt(2s)) << "quitting a show just saved asks about changes";
    expectCleanExit();
    const auto contents = PackageContents::read(packagePath);
    ASSERT_EQ(contents.error, QString());
    ASSERT_EQ(contents.slides.size(), 3u);
    EXPECT_EQ(contents.slides[0].duration, 9.0) << "the moved slide is not first";
    EXPECT_NE(contents.slides[1].duration, 9.0) << "the dropped photo is not second";
    EXPECT_EQ(contents.slides[2].duration, 9.0);
}
