/*
 * Tests the round toolbar button and the icon drawings it shares with the other toolbar controls.
 * Clicks are synthetic mouse events counted by the action: a press sets the pressed state, and the
 * release decides by the circle, not the square frame, whether the action runs. Disabling the
 * button, directly or through its window, ends or prevents that sequence. Further tests read the
 * colours of each state, follow the glow through showing and hiding, and look at painted pixels,
 * because a missing drawing would not show in the accessors.
 */
#include "toolbar/SVMacToolbarIcon.h"
#include "toolbar/SVMacToolbarRoundButton.h"

#include "support/ToolbarTestEvents.h"
#include "theme/SVColorTheme.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

using namespace toolbartests;

// A window with the theme applied before any button is made in it. Buttons created with this
// window as parent are owned by it and need no delete.
struct Themed {
    explicit Themed(HVColorScheme scheme) { SVColorTheme::slidovia().apply(&window, scheme); }
    QWidget window;
};

TEST(ToolbarRoundButton, OnlyAPointInTheCircleCountsRimIncluded)
{
    SVMacToolbarRoundButton button(QStringLiteral("toolbar-play"), 16);
    struct Case {
        QPointF point;
        bool inside;
    };
    // Size 16 means a circle of radius 8 around (8, 8). On the diagonal (2, 2) is 6 * 1.414 = 8.49
    // away and outside, (3, 3) is 5 * 1.414 = 7.07 away and inside. The rim counts at exactly 8,
    // so (8, 16.01) just misses.
    const Case cases[] = {
        {{8, 8}, true},                     // centre
        {{8, 0}, true},                     // top of the rim
        {{16, 8}, true},                    // right of the rim
        {{0, 0}, false},                    // corner of the square, about 11.3 from the centre
        {{16, 16}, false}, {{2, 2}, false}, // just outside the rim on the diagonal
        {{3, 3}, true},    {{8, 16.01}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(button.isInsideButton(c.point), c.inside) << c.point.x() << "," << c.point.y();
}

TEST(ToolbarRoundButton, AClickRunsTheActionOnlyWhenItEndsInsideTheCircle)
{
    int runs = 0;
    SVMacToolbarRoundButton button(QStringLiteral("toolbar-play"), 32, std::nullopt, false, [&runs] { ++runs; });

    click(&button, {16, 16});
    EXPECT_EQ(runs, 1);
    click(&button, {16, 0}); // on the rim
    EXPECT_EQ(runs, 2);

    // Pressing, moving out and releasing outside cancels; the button looks pressed throughout the drag.
    press(&button, {16, 16});
    EXPECT_TRUE(button.isPressed());
    drag(&button, {60, 60});
    EXPECT_TRUE(button.isPressed());
    release(&button, {60, 60});
    EXPECT_FALSE(button.isPressed());
    EXPECT_EQ(runs, 2);

    // A corner lies in the frame but not in the circle.
    click(&button, {0.5, 0.5});
    EXPECT_EQ(runs, 2);

    // Another mouse button does nothing.
    mouse(&button, QEvent::MouseButtonPress, {16, 16}, Qt::RightButton, Qt::RightButton);
    mouse(&button, QEvent::MouseButtonRelease, {16, 16}, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(runs, 2);
}

TEST(ToolbarRoundButton, ADisabledButtonIgnoresClicksAndDrawsDimmed)
{
    Themed themed(HVColorScheme::dark);
    int runs = 0;
    auto *button = new SVMacToolbarRoundButton(
        QStringLiteral("toolbar-stop"), 32, std::nullopt, false, [&runs] { ++runs; }, &themed.window);
    // Disabling the window disables its children too, so the button has to react without a
    // setEnabled of its own.
    themed.window.setEnabled(false);
    click(button, {16, 16});
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(button->isPressed());
    EXPECT_DOUBLE_EQ(hvReducedOpacityWhenDisabled(button, 0.33), 0.33);

    // Disabled in the middle of a press: the press ends without its action.
    themed.window.setEnabled(true);
    press(button, {16, 16});
    button->setEnabled(false);
    EXPECT_FALSE(button->isPressed());
    // Enabled again before the release, so that the release is not ignored merely because the
    // button is disabled: the press itself must have been dropped.
    button->setEnabled(true);
    release(button, {16, 16});
    EXPECT_EQ(runs, 0);
}

TEST(ToolbarRoundButton, PressedLookPerScheme)
{
    struct Row {
        HVColorScheme scheme;
        bool pressed;
        double fillGrey, fillOpacity, strokeGrey, iconOpacity;
    };
    // Pressing raises the fill from 0.065 to 0.1 and the icon from 0.7 to 1.0 in both schemes. The
    // rim brightens with it in the dark scheme only, from 0.65 to 0.9; in the light one it stays
    // at 0.25.
    const Row rows[] = {
        {HVColorScheme::light, false, 0.0, 0.065, 0.25, 0.7},
        {HVColorScheme::light, true, 0.0, 0.1, 0.25, 1.0},
        {HVColorScheme::dark, false, 1.0, 0.065, 0.65, 0.7},
        {HVColorScheme::dark, true, 1.0, 0.1, 0.9, 1.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "dark " << (row.scheme == HVColorScheme::dark) << " pressed "
                                        << row.pressed);
        Themed themed(row.scheme);
        auto *button =
            new SVMacToolbarRoundButton(QStringLiteral("toolbar-play"), 32, std::nullopt, false, {}, &themed.window);
        if (row.pressed)
            press(button, {16, 16});
        // If the press had not registered, the colours would be compared with the wrong row.
        ASSERT_EQ(button->isPressed(), row.pressed);
        EXPECT_NEAR(button->fillColor().redF(), row.fillGrey, 1e-3);
        EXPECT_NEAR(button->fillColor().alphaF(), row.fillOpacity, 1e-3);
        EXPECT_NEAR(button->strokeColor().redF(), row.strokeGrey, 1e-3);
        EXPECT_DOUBLE_EQ(button->strokeColor().alphaF(), 1.0);
        // The icon is the theme's content colour at 70 %, full while pressed.
        const QColor expectedIcon = SVColorTheme::slidovia().contentColor(row.scheme, true, row.pressed ? 1.0 : 0.7);
        EXPECT_EQ(button->iconColor(), expectedIcon);
    }
}

TEST(ToolbarRoundButton, TheGlowIsOnScreenOnlyWhilePulsatingAndShown)
{
    Themed themed(HVColorScheme::dark);
    auto *button =
        new SVMacToolbarRoundButton(QStringLiteral("toolbar-pause"), 32, std::nullopt, false, {}, &themed.window);
    // The window is shown first, so that the missing animation below is due to the pulsating being
    // off and not to the button being hidden.
    themed.window.show();
    EXPECT_FALSE(button->isAnimating());
    EXPECT_EQ(button->currentPulseColor().alpha(), 0);

    // The default glow is the scheme's primary colour at 0.5, brightened to 0.7 of that.
    button->setPulsates(true);
    EXPECT_TRUE(button->isAnimating());
    // 0.5 * 0.7 = 0.35.
    EXPECT_NEAR(button->currentPulseColor().alphaF(), 0.35, 1e-3);
    EXPECT_NEAR(button->currentPulseColor().redF(), 1.0, 1e-3);

    button->setPulseColor(QColor(255, 200, 0));
    // The colour set here is opaque, so the factor 0.7 is all that remains: 1.0 * 0.7. Its red,
    // green and blue come through unchanged.
    EXPECT_NEAR(button->currentPulseColor().alphaF(), 0.7, 1e-3);
    EXPECT_EQ(button->currentPulseColor().rgb(), QColor(255, 200, 0).rgb());

    // Hiding stops the animation but keeps the wish to pulsate, so showing the window starts it
    // again without another setPulsates.
    themed.window.hide();
    EXPECT_FALSE(button->isAnimating());
    themed.window.show();
    EXPECT_TRUE(button->isAnimating());
    button->setPulsates(false);
    EXPECT_FALSE(button->isAnimating());
    EXPECT_EQ(button->currentPulseColor().alpha(), 0);
}

TEST(ToolbarRoundButton, TheButtonIsASquareOfItsSizeAndPaintsItsIcon)
{
    Themed themed(HVColorScheme::light);
    auto *button =
        new SVMacToolbarRoundButton(QStringLiteral("toolbar-stop"), 32, std::nullopt, false, {}, &themed.window);
    EXPECT_EQ(button->size(), QSize(32, 32));
    // A grab has more than 32 pixels a side on a screen with a higher pixel ratio, hence the
    // centre is taken from the image's own size.
    const QImage image = button->grab().toImage();
    // The stop square in the middle is drawn in the dark content colour of the light scheme.
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_LT(centre.lightnessF(), 0.6);
    // Pixel (1, 1) lies in the frame but outside the circle, so it must keep the light background:
    // neither fill nor icon may reach it.
    const QColor corner = image.pixelColor(1, 1);
    EXPECT_GT(corner.lightnessF(), 0.6);
}

TEST(ToolbarRoundButton, EveryIconNameOfTheToolbarsHasADrawing)
{
    const char *names[] = {"toolbar-goto-start", "toolbar-play",      "toolbar-present",     "toolbar-stop",
                           "toolbar-goto-end",   "toolbar-goto-prev", "toolbar-pause",       "toolbar-goto-succ",
                           "toolbar-storyboard", "toolbar-timeline",  "toolbar-blank-slide", "toolbar-add-text",
                           "toolbar-map",        "toolbar-images",    "toolbar-videos",      "toolbar-audio",
                           "toolbar-snippets",   "toolbar-options",   "toolbar-expand",      "toolbar-collapse"};
    for (const char *name : names) {
        EXPECT_TRUE(SVMacToolbarIcon::isKnown(QString::fromLatin1(name))) << name;
        QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
        // On a transparent ground a pixel with alpha above 0 was painted, so the loop below counts
        // the drawing's own ink.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        SVMacToolbarIcon::paint(painter, QString::fromLatin1(name), QRectF(0, 0, 20, 20), Qt::black);
        // Painting must be finished before the pixels are read from the image.
        painter.end();
        int inked = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                inked += qAlpha(image.pixel(x, y)) > 0;
        // Asks for more than 10 of the 400 pixels, so that a name that is known but draws next to
        // nothing fails as well.
        EXPECT_GT(inked, 10) << name;
    }
    // The counter-check: isKnown would otherwise pass by answering true to everything.
    EXPECT_FALSE(SVMacToolbarIcon::isKnown(QStringLiteral("toolbar-unknown")));
}

} // namespace
