#include "Journey.h"
#include "XdndSource.h"

#include <QImage>

using namespace journey;

namespace {

const QColor droppedColour{255, 0, 255};

} // namespace

// Three photos dragged from a file manager past the last slide of the storyboard: they become slides of
// their own, the stage shows the first of them, one undo takes all three away, and dropped again they stay
// through a save and a reopening.
TEST_F(Journey, PhotosDroppedOnTheStoryboard)
{
    const QString packagePath = workPath(QStringLiteral("Storyboard Drop.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 1));
    QStringList photos;
    for (int index = 1; index <= 3; ++index) {
        photos << workPath(QStringLiteral("Dropped %1.png").arg(index));
        QImage picture(800, 450, QImage::Format_RGB32);
        picture.fill(droppedColour);
        ASSERT_TRUE(picture.save(photos.back(), "PNG"));
    }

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
