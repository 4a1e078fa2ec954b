/*
 * Draws figures whose outline is known, runs face detection and then segmentation on each at every
 * quality, and compares the mask with that outline; a picture without a face must give neither
 * seeds nor a mask.
 */
#include "RenderersTestSupport.h"

#include "renderers/SVPersonSegmenter.h"

#include <QPainter>

using rendererstest::agreement;
using rendererstest::drawnPerson;

TEST(PersonSegmenter, FindsDrawnFiguresAndCutsThemFromTheirBackdrops)
{
    ASSERT_TRUE(SVPersonSegmenter::hasCascades()) << SVPersonSegmenter::cascadeFolder().toStdString();
    struct Case {
        int width;
        double centre;
        bool busy;
    };
    // A small plain picture comes first, then larger ones whose backdrop has warm colours close to
    // the figure's own.
    for (const Case &c : {Case{240, 120, false}, Case{400, 130, true}, Case{900, 600, true}}) {
        QImage figure;
        const QImage picture = drawnPerson(&figure, c.width, c.centre, c.busy);
        const SVPersonSegmenter::Seeds seeds = SVPersonSegmenter::detect(picture);
        ASSERT_FALSE(seeds.faces.empty()) << c.width;
        // The drawn head is centred at y = 100, so the first face has to cover that point, (130,
        // 100) in the second case.
        EXPECT_TRUE(seeds.faces.front().contains(QPoint(int(c.centre), 100))) << c.width;
        for (const auto quality : SVBackgroundRemovalEffectObject::allQualities) {
            const std::optional<QImage> mask = SVPersonSegmenter::segment(picture, quality);
            ASSERT_TRUE(mask);
            EXPECT_EQ(mask->size(), picture.size());
            EXPECT_EQ(mask->format(), QImage::Format_Grayscale8);
            EXPECT_GT(agreement(*mask, figure), 0.95) << c.width << " quality " << int(quality);
        }
    }
}

TEST(PersonSegmenter, NobodyFoundGivesNoMask)
{
    QImage empty(200, 200, QImage::Format_RGB32);
    QPainter(&empty).fillRect(0, 0, 200, 200, QColor(60, 140, 90));
    QPainter(&empty).fillRect(50, 50, 80, 60, QColor(200, 60, 50));
    EXPECT_TRUE(SVPersonSegmenter::detect(empty).empty());
    EXPECT_FALSE(SVPersonSegmenter::segment(empty, SVBackgroundRemovalQuality::accurate));
    // A null picture is accepted and gives no mask either.
    EXPECT_FALSE(SVPersonSegmenter::segment(QImage(), SVBackgroundRemovalQuality::fast));
}
