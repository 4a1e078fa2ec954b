// The in-place text editor's carrier placed one part at a time: origin, bounds scale and rotation, with the
// others kept, a scale of 0 ignored, and window lengths in layer units.
#include "stage/SVMacAuthoringTextView.h"

#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(TransformViewGeometry, EachPartOfThePlacementIsWrittenAloneAndLengthsFollowTheScale)
{
    QWidget stage;
    stage.resize(800, 600);
    SVMacAuthoringTransformView view(&stage);
    view.setPlacement({100, 50}, 2, 30);

    view.setFrameOrigin({300, 200});
    EXPECT_EQ(view.frameOrigin(), QPointF(300, 200));
    EXPECT_EQ(view.boundsScale(), 2);
    EXPECT_EQ(view.rotation(), 30);

    EXPECT_DOUBLE_EQ(view.convertFromScreen(1), 0.5) << "turned by 30 degrees, lengths only scale";
    EXPECT_DOUBLE_EQ(view.convertFromScreen(-8.5), 4.25);
    EXPECT_EQ(view.convertFromScreen(0), 0);

    for (const double ignored : {0.0, -0.0, -2.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        view.setBoundsScale(ignored);
        EXPECT_EQ(view.boundsScale(), 2) << ignored;
    }
    view.setBoundsScale(4);
    EXPECT_EQ(view.boundsScale(), 4);
    EXPECT_DOUBLE_EQ(view.convertFromScreen(1), 0.25);
    view.setBoundsScale(1);
    EXPECT_EQ(view.convertFromScreen(8.5), 8.5) << "bounds as large as the frame";
    view.setBoundsRotation(-10);
    EXPECT_EQ(view.rotation(), -10);
    EXPECT_EQ(view.frameOrigin(), QPointF(300, 200));
    EXPECT_EQ(view.boundsScale(), 1);
}
