#include "Journey.h"

#include <QDir>

using namespace journey;

// Forty photos inserted at once: the window keeps answering while they come in, and every one arrives.
TEST_F(Journey, FortyPhotos)
{
    constexpr int count = 40;
    QDir().mkpath(workPath(QStringLiteral("photos")));
    QStringList photos;
    for (int index = 1; index <= count; ++index) {
        photos << workPath(QStringLiteral("photos/p%1.jpg").arg(index, 2, 10, QChar(u'0')));
        ASSERT_NO_FATAL_FAILURE(writeTestPicture(photos.back(), {2400, 1600}));
    }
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
    EXPECT_EQ(contents.slides.size(), static_cast<size_t>(count));

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}
