#include "TransitionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace transitiontest;
using T = SVTransitionType;

// The types of this folder's frame tests, each with the options that give it its look.
struct Look {
    const char *name;
    SVTransitionObject::Values values;
};

SVTransitionObject::Values with(T::Value type, double angle = 0, double softness = 0, double amount = 0,
                                qint64 direction = 1, qint64 option = 0)
{
    auto values = transition(type);
    values.angle = angle;
    values.softness = softness;
    values.amount = amount;
    values.direction = direction;
    values.option = option;
    return values;
}

const std::vector<Look> &looks()
{
    static const std::vector<Look> all = {
        {"dissolve", with(T::dissolve)},
        {"fade", with(T::fade, 0, 0, 0, 1, 1)},
        {"flash", with(T::flash)},
        {"pixelate", with(T::pixelate, 0, 0, 8)},
        {"linearWipe", with(T::linearWipe, 30, 20)},
        {"circularWipe", with(T::circularWipe, 0, 10)},
        {"angularWipe", with(T::angularWipe)},
        {"brokenTube", with(T::brokenTube)},
        {"push", with(T::push, 90)},
        {"pushFlyBack", with(T::push, 0, 0, 0, 1, 1)},
        {"slide", with(T::slide, 90, 0, 0, 1, 1)},
        {"blur", with(T::blur, 0, 0, 9)},
        {"zoom", with(T::zoom, 0, 0, 2, 1)},
        {"aperture", with(T::aperture)},
        {"twirl", with(T::twirl)},
    };
    return all;
}

using TransitionFrameTest = TransitionGpuTest;

// Whatever the options, a transition starts on the outgoing slide and ends on the incoming one, in
// either direction, marks in place.
TEST_F(TransitionFrameTest, EveryTypeStartsOnTheOutgoingAndEndsOnTheIncomingSlide)
{
    const QImage outgoing = slideImage(outgoingColor, outgoingMark);
    const QImage incoming = slideImage(incomingColor, incomingMark);
    for (const Look &look : looks()) {
        for (const bool reversed : {false, true}) {
            for (const double f : {0.0, 1.0}) {
                const auto renderer = makeRenderer(look.values);
                const QImage frame = render(*renderer, f, reversed);
                const QImage &expected = f == 0.0 ? outgoing : incoming;
                int off = 0;
                for (int y = 0; y < stageHeight; ++y)
                    for (int x = 0; x < stageWidth; ++x)
                        off += distance(frame.pixelColor(x, y), expected.pixelColor(x, y)) > 3 ? 1 : 0;
                EXPECT_EQ(off, 0) << look.name << (reversed ? " reversed" : "") << " at " << f << ": " << off
                                  << " pixels differ";
            }
        }
    }
}

// Half-way each type shows its own picture, forwards and reversed.
TEST_F(TransitionFrameTest, HalfWayEveryTypeShowsItsReferencePicture)
{
    for (const Look &look : looks()) {
        for (const bool reversed : {false, true}) {
            const auto renderer = makeRenderer(look.values);
            const QString name = QString::fromLatin1(look.name) + (reversed ? QStringLiteral("-reversed") : QString());
            expectMatchesReference(render(*renderer, 0.5, reversed), name, 8, 4);
        }
    }
}

// Once a blur is over nothing of the outgoing slide stays: where the incoming slide leaves the stage bare
// the background shows.
TEST_F(TransitionFrameTest, AFinishedBlurLeavesNothingOfTheOutgoingSlideWhereTheIncomingIsBare)
{
    QImage halfBare = slideImage(incomingColor, incomingMark);
    for (int y = 0; y < stageHeight; ++y)
        for (int x = stageWidth / 2; x < stageWidth; ++x)
            halfBare.setPixelColor(x, y, Qt::transparent);
    metal()->setIncomingStageTexture(platform::gpu::Texture::fromImage(halfBare));
    const QImage frame = render(with(T::blur, 0, 0, 9), 1.0);
    EXPECT_TRUE(pixelNear(frame, stageWidth / 4, stageHeight / 2, incomingColor, 3));
    EXPECT_TRUE(pixelNear(frame, 3 * stageWidth / 4, stageHeight / 2, QColor(0, 0, 0), 3)) << "the clear colour";
    // Half-way the outgoing slide still shows there, blurred.
    const QImage halfWay = render(with(T::blur, 0, 0, 9), 0.5);
    EXPECT_TRUE(pixelNear(halfWay, 3 * stageWidth / 4, stageHeight / 2, outgoingColor, 12));
}

} // namespace
