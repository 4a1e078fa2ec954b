// A title on the real stage window, with the mouse and keys coming through the X server: an added text shows
// at once, a double click or Return opens its editor and what is typed becomes the text.

#include "PlaybackFixtures.h"

#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageView.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "storyboard/SVStoryboardInsertCommands.h"

#include "layers/SVTextObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSlideObject.h"
#include "support/XTestInput.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStyleHints>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using playbackfixtures::WindowShow;

// The X server's test extension on the test's own display: each event reaches the server, and the test's
// windows have taken it in, before the next.
xtest::Input &input()
{
    // Built at the first call rather than at program start, and shared by every later call here,
    // so all events use the same waits.
    static xtest::Input shared(xtest::Input::defaultDisplay(),
                               [](std::chrono::milliseconds duration) {
                                   // Sleeping comes before draining: what arrives during the sleep
                                   // is then taken in by the drain, while the other order would
                                   // leave it queued when the next event is sent.
                                   std::this_thread::sleep_for(duration);
                                   testsupport::drainMainQueue();
                               },
                               {.afterMove = std::chrono::milliseconds(40),
                                .afterPress = std::chrono::milliseconds(40),
                                .afterRelease = std::chrono::milliseconds(40),
                                .afterKey = std::chrono::milliseconds(40),
                                .afterKeys = std::chrono::milliseconds(0)});
    return shared;
}

TEST(StageTextEditingDisplay, AnAddedTitleShowsAtOnceOpensOnADoubleClickOrReturnAndTakesWhatIsTyped)
{
    // Both checks end the test before a window is made, since none of the steps below can work
    // without an X server and its test extension.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "display tests need an X server";
    ASSERT_TRUE(xtest::Input::available(xtest::Input::defaultDisplay())) << "no X test extension";
    WindowShow show(1, {Qt::blue});
    const auto slide = show.controller().slideObjects()[0];
    // The slide is made still before the window shows, because the wait for the width below counts
    // on a single stage filling the whole area.
    slide->setAnimated(false);
    show.controller().setPlayhead(0, false, false);
    show.controller().select({slide}, {}, {}, false);
    show.document->showWindows();
    QWidget *window = show.document->windowController()->window();
    window->resize(1024, 768);
    const auto stage =
        show.document->windowController()->authoringStageContainerViewController()->leftStageViewController();
    // An assertion, not an expectation: mapping points to the screen and grabbing pixels mean
    // nothing until the window is really on the screen.
    ASSERT_TRUE(testsupport::spinUntil([&] { return stage->stageView()->isExposed(); }, std::chrono::seconds(10)));
    // The still slide's one stage has grown to the whole area.
    QWidget *area = show.document->windowController()->authoringStageContainerViewController()->containerView();
    ASSERT_TRUE(testsupport::spinUntil([&] { return stage->view()->width() == area->width(); }));

    // The middle of the stage as the screen shows it.
    const auto stageView = stage->stageView();
    // Goes from stage points to the view's points, rounded to whole pixels, and on to screen
    // pixels. The mapping is done afresh at each call, so it follows the stage's current size and
    // place.
    const auto onScreen = [&](const QPointF &stagePoint) {
        return stageView->mapToGlobal(stage->viewPoint(stagePoint).toPoint());
    };
    // Stage y grows upwards, so (-600, 150) is the top left corner and (600, -150) the bottom
    // right, which keeps the grabbed width and height positive. The pixels come from the screen
    // itself (window 0), not from a widget's own rendering, and one fixed format makes two grabs
    // comparable pixel by pixel.
    const auto middle = [&] {
        const QPoint corner = onScreen(QPointF(-600, 150));
        const QPoint end = onScreen(QPointF(600, -150));
        return window->screen()
            ->grabWindow(0, corner.x(), corner.y(), end.x() - corner.x(), end.y() - corner.y())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    // Counts the pixels that differ at all, over the area both pictures have in common, so a grab
    // of another size is never read outside its bounds.
    const auto differing = [](const QImage &a, const QImage &b) {
        int count = 0;
        for (int y = 0; y < std::min(a.height(), b.height()); ++y)
            for (int x = 0; x < std::min(a.width(), b.width()); ++x)
                count += a.pixel(x, y) != b.pixel(x, y);
        return count;
    };
    // The limits leave room for small shifts of colour on the way to the screen: (40, 40, 220)
    // still passes as blue, (70, 0, 255) does not.
    const auto isBlue = [](QRgb pixel) { return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60; };
    ASSERT_TRUE(testsupport::spinUntil([&] { return isBlue(middle().pixel(middle().rect().center())); },
                                       std::chrono::seconds(20)))
        << "the photo is drawn";
    // Taken only once the photo is on the screen; otherwise the photo's own arrival would count as
    // a change and stand in for the title's.
    const QImage before = middle();

    show.document->windowController()->insertCommands()->addText();
    // The new text is expected as the last of the slide's visual objects; the cast gives null for
    // an object of another kind, and the assertion below stops the test there.
    const auto text = std::dynamic_pointer_cast<SVTextObject>(slide->visualObjects().back());
    ASSERT_TRUE(text);
    EXPECT_TRUE(testsupport::spinUntil([&] { return differing(before, middle()) > 50; }, std::chrono::seconds(10)))
        << "the new title is drawn without the slide being shown again";

    const auto transform = text->objectInTransformsAtIndex(0);
    // The position in the text's first transform is in stage points, so it goes through the same
    // mapping as the corners of the grab.
    const QPoint onText = onScreen(QPointF(transform->x(), transform->y()));
    input().click(onText, 1, 2);
    ASSERT_TRUE(testsupport::spinUntil([&] { return stage->isEditing(); }, std::chrono::seconds(5)))
        << "a double click opens the editor";
    input().type(QStringLiteral("hi there"));
    // The whole string is compared, so typing that only added to the title's first text would
    // fail.
    EXPECT_TRUE(
        testsupport::spinUntil([&] { return text->string() == QStringLiteral("hi there"); }, std::chrono::seconds(5)))
        << "the typed words replace the text: " << text->string().value_or(QString()).toStdString();
    EXPECT_TRUE(input().key(QStringLiteral("KP_Enter")));
    EXPECT_TRUE(testsupport::spinUntil([&] { return !stage->isEditing(); }, std::chrono::seconds(5)));

    // Well apart from the double click, a click on the title and Return.
    std::this_thread::sleep_for(
        std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 200));
    // This single click must not pair with the earlier ones: if it opened the editor by itself,
    // Return would go into the text and the check below would prove nothing about the key.
    input().click(onText);
    EXPECT_TRUE(input().key(QStringLiteral("Return")));
    EXPECT_TRUE(testsupport::spinUntil([&] { return stage->isEditing(); }, std::chrono::seconds(5)))
        << "Return opens the editor of the selected title";
    EXPECT_TRUE(input().key(QStringLiteral("KP_Enter")));
    EXPECT_TRUE(testsupport::spinUntil([&] { return !stage->isEditing(); }, std::chrono::seconds(5)));
    // Opening with Return and closing with the keypad's Enter leaves no trace in the text, such as
    // a line break.
    EXPECT_EQ(text->string(), QStringLiteral("hi there"));
    window->hide();
}

} // namespace
