/*
 * Checks what a click on an SVButton does depending on whether its clicked signal is connected, a
 * click handler is set, or neither, and which warnings result. Waking a button only queues the
 * check for a missing handler, so the tests drain the main queue before they expect the visible
 * mark. Log captures are created before the button so that they see all it writes. The last tests
 * cover removing handlers from a widget tree and the look of a disabled action popup.
 */
#include "theme/SVButton.h"
#include "theme/SVColorTheme.h"
#include "theme/SVMacActionPopup.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include "platform/foundation/LogCategories.h"
#include "platform/widgets/HVColorTheme.h"

#include "support/ToolbarTestEvents.h"
#include <gtest/gtest.h>

namespace {

TEST(ThemeButton, AConnectedButtonNeverUsesItsHandlerNorWarns)
{
    testsupport::LogCapture log(platform::logGeneral());
    SVButton button(QStringLiteral("Connected"));
    button.resize(80, 24);
    int connected = 0;
    int handled = 0;
    // With both a connection and a handler present, the connection wins: the click counts once
    // there, and the handler is not run in addition.
    QObject::connect(&button, &QPushButton::clicked, [&connected] { ++connected; });
    button.setClickHandler([&handled] { ++handled; });
    button.awakeFromNib();
    testsupport::drainMainQueue();
    toolbartests::click(&button, {5, 5});
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(handled, 0);
    EXPECT_FALSE(button.hasVisualDebugWarning());
    EXPECT_TRUE(log.linesContaining(QStringLiteral("doesn't have a clickHandler")).isEmpty());
}

TEST(ThemeButton, AnUnconnectedButtonWithoutHandlerWarnsAndIsMarked)
{
    testsupport::LogCapture log(platform::logGeneral());
    SVButton button(QStringLiteral("Lonely"));
    button.resize(80, 24);
    button.awakeFromNib();
    // Not marked yet, because waking has only scheduled the check. This leaves time to connect the
    // button or give it a handler.
    EXPECT_FALSE(button.hasVisualDebugWarning());
    testsupport::drainMainQueue();
    // The check after waking marks it without a log line.
    EXPECT_TRUE(button.hasVisualDebugWarning());
    EXPECT_TRUE(log.linesContaining(QStringLiteral("clickHandler")).isEmpty());
    EXPECT_TRUE(button.styleSheet().contains(QStringLiteral("3px solid rgba(255, 0, 0, 128)")));
    EXPECT_TRUE(button.styleSheet().contains(QStringLiteral("border-radius: 4px")));

    // The log line comes from the click itself, once, and names the button by its text.
    toolbartests::click(&button, {5, 5});
    EXPECT_EQ(log.linesContaining(QStringLiteral("WARNING button \"Lonely\" doesn't have a clickHandler")).size(), 1);

    // A handler set later runs, but the mark once added stays.
    int handled = 0;
    button.setClickHandler([&handled] { ++handled; });
    toolbartests::click(&button, {5, 5});
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(button.hasVisualDebugWarning());
}

TEST(ThemeButton, AHandlerSetBeforeTheCheckPreventsTheMark)
{
    SVButton button;
    button.resize(80, 24);
    button.awakeFromNib();
    int handled = 0;
    // Set after waking but before the queue is drained, which is still in time: the check looks at
    // the button when it runs, not when it was queued.
    button.setClickHandler([&handled] { ++handled; });
    testsupport::drainMainQueue();
    EXPECT_FALSE(button.hasVisualDebugWarning());
    toolbartests::click(&button, {5, 5});
    EXPECT_EQ(handled, 1);
}

TEST(ThemeButton, ReplacingAHandlerWarnsClearingDoesNot)
{
    testsupport::LogCapture log(platform::logGeneral());
    const QString warning = QStringLiteral("SVButton.clickHandler WARNING clickHandler was already set");
    SVButton button;
    button.resize(80, 24);
    button.setClickHandler([] {});
    EXPECT_TRUE(log.linesContaining(warning).isEmpty());
    button.setClickHandler([] {});
    EXPECT_EQ(log.linesContaining(warning).size(), 1);
    // Clearing is silent and leaves the slot empty, so the next handler counts as a first one and
    // the total stays at 1.
    button.setClickHandler({});
    button.setClickHandler([] {});
    EXPECT_EQ(log.linesContaining(warning).size(), 1);
}

TEST(ThemeButton, HandlersAreRemovedAtEveryDepth)
{
    QWidget root;
    auto *top = new SVButton(QString(), &root);
    auto *panel = new QWidget(&root);
    // This button sits below two plain widgets, and the next one is a child of a button, so the
    // removal must neither stop at widgets of other types nor at a button it has just cleared.
    auto *deep = new SVButton(QString(), new QWidget(panel));
    auto *nested = new SVButton(QString(), deep);
    for (SVButton *button : {top, deep, nested})
        button->setClickHandler([] {});
    SVButton::removeAllHandlersInViewHierarchy(&root);
    for (SVButton *button : {top, deep, nested})
        EXPECT_FALSE(button->clickHandler());
}

TEST(ThemeButton, TheActionPopupIsDimmedWhileDisabled)
{
    QWidget window;
    auto *popup = new SVMacActionPopup(&window);
    // Finds the lightness of the darkest pixel, from 0 for black to 1 for white. On a light
    // background, dimming shows as a rise of this minimum.
    const auto darkest = [popup] {
        const QImage image = popup->grab().toImage();
        double lowest = 1.0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                lowest = std::min(lowest, double(image.pixelColor(x, y).lightnessF()));
        return lowest;
    };
    // As the program's windows are: the theme's palette as well as its scheme.
    SVColorTheme::slidovia().apply(&window, HVColorScheme::light);
    const double enabled = darkest();
    // Disabling the window disables the popup as its child, so the dimming must also follow a
    // state that was not set on the popup directly.
    window.setEnabled(false);
    EXPECT_GT(darkest(), enabled + 0.2);
    EXPECT_EQ(SVMacActionPopup::firstTextBaseline, 11);
}

} // namespace
