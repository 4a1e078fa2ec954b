#include "Journey.h"
#include "PackageContents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/xattr.h>

using namespace journey;

namespace {

// The text of a user attribute of the file; none when it has none (or the file system keeps none).
std::optional<QString> userAttribute(const QString &path, const char *name)
{
    char value[512] = {};
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    if (size < 0)
        return std::nullopt;
    return QString::fromUtf8(value, int(size));
}

// Whether the folder's file system keeps user attributes.
bool keepsUserAttributes(const QString &folder)
{
    const QString probe = folder + QStringLiteral("/.probe");
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    const bool kept = ::setxattr(QFile::encodeName(probe).constData(), "user.probe", "1", 1, 0) == 0;
    QFile::remove(probe);
    return kept;
}

} // namespace

// Two of three slides selected, File > Save as Snippet…: the sheet switches to the selected slides, takes a
// name, and OK writes the snippet of those two slides into the user's own snippets folder, tagged with its
// identifier. The open show keeps its three slides and its own file.
TEST_F(Journey, TwoSelectedSlidesAreSavedAsASnippet)
{
    const QString packagePath = workPath(QStringLiteral("Coast.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 3));

    start({packagePath});
    auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    const auto cells = waitForStoryboardCells(layout, 3, QStringLiteral("opened"), 30s);
    ASSERT_EQ(cells.size(), 3u);
    const std::optional<QString> saved = saveFirstAndLastSlideAsSnippet(cells, QStringLiteral("Two Slides"));
    ASSERT_TRUE(saved);
    const QString snippet = *saved;
    const QDir mine(mySnippetsFolder());
    pause(1s);
    keep(QStringLiteral("saved"));
    EXPECT_TRUE(QFileInfo(snippet).fileName().startsWith(QStringLiteral("two-slides-"))) << snippet.toStdString();
    const auto contents = PackageContents::read(snippet);
    EXPECT_EQ(contents.slides.size(), 2u) << "the snippet holds the two selected slides";
    if (keepsUserAttributes(mine.path())) {
        const std::optional<QString> identifier =
            userAttribute(snippet, "user.com.halvorn.slidovia.snippet.identifier");
        ASSERT_TRUE(identifier) << "the snippet is not tagged";
        EXPECT_TRUE(identifier->startsWith(QStringLiteral("snippet.two-slides-"))) << identifier->toStdString();
    }
    EXPECT_EQ(PackageContents::read(packagePath).slides.size(), 3u) << "the open show keeps its slides";

    menuInDocument('f', -1); // File > Quit
    // Choosing slides is no change of the show; should the program ask all the same, nothing is kept.
    if (waitForPrompt(3s))
        answerDontSave();
    expectCleanExit();
}

// A show of two slides, the test picture and the yellow one, saved whole as a snippet (File > Save as
// Snippet…), and its yellow slide alone as a second one: Quick Look on the first in the Snippets tab opens the
// preview panel paused on its first slide, the test picture, without playing. Paused, Right shows the yellow
// slide, Alt+Left the first again, Alt+Right the last, where the last-slide button stands as bright as the next
// one and, as Alt+Right there, leads round to the first; Right the last again and the first-slide button the
// first: each stands on the stage while the time code stays as it is. The play button sets it off. The second
// snippet chosen in the sidebar then shows in the panel, which stays above the show.
TEST_F(Journey, ThePausedSnippetPreviewStepsThroughItsSlidesAndShowsTheSnippetChosenNext)
{
    QImage editing;
    const auto window = createPictureAndYellowShow(editing);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);

    const std::optional<QString> steps = saveAsSnippet(QStringLiteral("Steps"), false);
    ASSERT_TRUE(steps);
    EXPECT_EQ(PackageContents::read(*steps).slides.size(), 2u);
    const auto cells = waitForStoryboardCells(layout, 2, QStringLiteral("two-slides"));
    ASSERT_EQ(cells.size(), 2u);
    desktop->click(cells[1].center());
    pause(300ms);
    const std::optional<QString> sun = saveAsSnippet(QStringLiteral("Sun"), true);
    ASSERT_TRUE(sun);
    EXPECT_EQ(PackageContents::read(*sun).slides.size(), 1u);
    // The show's stage goes back to the test picture: yellow in the panel's place can only be the panel's.
    desktop->click(cells[0].center());
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);

    // MY-SNIPPETS lists both: the whole show's cell (its first slide, the test picture) and the yellow one.
    const QRect objects = showMySnippets(*window, layout);
    QRect stepsCell;
    QRect sunCell;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage screen = desktop->screenshot();
            stepsCell = pixels::regionOf(screen, pictureTop, objects, 32) |
                        pixels::regionOf(screen, pictureBottom, objects, 32);
            sunCell = pixels::regionOf(screen, pictureYellow, objects, 32);
            return stepsCell.width() > 40 && sunCell.width() > 40;
        },
        20s))
        << "MY-SNIPPETS does not list the two snippets";
    keep(QStringLiteral("snippets-listed"));
    desktop->click(stepsCell.center());
    pause(300ms);
    desktop->key(QStringLiteral("space"));
    const auto panel = desktop->waitForWindowTitled(QStringLiteral("steps-"), 15s);
    ASSERT_TRUE(panel) << "Quick Look opens no preview panel";
    const QRect stage = panel->geometry.adjusted(0, 0, 0, -32);
    const QRect toolbar(panel->geometry.left(), panel->geometry.bottom() - 31, panel->geometry.width(), 32);
    const auto showsYellow = [&](const QImage &screen) {
        return pixels::regionOf(screen, pictureYellow, stage).width() > stage.width() * 3 / 4 &&
               !showsTestPictureUpright(screen, stage);
    };
    // Stands: the stage shows `yellow` or the test picture, and the time code and progress bar stay as they
    // are over two seconds.
    const auto standsOn = [&](bool yellow, const QString &name) {
        QImage first;
        const bool shown = waitUntil(
            [&] {
                first = desktop->screenshot();
                return yellow ? showsYellow(first) : bool(showsTestPictureUpright(first, stage));
            },
            15s);
        desktop->keepImage(first, name);
        if (!shown)
            return ::testing::AssertionFailure()
                   << "the stage does not show the " << (yellow ? "yellow" : "first") << " slide";
        // The toolbar's time code and buttons follow the step a moment after the stage on a busy machine: the
        // preview is judged from when they have come to rest (a preview that played would move on a second
        // later, within the pause). The slide's transition may still be drawing as it comes: the picture is
        // judged once it stands.
        waitForRest(toolbar, 500ms, 10s);
        first = desktop->screenshot();
        pause(2500ms);
        const QImage later = desktop->screenshot();
        if (pixels::changedShare(first, later, toolbar) > 0.002)
            return ::testing::AssertionFailure() << "the preview plays: its time code moves";
        if (!(yellow ? showsYellow(later) : bool(showsTestPictureUpright(later, stage))))
            return ::testing::AssertionFailure() << "the slide does not stay on the stage";
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(standsOn(false, QStringLiteral("opened-paused"))) << "opened";
    ASSERT_TRUE(desktop->focus(*panel)) << "the preview panel does not take the keys";

    desktop->key(QStringLiteral("Right"));
    EXPECT_TRUE(standsOn(true, QStringLiteral("right"))) << "Right";
    desktop->key(QStringLiteral("alt+Left"));
    EXPECT_TRUE(standsOn(false, QStringLiteral("alt-left"))) << "Alt+Left";
    desktop->key(QStringLiteral("alt+Right"));
    EXPECT_TRUE(standsOn(true, QStringLiteral("alt-right"))) << "Alt+Right";
    // The toolbar's buttons stand in a row of 24-point buttons around the play button in the middle: first,
    // previous, play, next and last. A greyed glyph is drawn at a third of the white of a bright one.
    const QPoint play(panel->geometry.center().x(), panel->geometry.bottom() - 16);
    const auto glyph = [&](const QImage &screen, QPoint centre) {
        int brightest = 0;
        for (int y = centre.y() - 8; y <= centre.y() + 8; ++y)
            for (int x = centre.x() - 8; x <= centre.x() + 8; ++x)
                brightest = std::max(brightest, qGray(screen.pixel(x, y)));
        return brightest;
    };
    const QImage onLast = desktop->screenshot();
    EXPECT_GT(glyph(onLast, play + QPoint(48, 0)), glyph(onLast, play + QPoint(24, 0)) * 4 / 5)
        << "on the last slide of the loop the last-slide button is greyed, the next one is not";
    desktop->click(play + QPoint(48, 0)); // the last slide, which is the first one on
    EXPECT_TRUE(standsOn(false, QStringLiteral("last-button-round"))) << "the last-slide button on the last slide";
    desktop->key(QStringLiteral("Right"));
    EXPECT_TRUE(standsOn(true, QStringLiteral("right-again"))) << "Right";
    desktop->click(play - QPoint(48, 0)); // the first slide
    EXPECT_TRUE(standsOn(false, QStringLiteral("first-button"))) << "the first-slide button";

    const QImage before = desktop->screenshot();
    desktop->click(play);
    EXPECT_TRUE(waitUntil([&] { return pixels::changedShare(before, desktop->screenshot(), toolbar) > 0.002; }, 10s))
        << "the play button does not play the snippet";
    keep(QStringLiteral("playing"));

    // The yellow snippet chosen in the sidebar: the panel, retitled, stays above the show and shows it, at once
    // and for as long as one looks.
    desktop->click(sunCell.center());
    const auto retitled = desktop->waitForWindowTitled(QStringLiteral("sun-"), 15s);
    EXPECT_TRUE(retitled) << "the panel is not retitled after the snippet chosen";
    for (const auto after : {1s, 3s, 6s}) {
        pause(after == 1s ? 1s : after == 3s ? 2s : 3s);
        const QImage screen = keep(QStringLiteral("sun-%1s").arg(after.count()));
        EXPECT_TRUE(showsYellow(screen)) << "the panel does not show the snippet chosen " << after.count()
                                         << " s after it was chosen";
    }
    desktop->key(QStringLiteral("space"));
    EXPECT_TRUE(desktop->waitForWindowGone(panel->id, 10s)) << "the space key does not close the preview panel";

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(3s))
        answerDontSave();
    expectCleanExit();
}
