// The program's main road on a real display: a saved slideshow is opened, played, stepped, stopped,
// edited, saved and closed, and the editing stage shows the slide it should at each point.

#include "PlaybackFixtures.h"
#include "ShellFixtures.h"

#include "storyboard/SVStoryboardInsertCommands.h"

#include "playback/SVMacPlaybackStageViewController.h"
#include "shell/SVMacDocumentController.h"
#include "stage/SVMacAuthoringStageView.h"
#include "stage/SVMacAuthoringStageViewController.h"

#include "document/SVDocumentConstants.h"
#include "document/SVTypeIdentifier.h"
#include "engine/SVEnginePublicAPI.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UndoManager.h"
#include "platform/gpu/Texture.h"

#include <QDir>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// The last frame the editing stage presented, read back from its texture.
struct StageFrames {
    std::mutex mutex;
    QImage last;

    void attach(SVMacAuthoringStageView &view)
    {
        view.setDidRenderFrame([this](const platform::gpu::TexturePtr &texture) {
            QImage image = texture ? texture->readImage() : QImage();
            std::lock_guard lock(mutex);
            last = std::move(image);
        });
    }
    QRgb centre()
    {
        std::lock_guard lock(mutex);
        return last.isNull() ? QRgb(0) : last.pixel(last.width() / 2, last.height() / 2);
    }
};

bool near(QRgb pixel, QColor colour)
{
    return std::abs(qRed(pixel) - colour.red()) < 50 && std::abs(qGreen(pixel) - colour.green()) < 50 &&
           std::abs(qBlue(pixel) - colour.blue()) < 50;
}

TEST(EndToEnd, OpenPlayStepStopInsertUndoSaveAndClose)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "display tests need an X server";
    shellfixtures::Prompts prompts;
    StageFrames frames;
    const QString package = testsupport::temporaryFolder() + QStringLiteral("/Trip.slidovia");
    {
        // A show of three coloured photos, saved as a package.
        playbackfixtures::WindowShow made(3, {Qt::red, Qt::green, Qt::blue});
        ASSERT_FALSE(authoringfixtures::saveAndWait(*made.document, QUrl::fromLocalFile(package)).error);
    }
    auto &controller = SVMacDocumentController::shared();
    const auto document = controller.openDocument(QUrl::fromLocalFile(package));
    ASSERT_TRUE(document);
    ASSERT_TRUE(testsupport::spinUntil([&] { return document->hasOpened(); }));
    testsupport::drainMainQueue();
    QWidget *window = document->windowController()->window();
    ASSERT_TRUE(window && window->isVisible());
    const auto stage = document->windowController()->leftStageViewController();
    ASSERT_TRUE(stage && stage->stageView() && stage->stageView()->context());
    frames.attach(*stage->stageView());
    // The stage may have drawn the slide before the handler was there, and a still stage draws nothing more
    // on its own: ask for one frame.
    stage->stageView()->setNeedsDisplay();
    ASSERT_EQ(document->authoringController()->countOfSlideObjects(), 3);

    const auto stageShows = [&](QColor colour) {
        return testsupport::spinUntil([&] { return near(frames.centre(), colour); }, std::chrono::seconds(20));
    };
    EXPECT_TRUE(stageShows(Qt::red)) << "the first slide on the editing stage";

    // Play from the first slide, pause, step forward, stop: the window comes back to authoring.
    document->authoringController()->setPlayhead(0, false, false);
    document->windowController()->playback().preparePreviewPlayback();
    const auto playback = document->windowController()->playbackStageViewController();
    ASSERT_TRUE(playback);
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return playback->engine() && playback->engine()->currentValues().state == SVEngineState::playing; },
        std::chrono::seconds(20)));
    EXPECT_EQ(document->mode(), SVControllerMode::playback);
    ASSERT_TRUE(playback->canPause());
    playback->pause();
    EXPECT_TRUE(testsupport::spinUntil(
        [&] { return playback->engine()->currentValues().state == SVEngineState::paused; }, std::chrono::seconds(20)));
    playback->pause(); // resumes
    ASSERT_TRUE(testsupport::spinUntil([&] { return playback->canJumpToSuccSlide(); }, std::chrono::seconds(20)));
    playback->jumpToSuccSlide();
    EXPECT_TRUE(testsupport::spinUntil(
        [&] { return playback->engine() && playback->engine()->currentValues().currentSlideIndex == 1; },
        std::chrono::seconds(20)));
    playback->stop();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !document->windowController()->playbackStageViewController(); },
                                       std::chrono::seconds(20)));
    EXPECT_EQ(document->mode(), SVControllerMode::authoring);

    // The second slide on the stage, then a yellow photo inserted there, then undone.
    document->authoringController()->setPlayhead(1, false, false);
    EXPECT_TRUE(stageShows(Qt::green));
    const QString yellow = playbackfixtures::colouredPhoto(QStringLiteral("inserted-yellow.png"), Qt::yellow);
    document->windowController()->insertCommands()->chooseFiles = [&](const SVStoryboardInsertCommands::FileRequest &) {
        return QList<QUrl>{QUrl::fromLocalFile(yellow)};
    };
    document->windowController()->insertCommands()->insertVisualFiles({SVTypeIdentifier::image});
    ASSERT_TRUE(testsupport::spinUntil([&] { return document->authoringController()->countOfSlideObjects() == 4; },
                                       std::chrono::seconds(20)));
    EXPECT_TRUE(document->isDocumentEdited());
    // The new slide holds the yellow photo; the stage shows it once the playhead is on it.
    qsizetype inserted = -1;
    for (qsizetype index = 0; index < 4; ++index) {
        const auto slide = document->authoringController()->objectInSlideObjectsAtIndex(index);
        const auto layer = slide ? slide->objectInVisualObjectsAtIndex(0) : nullptr;
        const auto image = std::dynamic_pointer_cast<SVImageObject>(layer);
        if (image && image->mediaFileIdentifier().value_or(QString()).endsWith(QStringLiteral("inserted-yellow.png")))
            inserted = index;
    }
    ASSERT_GE(inserted, 0);
    document->authoringController()->setPlayhead(inserted == 0 ? 1 : 0, false, false);
    document->authoringController()->setPlayhead(inserted, false, false);
    EXPECT_TRUE(stageShows(Qt::yellow)) << "the inserted photo on the stage";
    document->undoManager()->undo();
    EXPECT_EQ(document->authoringController()->countOfSlideObjects(), 3);
    document->authoringController()->setPlayhead(0, false, false);
    document->authoringController()->setPlayhead(1, false, false);
    EXPECT_TRUE(stageShows(Qt::green)) << "the second slide again after the undo";

    // Save and close: the package holds the three slides again.
    bool saved = false;
    controller.saveDocument(document, [&](bool written) { saved = written; });
    ASSERT_TRUE(testsupport::spinUntil([&] { return saved; }, std::chrono::seconds(20)));
    EXPECT_FALSE(document->isDocumentEdited());
    stage->stageView()->setDidRenderFrame(nullptr);
    controller.closeDocument(document);
    testsupport::drainMainQueue();
    EXPECT_TRUE(document->isClosed());
    const auto reopened = authoringfixtures::reopen(QUrl::fromLocalFile(package));
    EXPECT_EQ(reopened->slideshowController()->countOfSlideObjects(), 3);
}

} // namespace
