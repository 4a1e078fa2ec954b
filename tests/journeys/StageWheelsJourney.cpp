#include "Journey.h"

using namespace journey;

namespace {

// The zoom wheel's strip in the control bar under the stage: the bar (600 by 60) sits centred at the foot
// of the stage pane, its two wheels (100 wide, 20 apart) centred in it, each strip at the foot of its wheel.
QPoint zoomStrip(const DocumentLayout &layout)
{
    return {layout.stagePane.center().x() - 60, layout.stagePane.bottom() - 18};
}

} // namespace

// A picture made smaller with the zoom wheel under the stage, and the whole drag taken back by one undo.
TEST_F(Journey, ZoomWheelUnderTheStage)
{
    const QString picturePath = workPath(QStringLiteral("Harbour.png"));
    writeTestPicture(picturePath);

    start();
    ASSERT_TRUE(waitForChooser()) << "no chooser";
    const auto window = createShow(QStringLiteral("Wheels"));
    ASSERT_TRUE(window) << "no document window after Create";
    const DocumentLayout layout(*window);
    ASSERT_TRUE(insertImages({picturePath})) << "the file dialog did not take the picture";
    ASSERT_GT(waitForPictureOnStage(layout).width(), 200) << "the picture does not show on the stage";
    // The picture's slide is animated: the stage splits into its start, left, and its finish. The wheel zooms
    // the start, where the picture is chosen, and the picture is measured there once the split has come to rest.
    ASSERT_TRUE(waitForRest(layout.stagePane, 1s, 30s)) << "the stage never comes to rest";
    DocumentLayout startStage = layout;
    startStage.stagePane.setRight(layout.stagePane.center().x());
    const QRect inserted = pictureOnStage(desktop->screenshot(), startStage);
    ASSERT_GT(inserted.width(), 200) << "the picture does not show on the start stage";

    // Selected by a click, the picture gets the control bar with its wheels.
    desktop->click(inserted.center());
    pause(600ms);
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
