/*
 * Checks the path the waveform view strokes, the notification it posts when its first column
 * moves, its colours, and its repaint after a reload. loadedBuffer() writes a rising tone and
 * reads it back; the tests hand that buffer to a view and either ask for waveformPath() or render
 * the view into an image. One sample takes one column, so 2 seconds read at 100 a second fill 200
 * points. Loading reports back through the main queue, which has to be run by hand while a test
 * waits.
 */
#include "../../../bench/BenchWavFile.h"

#include "engine/SVAudioWaveformBuffer.h"
#include "markerassistant/SVMacAudioWaveformView.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The buffer of a 2-second 8 kHz tone whose loudness rises, read at `rate` samples a second.
std::shared_ptr<SVAudioWaveformBuffer> loadedBuffer(double rate)
{
    const QString path = QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("rising.wav"));
    // 16000 frames at 8000 a second are 2 seconds. The sign flips every 10 frames and the
    // amplitude is the frame number, so it ends at 15999, about half of what int16_t holds.
    bench::writeWav(path, 8000, 1, 16000, [](int frame, int) { return int16_t((frame / 10) % 2 ? frame : -frame); });
    auto buffer = std::make_shared<SVAudioWaveformBuffer>(QUrl::fromLocalFile(path));
    bool done = false;
    buffer->load(rate, [&done](const std::optional<SVEngineError> &) { done = true; });
    QElapsedTimer clock;
    clock.start();
    // Both the dispatch queue and Qt's events are served, since the completion arrives on this
    // thread; without that the loop would only run out its five seconds.
    while (!done && clock.elapsed() < 5000) {
        platform::DispatchQueue::main().runPending();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The buffer comes back even when loading failed or took too long, so a test that relies on
    // the samples asserts sampleCount() first.
    return buffer;
}

// Every x the path passes through, in order.
std::vector<double> xs(const QPainterPath &path)
{
    std::vector<double> found;
    for (int i = 0; i < path.elementCount(); ++i)
        found.push_back(path.elementAt(i).x);
    return found;
}

TEST(AudioWaveformView, StrokesTheColumnsOfTheDirtyRectangle)
{
    const auto buffer = loadedBuffer(100.0);
    ASSERT_EQ(buffer->sampleCount(), 200);
    SVMacAudioWaveformView view(buffer);
    view.resize(200, 60);
    struct Case {
        const char *what;
        QRectF dirty;
        double first, last;
    };
    // The start is rounded down and the end lies half a point into the last column: 10.7 to 20.2
    // gives 10 to 19.5. Parts outside the samples are cut off, so 150 to 550 ends at 198.5 and a
    // start of -30 becomes 0.
    const Case cases[] = {
        {"columns 10 to 19", QRectF(10.7, 0, 9.5, 60), 10, 19.5},
        {"past the last sample", QRectF(150, 0, 400, 60), 150, 198.5},
        {"left of the first", QRectF(-30, 0, 35, 60), 0, 4.5},
    };
    for (const Case &c : cases) {
        const std::vector<double> x = xs(view.waveformPath(c.dirty));
        // Stops here on an empty path, as front() and back() below need at least one element.
        ASSERT_FALSE(x.empty()) << c.what;
        EXPECT_EQ(x.front(), c.first) << c.what;
        EXPECT_EQ(x.back(), c.last) << c.what;
        // One element opens the path and two follow for each column: ten columns from 10 make 21,
        // five from 0 make 11.
        EXPECT_EQ(x.size(), size_t(1 + 2 * (std::ceil(c.last) - c.first))) << c.what;
    }
    // Within 98 % of the height about the middle, the largest values above it.
    const QRectF drawn = view.waveformPath(QRectF(0, 0, 200, 60)).boundingRect();
    // With the middle at 30 and 0.49 × 60 = 29.4 the path has to stay between 0.6 and 59.4; the
    // last check asks for more than 24 points of height, so a flat line fails.
    EXPECT_GE(drawn.top(), 30 - 0.49 * 60);
    EXPECT_LE(drawn.bottom(), 30 + 0.49 * 60);
    EXPECT_GT(drawn.height(), 0.4 * 60);
}

TEST(AudioWaveformView, AnEmptyBufferDrawsAndPostsNothing)
{
    // load() is never called on this buffer, so it holds no samples whatever the path says.
    const auto buffer = std::make_shared<SVAudioWaveformBuffer>(QUrl::fromLocalFile(QStringLiteral("/nowhere.wav")));
    SVMacAudioWaveformView view(buffer);
    view.resize(100, 40);
    EXPECT_TRUE(view.waveformPath(QRectF(0, 0, 100, 40)).isEmpty());
    int posted = 0;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        SVMacAudioWaveformView::didScrollNotification, nullptr,
        [&posted](const platform::Notification &) { ++posted; });
    // Painting starts at x = 40, away from the first column; with a loaded buffer such a move does
    // post, as the next test shows.
    QPixmap pixmap(100, 40);
    view.render(&pixmap, QPoint(), QRegion(40, 0, 20, 40));
    // Drained before counting, so that a notification still waiting in the queue would be seen.
    testsupport::drainMainQueue();
    EXPECT_EQ(posted, 0);
}

TEST(AudioWaveformView, PostsOnceWhenItsFirstColumnMoves)
{
    const auto buffer = loadedBuffer(100.0);
    SVMacAudioWaveformView view(buffer);
    view.resize(200, 40);
    int posted = 0;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        SVMacAudioWaveformView::didScrollNotification, nullptr, [&posted](const platform::Notification &notification) {
            ++posted;
            EXPECT_EQ(notification.object, nullptr);
        });
    QPixmap pixmap(200, 40);
    const auto paint = [&](int from) {
        view.render(&pixmap, QPoint(), QRegion(from, 0, 50, 40));
        testsupport::drainMainQueue();
    };
    // A new view counts column 0 as its last position, so a first paint from there is no move.
    paint(0);
    EXPECT_EQ(posted, 0) << "the first column is where it was";
    paint(37);
    EXPECT_EQ(posted, 1);
    paint(37);
    EXPECT_EQ(posted, 1) << "the same columns again";
}

TEST(AudioWaveformView, StrokeFollowsTheColourScheme)
{
    EXPECT_EQ(SVMacAudioWaveformView::waveformColor(HVColorScheme::dark), QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.66f));
    EXPECT_EQ(SVMacAudioWaveformView::waveformColor(HVColorScheme::light), QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.25f));
    const auto buffer = loadedBuffer(100.0);
    SVMacAudioWaveformView plain(buffer);
    EXPECT_EQ(plain.waveformColor(), QColor::fromRgbF(40 / 255.0f, 140 / 255.0f, 240 / 255.0f, 1.0f));
    std::unique_ptr<SVMacAudioWaveformView> embedded(SVMacAudioWaveformView::embedded(buffer));
    // The expected colour is taken from the view's own scheme, so the check holds under a light or
    // a dark desktop.
    EXPECT_EQ(embedded->waveformColor(),
              SVMacAudioWaveformView::waveformColor(HVColorTheme::colorSchemeOf(embedded.get())));
}

// A translucent stroke lays its colour once, wherever the columns' strokes overlap: no pixel is more opaque
// than the colour, and where the tone is loud it comes close to it.
TEST(AudioWaveformView, ATranslucentStrokeNeverLaysMoreThanItsColour)
{
    const auto buffer = loadedBuffer(1000.0);
    ASSERT_GT(buffer->sampleCount(), 1000);
    const QColor colours[] = {SVMacAudioWaveformView::waveformColor(HVColorScheme::light),
                              SVMacAudioWaveformView::waveformColor(HVColorScheme::dark),
                              QColor::fromRgbF(40 / 255.0f, 140 / 255.0f, 240 / 255.0f, 1.0f)};
    for (const QColor &colour : colours) {
        SCOPED_TRACE(colour.name(QColor::HexArgb).toStdString());
        SVMacAudioWaveformView view(buffer);
        view.setWaveformColor(colour);
        // One point per sample puts about 2000 columns side by side, close enough for their
        // strokes to overlap.
        view.resize(int(buffer->sampleCount()), 100);
        QImage image(view.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // DrawChildren alone leaves out the widget's background, so the alpha in the image comes
        // from the stroke.
        view.render(&image, QPoint(), QRegion(view.rect()), QWidget::DrawChildren);
        int most = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                most = std::max(most, qAlpha(image.pixel(x, y)));
        // The light scheme's 0.25 is an alpha of 64, so the strongest pixel has to lie between 57
        // and 65. Laid twice, the colour would reach about 0.44, or 112.
        EXPECT_LE(most, colour.alpha() + 1);
        EXPECT_GE(most, colour.alpha() * 9 / 10);
    }
}

// Counts its paints.
class PaintCountingView : public SVMacAudioWaveformView {
public:
    using SVMacAudioWaveformView::SVMacAudioWaveformView;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        SVMacAudioWaveformView::paintEvent(event);
    }
};

TEST(AudioWaveformView, RepaintsWhenItsBufferLoadsAtANewRate)
{
    const auto buffer = loadedBuffer(100.0);
    PaintCountingView view(buffer);
    view.resize(200, 40);
    view.show();
    testsupport::drainMainQueue();
    QCoreApplication::processEvents();
    // Counted only after the paints caused by show() are through, or a late one would pass for the
    // repaint after the reload.
    const int before = view.paints;
    bool done = false;
    buffer->load(50.0, [&done](const std::optional<SVEngineError> &) { done = true; });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 5000) {
        platform::DispatchQueue::main().runPending();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // A repaint that the finished load has scheduled is delivered here.
    QCoreApplication::processEvents();
    // 2 seconds at 50 samples a second.
    EXPECT_EQ(buffer->sampleCount(), 100);
    EXPECT_GT(view.paints, before);
}

} // namespace
