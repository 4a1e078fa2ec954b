#include "Journey.h"
#include "PackageContents.h"

#include <algorithm>

using namespace journey;

namespace {

// How many pixels of the area are dark, as a bubble's fill behind white text is.
int darkPixels(const QImage &image, QRect area)
{
    int count = 0;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (QColor(image.pixel(x, y)).lightness() < 80)
                ++count;
    return count;
}

} // namespace

// A new text over a photo gets a speech bubble in the Options sidebar (its Background switched on, the shape
// Speech bubble): the bubble shows its text, light on a dark fill, not white on white.
TEST_F(Journey, ANewSpeechBubbleShowsItsText)
{
    QImage editing;
    const auto window = createOnePictureShow(QStringLiteral("Bubble"), editing);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);
    const QPoint top = window->geometry.topLeft();
    const int sidebar = layout.stagePane.right() + 1;
    // The slide selected in the storyboard, then Add Text.
    const std::vector<QRect> cells = storyboardCells(editing, layout);
    ASSERT_FALSE(cells.empty());
    desktop->click(cells.front().center());
    pause(800ms);
    desktop->click(layout.addText);
    pause(1500ms);
    const QImage withText = keep(QStringLiteral("text-added"));
    // The Options tab.
    desktop->click(top + QPoint(window->geometry.width() - 44, 716));
    pause(1500ms);
    keep(QStringLiteral("options"));
    // The slide's and the transition's sections folded away.
    desktop->click(QPoint(sidebar + 17, top.y() + 40));
    pause(800ms);
    desktop->click(QPoint(sidebar + 17, top.y() + 81));
    pause(800ms);
    keep(QStringLiteral("folded"));
    // The text's Effects group.
    desktop->click(QPoint(sidebar + 29, top.y() + 518));
    pause(800ms);
    keep(QStringLiteral("text-effects"));
    // Background, the group's second effect: its switch, then its rows.
    const int backgroundRow = top.y() + 584;
    desktop->click(QPoint(sidebar + 63, backgroundRow));
    pause(1s);
    keep(QStringLiteral("background-on"));
    desktop->click(QPoint(sidebar + 39, backgroundRow));
    pause(1s);
    keep(QStringLiteral("background-open"));
    // The shape's pop-up, its second entry (which opens under it): Speech bubble.
    desktop->click(QPoint(sidebar + 188, top.y() + 661));
    pause(600ms);
    keep(QStringLiteral("shape-menu"));
    desktop->click(QPoint(sidebar + 189, top.y() + 705));
    pause(1s);
    keep(QStringLiteral("shape-chosen"));
    // A click beside the stage, so that no handles stand over the text.
    desktop->click(layout.emptyStageMargin);
    ASSERT_TRUE(waitForRest(layout.stageCanvas, 1s, 10s));
    const QImage bubble = keep(QStringLiteral("speech-bubble"));

    // Where the text stands on the stage: what Add Text changed there.
    const QRect text = pixels::changedRegion(editing, withText, layout.stageCanvas);
    ASSERT_GT(text.width(), 40) << "the new text does not show on the stage";
    const int area = text.width() * text.height();
    EXPECT_GT(darkPixels(bubble, text), area / 4) << "the bubble behind the text is not dark";
    EXPECT_GT(lightPixels(bubble, text), area / 50) << "the text does not show on its bubble";

    menuInDocument('f', 2); // File > Close
    if (waitForPrompt(3s))
        answerDontSave();
    quitFromTheChooserOnceClosed(window->id);
}

// New titles on the last and then the middle of three slides, each chosen in the storyboard and given a
// text with Add Text: a double click on the text opens its editor on the stage, which takes the keys from
// the moment it shows. Ctrl+A and a title typed at once after the double click, and a title typed without
// Ctrl+A 0.3 s after it (the editor opens with its whole text selected), are the titles' texts, each on its
// slide. The stage stays on the slide and no other slide is touched.
TEST_F(Journey, ANewTitleTakesWhatIsTypedRightAfterTheDoubleClick)
{
    const QString packagePath = workPath(QStringLiteral("Titles.svs"));
    ASSERT_NO_FATAL_FAILURE(makeShow(packagePath, 3));
    start({packagePath});
    const auto window = waitForDocumentWindow();
    ASSERT_TRUE(window) << "the package does not open";
    const DocumentLayout layout(*window);
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200);
    const std::vector<QRect> cells = waitForStoryboardCells(layout, 3, QStringLiteral("opened"), 30s);
    ASSERT_EQ(cells.size(), 3u);
    const QStringList titles{QStringLiteral("Harbour Lights"), QStringLiteral("Quay at Dusk")};
    const size_t slides[] = {2, 1};
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        // The slide chosen in the storyboard, which keeps the keyboard, then Add Text in the toolbar.
        desktop->click(cells[slides[turn]].center());
        pause(800ms);
        ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 20s));
        const QImage before = keep(QStringLiteral("slide-chosen"));
        // The picture on the slide's start, the left half of the split stage.
        DocumentLayout startSide = layout;
        startSide.stagePane.setRight(layout.stagePane.center().x());
        const QRect startStage = layout.stageCanvas & pictureOnStage(before, startSide);
        ASSERT_GT(startStage.width(), 200) << "the picture does not show on the start stage";
        desktop->click(layout.addText);
        QRect text;
        waitUntil(
            [&] {
                text = pixels::changedRegion(before, desktop->screenshot(), startStage);
                return text.width() > 20;
            },
            15s, 200ms);
        ASSERT_GT(text.width(), 20) << "Add Text shows nothing new on the stage";
        ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
        const QImage added = keep(QStringLiteral("text-added"));

        // As a user does: the double click and the keys at once, or the double click, the hand off the text
        // to read it and then the keys.
        desktop->doubleClick(text.center());
        if (turn == 0) {
            desktop->key(QStringLiteral("ctrl+a"));
        } else {
            desktop->moveTo(QPoint(text.center().x(), startStage.bottom() - 20));
            pause(300ms);
        }
        desktop->type(titles[turn]);
        pause(500ms);
        keep(QStringLiteral("typed"));
        desktop->click(layout.emptyStageMargin);
        ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 10s));
        const QImage done = keep(QStringLiteral("done"));
        EXPECT_GT(pixels::changedShare(added, done, text), 0.005) << "typing did not change the text on the stage";
    }

    ASSERT_TRUE(save(packagePath));
    const auto contents = PackageContents::read(packagePath);
    ASSERT_EQ(contents.slides.size(), 3u);
    const auto holds = [&](size_t slide, const QString &title) {
        const auto &layers = contents.slides[slide].layers;
        return std::any_of(layers.begin(), layers.end(),
                           [&](const auto &layer) { return layer.text.contains(title.toUtf8()); });
    };
    EXPECT_TRUE(holds(2, titles[0])) << "the first title typed is not the last slide's text";
    EXPECT_TRUE(holds(1, titles[1])) << "the second title typed is not the middle slide's text";
    EXPECT_EQ(contents.slides[0].layers.size(), 1u) << "the first slide was changed";

    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
}
