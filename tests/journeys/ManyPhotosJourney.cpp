#include "Journey.h"

#include <QDir>

using namespace journey;

namespace {

constexpr int photoCount = 40;

// Forty photos of 2400 × 1600 in a folder of their own in `folder`.
QStringList writeFortyPhotos(const QString &folder)
{
    QDir().mkpath(folder);
    QStringList photos;
    for (int index = 1; index <= photoCount; ++index) {
        photos << QStringLiteral("%1/p%2.jpg").arg(folder).arg(index, 2, 10, QChar(u'0'));
        writeTestPicture(photos.back(), {2400, 1600});
    }
    return photos;
}

} // namespace

// Forty photos inserted at once: the window keeps answering while they come in, and every one arrives.
TEST_F(Journey, FortyPhotos)
{
    const QStringList photos = writeFortyPhotos(workPath(QStringLiteral("photos")));
    ASSERT_FALSE(HasFatalFailure());
    start();
    const auto window = createShow(QStringLiteral("Forty"));
    ASSERT_TRUE(window) << "no document window after Create";
    const DocumentLayout layout(*window);
    const QImage empty = desktop->screenshot();
    ASSERT_TRUE(insertImages(photos)) << "the file dialog did not take the photos";

    for (int attempt = 1; attempt <= 3; ++attempt) {
        const auto response = fileMenuResponse(layout, 60s);
        keep(QStringLiteral("importing-%1").arg(attempt));
        ASSERT_TRUE(response) << "the File menu never opened";
        EXPECT_LT(*response, 1000ms) << "a click on the File menu took " << response->count()
                                     << " ms to answer while the photos came in";
        pause(300ms);
    }

    // Every photo becomes a slide: the slides arrive in the storyboard, which then comes to rest with the
    // status bar, and the saved show has them.
    EXPECT_TRUE(waitUntil([&] { return pixels::changedShare(empty, desktop->screenshot(), layout.storyboard) > 0.05; },
                          180s, 200ms))
        << "no slide arrived";
    EXPECT_TRUE(waitForRest(layout.storyboard | layout.statusBar, 4s, 180s)) << "the import never ends";
    const QString packagePath = workPath(QStringLiteral("Forty.svs"));
    ASSERT_TRUE(save(packagePath));
    keep(QStringLiteral("imported"));
    const auto contents = PackageContents::read(packagePath);
    ASSERT_EQ(contents.error, QString());
    EXPECT_EQ(contents.slides.size(), static_cast<size_t>(photoCount));

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}

// A saved show open, File > New Slideshow (Ctrl+N) and the chooser's Create Slideshow beside it, and forty
// photos inserted into the new one: once they have come in, the new window answers its menu at once and
// shows the first photo on its stage.
TEST_F(Journey, FortyPhotosIntoASecondShow)
{
    const QStringList photos = writeFortyPhotos(workPath(QStringLiteral("photos")));
    ASSERT_FALSE(HasFatalFailure());
    QRect picture;
    const auto first = openMadeShow(QStringLiteral("Saved"), 2, picture);
    ASSERT_TRUE(first);
    // New shows the chooser; its Create Slideshow makes the second show.
    keyInDocument(QStringLiteral("ctrl+n"));
    ASSERT_TRUE(createShow(QStringLiteral("Second"))) << "File > New Slideshow shows no chooser";
    const auto second = waitForTopLevel(
        [&](const TopLevel &w) { return w.id != first->id && w.frame != w.geometry && w.geometry.width() >= 1200; },
        30s);
    ASSERT_TRUE(second) << "File > New Slideshow opens no second window";
    // It is placed and sized a moment after it shows.
    pause(2s);
    document = waitForTopLevel([&](const TopLevel &w) { return w.id == second->id; }, 5s);
    ASSERT_TRUE(document);
    const DocumentLayout layout(*document);
    const QImage empty = keep(QStringLiteral("second-show"));
    ASSERT_TRUE(insertImages(photos)) << "the file dialog did not take the photos";

    EXPECT_TRUE(waitUntil([&] { return pixels::changedShare(empty, desktop->screenshot(), layout.storyboard) > 0.05; },
                          180s, 200ms))
        << "no slide arrived";
    EXPECT_TRUE(waitForRest(layout.storyboard | layout.statusBar, 4s, 180s)) << "the import never ends";
    keep(QStringLiteral("imported"));
    const auto response = fileMenuResponse(layout, 20s);
    keep(QStringLiteral("after-menu"));
    ASSERT_TRUE(response) << "the File menu never opened after the import";
    EXPECT_LT(*response, 1000ms) << "a click on the File menu took " << response->count()
                                 << " ms to answer after the import";
    EXPECT_GT(waitForPictureOnStage(layout, 10s).width(), 200) << "the stage does not show the first photo";
    keep(QStringLiteral("stage"));

    // Quit, leaving both shows as they are.
    menuInDocument('f', -1); // File > Quit
    while (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}
