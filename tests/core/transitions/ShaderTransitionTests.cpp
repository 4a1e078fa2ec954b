#include "TransitionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace transitiontest;

using ShaderTransitionGpuTest = TransitionGpuTest;

TEST_F(ShaderTransitionGpuTest, DissolveBlendsBothSlidesByTheFraction)
{
    for (const double f : {0.0, 0.25, 0.5, 1.0}) {
        const QImage frame = render(transition(SVTransitionType::dissolve), f);
        EXPECT_TRUE(pixelNear(frame, 40, 20, weighted(outgoingColor, 1 - f, incomingColor, f))) << "f " << f;
        EXPECT_TRUE(pixelNear(frame, 2, 2, weighted(outgoingMark, 1 - f, incomingMark, f))) << "f " << f;
    }
}

} // namespace
