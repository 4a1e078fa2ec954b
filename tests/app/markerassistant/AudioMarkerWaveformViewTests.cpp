#include "AudioMarkerAssistantFixture.h"

#include "markerassistant/SVMacAudioWaveformView.h"
#include "markerassistant/SVMacAudiomarkerAssistantFlashView.h"
#include "markerassistant/SVMacAudiomarkerAssistantPlayheadView.h"
#include "markerassistant/SVMacAudiomarkerAssistantWaveformView.h"

#include "engine/SVAudioWaveformBuffer.h"

#include "platform/widgets/HVColorTheme.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <chrono>
#include <cmath>

#include <gtest/gtest.h>

namespace {

using namespace markerfixtures;
using Playhead = SVMacAudiomarkerAssistantPlayheadView;

std::shared_ptr<Assistant> openLoaded(AssistantShow &show)
{
    auto assistant = show.open();
    if (assistant && !testsupport::spinUntil([&] { return !assistant->waveform().isLoading(); }))
        return nullptr;
    return assistant;
}

// Whether anything was painted in the columns [left, left + width) of the image.
bool paintsColumns(const QImage &image, int left, int width)
{
    for (int x = left; x < std::min(image.width(), left + width); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y).alpha() > 0)
                return true;
    return false;
}

QImage renderedWithoutBackground(QWidget &widget, const QRect &area)
{
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(area), QWidget::DrawChildren);
    return image;
}

TEST(AudioMarkerWaveformViewTest, AZoomStretchesTheLoadedDrawingUntilTheReloadAndAPressJumps)
{
    AssistantShow show(2, 0, 2, {}, 120.0, 60.0);
    const auto assistant = openLoaded(show);
    ASSERT_TRUE(assistant);
    ASSERT_DOUBLE_EQ(assistant->waveform().width(), 6000.0);
    SVMacAudiomarkerAssistantWaveformView strip(assistant);
    EXPECT_EQ(strip.size(), QSize(6000, 200));
    EXPECT_DOUBLE_EQ(strip.drawingScale(), 1.0);

    NotificationLog log;
    assistant->general().setSampleRate(200.0);
    testsupport::drainMainQueue();
    // Before the reload: the 6,000 samples loaded at 100 per second, stretched by 2.
    ASSERT_DOUBLE_EQ(assistant->waveform().buffer->sampleRate(), 100.0);
    EXPECT_EQ(strip.size(), QSize(12000, 200));
    EXPECT_DOUBLE_EQ(strip.waveformView()->horizontalScale(), 2.0);
    // The stretched stroke reaches the far end of the strip, where unstretched samples never get.
    EXPECT_TRUE(paintsColumns(renderedWithoutBackground(strip, QRect(11800, 0, 190, 200)), 0, 190));

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1000, 100), strip.mapToGlobal(QPointF(1000, 100)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&strip, &press);
    EXPECT_TRUE(log.names.contains(QStringLiteral("didJumpTo")));
    // The player prepares its file in the background; until then it keeps the time asked for.
    EXPECT_TRUE(testsupport::spinUntil([&] {
        return std::abs(assistant->playback().audioPlayer->currentTime() - 5.0) <= 1e-6;
    })) << "at "
        << assistant->playback().audioPlayer->currentTime();

    // After the reload at the new rate the strip keeps its width and the stretch returns to 1.
    ASSERT_TRUE(testsupport::spinUntil([&] { return assistant->waveform().buffer->sampleRate() == 200.0; }));
    ASSERT_TRUE(testsupport::spinUntil([&] { return assistant->waveform().width() == 12000.0; }));
    testsupport::drainMainQueue();
    EXPECT_EQ(strip.size(), QSize(12000, 200));
    EXPECT_DOUBLE_EQ(strip.waveformView()->horizontalScale(), 1.0);
    assistant->cancel();
}

TEST(AudioMarkerWaveformViewTest, TheStrokeOfAStretchedViewCoversItsWholeWidth)
{
    AssistantShow show(2, 0, 2, {}, 120.0, 4.0);
    const auto assistant = openLoaded(show);
    ASSERT_TRUE(assistant);
    SVMacAudioWaveformView view(assistant->waveform().buffer);
    view.resize(1200, 100);
    // 400 samples: unstretched, the columns past 400 stay empty; stretched by 3 they are drawn.
    EXPECT_FALSE(paintsColumns(renderedWithoutBackground(view, view.rect()), 420, 780));
    view.setHorizontalScale(3.0);
    const QImage stretched = renderedWithoutBackground(view, view.rect());
    EXPECT_TRUE(paintsColumns(stretched, 1100, 95));
    // Nonsense scales draw as unstretched.
    for (const double scale : {0.0, -2.0, std::numeric_limits<double>::infinity()}) {
        view.setHorizontalScale(scale);
        EXPECT_DOUBLE_EQ(view.horizontalScale(), 1.0);
    }
    assistant->cancel();
}

TEST(AudioMarkerPlayheadTest, TheScrollPositionCentresTheLineWithinTheDocument)
{
    struct Case {
        double position;
        double document;
        double visible;
        double expected;
    };
    const std::vector<Case> cases = {
        {1200.0, 3000.0, 800.0, 800.0},
        {100.0, 3000.0, 800.0, 0.0},     // before the middle of the first screen
        {2900.0, 3000.0, 800.0, 2200.0}, // past the middle of the last screen
        {1200.0, 600.0, 800.0, 0.0},     // narrower than the visible part: never scrolls
        {1200.5, 3000.0, 800.0, 801.0},  // 800.5 rounds away from zero
        {std::numeric_limits<double>::quiet_NaN(), 3000.0, 800.0, 0.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(Playhead::scrollPos(c.position, c.document, c.visible), c.expected)
            << "position " << c.position << ", document " << c.document;
}

TEST(AudioMarkerPlayheadTest, TheLineFollowsThePlayerAndScrollsOnlyWhilePlaying)
{
    AssistantShow show(2, 0, 2, {}, 120.0, 40.0);
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    const auto player = assistant->playback().audioPlayer;
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setFixedSize(3000, 250);
    area.setWidget(content);
    area.resize(800, 250);
    auto *playhead = new Playhead(100.0, player, content);
    area.show();
    ASSERT_EQ(area.viewport()->width(), 800);

    // Paused: the line moves with a jump, the content stays where it is.
    assistant->jumpTo(12.0);
    // The seek lands once the player has opened the file.
    ASSERT_TRUE(testsupport::spinUntil([&] {
        player->publishObjectWillChange();
        return playhead->position() == 1200.0;
    }));
    EXPECT_EQ(playhead->geometry(), QRect(1200, 0, 1, 250));
    EXPECT_EQ(area.horizontalScrollBar()->value(), 0);

    // Playing: the content scrolls so that the line stays in the middle.
    assistant->playPause();
    ASSERT_TRUE(testsupport::spinUntil([&] { return playhead->isPlaying() && playhead->position() > 1210.0; }));
    EXPECT_EQ(area.horizontalScrollBar()->value(), int(Playhead::scrollPos(playhead->position(), 3000.0, 800.0)));
    EXPECT_GT(area.horizontalScrollBar()->value(), 800);
    EXPECT_EQ(playhead->x(), int(std::lround(playhead->position())));

    // A zoom moves the line at once.
    assistant->playPause();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !playhead->isPlaying(); }));
    // The time is what has been heard, which may still move by a few microseconds as the pause reaches the
    // speakers: it is read once it holds still.
    double seconds = player->currentTime();
    auto steadySince = std::chrono::steady_clock::now();
    ASSERT_TRUE(testsupport::spinUntil([&] {
        const double now = player->currentTime();
        if (now != seconds) {
            seconds = now;
            steadySince = std::chrono::steady_clock::now();
        }
        return std::chrono::steady_clock::now() - steadySince > std::chrono::milliseconds(50);
    }));
    const int scrolled = area.horizontalScrollBar()->value();
    playhead->setSampleRate(50.0);
    EXPECT_NEAR(playhead->position(), seconds * 50.0, 1e-9);
    EXPECT_EQ(area.horizontalScrollBar()->value(), scrolled);
    // The line takes the height of the area it stands in.
    content->setFixedSize(3000, 180);
    EXPECT_EQ(playhead->height(), 180);
    assistant->cancel();
}

TEST(AudioMarkerPlayheadTest, TheLineKeepsTheColourOfTheSchemeItWasShownWith)
{
    for (const auto scheme : {HVColorScheme::dark, HVColorScheme::light}) {
        QWidget host;
        HVColorTheme::setColorScheme(&host, scheme);
        host.resize(100, 60);
        auto *playhead = new Playhead(100.0, nullptr, &host);
        host.show();
        const QColor expected = scheme == HVColorScheme::dark ? QColor(Qt::white) : QColor(Qt::black);
        EXPECT_EQ(playhead->lineColor(), expected);
        const QImage image = renderedWithoutBackground(*playhead, playhead->rect());
        EXPECT_EQ(image.pixelColor(0, 30), expected);
        HVColorTheme::setColorScheme(&host, scheme == HVColorScheme::dark ? HVColorScheme::light : HVColorScheme::dark);
        EXPECT_EQ(playhead->lineColor(), expected);
    }
}

TEST(AudioMarkerFlashTest, TheVeilLightsRedWhileAMarkerHasJustFired)
{
    AssistantShow show(2, 0, 2, {});
    const auto assistant = show.open();
    ASSERT_TRUE(assistant);
    SVMacAudiomarkerAssistantFlashView flash(assistant->playback());
    flash.resize(40, 20);
    EXPECT_FALSE(flash.isLit());
    EXPECT_EQ(renderedWithoutBackground(flash, flash.rect()).pixelColor(10, 10).alpha(), 0);

    assistant->didFireAudioMarker(*assistant->playback().audioPlayer);
    ASSERT_TRUE(flash.isLit());
    const QColor lit = renderedWithoutBackground(flash, flash.rect()).pixelColor(10, 10);
    EXPECT_NEAR(lit.alphaF(), 0.33, 0.01);
    EXPECT_NEAR(lit.redF(), 1.0, 0.01);
    EXPECT_NEAR(lit.greenF(), 0.0, 0.01);
    EXPECT_NEAR(lit.blueF(), 0.0, 0.01);
    EXPECT_TRUE(flash.testAttribute(Qt::WA_TransparentForMouseEvents));

    // The controller clears the flag a moment later, and the veil goes with it.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !assistant->playback().didFireMarker(); }));
    EXPECT_FALSE(flash.isLit());
    EXPECT_EQ(flash.fillColor().alpha(), 0);
    assistant->cancel();
}

} // namespace
