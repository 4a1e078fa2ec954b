/*
 * Runs one table of cases through the move, zoom and rotate edits. Each case puts a fresh
 * transform at its start values, hands those same values to the edit, then checks the returned
 * flag and the four resulting values. Accepted edits must land on the computed values, and refused
 * ones must leave the transform at its start.
 */
#include "SVTransformEdits.h"

#include "model/SVModelObject.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(TransformEdits, DragsWriteFromTheStartWithinTheModelsLimitsAndRefuseBrokenValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double minimum = SVTransform::minimumZoom();
    // The row with minimum / 2 needs a positive limit; at zero it would equal the limit and prove
    // nothing.
    ASSERT_GT(minimum, 0.0);
    enum class Edit { move, zoom, rotate };
    // Amounts apply to the start values: moving 10, 20 by 5, -7 gives 15, 13, zoom 2 by 1.5 gives
    // 3, and rotation 30 by -45 gives -15. Rows with written false repeat the start as their
    // after.
    const struct {
        const char *name;
        Edit edit;
        SVTransform::Values start;
        double a, b;
        bool written;
        SVTransform::Values after;
    } cases[] = {
        {"move", Edit::move, {10, 20, 1, 0}, 5, -7, true, {15, 13, 1, 0}},
        {"move beyond any stage", Edit::move, {10, 20, 1, 0}, 2.0e6, 0, false, {10, 20, 1, 0}},
        {"move by nothing finite", Edit::move, {10, 20, 1, 0}, nan, 0, false, {10, 20, 1, 0}},
        {"zoom", Edit::zoom, {0, 0, 2, 0}, 1.5, 0, true, {0, 0, 3, 0}},
        {"zoom to nothing stops at the limit", Edit::zoom, {0, 0, 1, 0}, 0.0, 0, true, {0, 0, minimum, 0}},
        {"a smaller layer is not made larger",
         Edit::zoom,
         {0, 0, minimum / 2, 0},
         0.5,
         0,
         true,
         {0, 0, minimum / 2, 0}},
        {"zoom by a broken factor",
         Edit::zoom,
         {0, 0, 1, 0},
         std::numeric_limits<double>::infinity(),
         0,
         false,
         {0, 0, 1, 0}},
        {"rotate", Edit::rotate, {0, 0, 1, 30}, -45, 0, true, {0, 0, 1, -15}},
        {"rotate by nothing finite", Edit::rotate, {0, 0, 1, 30}, nan, 0, false, {0, 0, 1, 30}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto transform = SVModelObject::make<SVTransform>();
        transform->setValues(c.start);
        bool written = false;
        switch (c.edit) {
        case Edit::move:
            written = SVTransformEdits::move(*transform, c.start, QPointF(c.a, c.b));
            break;
        case Edit::zoom:
            written = SVTransformEdits::zoom(*transform, c.start, c.a);
            break;
        case Edit::rotate:
            written = SVTransformEdits::rotate(*transform, c.start, c.a);
            break;
        }
        EXPECT_EQ(written, c.written);
        EXPECT_DOUBLE_EQ(transform->x(), c.after.x);
        EXPECT_DOUBLE_EQ(transform->y(), c.after.y);
        EXPECT_DOUBLE_EQ(transform->zoom(), c.after.zoom);
        EXPECT_DOUBLE_EQ(transform->rotation(), c.after.rotation);
    }
}

} // namespace
