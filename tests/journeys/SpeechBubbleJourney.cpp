#include "Journey.h"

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
