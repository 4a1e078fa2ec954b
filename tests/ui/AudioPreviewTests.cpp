/*
 * Checks how the media browser previews sounds: one controller shared by the whole process plays
 * an object, while a player view and the Quick Look window follow it. The fixture records the
 * controller's start and stop notifications in order, and most tests compare that record with the
 * view's visibility. Playback begins some time after play returns, so a test waits for it and then
 * settles the queues before it looks. As the controller outlives each test, the teardown stops it
 * and restores its volume.
 */
#include "mediabrowser/AudioPlayerView.h"
#include "mediabrowser/AudioPreviewController.h"
#include "mediabrowser/AudioQuickLookWindow.h"
#include "mediabrowser/SVMacMediaBrowserCells.h"
#include "mediabrowser/SVMediaBrowserViews.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaFixtures.h"
#include "platform/mediabrowser/MediaFolders.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace platform::mediabrowser;

namespace {

// The shared preview controller (what a double-click in the grid plays), a player view over it and the
// notifications it posts, in order.
class AudioPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MediaFileObject::setCache(testsupport::temporaryFolder());
        for (const QString &name : {AudioPreviewController::didStartPlayingObjectNotification,
                                    AudioPreviewController::didStopPlayingObjectNotification}) {
            // Only notifications sent by this controller are taken. The callback captures the
            // fixture, so the tokens are cleared in TearDown, before the fixture is gone.
            tokens.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                name, &controller, [this](const platform::Notification &note) {
                    posted.push_back(note.name == AudioPreviewController::didStartPlayingObjectNotification
                                         ? QStringLiteral("start ")
                                         : QStringLiteral("stop "));
                    posted.back() += note.userInfo.value(QStringLiteral("identifier")).toString();
                }));
        }
        // This only permits the player for the container; the view stays hidden until a sound is
        // loaded, as the first test checks.
        view.setShownForContainer(true);
    }
    void TearDown() override
    {
        // Stopping comes before the settle below, so that work it queues runs inside this test and
        // not in the next one, and before the media cache is reset.
        controller.stop();
        controller.setVolume(1.0);
        tokens.clear();
        settle();
        MediaFileObject::setCache(std::nullopt);
    }
    static void settle()
    {
        // Background work is awaited first because it may hand its results to the main queue;
        // drained in the other order, those results would be left undelivered.
        platform::DispatchQueue::waitForBackgroundWork(std::chrono::seconds(10));
        testsupport::drainMainQueue();
    }
    std::shared_ptr<Object> tone(const QString &name, double seconds = 3.0)
    {
        const QString path = QDir(folder).filePath(name);
        mediafixtures::writeTone(path, seconds);
        return std::make_shared<FolderObject>(QUrl::fromLocalFile(path));
    }
    bool waitUntilPlaying()
    {
        return testsupport::spinUntil([this] { return controller.isPlaying(); }, std::chrono::seconds(20));
    }
    QString started(const std::shared_ptr<Object> &object) const { return "start " + object->identifier(); }
    QString stopped(const std::shared_ptr<Object> &object) const { return "stop " + object->identifier(); }

    AudioPreviewController &controller = AudioPreviewController::shared();
    AudioPlayerView view{AudioPreviewController::shared()};
    QString folder = testsupport::temporaryFolder();
    std::vector<platform::NotificationCenter::Token> tokens;
    // Each entry is "start " or "stop " followed by the object's identifier; started() and
    // stopped() build the same strings for comparison.
    std::vector<QString> posted;
};

TEST_F(AudioPreviewTest, ADoubleClickedSongPlaysAndThePlayPauseButtonPausesAndResumes)
{
    tone(QStringLiteral("song.wav"));
    auto container = std::make_shared<AudioFolderContainer>(QUrl::fromLocalFile(folder), std::nullopt,
                                                            std::make_shared<FolderFilter>());
    // The tone is written before the container loads, so the load finds it; the objects are
    // complete only after the settle.
    container->load();
    settle();
    // An assertion, not an expectation, because front() on an empty list is undefined.
    ASSERT_EQ(container->objects().size(), 1u);
    const std::shared_ptr<Object> song = container->objects().front();
    const auto state = std::make_shared<UIState>(QStringLiteral("t"), QSizeF(100, 100));
    ObjectCollectionView grid(state);
    grid.setContainer(container, SVMacMediaBrowserViewFactory::shared().objectCellType(container, *state));
    EXPECT_TRUE(view.isHidden());

    // Emitting the view's signal stands in for the double-click itself; row 0 is the one song in
    // the folder.
    emit grid.doubleClicked(grid.model()->index(0, 0));
    ASSERT_TRUE(waitUntilPlaying());
    settle();
    EXPECT_EQ(controller.object(), song);
    EXPECT_FALSE(view.isHidden());
    EXPECT_EQ(posted, std::vector<QString>{started(song)});

    auto *playPause = view.findChild<QToolButton *>(QStringLiteral("AudioPlayerView.playPause"));
    ASSERT_TRUE(playPause);
    playPause->click();
    settle();
    EXPECT_FALSE(controller.isPlaying());
    EXPECT_FALSE(view.isHidden()) << "a paused sound keeps its player";
    // A pause posts a stop although the object stays loaded, and resuming posts a start again, so
    // listeners see one pair for each stretch of sound.
    EXPECT_EQ(posted, (std::vector<QString>{started(song), stopped(song)}));

    playPause->click();
    ASSERT_TRUE(waitUntilPlaying());
    settle();
    EXPECT_EQ(posted, (std::vector<QString>{started(song), stopped(song), started(song)}));
}

TEST_F(AudioPreviewTest, AnotherSongStopsTheFirstBeforeItStarts)
{
    const auto first = tone(QStringLiteral("first.wav"));
    const auto second = tone(QStringLiteral("second.wav"));
    ASSERT_TRUE(controller.play(first));
    ASSERT_TRUE(waitUntilPlaying());
    // No stop() is called in between: play has to end the first sound itself, and the first's stop
    // must be posted ahead of the second's start.
    ASSERT_TRUE(controller.play(second));
    ASSERT_TRUE(waitUntilPlaying());
    settle();
    EXPECT_EQ(controller.object(), second);
    EXPECT_EQ(posted, (std::vector<QString>{started(first), stopped(first), started(second)}));

    // A browser of pictures shows no player, also while a sound plays.
    ObjectBrowserView pictures(nullptr, nullptr, SVMacMediaBrowserViewFactory::shared());
    pictures.show();
    EXPECT_TRUE(pictures.audioPlayerView()->isHidden());

    // Unlike a pause, stop also hides the player. It adds the fourth and last notification.
    controller.stop();
    settle();
    EXPECT_TRUE(view.isHidden());
    EXPECT_EQ(posted.back(), stopped(second));
    EXPECT_EQ(posted.size(), 4u);
}

TEST_F(AudioPreviewTest, DraggingTheTimeSliderSeeksAndTheTimeFollows)
{
    ASSERT_TRUE(controller.play(tone(QStringLiteral("long.wav"), 70.0)));
    ASSERT_TRUE(waitUntilPlaying());
    // Paused, the position stands still, so the time compared below can come only from the seek.
    controller.togglePlayPause();
    settle();
    auto *slider = view.findChild<QSlider *>(QStringLiteral("AudioPlayerView.timeSlider"));
    ASSERT_TRUE(slider);
    // The slider counts milliseconds: 70 s is 70000.
    EXPECT_EQ(slider->maximum(), 70000);
    // These three calls make Qt emit the pressed, moved and released signals of a real drag.
    // setSliderPosition emits sliderMoved only while the slider is down, so the order matters.
    slider->setSliderDown(true);
    slider->setSliderPosition(65500);
    slider->setSliderDown(false);
    EXPECT_TRUE(testsupport::spinUntil([&] { return std::abs(controller.currentTime() - 65.5) < 1e-2; }));
    settle();
    // 65.5 s is shown as 1:05, with the half second dropped. A sound longer than a minute is used
    // so that the minutes show as well.
    EXPECT_EQ(view.timeText(), QStringLiteral("1:05 / 1:10"));
    // Past the end is the end.
    controller.seek(500);
    EXPECT_TRUE(testsupport::spinUntil([&] { return std::abs(controller.currentTime() - 70.0) < 1e-2; }));
}

TEST_F(AudioPreviewTest, TheVolumeStaysWithinZeroAndOne)
{
    // Values outside the range are held to the nearer end: -1 becomes 0 and 3 becomes 1. The last
    // case leaves the shared controller silent, which TearDown puts back to 1.
    for (const auto &[given, kept] : {std::pair{0.4, 0.4}, {-1.0, 0.0}, {3.0, 1.0}, {1.0, 1.0}, {0.0, 0.0}}) {
        controller.setVolume(given);
        EXPECT_DOUBLE_EQ(controller.volume(), kept) << given;
    }
}

TEST_F(AudioPreviewTest, ASoundThatCannotBeDecodedPostsNothingAndShowsNoPlayer)
{
    const QString junk = QDir(folder).filePath(QStringLiteral("broken.wav"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists and begins like a WAV, so it fails only when its content is decoded, not
    // when it is looked up.
    file.write(QByteArray("RIFF not really a sound at all", 30));
    file.close();
    const std::shared_ptr<Object> missing =
        std::make_shared<FolderObject>(QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("gone.wav"))));
    // A file that is not there is refused at once through the return value.
    EXPECT_FALSE(controller.play(missing));

    // Broken content is discovered only while loading, so the return value is not checked; the
    // failure shows when the controller drops its object.
    controller.play(std::make_shared<FolderObject>(QUrl::fromLocalFile(junk)));
    EXPECT_TRUE(testsupport::spinUntil([&] { return controller.object() == nullptr; }, std::chrono::seconds(20)));
    settle();
    EXPECT_FALSE(controller.isPlaying());
    EXPECT_TRUE(view.isHidden());
    EXPECT_TRUE(posted.empty());
}

// Quick Look on a music snippet: its preview file is a sound of an inner name, its title the snippet's. The
// window shows that title and plays the sound with its transport; Quick Look again, or closing the window,
// closes it and the sound stops.
TEST_F(AudioPreviewTest, QuickLookOnASoundPlaysItUnderItsTitleUntilTheWindowCloses)
{
    struct MusicSnippet : FolderObject {
        MusicSnippet(const QUrl &package, QUrl song) : FolderObject(package, QStringLiteral("Bright Day")), song(song)
        {
        }
        // The base class is given the package and its title, while this supplies the sound to
        // play. That split is what lets the window's title differ from the file's name.
        std::optional<QUrl> previewItemURL() const override { return song; }
        QUrl song;
    };
    const QString song = QDir(folder).filePath(QStringLiteral("FC07AC61-5D2B.wav"));
    mediafixtures::writeTone(song, 3.0);
    // The package is named but never written to disk; the one real file is the tone that
    // previewItemURL returns.
    const auto snippet = std::make_shared<MusicSnippet>(QUrl::fromLocalFile(folder + QStringLiteral("/Bright Day.svs")),
                                                        QUrl::fromLocalFile(song));
    const SVMacMusicSnippetCell cell;
    // The second pass also shows that a window can be opened again after the first was closed.
    for (const char *closing : {"Quick Look again", "the window closed"}) {
        SCOPED_TRACE(closing);
        // quickLook works as a toggle: it opens the window here, and a second call for the same
        // snippet closes it.
        cell.quickLook(snippet);
        // shared() gives null when no window is open, so the pointer is fetched anew in each pass
        // and not used after the closing has settled.
        AudioQuickLookWindow *window = AudioQuickLookWindow::shared();
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Bright Day"));
        auto *title = window->findChild<QLabel *>(QStringLiteral("AudioQuickLookWindow.title"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), QStringLiteral("Bright Day"));
        ASSERT_TRUE(waitUntilPlaying());
        EXPECT_EQ(controller.object(), snippet);
        // isVisibleTo looks at the hidden flags between the view and the window, so it tells
        // whether the transport itself was shown.
        EXPECT_TRUE(window->playerView()->isVisibleTo(window)) << "the sound's transport shows";
        if (QLatin1String(closing) == QLatin1String("the window closed"))
            window->close();
        else
            cell.quickLook(snippet);
        settle();
        EXPECT_FALSE(AudioQuickLookWindow::shared());
        EXPECT_FALSE(controller.object());
        EXPECT_FALSE(controller.isPlaying());
    }
    // A sound played from elsewhere (a double-click on another song) closes the window: it shows only its own.
    cell.quickLook(snippet);
    ASSERT_TRUE(AudioQuickLookWindow::shared());
    // Started without waiting for the snippet to play, so the window must also close when its own
    // sound is replaced that early.
    ASSERT_TRUE(controller.play(tone(QStringLiteral("other.wav"))));
    settle();
    EXPECT_FALSE(AudioQuickLookWindow::shared());
    // Closing because of a foreign sound must not stop that sound, so the new object has to be
    // still loaded after the window is gone.
    EXPECT_EQ(controller.object()->name(), QStringLiteral("other.wav"));
}

} // namespace
