#include "Journey.h"

#include <optional>

using namespace journey;

namespace {

// The zoom wheel's strip in the control bar under the stage: the bar (600 by 60) sits centred at the foot
// of the stage pane, its two wheels (100 wide, 20 apart) centred in it, each strip at the foot of its wheel.
QPoint zoomStrip(const DocumentLayout &layout)
{
    return {layout.stagePane.center().x() - 60, layout.stagePane.bottom() - 18};
}

// Whether the control bar is up: its panel, a grey of the theme, stands out of the stage's near black at the
// bar's left end (clear of its wheels), and its wheels' captions are light text on it.
struct BarLook {
    bool panel = false;
    bool captions = false;
};

BarLook barLook(const QImage &screen, const DocumentLayout &layout)
{
    const QRect bar(layout.stagePane.center().x() - 300, layout.stagePane.bottom() - 59, 600, 60);
    BarLook look;
    look.panel = qGray(screen.pixel(bar.left() + 20, bar.center().y())) > 0x20;
    // The captions (Zoom, Rotation and their values) lie in the bar's upper half, over its middle.
    const QRect captions(bar.center().x() - 130, bar.top() + 4, 260, bar.center().y() - bar.top() - 4);
    look.captions = lightPixels(screen, captions) > 40;
    return look;
}

} // namespace

// A new show of one animated slide with a test picture on it, its stage come to rest (it splits into the
// slide's start, left, and its finish), and the picture chosen by a click on the start: the control bar comes
// up for it.
class StageWheelsJourney : public Journey {
protected:
    struct PictureShow {
        DocumentLayout layout;
        // The left half of the stage pane, where the start shows and the picture is chosen.
        DocumentLayout startStage;
        // The picture on the start stage.
        QRect picture;
    };
    void openPictureShow(const QString &name, std::optional<PictureShow> &show)
    {
        const QString picturePath = workPath(QStringLiteral("Harbour.png"));
        writeTestPicture(picturePath);
        start();
        ASSERT_TRUE(waitForChooser()) << "no chooser";
        const auto window = createShow(name);
        ASSERT_TRUE(window) << "no document window after Create";
        const DocumentLayout layout(*window);
        ASSERT_TRUE(insertImages({picturePath})) << "the file dialog did not take the picture";
        ASSERT_GT(waitForPictureOnStage(layout).width(), 200) << "the picture does not show on the stage";
        ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 30s)) << "the stage never comes to rest";
        DocumentLayout startStage = layout;
        startStage.stagePane.setRight(layout.stagePane.center().x());
        const QRect picture = pictureOnStage(desktop->screenshot(), startStage);
        ASSERT_GT(picture.width(), 200) << "the picture does not show on the start stage";
        desktop->click(picture.center());
        pause(600ms);
        show.emplace(PictureShow{layout, startStage, picture});
    }
};

// A picture deleted from the stage takes the control bar with it; the undo puts the picture back on the
// stage, and the bar comes back whole, captions and all, once the picture is chosen again.
TEST_F(StageWheelsJourney, ControlBarLeavesWithTheDeletedPictureAndComesBackWithIt)
{
    std::optional<PictureShow> show;
    ASSERT_NO_FATAL_FAILURE(openPictureShow(QStringLiteral("Bar"), show));
    const DocumentLayout &layout = show->layout;
    const DocumentLayout &startStage = show->startStage;
    const BarLook chosen = barLook(keep(QStringLiteral("chosen")), layout);
    ASSERT_TRUE(chosen.panel) << "no control bar under the stage for the chosen picture";
    EXPECT_TRUE(chosen.captions) << "the bar shows no captions";

    keyInDocument(QStringLiteral("Delete"));
    pause(600ms);
    const QImage deleted = keep(QStringLiteral("deleted"));
    EXPECT_LT(pictureOnStage(deleted, startStage).width(), 50) << "Delete left the picture on the stage";
    EXPECT_FALSE(barLook(deleted, layout).panel) << "the bar stayed without a picture to act on";

    // The picture was the slide's only layer and went with its slide: the undo brings both back, on the stage
    // as in the storyboard.
    keyInDocument(QStringLiteral("ctrl+z"));
    const QRect back = waitForPictureOnStage(startStage, 10s);
    // Its cell grows into the storyboard meanwhile.
    pause(600ms);
    EXPECT_EQ(storyboardCells(keep(QStringLiteral("undone")), layout).size(), 1u) << "the slide is not back";
    ASSERT_GT(back.width(), 200) << "the picture is not back on the stage";
    desktop->click(layout.emptyStageMargin);
    pause(300ms);
    desktop->click(back.center());
    pause(600ms);
    const BarLook again = barLook(keep(QStringLiteral("chosen-again")), layout);
    EXPECT_TRUE(again.panel) << "the bar did not come back with the picture";
    EXPECT_TRUE(again.captions) << "the bar came back without its captions";

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}

// A picture made smaller with the zoom wheel under the stage, and the whole drag taken back by one undo.
TEST_F(StageWheelsJourney, ZoomWheelUnderTheStage)
{
    std::optional<PictureShow> show;
    ASSERT_NO_FATAL_FAILURE(openPictureShow(QStringLiteral("Wheels"), show));
    const DocumentLayout &layout = show->layout;
    // The wheel zooms the start, where the picture is chosen, and the picture is measured there.
    const DocumentLayout &startStage = show->startStage;
    const QRect before = pictureOnStage(keep(QStringLiteral("selected")), startStage);

    // Sixty points to the left on the strip: the zoom goes down by 2^0.6, about two thirds.
    const QPoint strip = zoomStrip(layout);
    desktop->drag(strip, strip - QPoint(60, 0));
    pause(700ms);
    const QRect smaller = pictureOnStage(keep(QStringLiteral("zoomed-out")), startStage);
    ASSERT_GT(smaller.width(), 50) << "the picture is gone from the stage after the wheel";
    const double ratio = double(smaller.width()) / before.width();
    EXPECT_GT(ratio, 0.5) << "the wheel zoomed out more than the drag asks";
    EXPECT_LT(ratio, 0.8) << "the wheel did not make the picture smaller";

    // One undo takes back the whole drag.
    desktop->click(layout.emptyStageMargin);
    pause(300ms);
    keyInDocument(QStringLiteral("ctrl+z"));
    pause(700ms);
    const QRect undone = pictureOnStage(keep(QStringLiteral("undone")), startStage);
    EXPECT_NEAR(undone.width(), before.width(), 4) << "one undo does not bring back the size before the drag";
    EXPECT_NEAR(undone.center().x(), before.center().x(), 4);

    // A second undo takes the picture away: the drag was one step, not many.
    keyInDocument(QStringLiteral("ctrl+z"));
    pause(700ms);
    EXPECT_LT(pictureOnStage(keep(QStringLiteral("undone-twice")), startStage).width(), 50)
        << "the second undo should take back the insert";

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(5s))
        answerDontSave();
    expectCleanExit();
}
