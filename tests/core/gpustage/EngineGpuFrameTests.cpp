#include "StageTestSupport.h"

#include "document/SVMacDocument.h"
#include "engine/SVEngine.h"
#include "gpustage/SVMetalRendererFactory.h"
#include "model/SVColor.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "support/GpuStageView.h"
#include "support/TestSupport.h"

#include <QColor>
#include <gtest/gtest.h>

namespace {

using stagetest::StageGpuTest;

// Two slides of 2 s joined by a 1 s dissolve, on a 1920 x 1080 stage with a teal background.
std::shared_ptr<SVDocument> twoSlides()
{
    const auto document = SVMacDocument::create();
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    for (int i = 0; i < 2; ++i) {
        auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
        slide->setTransitionObject(SVModelObject::make<SVTransitionObject>(SVTransitionType::dissolve, 1.0));
        slide->setDuration(2.0);
        slides.push_back(slide);
    }
    document->setSlideObjects(slides);
    document->settings()->setWidth(1920);
    document->settings()->setHeight(1080);
    document->settings()->setBackgroundColor(std::make_shared<SVColor>(0.0, 0.5, 0.5, 0.25));
    document->attachModelAfterReading();
    return document;
}

// The engine's frame through the stage's own renderers on the GPU: the frame pass is cleared with the
// background and the letterbox bars are the engine's opaque black.
TEST_F(StageGpuTest, theEnginesFrameShowsTheBackgroundInsideTheStageAndBlackBarsOutside)
{
    const auto engine = SVEngine::create(twoSlides());
    engine->setRendererFactory(std::make_shared<SVMetalRendererFactory>());
    const auto view = std::make_shared<GpuStageView>(context, QSize(160, 160));
    engine->setStageView(view);
    view->setRenderDelegate(std::static_pointer_cast<SVEngineRenderProtocol>(engine));
    engine->preload(0);

    const QColor teal = QColor::fromRgbF(0.0f, 0.5f, 0.5f, 1.0f);
    // The stage is 160 x 90 pixels, rows 35 to 125 from the top.
    for (const double seconds : {10.0, 10.5, 12.5}) {
        ASSERT_TRUE(view->frame(SVTime::fromSeconds(seconds)));
        testsupport::drainMainQueue();
        const QImage image = view->image();
        const QColor inside = image.pixelColor(80, 80);
        EXPECT_NEAR(inside.green(), teal.green(), 1) << seconds;
        EXPECT_NEAR(inside.blue(), teal.blue(), 1) << seconds;
        EXPECT_EQ(inside.red(), 0) << seconds;
        EXPECT_EQ(inside.alpha(), 255) << seconds;
        EXPECT_EQ(image.pixelColor(80, 10), QColor(Qt::black)) << seconds;
        EXPECT_EQ(image.pixelColor(80, 150), QColor(Qt::black)) << seconds;
    }
    const auto metal = view->context();
    ASSERT_TRUE(metal->renderCommandEncoder());
    EXPECT_EQ(metal->renderCommandEncoder()->label(), "Render frame");
    EXPECT_TRUE(metal->renderCommandEncoder()->hasEnded());
    EXPECT_EQ(metal->outgoingStageTexture()->width(), 160);
    EXPECT_EQ(metal->outgoingStageTexture()->height(), 90);
    engine->stop();
    testsupport::drainMainQueue();
}

} // namespace
