#include "Journey.h"

#include <QFileInfo>

using namespace journey;

namespace {

// Where the lime corner of the test picture is, within the picture as the stage shows it.
QRect cornerOf(const QImage &screen, const QRect &picture)
{
    return pixels::regionOf(screen, pictureCorner, picture);
}

bool isMostlyBlack(const QString &path)
{
    const QImage image(path);
    if (image.isNull())
        return true;
    int dark = 0, all = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4, ++all)
            dark += qGray(image.pixel(x, y)) < 16;
    return dark > all * 9 / 10;
}

// The share of a button's icon, its lightest pixels near the middle, that two shots draw differently: the
// button's own fill may change with its state, the icon tells what it offers.
double iconDifference(const QImage &a, const QImage &b, QPoint centre)
{
    int differing = 0, icon = 0;
    for (int y = centre.y() - 10; y <= centre.y() + 10; ++y) {
        for (int x = centre.x() - 10; x <= centre.x() + 10; ++x) {
            const bool inA = qGray(a.pixel(x, y)) > 170, inB = qGray(b.pixel(x, y)) > 170;
            icon += inA || inB;
            differing += inA != inB;
        }
    }
    return icon ? double(differing) / icon : 1.0;
}

} // namespace

// A new user's first minutes: a show with a picture and a title, played, saved, closed and opened again.
TEST_F(Journey, FirstShow)
{
    const QString picturePath = workPath(QStringLiteral("Harbour.png"));
    writeTestPicture(picturePath);
    const QString packagePath = workPath(QStringLiteral("Trip.svs"));

    start();
    ASSERT_TRUE(waitForChooser()) << "no chooser";
    keep(QStringLiteral("chooser"));
    const auto window = createShow(QStringLiteral("Trip"));
    ASSERT_TRUE(window) << "no document window after Create";
    const DocumentLayout layout(*window);
    keep(QStringLiteral("new-show"));

    ASSERT_TRUE(insertImages({picturePath})) << "the file dialog did not take the picture";
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200) << "the picture does not show on the stage";
    // The picture's slide moves by its default animation: the stage splits into the slide's start, left, and
    // its finish, right, and the picture shows on both once the split has come to rest.
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 30s)) << "the stage never comes to rest";
    QImage screen = keep(QStringLiteral("picture-inserted"));
    // Each half of the stage pane, as the stage pane the picture is looked for in.
    const int middle = layout.stagePane.center().x();
    DocumentLayout startStage = layout, finishStage = layout;
    startStage.stagePane.setRight(middle);
    finishStage.stagePane.setLeft(middle + 1);
    const QRect picture = pictureOnStage(screen, startStage);
    const QRect finishPicture = pictureOnStage(screen, finishStage);
    ASSERT_GT(picture.width(), 200) << "the picture does not show on the start stage";
    EXPECT_LT(picture.right(), middle - 20) << "the start stage is not the left half";
    EXPECT_GT(finishPicture.width(), 200) << "the picture does not show on the finish stage";
    EXPECT_GT(finishPicture.left(), middle + 20) << "the finish stage is not the right half";

    // Upright: red above blue, the lime corner at the top left.
    EXPECT_TRUE(showsTestPictureUpright(screen, picture)) << "on the editing stage";
    const QRect corner = cornerOf(screen, picture);

    // A layer dragged down moves down, as far as the mouse went.
    const int drop = 120;
    desktop->drag(picture.center(), picture.center() + QPoint(0, drop));
    pause(700ms);
    screen = keep(QStringLiteral("dragged-down"));
    const QRect movedCorner = cornerOf(screen, startStage.stagePane);
    ASSERT_FALSE(movedCorner.isEmpty());
    EXPECT_NEAR(movedCorner.top() - corner.top(), drop, 30) << "the layer did not follow the mouse down";

    // A title: Add Text, then double-click it and type.
    desktop->click(layout.emptyStageMargin);
    pause(300ms);
    const QImage beforeText = desktop->screenshot();
    desktop->click(layout.addText);
    QRect text;
    waitUntil(
        [&] {
            text = pixels::changedRegion(beforeText, desktop->screenshot(), layout.stageCanvas & picture);
            return text.width() > 20;
        },
        15s, 200ms);
    const QImage placeholder = keep(QStringLiteral("text-added"));
    const QString title = QStringLiteral("Hello Journey");
    if (text.width() <= 20) {
        ADD_FAILURE() << "Add Text shows nothing new on the stage";
    } else {
        desktop->doubleClick(text.center());
        pause(600ms);
        desktop->key(QStringLiteral("ctrl+a"));
        desktop->type(title);
        pause(300ms);
        keep(QStringLiteral("title-typed"));
        desktop->click(layout.emptyStageMargin);
        pause(600ms);
        const QImage typed = keep(QStringLiteral("title-done"));
        EXPECT_GT(pixels::changedShare(placeholder, typed, text), 0.02)
            << "typing did not change the text on the stage";
    }

    // Play, pause, stop. The slide's default animation moves while it plays.
    desktop->click(layout.emptyStageMargin);
    pause(300ms);
    const QImage idle = desktop->screenshot();
    const QRect buttons(layout.playPause - QPoint(70, 20), QSize(140, 40));
    desktop->click(layout.playPause);
    // The show plays once the button offers Pause; a busy machine takes a while to begin, and a shot taken
    // before that has the idle show's button.
    EXPECT_TRUE(
        waitUntil([&] { return iconDifference(idle, desktop->screenshot(), layout.playPause) > 0.3; }, 10s, 100ms))
        << "Play does not start the show";
    pause(1000ms);
    const QImage playing = keep(QStringLiteral("playing"));
    pause(1000ms);
    EXPECT_GT(pixels::changedShare(playing, desktop->screenshot(), layout.stagePane, 12), 0.01)
        << "nothing moves on the stage while the show plays";
    desktop->click(layout.playPause);
    // Away from the button, so that its look is not the hovered one the idle shot never had.
    desktop->moveTo(layout.playPause + QPoint(0, 120));
    // Paused once the button offers Play again; until then the stage may still move.
    EXPECT_TRUE(waitUntil(
        [&] {
            const QImage screen = desktop->screenshot();
            return iconDifference(idle, screen, layout.playPause) + 0.2 <
                   iconDifference(playing, screen, layout.playPause);
        },
        10s, 100ms))
        << "Pause does not pause the show";
    pause(800ms);
    const QImage paused = keep(QStringLiteral("paused"));
    pause(1000ms);
    EXPECT_LT(pixels::changedShare(paused, desktop->screenshot(), layout.stagePane, 12), 0.002)
        << "the stage goes on moving after Pause";
    // The paused button's icon is the idle one's (Play), far nearer to it than to the playing one's (Pause).
    const double fromIdle = iconDifference(idle, paused, layout.playPause);
    const double fromPlaying = iconDifference(playing, paused, layout.playPause);
    EXPECT_LT(fromIdle + 0.2, fromPlaying)
        << "the paused show's button does not offer Play (" << fromIdle << " from the "
        << "idle icon, " << fromPlaying << " from the playing one)";
    desktop->click(layout.stop);
    desktop->moveTo(layout.stop + QPoint(0, 120));
    EXPECT_TRUE(
        waitUntil([&] { return pixels::changedShare(idle, desktop->screenshot(), layout.stagePane, 30) < 0.02; }, 5s))
        << "after Stop the stage does not show the slide as it was";
    // The transport buttons follow the engine's stopped state a moment after the stage has gone back.
    EXPECT_TRUE(waitUntil([&] { return pixels::changedShare(idle, desktop->screenshot(), buttons) < 0.05; }, 3s))
        << "the buttons still show playback";
    keep(QStringLiteral("stopped"));

    ASSERT_TRUE(save(packagePath)) << "the show was not saved";
    const QImage saved = keep(QStringLiteral("saved"));
    const auto named = desktop->waitForWindow([&](const TopLevel &w) { return w.id == window->id; }, 1s);
    EXPECT_TRUE(named && named->title.contains(QStringLiteral("Trip")))
        << "the window's title does not name the show: " << (named ? named->title.toStdString() : "");

    const auto contents = PackageContents::read(packagePath);
    ASSERT_EQ(contents.error, QString());
    ASSERT_EQ(contents.slides.size(), 1u);
    const auto &layers = contents.slides.front().layers;
    const auto image = std::find_if(layers.begin(), layers.end(),
                                    [](const auto &layer) { return layer.className == u"SVImageObject"; });
    ASSERT_NE(image, layers.end()) << "no picture in the saved slide";
    EXPECT_GT(std::abs(image->position.y()), std::abs(image->position.x()) + 1) << "the drag down was not kept";
    EXPECT_TRUE(std::any_of(layers.begin(), layers.end(), [&](const auto &layer) {
        return layer.text.contains(title.toUtf8());
    })) << "the typed title is not in the saved slide";
    EXPECT_FALSE(contents.slides.front().previewPath.isEmpty()) << "no slide preview in the package";
    if (!contents.slides.front().previewPath.isEmpty()) {
        EXPECT_FALSE(isMostlyBlack(contents.slides.front().previewPath)) << "the saved slide preview is black";
    }

    menuInDocument('f', 2); // File > Close
    EXPECT_FALSE(waitForPrompt(2s)) << "closing a saved show asks about changes";
    EXPECT_TRUE(desktop->waitForWindowGone(window->id, 20s)) << "File > Close leaves the window open";
    const auto chooser = waitForChooser();
    EXPECT_TRUE(chooser) << "no chooser after the last show closed";
    keep(QStringLiteral("closed"));
    if (chooser)
        closeChooser(*chooser);
    expectCleanExit();

    // Opened again from the command line, the show has the same slides with their layers where they were:
    // saved once more under another name, it holds what the first save held.
    start({packagePath});
    const auto reopened = waitForDocumentWindow();
    ASSERT_TRUE(reopened) << "the saved package does not open";
    ASSERT_GT(waitForPictureOnStage(DocumentLayout(*reopened)).width(), 200);
    pause(1000ms);
    keep(QStringLiteral("reopened"));
    const QString copyPath = workPath(QStringLiteral("Trip again.svs"));
    menuInDocument('f', 4); // File > Save As… (it has no shortcut here)
    ASSERT_TRUE(chooseInFileDialog(*desktop, QStringLiteral("Save"), copyPath));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(copyPath + QStringLiteral("/Slideshow.plist")); }, 30s));
    const auto copy = PackageContents::read(copyPath);
    ASSERT_EQ(copy.slides.size(), contents.slides.size());
    for (size_t slide = 0; slide < copy.slides.size(); ++slide) {
        const auto &was = contents.slides[slide].layers;
        const auto &is = copy.slides[slide].layers;
        ASSERT_EQ(is.size(), was.size()) << "slide " << slide + 1;
        for (size_t layer = 0; layer < is.size(); ++layer) {
            EXPECT_EQ(is[layer].className, was[layer].className);
            EXPECT_NEAR(is[layer].position.x(), was[layer].position.x(), 0.5) << "slide " << slide + 1;
            EXPECT_NEAR(is[layer].position.y(), was[layer].position.y(), 0.5) << "slide " << slide + 1;
        }
    }
    menuInDocument('f', -1); // File > Quit
    EXPECT_FALSE(waitForPrompt(2s)) << "quitting a show just saved asks about changes";
    expectCleanExit();
}
