#include "Journey.h"

using namespace journey;

// The options tab shows the sections of the kinds of what is selected: clicking the photo on the stage lights
// up and opens its section, and clicking beside the stage dims it again.
TEST_F(Journey, OptionsFollowTheSelection)
{
    QRect picture;
    const auto window = openMadeShow(QStringLiteral("Options"), 1, picture);
    ASSERT_TRUE(window);
    const DocumentLayout layout(*window);

    // The Options button, the last of the sidebar's tab buttons at the right end of the toolbar.
    desktop->click(window->geometry.topLeft() + QPoint(window->geometry.width() - 44, 716));
    pause(800ms);
    desktop->click(layout.emptyStageMargin);
    pause(800ms);
    const QRect sidebar(QPoint(layout.stagePane.right() + 1, layout.stagePane.top()),
                        QPoint(window->geometry.right(), layout.stagePane.bottom()));
    const QImage nothing = keep(QStringLiteral("nothing-selected"));
    desktop->click(QPoint(picture.left() + picture.width() / 8, picture.center().y()));
    pause(800ms);
    const QImage photo = keep(QStringLiteral("photo-selected"));
    EXPECT_GT(lightPixels(photo, sidebar), lightPixels(nothing, sidebar) + 40)
        << "the sections of the selected photo do not light up";
    desktop->click(layout.emptyStageMargin);
    pause(800ms);
    const QImage again = keep(QStringLiteral("deselected"));
    EXPECT_LT(lightPixels(again, sidebar), lightPixels(photo, sidebar) - 40) << "deselecting leaves them lit";

    menuInDocument('f', 2); // File > Close
    if (waitForPrompt(3s))
        answerDontSave();
    quitFromTheChooserOnceClosed(window->id);
}
