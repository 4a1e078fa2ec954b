// The stage's control bar on a real display, where the stages are GL windows that cover the plain widgets
// beside them: the bar must be seen over the picture with a target and the picture without one.

#include "PlaybackFixtures.h"

#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageView.h"
#include "stage/SVMacAuthoringStageViewController.h"

#include "controllers/SVVisualObjectsController.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVSlideObject.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using playbackfixtures::WindowShow;

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

TEST(StageControlBarDisplay, TheBarIsSeenOverTheStagesPictureWithATargetAndThePictureWithout)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "display tests need an X server";
    WindowShow show(1, {Qt::red});
    const auto slide = show.controller().slideObjects()[0];
    const auto layer = slide->visualObjects().front();
    // One stage, the red photo at its centre.
    slide->setAnimated(false);
    show.controller().setPlayhead(0, false, false);
    show.document->showWindows();
    QWidget *window = show.document->windowController()->window();
    window->resize(1024, 768);
    const auto container = show.document->windowController()->authoringStageContainerViewController();
    ASSERT_TRUE(testsupport::spinUntil([&] { return container->leftStageViewController()->stageView()->isExposed(); },
                                       std::chrono::seconds(10)));
    QWidget *bar = container->controlsHostingView();
    ASSERT_TRUE(bar);

    // A spot of the bar's own background, inside its margin, as the screen shows it.
    const QColor barColour = bar->palette().color(QPalette::Window);
    const auto spot = [&] {
        const QPoint point = bar->parentWidget()->mapToGlobal(bar->geometry().topLeft() + QPoint(4, 30));
        return window->screen()->grabWindow(0, point.x(), point.y(), 1, 1).toImage().pixel(0, 0);
    };
    const auto barIsSeen = [&] {
        const QRgb pixel = spot();
        return qAbs(qRed(pixel) - barColour.red()) < 8 && qAbs(qGreen(pixel) - barColour.green()) < 8 &&
               qAbs(qBlue(pixel) - barColour.blue()) < 8;
    };
    const auto select = [&](const platform::ObjectList &objects) {
        show.controller().visualObjectsController()->setSelectedObjects(objects, false);
        testsupport::drainMainQueue();
    };

    // The GL picture is up once the photo shows at the stage's centre; the bar's spot then shows the
    // stage's own surround.
    QWidget *stageArea = container->containerView();
    const auto stageCentre = [&] {
        const QPoint point = stageArea->mapToGlobal(stageArea->rect().center());
        return window->screen()->grabWindow(0, point.x(), point.y(), 1, 1).toImage().pixel(0, 0);
    };
    ASSERT_TRUE(testsupport::spinUntil([&] { return isRed(stageCentre()); }, std::chrono::seconds(20)));
    const QRgb picture = spot();
    ASSERT_FALSE(barIsSeen()) << "the stage's surround differs from the bar: " << std::hex << picture;
    select({layer});
    EXPECT_TRUE(testsupport::spinUntil(barIsSeen, std::chrono::seconds(10))) << "the bar over the GL picture";
    select({});
    EXPECT_TRUE(testsupport::spinUntil([&] { return spot() == picture; }, std::chrono::seconds(10)))
        << "the picture again once the bar is gone";
    window->hide();
}

} // namespace
