/*
 * Drives the running program with real drags on its X display and judges the outcome from
 * screenshots and from the saved package. The stage checks look for one flat colour inside the
 * canvas, so the dropped picture can be told from the show's own. The drops to be refused come
 * first, while the show still has its one slide, so the count of storyboard cells shows whether
 * they added any. The accepted drop, its undo, the second drop, the save and the reopening follow,
 * each building on the state the step before left.
 */
#include "Journey.h"
#include "XdndSource.h"

#include <QImage>

using namespace journey;

namespace {

const QColor droppedColour{255, 0, 255};

// Where the dropped picture shows on the stage; empty when it does not.
QRect droppedOnStage(const QImage &screen, const DocumentLayout &layout)
{
    return pixels::regionOf(screen, droppedColour, layout.stageCanvas);
}

} // namespace

// A photo dragged from a file manager onto the stage of an open show: it shows, one undo takes it away,
// dropped again it stays through a save and a reopening.
TEST_F(Journey, PhotoDroppedOnTheStage)
{
    const QString packagePath = workPath(QStringLiteral("Dropping.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 1));
    const QString photo = workPath(QStringLiteral("Dropped.png"));
    QImage picture(800, 450, QImage::Format_RGB32);
    picture.fill(droppedColour);
    ASSERT_TRUE(picture.save(photo, "PNG"));

    start({packagePath});
    const auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    // An unpainted stage would pass this too, hence the wait for the show's own picture first.
    ASSERT_TRUE(droppedOnStage(keep(QStringLiteral("opened")), layout).isEmpty());

    const QPoint centre = layout.stageCanvas.center();
    const std::vector<QPoint> path{centre - QPoint(200, 80), centre - QPoint(100, 40), centre};
    auto dropAndSee = [&](const QString &name) {
        const XdndOutcome outcome = dragFilesOverX(desktop->displayName(), {photo}, path);
        // An ASSERT would not compile in a lambda that returns a value; with EXPECT, a failed drop
        // still gets its screenshot.
        EXPECT_TRUE(outcome.foundTarget && outcome.accepted && outcome.dropSucceeded)
            << name.toStdString() << ": " << outcome.describe().toStdString();
        QRect shown;
        // Every poll overwrites the rectangle, so on a timeout the callers get the last one
        // measured: a width of 150 fails their check against 200.
        waitUntil([&] { return (shown = droppedOnStage(desktop->screenshot(), layout)).width() > 200; }, 20s);
        keep(name);
        return shown;
    };

    // Two photos at once the stage refuses, and so does the window around it; while the show plays it takes
    // none, on the stage or beside it. The saved show below has its one slide still.
    const QString other = workPath(QStringLiteral("Other.png"));
    ASSERT_TRUE(picture.save(other, "PNG"));
    const XdndOutcome two = dragFilesOverX(desktop->displayName(), {photo, other}, path);
    EXPECT_FALSE(two.dropSucceeded) << "two photos on the stage: " << two.describe().toStdString();
    // A refusal gives nothing to wait for, so a fixed pause leaves time for a wrongly made slide
    // to appear before the count.
    pause(1500ms);
    EXPECT_EQ(storyboardCells(keep(QStringLiteral("two-refused")), layout).size(), 1u) << "two photos made slides";
    desktop->click(layout.playPause);
    pause(800ms);
    const XdndOutcome playing = dragFilesOverX(desktop->displayName(), {photo}, path);
    EXPECT_FALSE(playing.dropSucceeded) << "a photo on the playing stage: " << playing.describe().toStdString();
    const QPoint beside = layout.statusBar.center();
    const XdndOutcome besidePlaying = dragFilesOverX(desktop->displayName(), {photo, other},
                                                     {beside - QPoint(100, 0), beside - QPoint(50, 0), beside});
    EXPECT_FALSE(besidePlaying.dropSucceeded)
        << "photos beside the playing stage: " << besidePlaying.describe().toStdString();
    keep(QStringLiteral("playing-refused"));
    desktop->click(layout.stop);
    pause(1500ms);
    EXPECT_EQ(storyboardCells(keep(QStringLiteral("stopped")), layout).size(), 1u)
        << "a drop while playing made slides";

    EXPECT_GT(dropAndSee(QStringLiteral("dropped")).width(), 200) << "the dropped photo does not show on the stage";
    keyInDocument(QStringLiteral("ctrl+z"));
    // An empty region has width 0 and passes; the limit of 20 also tolerates a few stray pixels.
    EXPECT_TRUE(waitUntil([&] { return droppedOnStage(desktop->screenshot(), layout).width() < 20; }, 10s))
        << "one undo does not take the drop back";
    keep(QStringLiteral("undone"));
    EXPECT_GT(waitForPictureOnStage(layout).width(), 200) << "the undo took the show's own picture too";

    ASSERT_GT(dropAndSee(QStringLiteral("dropped-again")).width(), 200) << "the second drop does not show";
    ASSERT_TRUE(save(packagePath)) << "the show was not saved";
    menuInDocument('f', -1); // File > Quit
    EXPECT_FALSE(waitForPrompt(2s)) << "quitting a show just saved asks about changes";
    expectCleanExit();

    const auto contents = PackageContents::read(packagePath);
    ASSERT_EQ(contents.error, QString());
    // This must stop the test on failure, because front() on an empty list is undefined.
    ASSERT_EQ(contents.slides.size(), 1u) << "the drop made a slide of its own";
    // The show's own picture and the second drop make two; three would mean that the undone drop
    // was saved as well.
    EXPECT_EQ(contents.slides.front().layers.size(), 2u) << "the saved slide does not hold the dropped photo once";

    start({packagePath});
    const auto reopened = waitForDocumentWindow();
    ASSERT_TRUE(reopened) << "the saved package does not open";
    // The positions are taken afresh, since the first layout belongs to a window that is gone.
    const DocumentLayout again(*reopened);
    EXPECT_TRUE(waitUntil([&] { return droppedOnStage(desktop->screenshot(), again).width() > 200; }, 30s))
        << "the reopened show does not show the dropped photo";
    keep(QStringLiteral("reopened"));
    menuInDocument('f', -1); // File > Quit
    EXPECT_FALSE(waitForPrompt(2s)) << "quitting a show only opened asks about changes";
    expectCleanExit();
}
