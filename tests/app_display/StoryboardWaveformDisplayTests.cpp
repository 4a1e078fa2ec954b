#include "../app/storyboard/AudioItemFixtures.h"

#include "storyboard/SVMacStoryboardRootView.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using audioitemfixtures::SongShow;

// The share of the row's pixels from x0 to x1 that differ clearly from the colour.
double shareUnlike(const QImage &shot, int y, int x0, int x1, QColor colour)
{
    int unlike = 0;
    for (int x = x0; x < x1; ++x) {
        const QColor pixel = shot.pixelColor(x, y);
        unlike += std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                      std::abs(pixel.blue() - colour.blue()) >
                  30;
    }
    return double(unlike) / double(std::max(1, x1 - x0));
}

TEST(StoryboardWaveformDisplay, TheItemShowsItsWaveformOverTheLoudSecondAndNothingOverTheSilentOne)
{
    SongShow show({1, 1, 1, 1});
    const auto audio = show.addAudio(0, 0, 2, show.song(1.0, 1.0));
    audio->setOutPoint(0.0);
    show.timeline();
    SVMacStoryboardAudioView *item = show.item(audio);
    SongShow::waitForWaveform(*item);
    ASSERT_GT(item->audioWaveform()->sampleCount(), 0);
    show.storyboard->scrollView()->scrollToPoint(QPointF(0, 0));
    QWidget *viewport = show.storyboard->scrollView()->viewport();
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return viewport->window()->windowHandle() && viewport->window()->windowHandle()->isExposed(); },
        std::chrono::seconds(10)));
    // The item's frame on the screen: its first second (100 points) is loud, its second silent.
    const QRect frame = show.storyboard->scrollView()->mapFromScene(item->frame()).boundingRect();
    ASSERT_GE(frame.width(), 200);
    // A row below the label, where a loud sample reaches.
    const int row = frame.top() + frame.height() * 3 / 4;
    double loud = 0.0, silent = 1.0;
    const bool shown = testsupport::spinUntil(
        [&] {
            const QPoint origin = viewport->mapToGlobal(QPoint(0, 0));
            const QImage shot = viewport->screen()
                                    ->grabWindow(0, origin.x(), origin.y(), viewport->width(), viewport->height())
                                    .toImage();
            // The box's own colour, where the silent second plays.
            const QColor box = shot.pixelColor(frame.left() + 150, row);
            loud = shareUnlike(shot, row, frame.left() + 10, frame.left() + 90, box);
            silent = shareUnlike(shot, row, frame.left() + 110, frame.left() + 190, box);
            return loud > 0.8 && silent == 0.0;
        },
        std::chrono::seconds(10));
    EXPECT_TRUE(shown) << "waveform over the loud second " << loud << ", over the silent one " << silent;
}

} // namespace
