#include "Journey.h"
#include "PackageContents.h"

#include <QDir>
#include <QImage>

using namespace journey;

// A folder of three photos added in the Pictures tab of the sidebar, one photo dragged from there onto the
// stage, saved: the package holds the layer.
TEST_F(Journey, PhotoDraggedFromTheMediaBrowserOntoTheStage)
{
    const QString packagePath = workPath(QStringLiteral("Browsing.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 1));
    // The desktop's Pictures folder is an empty one of the journey's, so that nothing of the machine shows.
    const QString pictures = workPath(QStringLiteral("Pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    qputenv("XDG_PICTURES_DIR", QFile::encodeName(pictures));
    const QString holiday = workPath(QStringLiteral("Holiday"));
    ASSERT_TRUE(QDir().mkpath(holiday));
    const struct {
        const char *name;
        QColor colour;
    } photos[] = {
        {"Beach.png", QColor(255, 0, 255)}, {"Dunes.png", QColor(0, 255, 255)}, {"Pier.png", QColor(255, 128, 0)}};
    for (const auto &photo : photos) {
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(photo.colour);
        ASSERT_TRUE(picture.save(holiday + u'/' + QLatin1String(photo.name), "PNG"));
    }

    start({packagePath});
    const auto window = waitForDocumentWindow();
    qunsetenv("XDG_PICTURES_DIR");
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    // The sidebar right of the stage shows the Images tab: its list of libraries and folders on top.
    const QPoint origin = window->geometry.topLeft();
    const QRect sidebar(origin + QPoint(layout.stagePane.width(), 19),
                        QSize(window->geometry.width() - layout.stagePane.width(), layout.stagePane.height()));
    const QPoint addFolder = origin + QPoint(1578, 82);
    const QPoint holidayRow = origin + QPoint(1456, 100);
    keep(QStringLiteral("opened"));

    desktop->click(addFolder);
    ASSERT_TRUE(chooseInFileDialog(*desktop, QStringLiteral("Add Folder"), holiday)) << "no folder chooser came";
    pause(800ms);
    keep(QStringLiteral("folder-added"));
    desktop->click(holidayRow);
    QRect beach;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage screen = desktop->screenshot();
            beach = pixels::regionOf(screen, photos[0].colour, sidebar);
            return beach.width() > 40 && pixels::regionOf(screen, photos[1].colour, sidebar).width() > 40 &&
                   pixels::regionOf(screen, photos[2].colour, sidebar).width() > 40;
        },
        20s))
        << "the folder's three photos do not show in the sidebar";
    keep(QStringLiteral("folder-shown"));

    desktop->drag(beach.center(), layout.stageCanvas.center(), 30);
    EXPECT_TRUE(waitUntil(
        [&] { return pixels::regionOf(desktop->screenshot(), photos[0].colour, layout.stageCanvas).width() > 200; },
        20s))
        << "the dragged photo does not show on the stage";
    keep(QStringLiteral("dropped"));
    ASSERT_TRUE(save(packagePath)) << "the show was not saved";
    menuInDocument('f', -1); // File > Quit
    EXPECT_FALSE(waitForPrompt(2s)) << "quitting a show just saved asks about changes";
    expectCleanExit();

    const auto contents = PackageContents::read(packagePath);
    ASSERT_EQ(contents.error, QString());
    ASSERT_EQ(contents.slides.size(), 1u) << "the drop made a slide of its own";
    EXPECT_EQ(contents.slides.front().layers.size(), 2u) << "the saved slide does not hold the dragged photo";
}
