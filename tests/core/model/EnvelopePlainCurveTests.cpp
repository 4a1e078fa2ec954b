#include "model/SVEnvelope.h"
#include "model/SVPoint.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using Shape = std::vector<SVPoint::Values>;

std::shared_ptr<SVEnvelope> envelopeOf(const Shape &shape)
{
    SVEnvelope::PointList points;
    for (const SVPoint::Values &xy : shape)
        points.push_back(std::make_shared<SVPoint>(xy));
    return SVModelObject::make<SVEnvelope>(points);
}

// The plain curve is what frames and renderers evaluate: it must give what the envelope gives, on the
// shapes whose rules differ (empty, one point, the four-point edge rule, a speed curve, unsorted points).
TEST(EnvelopePlainCurveTest, evaluatesAsTheEnvelopeDoes)
{
    const Shape shapes[] = {
        {},
        {{0.5, 0.7}},
        {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
        {{0, 0}, {0.2, 1}, {0.8, 0.5}, {1, 0}},
        {{0, 0}, {1, 1}},
        {{0.1, 0.3}, {0.4, 0.9}, {0.7, 0.2}},
        {{0.6, 1}, {0.2, 0.5}, {0.9, 0}},
    };
    const double xs[] = {-1.0, 0.0, 0.05, 0.2, 0.5, 0.79, 1.0, 2.0};
    for (std::size_t s = 0; s < std::size(shapes); ++s) {
        const auto envelope = envelopeOf(shapes[s]);
        const SVEnvelope::Values &record = envelope->values();
        const SVEnvelope::Curve curve = envelope->curve();
        EXPECT_EQ(curve.points, shapes[s]);
        EXPECT_EQ(curve.maxY(), record.maxY()) << "shape " << s;
        EXPECT_EQ(curve.plateau(), record.plateau()) << "shape " << s;
        for (const double x : xs) {
            EXPECT_EQ(curve.y(x), record.y(x)) << "shape " << s << " at " << x;
            EXPECT_EQ(curve.integralUpTo(x), record.integralUpTo(x)) << "shape " << s << " at " << x;
            EXPECT_EQ(curve.warpFraction(x), record.warpFraction(x)) << "shape " << s << " at " << x;
        }
    }
}

} // namespace
