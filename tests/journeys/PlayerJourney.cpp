#include "Journey.h"

#include <QDir>

using namespace journey;

// A saved show as it is seen outside the editor: its QuickLook images and the standalone player, which
// plays the package full screen. Each shows the picture upright.
TEST_F(Journey, SavedShowUprightInQuickLookAndThePlayer)
{
    const QString packagePath = workPath(QStringLiteral("Lighthouse.svs"));
    makeShow(packagePath, 1);

    for (const QString &name : {QStringLiteral("Preview.jpg"), QStringLiteral("Thumbnail.jpg")}) {
        const QImage image(QDir(packagePath).filePath(QStringLiteral("QuickLook/") + name));
        ASSERT_FALSE(image.isNull()) << "no QuickLook/" << name.toStdString() << " in the package";
        EXPECT_TRUE(showsTestPictureUpright(image, {}, 1)) << "in QuickLook/" << name.toStdString();
    }

    program = std::make_unique<Program>(*desktop, QStringLiteral(SLIDOVIA_PLAYER),
                                        QStringList{packagePath, QStringLiteral("--quit-after"), QStringLiteral("120")},
                                        home.path(), QStringLiteral("player"));
    // The picture fills most of the screen once the player shows its first frame. A loaded machine (or the
    // program under the sanitizers, two journeys to a core) may take long for it: Escape ends the player once
    // the picture has been judged, with the same report as its time limit.
    QImage screen;
    const bool playing = waitUntil(
        [&] {
            screen = desktop->screenshot();
            const QRect picture =
                pixels::regionOf(screen, pictureTop, {}, 48, 8) | pixels::regionOf(screen, pictureBottom, {}, 48, 8);
            return picture.width() > Desktop::width * 9 / 10;
        },
        90s, 200ms);
    keep(QStringLiteral("player"));
    ASSERT_TRUE(playing) << "the player does not fill the screen with the show";
    EXPECT_TRUE(showsTestPictureUpright(screen, {}, 4)) << "in the standalone player";
    desktop->key(QStringLiteral("Escape"));
    expectCleanExit(30s);
    EXPECT_TRUE(program->standardOutput().contains(QStringLiteral("SlidoviaPlayer: played")))
        << "the player did not report";
}
