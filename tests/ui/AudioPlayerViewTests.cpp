/*
 * Drives the audio player view and the progress bar by clicks, slider moves and mouse events, then
 * reads the effect back from the player and the labels. The player tests share a panel that writes
 * a tone, loads it and shows a view over it. Its mixer is passed to the player, so rendering from
 * the test is what makes the sound advance. Loading and seeking end later than the call that
 * starts them, so a check of the position first spins until the state has left seeking.
 */
#include "UiFixtures.h"

#include "optionsviews/SVMacAudioPlayerView.h"

#include "audio/SVAudioMixer.h"
#include "audio/SVAudioPlayer.h"
#include "platform/media/MediaFixtures.h"
#include "platform/widgets/HVSlider.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <limits>

namespace {

using State = SVAudioPlayer::State;

// The player view over a player of a 3 s tone on a mixer that no sound card pulls: the test renders what
// it plays.
struct PlayerPanel {
    QWidget panel;
    std::shared_ptr<SVAudioMixer> mixer = std::make_shared<SVAudioMixer>(8000, 1);
    std::shared_ptr<SVAudioPlayer> player;
    // Owned by panel, since adding it to the layout makes it a child of that widget; it must not
    // be deleted here. Being declared first, panel is destroyed last and takes the view with it.
    SVMacAudioPlayerView *view = nullptr;

    explicit PlayerPanel(std::optional<double> in = std::nullopt, std::optional<double> out = std::nullopt)
    {
        const QString path = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("player-tone.wav"));
        mediafixtures::writeTone(path, 3.0);
        player = std::make_shared<SVAudioPlayer>(QUrl::fromLocalFile(path), false, in, out,
                                                 std::vector<SVAudioMarker::Values>{},
                                                 std::weak_ptr<SVAudioPlayerDelegate>(), mixer);
        // The file loads asynchronously. Building the view earlier would put it over a player that
        // has no duration yet.
        EXPECT_TRUE(testsupport::spinUntil([&] { return player->state() == State::readyToPlay; }));
        view = new SVMacAudioPlayerView(player);
        auto *layout = new QVBoxLayout(&panel);
        layout->addWidget(view);
        panel.resize(260, 60);
        panel.show();
        testsupport::drainMainQueue();
    }
    void seek(double seconds)
    {
        player->setCurrentTime(seconds);
        EXPECT_TRUE(testsupport::spinUntil([&] { return player->state() != State::seeking; }));
        // Refreshes by hand so that the labels can be read at once, without waiting for the player
        // to announce its new time.
        view->refresh();
    }
};

TEST(AudioPlayerView, TheTimesShowTheElapsedAndTheRemainingWholeSeconds)
{
    PlayerPanel p;
    EXPECT_DOUBLE_EQ(p.view->duration(), 3.0);
    EXPECT_DOUBLE_EQ(p.view->slider()->maximumValue(), 3.0);
    struct Case {
        double at;
        QString elapsed;
        QString remaining;
    };
    // Both times drop the fraction: at 2.5 s the elapsed time reads 2 and the remaining 0.5 s
    // reads 0, so the two shown values need not add up to 3.
    for (const Case &c :
         {Case{0.0, "0:00:00", "-0:00:03"}, Case{1.0, "0:00:01", "-0:00:02"}, Case{2.5, "0:00:02", "-0:00:00"}}) {
        p.seek(c.at);
        EXPECT_EQ(p.view->elapsedLabel()->text(), c.elapsed) << c.at;
        EXPECT_EQ(p.view->remainingLabel()->text(), c.remaining) << c.at;
    }
}

TEST(AudioPlayerView, PlayAndPauseFollowThePlayer)
{
    PlayerPanel p;
    EXPECT_EQ(p.view->playPauseIcon(), QStringLiteral("toolbar-play"));
    p.view->playPauseButton()->click();
    EXPECT_EQ(p.player->state(), State::playing);
    EXPECT_EQ(p.view->playPauseIcon(), QStringLiteral("toolbar-pause"));
    // One second of the tone played: the times move when the player next announces.
    p.mixer->render(8000);
    // The 8000 frames just rendered are one second at the mixer's 8000 Hz, but the label follows
    // only with an announcement, hence the wait.
    EXPECT_TRUE(testsupport::spinUntil([&] { return p.view->elapsedLabel()->text() == QStringLiteral("0:00:01"); }));
    p.view->playPauseButton()->click();
    EXPECT_EQ(p.player->state(), State::paused);
    EXPECT_EQ(p.view->playPauseIcon(), QStringLiteral("toolbar-play"));
    p.view->playPauseButton()->click();
    EXPECT_EQ(p.player->state(), State::playing);
    p.player->stop();
}

TEST(AudioPlayerView, TheJumpsGoToTheInAndOutPointsOrTheFilesEnds)
{
    struct Case {
        std::optional<double> in;
        std::optional<double> out;
        double start;
        double end;
    };
    // The first case trims the 3 s tone to 1..2 s; the second has no points, so the jumps must
    // fall back to 0 and 3.
    for (const Case &c : {Case{1.0, 2.0, 1.0, 2.0}, Case{std::nullopt, std::nullopt, 0.0, 3.0}}) {
        PlayerPanel p(c.in, c.out);
        // 1.5 s lies strictly between the targets in both cases, so neither jump can pass by
        // staying where it is.
        p.seek(1.5);
        p.view->outPointButton()->click();
        EXPECT_TRUE(testsupport::spinUntil([&] { return p.player->state() != State::seeking; }));
        EXPECT_NEAR(p.player->currentTime(), c.end, 1e-3);
        p.view->inPointButton()->click();
        EXPECT_TRUE(testsupport::spinUntil([&] { return p.player->state() != State::seeking; }));
        EXPECT_NEAR(p.player->currentTime(), c.start, 1e-3);
    }
}

TEST(AudioPlayerView, ThePositionSliderSeeks)
{
    PlayerPanel p;
    // The seek has to be under way when this returns, because the wait below ends as soon as the
    // state is not seeking.
    p.view->slider()->setDoubleValue(2.0);
    EXPECT_TRUE(testsupport::spinUntil([&] { return p.player->state() != State::seeking; }));
    EXPECT_NEAR(p.player->currentTime(), 2.0, 1e-3);
}

TEST(AudioPlayerView, APlayerOfNoKnownLengthGivesAnEmptySpan)
{
    // Made from a mixer alone, without a file, so the duration is 0 and the slider's range shrinks
    // to 0..0.
    auto empty = std::make_shared<SVAudioPlayer>(std::make_shared<SVAudioMixer>(8000, 1));
    SVMacAudioPlayerView view(empty);
    EXPECT_DOUBLE_EQ(view.duration(), 0.0);
    EXPECT_DOUBLE_EQ(view.slider()->maximumValue(), 0.0);
    // Jumping and playing need only return here; with no sound there is no position to compare.
    view.jumpToOutPoint();
    view.playPause();
    EXPECT_FALSE(view.remainingTime().isEmpty());
}

TEST(ProgressView, TheBarFillsTheFractionAndADragReportsWhereThePointerIs)
{
    SVMacProgressView view;
    view.resize(200, 10);
    view.setFraction(0.25);
    // A quarter of the 200 px width is 50; the bar is 2 px high and sits at the bottom of the 10
    // px view, so it starts at y 8.
    EXPECT_EQ(view.barRect(), QRectF(0, 8, 50, 2));
    view.show();
    const QImage drawn = view.grab().toImage();
    // Row 9 is inside the bar's height; x 10 is in the filled 50 px and x 60 is beyond them.
    EXPECT_EQ(drawn.pixelColor(10, 9), SVMacProgressView::barColor());
    EXPECT_NE(drawn.pixelColor(60, 9), SVMacProgressView::barColor());

    std::vector<double> reported;
    struct Case {
        QEvent::Type type;
        Qt::MouseButtons buttons;
        double x;
    };
    // Without a handler nothing happens.
    uitests::sendMouse(&view, QEvent::MouseButtonRelease, QPointF(100, 5));
    view.dragHandler = [&](double fraction) { reported.push_back(fraction); };
    // The reported fraction is x over the width of 200 and is not clamped: 300 gives 1.5 and -20
    // gives -0.1. The move without a button reports nothing, and the release at 50 gives 0.25.
    for (const Case &c :
         {Case{QEvent::MouseMove, Qt::LeftButton, 300}, Case{QEvent::MouseMove, Qt::LeftButton, -20},
          Case{QEvent::MouseMove, Qt::NoButton, 50}, Case{QEvent::MouseButtonRelease, Qt::NoButton, 50}}) {
        // In a Qt release event the released button is named by button() and is already gone from
        // buttons(), so the two arguments differ.
        QMouseEvent event(c.type, QPointF(c.x, 5), view.mapToGlobal(QPointF(c.x, 5)),
                          c.type == QEvent::MouseButtonRelease ? Qt::LeftButton : Qt::NoButton, c.buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }
    EXPECT_EQ(reported, (std::vector<double>{1.5, -0.1, 0.25}));
    EXPECT_DOUBLE_EQ(view.fraction(), 0.25);
}

} // namespace
