#include "SVExportVideoLayerRenderer.h"
#include "platform/media/MediaFixtures.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// The renderer with its loading at hand, so that a test loads it on its own thread.
class LoadableRenderer : public SVExportVideoLayerRenderer {
public:
    using SVExportVideoLayerRenderer::loadMedia;
    using SVExportVideoLayerRenderer::SVExportVideoLayerRenderer;
};

struct Step {
    double time;
    std::optional<double> shown;
};

struct Clip {
    std::optional<double> in;
    std::optional<double> out;
    bool loops = false;
    std::vector<Step> steps;
};

// Ten frames at 10 a second: frame k from k / 10 s to (k + 1) / 10 s.
TEST(ExportVideoLayerRenderer, eachSampleTimeShowsTheFrameOfItsInterval)
{
    const QString path = QDir(testsupport::temporaryFolder()).filePath("numbered.mp4");
    mediafixtures::writeNumberedMovie(path, 10, 64, 48);
    const Clip clips[] = {
        // Before the first frame the first; frames skipped ahead are dropped; the last frame shows and stays.
        {std::nullopt, std::nullopt, false, {{-0.05, 0.0}, {0.05, 0.0}, {0.35, 0.3}, {0.95, 0.9}, {3.0, 0.9}}},
        // Time going back keeps the frame shown.
        {std::nullopt, std::nullopt, false, {{0.55, 0.5}, {0.25, 0.5}}},
        // Frames at or past the out point are not shown, looping or not.
        {0.2, 0.5, false, {{0.2, 0.2}, {0.45, 0.4}, {0.7, 0.4}}},
        // A looping clip starts again from its in point once a pass is over (passes of 0.3 s from 0.2 s).
        {0.2, 0.5, true, {{0.25, 0.2}, {0.5, 0.4}, {0.6, 0.3}, {0.75, 0.4}, {0.85, 0.2}}},
    };
    for (const Clip &clip : clips) {
        LoadableRenderer renderer(SVSettings::Values{});
        renderer.setUrl(QUrl::fromLocalFile(path));
        renderer.setInPoint(clip.in);
        renderer.setOutPoint(clip.out);
        renderer.setLoops(clip.loops);
        ASSERT_TRUE(renderer.loadMedia());
        EXPECT_EQ(renderer.status(), SVVideoLayerRendererProtocol::Status::ready);
        for (const Step &step : clip.steps) {
            renderer.setSampleTime(SVTime::fromSeconds(step.time, 600));
            ASSERT_TRUE(renderer.shownFrameTime().has_value()) << step.time;
            EXPECT_NEAR(*renderer.shownFrameTime(), *step.shown, 1e-6) << step.time << " loops " << clip.loops;
        }
    }
}

TEST(ExportVideoLayerRenderer, beforeLoadingOrForAMissingFileNothingIsShown)
{
    LoadableRenderer renderer(SVSettings::Values{});
    EXPECT_THROW(renderer.loadTexture(), SVExportVideoLayerRenderer::Error);
    renderer.setUrl(QUrl::fromLocalFile("/nonexistent/movie.mp4"));
    EXPECT_FALSE(renderer.loadMedia());
    renderer.setSampleTime(SVTime::fromSeconds(1.0));
    EXPECT_FALSE(renderer.shownFrameTime());
}

} // namespace
